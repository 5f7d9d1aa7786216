// The factory configuration reader: which state each file content selects.
#include "factory/factory_config.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(FactoryConfig, StateLineSelectsTheState)
{
    qvtest::SandboxRoot root;
    const std::string file = root.at("/root/Config/FactoryConfig");
    struct Case {
        const char* content;
        factory_config_state expected;
    };
    const Case cases[] = {
        {"STATE=NO TEST\n", NO_TEST},
        {"STATE=FACTORY TEST\n", FACTORY_TEST},
        {"STATE=KEYPAD TEST\n", KEYPAD_TEST},
        {"STATE=CAN TEST", CAN_TEST},
        {"SERIAL=1\nSTATE=KEYPAD TEST\nOTHER=NO TEST\n", KEYPAD_TEST},  // only lines with STATE count
        {"STATE=CAN TEST\nSTATE=NO TEST\n", NO_TEST},                   // the last state line wins
        {"STATE=NO TEST, was CAN TEST\n", NO_TEST},                     // first name in table order
        {"MODE=CAN TEST\n", FACTORY_TEST},                              // no state line: unchanged
        {"", FACTORY_TEST},
    };
    for (const Case& c : cases) {
        qvtest::write_file(file, c.content);
        factory_config_state state = FACTORY_TEST;
        ReadFactoryConfigFileState(&state);
        EXPECT_EQ(state, c.expected) << c.content;
    }
    std::remove(file.c_str());
    factory_config_state state = KEYPAD_TEST;
    ReadFactoryConfigFileState(&state);
    EXPECT_EQ(state, KEYPAD_TEST);
    ReadFactoryConfigFileState(nullptr);
}

TEST(FactoryConfig, LongLinesAreReadInPieces)
{
    qvtest::SandboxRoot root;
    qvtest::write_file(root.at("/root/Config/FactoryConfig"), std::string(600, '#') + "\nSTATE=CAN TEST\n");
    factory_config_state state = NO_TEST;
    ReadFactoryConfigFileState(&state);
    EXPECT_EQ(state, CAN_TEST);
}

}  // namespace
