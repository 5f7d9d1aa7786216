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

// ---- The error screens' fonts and colours ----

Resources::Font& FontM()
{
    static auto* font = new Resources::Font("QVRResourcesFontM", font_path("DejaVuSans.ttf"), 22);
    return *font;
}

// Rows of 25 px: the error lists show 14 rows in their 350 px.
Resources::Font& FontS()
{
    static auto* font = new Resources::Font("QVRResourcesFontS", font_path("DejaVuSans.ttf"), 21);
    return *font;
}

XColor ColorRect2Day()
{
    static constexpr XStyleVariant<XColor> variant{XColor::Rgb(0x262B38), XColor::Rgb(0x101218)};
    return EwGetVariantOf(variant);
}

XColor ColorMainText()
{
    static constexpr XStyleVariant<XColor> variant{XColor::Rgb(0xF2F2F2), XColor::Rgb(0xC8C8C8)};
    return EwGetVariantOf(variant);
}

XColor ColorStatusError()
{
    static constexpr XStyleVariant<XColor> variant{XColor::Rgb(0xFF0000), XColor::Rgb(0xFF0000)};
    return EwGetVariantOf(variant);
}

}  // namespace QVRResources
