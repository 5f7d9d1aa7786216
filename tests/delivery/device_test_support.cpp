/*
 * Gives a device test freshly reset records and open logs, then lets it read back what happened.
 * SetUp opens the logs, loads and resets the records and zeroes the two state words; TearDown
 * closes the logs in the opposite order. In between, the helpers read or change those words under
 * DBmutex, one lock per call, and the log readers go through lines_of, which rereads the file from
 * its start each time.
 */
#include "tests/delivery/device_test_support.h"

#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "platform/root_prefix.h"

#include <fstream>
#include <mutex>

namespace devtest {

namespace {

// The text after the tag of each line of a log file that has it; every
// whole line when the tag is empty.
std::vector<std::string> lines_of(const std::string& file, const std::string& tag)
{
    std::vector<std::string> texts;
    std::ifstream in(qv_path(file));
    std::string line;
    while (std::getline(in, line)) {
        if (tag.empty()) {
            texts.push_back(line);
            continue;
        }
        // The first occurrence of the tag counts, wherever it stands: with the tag "[ERROR], " the
        // line "x [ERROR], low" gives "low".
        const size_t at = line.find(tag);
        if (at != std::string::npos)
            texts.push_back(line.substr(at + tag.size()));
    }
    return texts;
}

}  // namespace

void DeviceRecords::SetUp()
{
    message_log_startup();
    water_log_startup();
    dp_log_startup();
    AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
    // Held until SetUp returns, so no other holder of DBmutex sees one word cleared and the other
    // not.
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.registerState = 0;
    IOBoardDataRW.featureState = 0;
    (void)UpdateIOBoardDataRW();
}

void DeviceRecords::TearDown()
{
    dp_log_shutdown();
    water_log_shutdown();
    message_log_shutdown();
}

uint32_t register_state()
{
    std::lock_guard lock(DBmutex);
    return IOBoardDataRW.registerState;
}

uint32_t feature_state()
{
    std::lock_guard lock(DBmutex);
    return IOBoardDataRW.featureState;
}

// Bits already set stay set; unlike SetUp, this does not call UpdateIOBoardDataRW.
void set_register_state(uint32_t bits)
{
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.registerState |= bits;
}

void clear_register_state(uint32_t bits)
{
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.registerState &= ~bits;
}

void set_feature_state(uint32_t bits)
{
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.featureState |= bits;
}

void clear_feature_state(uint32_t bits)
{
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.featureState &= ~bits;
}

std::vector<std::string> message_lines(const std::string& tag)
{
    return lines_of("/root/Message_Log/Message_Log.log", tag);
}

std::vector<std::string> water_lines() { return lines_of("/root/Water_Log/Water_Log.log", ""); }

std::vector<std::string> dp_lines() { return lines_of("/root/dP_Log/dP_Log.log", ""); }

bool has_line(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

}  // namespace devtest
