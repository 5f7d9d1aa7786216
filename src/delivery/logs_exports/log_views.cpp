// The log views (delivery/logs_exports/log_views.h): the screen list shared by every view,
// and the two views that read one file through a descriptor.
//
// The audit view reads the audit log backwards from its end, so the newest
// line comes first; the transaction view reads a transaction log file
// forwards. Both read chunks of at most 1095 bytes and keep the descriptor
// open for the life of the view. A screen records the byte range it shows:
// the audit view [startPt, endPt) with startPt at the oldest line shown, the
// transaction view the same range forwards; a screen shown again is rebuilt
// from that range alone.
//
// Every line shown ends with a newline in the display buffer: a last line
// without one gets it. A line that cannot fit on an empty screen is shown in
// pieces: the audit view takes its tail as far as the screen allows and the
// next screen goes on with the rest, the transaction view likewise its head.
// So each screen moves on by at least one byte and paging never loops.
#include "delivery/logs_exports/log_views.h"

#include "delivery/logs_exports/log_file_tools.h"
#include "delivery/logs_exports/log_views_internal.h"
#include "foundation/log/audit_log.h"
#include "foundation/log/transaction_log.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

LogLimits ScreenDef;
LogScreen* FirstScreen = nullptr;
LogScreen* CurrentScreen = nullptr;
LogScreen* LastScreen = nullptr;
int NumLogScreens = 0;
char DisplayLogDataBuffer[kLogDisplayBufferSize];
int LogScreenFD[kLogScreenFDSlots];
int NumLogFilesUsed = 0;

namespace {

// No slot holds a descriptor before the first view opens.
const bool SlotsCleared = [] {
    std::fill(std::begin(LogScreenFD), std::end(LogScreenFD), -1);
    return true;
}();

// A chunk of a descriptor view, and the limits its screens are cut to.
constexpr std::size_t kChunk = 1095;
constexpr uint32_t kMostLines = 15;
constexpr std::size_t kMostCharacters = 1095;
// The first screen of a transaction file ends once fewer bytes than this
// are left untaken in its chunk.
constexpr std::size_t kFirstScreenTail = 17;
// A read of this many bytes or fewer is the end of a transaction file.
constexpr ssize_t kEndOfFile = 4;

void EmptyDisplay()
{
    std::memset(DisplayLogDataBuffer, 0, sizeof DisplayLogDataBuffer);
    ScreenDef.actualLen = 0;
    ScreenDef.actualNumLines = 0;
}

uint32_t DisplayLines(std::size_t shown) { return static_cast<uint32_t>(shown / kLogDisplayLineWidth + 1); }

bool Fits(std::size_t shown)
{
    return ScreenDef.actualLen + shown < ScreenDef.maxBuffer
        && ScreenDef.actualNumLines + DisplayLines(shown) < ScreenDef.maxLines;
}

// The longest text an empty screen can show.
std::size_t LargestPiece()
{
    if (ScreenDef.maxBuffer < 2 || ScreenDef.maxLines < 2)
        return 0;
    return std::min(ScreenDef.maxBuffer - 1, kLogDisplayLineWidth * (ScreenDef.maxLines - 1) - 1);
}

// Appends a line (or a piece of one) to the display, with a newline when it
// has none.
void Place(const char* text, std::size_t length)
{
    const bool newline = length != 0 && text[length - 1] == '\n';
    const std::size_t shown = length + (newline ? 0 : 1);
    if (ScreenDef.actualLen + shown >= sizeof DisplayLogDataBuffer)
        return;
    std::memcpy(DisplayLogDataBuffer + ScreenDef.actualLen, text, length);
    if (!newline)
        DisplayLogDataBuffer[ScreenDef.actualLen + length] = '\n';
    ScreenDef.actualLen += shown;
    ScreenDef.actualNumLines += DisplayLines(shown);
    DisplayLogDataBuffer[ScreenDef.actualLen] = '\0';
}

std::size_t Shown(const char* text, std::size_t length)
{
    return length + (length != 0 && text[length - 1] == '\n' ? 0 : 1);
}

void OpenDescriptorView(int logType, std::size_t maxBuffer, uint32_t maxLines)
{
    (void)CloseLogScreen();
    ScreenDef.logType = logType;
    ScreenDef.maxLines = std::min(maxLines, kMostLines);
    ScreenDef.maxBuffer = std::min(maxBuffer, kMostCharacters);
    ScreenDef.messageType = 0;
    EmptyDisplay();
    std::fill(std::begin(LogScreenFD), std::end(LogScreenFD), -1);
    NumLogFilesUsed = 0;
    NumLogScreens = 0;
}

void Append(LogScreen* screen)
{
    if (!FirstScreen)
        FirstScreen = screen;
    CurrentScreen = screen;
    ++NumLogScreens;
}

// Lines backwards from the screen's startPt; see the file's comment.
int TakeBackwards(LogScreen* screen)
{
    const int fd = screen->fdEnd;
    int64_t at = screen->startPt;
    char chunk[kChunk];
    bool placed = false;
    while (true) {
        if (at <= 0) {
            screen->startPt = 0;
            LastScreen = screen;
            return 0;
        }
        const int64_t chunkStart = std::max<int64_t>(0, at - static_cast<int64_t>(kChunk));
        const std::size_t length = static_cast<std::size_t>(at - chunkStart);
        if (::pread(fd, chunk, length, chunkStart) != static_cast<ssize_t>(length))
            return 1;
        // The line ending at `at` begins after the newline before its own.
        int64_t lineStart = chunkStart;
        for (int64_t i = at - 2; i >= chunkStart; --i) {
            if (chunk[i - chunkStart] == '\n') {
                lineStart = i + 1;
                break;
            }
        }
        const char* text = chunk + (lineStart - chunkStart);
        const std::size_t n = static_cast<std::size_t>(at - lineStart);
        if (Fits(Shown(text, n))) {
            Place(text, n);
            placed = true;
            at = lineStart;
            continue;
        }
        if (!placed) {
            // Too long for any screen: its tail, and the rest on the next.
            const bool newline = text[n - 1] == '\n';
            std::size_t piece = LargestPiece();
            if (piece > 0 && !newline)
                --piece;
            piece = std::min(piece, n);
            if (piece != 0)
                Place(text + n - piece, piece);
            at -= static_cast<int64_t>(piece);
        }
        screen->startPt = static_cast<int>(at);
        return 0;
    }
}

// Lines forwards from the screen's startPt; see the file's comment.
int TakeForwards(LogScreen* screen, bool firstScreen)
{
    const int fd = screen->fdStart;
    int64_t offset = screen->startPt;
    char chunk[kChunk];
    bool placed = false;
    auto close = [screen, fd](int64_t end) {
        screen->fdEnd = fd;
        screen->endPt = static_cast<int>(end);
        return 0;
    };
    while (true) {
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, offset);
        if (got < 0)
            return 1;
        if (got <= kEndOfFile) {
            LastScreen = screen;
            return close(offset);
        }
        const std::size_t n = static_cast<std::size_t>(got);
        std::size_t pos = 0;
        bool reread = false;
        while (!reread) {
            const char* text = chunk + pos;
            const std::size_t rest = n - pos;
            const void* newline = rest != 0 ? std::memchr(text, '\n', rest) : nullptr;
            std::size_t length = 0;
            if (newline)
                length = static_cast<std::size_t>(static_cast<const char*>(newline) - text) + 1;
            else if (rest != 0 && (n < sizeof chunk || pos == 0))
                length = rest;  // the file's last line, or a line longer than a chunk
            else {
                offset += static_cast<int64_t>(pos);
                reread = true;
                continue;
            }
            if (Fits(Shown(text, length))) {
                Place(text, length);
                placed = true;
                pos += length;
                if (firstScreen && n - pos < kFirstScreenTail)
                    return close(offset + static_cast<int64_t>(pos));
                continue;
            }
            if (!placed) {
                // Too long for any screen: its head, and the rest on the next.
                std::size_t piece = LargestPiece();
                piece = std::min(piece > 0 ? piece - 1 : 0, length);
                if (piece != 0)
                    Place(text, piece);
                pos += piece;
            }
            return close(offset + static_cast<int64_t>(pos));
        }
    }
}

LogScreen* NewDescriptorScreen(int startPt)
{
    LogScreen* screen = NewLogScreen();
    screen->fdStart = -1;
    screen->fdEnd = -1;
    screen->startPt = startPt;
    screen->endPt = 0;
    return screen;
}

int BuildNext(int logType, LogScreen* screen)
{
    switch (logType) {
    case LOG_VIEW_AUDIT: return BuildNextAuditLogScreen(screen);
    case LOG_VIEW_DP: return BuildNextdPLogScreen(screen);
    case LOG_VIEW_MESSAGE: return BuildNextMessageLogScreen(screen);
    case LOG_VIEW_SMART: return BuildNextSmartLogScreen(screen);
    case LOG_VIEW_TRANSACTION: return BuildNextTransLogScreen(screen);
    case LOG_VIEW_WATER: return BuildNextWaterLogScreen(screen);
    default: return 1;
    }
}

int Recover(int logType, LogScreen* screen)
{
    switch (logType) {
    case LOG_VIEW_AUDIT: return RecoverAuditLogScreen(screen);
    case LOG_VIEW_DP: return RecoverdPLogScreen(screen);
    case LOG_VIEW_SMART: return RecoverSmartLogScreen(screen);
    case LOG_VIEW_WATER: return RecoverWaterLogScreen(screen);
    default: return RecoverLogScreen(screen);
    }
}

}  // namespace

LogScreen* NewLogScreen() { return std::make_unique<LogScreen>().release(); }

void FreeLogScreen(LogScreen* screen) { std::unique_ptr<LogScreen> owned(screen); }

namespace {

// A descriptor view's first screen: linked when it was built, else dropped
// (1).
int EndFirstScreen(LogScreen* screen, bool built)
{
    if (!built) {
        if (LastScreen == screen)
            LastScreen = nullptr;
        FreeLogScreen(screen);
        return 1;
    }
    Append(screen);
    return 0;
}

}  // namespace

int AuditLogGetFirstScreen(std::size_t maxBuffer, uint32_t maxLines)
{
    OpenDescriptorView(LOG_VIEW_AUDIT, maxBuffer, maxLines);
    LogScreen* screen = NewDescriptorScreen(-1);
    int fd = -1;
    if (const unsigned rc = GetAuditLogFile(&fd); rc != 0) {
        FreeLogScreen(screen);
        return static_cast<int>(rc);
    }
    LogScreenFD[0] = fd;
    NumLogFilesUsed = 1;
    screen->fdStart = screen->fdEnd = fd;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size >= 0)
        screen->startPt = screen->endPt = static_cast<int>(size);
    return EndFirstScreen(screen, size >= 0 && TakeBackwards(screen) == 0);
}

int BuildNextAuditLogScreen(LogScreen* screen)
{
    const LogScreen* previous = screen->previous;
    screen->fdStart = screen->fdEnd = previous->fdEnd;
    screen->startPt = screen->endPt = previous->startPt;
    return TakeBackwards(screen);
}

int RecoverAuditLogScreen(LogScreen* screen)
{
    if (screen->endPt < screen->startPt || screen->endPt - screen->startPt >= static_cast<int>(kLogDisplayBufferSize))
        return 1;
    const std::size_t length = static_cast<std::size_t>(screen->endPt - screen->startPt);
    char range[kLogDisplayBufferSize];
    if (::pread(screen->fdStart, range, length, screen->startPt) != static_cast<ssize_t>(length))
        return 1;
    // The lines from the last to the first, as the build took them.
    std::size_t end = length;
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && range[start - 1] != '\n')
            --start;
        Place(range + start, end - start);
        end = start;
    }
    return 0;
}

int TransactionLogGetFirstScreen(const char* transFileName, std::size_t maxBuffer, uint32_t maxLines)
{
    OpenDescriptorView(LOG_VIEW_TRANSACTION, maxBuffer, maxLines);
    LogScreen* screen = NewDescriptorScreen(0);
    int fd = -1;
    if (const unsigned rc = GetTransactionLogFile(transFileName, &fd); rc != 0) {
        FreeLogScreen(screen);
        return static_cast<int>(rc);
    }
    LogScreenFD[0] = fd;
    NumLogFilesUsed = 1;
    screen->fdStart = fd;
    screen->startPt = 0;
    return EndFirstScreen(screen, TakeForwards(screen, true) == 0);
}

int BuildNextTransLogScreen(LogScreen* screen)
{
    LogScreen* previous = screen->previous;
    screen->fdStart = previous->fdEnd;
    screen->fdEnd = -1;
    screen->startPt = previous->endPt;
    screen->endPt = 0;
    struct stat st { };
    if (::fstat(screen->fdStart, &st) != 0)
        return 1;
    if (st.st_size < static_cast<off_t>(screen->startPt) + kEndOfFile) {
        LastScreen = previous;
        return 1;
    }
    return TakeForwards(screen, false);
}

int RecoverLogScreen(LogScreen* screen)
{
    if (ScreenDef.logType == LOG_VIEW_MESSAGE)
        return RecoverMessageLogScreen(screen);
    if (screen->endPt < screen->startPt || static_cast<std::size_t>(screen->endPt - screen->startPt) > kChunk)
        return 1;
    const std::size_t length = static_cast<std::size_t>(screen->endPt - screen->startPt);
    char range[kChunk];
    if (::pread(screen->fdStart, range, length, screen->startPt) != static_cast<ssize_t>(length))
        return 1;
    if (length == 0)
        return 0;
    if (Shown(range, length) > ScreenDef.maxBuffer)
        return 1;
    // Line by line, so the counts are those of the build.
    std::size_t start = 0;
    while (start < length) {
        const void* newline = std::memchr(range + start, '\n', length - start);
        const std::size_t end =
            newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - range) + 1 : length;
        Place(range + start, end - start);
        start = end;
    }
    return 0;
}

int GetNextLogScreen(int logType)
{
    EmptyDisplay();
    if (!FirstScreen || !CurrentScreen)
        return 1;
    if (CurrentScreen->next) {
        CurrentScreen = CurrentScreen->next;
        return Recover(logType, CurrentScreen);
    }
    if (CurrentScreen == LastScreen)
        return 0;
    LogScreen* screen = NewLogScreen();
    screen->previous = CurrentScreen;
    const int rc = BuildNext(logType, screen);
    if (rc != 0 || DisplayLogDataBuffer[0] == '\0') {
        // A screen marked last and then dropped leaves the current one last.
        if (LastScreen == screen)
            LastScreen = CurrentScreen;
        FreeLogScreen(screen);
        return 1;
    }
    CurrentScreen->next = screen;
    CurrentScreen = screen;
    ++NumLogScreens;
    return 0;
}

int AuditLogGetNextScreen() { return GetNextLogScreen(LOG_VIEW_AUDIT); }
int dPLogGetNextScreen() { return GetNextLogScreen(LOG_VIEW_DP); }
int MessageLogGetNextScreen() { return GetNextLogScreen(LOG_VIEW_MESSAGE); }
int SmartLogGetNextScreen() { return GetNextLogScreen(LOG_VIEW_SMART); }
int TransactionLogGetNextScreen() { return GetNextLogScreen(LOG_VIEW_TRANSACTION); }
int WaterLogGetNextScreen() { return GetNextLogScreen(LOG_VIEW_WATER); }

int GetPreviousLogScreen()
{
    if (!FirstScreen || !CurrentScreen)
        return 1;
    if (CurrentScreen == FirstScreen)
        return 0;
    if (!CurrentScreen->previous)
        return 1;
    EmptyDisplay();
    CurrentScreen = CurrentScreen->previous;
    return Recover(ScreenDef.logType, CurrentScreen);
}

int CloseLogScreen()
{
    (void)SlotsCleared;
    int rc = 0;
    for (int i = 0; i < NumLogFilesUsed && i < kLogScreenFDSlots; ++i) {
        if (LogScreenFD[i] < 0)
            continue;
        if (::close(LogScreenFD[i]) == 0)
            LogScreenFD[i] = -1;
        else
            rc = 1;
    }
    NumLogFilesUsed = 0;
    for (LogScreen* screen = FirstScreen; screen;) {
        LogScreen* next = screen->next;
        FreeLogScreen(screen);
        screen = next;
    }
    FirstScreen = CurrentScreen = LastScreen = nullptr;
    NumLogScreens = 0;
    ScreenDef.logType = LOG_VIEW_NONE;
    return rc;
}

bool LogScreenModelInit(LogLimits* screenDef, LogScreen** firstScreen, LogScreen** currentScreen,
                        LogScreen** lastScreen, char* displayBuffer, std::size_t displayBufferSize, int* numScreens)
{
    bool bound = LogModelToolsInit(screenDef, firstScreen, currentScreen, lastScreen, displayBuffer, displayBufferSize,
                                   numScreens);
    bound =
        MsgLogModelInit(screenDef, firstScreen, currentScreen, lastScreen, displayBuffer, displayBufferSize, numScreens)
        && bound;
    bound =
        WtrLogModelInit(screenDef, firstScreen, currentScreen, lastScreen, displayBuffer, displayBufferSize, numScreens)
        && bound;
    bound = SmartLogModelInit(screenDef, firstScreen, currentScreen, lastScreen, displayBuffer, displayBufferSize,
                              numScreens)
        && bound;
    bound =
        dPLogModelInit(screenDef, firstScreen, currentScreen, lastScreen, displayBuffer, displayBufferSize, numScreens)
        && bound;
    return bound;
}
