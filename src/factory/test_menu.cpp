// The factory test menu.
//
// One pass of the menu draws it, waits for a key (in the automatic sequence
// at most 1 s) and handles the key: Up and Down move the highlight, OK runs
// the highlighted item, any other key only redraws. In the automatic
// sequence a second without a key takes the next step of the sequence
// instead (automatic_step); a key hands the menu to the operator.
#include "factory/test_menu.h"

#include "factory/emmc_load.h"
#include "factory/factory_test_support.h"
#include "factory/hardware_clock_calibration.h"
#include "factory/keypad_display_tests.h"
#include "factory/network_can_usb_tests.h"
#include "factory/serial_port_tests.h"
#include "foundation/drivers/keypad_driver.h"
#include "foundation/drivers/text_console.h"

#include <algorithm>
#include <array>

namespace factory {

namespace {

using enum MenuAction;

constexpr TestMenuItem kNormalItems[] = {
    {"Run Automatic Tests.", Automatic, nullptr, NO_TEST},
    {"Cal Hardware Clock Start.", Test, CalHardwareClockStart, NO_TEST},
    {"Test Keypad.", Test, TestKeypad, NO_TEST},
    {"Test Display.", Test, TestDisplay, NO_TEST},
    {"Test Serial Ports.", Test, TestSerialPorts, NO_TEST},
    {"Test W&M Switch.", Test, TestWMSwitch, NO_TEST},
    {"Interface Board HW Test Terminal.", Test, TestTerminal, NO_TEST},
    {"Test Ethernet.", Test, TestEthernet, NO_TEST},
    {"Test WiFi.", Test, TestWiFi, NO_TEST},
    {"Test CAN Bus.", Test, TestCANBus, NO_TEST},
    {"Test USB Port.", Test, TestUSBPort, NO_TEST},
    {"Cal Hardware Clock Final.", Test, CalHardwareClockFinal, NO_TEST},
    {"Enable Application Functionality.", WriteState, nullptr, NO_TEST},
    {"Reboot.", Reboot, nullptr, NO_TEST},
    {"Enable Keypad Tester Functionality.", WriteState, nullptr, KEYPAD_TEST},
    {"Enable CAN Bus Tester Functionality.", WriteState, nullptr, CAN_TEST},
};

constexpr TestMenuItem kSdCardItems[] = {
    {"Run Automatic Tests.", Automatic, nullptr, NO_TEST},
    {"Run FTDI EEPROM Configuration Script.", Test, UpdateFTDIEEPROMConfiguration, NO_TEST},
    {"Load eMMC with Production Firmware.", Test, LoadEMMCFirmware, NO_TEST},
    {"Enable Application Functionality.", WriteState, nullptr, NO_TEST},
    {"Reboot.", Reboot, nullptr, NO_TEST},
    {"Enable Keypad Tester Functionality.", WriteState, nullptr, KEYPAD_TEST},
    {"Enable CAN Bus Tester Functionality.", WriteState, nullptr, CAN_TEST},
};

static_assert(std::size(kNormalItems) <= kTestMenuResults && std::size(kSdCardItems) <= kTestMenuResults);

// The item that lets the board start as a register.
bool enables_application(const TestMenuItem& item) { return item.action == WriteState && item.state == NO_TEST; }

// True when every test item before position `end` has passed.
bool tests_passed_before(std::span<const TestMenuItem> items, const uint8_t* results, size_t end)
{
    for (size_t i = 0; i < end && i < items.size(); ++i)
        if (items[i].action == Test && results[i] != TEST_RESULT_PASS)
            return false;
    return true;
}

}  // namespace

std::span<const TestMenuItem> test_menu_items(bool sd_card_boot)
{
    if (sd_card_boot)
        return kSdCardItems;
    return kNormalItems;
}

void draw_test_menu(std::span<const TestMenuItem> items, const uint8_t* results, unsigned item_current, bool automatic)
{
    display_layer_struct* layer = &nlr_display_layer;
    set_font_index(layer, 0);
    set_foreground_color(layer, CONSOLE_WHITE);
    set_background_color(layer, CONSOLE_BLACK);
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, automatic ? "Test Main Menu (Auto)\n\r" : "Test Main Menu\n\r");
    for (size_t i = 0; i < items.size(); ++i)
        display_menu_item(results[i], '\0', i == item_current, items[i].text);
    outstr(layer, "Select Test: ");
}

// The steps of the sequence: 0 highlights the first test, 1 runs the
// highlighted item, 2 moves to the next item (back to 1) or ends (3), 3
// leaves the menu to redraw, 4 is the end, where nothing more happens.
int automatic_step(AutomaticSequence* sequence, std::span<const TestMenuItem> items, const uint8_t* results,
                   unsigned* item_current, bool* automatic)
{
    switch (sequence->step) {
    case 0:
        *item_current = 1;
        sequence->step = 1;
        return 0;
    case 1: sequence->step = 2; return KEYPAD_KEY_OK;
    case 2:
        if (*item_current + 1 < items.size()) {
            const unsigned next = *item_current + 1;
            // Writing the application state with a test failed or not run
            // would send an untested board out as a register.
            if (enables_application(items[next]) && !tests_passed_before(items, results, next)) {
                *automatic = false;
                return 0;
            }
            *item_current = next;
            sequence->step = 1;
        } else {
            sequence->step = 3;
        }
        return 0;
    case 3: sequence->step = 4; return KEYPAD_KEY_BACKSPACE;
    default: return 0;
    }
}

}  // namespace factory

void TestMenu()
{
    using factory::MenuAction;
    display_layer_struct* layer = &nlr_display_layer;
    bool automatic = false;
    std::array<uint8_t, factory::kTestMenuResults> test_rc{};
    factory::AutomaticSequence automatic_state;
    unsigned item_current = 0;
    bool bInReboot = false;

    display_start();
    clear_screen(layer, CONSOLE_BLACK);
    set_font_index(layer, 0);
    set_foreground_color(layer, CONSOLE_WHITE);
    set_background_color(layer, CONSOLE_BLACK);

    const bool sd_card_boot = factory::CheckSDCardBoot() != 0;
    const std::span<const factory::TestMenuItem> items = factory::test_menu_items(sd_card_boot);
    CalHardwareClockLoadState();
    test_rc.fill(TEST_RESULT_NOT_RUN);
    (void)TestSetup();

    for (;;) {
        factory::draw_test_menu(items, test_rc.data(), item_current, automatic);
        int key = wait_for_key_press(automatic ? kAutomaticWaitTicks : 0);
        if (automatic) {
            if (key >= 1 && key <= 127)
                automatic = false;
            else
                key = factory::automatic_step(&automatic_state, items, test_rc.data(), &item_current, &automatic);
        }

        if (key == KEYPAD_KEY_UP) {
            if (item_current > 0)
                --item_current;
        } else if (key == KEYPAD_KEY_DOWN) {
            if (item_current + 1 < items.size())
                ++item_current;
        } else if (key == KEYPAD_KEY_OK) {
            const factory::TestMenuItem& item = items[item_current];
            const unsigned mode = automatic ? TEST_MODE_AUTOMATIC : TEST_MODE_MENU;
            switch (item.action) {
            case MenuAction::Automatic: automatic = true; break;
            case MenuAction::Test: test_rc[item_current] = item.test(mode); break;
            case MenuAction::WriteState:
                if (!bInReboot)
                    test_rc[item_current] = static_cast<uint8_t>(UpdateFactoryConfigFileState(mode, item.state));
                break;
            case MenuAction::Reboot:
                if (!bInReboot) {
                    bInReboot = true;
                    // A restart that did not happen shows at its item; the
                    // four last items stay inert all the same, and the
                    // board is restarted by a power cycle.
                    if (!reboot())
                        test_rc[item_current] = TEST_RESULT_FAIL;
                }
                break;
            }
        }
    }
}
