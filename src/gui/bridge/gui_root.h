// The GUI's root: the kit root group of 800 x 480 pixels, with an empty
// image as its first child and the ready screen as its first modal screen.
#pragma once

#include "gui/kit/kit.h"

namespace Application {
class DeviceClass;
class GlobalOperations;
}  // namespace Application

namespace Idle {

class IdleScreen : public Core::Root {
public:
    // Makes the ready screen and shows it (through InitSlot, signalled at
    // once); the first fetch of the device object constructs it.
    IdleScreen();
    ~IdleScreen() override;

    void Init(int32_t arg);
    void InitSlot(XObject* sender);
    // Applies the day or night colours to the ready screen and, when
    // launchMenu is true, opens the main menu.
    void UpdateDayNightMode(bool launchMenu);

    Application::DeviceClass* Device = nullptr;
    Application::GlobalOperations* LRFunctions = nullptr;
    Views::Image Image;
};

}  // namespace Idle
