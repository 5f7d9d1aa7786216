// The GUI main loop's glue: the start of the GUI kit on the frame buffer, one
// GUI pass per main-loop pass, the keys of the keypad and of the remote (CAN)
// key slot, and the boot text that the start-up shows before the screens
// take over.
//
// All of it runs on the one thread that runs GUI passes: the main thread, or
// during a boot-time installation the start-up's watchdog thread while the
// main thread installs. Other threads reach the GUI only through the
// mailboxes of gui/bridge/native_entry_points.h.
#pragma once

#include <cstdint>

#include "gui/kit/gui_pass.h"

namespace Application {
class DeviceClass;
}

// Starts the kit on the frame buffer (/dev/fb0 under the root prefix) and creates
// the GUI's root with the ready screen on it: 1 when the GUI runs, 0 when a
// step failed. After a failure the register runs on without a GUI: the
// passes then only empty the mailboxes.
int EwInit();
// One GUI pass: device data, one key, the mailboxes, timers, signals and a
// redraw when something changed; a pass with nothing to do sleeps 1 ms.
// While more keypad events wait, further passes follow at once, one key
// each, for up to the main loop's period. Always 1.
int EwProcess();
// A pass like EwProcess that reads no key, neither the keypad's nor the
// remote slot's: the passes that draw the boot text, whose keys belong to the
// start-up's Ok prompt. A key taken there would go to the screens behind the
// boot text and the prompt would wait for another. Always 1.
int EwProcessWithoutKeys();
// Stops the kit. The program never calls it: the GUI ends with the process.
void EwDone();

// The key of this pass as a kit key code (0 for none); *isDown tells a press
// (true) from a release, and is left alone when there is no key. The keypad
// comes first, unless the register is in low-power mode; without a keypad
// key, the remote key slot is read.
int32_t TermGetCode(bool* isDown);
// The kit key code of a keypad code (bit 7 already removed), 0 for a code
// that is no key of the kit.
int32_t KitKeyOfKeypadCode(uint8_t code);

// Appends text to the boot text; 0. Nothing shows before EwInit.
int ew_show(const char* text);
// Ends the boot display and starts the first field load; 0.
int ew_hide();

// The device driver of the GUI kit: it keeps the device object alive and
// feeds no data of its own.
void DeviceDriver_Initialize();
void DeviceDriver_Deinitialize();
int DeviceDriver_ProcessData();

namespace GuiBridge {

// The program's side of a GUI pass: the device driver's data, TermGetCode
// and the mailboxes, whose reports go to the device's events (without a
// device they are only taken). The headless harness takes one to run the
// bridge in tests; keypadByte stands in for the keypad driver's queue there.
class PassInput : public Core::PassInput {
public:
    explicit PassInput(Application::DeviceClass* device, int (*keypadByte)() = nullptr);
    bool ProcessData() override;
    int32_t ReadKey(bool* down) override;
    void ProcessMailboxes() override;
    // True when ReadKey took a byte from the keypad (not the remote slot).
    bool TookKeypadKey() const { return keypadKey_; }

private:
    Application::DeviceClass* device_;
    int (*keypadByte_)();
    bool keypadKey_ = false;
};

}  // namespace GuiBridge
