// The GUI main loop's glue: the kit's start, the GUI pass, key input and the
// boot text.
#include "gui/bridge/gui_main_loop.h"

#include "connectivity/can/can_manager.h"
#include "connectivity/can/object_dictionary.h"
#include "foundation/drivers/board_nodes.h"
#include "foundation/drivers/keypad_driver.h"
#include "foundation/log/message_log.h"
#include "foundation/os/ticks.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_root.h"
#include "gui/bridge/native_entry_points.h"
#include "platform/frame_buffer_mapping.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

namespace {

constexpr XPoint EwScreenSize{800, 480};
// The case number of the keypad's echo on CAN (the CAN test frame).
constexpr uint8_t kKeyEchoCase = 3;
constexpr uint8_t kRelease = 0x80;
constexpr uint8_t kCodeMask = 0x7F;
// How long one EwProcess may go on running passes for waiting keys: the
// main loop's period.
constexpr uint32_t kKeyPassesMs = 50;

// The kit is not thread-safe. During a boot-time installation the
// start-up's watchdog thread runs passes while the main thread installs;
// around the installation's end both may show a boot text. Each kit call
// from here holds this lock, so one thread at a time is inside the kit.
std::mutex GuiMutex;

std::unique_ptr<Graphics::FrameBufferDisplay> Display;
XPtr<Idle::IdleScreen> RootObject;
Application::DeviceClass* DeviceObject = nullptr;
// The device driver's own reference, kept locked.
Application::DeviceClass* DriverDevice = nullptr;

// The kit key of each keypad code; codes without a row give no key.
int32_t kit_key_of(uint8_t code)
{
    struct Row {
        uint8_t keypad;
        int32_t kit;
    };
    static constexpr Row kKeys[] = {
        {KEYPAD_KEY_FN1, CoreKeyCodeF1},        {KEYPAD_KEY_FN1 + 1, CoreKeyCodeF2},
        {KEYPAD_KEY_FN1 + 2, CoreKeyCodeF3},    {KEYPAD_KEY_FN1 + 3, CoreKeyCodeF4},
        {KEYPAD_KEY_FN5, CoreKeyCodeF5},        {KEYPAD_KEY_UP, CoreKeyCodeUp},
        {KEYPAD_KEY_DOWN, CoreKeyCodeDown},     {KEYPAD_KEY_LEFT, CoreKeyCodeLeft},
        {KEYPAD_KEY_RIGHT, CoreKeyCodeRight},   {KEYPAD_KEY_OK, CoreKeyCodeOk},
        {KEYPAD_KEY_SYMBOL, CoreKeyCodePeriod}, {KEYPAD_KEY_BACKSPACE, CoreKeyCodeBackspace},
    };
    if (code >= '0' && code <= '9')
        return CoreKeyCodeKey0 + (code - '0');
    for (const Row& row : kKeys)
        if (row.keypad == code)
            return row.kit;
    return CoreKeyCodeNoKey;
}

// The remote key slot of the CAN dictionary, written by the CAN receive
// path. Its low byte is a keypad code; it is read on every pass without a
// keypad key and keeps its value until the CAN side writes another, except
// that the value 0x80 is emptied by the read that sees it.
std::atomic_ref<int16_t> remote_key_slot() { return std::atomic_ref<int16_t>(CO_OD_RAM.QVR_Simulated_KeyPress); }
std::atomic_ref<int16_t> last_key() { return std::atomic_ref<int16_t>(CO_OD_RAM.myResults); }

// *fromKeypad tells whether the keypad gave the byte (the remote slot is
// read only when it gave none).
int32_t term_get_code(int (*keypadByte)(), bool* isDown, bool* fromKeypad = nullptr)
{
    uint8_t byte = 0;
    if (!EWInLowPowerMode())
        byte = static_cast<uint8_t>(keypadByte());
    if (fromKeypad)
        *fromKeypad = byte != 0;
    int16_t slot = 0;
    if (byte != 0) {
        last_key().store(byte);
        TestSignal(kKeyEchoCase, byte);
    } else {
        slot = remote_key_slot().load();
        byte = static_cast<uint8_t>(slot);
    }
    if (byte == 0)
        return CoreKeyCodeNoKey;
    *isDown = (byte & kRelease) == 0;
    uint8_t code = byte & kCodeMask;
    if (code == 0) {
        // The slot's "empty" value. Emptied only when it still holds what
        // was read: a key the CAN side wrote meanwhile waits for the next
        // pass instead of being lost.
        code = kRelease;
        if (slot != 0)
            (void)remote_key_slot().compare_exchange_strong(slot, 0);
    }
    last_key().store(code);
    return kit_key_of(code);
}

int default_keypad_byte() { return keypad_get_keypress(); }

}  // namespace

int32_t KitKeyOfKeypadCode(uint8_t code) { return kit_key_of(code); }

int32_t TermGetCode(bool* isDown) { return term_get_code(default_keypad_byte, isDown); }

namespace GuiBridge {

PassInput::PassInput(Application::DeviceClass* device, int (*keypadByte)())
    : device_(device)
    , keypadByte_(keypadByte ? keypadByte : default_keypad_byte)
{ }

bool PassInput::ProcessData() { return DeviceDriver_ProcessData() != 0; }

int32_t PassInput::ReadKey(bool* down) { return term_get_code(keypadByte_, down, &keypadKey_); }

void PassInput::ProcessMailboxes()
{
    uint8_t percent = 0, rc = 0;
    const qv_flag_value_t taken = TakeProgressUpdates(&percent, &rc);
    // Without a device object the reports are only taken.
    if ((taken & FlashProgressFlag) && device_)
        device_->FlashPercentTriggerEvent(percent);
    if ((taken & AsyncReturnFlag) && device_) {
        device_->AsyncTriggerEvent(rc);
        message_log_add_debug_printf("Application/ew_main", __LINE__, "EwProcess", "main loop received async %u",
                                     unsigned(rc));
    }
}

}  // namespace GuiBridge

int EwInit()
{
    std::lock_guard lock(GuiMutex);
    // First, so that the worker threads' reports have their mailboxes
    // whatever happens below.
    MakeProgressUpdateEvent();

    std::string error;
    Display = Graphics::FrameBufferDisplay::Open(BoardNodes::kFrameBuffer, &error);
    if (!Display) {
        std::printf("EwBspDisplayInit: %s\n", error.c_str());
        return 0;
    }
    text_console_to_graphics_mode(BoardNodes::kConsole);
    EWSetBacklight(100);

    RootObject = EwNewObject<Idle::IdleScreen>();
    EwLockObject(RootObject.get());
    RootObject->Initialize(EwScreenSize);

    keypad_flush_keypresses();
    DeviceDriver_Initialize();
    DeviceObject = EwGetAutoObject<Application::DeviceClass>();
    return 1;
}

namespace {

// The input of a pass that reads no key: the keys stay queued for whoever
// reads them next.
class NoKeyInput : public GuiBridge::PassInput {
public:
    using GuiBridge::PassInput::PassInput;
    int32_t ReadKey(bool*) override { return CoreKeyCodeNoKey; }
};

// One pass; true when it took a key event from the keypad.
template <class Input>
bool run_pass()
{
    Core::PassReport report;
    bool keypadKey = false;
    {
        std::lock_guard lock(GuiMutex);
        Input input(DeviceObject);
        if (RootObject)
            report = Core::RunGuiPass(*RootObject, *Display, input);
        else
            input.ProcessMailboxes();
        keypadKey = input.TookKeypadKey();
    }
    if (!report.Busy()) {
        const timespec pause{0, 1000000};
        (void)nanosleep(&pause, nullptr);
    }
    return keypadKey;
}

}  // namespace

int EwProcess()
{
    // A pass takes one key event, and the main loop comes round every 50 ms:
    // keys typed faster than that (a press and its release are two events)
    // would pile up in the keypad's ring until it dropped some. So while key
    // events wait, each gets a whole pass of its own at once, in order, as
    // if the passes had come that quickly: a key opens or closes its screen,
    // and the screen's timers, signals and drawing run, before the next key
    // is routed. The passes stop at the main loop's period, so that the
    // register-state pass is never held up by more than about one period;
    // what still waits is taken on the next round.
    const uint32_t start = qv_ticks_get_msec();
    while (run_pass<GuiBridge::PassInput>() && keypad_kbhit() && qv_ticks_elapsed_msec(start) < kKeyPassesMs) { }
    return 1;
}

int EwProcessWithoutKeys()
{
    (void)run_pass<NoKeyInput>();
    return 1;
}

void EwDone()
{
    std::lock_guard lock(GuiMutex);
    DeviceDriver_Deinitialize();
    if (RootObject) {
        EwUnlockObject(RootObject.get());
        RootObject = nullptr;
    }
    DeviceObject = nullptr;
    (void)EwReclaimMemory();
    Display.reset();
}

int ew_show(const char* text)
{
    std::lock_guard lock(GuiMutex);
    if (DeviceObject && text)
        DeviceObject->BootStartTriggerEvent(EwNewStringAnsi(text));
    return 0;
}

int ew_hide()
{
    std::lock_guard lock(GuiMutex);
    if (DeviceObject) {
        DeviceObject->BootCompleteTriggerEvent();
        DeviceObject->InitializeQVP02TriggerEvent();
    }
    return 0;
}

void DeviceDriver_Initialize()
{
    DriverDevice = EwGetAutoObject<Application::DeviceClass>();
    EwLockObject(DriverDevice);
}

void DeviceDriver_Deinitialize()
{
    if (DriverDevice)
        EwUnlockObject(DriverDevice);
    DriverDevice = nullptr;
}

int DeviceDriver_ProcessData() { return 0; }
