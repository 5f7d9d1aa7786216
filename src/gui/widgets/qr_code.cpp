// The QR-code view and its binding over qrcodegen (gui/widgets/qr_code.h).
#include "gui/widgets/qr_code.h"

#include <qrcodegen/qrcodegen.h>

#include <algorithm>
#include <cstdlib>

namespace QRCode {

const XStringConstant QRCodeDefaultText{{u"QR code"}};

static_assert(BindingBufferBytes == qrcodegen_BUFFER_LEN_MAX, "the symbol buffer holds a version-40 symbol");

namespace {

uint8_t* symbolOf(Handle handle) { return handle; }
uint8_t* workOf(Handle handle) { return handle + BindingBufferBytes; }

// The library keeps a symbol's side length in the first byte of its buffer
// and says nothing of the buffer after a failed encode. A zero there is this
// binding's mark for "no symbol" (a new block is zero-filled; a failed
// encode writes it), so no query ever reaches the library with a buffer it
// did not fill.
constexpr int32_t kMinSize = qrcodegen_VERSION_MIN * 4 + 17;
constexpr int32_t kMaxSize = qrcodegen_VERSION_MAX * 4 + 17;

bool holdsSymbol(Handle handle)
{
    const int32_t size = symbolOf(handle)[0];
    return size >= kMinSize && size <= kMaxSize;
}

}  // namespace

Handle BindingCreate() { return static_cast<Handle>(std::calloc(1, BindingBlockBytes)); }

void BindingDestroy(Handle handle) { std::free(handle); }

bool BindingEncodeText(Handle handle, const XString& text)
{
    if (!handle)
        return false;
    char* text8 = static_cast<char*>(std::malloc(text.size() + 1));
    if (!text8)
        return false;
    (void)BindingXStringToAnsi(text.c_str(), text8, text.size());
    const bool encoded = qrcodegen_encodeText(text8, workOf(handle), symbolOf(handle), qrcodegen_Ecc_MEDIUM,
                                              qrcodegen_VERSION_MIN, qrcodegen_VERSION_MAX, qrcodegen_Mask_AUTO, true);
    std::free(text8);
    if (!encoded)
        symbolOf(handle)[0] = 0;
    return encoded;
}

int32_t BindingGetSize(Handle handle)
{
    if (!handle || !holdsSymbol(handle))
        return 0;
    return qrcodegen_getSize(symbolOf(handle));
}

bool BindingGetModule(Handle handle, int32_t x, int32_t y)
{
    if (!handle || !holdsSymbol(handle))
        return false;
    return qrcodegen_getModule(symbolOf(handle), x, y);
}

bool BindingXStringToAnsi(const XChar* source, char* destination, size_t maxLength)
{
    if (!source || !destination)
        return false;
    size_t n = 0;
    for (; n < maxLength && source[n] != 0; ++n)
        destination[n] = source[n] <= 0xFF ? char(uint8_t(source[n])) : '?';
    destination[n] = '\0';
    return true;
}

// ---- The view ----

QRCode::QRCode()
    : Text(EwLoadString(QRCodeDefaultText))
{
    OnSetBounds({0, 0, 200, 200});
    qrHandle = BindingCreate();
    encodeText(Text);
}

QRCode::~QRCode()
{
    BindingDestroy(qrHandle);
    qrHandle = nullptr;
}

void QRCode::OnSetText(const XString& value)
{
    if (value == Text)
        return;
    Text = value;
    encodeText(Text);
}

void QRCode::OnSetCodeColor(XColor value) { (void)SetAndInvalidate(CodeColor, value); }

void QRCode::encodeText(const XString& text)
{
    // A failed encode leaves no symbol; the view then draws nothing.
    (void)BindingEncodeText(qrHandle, text);
    Invalidate();
}

int32_t QRCode::getSize() const { return BindingGetSize(qrHandle); }

bool QRCode::getData(int32_t x, int32_t y) const { return BindingGetModule(qrHandle, x, y); }

QRCode::Geometry QRCode::geometry() const
{
    Geometry g;
    g.modules = getSize();
    if (g.modules <= 0)
        return g;
    const XRect b = OnGetBounds();
    g.pixels = std::min(b.W(), b.H()) / g.modules;
    g.marginX = (b.W() - g.pixels * g.modules) / 2;
    g.marginY = (b.H() - g.pixels * g.modules) / 2;
    return g;
}

void QRCode::Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity)
{
    Core::Group::Draw(canvas, clip, offset, opacity);
    const Geometry g = geometry();
    if (g.pixels <= 0)
        return;
    const XRect area = OnGetBounds().Move(offset);
    const XRect c = clip.Intersect(area);
    if (c.IsEmpty())
        return;
    const XPoint origin{area.Point1.X + g.marginX, area.Point1.Y + g.marginY};
    // Only the rows and columns that reach into the clip.
    const int32_t y0 = std::max(0, (c.Point1.Y - origin.Y) / g.pixels);
    const int32_t y1 = std::min(g.modules, (c.Point2.Y - origin.Y + g.pixels - 1) / g.pixels);
    const int32_t x0 = std::max(0, (c.Point1.X - origin.X) / g.pixels);
    const int32_t x1 = std::min(g.modules, (c.Point2.X - origin.X + g.pixels - 1) / g.pixels);
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
            if (getData(x, y)) {
                const XRect square{x * g.pixels, y * g.pixels, (x + 1) * g.pixels, (y + 1) * g.pixels};
                canvas.FillRect(c, square.Move(origin), CodeColor, opacity);
            }
}

void QRCode::Describe(std::string& out)
{
    const Geometry g = geometry();
    out += " modules=" + std::to_string(g.modules) + " module=" + std::to_string(g.pixels) + " margins="
        + std::to_string(g.marginX) + "," + std::to_string(g.marginY) + " color=" + Views::DescribeColor(CodeColor);
}

}  // namespace QRCode
