// The fixture of the tests of the register's own files (log views,
// transaction logs, exports, uploads, QR-code files): a sandbox root, the
// register's records freshly cleared, the message log written in the root and
// the time zone pinned, so that file names and log times are the same on
// every machine. No board is attached.
#pragma once

#include "tests/support/sandbox_root.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qvtest {

class RegisterFilesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A field written as the screens write it; fails the test unless 0.
    template <typename T>
    static void set(uint16_t field, T value)
    {
        ASSERT_EQ(set_rc(field, &value), 0) << "field " << field;
    }
    static uint8_t set_rc(uint16_t field, void* value);
    static void set_text(uint16_t field, const std::string& text);

    // The message log's lines that contain text, oldest first.
    std::vector<std::string> log_lines(const std::string& text) const;
    // The machine path of a logical one, and whole-file helpers on it.
    std::string at(const std::string& logical) const { return root.at(logical); }
    std::string read(const std::string& logical) const;
    void write(const std::string& logical, const std::string& content) const;
    bool exists(const std::string& logical) const;

    SandboxRoot root;
};

}  // namespace qvtest
