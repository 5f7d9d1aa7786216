// Fonts (FreeType) and bitmaps (libpng).
#include "gui/kit/resources.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include <png.h>

#include <algorithm>
#include <cstring>

#include "platform/font_location.h"
#include "platform/root_prefix.h"

namespace Resources {

// The fallback faces. A Chinese face is a file of several megabytes, so each
// fallback file is opened once, by the first font that meets a character its
// own face lacks, and shared by every font from then on. A face has one
// current size; every pixel size in use gets an FT_Size of its own, made once
// and activated before each glyph is loaded, so fonts of different sizes
// never see each other's size. Like the fonts themselves, the faces are used
// by the GUI thread alone.

namespace {

FT_Library library()
{
    // One FreeType library for the program's life.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            l = nullptr;
        return l;
    }();
    return lib;
}

class SharedFace {
public:
    explicit SharedFace(FT_Face face)
        : face_(face)
    { }
    FT_Face Face() const { return face_; }
    // The face set to the pixel size, or null when FreeType refuses it.
    FT_Face AtSize(int32_t pixelHeight)
    {
        auto it = sizes_.find(pixelHeight);
        if (it == sizes_.end()) {
            FT_Size size = nullptr;
            if (FT_New_Size(face_, &size) != 0)
                return nullptr;
            if (FT_Activate_Size(size) != 0 || FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixelHeight)) != 0) {
                FT_Done_Size(size);
                return nullptr;
            }
            it = sizes_.emplace(pixelHeight, size).first;
        }
        return FT_Activate_Size(it->second) == 0 ? face_ : nullptr;
    }

private:
    FT_Face face_;
    std::unordered_map<int32_t, FT_Size> sizes_;
};

int32_t g_openedFallbackFaces = 0;

// The fallback face of a file (a machine path), opened on the first call;
// null when the file cannot be opened, which is remembered, so a missing
// file costs one attempt, not one a character. The faces stay open for the
// program's life, like the fonts that share them.
SharedFace* sharedFace(const std::string& machinePath)
{
    static auto* faces = new std::unordered_map<std::string, std::unique_ptr<SharedFace>>();
    auto it = faces->find(machinePath);
    if (it != faces->end())
        return it->second.get();
    std::unique_ptr<SharedFace> shared;
    FT_Face face = nullptr;
    if (FT_Library lib = library(); lib && FT_New_Face(lib, machinePath.c_str(), 0, &face) == 0) {
        shared = std::make_unique<SharedFace>(face);
        ++g_openedFallbackFaces;
    }
    return faces->emplace(machinePath, std::move(shared)).first->second.get();
}

// Characters no face draws: the control characters and the halves of a
// surrogate pair (the kit's strings are 16-bit). They never open a fallback.
bool mayFallBack(char32_t c) { return c >= 0x20 && !(c >= 0x7F && c < 0xA0) && !(c >= 0xD800 && c < 0xE000); }

// Copies the rendered glyph of the slot into g; false when the slot holds no
// grey-level bitmap.
bool copyGlyph(FT_GlyphSlot slot, Glyph& g)
{
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return false;
    const FT_Bitmap& b = slot->bitmap;
    g.Width = int32_t(b.width);
    g.Height = int32_t(b.rows);
    g.OriginX = slot->bitmap_left;
    g.OriginY = slot->bitmap_top;
    g.Advance = int32_t((slot->advance.x + 32) >> 6);
    g.Pitch = (g.Width + 3) & ~3;
    g.Mask.assign(size_t(g.Pitch) * size_t(g.Height), 0);
    for (int32_t y = 0; y < g.Height; ++y)
        std::memcpy(&g.Mask[size_t(y) * size_t(g.Pitch)], b.buffer + y * b.pitch, size_t(g.Width));
    return true;
}

}  // namespace

int32_t Font::OpenedFallbackFaces() { return g_openedFallbackFaces; }

struct Font::Face {
    FT_Face face = nullptr;
    bool bold = false;
    bool fallbackTried = false;
    SharedFace* fallback = nullptr;
    // The fallback face, looked up the first time a character needs it.
    SharedFace* Fallback()
    {
        if (!fallbackTried) {
            fallbackTried = true;
            fallback = sharedFace(qv_data_path(cjk_font_path()));
        }
        return fallback;
    }
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
};

Font::Font(std::string name, std::string path, int32_t pixelHeight, int32_t rowHeight)
    : name_(std::move(name))
    , path_(std::move(path))
    , pixelHeight_(pixelHeight)
    , rowHeight_(rowHeight)
{ }

Font::~Font() = default;

bool Font::load()
{
    if (tried_)
        return face_ != nullptr;
    tried_ = true;
    FT_Library lib = library();
    if (!lib)
        return false;
    auto face = std::make_unique<Face>();
    if (FT_New_Face(lib, qv_data_path(path_).c_str(), 0, &face->face) != 0) {
        face->face = nullptr;
        return false;
    }
    if (FT_Set_Pixel_Sizes(face->face, 0, FT_UInt(pixelHeight_)) != 0)
        return false;
    // The rows are the font's own face's, whatever the fallback draws.
    const FT_Size_Metrics& m = face->face->size->metrics;
    ascent_ = int32_t((m.ascender + 63) >> 6);
    descent_ = int32_t((-m.descender + 63) >> 6);
    leading_ = std::max<int32_t>(0, std::max(int32_t((m.height + 63) >> 6), rowHeight_) - ascent_ - descent_);
    face->bold = (face->face->style_flags & FT_STYLE_FLAG_BOLD) != 0 || path_.find("Bold") != std::string::npos;
    face_ = std::move(face);
    return true;
}

bool Font::IsLoaded() { return load(); }
int32_t Font::Ascent()
{
    load();
    return ascent_;
}
int32_t Font::Descent()
{
    load();
    return descent_;
}
int32_t Font::Leading()
{
    load();
    return leading_;
}

// The fallback's glyph of c at 7/8 of the font's pixel size, emboldened for a bold
// font so that Chinese on a bold key looks bold too; false when the fallback
// is missing or lacks the character. Only called after load() succeeded.
bool Font::loadFallback(char32_t c, Glyph& g)
{
    SharedFace* fallback = mayFallBack(c) ? face_->Fallback() : nullptr;
    if (!fallback)
        return false;
    const FT_UInt index = FT_Get_Char_Index(fallback->Face(), FT_ULong(c));
    if (index == 0)
        return false;
    // An ideograph fills nearly its whole em, a capital of the own face
    // three quarters of it: at 7/8 of the size the ideograph stands a little
    // taller than the capitals and stays inside the rows laid out for them.
    FT_Face f = fallback->AtSize(std::max<int32_t>(1, (pixelHeight_ * 7 + 4) / 8));
    if (!f || FT_Load_Glyph(f, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0)
        return false;
    if (face_->bold)
        FT_GlyphSlot_Embolden(f->glyph);
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_LIGHT) != 0)
        return false;
    return copyGlyph(f->glyph, g);
}

const Glyph& Font::GetGlyph(char32_t c)
{
    std::unique_ptr<Glyph>* slot;
    if (c < 128) {
        slot = &ascii_[c];
    } else {
        slot = &others_[c];
    }
    if (*slot)
        return **slot;
    auto g = std::make_unique<Glyph>();
    if (load()) {
        FT_Face f = face_->face;
        const FT_UInt index = FT_Get_Char_Index(f, FT_ULong(c));
        // The font's own glyph; for a character neither face has, index 0
        // gives the font's replacement glyph.
        if ((index != 0 || !loadFallback(c, *g)) && FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0)
            (void)copyGlyph(f->glyph, *g);
    }
    cachedBytes_ += g->Mask.size();
    *slot = std::move(g);
    ++cached_;
    return **slot;
}

bool Font::HasGlyph(char32_t c)
{
    if (!load())
        return false;
    if (FT_Get_Char_Index(face_->face, FT_ULong(c)) != 0)
        return true;
    SharedFace* fallback = mayFallBack(c) ? face_->Fallback() : nullptr;
    return fallback && FT_Get_Char_Index(fallback->Face(), FT_ULong(c)) != 0;
}

int32_t Font::TextWidth(const XString& text, size_t from, size_t to)
{
    to = std::min(to, text.size());
    int32_t w = 0;
    for (size_t i = from; i < to; ++i)
        w += Advance(text[i]);
    return w;
}

Bitmap::Bitmap(std::string name, std::string path, int32_t frames)
    : name_(std::move(name))
    , path_(std::move(path))
    , frames_(frames < 1 ? 1 : frames)
{ }

Bitmap::Bitmap(std::string name, int32_t width, int32_t height, int32_t frames)
    : name_(std::move(name))
    , frames_(frames < 1 ? 1 : frames)
    , tried_(true)
    , loaded_(width > 0 && height > 0)
    , width_(std::max(width, 0))
    , height_(std::max(height, 0) * frames_)
    , pixels_(size_t(width_) * size_t(height_), 0)
{ }

bool Bitmap::load()
{
    if (tried_)
        return loaded_;
    tried_ = true;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, qv_data_path(path_).c_str()))
        return false;
    image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB words on little-endian
    std::vector<uint32_t> pixels(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), int32_t(image.width) * 4, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width_ = int32_t(image.width);
    height_ = int32_t(image.height);
    pixels_ = std::move(pixels);
    loaded_ = true;
    return true;
}

bool Bitmap::IsLoaded() { return load(); }

XPoint Bitmap::FrameSize()
{
    if (!load())
        return {};
    return {width_, height_ / frames_};
}

int32_t Bitmap::NoOfFrames() { return load() ? frames_ : 0; }

const uint32_t* Bitmap::FrameRow(int32_t frame, int32_t y)
{
    const int32_t fh = height_ / frames_;
    return pixels_.data() + size_t(frame * fh + y) * size_t(width_);
}

void Bitmap::SetPixel(int32_t x, int32_t y, uint32_t argb)
{
    if (!load() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    pixels_[size_t(y) * size_t(width_) + size_t(x)] = argb;
    if ((argb >> 24) != 255)
        opacity_ = Opacity::Translucent;
    else if (opacity_ == Opacity::Translucent)
        opacity_ = Opacity::Unknown;  // it may have been the last one
}

void Bitmap::Fill(uint32_t argb)
{
    if (!load())
        return;
    std::fill(pixels_.begin(), pixels_.end(), argb);
    opacity_ = (argb >> 24) == 255 ? Opacity::Opaque : Opacity::Translucent;
}

bool Bitmap::IsOpaque()
{
    if (!load())
        return false;
    if (opacity_ == Opacity::Unknown) {
        const bool opaque = std::all_of(pixels_.begin(), pixels_.end(), [](uint32_t p) { return (p >> 24) == 255; });
        opacity_ = opaque ? Opacity::Opaque : Opacity::Translucent;
    }
    return opacity_ == Opacity::Opaque;
}

}  // namespace Resources
