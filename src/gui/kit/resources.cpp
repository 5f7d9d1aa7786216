// Fonts (FreeType) and bitmaps (libpng).
#include "gui/kit/resources.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstring>

#include "platform/root_prefix.h"

namespace Resources {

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

}  // namespace

struct Font::Face {
    FT_Face face = nullptr;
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
    const FT_Size_Metrics& m = face->face->size->metrics;
    ascent_ = int32_t((m.ascender + 63) >> 6);
    descent_ = int32_t((-m.descender + 63) >> 6);
    leading_ = std::max<int32_t>(0, std::max(int32_t((m.height + 63) >> 6), rowHeight_) - ascent_ - descent_);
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
        FT_UInt index = FT_Get_Char_Index(f, FT_ULong(c));
        if (FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0
            && f->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const FT_Bitmap& b = f->glyph->bitmap;
            g->Width = int32_t(b.width);
            g->Height = int32_t(b.rows);
            g->OriginX = f->glyph->bitmap_left;
            g->OriginY = f->glyph->bitmap_top;
            g->Advance = int32_t((f->glyph->advance.x + 32) >> 6);
            g->Pitch = (g->Width + 3) & ~3;
            g->Mask.assign(size_t(g->Pitch) * size_t(g->Height), 0);
            for (int32_t y = 0; y < g->Height; ++y)
                std::memcpy(&g->Mask[size_t(y) * size_t(g->Pitch)], b.buffer + y * b.pitch, size_t(g->Width));
        }
    }
    *slot = std::move(g);
    ++cached_;
    return **slot;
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
