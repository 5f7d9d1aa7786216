// What the text bound to a field (Widgets::QVRTextField) shows, on the rig:
// the values come from the register's field layer (written through the
// global object, or set in the records and read into the field objects as
// the poller reads them), the view is bound and renders, and its text,
// colour and font are checked. One table holds the rules; the sensor-board
// live values run on the board simulator with its sensor board.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>

#include "fields/access/pseudo_fields.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"
#include "gui/widgets/qvr_text_field.h"
#include "gui/widgets/widget_texts.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

std::string U8(const XString& s) { return EwStringToUtf8(s); }
std::string T(const XStringConstant& c) { return U8(EwGetVariantOfString(c)); }
const std::string kSep = " ";  // the unit separator
const std::string kPrev = "prev";

// A screen's text colour, the error red and the data-text colour by day and
// by night.
constexpr XColor kScreen = XColor::Rgb(0x0000FF);
constexpr XColor kRed = XColor::Rgb(0xFF0000);
constexpr XColor kDayText = XColor::Rgb(0x000000);
constexpr XColor kNightText = XColor::Rgb(0xFFFFFF);

// The view's layout flags.
enum Flags : unsigned {
    Value = 0,
    Label = 1,
    Screen = 2,
    SetupValue = 4,
    DeliveryVol = 8,
    Split = 16,
    Medium = 32,
    Full = 64,
    StartRed = 128,  // the view is red when the rendering starts
    Night = 256,     // the night style
    Again = 512,     // the previous row's view renders again
};

class FieldRendering : public GuiRig {
public:
    // What the rows below do before they render.
    // A field object's copy set as a bad value would leave it (the register
    // itself refuses such values).
    void Copy(int32_t n, const char16_t* text) { global->GetQVRField(n)->OnSetFieldValue(text); }
    // A write through the global object that must succeed.
    void Store(int32_t n, const std::string& text) { ASSERT_EQ(Write(n, text), 0) << "field " << n << " := " << text; }
    // The delivered quantities as delivery control stores them, read into
    // their field objects as the poller reads them.
    void Quantities(int32_t gross, int32_t net)
    {
        {
            std::lock_guard lock(DBmutex);
            CalibrationDataRO.grossQty = gross;
            CalibrationDataRO.netQty = net;
        }
        for (int32_t n : {QVRF_GrossQty, QVRF_NetQty, QVRF_PriceSubTot, QVRF_TotalTax, QVRF_TotalPrice})
            (void)global->RefreshCopy(n);
    }
    void Refresh(int32_t n) { (void)global->RefreshCopy(n); }
    std::string LabelOf(int32_t n) { return U8(EwStringToUpper(global->GetQVRField(n)->FieldLabel)); }
    std::string ShortLabelOf(int32_t n) { return U8(EwStringToUpper(global->GetQVRField(n)->ShortFieldLabel)); }

    XPtr<Widgets::QVRTextField> NewView(unsigned flags)
    {
        XPtr<Widgets::QVRTextField> view = EwNewObject<Widgets::QVRTextField>();
        view->OnSetBounds({0, 0, 400, 40});
        view->OnSetFont(&QVRResources::FontM());
        view->OnSetColor((flags & StartRed) ? kRed : kScreen);
        view->OnSetString(EwNewStringUtf8(kPrev));
        view->IsLabel = (flags & Label) != 0;
        view->IsScreenField = (flags & Screen) != 0;
        view->IsDeliverySetupValue = (flags & SetupValue) != 0;
        view->IsDeliveryVol = (flags & DeliveryVol) != 0;
        view->IsSplitScreenField = (flags & Split) != 0;
        view->IsMediumVolume = (flags & Medium) != 0;
        view->IsFullVolume = (flags & Full) != 0;
        return view;
    }
};

// One rendering: the field, what is set before it, the flags, and what the
// view shows. A null font is the screen's own (FontM), left alone.
struct Row {
    const char* name;
    int32_t field;
    std::function<void(FieldRendering&)> before;
    unsigned flags;
    std::function<std::string(FieldRendering&)> text;
    XColor color;
    Resources::Font& (*font)();
};

// The table: the rows run in order on one booted rig, each setting what it
// reads. Rows 59 rely on the first load's failed read of the base
// temperature (compensation type 0): they run before anything reads it again.
TEST_F(FieldRendering, WhatEachKindOfFieldShows)
{
    Boot();
    using F = FieldRendering;
    auto same = [](const std::string& s) { return [s](F&) { return s; }; };
    auto none = [](F&) {};
    const std::string gal = T(QVRStringsgal);
    const Row rows[] = {
        // ---- Units, currency and errors ----
        {"volume unit 0", QVRF_GrossTotalizer,
         [](F& r) { r.Store(QVRF_GrossTotalizer, "12.5"), r.Store(QVRF_VolumeUOM, "0"); }, Value,
         same("12.5" + kSep + gal), kScreen, nullptr},
        {"volume unit 8, the last", QVRF_GrossTotalizer, [](F& r) { r.Store(QVRF_VolumeUOM, "8"); }, Value,
         same("12.5" + kSep + T(QVRStringsDL)), kScreen, nullptr},
        {"volume unit past 38's list", QVRF_GrossTotalizer, [](F& r) { r.Copy(QVRF_VolumeUOM, u"9"); }, Value,
         same("12.5"), kScreen, nullptr},
        {"flow rate per minute", QVRF_StartFlowRate,
         [](F& r) { r.Store(QVRF_VolumeUOM, "0"), r.Store(QVRF_FlowRateBase, "1"); }, Value,
         same("150.0" + kSep + gal + T(QVRStringsPermin)), kScreen, nullptr},
        {"flow rate base 3", QVRF_StartFlowRate, [](F& r) { r.Copy(QVRF_FlowRateBase, u"3"); }, Value, same("150.0"),
         kScreen, nullptr},
        {"flow rate, volume unit past its table", QVRF_StartFlowRate,
         [](F& r) { r.Store(QVRF_FlowRateBase, "1"), r.Copy(QVRF_VolumeUOM, u"9"); }, Value, same("150.0"), kScreen,
         nullptr},
        {"price: the currency with no separator", QVRF_PricePerUnit,
         [](F& r) {
             r.Store(QVRF_VolumeUOM, "0"), r.Store(QVRF_PricePerUnit, "2.50"), r.Store(QVRF_MonetaryUOM, "EUR");
         },
         Value, same("EUR2.50"), kScreen, nullptr},
        {"an error text in red", QVRF_BaseTemperature, none, Value, same(T(QVRStringsError)), kRed, nullptr},
        {"a value after it: the data colour, as the view was red", QVRF_BaseTemperature,
         [](F& r) {
             r.Store(QVRF_CompensationType, "1"), r.Store(QVRF_TemperatureUOM, "1");
             r.Refresh(QVRF_BaseTemperature);
         },
         Again, same("60" + kSep + T(QVRStringsDegF)), kDayText, nullptr},
        {"red at the start: the data colour", QVRF_GrossTotalizer, none, StartRed, same("12.5" + kSep + gal), kDayText,
         nullptr},
        {"red at the start by night", QVRF_GrossTotalizer, none, StartRed | Night, same("12.5" + kSep + gal),
         kNightText, nullptr},
        {"an analog action's own option Error stays as it is", QVRF_AnalogActionBelow4mA,
         [](F& r) { r.Store(QVRF_AnalogActionBelow4mA, "1"); }, Value, same(T(QVRStringsError)), kScreen, nullptr},
        {"the board version with an error", QVRF_IOBoardVersion, none, Value, same(""), kRed, nullptr},
        // ---- Labels ----
        {"label 61 with volume unit 8", QVRF_PricePerUnit, [](F& r) { r.Store(QVRF_VolumeUOM, "8"); }, Label,
         same("PRICE PER DL"), kScreen, nullptr},
        {"label 61 with volume unit 9: its whole label", QVRF_PricePerUnit, [](F& r) { r.Copy(QVRF_VolumeUOM, u"9"); },
         Label, same("PRICE PER UNIT"), kScreen, nullptr},
        {"a screen label: its short label", QVRF_GrossTotalizer, [](F& r) { r.Store(QVRF_VolumeUOM, "0"); },
         Label | Screen, [](F& r) { return r.ShortLabelOf(QVRF_GrossTotalizer); }, kScreen, nullptr},
        // ---- The temperature-correction text ----
        {"32773: corrected to the base temperature", GUIF_TempCorrectedTo,
         [](F& r) { r.Store(QVRF_CompensationType, "1"), r.Store(QVRF_NetForReferenceOnly, "1"); }, Value,
         same(T(QVRStringsVolCorrectedTo) + "60" + kSep + T(QVRStringsDegF)), kScreen, nullptr},
        {"32773 with compensation type 0", GUIF_TempCorrectedTo, [](F& r) { r.Store(QVRF_CompensationType, "0"); },
         Value, same(""), kScreen, nullptr},
        {"32773 with 425 at 0", GUIF_TempCorrectedTo,
         [](F& r) { r.Store(QVRF_CompensationType, "1"), r.Store(QVRF_NetForReferenceOnly, "0"); }, Value, same(""),
         kScreen, nullptr},
        {"32773 with a compensation type past its table", GUIF_TempCorrectedTo,
         [](F& r) { r.Store(QVRF_NetForReferenceOnly, "1"), r.Copy(QVRF_CompensationType, u"11"); }, Value, same(""),
         kScreen, nullptr},
        // ---- Screen and setup fields ----
        {"a screen value of 12 characters", QVRF_ProductName, [](F& r) { r.Store(QVRF_ProductName, "ABCDEFGHIJKL"); },
         Screen, same("ABCDEFGHIJKL"), kScreen, &QVRResources::FontSemiBoldM},
        {"a screen value of 13 characters", QVRF_ProductName, [](F& r) { r.Store(QVRF_ProductName, "ABCDEFGHIJKLM"); },
         Screen, same("ABCDEFGHIJKLM"), kScreen, &QVRResources::FontSemiBoldS},
        {"a screen value of 14 characters", QVRF_ProductName, [](F& r) { r.Store(QVRF_ProductName, "ABCDEFGHIJKLMN"); },
         Screen, same("ABCDEFGHIJKLM" + U8(EwLoadString(Widgets::TruncationTrailText))), kScreen,
         &QVRResources::FontSemiBoldS},
        {"a setup value of 18 characters", QVRF_ProductName,
         [](F& r) { r.Store(QVRF_ProductName, "ABCDEFGHIJKLMNOPQR"); }, SetupValue,
         same("ABCDEFGHIJKLMNOPQ" + U8(EwLoadString(Widgets::TruncationTrailText))), kScreen, nullptr},
        {"the volume unit on a screen: its word", QVRF_VolumeUOM, [](F& r) { r.Store(QVRF_VolumeUOM, "1"); }, Screen,
         same(T(QVRStringsLitres)), kScreen, nullptr},
        {"the volume unit on a screen, unreadable: the error word", QVRF_VolumeUOM,
         [](F& r) { r.Copy(QVRF_VolumeUOM, u"Error 5"); }, Screen, same(T(QVRStringsError)), kRed, nullptr},
        // ---- Options and suffixes ----
        {"an option field", QVRF_DateFormat, [](F& r) { r.Store(QVRF_DateFormat, "1"); }, Value,
         same(T(QVRStringsDDMMYY)), kScreen, nullptr},
        {"the tank product: number and name", QVRF_TankProduct,
         [](F& r) { r.Store(QVRF_TankProduct, "2"), r.Store(GUIF_TankProductName, "Diesel"); }, Value,
         same("3" + U8(EwLoadString(Widgets::NameSeparatorText)) + "Diesel"), kScreen, nullptr},
        {"seconds", QVRF_NoFlowTimer, [](F& r) { r.Store(QVRF_NoFlowTimer, "180"); }, Value, same("180" + kSep + "sec"),
         kScreen, nullptr},
        {"the aux unit", QVRF_AuxQty, [](F& r) { r.Store(QVRF_SecondaryUOM, "1"); }, Value,
         same("0.0" + kSep + T(QVRStringsL)), kScreen, nullptr},
        // ---- Live delivery quantities and the split screen ----
        {"live gross, 4 digits", QVRF_GrossQty, [](F& r) { r.Store(QVRF_VolumeUOM, "0"), r.Quantities(1234, 1000); },
         DeliveryVol, same("123.4"), kScreen, &QVRResources::FontDelivDataL},
        {"live gross, 4 digits, medium", QVRF_GrossQty, none, DeliveryVol | Medium, same("123.4"), kScreen,
         &QVRResources::FontDelivDataXL},
        {"live net, 5 digits, full", QVRF_NetQty, [](F& r) { r.Quantities(1234, 12345); }, DeliveryVol | Full,
         same("1234.5"), kScreen, &QVRResources::FontDelivDataXL},
        {"live net, 7 digits", QVRF_NetQty, [](F& r) { r.Quantities(1234, 1234567); }, DeliveryVol, same("123456.7"),
         kScreen, &QVRResources::FontDelivDataS},
        {"live prover quantity: the full display's font", QVRF_GrossCalibQty,
         [](F& r) { r.Store(QVRF_GrossCalibQty, "12.345"); }, DeliveryVol, same("12.345"), kScreen,
         &QVRResources::FontDelivDataXL},
        {"live gross unreadable: nothing", QVRF_GrossQty, [](F& r) { r.Copy(QVRF_GrossQty, u"Error 5"); }, DeliveryVol,
         same(""), kScreen, nullptr},
        {"split total price after its currency", QVRF_TotalPrice,
         [](F& r) { r.Store(QVRF_PricePerUnit, "2.00"), r.Store(QVRF_MonetaryUOM, "$"), r.Quantities(1000, 1000); },
         Split, same("$200.00"), kScreen, &QVRResources::FontDelivDataS},
        {"split total price, medium", QVRF_TotalPrice, none, Split | Medium, same("$200.00"), kScreen,
         &QVRResources::FontDelivDataM},
        // ---- Bad input: the text stays ----
        {"an option index past its list", QVRF_DateFormat, [](F& r) { r.Copy(QVRF_DateFormat, u"3"); }, Value,
         same(kPrev), kScreen, nullptr},
        {"a list field without option texts", QVRF_AnalogTriggerIX, [](F& r) { r.Store(QVRF_AnalogTriggerIX, "1"); },
         Value, same(kPrev), kScreen, nullptr},
        {"a number without a field object", 9, none, Value, same(kPrev), kScreen, nullptr},
        {"a label without a field object", 9, none, Label, same(kPrev), kScreen, nullptr},
        {"bound to -2: empty", -2, none, Value, same(""), kScreen, nullptr},
    };
    XPtr<Widgets::QVRTextField> view;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.before(*this);
        ASSERT_FALSE(HasFatalFailure());
        EwSetStyles((row.flags & Night) ? 2u : 0u);
        if (row.flags & Again) {
            view->onUpdateField(nullptr);
        } else {
            view = NewView(row.flags);
            view->OnSetQVRField(row.field);
        }
        EXPECT_EQ(U8(view->OnGetString()), row.text(*this));
        EXPECT_EQ(view->OnGetColor(), row.color);
        EXPECT_EQ(view->OnGetFont(), row.font ? &row.font() : &QVRResources::FontM())
            << "font " << (view->OnGetFont() ? view->OnGetFont()->Name() : "none");
        EwSetStyles(0);
    }
}

// ---- The sensor board's live values ----

class SensorLiveValues : public FieldRendering {
protected:
    // One sensor board; ports 0 and 1 measure from 0 at 4 mA to 100 at
    // 20 mA, port 0 in psi and port 1 in percent.
    void PrepareRecords() override
    {
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        for (int port = 0; port < 2; ++port) {
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(port)), 0);
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, "4"), 0) << "port " << port;
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortUOM, port == 0 ? "2" : "1"), 0) << "port " << port;
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortValueAt4mA, "0"), 0) << "port " << port;
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortValueAt20mA, "100"), 0) << "port " << port;
        }
        RigRecords::ResetSelections();
    }
    void TearDown() override
    {
        SDXadc420mAValue[0] = SDXadc420mAValue[1] = 0.0;
        FieldRendering::TearDown();
    }
    // A port's live value as the field layer gives it.
    static std::string Live(int port)
    {
        EXPECT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(port)), 0);
        return Record(QVRF_SDXAnalogPortValueLive);
    }
};

TEST_F(SensorLiveValues, EachPortsLiveValueWithItsOwnUnit)
{
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(board->command("sensor on"), "ok");
    // The loop currents of ports 0 and 1 as the board's polling stores them.
    SDXadc420mAValue[0] = 12.0;
    SDXadc420mAValue[1] = 8.0;
    Boot();
    const std::string port0 = Live(0);
    const std::string port1 = Live(1);
    ASSERT_NE(port0, port1);
    ASSERT_EQ(Shown(GUIF_SondrixLive1), port0);
    ASSERT_EQ(Shown(GUIF_SondrixLive2), port1);

    // Each view reads its own port's unit; the port a page has selected
    // (port 2 here) stays selected.
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, "2"), 0);
    XPtr<Widgets::QVRTextField> second = NewView(Value);
    second->OnSetQVRField(GUIF_SondrixLive2);
    EXPECT_EQ(U8(second->OnGetString()), port1 + kSep + T(QVRStringsPercent));
    EXPECT_EQ(Record(QVRF_SDXAnalogPortIX), "2");
    XPtr<Widgets::QVRTextField> first = NewView(Value);
    first->OnSetQVRField(GUIF_SondrixLive1);
    EXPECT_EQ(U8(first->OnGetString()), port0 + kSep + T(QVRStringspsi));
    EXPECT_EQ(Record(QVRF_SDXAnalogPortIX), "2");
    EXPECT_EQ(first->OnGetColor(), kScreen);

    // A tank-level port shows the volume unit instead.
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, "0"), 0);
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, "11"), 0);
    ASSERT_EQ(Write(QVRF_VolumeUOM, "1"), 0);
    first->onUpdateField(nullptr);
    EXPECT_EQ(U8(first->OnGetString()), port0 + kSep + T(QVRStringsL));

    // The I/O board's version, read from the board now that it answers.
    (void)global->RefreshCopy(QVRF_IOBoardVersion);
    const std::string version = Shown(QVRF_IOBoardVersion);
    ASSERT_FALSE(version.empty());
    XPtr<Widgets::QVRTextField> versionView = NewView(Value);
    versionView->OnSetQVRField(QVRF_IOBoardVersion);
    EXPECT_EQ(U8(versionView->OnGetString()), U8(EwLoadString(Widgets::PrefixIOBoardVersion)) + version);
    EXPECT_EQ(versionView->OnGetColor(), kScreen);
}

}  // namespace
}  // namespace guitest
