// The GUI main loop's glue: the keypad and remote keys as kit keys, the GUI
// pass with its mailboxes run through the headless harness, and the GUI's
// start on a frame-buffer file of a sandbox root. The ready screen shows the
// keys that reach it by what they do (its day/night key swaps the kit's
// styles, F3 opens the main menu over it); the bridge's stand-ins trace the
// events they are given; the keys' CAN echoes are seen in the CAN monitor's
// transmit table.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "connectivity/can/object_dictionary.h"
#include "fields/access/field_access.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_main_loop.h"
#include "gui/bridge/gui_root.h"
#include "gui/bridge/native_entry_points.h"
#include "gui/dialogs/boot_screens.h"
#include "gui/kit/harness/gui_harness.h"
#include "gui/screens/gui_modules.h"
#include "tests/gui/bridge/bridge_fakes.h"
#include "tests/gui/bridge/test_frame_row.h"
#include "tests/support/sandbox_root.h"

namespace {

// The keypad driver's queue, played by the test.
std::deque<int> keypadQueue;
int keypadCalls = 0;
int fakeKeypad()
{
    ++keypadCalls;
    if (keypadQueue.empty())
        return 0;
    const int byte = keypadQueue.front();
    keypadQueue.pop_front();
    return byte;
}

int16_t& slot() { return CO_OD_RAM.QVR_Simulated_KeyPress; }

struct Key {
    int32_t code;
    bool down;
    friend bool operator==(const Key&, const Key&) = default;
};

Key read_key(GuiBridge::PassInput& input)
{
    bool down = false;
    const int32_t code = input.ReadKey(&down);
    return {code, code != 0 && down};
}

// The stand-ins' trace lines, in order.
std::vector<std::string> trace(const qvtest::SandboxRoot& root)
{
    std::vector<std::string> lines;
    std::istringstream in(qvtest::read_file(root.at("/var/log/kd7000_stubs.log")));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> lines_with(const qvtest::SandboxRoot& root, const std::string& part)
{
    std::vector<std::string> found;
    for (const std::string& line : trace(root))
        if (line.find(part) != std::string::npos)
            found.push_back(line);
    return found;
}

class KeyInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gui::InstallModules();
        keypadQueue.clear();
        keypadCalls = 0;
        bridgefake::LowPower = false;
        slot() = 0;
        CO_OD_RAM.myResults = 0;
    }
    static int echoes() { return qvtest::test_frame_row().count; }
    qvtest::SandboxRoot root;
    GuiBridge::PassInput input{nullptr, fakeKeypad};
};

}  // namespace

TEST_F(KeyInput, KeypadBytesGiveTheKitKeysOfTheTable)
{
    const struct {
        int byte;
        Key key;
    } cases[] = {
        {0x19, {1, true}},   {0x99, {1, false}},   {'5', {15, true}},   {'A', {0, false}},  {0x1A, {137, true}},
        {0x1B, {151, true}}, {0x9B, {151, false}}, {0x10, {26, true}},  {0x11, {27, true}}, {0x12, {28, true}},
        {0x13, {29, true}},  {0x14, {30, true}},   {0x94, {30, false}}, {0x15, {4, true}},  {0x16, {5, true}},
        {0x17, {6, true}},   {0x18, {7, true}},    {'0', {10, true}},   {'9', {19, true}},  {0x80 | '9', {19, false}},
        {0x1C, {0, false}},  {'/', {0, false}},    {':', {0, false}},   {0x0F, {0, false}}, {0x7F, {0, false}},
    };
    int sent = 0;
    for (const auto& c : cases) {
        keypadQueue = {c.byte};
        EXPECT_EQ(read_key(input), c.key) << "keypad byte " << c.byte;
        // Every keypad byte is echoed on CAN as it came, release bit and all.
        const qvtest::TestFrameRow echo = qvtest::test_frame_row();
        EXPECT_EQ(echo.count, ++sent) << "keypad byte " << c.byte;
        EXPECT_EQ(echo.id, "735");
        char data[32];
        (void)std::snprintf(data, sizeof data, "%02X 00 00 00 00 00 00 00", c.byte);
        EXPECT_EQ(echo.data, data);
        // The last key taken, without its release bit, is readable over CAN.
        EXPECT_EQ(CO_OD_RAM.myResults, c.byte & 0x7F);
    }
    EXPECT_EQ(KitKeyOfKeypadCode('7'), 17);
}

TEST_F(KeyInput, NoKeyLeavesTheStateAlone)
{
    bool down = true;
    EXPECT_EQ(input.ReadKey(&down), 0);
    EXPECT_TRUE(down);
    down = false;
    EXPECT_EQ(input.ReadKey(&down), 0);
    EXPECT_FALSE(down);
    EXPECT_EQ(echoes(), 0);
}

TEST_F(KeyInput, TheRemoteSlotRepeatsItsKeyUntilChangedAndIsNotEchoed)
{
    slot() = 0x16;
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(read_key(input), (Key{5, true})) << "pass " << pass;
    EXPECT_EQ(slot(), 0x16) << "reading does not empty the slot";
    EXPECT_EQ(CO_OD_RAM.myResults, 0x16);
    slot() = 0x96;
    EXPECT_EQ(read_key(input), (Key{5, false}));
    // Only the low byte counts.
    slot() = 0x0119;
    EXPECT_EQ(read_key(input), (Key{1, true}));
    EXPECT_EQ(echoes(), 0) << "a remote key is not echoed";

    // A keypad key comes first; the slot waits.
    keypadQueue = {0x1B};
    EXPECT_EQ(read_key(input), (Key{151, true}));
    EXPECT_EQ(read_key(input), (Key{1, true}));
}

TEST_F(KeyInput, TheSlotsEmptyValueEmptiesItWithoutAKey)
{
    slot() = 0x80;
    bool down = true;
    EXPECT_EQ(input.ReadKey(&down), 0);
    EXPECT_EQ(slot(), 0);
    EXPECT_EQ(CO_OD_RAM.myResults, 0x80);
    EXPECT_EQ(read_key(input), (Key{0, false}));
    // A key written afterwards is delivered as usual.
    slot() = 0x19;
    EXPECT_EQ(read_key(input), (Key{1, true}));
}

TEST_F(KeyInput, InLowPowerModeTheKeypadWaitsAndTheRemoteSlotIsRead)
{
    bridgefake::LowPower = true;
    keypadQueue = {0x19};
    EXPECT_EQ(read_key(input), (Key{0, false}));
    EXPECT_EQ(keypadCalls, 0) << "the keypad is not read";
    slot() = 0x17;
    EXPECT_EQ(read_key(input), (Key{6, true}));
    bridgefake::LowPower = false;
    slot() = 0;
    EXPECT_EQ(read_key(input), (Key{1, true})) << "the queued key is still there";
}

namespace {

// The bridge run through the headless harness: the GUI's root with the ready
// screen, the keypad played by the test, and the mailboxes.
class BridgePass : public ::testing::Test {
protected:
    // Before the members below make the device object and the GUI's root.
    static void SetUpTestSuite() { Gui::InstallModules(); }
    void SetUp() override
    {
        keypadQueue.clear();
        AccessDBInit();
        MakeProgressUpdateEvent();
    }

    qvtest::SandboxRoot root;
    GuiBridge::PassInput input{EwGetAutoObject<Application::DeviceClass>(), fakeKeypad};
    GuiTest::Harness harness{EwNewObject<Idle::IdleScreen>(), 50, &input};
};

}  // namespace

TEST_F(BridgePass, KeypadBytesReachTheReadyScreen)
{
    auto* device = EwGetAutoObject<Application::DeviceClass>();
    ASSERT_EQ(harness.Root().GetModalGroup(), device->OnGetIdleScreen());
    EXPECT_EQ(GetScreenNumber(), 53) << "the ready screen's number";
    const bool night = EwStylesContains(EwGetStyles(), 1);
    // Ok, 'A' (no key of the kit), '5' and '.', which the ready screen takes
    // without an action, and then Backspace, its day/night key: one swap of
    // the styles for the press and its release.
    keypadQueue = {0x19, 0x99, 'A', 0xC1, '5', 0xB5, 0x1A, 0x9A, 0x1B, 0x9B};
    harness.RunPasses(int32_t(keypadQueue.size()) + 1);
    EXPECT_EQ(harness.KeysHandled(), 8);
    EXPECT_NE(EwStylesContains(EwGetStyles(), 1), night) << "Backspace reached the ready screen";
    EXPECT_EQ(harness.Root().GetModalGroup(), device->OnGetIdleScreen()) << "no key opened a screen";
    // F3 opens the main menu over it.
    keypadQueue = {0x12, 0x92};
    harness.RunPasses(3);
    EXPECT_EQ(harness.KeysHandled(), 10);
    EXPECT_EQ(GetScreenNumber(), 82) << "the main menu's number";
    EXPECT_NE(harness.Root().GetModalGroup(), device->OnGetIdleScreen());
}

// Records each notification of a device property with its value then.
struct PropertyLog : XObject {
    std::vector<int> asyncResults;
    std::vector<int> percentages;
    void Async(XObject*) { asyncResults.push_back(EwGetAutoObject<Application::DeviceClass>()->AsyncOpRC); }
    void Percent(XObject*) { percentages.push_back(EwGetAutoObject<Application::DeviceClass>()->FlashPercentage); }
};

TEST_F(BridgePass, TwoReportsBeforeAPassGiveOneEventWithTheLaterValue)
{
    auto* device = EwGetAutoObject<Application::DeviceClass>();
    XPtr<PropertyLog> log = EwNewObject<PropertyLog>();
    EwAttachRefObserver(
        EwNewSlot(log.get(), &PropertyLog::Async),
        EwNewRef(device, &Application::DeviceClass::OnGetAsyncOpRC, &Application::DeviceClass::OnSetAsyncOpRC));
    EwAttachRefObserver(EwNewSlot(log.get(), &PropertyLog::Percent),
                        EwNewRef(device, &Application::DeviceClass::OnGetFlashPercentage,
                                 &Application::DeviceClass::OnSetFlashPercentage));
    harness.RunPasses(2);
    ew_async_return(7);
    ew_async_return(9);
    ew_flash_progress(10);
    ew_flash_progress(20);
    harness.RunPasses(2);
    EXPECT_EQ(log->asyncResults, std::vector<int>{9});
    EXPECT_EQ(log->percentages, std::vector<int>{20});
    harness.RunPasses(2);
    EXPECT_EQ(log->asyncResults.size(), 1u) << "a report is delivered once";
    // A report from another thread reaches the next pass; an equal result
    // is told again.
    std::thread([] { ew_async_return(9); }).join();
    harness.RunPasses(2);
    EXPECT_EQ(log->asyncResults, (std::vector<int>{9, 9}));
}

TEST_F(BridgePass, APassWithNothingToDoDrawsNothing)
{
    harness.RunPasses(3);
    harness.Pass();  // timers due after the last step
    harness.Pass();
    EXPECT_FALSE(harness.LastPass().Busy());
    EXPECT_FALSE(harness.LastPass().Drew);
    // A key makes the pass busy.
    keypadQueue = {0x19};
    harness.Pass();
    EXPECT_TRUE(harness.LastPass().KeyHandled);
}

namespace {

// The program's own start and passes on the sandbox's frame-buffer file.
class GuiStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gui::InstallModules();
        AccessDBInit();
    }
    // The pixel at (x, y) of the frame-buffer file as 0xRRGGBB.
    uint32_t pixel(int x, int y)
    {
        std::ifstream fb(root.at("/dev/fb0"), std::ios::binary);
        fb.seekg((std::streamoff(y) * 800 + x) * 4);
        unsigned char bgra[4] = {};
        fb.read(reinterpret_cast<char*>(bgra), 4);
        return uint32_t(bgra[2]) << 16 | uint32_t(bgra[1]) << 8 | bgra[0];
    }
    qvtest::SandboxRoot root;
};

}  // namespace

TEST_F(GuiStart, TheGuiStartsOnTheFrameBufferWithTheReadyScreen)
{
    EXPECT_EQ(ew_show("too early\n"), 0);
    EXPECT_EQ(ew_hide(), 0);
    ASSERT_EQ(EwInit(), 1);
    EXPECT_EQ(qvtest::read_file(root.at("/sys/class/backlight/backlight/brightness")), "07");
    // As the start-up shows its boot texts: each followed by three passes.
    EXPECT_EQ(ew_show("Hello\n"), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(EwProcess(), 1);
    // The boot display covers the ready screen: its grey page and title bar.
    EXPECT_EQ(pixel(10, 100), 0x4C4C4Cu) << "the boot display's page";
    EXPECT_EQ(pixel(400, 3), 0x3A3A3Au) << "the boot display's title bar";
    // The text shown before the start went nowhere; the one after it is on
    // the boot display, which is opened without a screen number.
    auto* device = EwGetAutoObject<Application::DeviceClass>();
    auto* boot = EwCastObject<Application::BootInfo>(device->BootScreen.get());
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(boot->InfoText.OnGetString(), u"Hello\n");
    EXPECT_EQ(GetScreenNumber(), 53);

    EXPECT_EQ(ew_hide(), 0);
    for (int i = 0; i < 5; ++i)
        (void)EwProcess();
    EXPECT_TRUE(device->BootComplete);
    EXPECT_TRUE(device->FieldUpdateTimerActive) << "the first load ran and started the poller";
    EXPECT_EQ(boot->GetRoot(), nullptr) << "the boot display closed";
    // A cleared register's day-or-night field says night: the first load
    // turned the night style on and the ready screen took its colours.
    EXPECT_TRUE(EwStylesContains(EwGetStyles(), 1));
    EXPECT_EQ(pixel(10, 420), 0x282828u) << "the ready screen's night background";
    // The zeroed records' profile names field 0 in every home slot: the
    // first load lays both columns out and the delivery quantity stands in
    // the main area left of them.
    int lit = 0;
    for (int x = 0; x < 480; ++x)
        lit += pixel(x, 165) == 0xFFFFFFu;
    EXPECT_GT(lit, 10) << "the delivery quantity in its night colour";
    EXPECT_NE(pixel(560, 45), 0x282828u) << "the home fields' first column";
}

TEST_F(GuiStart, TheBootTextsPassesLeaveTheKeysToTheOkPrompt)
{
    ASSERT_EQ(EwInit(), 1);
    // An Ok in the remote slot, which every reading pass takes as a key (the
    // last key read is kept in the dictionary).
    CO_OD_RAM.myResults = 0;
    slot() = 0x19;
    EXPECT_EQ(ew_show("\nPress OK to continue...\n"), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(EwProcessWithoutKeys(), 1);
    EXPECT_EQ(lines_with(root, "BootStartEvent"),
              std::vector<std::string>{"BootStartEvent \\nPress OK to continue...\\n"})
        << "the passes ran";
    EXPECT_EQ(CO_OD_RAM.myResults, 0) << "no pass read a key, so no screen got one";
    EXPECT_EQ(slot(), 0x19);
    (void)EwProcess();
    EXPECT_EQ(CO_OD_RAM.myResults, 0x19) << "an ordinary pass reads it";
    slot() = 0;
}

TEST_F(GuiStart, WithoutAFrameBufferTheRegisterRunsOnAndTheMailboxesAreOnlyEmptied)
{
    // A root without the frame buffer's node, as a board whose display
    // driver did not load.
    ASSERT_EQ(std::remove(root.at("/dev/fb0").c_str()), 0);
    EXPECT_EQ(EwInit(), 0);
    EXPECT_EQ(ew_show("text\n"), 0);
    EXPECT_EQ(ew_hide(), 0);
    ew_async_return(5);
    ew_flash_progress(50);
    EXPECT_EQ(EwProcess(), 1);
    uint8_t percent = 0, rc = 0;
    EXPECT_EQ(TakeProgressUpdates(&percent, &rc), 0u) << "the pass took the reports";
    EXPECT_TRUE(lines_with(root, "Event").empty());
    EXPECT_EQ(qvtest::read_file(root.at("/sys/class/backlight/backlight/brightness")), "00")
        << "nothing after the display's failure ran";
}

TEST(EntryPoints, ReportsBeforeTheGuiStartHaveNowhereToGo)
{
    ew_async_return(3);
    uint8_t percent = 0, rc = 0;
    EXPECT_EQ(TakeProgressUpdates(&percent, &rc), 0u);
    MakeProgressUpdateEvent();
    EXPECT_EQ(TakeProgressUpdates(&percent, &rc), 0u) << "the earlier report was dropped";
    ew_async_return(4);
    EXPECT_EQ(TakeProgressUpdates(&percent, &rc), AsyncReturnFlag);
    EXPECT_EQ(rc, 4);
    EXPECT_EQ(TakeProgressUpdates(&percent, &rc), 0u);
    EXPECT_EQ(EWSetScreenNumber(53), 0);
    EXPECT_EQ(GetScreenNumber(), 53);
}
