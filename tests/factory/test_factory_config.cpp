// The factory configuration file: which state each file content selects,
// and the writer's file as the reader and a power cut would find it.
#include "factory/factory_config.h"
#include "factory/factory_test_support.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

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

// Each state is written as its one line and read back as that state; the
// temporary file is gone afterwards.
TEST(FactoryConfig, WriterWritesTheStateLineTheReaderTakes)
{
    qvtest::SandboxRoot root;
    const std::string file = root.at("/root/Config/FactoryConfig");
    qvtest::write_file(file, "SERIAL=1\nSTATE=FACTORY TEST\n");
    struct Case {
        factory_config_state state;
        const char* line;
    };
    const Case cases[] = {
        {NO_TEST, "STATE=NO TEST\n"},
        {KEYPAD_TEST, "STATE=KEYPAD TEST\n"},
        {CAN_TEST, "STATE=CAN TEST\n"},
        {FACTORY_TEST, "STATE=FACTORY TEST\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateFactoryConfigFileState(TEST_MODE_AUTOMATIC, c.state), 1) << c.line;
        EXPECT_EQ(qvtest::read_file(file), c.line);
        factory_config_state state = c.state == NO_TEST ? FACTORY_TEST : NO_TEST;
        ReadFactoryConfigFileState(&state);
        EXPECT_EQ(state, c.state) << c.line;
    }
    EXPECT_EQ(qvtest::folder_names(root.at("/root/Config")), std::vector<std::string>{"FactoryConfig"});
}

// The new line goes into a new file that replaces the old one whole: a power
// cut in the middle finds the old file as it was, never a truncated one. A
// second name of the old file keeps its old content.
TEST(FactoryConfig, WriterReplacesTheFileInsteadOfTruncatingIt)
{
    qvtest::SandboxRoot root;
    const std::string file = root.at("/root/Config/FactoryConfig");
    const std::string old = root.at("/root/Config/old");
    qvtest::write_file(file, "STATE=FACTORY TEST\n");
    ASSERT_EQ(::link(file.c_str(), old.c_str()), 0);
    EXPECT_EQ(UpdateFactoryConfigFileState(TEST_MODE_AUTOMATIC, NO_TEST), 1);
    EXPECT_EQ(qvtest::read_file(file), "STATE=NO TEST\n");
    EXPECT_EQ(qvtest::read_file(old), "STATE=FACTORY TEST\n");
}

// A file that cannot be written: 0, and the old state stays.
TEST(FactoryConfig, WriterThatCannotWriteKeepsTheOldFile)
{
    qvtest::SandboxRoot root;
    const std::string file = root.at("/root/Config/FactoryConfig");
    qvtest::write_file(file, "STATE=FACTORY TEST\n");
    // The temporary file's name is taken by a folder.
    std::filesystem::create_directories(root.at("/root/Config/FactoryConfig.new/x"));
    EXPECT_EQ(UpdateFactoryConfigFileState(TEST_MODE_AUTOMATIC, NO_TEST), 0);
    EXPECT_EQ(qvtest::read_file(file), "STATE=FACTORY TEST\n");
    // No folder at all.
    std::filesystem::remove_all(root.at("/root/Config"));
    EXPECT_EQ(UpdateFactoryConfigFileState(TEST_MODE_AUTOMATIC, KEYPAD_TEST), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    // A state that has no name is not written.
    std::filesystem::create_directories(root.at("/root/Config"));
    EXPECT_EQ(UpdateFactoryConfigFileState(TEST_MODE_AUTOMATIC, static_cast<factory_config_state>(7)), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
