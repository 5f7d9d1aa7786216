// The QR-code view on the rig (gui_rig.h), in a screen group of its own on
// the root over a white background: module size and margins as the view
// tree and the screen's pixels show them, the screen decoded back to its
// text by zbarimg, the capacity limit, and when the view encodes.
//
// Encodes are seen from outside through the binding's block (qr_code.h):
// every encode works in the block's work buffer, so a work buffer cleared by
// the test and still clear afterwards means nothing was encoded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "gui/widgets/qr_code.h"
#include "tests/gui/global/gui_rig.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

using QRCode::BindingBlockBytes;
using QRCode::BindingBufferBytes;

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

// A text of n lower-case letters: byte mode, n bytes.
XString Letters(size_t n)
{
    XString text(n, u'a');
    for (size_t i = 0; i < n; ++i)
        text[i] = XChar(u'a' + i % 26);
    return text;
}

class QrCodes : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        EndBootDisplay();
        screen = PlainScreen(XColor::Rgb(kWhite));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
    }

    void TearDown() override
    {
        screen = nullptr;
        GuiRig::TearDown();
    }

    QRCode::QRCode* Place(XRect bounds, const XString& text)
    {
        auto code = EwNewObject<QRCode::QRCode>();
        code->SetName("Code");
        code->OnSetBounds(bounds);
        code->OnSetText(text);
        screen->Add(code.get());
        harness->RunPasses(2);
        return code.get();
    }

    // The view's line of the tree dump.
    std::string TreeLine()
    {
        const std::string dump = harness->DumpTree();
        const auto at = dump.find("\"Code\"");
        return at == std::string::npos ? "(not shown)" : dump.substr(at, dump.find('\n', at) - at);
    }

    uint32_t Pixel(int32_t x, int32_t y) { return harness->Screen().Row(y)[x] & 0xFFFFFFu; }

    // Pixels of a colour inside an area of the screen.
    int64_t Count(XRect area, uint32_t rgb)
    {
        int64_t n = 0;
        for (int32_t y = area.Point1.Y; y < area.Point2.Y; ++y)
            for (int32_t x = area.Point1.X; x < area.Point2.X; ++x)
                n += Pixel(x, y) == rgb;
        return n;
    }

    static void ClearWorkBuffer(QRCode::QRCode& code)
    {
        std::fill(code.qrHandle + BindingBufferBytes, code.qrHandle + BindingBlockBytes, uint8_t(0));
    }
    static bool Encoded(QRCode::QRCode& code)
    {
        return std::any_of(code.qrHandle + BindingBufferBytes, code.qrHandle + BindingBlockBytes,
                           [](uint8_t b) { return b != 0; });
    }

    // What zbarimg reads from the screen as drawn now ("" when nothing).
    std::string Decode()
    {
        const std::string png = qvtest::binary_dir() + "/tests/gui/widgets/qr." + std::to_string(getpid()) + ".png";
        EXPECT_TRUE(harness->DumpPng(png));
        std::string out;
        if (FILE* p = popen(("zbarimg --raw -q '" + png + "' 2>/dev/null").c_str(), "r")) {
            std::array<char, 4096> buf{};
            size_t n;
            while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
                out.append(buf.data(), n);
            (void)pclose(p);
        }
        std::remove(png.c_str());
        if (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }

    XPtr<Core::Group> screen;
};

// ---- Module size and margins ----

struct GeometryCase {
    XRect bounds;
    size_t letters;  // of the text
    int32_t modules;
    int32_t pixels;  // per module
    int32_t marginX;
    int32_t marginY;
};

class QrGeometry : public QrCodes, public ::testing::WithParamInterface<GeometryCase> { };

TEST_P(QrGeometry, WholePixelsPerModuleCentredInTheView)
{
    const GeometryCase& c = GetParam();
    QRCode::QRCode* code = Place(c.bounds, Letters(c.letters));
    ASSERT_EQ(code->getSize(), c.modules);
    const std::string expected = "modules=" + std::to_string(c.modules) + " module=" + std::to_string(c.pixels)
        + " margins=" + std::to_string(c.marginX) + "," + std::to_string(c.marginY);
    EXPECT_NE(TreeLine().find(expected), std::string::npos) << TreeLine();

    // On the screen: the finder pattern's dark ring of 7 modules starts at
    // the margins and is followed by its light separator.
    const int32_t left = c.bounds.Point1.X + c.marginX, top = c.bounds.Point1.Y + c.marginY;
    EXPECT_EQ(Pixel(left, top), kBlack);
    EXPECT_EQ(Pixel(left + 7 * c.pixels - 1, top + 7 * c.pixels - 1), kBlack);
    EXPECT_EQ(Pixel(left + 7 * c.pixels, top), kWhite);
    EXPECT_EQ(Pixel(left, top + 7 * c.pixels), kWhite);
    if (c.marginX > 0) {
        EXPECT_EQ(Pixel(left - 1, top), kWhite);
    }
    if (c.marginY > 0) {
        EXPECT_EQ(Pixel(left, top - 1), kWhite);
    }
    // Every module square in its colour, nothing outside the symbol.
    int32_t wrong = 0;
    for (int32_t y = 0; y < c.modules; ++y)
        for (int32_t x = 0; x < c.modules; ++x) {
            const uint32_t want = code->getData(x, y) ? kBlack : kWhite;
            for (const XPoint corner : {XPoint{0, 0}, XPoint{c.pixels - 1, c.pixels - 1}})
                wrong += Pixel(left + x * c.pixels + corner.X, top + y * c.pixels + corner.Y) != want;
        }
    EXPECT_EQ(wrong, 0);
    const int32_t side = c.modules * c.pixels;
    EXPECT_EQ(Count(c.bounds, kBlack), Count({left, top, left + side, top + side}, kBlack));
}

INSTANTIATE_TEST_SUITE_P(Views, QrGeometry,
                         ::testing::Values(GeometryCase{{100, 100, 300, 300}, 20, 25, 8, 0, 0},
                                           GeometryCase{{100, 100, 330, 340}, 50, 33, 6, 16, 21},
                                           GeometryCase{{50, 20, 250, 120}, 10, 21, 4, 58, 8}),
                         [](const auto& row) {
                             return std::to_string(row.param.bounds.W()) + "x" + std::to_string(row.param.bounds.H())
                                 + "Modules" + std::to_string(row.param.modules);
                         });

// ---- Decoded from the screen ----

struct DecodeCase {
    const char* name;
    XString text;
    std::string decoded;
};

class QrDecode : public QrCodes, public ::testing::WithParamInterface<DecodeCase> { };

TEST_P(QrDecode, TheScreenReadsBackAsTheText)
{
    Place({200, 40, 600, 440}, GetParam().text);
    EXPECT_EQ(Decode(), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(Texts, QrDecode,
                         ::testing::Values(DecodeCase{"Alphanumeric", u"TICKET 000123 2024-05-01 1500.0 L",
                                                      "TICKET 000123 2024-05-01 1500.0 L"},
                                           DecodeCase{"Numeric", u"0012345678901234", "0012345678901234"},
                                           DecodeCase{"Bytes", u"Ticket 42, Tank 3: 1250.5 gal",
                                                      "Ticket 42, Tank 3: 1250.5 gal"},
                                           // Beyond Latin-1: '?' in its place, and the rest kept.
                                           DecodeCase{"U0100", u"Tank A\u0100B", "Tank A?B"},
                                           DecodeCase{"EuroSign", u"\u20AC 12.50 paid", "? 12.50 paid"}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- Capacity ----

TEST_F(QrCodes, ATextBeyondAVersion40SymbolDrawsNothingAndTheViewGoesOn)
{
    const XRect bounds{200, 40, 554, 394};
    QRCode::QRCode* code = Place(bounds, Letters(2331));
    EXPECT_EQ(code->getSize(), 177);
    EXPECT_NE(TreeLine().find("modules=177 module=2 margins=0,0"), std::string::npos) << TreeLine();
    EXPECT_GT(Count(bounds, kBlack), 0);

    code->OnSetText(Letters(2332));
    harness->RunPasses(2);
    EXPECT_EQ(code->getSize(), 0) << "no symbol left";
    EXPECT_FALSE(code->getData(0, 0));
    EXPECT_NE(TreeLine().find("modules=0 module=0 margins=0,0"), std::string::npos) << TreeLine();
    EXPECT_EQ(Count(bounds, kBlack), 0) << "the old symbol is gone from the screen";

    // The view goes on with the next text.
    code->OnSetText(u"after");
    harness->RunPasses(2);
    EXPECT_EQ(code->getSize(), 21);
    EXPECT_EQ(Decode(), "after");
}

// ---- When the view encodes ----

TEST_F(QrCodes, ColourAndTheSameTextRepaintWithoutEncoding)
{
    const XRect bounds{100, 100, 300, 300};
    QRCode::QRCode* code = Place(bounds, u"Delivery 7");
    const int64_t dark = Count(bounds, kBlack);
    ASSERT_GT(dark, 0);

    ClearWorkBuffer(*code);
    code->OnSetText(u"Delivery 7");
    code->OnSetCodeColor(XColor::Rgb(0xC00000));
    harness->RunPasses(2);
    EXPECT_FALSE(Encoded(*code)) << "neither the same text nor a colour encodes";
    EXPECT_EQ(Count(bounds, 0xC00000), dark) << "every dark module repainted in the new colour";
    EXPECT_EQ(Count(bounds, kBlack), 0);
    EXPECT_NE(TreeLine().find("color=#C00000FF"), std::string::npos) << TreeLine();

    // A new text does encode (the work buffer shows it).
    code->OnSetText(u"Delivery 8");
    EXPECT_TRUE(Encoded(*code));
}

// ---- The binding ----

TEST(QrBinding, HandleZeroNullPointersAndNoSymbolAnswerSafely)
{
    EXPECT_FALSE(QRCode::BindingEncodeText(nullptr, u"x"));
    EXPECT_EQ(QRCode::BindingGetSize(nullptr), 0);
    EXPECT_FALSE(QRCode::BindingGetModule(nullptr, 0, 0));
    QRCode::BindingDestroy(nullptr);

    char out[8] = {'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z'};
    EXPECT_FALSE(QRCode::BindingXStringToAnsi(nullptr, out, 4));
    EXPECT_FALSE(QRCode::BindingXStringToAnsi(u"abc", nullptr, 4));
    ASSERT_TRUE(QRCode::BindingXStringToAnsi(u"ab\u00E9\u0100cdef", out, 5));
    EXPECT_EQ(std::string(out), "ab\xE9?c") << "at most the maximum, then the terminating zero";

    std::unique_ptr<uint8_t, void (*)(uint8_t*)> handle(QRCode::BindingCreate(), QRCode::BindingDestroy);
    ASSERT_NE(handle.get(), nullptr);
    EXPECT_EQ(QRCode::BindingGetSize(handle.get()), 0) << "no symbol before the first encode";
    EXPECT_FALSE(QRCode::BindingGetModule(handle.get(), 0, 0));
    ASSERT_TRUE(QRCode::BindingEncodeText(handle.get(), u"HELLO"));
    EXPECT_EQ(QRCode::BindingGetSize(handle.get()), 21);
    EXPECT_TRUE(QRCode::BindingGetModule(handle.get(), 0, 0)) << "the finder pattern's corner";
    EXPECT_FALSE(QRCode::BindingGetModule(handle.get(), 21, 0)) << "outside the symbol";
    EXPECT_FALSE(QRCode::BindingEncodeText(handle.get(), Letters(2332)));
    EXPECT_EQ(QRCode::BindingGetSize(handle.get()), 0);
    EXPECT_FALSE(QRCode::BindingGetModule(handle.get(), 0, 0));
}

}  // namespace
}  // namespace guitest
