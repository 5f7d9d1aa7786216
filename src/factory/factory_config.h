// The factory configuration file /root/Config/FactoryConfig, whose state line
// chooses between the normal start and the factory tests.
#pragma once

enum factory_config_state {
    NO_TEST = 0,
    FACTORY_TEST = 1,
    KEYPAD_TEST = 2,
    CAN_TEST = 3,
};

// Sets *state from every line that contains "STATE", by the first of
// "NO TEST", "FACTORY TEST", "KEYPAD TEST", "CAN TEST" the line contains. A
// missing file, or one without such a line, leaves *state unchanged.
void ReadFactoryConfigFileState(factory_config_state* state);
