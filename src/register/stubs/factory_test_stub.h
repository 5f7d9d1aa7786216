// Stand-ins for the factory hardware test menus. To be replaced by the test
// menus of src/factory. None of them returns.
#pragma once

[[noreturn]] void TestMenu();
[[noreturn]] void TestKeypad(int mode);
[[noreturn]] void TestCANBus(int mode);
