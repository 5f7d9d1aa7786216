// A view that shows a text as a QR code: the ticket look-up screens show a
// stored ticket's QR text beside the ticket.
//
// The view keeps one encoded symbol, made again only when its text changes,
// and draws it centred with a whole number of pixels per module: one filled
// square per dark module in CodeColor; light modules are not painted, so
// what lies behind the view shows through. The smaller side's remainder
// becomes equal margins; no quiet zone is added beyond them.
//
// Encoding goes through the binding below, over the QR Code generator
// library (qrcodegen): level M, versions 1 to 40 (the smallest that fits),
// automatic mask, error correction raised where the version allows it. A
// text that does not fit a version-40 symbol leaves no symbol: the view then
// draws nothing. Characters above U+00FF are encoded as '?'.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gui/kit/kit.h"

namespace QRCode {

extern const XStringConstant QRCodeDefaultText;

// ---- The binding ----
// A handle designates one zero-filled block taken from the heap: the symbol
// buffer (large enough for a version-40 symbol) followed by the encoder's
// work buffer of the same size. Handle 0 is accepted everywhere and does
// nothing. The symbol buffer holds no symbol until an encode succeeds, and
// none again after one fails.
using Handle = uint8_t*;
inline constexpr size_t BindingBufferBytes = 3918;
inline constexpr size_t BindingBlockBytes = 2 * BindingBufferBytes;

// A new block, or 0 when the heap has no room.
Handle BindingCreate();
void BindingDestroy(Handle handle);
// Encodes the text into the handle's symbol buffer and returns whether the
// library made a symbol. False, with the symbol left as it was, for handle
// 0 or when the 8-bit copy of the text cannot be allocated.
bool BindingEncodeText(Handle handle, const XString& text);
// Modules per side (21-177); 0 for handle 0 or when there is no symbol.
int32_t BindingGetSize(Handle handle);
// True for a dark module; false outside the symbol or without one.
bool BindingGetModule(Handle handle, int32_t x, int32_t y);
// Copies a zero-terminated UTF-16 text into `destination`, at most
// `maxLength` characters and a terminating zero (so the destination holds
// maxLength + 1 bytes): characters up to U+00FF as their Latin-1 byte, the
// others as '?'. False when either pointer is null.
bool BindingXStringToAnsi(const XChar* source, char* destination, size_t maxLength);

// ---- The view ----
class QRCode : public Core::Group {
public:
    QRCode();
    ~QRCode() override;

    // A different text is stored and encoded.
    void OnSetText(const XString& value);
    // A different colour repaints the symbol; nothing is encoded.
    void OnSetCodeColor(XColor value);

    void encodeText(const XString& text);
    int32_t getSize() const;
    bool getData(int32_t x, int32_t y) const;

    // The group's children, then the dark modules, clipped.
    void Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity) override;
    // The tree dump shows the symbol's size, the module size and the margins.
    void Describe(std::string& out) override;

    XString Text;
    XColor CodeColor = XColor::Rgba(0x000000FF);
    Handle qrHandle = nullptr;

private:
    struct Geometry {
        int32_t modules = 0;  // per side; 0 without a symbol
        int32_t pixels = 0;   // per module, each way
        int32_t marginX = 0;
        int32_t marginY = 0;
    };
    Geometry geometry() const;
};

}  // namespace QRCode
