/*
 * Prepares a register inside a sandbox root and gives tests short helpers over fields and files.
 * SetUp starts the message log before the field database opens and the records are read and reset.
 * The helpers turn logical paths into machine paths through root, which as a member outlives
 * TearDown, so the log shuts down while the sandbox still exists.
 */
#include "tests/delivery/logs_exports/register_files_fixture.h"

#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/audit_log.h"
#include "foundation/log/message_log.h"
#include "foundation/util/string_helpers.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sys/stat.h>

namespace qvtest {

void RegisterFilesTest::SetUp()
{
    setenv("TZ", "UTC", 1);
    tzset();
    message_log_startup();
    AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
}

void RegisterFilesTest::TearDown() { message_log_shutdown(); }

uint8_t RegisterFilesTest::set_rc(uint16_t field, void* value) { return SetFieldValue(field, value, true, false); }

void RegisterFilesTest::set_text(uint16_t field, const std::string& text)
{
    char value[65] = {};
    (void)strncpy0(value, text.c_str(), sizeof value);
    // A failed ASSERT returns from this helper only; the calling test runs on with a recorded
    // failure.
    ASSERT_EQ(SetFieldValue(field, value, true, false), 0) << "field " << field << " '" << text << "'";
}

std::vector<std::string> RegisterFilesTest::log_lines(const std::string& text) const
{
    std::vector<std::string> lines;
    // A log that cannot be opened yields an empty list, because the first getline fails.
    std::ifstream in(root.at("/root/Message_Log/Message_Log.log"));
    for (std::string line; std::getline(in, line);) {
        if (line.find(text) != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

std::string RegisterFilesTest::read(const std::string& logical) const { return read_file(root.at(logical)); }

void RegisterFilesTest::write(const std::string& logical, const std::string& content) const
{
    write_file(root.at(logical), content);
}

bool RegisterFilesTest::exists(const std::string& logical) const
{
    struct stat st { };
    return ::stat(root.at(logical).c_str(), &st) == 0;
}

}  // namespace qvtest
