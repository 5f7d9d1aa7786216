// The log-file tools (delivery/logs_exports/log_file_tools.h).
//
// Every screen and every printout opens the log files again and parses each
// line's timestamp: the files rotate under the view while the register keeps
// logging, so nothing read earlier is trusted. A file whose time range lies
// outside the requested one is skipped without reading its lines; its range
// comes from its first timestamped line and from its last lines, read
// backwards in blocks from the end.
//
// A line without a timestamp is reported once per screen or printout, not
// once per line: a log full of such lines would otherwise fill the message
// log that the operator is looking at.
#include "delivery/logs_exports/log_file_tools.h"

#include "foundation/log/message_log.h"
#include "foundation/util/string_helpers.h"
#include "platform/root_prefix.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#define TOOLS_ERROR(...) (void)message_log_add_error_printf(__FILE__, __LINE__, __func__, __VA_ARGS__)

// Oldest first with the live file last: WalkLines goes through the indexes upwards, so this order
// is what puts the lines in time order. The saved file indexes of a screen refer to it too.
const char* const MessageLogFileNames[kRotatedLogFiles] = {
    "/root/Message_Log/Message_Log.log.5", "/root/Message_Log/Message_Log.log.4", "/root/Message_Log/Message_Log.log.3",
    "/root/Message_Log/Message_Log.log.2", "/root/Message_Log/Message_Log.log.1", "/root/Message_Log/Message_Log.log",
};
const char* const WaterLogFileNames[kRotatedLogFiles] = {
    "/root/Water_Log/Water_Log.log.5", "/root/Water_Log/Water_Log.log.4", "/root/Water_Log/Water_Log.log.3",
    "/root/Water_Log/Water_Log.log.2", "/root/Water_Log/Water_Log.log.1", "/root/Water_Log/Water_Log.log",
};
const char* const SmartLogFileNames[kRotatedLogFiles] = {
    "/root/Smart_Log/Smart_Log.log.5", "/root/Smart_Log/Smart_Log.log.4", "/root/Smart_Log/Smart_Log.log.3",
    "/root/Smart_Log/Smart_Log.log.2", "/root/Smart_Log/Smart_Log.log.1", "/root/Smart_Log/Smart_Log.log",
};
const char* const DpLogFileNames[kRotatedLogFiles] = {
    "/root/dP_Log/dP_Log.log.5", "/root/dP_Log/dP_Log.log.4", "/root/dP_Log/dP_Log.log.3",
    "/root/dP_Log/dP_Log.log.2", "/root/dP_Log/dP_Log.log.1", "/root/dP_Log/dP_Log.log",
};
// LogLimits::messageType selects from these counting from 1. The comma and blank belong to each
// tag, so that processLogLine leaves no stray separator when it removes one from a message.
const char* const MessageTypeStrings[10] = {
    "[SYSTM], ", "[QVPMG], ", "[PRMTR], ", "[ERROR], ", "[WRNNG], ",
    "[OPRTR], ", "[SHIFT], ", "[CLBRT], ", "[METER], ", "[SFTWR], ",
};

namespace {

// The view's objects that all log screens and printouts here work on. It holds pointers only and
// owns nothing; the functions that use it test bound() first, because it is empty until
// LogModelToolsInit has run.
LogScreenBinding Tools;

// "YYYY-MM-DD HH:MM:SS" is 10 + 1 + 8 = 19 characters.
constexpr std::size_t kTimestampLength = 19;
constexpr std::size_t kLongestLine = 2047;
constexpr std::size_t kLevelColumn = 37;
constexpr std::size_t kFormattedLineSize = kLogDisplayBufferSize;
// The end limit that stands for "no end": every time compares less than or equal to it.
constexpr uint64_t kNoEnd = ~uint64_t{0};
constexpr std::size_t kBackwardBlock = 4096;

// Whether this screen or printout has reported a line without timestamp.
struct TimestampReport {
    bool reported = false;
};

// Turns the first 19 characters of a line into seconds since 1970, or 0 when they hold no
// timestamp. The callers rely on 0 meaning "no time". With a null report each failure is logged.
uint64_t LineTime(const char* line, TimestampReport* report)
{
    // The zero-filled copy ends the text after 19 characters, so sscanf never scans the rest of a
    // long line.
    char head[kTimestampLength + 1] = {};
    std::size_t n = 0;
    while (line && n < kTimestampLength && n < kLongestLine && line[n] != '\0') {
        head[n] = line[n];
        ++n;
    }
    tm t{};
    if (std::sscanf(head, "%4d-%2d-%2d %2d:%2d:%2d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                    &t.tm_sec)
        != 6) {
        if (!report || !report->reported)
            TOOLS_ERROR("Failed to parse the timestamp.");
        if (report)
            report->reported = true;
        return 0;
    }
    // tm counts years from 1900 and months from 0: 2024-03 becomes 124 and 2.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    // The time is taken as local standard time, also in summer. convertToUTC does the same, so the
    // limits an operator enters and the line times stay comparable; change both or neither.
    t.tm_isdst = 0;
    const time_t seconds = std::mktime(&t);
    if (seconds == static_cast<time_t>(-1)) {
        TOOLS_ERROR("Failed to convert to UTC time.");
        return 0;
    }
    return static_cast<uint64_t>(seconds);
}

// A line read from a stream; the buffer is the stream reader's own.
class LineReader {
public:
    ~LineReader() { std::free(buffer_); }
    // The next line with its newline, or null at the end of the stream.
    const char* next(FILE* file, std::size_t* length)
    {
        // getline reuses and may move the buffer, so a returned line is valid only until the next
        // call or the end of the reader.
        const ssize_t n = ::getline(&buffer_, &capacity_, file);
        if (n < 0)
            return nullptr;
        *length = static_cast<std::size_t>(n);
        return buffer_;
    }

private:
    // Must start as null with capacity 0, which tells getline to allocate. The memory comes from
    // malloc, hence the free in the destructor.
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
};

// The length of a line without its line end.
std::size_t TextLength(const char* line, std::size_t length)
{
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
        --length;
    return length;
}

// Finds the first timestamp reading forwards and the last one reading backwards. True only when
// both were found; otherwise the range is unknown and WalkLines reads the file line by line. That
// is also the outcome for a file of a single line. The stream is left at its start.
bool RangeOfFile(uint64_t* start, uint64_t* end, FILE* file, TimestampReport* report)
{
    if (!start || !end || !file)
        return false;
    *start = 0;
    *end = 0;
    std::clearerr(file);
    std::rewind(file);
    LineReader reader;
    std::size_t length = 0;
    while (const char* line = reader.next(file, &length)) {
        if ((*start = LineTime(line, report)) != 0)
            break;
    }
    if (*start != 0) {
        // Backwards from the last byte: the text between two newlines is a
        // line; the first line of the file has no newline before it and is
        // never looked at here.
        const int fd = ::fileno(file);
        struct stat st { };
        if (fd >= 0 && ::fstat(fd, &st) == 0) {
            // pread leaves the descriptor's offset alone, so this scan does not disturb the
            // position of the stream on the same descriptor.
            char block[kBackwardBlock];
            off_t blockEnd = st.st_size;
            // Carried over from block to block, so a line that crosses a block border is still
            // measured from its own start to its own end.
            off_t lineEnd = st.st_size;  // just after the text gathered so far
            while (blockEnd > 0 && *end == 0) {
                // A file of 10000 bytes is read as 5904 to 10000, then 1808 to 5904, then 0 to
                // 1808, stopping as soon as a timestamp is found.
                const off_t blockStart = std::max<off_t>(0, blockEnd - static_cast<off_t>(sizeof block));
                const ssize_t got = ::pread(fd, block, static_cast<std::size_t>(blockEnd - blockStart), blockStart);
                if (got != blockEnd - blockStart)
                    break;
                for (off_t at = blockEnd - 1; at >= blockStart && *end == 0; --at) {
                    if (block[at - blockStart] != '\n')
                        continue;
                    // Skips the empty text after a final newline. In a file of 100 bytes ending in
                    // a newline, at is 99 and lineEnd 100, so nothing is parsed; if the next
                    // newline is at 59, the line is bytes 60 to 98.
                    if (lineEnd > at + 1) {
                        char head[kTimestampLength + 1] = {};
                        const std::size_t want =
                            static_cast<std::size_t>(std::min<off_t>(lineEnd - (at + 1), kTimestampLength));
                        // Read again from the file rather than taken from the block, since the
                        // timestamp may run on into the block handled before. A line that has none
                        // leaves *end at 0 and the search goes on upwards.
                        if (::pread(fd, head, want, at + 1) == static_cast<ssize_t>(want))
                            *end = LineTime(head, report);
                    }
                    lineEnd = at;
                }
                blockEnd = blockStart;
            }
        }
    }
    std::clearerr(file);
    std::rewind(file);
    return *start != 0 && *end != 0;
}

// Without a time limit WalkLines saves itself the range search in each file.
bool TimeFilterSet(const LogLimits& def) { return def.startTimeUTC != 0 || def.endTimeUTC != kNoEnd; }

// Types 1 to 10 select a tag, for example 4 gives "[ERROR], "; any other value means no type
// filter.
const char* TypeFilter(const LogLimits& def)
{
    return def.messageType >= 1 && def.messageType <= 10 ? MessageTypeStrings[def.messageType - 1] : nullptr;
}

// One walk over the files of a log from a start file and position: the
// files that can be skipped are skipped, and every line that passes the
// filters is handed to take(), which says whether the walk goes on.
template <typename Take>
void WalkLines(const LogLimits& def, int startFileIndex, int64_t startReadPos, const char* const* fileList,
               int numFiles, TimestampReport* report, Take take)
{
    const char* typeTag = TypeFilter(def);
    // The start position belongs to one file only; the files after it are read from their
    // beginning.
    bool positioned = false;
    bool more = true;
    LineReader reader;
    for (int i = std::max(0, startFileIndex); more && fileList && i < numFiles; ++i) {
        if (!fileList[i])
            continue;
        // The "e" closes the descriptor when another program is executed, so a child process does
        // not inherit the log.
        FILE* file = std::fopen(qv_path(fileList[i]).c_str(), "re");
        if (!file)
            continue;
        bool skip = false;
        if (TimeFilterSet(def)) {
            uint64_t fileStart = 0;
            uint64_t fileEnd = 0;
            // Only a known range can rule a file out. When it is unknown, the time test on each
            // line decides.
            if (RangeOfFile(&fileStart, &fileEnd, file, report))
                skip = checkForSkip(fileStart, fileEnd, def.startTimeUTC, def.endTimeUTC);
        }
        // Must come after RangeOfFile, which rewinds the stream and would undo the seek.
        if (!positioned && startReadPos > 0)
            (void)::fseeko(file, startReadPos, SEEK_SET);
        positioned = true;
        // before and after enclose each line as byte offsets, so a screen can later resume exactly
        // at a line start. Blank lines are not handed on but still move before forward.
        int64_t before = ::ftello(file);
        std::size_t length = 0;
        while (more && !skip) {
            const char* line = reader.next(file, &length);
            if (!line)
                break;
            const int64_t after = ::ftello(file);
            if (TextLength(line, length) != 0) {
                const uint64_t t = LineTime(line, report);
                // A line without a timestamp has time 0, so it passes only while no start limit is
                // set.
                if (def.startTimeUTC <= t && t <= def.endTimeUTC && !filterOutLine(line, typeTag))
                    more = take(line, i, before, after);
            }
            before = after;
        }
        std::fclose(file);
    }
}

// Cuts a formatted line into printout lines of a ticket w characters wide.
void CutForTicket(const std::string& text, unsigned w, std::vector<std::string>& lines, std::size_t* gathered)
{
    // Every piece but the last has w - 1 characters; the last is padded with blanks to w + 1. With
    // w = 10, a text of 25 characters gives pieces of 9, 9 and 7, the last padded to 11. gathered
    // also counts the two line-end characters of each piece.
    std::string rest = text;
    while (w >= 1 && rest.size() > w + 1) {
        lines.push_back(rest.substr(0, w - 1) + "\r\n");
        *gathered += lines.back().size();
        rest.erase(0, w - 1);
    }
    if (rest.size() < w + 1)
        rest.append(w + 1 - rest.size(), ' ');
    lines.push_back(rest + "\r\n");
    *gathered += lines.back().size();
}

// Prints from where the first screen of the open view starts, under the view's own filters,
// onwards past what the screens show. Returns 0 when the buffer was filled and 1 otherwise, in
// which case the caller's buffer and size are unchanged.
int PrintFromFirstScreen(unsigned w, PrintBufferData* data, const char* const* fileList, const char* loggerTag)
{
    if (!data || !data->buffer)
        return 1;
    // Without an open view there is nothing to print.
    if (!Tools.bound() || !*Tools.firstScreen)
        return 1;
    LogScreen* first = *Tools.firstScreen;
    std::vector<std::string> lines;
    (void)fetchPrintFileLines(lines, w, first->startFileIndex, first, first->startPos, fileList, kRotatedLogFiles,
                              loggerTag);
    std::string text;
    for (const std::string& line : lines)
        text += line;
    // The caller's buffer must be null or come from malloc, and stays the caller's to free. The
    // result goes to a separate pointer because a failed realloc leaves the old block allocated,
    // and the caller still holds it.
    char* grown = static_cast<char*>(std::realloc(*data->buffer, text.size() + 1));
    if (!grown)
        return 1;
    *data->buffer = grown;
    std::memcpy(grown, text.c_str(), text.size() + 1);
    // The size includes the terminator, so a printout without lines has size 1.
    data->size = text.size() + 1;
    // The count is optional and has 16 bits: 70000 lines are reported as 65535.
    if (data->line_count)
        *data->line_count = static_cast<uint16_t>(std::min<std::size_t>(lines.size(), UINT16_MAX));
    return 0;
}

}  // namespace

uint64_t extractTimestampToUTC(const char* line) { return LineTime(line, nullptr); }

// Converts an operator's date and time to seconds on the same scale as LineTime. False leaves
// *seconds untouched; a null seconds only checks the input.
bool convertToUTC(const char* date, const char* time, uint64_t* seconds)
{
    // Exactly 8 characters, separators at 2 and 5, digits elsewhere. sscanf alone would also
    // accept signs, blanks and single digits. The value ranges are not tested: mktime carries them
    // over, so 02/30/24 becomes March 1.
    auto shaped = [](const char* text, char separator) {
        if (!text || std::strlen(text) != 8)
            return false;
        for (int i = 0; i < 8; ++i) {
            const bool wanted = i == 2 || i == 5 ? text[i] == separator : text[i] >= '0' && text[i] <= '9';
            if (!wanted)
                return false;
        }
        return true;
    };
    if (!shaped(date, '/')) {
        TOOLS_ERROR("Date format is invalid. Expected MM/DD/YY.");
        return false;
    }
    if (!shaped(time, ':')) {
        TOOLS_ERROR("Time format is invalid. Expected HH:MM:SS.");
        return false;
    }
    tm t{};
    if (std::sscanf(date, "%2d/%2d/%2d", &t.tm_mon, &t.tm_mday, &t.tm_year) != 3) {
        TOOLS_ERROR("Failed to parse the date.");
        return false;
    }
    if (std::sscanf(time, "%2d:%2d:%2d", &t.tm_hour, &t.tm_min, &t.tm_sec) != 3) {
        TOOLS_ERROR("Failed to parse the time.");
        return false;
    }
    // tm_year counts from 1900, so 24 becomes 124.
    t.tm_year += 100;  // years count from 2000
    t.tm_mon -= 1;
    t.tm_isdst = 0;
    const time_t converted = std::mktime(&t);
    if (converted == static_cast<time_t>(-1)) {
        TOOLS_ERROR("Failed to convert date and time to UTC seconds.");
        return false;
    }
    if (seconds)
        *seconds = static_cast<uint64_t>(converted);
    return true;
}

// Tests by opening for reading, so a file that is there but cannot be read counts as absent.
bool fileExists(const char* path)
{
    if (!path)
        return false;
    FILE* file = std::fopen(qv_path(path).c_str(), "re");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

bool getFileDateRange(uint64_t* start, uint64_t* end, FILE* file) { return RangeOfFile(start, end, file, nullptr); }

// True when the two closed ranges share no moment. For a file of 100 to 200, a request of 250 to
// 300 skips it; 150 to 300 does not, as its start lies inside, nor does 50 to 250, which encloses
// the file.
bool checkForSkip(uint64_t fileStart, uint64_t fileEnd, uint64_t reqStart, uint64_t reqEnd)
{
    const bool startInside = fileStart <= reqStart && reqStart <= fileEnd;
    const bool endInside = fileStart <= reqEnd && reqEnd <= fileEnd;
    const bool fileInside = reqStart <= fileStart && fileEnd <= reqEnd;
    // A reversed range on either side never causes a skip; the lines are then tested one by one.
    return !(startInside || endInside || fileInside || reqEnd < reqStart || fileEnd < fileStart);
}

// A null tag lets every line through. With a tag, a null line is dropped, and the tag may stand
// anywhere in the line.
bool filterOutLine(const char* line, const char* tag) { return tag && (!line || !std::strstr(line, tag)); }

// Rebuilds a log line as timestamp, level and message, dropping the thread column, the logger tag
// and the type tags. A line without the logger tag, or shorter than a timestamp, is copied as it
// is. out is zeroed first, so it is an empty text for a null line.
void processLogLine(const char* line, char* out, std::size_t size, const char* loggerTag)
{
    if (!out || size == 0)
        return;
    std::memset(out, 0, size);
    if (!line)
        return;
    const std::size_t length = std::strlen(line);
    const char* tagAt = loggerTag && *loggerTag ? std::strstr(line, loggerTag) : nullptr;
    if (length <= kTimestampLength - 1 || !tagAt) {
        (void)strncpy0(out, line, size);
        return;
    }
    const std::size_t tagPos = static_cast<std::size_t>(tagAt - line);
    // The tag's length is subtracted from the text after the line end is removed, so a logger tag
    // must not itself end in a line end; those passed in this file end in a blank.
    std::string message(tagAt + std::strlen(loggerTag), TextLength(tagAt, length - tagPos) - std::strlen(loggerTag));
    for (const char* tag : MessageTypeStrings) {
        // The search resumes at the same place, because the erase has moved the following text
        // there; repeated tags go as well.
        for (std::size_t at = message.find(tag); at != std::string::npos; at = message.find(tag, at))
            message.erase(at, std::strlen(tag));
    }
    // The level follows the thread column, as wide as the thread's identity
    // prints: ten characters on the board (where the level column is at 37),
    // more on a 64-bit machine. Without a thread column the board's column
    // stands.
    std::size_t levelPos = kLevelColumn;
    // The bracket must come before the logger tag; one inside the message would put the level
    // column in the wrong place. The 2 steps over the bracket and the blank. Starting after the
    // timestamp is possible because shorter lines have already returned.
    if (const char* threadEnd = std::strstr(line + kTimestampLength, "] "); threadEnd && threadEnd < tagAt)
        levelPos = static_cast<std::size_t>(threadEnd - line) + 2;
    std::string text(line, kTimestampLength);
    text += ' ';
    if (tagPos > levelPos)
        text.append(line + levelPos, tagPos - levelPos);
    text += ' ';
    text += message;
    // At most size - 2 characters, the newline kept.
    if (size < 3)
        return;
    // For a size of 10 the text is cut to 7 characters; the newline makes 8, and the terminator
    // still fits.
    if (text.size() > size - 3)
        text.resize(size - 3);
    text += '\n';
    // Copies no terminator; the memset at the top supplies it.
    std::memcpy(out, text.c_str(), text.size());
}

// Called once per accepted line: the end moves along while the start is set only by the first. A
// negative startPos marks a screen with nothing saved, so it must be set so before filling. Lines
// at 0 to 80 and 80 to 150 leave start 0 and end 150.
void SaveFilePosition(LogScreen* screen, int fileIndex, int64_t before, int64_t after)
{
    if (!screen)
        return;
    screen->endPos = after;
    screen->fileIndex = fileIndex;
    if (screen->startPos < 0) {
        screen->startPos = before;
        screen->startFileIndex = fileIndex;
    }
}

// Fills the display buffer with one screen of lines from the given place and records in screen
// which bytes it covers. The outcome is in actualNumLines and actualLen; the return value is 0 in
// every case.
int processFiles(int startFileIndex, LogScreen* screen, int64_t startReadPos, const char* const* fileList, int numFiles,
                 const char* loggerTag)
{
    if (!Tools.bound())
        return 0;
    LogLimits& def = *Tools.screenDef;
    char* display = Tools.displayBuffer;
    const std::size_t capacity = Tools.displayBufferSize;
    def.actualNumLines = 0;
    def.actualLen = 0;
    // The lines are copied without terminators, so this zero fill ends the text; the capacity test
    // below always leaves at least one byte of it.
    std::memset(display, 0, capacity);

    TimestampReport report;
    std::size_t lastFormatted = 0;
    bool formatted = false;
    char out[kFormattedLineSize];
    WalkLines(def, startFileIndex, startReadPos, fileList, numFiles, &report,
              [&](const char* line, int fileIndex, int64_t before, int64_t after) {
                  // Takes the previous line's length as an estimate for this one and ends the
                  // screen before formatting when that would not fit, even if this line is
                  // shorter.
                  if (def.actualNumLines >= def.maxLines || (formatted && def.actualLen + lastFormatted >= capacity))
                      return false;
                  processLogLine(line, out, sizeof out, loggerTag);
                  formatted = true;
                  const std::size_t n = std::strlen(out);
                  lastFormatted = n;
                  // Rows after wrapping, newline included in n: a text of exactly the display
                  // width counts as two rows.
                  const uint32_t need = static_cast<uint32_t>(n / kLogDisplayLineWidth + 1);
                  // Both tests keep the total below the limit, not at it. With maxLines 20 and 18
                  // rows used, a line of one row is taken and one of two rows is refused.
                  if (def.actualLen + n >= capacity || def.actualNumLines + need >= def.maxLines)
                      return false;
                  // Saved only once the line is accepted, so after a refusal endPos is still the
                  // end of the last line shown and the next screen loses nothing.
                  SaveFilePosition(screen, fileIndex, before, after);
                  std::memcpy(display + def.actualLen, out, n);
                  def.actualLen += n;
                  def.actualNumLines += need;
                  return true;
              });
    return 0;
}

// Appends the cut lines to what the vector already holds, using the view's time and type filters
// but not its row limit.
int fetchPrintFileLines(std::vector<std::string>& lines, unsigned w, int startFileIndex, LogScreen* screen,
                        int64_t startReadPos, const char* const* fileList, int numFiles, const char* loggerTag)
{
    (void)screen;
    if (!Tools.bound())
        return 0;
    TimestampReport report;
    std::size_t gathered = 0;
    char out[kFormattedLineSize];
    WalkLines(*Tools.screenDef, startFileIndex, startReadPos, fileList, numFiles, &report,
              [&](const char* line, int, int64_t, int64_t) {
                  // Tested before a line is added, so the total can pass maxBufferSize by the
                  // pieces of one log line.
                  if (gathered >= maxBufferSize)
                      return false;
                  processLogLine(line, out, sizeof out, loggerTag);
                  CutForTicket(out, w, lines, &gathered);
                  return true;
              });
    return 0;
}

// This and the three printouts below differ only in file list and logger tag. The start index and
// byte offset come from the open view, so that view must be showing the same log. The tag must
// match the text in the lines exactly, blanks included, or they are printed unshortened.
int fetchMessagePrintFileLines(unsigned w, PrintBufferData* data)
{
    return PrintFromFirstScreen(w, data, MessageLogFileNames, " Message_Log - ");
}

int fetchWaterLogPrintFileLines(unsigned w, PrintBufferData* data)
{
    return PrintFromFirstScreen(w, data, WaterLogFileNames, " Water_Log - ");
}

int fetchSmartLogPrintFileLines(unsigned w, PrintBufferData* data)
{
    return PrintFromFirstScreen(w, data, SmartLogFileNames, " Smart_Log - ");
}

int fetchDpLogPrintFileLines(unsigned w, PrintBufferData* data)
{
    return PrintFromFirstScreen(w, data, DpLogFileNames, " dP_Log - ");
}

// Must run before any screen is filled or printed. Only the pointers are stored, so the caller's
// objects and the display buffer must outlive their use here. A later call replaces the binding
// for all logs at once. The screen pointers are held by address, so a printout sees the view's
// current first screen.
bool LogModelToolsInit(LogLimits* screenDef, LogScreen** firstScreen, LogScreen** currentScreen, LogScreen** lastScreen,
                       char* displayBuffer, std::size_t displayBufferSize, int* numScreens)
{
    Tools = {screenDef, firstScreen, currentScreen, lastScreen, displayBuffer, displayBufferSize, numScreens};
    return true;
}
