// Log printouts: the open log view turned into 38-byte ticket slots for the
// printer (job 8) or the register network's master; and the two start-up
// steps of the log module.
//
// The audit log prints newest line first, read backwards in chunks of at
// most 1095 bytes; a transaction log file prints in its order, read forwards
// in the same chunks; the rotated logs (message, water, smart pump,
// differential pressure) print as the log-file tools cut them. A log line is
// cut into slots of 35 characters, its newline replaced by a blank and the
// last slot padded with blanks.
//
// The slots are reached under PrintoutLock: the printer thread reads them a
// slot at a time while the screens may abandon the printout.
#include "delivery/logs_exports/log_printouts.h"

#include "delivery/logs_exports/log_file_tools.h"
#include "delivery/logs_exports/log_settings.h"
#include "delivery/logs_exports/log_views.h"
#include "fields/records/persistent_records.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <unistd.h>

char* LTtext = nullptr;
uint16_t NumLogTicketLines = 0;
uint8_t LogTicketState = 0;

namespace {

constexpr std::size_t kSlot = 38;
constexpr std::size_t kWidth = 35;
constexpr std::size_t kChunk = 1095;
constexpr unsigned kTicketWidth = 35;
constexpr uint8_t kPreparing = 1;
constexpr uint8_t kWholeLog = 2;

std::recursive_mutex PrintoutLock;

// Appends one slot (its bytes, zero-padded to 38); false when memory runs
// out or the count would overflow.
bool AppendSlot(const char* bytes, std::size_t size)
{
    std::lock_guard lock(PrintoutLock);
    if (NumLogTicketLines == std::numeric_limits<uint16_t>::max())
        return false;
    const std::size_t slots = NumLogTicketLines + 1u;
    auto* grown = static_cast<char*>(std::realloc(LTtext, slots * kSlot));
    if (grown == nullptr)
        return false;
    LTtext = grown;
    char* slot = LTtext + NumLogTicketLines * kSlot;
    std::memset(slot, 0, kSlot);
    std::memcpy(slot, bytes, std::min(size, kSlot));
    NumLogTicketLines = static_cast<uint16_t>(slots);
    return true;
}

bool ReadAt(int fd, char* buffer, std::size_t size, off_t at)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, buffer + done, size - done, at + static_cast<off_t>(done));
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The start of the line that ends at `end` (exclusive): just after the
// newline before it, the line's last byte and the one before that not
// counting as line ends (an empty line joins the line before it).
bool FindLineStart(int fd, off_t end, off_t* start)
{
    char buffer[kChunk];
    off_t scanTo = end - 2;  // bytes [0, scanTo) may hold the newline before
    while (scanTo > 0) {
        const off_t from = std::max<off_t>(0, scanTo - static_cast<off_t>(kChunk));
        const std::size_t size = static_cast<std::size_t>(scanTo - from);
        if (!ReadAt(fd, buffer, size, from))
            return false;
        for (std::size_t i = size; i-- > 0;) {
            if (buffer[i] == '\n') {
                *start = from + static_cast<off_t>(i) + 1;
                return true;
            }
        }
        scanTo = from;
    }
    *start = 0;
    return true;
}

// The audit log, newest line first. A line longer than a chunk cannot be
// taken whole from one: it is read whole from its start and printed in
// pieces, in order.
uint8_t PrintAuditLog()
{
    const int fd = LogScreenFD[0];
    if (fd < 0)
        return 1;
    off_t pos = lseek(fd, 0, SEEK_END);
    if (pos < 0)
        return 1;
    char buffer[kChunk];
    while (pos > 0) {
        const off_t chunkStart = std::max<off_t>(0, pos - static_cast<off_t>(kChunk));
        const std::size_t size = static_cast<std::size_t>(pos - chunkStart);
        if (!ReadAt(fd, buffer, size, chunkStart))
            return 1;
        std::size_t lineEnd = size;
        while (lineEnd > 0) {
            std::size_t i = lineEnd >= 2 ? lineEnd - 2 : 0;
            bool found = false;
            while (i-- > 0) {
                if (buffer[i] == '\n') {
                    found = true;
                    break;
                }
            }
            if (!found && chunkStart > 0)
                break;  // the line may begin in the chunk before
            const std::size_t lineStart = found ? i + 1 : 0;
            if (FormatLineToPrint(buffer + lineStart, lineEnd - lineStart) != 0)
                return 1;
            lineEnd = lineStart;
        }
        if (lineEnd == size && chunkStart > 0) {
            off_t start = 0;
            if (!FindLineStart(fd, pos, &start))
                return 1;
            std::string line(static_cast<std::size_t>(pos - start), '\0');
            if (!ReadAt(fd, line.data(), line.size(), start) || FormatLineToPrint(line.data(), line.size()) != 0)
                return 1;
            pos = start;
            continue;
        }
        pos = chunkStart + static_cast<off_t>(lineEnd);
    }
    LogTicketState = kWholeLog;
    return 0;
}

// A transaction log file, in its order; within a line every other percent
// sign is dropped, starting with the first, so "%%" prints as "%".
uint8_t PrintSingleFileLog()
{
    const int fd = LogScreenFD[0];
    if (fd < 0 || lseek(fd, 0, SEEK_SET) < 0)
        return 1;
    char buffer[kChunk];
    off_t readPos = 0;
    for (;;) {
        const ssize_t got = pread(fd, buffer, kChunk, readPos);
        if (got < 0)
            return 1;
        const std::size_t size = static_cast<std::size_t>(got);
        std::size_t start = 0;
        while (const void* found = std::memchr(buffer + start, '\n', size - start)) {
            const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - buffer) + 1;
            std::string line;
            bool dropNext = true;
            for (std::size_t i = start; i < end; ++i) {
                if (buffer[i] == '%') {
                    const bool drop = dropNext;
                    dropNext = !dropNext;
                    if (drop)
                        continue;
                }
                line += buffer[i];
            }
            if (FormatLineToPrint(line.data(), line.size()) != 0)
                return 1;
            start = end;
        }
        if (size < kChunk) {
            // A last piece without its newline is not printed.
            LogTicketState = kWholeLog;
            return 0;
        }
        if (start == 0)
            return 1;  // a line longer than a chunk
        readPos += static_cast<off_t>(start);
    }
}

// A rotated log, as the log-file tools cut it: each "\r\n"-ended line of
// their text in a slot of its own.
uint8_t PrintRotatedLog(int (*fetch)(unsigned, PrintBufferData*))
{
    char* text = nullptr;
    PrintBufferData data;
    data.buffer = &text;
    if (fetch(kTicketWidth, &data) != 0 || text == nullptr) {
        std::free(text);
        return 1;
    }
    const std::size_t size = data.size > 0 ? data.size - 1 : 0;
    uint8_t rc = 0;
    std::size_t start = 0;
    while (start < size && rc == 0) {
        const char* found = static_cast<const char*>(std::memchr(text + start, '\n', size - start));
        const std::size_t end = found ? static_cast<std::size_t>(found - text) + 1 : size;
        if (!AppendSlot(text + start, end - start))
            rc = 1;
        start = end;
    }
    std::free(text);
    if (rc == 0)
        LogTicketState = kWholeLog;
    return rc;
}

}  // namespace

void RegLogInitHelpers()
{
    (void)LogScreenModelInit(&ScreenDef, &FirstScreen, &CurrentScreen, &LastScreen, DisplayLogDataBuffer,
                             kLogDisplayBufferSize, &NumLogScreens);
}

void ReadLogSettings(void* out, std::size_t size)
{
    static_assert(sizeof SystemDataRW.Log == kLogSettingsSize);
    std::lock_guard lock(DBmutex);
    // A damaged record's settings are not settings: the logs then keep the
    // default record's (retain days, on and off) until the record is mended.
    const auto& from = SystemDataRW.Header.crcError == 0 ? SystemDataRW.Log : DefaultSystemDataRW.Log;
    std::memcpy(out, from, std::min(size, sizeof from));
}

uint8_t FormatLineToPrint(const char* line, std::size_t length)
{
    std::size_t pos = 0;
    while (pos < length) {
        char slot[kSlot];
        const std::size_t remaining = length - pos;
        if (remaining > kWidth) {
            std::memcpy(slot, line + pos, kWidth);
            // Exactly 36 left: the 36th (the line's newline) is dropped.
            pos += remaining == kWidth + 1 ? remaining : kWidth;
        } else {
            std::memcpy(slot, line + pos, remaining);
            slot[remaining - 1] = ' ';
            std::memset(slot + remaining, ' ', kWidth - remaining);
            pos = length;
        }
        slot[kWidth] = '\r';
        slot[kWidth + 1] = '\n';
        slot[kWidth + 2] = '\0';
        if (!AppendSlot(slot, kSlot)) {
            EndPrintLog();
            return 1;
        }
    }
    return 0;
}

bool PrintCurrentLog()
{
    if (ScreenDef.logType == LOG_VIEW_NONE || FirstScreen == nullptr)
        return false;
    EndPrintLog();
    LogTicketState = kPreparing;
    uint8_t rc = 1;
    switch (ScreenDef.logType) {
    case LOG_VIEW_MESSAGE: rc = PrintRotatedLog(fetchMessagePrintFileLines); break;
    case LOG_VIEW_WATER: rc = PrintRotatedLog(fetchWaterLogPrintFileLines); break;
    case LOG_VIEW_SMART: rc = PrintRotatedLog(fetchSmartLogPrintFileLines); break;
    case LOG_VIEW_DP: rc = PrintRotatedLog(fetchDpLogPrintFileLines); break;
    case LOG_VIEW_AUDIT: rc = PrintAuditLog(); break;
    default: rc = PrintSingleFileLog(); break;
    }
    if (rc != 0) {
        EndPrintLog();
        return false;
    }
    return true;
}

void EndPrintLog()
{
    std::lock_guard lock(PrintoutLock);
    NumLogTicketLines = 0;
    LogTicketState = 0;
    std::free(LTtext);
    LTtext = nullptr;
}

bool GetLogTicketLine(uint16_t index, char* out)
{
    std::lock_guard lock(PrintoutLock);
    if (LTtext == nullptr || index >= NumLogTicketLines)
        return false;
    std::memcpy(out, LTtext + std::size_t{index} * kSlot, kSlot);
    return true;
}
