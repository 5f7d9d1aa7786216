#include "gui/global/qvr_resources.h"

#include "platform/font_location.h"

namespace QVRResources {

namespace {

Resources::Bitmap* filled(const char* name, int32_t w, int32_t h, uint32_t argb)
{
    auto* bitmap = new Resources::Bitmap(name, w, h);
    bitmap->Fill(argb);
    return bitmap;
}

}  // namespace

Resources::Font& FontL()
{
    static auto* font = new Resources::Font("QVRResourcesFontL", font_path("DejaVuSans.ttf"), 22);
    return *font;
}

Resources::Font& FontSemiBoldS()
{
    static auto* font = new Resources::Font("QVRResourcesFontSemiBoldS", font_path("DejaVuSans-Bold.ttf"), 20);
    return *font;
}

Resources::Bitmap& QVImage()
{
    // A plain mark in the title bar's corner.
    static auto* bitmap = filled("QVRResourcesQVImage", 40, 50, 0xFF1E3A5Fu);
    return *bitmap;
}

Resources::Bitmap& BlackScreen()
{
    static auto* bitmap = filled("QVRResourcesBlackScreen", 800, 480, 0xFF000000u);
    return *bitmap;
}

Resources::Bitmap& WhiteScreen()
{
    static auto* bitmap = filled("QVRResourcesWhiteScreen", 800, 480, 0xFFFFFFFFu);
    return *bitmap;
}

// ---- The brightness dialog ----

Resources::Font& FontM()
{
    static auto* font = new Resources::Font("QVRResourcesFontM", font_path("DejaVuSans.ttf"), 18);
    return *font;
}

namespace {

// A white arrow head pointing left or right, on a transparent square.
Resources::Bitmap* arrow(const char* name, bool right)
{
    constexpr int32_t kSize = 60;
    auto* bitmap = new Resources::Bitmap(name, kSize, kSize);
    for (int32_t y = 14; y < kSize - 14; ++y) {
        const int32_t half = (y < kSize / 2 ? y - 14 : kSize - 15 - y);
        for (int32_t x = 0; x <= half; ++x)
            bitmap->SetPixel(right ? 22 + x : kSize - 23 - x, y, 0xFFFFFFFFu);
    }
    return bitmap;
}

}  // namespace

Resources::Bitmap& ArrowLeftDay()
{
    static auto* bitmap = arrow("QVRResourcesArrowLeftDay", false);
    return *bitmap;
}

Resources::Bitmap& ArrowRightDay()
{
    static auto* bitmap = arrow("QVRResourcesArrowRightDay", true);
    return *bitmap;
}

// (end of the brightness dialog's block)

}  // namespace QVRResources
