// The factory test menu: the text-console menu that a board in the factory
// state runs instead of the register.
#pragma once

// Runs the menu; never returns.
[[noreturn]] void TestMenu();
