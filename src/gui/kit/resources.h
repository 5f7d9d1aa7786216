// Fonts and bitmaps.
//
// A font is a FreeType face at one pixel size with a cache of rendered
// glyphs: a glyph is rendered once and kept for the font's life, so a page
// of text drawn again costs only the blending. What the font's own face has
// no glyph for (the Chinese characters: the screens' faces are Latin) comes
// from a fallback face at 7/8 of the pixel size (its ideographs then stand
// a little taller than the capitals, inside the rows laid out for them), on
// the same base line; the rows keep the font's own metrics, so a layout does
// not move when a language needs the fallback. A bitmap holds one or more
// frames of 32-bit pixels (the canvas format), loaded from a PNG file or
// made by code (the QR code). Both load lazily, on first use, so resource
// definitions cost nothing until a screen shows them.
//
// A view holds its font or bitmap by a counted reference: a resource must
// outlive the views that show it. Resources are defined once, statically (a
// resource table), or made with EwNewObject (a QR code made at run time).
//
// Paths are logical; they go through qv_data_path() of platform/root_prefix.h
// (fonts and images are installed read-only data).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/kit/kit_types.h"
#include "gui/kit/object_runtime.h"

namespace Resources {

struct Glyph {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t OriginX = 0;  // from the pen position to the mask's left edge
    int32_t OriginY = 0;  // from the base line up to the mask's top edge
    int32_t Advance = 0;
    // Coverage (0-255), Pitch bytes a row: the width rounded up to a
    // multiple of four with blank columns, which the renderer blends in
    // whole groups of four.
    int32_t Pitch = 0;
    std::vector<uint8_t> Mask;
};

class Font : public XObject {
public:
    // rowHeight, when above the face's own, spaces the rows that far apart
    // (the extra space is leading under each row).
    Font(std::string name, std::string path, int32_t pixelHeight, int32_t rowHeight = 0);
    ~Font() override;

    const std::string& Name() const { return name_; }
    int32_t Ascent();
    int32_t Descent();
    int32_t Leading();
    int32_t RowHeight() { return Ascent() + Descent() + Leading(); }

    // The glyph of a character: from the font's face, else from the fallback
    // face (synthetically bold when the font is bold); characters neither
    // has give the font's replacement glyph. The reference stays valid for
    // the font's life.
    const Glyph& GetGlyph(char32_t c);
    // True when the font's face or the fallback face has the character.
    bool HasGlyph(char32_t c);
    int32_t Advance(char32_t c) { return GetGlyph(c).Advance; }
    int32_t TextWidth(const XString& text, size_t from = 0, size_t to = XString::npos);
    bool IsLoaded();
    int32_t CachedGlyphs() const { return cached_; }
    // The bytes of the cached glyphs' masks.
    size_t CachedGlyphBytes() const { return cachedBytes_; }

    // How many fallback faces the program has opened: one per fallback
    // file, shared by every font, opened the first time a character needs
    // it (never for text the fonts' own faces cover).
    static int32_t OpenedFallbackFaces();

private:
    bool load();
    bool loadFallback(char32_t c, Glyph& g);
    struct Face;
    std::string name_;
    std::string path_;
    int32_t pixelHeight_;
    int32_t rowHeight_;
    bool tried_ = false;
    std::unique_ptr<Face> face_;
    int32_t ascent_ = 0, descent_ = 0, leading_ = 0;
    std::unique_ptr<Glyph> ascii_[128];  // fast path for 0-127
    int32_t cached_ = 0;
    size_t cachedBytes_ = 0;
    std::unordered_map<char32_t, std::unique_ptr<Glyph>> others_;
};

class Bitmap : public XObject {
public:
    // A bitmap from a PNG file; `frames` frames stacked vertically.
    Bitmap(std::string name, std::string path, int32_t frames = 1);
    // A bitmap made by code, all pixels transparent; `frames` frames of
    // width x height stacked vertically.
    Bitmap(std::string name, int32_t width, int32_t height, int32_t frames = 1);

    const std::string& Name() const { return name_; }
    XPoint FrameSize();
    int32_t NoOfFrames();
    bool IsLoaded();
    // Pixel rows of one frame (0xAARRGGBB).
    const uint32_t* FrameRow(int32_t frame, int32_t y);
    void SetPixel(int32_t x, int32_t y, uint32_t argb);
    void Fill(uint32_t argb);
    // True when every pixel is fully opaque: the renderer then copies rows
    // instead of blending them. Found by one look at the pixels after a
    // change, so asking every frame costs nothing.
    bool IsOpaque();

private:
    bool load();
    std::string name_;
    std::string path_;
    int32_t frames_ = 1;
    bool tried_ = false;
    bool loaded_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;  // of the whole image
    std::vector<uint32_t> pixels_;
    enum class Opacity : uint8_t { Unknown, Opaque, Translucent };
    Opacity opacity_ = Opacity::Unknown;
};

}  // namespace Resources
