// A register with freshly cleared records in a sandbox root: the start-up
// load finds no image, Clear All rebuilds every record from its defaults.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"
#include "tests/fields/access/log_capture.h"
#include "tests/support/sandbox_root.h"

class ClearedRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        logcapture::Start();
        AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
    }

    // A result code other than expectRc is a non-fatal failure, so the value is still returned; T
    // must fit the 72-byte buffer.
    template <typename T>
    static T Read(uint16_t field, uint8_t expectRc = 0)
    {
        unsigned char buffer[72] = {};
        EXPECT_EQ(GetFieldValue(field, buffer, false), expectRc) << "field " << field;
        T value{};
        std::memcpy(&value, buffer, sizeof value);
        return value;
    }

    template <typename T>
    static uint8_t Write(uint16_t field, T value, bool writeToDB = true)
    {
        // Only the address is passed, so T must have the width of the field's own type. The result
        // code is left for the test to judge.
        return SetFieldValue(field, &value, writeToDB, false);
    }

    static std::string Text(uint16_t field, uint16_t size = 65)
    {
        // Zeroed, so a getter that writes nothing yields an empty string; size must not exceed
        // these 128 bytes.
        char text[128] = {};
        EXPECT_EQ(GetFieldString(field, text, size), 0) << "field " << field;
        return text;
    }

    // Being a member, it is constructed before SetUp opens the logs and loads the records.
    qvtest::SandboxRoot root;
};
