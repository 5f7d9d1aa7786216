// The factory test menu: the text-console menu that a board in the factory
// state runs instead of the register.
//
// It lists the hardware tests, runs one at a time or all of them in an
// automatic sequence, keeps every item's result on screen, writes the next
// factory state and reboots the board. The automatic sequence runs every item
// from the second one on; it stops, leaving the menu to the operator, before
// "Enable Application Functionality." when any test before it has not passed,
// so that a board with a failed or unfinished test never leaves the factory
// state by itself.
#pragma once

#include "factory/factory_config.h"

#include <cstdint>
#include <span>

// Runs the menu; never returns.
[[noreturn]] void TestMenu();

namespace factory {

// What choosing an item does.
enum class MenuAction : uint8_t {
    Automatic,   // starts the automatic sequence
    Test,        // runs the item's test with the menu's mode and keeps its result
    WriteState,  // writes the item's factory state and keeps the result
    Reboot,      // restarts the board; a restart that failed is kept as FAIL
};

struct TestMenuItem {
    const char* text;
    MenuAction action;
    uint8_t (*test)(unsigned mode);  // Test only
    factory_config_state state;      // WriteState only
};

// The items of a board booted normally, or of one booted from its SD card.
std::span<const TestMenuItem> test_menu_items(bool sd_card_boot);

// The menu's results, one per item position.
inline constexpr unsigned kTestMenuResults = 30;

// Draws the whole menu: its title, each item with its result (the current
// one highlighted) and the prompt.
void draw_test_menu(std::span<const TestMenuItem> items, const uint8_t* results, unsigned item_current, bool automatic);

// One step of the automatic sequence, taken when a second passes without a
// key: it moves the highlight, or gives the key the menu then handles (OK
// runs the highlighted item, Backspace only redraws). Returns that key, or 0.
// *automatic becomes false when the sequence stops before writing the
// application state because a test has not passed.
struct AutomaticSequence {
    unsigned step = 0;
};
int automatic_step(AutomaticSequence* sequence, std::span<const TestMenuItem> items, const uint8_t* results,
                   unsigned* item_current, bool* automatic);

}  // namespace factory
