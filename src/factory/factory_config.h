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

// Writes the state line "STATE=" and the state's name to the file, showing
// it on the console with the result and the result pause (in mode 1 the
// pause ends after 1 s, also after a failure). The line goes to a temporary
// file that is synced and then renamed over the old one, so a power cut
// leaves either the old state or the new one, never a file without a state
// line. 1 when written, 0 when it could not be (or for an unknown state).
int UpdateFactoryConfigFileState(unsigned mode, factory_config_state state);
