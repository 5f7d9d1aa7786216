// The factory test menu's items for the two kinds of boot, the menu as drawn,
// and its automatic sequence step by step.
#include "factory/test_menu.h"

#include "factory/factory_test_support.h"
#include "factory/keypad_display_tests.h"
#include "foundation/drivers/keypad_driver.h"
#include "tests/factory/memory_console.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using factory::MenuAction;

std::vector<std::string> texts(std::span<const factory::TestMenuItem> items)
{
    std::vector<std::string> names;
    for (const factory::TestMenuItem& item : items)
        names.emplace_back(item.text);
    return names;
}

TEST(TestMenu, ItemsOfANormalBootAndOfAnSDCardBoot)
{
    const auto normal = factory::test_menu_items(false);
    EXPECT_EQ(
        texts(normal),
        (std::vector<std::string>{"Run Automatic Tests.", "Cal Hardware Clock Start.", "Test Keypad.", "Test Display.",
                                  "Test Serial Ports.", "Test W&M Switch.", "Interface Board HW Test Terminal.",
                                  "Test Ethernet.", "Test WiFi.", "Test CAN Bus.", "Test USB Port.",
                                  "Cal Hardware Clock Final.", "Enable Application Functionality.", "Reboot.",
                                  "Enable Keypad Tester Functionality.", "Enable CAN Bus Tester Functionality."}));
    EXPECT_EQ(
        texts(factory::test_menu_items(true)),
        (std::vector<std::string>{"Run Automatic Tests.", "Run FTDI EEPROM Configuration Script.",
                                  "Load eMMC with Production Firmware.", "Enable Application Functionality.", "Reboot.",
                                  "Enable Keypad Tester Functionality.", "Enable CAN Bus Tester Functionality."}));

    // What each item does: the tests call their routines, the last four
    // write a state or reboot.
    EXPECT_EQ(normal[0].action, MenuAction::Automatic);
    EXPECT_EQ(normal[2].test, &TestKeypad);
    EXPECT_EQ(normal[3].test, &TestDisplay);
    EXPECT_EQ(normal[5].test, &TestWMSwitch);
    for (const auto items : {normal, factory::test_menu_items(true)}) {
        const size_t n = items.size();
        for (size_t i = 1; i + 4 < n; ++i)
            EXPECT_TRUE(items[i].action == MenuAction::Test && items[i].test) << items[i].text;
        EXPECT_EQ(items[n - 4].action, MenuAction::WriteState);
        EXPECT_EQ(items[n - 4].state, NO_TEST);
        EXPECT_EQ(items[n - 3].action, MenuAction::Reboot);
        EXPECT_EQ(items[n - 2].state, KEYPAD_TEST);
        EXPECT_EQ(items[n - 1].state, CAN_TEST);
    }
    EXPECT_EQ(TestWMSwitch(TEST_MODE_MENU), TEST_RESULT_PASS);
}

TEST(TestMenu, DrawnWithResultsAndTheHighlight)
{
    qvtest::MemoryConsole screen;
    const auto items = factory::test_menu_items(true);
    const std::array<uint8_t, factory::kTestMenuResults> results = {2, 1, 0, 2, 2, 2, 2};
    factory::draw_test_menu(items, results.data(), 2, false);
    EXPECT_EQ(screen.lines(10),
              (std::vector<std::string>{
                  "Test Main Menu", "[    ] Run Automatic Tests.", "[PASS] Run FTDI EEPROM Configuration Script.",
                  "[FAIL] Load eMMC with Production Firmware.", "[    ] Enable Application Functionality.",
                  "[    ] Reboot.", "[    ] Enable Keypad Tester Functionality.",
                  "[    ] Enable CAN Bus Tester Functionality.", "Select Test:", ""}));
    // Only the highlighted item is drawn white behind its text.
    for (int line = 1; line <= 7; ++line)
        EXPECT_EQ(screen.line_cells(line * 14)[8].background, line == 3 ? 7 : 0) << line;
    factory::draw_test_menu(items, results.data(), 0, true);
    EXPECT_EQ(screen.line(0), "Test Main Menu (Auto)");
    EXPECT_EQ(screen.line_cells(14)[8].background, 7);
}

// Runs the automatic sequence with no key pressed: the keys it gives and
// the items it runs, until it ends or hands over. Each OK runs the
// highlighted item, whose result `outcome` decides.
struct SequenceRun {
    std::vector<unsigned> run;  // item positions OK was given on
    bool automatic = true;
    unsigned item_current = 0;
    int backspaces = 0;
};

SequenceRun run_sequence(std::span<const factory::TestMenuItem> items, uint8_t outcome, unsigned failing = 0)
{
    std::array<uint8_t, factory::kTestMenuResults> results;
    results.fill(TEST_RESULT_NOT_RUN);
    factory::AutomaticSequence sequence;
    SequenceRun seen;
    for (int pass = 0; pass < 200 && seen.automatic; ++pass) {
        const int key = factory::automatic_step(&sequence, items, results.data(), &seen.item_current, &seen.automatic);
        if (key == KEYPAD_KEY_OK) {
            seen.run.push_back(seen.item_current);
            if (items[seen.item_current].action == MenuAction::Test)
                results[seen.item_current] = seen.item_current == failing ? uint8_t(TEST_RESULT_FAIL) : outcome;
        } else if (key == KEYPAD_KEY_BACKSPACE) {
            ++seen.backspaces;
        }
    }
    return seen;
}

TEST(TestMenu, AutomaticSequenceRunsEveryItemWhenAllTestsPass)
{
    const SequenceRun all = run_sequence(factory::test_menu_items(false), TEST_RESULT_PASS);
    EXPECT_EQ(all.run, (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_TRUE(all.automatic);
    EXPECT_EQ(all.backspaces, 1);  // once, at the end; then nothing more
    const SequenceRun sd = run_sequence(factory::test_menu_items(true), TEST_RESULT_PASS);
    EXPECT_EQ(sd.run, (std::vector<unsigned>{1, 2, 3, 4, 5, 6}));
}

// A test that failed, or one that did not run, stops the sequence before
// the application state is written: the menu is the operator's again, on the
// last test.
TEST(TestMenu, AutomaticSequenceStopsBeforeEnablingTheApplicationUnlessAllPassed)
{
    struct Case {
        bool sd_card_boot;
        uint8_t outcome;
        unsigned failing;
        unsigned last;
    };
    const Case cases[] = {
        {false, TEST_RESULT_PASS, 4, 11},     // one FAIL among passes
        {false, TEST_RESULT_NOT_RUN, 0, 11},  // tests that report not run
        {false, TEST_RESULT_PASS, 11, 11},    // the last test fails
        {true, TEST_RESULT_PASS, 2, 2},
    };
    for (const Case& c : cases) {
        const SequenceRun seen = run_sequence(factory::test_menu_items(c.sd_card_boot), c.outcome, c.failing);
        std::vector<unsigned> expected;
        for (unsigned i = 1; i <= c.last; ++i)
            expected.push_back(i);
        EXPECT_EQ(seen.run, expected) << c.failing;
        EXPECT_FALSE(seen.automatic) << c.failing;
        EXPECT_EQ(seen.item_current, c.last) << c.failing;
    }
}

}  // namespace
