// The ready screen on the GUI rig: the records a case sets before the GUI
// starts (home slots of the Custom profile, setup fields, services, tanks),
// the ready screen itself, and the steps the cases share: bring the screen
// back to the top, press a key, change a device property as the poller
// does.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "gui/screens/delivery/detailed_pump_and_print.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {

class ReadyRig : public GuiRig {
protected:
    // The Custom profile's home slots: (slot, field).
    std::vector<std::pair<int, std::string>> homeSlots;
    // The Custom profile's delivery-setup slots, from slot 0.
    std::vector<std::string> setupSlots;
    // Services activated (11 tank inventory, 16 line flushing).
    std::vector<std::string> services;
    // Tanks: the product of each, in tank order.
    std::vector<std::string> tankProducts;
    // Any other field: (field, text), in order.
    std::vector<std::pair<uint16_t, std::string>> fields;
    // The seal as the cleared records leave it (open), or closed.
    bool calibrationMode = false;

    void PrepareRecords() override;
    // Boots, then brings the ready screen back to the top once, so that it
    // lays itself out over the loaded fields.
    void BootReady();

    Screens::DetailedPumpAndPrint& Ready();
    // Every status icon a title bar can show, in two steps around the
    // opening of the screen under test: records with the tank inventory
    // service and the printer's service on the first Ethernet port, then
    // the boot; then Ethernet, WiFi and Bluetooth in use and the printer
    // icon on, the wireless state told.
    void BootWithEveryStatusIcon();
    void ShowEveryStatusIcon();
    // Covers the ready screen with a plain screen and removes it again.
    void Refocus();
    // A key pressed and released, and the passes that follow.
    void Press(const std::string& key);
    // A device property set and its observers told, as the poller does.
    void SetDeliveryStatus(uint32_t status);
    void SetLineFlushState(uint8_t state);
    void TellDeliveryStatusText();
    // The field of the editor on top, -1 for none.
    int32_t EditorField();
    // The unit field of the field editor on top, -1 for none.
    int32_t EditorUnit();
    // The top screen's class name.
    std::string TopName();
    // The top screen as "<class> <field>" for an editor, "<class>
    // <command>" for the message box, the class else.
    std::string TopScreen();
    // The stack as the ready screen with these screens above it.
    static std::vector<std::string> StackWith(std::initializer_list<const char*> above);
};

}  // namespace guitest
