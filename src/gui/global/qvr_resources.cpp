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

// ---- The log and transaction screens and their status icons ----

// Rows of 25 px: the error lists show 14 rows in their 350 px.
Resources::Font& FontS()
{
    static auto* font = new Resources::Font("QVRResourcesFontS", font_path("DejaVuSans.ttf"), 21);
    return *font;
}

Resources::Font& FontM()
{
    static auto* font = new Resources::Font("QVRResourcesFontM", font_path("DejaVuSans.ttf"), 20);
    return *font;
}

// The icons are plain marks of one colour each, told apart by their names in
// the view tree and by their colour on the screen.
#define QV_ICON(Name, w, h, argb)                                       \
    Resources::Bitmap& Name()                                           \
    {                                                                   \
        static auto* bitmap = filled("QVRResources" #Name, w, h, argb); \
        return *bitmap;                                                 \
    }

QV_ICON(ArrowLeftDay, 30, 40, 0xFF1E73BEu)
QV_ICON(ArrowRightDay, 30, 40, 0xFF1E73BEu)
QV_ICON(PrinterOK, 40, 40, 0xFF2E9E44u)
QV_ICON(PrinterError, 40, 40, 0xFFD02020u)
QV_ICON(Lock, 40, 40, 0xFF606060u)
QV_ICON(UnLock, 40, 40, 0xFFE0A000u)
QV_ICON(TankLevelSuccess, 40, 40, 0xFF2E9E44u)
QV_ICON(TankLevelFailure, 40, 40, 0xFFD02020u)
QV_ICON(AirDay, 40, 40, 0xFF7FB2E5u)
QV_ICON(WiFiOn, 40, 40, 0xFF808080u)
QV_ICON(WiFiOff, 40, 40, 0xFF404040u)
QV_ICON(WiFiConnected, 40, 40, 0xFF20A0E0u)
QV_ICON(EthernetOn, 40, 40, 0xFF909090u)
QV_ICON(EthernetOff, 40, 40, 0xFF505050u)
QV_ICON(EthernetConnected, 40, 40, 0xFF30B030u)
QV_ICON(BluetoothOn, 40, 40, 0xFF8080C0u)
QV_ICON(BluetoothOff, 40, 40, 0xFF404060u)
QV_ICON(BluetoothActive, 40, 40, 0xFF2040E0u)

#undef QV_ICON
// (end of the log and transaction screens' block)

}  // namespace QVRResources
