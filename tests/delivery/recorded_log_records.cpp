/*
 * Stands in for the log record builders without formatting anything: the two text builders only
 * return 0, while the QVP builder runs a pending one-shot action and then appends its arguments to
 * one process-wide list.
 */
#include "tests/delivery/recorded_log_records.h"

#include "foundation/log/log_record_texts.h"

#include <utility>

namespace qvtest {

namespace {
std::vector<QVPRecord> records;
std::function<void()> next;
}  // namespace

std::vector<QVPRecord>& QVPRecords() { return records; }

void OnNextQVPRecord(std::function<void()> action) { next = std::move(action); }

}  // namespace qvtest

uint8_t CreateMsgLogRecordText(uint8_t, const char*, ...) { return 0; }

uint8_t CreateAuditLogRecordText(const char*, ...) { return 0; }

uint8_t CreateMsgLogRecordQVP(const char* sourceFile, unsigned lineNum, const char* functionName, uint8_t logClass,
                              uint16_t logSource, uint8_t qvpRC)
{
    // Emptied before the action runs, so an action that causes another record is not called again.
    if (auto action = std::exchange(qvtest::next, nullptr))
        action();
    qvtest::records.push_back(
        {sourceFile ? sourceFile : "", lineNum, functionName ? functionName : "", logClass, logSource, qvpRC});
    return 0;
}
