#include "factory/factory_config.h"

#include "platform/root_prefix.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kFactoryConfigFile = "/root/Config/FactoryConfig";
// Lines are read in pieces of at most 254 characters.
constexpr size_t kLineSize = 255;

struct StateName {
    const char* text;
    factory_config_state state;
};

constexpr StateName kStateNames[] = {
    {"NO TEST", NO_TEST},
    {"FACTORY TEST", FACTORY_TEST},
    {"KEYPAD TEST", KEYPAD_TEST},
    {"CAN TEST", CAN_TEST},
};

}  // namespace

void ReadFactoryConfigFileState(factory_config_state* state)
{
    if (!state)
        return;
    FILE* file = std::fopen(qv_path(kFactoryConfigFile).c_str(), "re");
    if (!file)
        return;
    char line[kLineSize];
    while (std::fgets(line, sizeof line, file)) {
        if (!std::strstr(line, "STATE"))
            continue;
        for (const StateName& name : kStateNames) {
            if (std::strstr(line, name.text)) {
                *state = name.state;
                break;
            }
        }
    }
    std::fclose(file);
}
