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

}  // namespace QVRResources

// ---- Loading and about screens ----
namespace QVRResources {

Resources::Font& FontM()
{
    static auto* font = new Resources::Font("QVRResourcesFontM", font_path("DejaVuSans.ttf"), 20);
    return *font;
}

Resources::Font& FontS()
{
    static auto* font = new Resources::Font("QVRResourcesFontS", font_path("DejaVuSans.ttf"), 16);
    return *font;
}

// The header icons are plain marks of their own colour until drawn ones come.
#define QV_ICON(Name, argb)                                               \
    Resources::Bitmap& Name()                                             \
    {                                                                     \
        static auto* bitmap = filled("QVRResources" #Name, 48, 48, argb); \
        return *bitmap;                                                   \
    }
QV_ICON(PrinterOK, 0xFF2E8B57u)
QV_ICON(Lock, 0xFFB0B0B0u)
QV_ICON(UnLock, 0xFFE0A020u)
QV_ICON(WiFiOn, 0xFF3070D0u)
QV_ICON(EthernetOn, 0xFF30A0A0u)
QV_ICON(BluetoothOn, 0xFF2050C0u)
QV_ICON(TankLevelSuccess, 0xFF40A040u)
QV_ICON(AirDay, 0xFF80C0E0u)
#undef QV_ICON

}  // namespace QVRResources
