// The views of the rotating logs (delivery/logs_exports/log_views.h): the message, water,
// smart-pump and differential-pressure logs, each read over its six files
// with the log-file tools. The four are one engine with a row of parameters
// each: the log's type, file list and logger tag, and whether its screens
// carry the smart-pump column header.
//
// A screen keeps where its first line was read (startFileIndex, startPos) and
// where its last one ended (fileIndex, endPos). The next screen starts where
// the last one ended; a screen shown again is paged afresh from where it
// started, so a screen whose lines come from two files comes back the same.
// These views keep no last screen: Next past the end builds an empty screen,
// which fails and leaves the current screen as it was.
#include "delivery/logs_exports/log_file_tools.h"
#include "delivery/logs_exports/log_views.h"
#include "delivery/logs_exports/log_views_internal.h"

#include <cstring>
#include <string>

namespace {

struct RotatedLog {
    int logType;
    const char* const* files;
    const char* loggerTag;
    bool header;
    LogScreenBinding binding;
};

RotatedLog MessageModel{LOG_VIEW_MESSAGE, MessageLogFileNames, " Message_Log - ", false, {}};
RotatedLog WaterModel{LOG_VIEW_WATER, WaterLogFileNames, " Water_Log - ", false, {}};
RotatedLog SmartModel{LOG_VIEW_SMART, SmartLogFileNames, " Smart_Log - ", true, {}};
RotatedLog DpModel{LOG_VIEW_DP, DpLogFileNames, " dP_Log - ", false, {}};

constexpr const char* kSmartHeader = "Date & Time                   Sale Product Flow Status";
constexpr uint64_t kNoEnd = ~uint64_t{0};

// The smart-pump column header above the screen's lines, without the level
// column's "DEBUG"; 1 when the two do not fit the screen.
int prependLogHeader(const RotatedLog& log)
{
    LogLimits& def = *log.binding.screenDef;
    char* display = log.binding.displayBuffer;
    std::string text = std::string(kSmartHeader) + "\n" + display;
    if (text.size() > def.maxBuffer)
        return 1;
    if (def.maxBuffer != 0 && text.size() > def.maxBuffer - 1)
        text.resize(def.maxBuffer - 1);
    for (std::size_t at = text.find("DEBUG"); at != std::string::npos; at = text.find("DEBUG", at))
        text.erase(at, 5);
    if (text.size() >= log.binding.displayBufferSize)
        text.resize(log.binding.displayBufferSize - 1);
    std::memset(display, 0, log.binding.displayBufferSize);
    std::memcpy(display, text.c_str(), text.size());
    def.actualLen = text.size();
    return 0;
}

// Pages the log's files into the display from where the screen starts.
int Fill(const RotatedLog& log, LogScreen* screen, int startFileIndex, int64_t startPos)
{
    (void)processFiles(startFileIndex, screen, startPos, log.files, kRotatedLogFiles, log.loggerTag);
    return log.header ? prependLogHeader(log) : 0;
}

int OpenView(RotatedLog& log, uint64_t start, uint64_t end, uint32_t messageType, std::size_t maxBuffer,
             uint32_t maxLines)
{
    const LogScreenBinding& b = log.binding;
    if (!b.bound())
        return 1;
    (void)CloseLogScreen();
    LogScreen* screen = NewLogScreen();
    screen->fdStart = -1;
    screen->fdEnd = -1;
    screen->startPt = -1;
    screen->endPt = 0;
    screen->startPos = -1;
    screen->fileIndex = 0;
    screen->startFileIndex = 0;
    LogLimits& def = *b.screenDef;
    def.maxLines = maxLines;
    def.maxBuffer = maxBuffer;
    def.startTimeUTC = start;
    def.endTimeUTC = end;
    def.messageType = messageType;
    def.logType = log.logType;
    if (Fill(log, screen, 0, 0) != 0) {
        FreeLogScreen(screen);
        return 1;
    }
    if (!*b.firstScreen)
        *b.firstScreen = screen;
    *b.currentScreen = screen;
    ++*b.numScreens;
    return 0;
}

int BuildNext(const RotatedLog& log, LogScreen* screen)
{
    if (!log.binding.bound() || !screen->previous)
        return 1;
    const LogScreen* previous = screen->previous;
    screen->fdStart = -1;
    screen->fdEnd = -1;
    screen->startPos = previous->endPos;
    screen->fileIndex = previous->fileIndex;
    screen->startFileIndex = previous->fileIndex;
    (void)processFiles(screen->fileIndex, screen, screen->startPos, log.files, kRotatedLogFiles, log.loggerTag);
    // Past the last line: nothing new, whatever header the screens carry.
    if (log.binding.screenDef->actualLen == 0)
        return 1;
    return log.header ? prependLogHeader(log) : 0;
}

int Recover(const RotatedLog& log, LogScreen* screen)
{
    if (!log.binding.bound() || !screen)
        return 1;
    return Fill(log, screen, screen->startFileIndex, screen->startPos);
}

bool Bind(RotatedLog& log, LogLimits* screenDef, LogScreen** firstScreen, LogScreen** currentScreen,
          LogScreen** lastScreen, char* displayBuffer, std::size_t displayBufferSize, int* numScreens)
{
    log.binding = {screenDef, firstScreen, currentScreen, lastScreen, displayBuffer, displayBufferSize, numScreens};
    return true;
}

}  // namespace

int MessageLogGetFirstScreen(const char* startDate, const char* startTime, const char* endDate, const char* endTime,
                             uint32_t messageType, std::size_t maxBuffer, uint32_t maxLines)
{
    uint64_t start = 0;
    uint64_t end = 0;
    if (!convertToUTC(startDate, startTime, &start) || !convertToUTC(endDate, endTime, &end))
        return 1;
    return OpenView(MessageModel, start, end, messageType, maxBuffer, maxLines);
}

int WaterLogGetFirstScreen(std::size_t maxBuffer, uint32_t maxLines)
{
    return OpenView(WaterModel, 0, kNoEnd, 0, maxBuffer, maxLines);
}

int SmartLogGetFirstScreen(std::size_t maxBuffer, uint32_t maxLines)
{
    return OpenView(SmartModel, 0, kNoEnd, 0, maxBuffer, maxLines);
}

int dPLogGetFirstScreen(std::size_t maxBuffer, uint32_t maxLines)
{
    return OpenView(DpModel, 0, kNoEnd, 0, maxBuffer, maxLines);
}

int BuildNextMessageLogScreen(LogScreen* screen) { return BuildNext(MessageModel, screen); }
int BuildNextWaterLogScreen(LogScreen* screen) { return BuildNext(WaterModel, screen); }
int BuildNextSmartLogScreen(LogScreen* screen) { return BuildNext(SmartModel, screen); }
int BuildNextdPLogScreen(LogScreen* screen) { return BuildNext(DpModel, screen); }
int RecoverMessageLogScreen(LogScreen* screen) { return Recover(MessageModel, screen); }
int RecoverWaterLogScreen(LogScreen* screen) { return Recover(WaterModel, screen); }
int RecoverSmartLogScreen(LogScreen* screen) { return Recover(SmartModel, screen); }
int RecoverdPLogScreen(LogScreen* screen) { return Recover(DpModel, screen); }

bool MsgLogModelInit(LogLimits* screenDef, LogScreen** firstScreen, LogScreen** currentScreen, LogScreen** lastScreen,
                     char* displayBuffer, std::size_t displayBufferSize, int* numScreens)
{
    return Bind(MessageModel, screenDef, firstScreen, currentScreen, lastScreen, displayBuffer, displayBufferSize,
                numScreens);
}

bool WtrLogModelInit(LogLimits* screenDef, LogScreen** firstScreen, LogScreen** currentScreen, LogScreen** lastScreen,
                     char* displayBuffer, std::size_t displayBufferSize, int* numScreens)
{
    return Bind(WaterModel, screenDef, firstScreen, currentScreen, lastScreen, displayBuffer, displayBufferSize,
                numScreens);
}

bool SmartLogModelInit(LogLimits* screenDef, LogScreen** firstScreen, LogScreen** currentScreen, LogScreen** lastScreen,
                       char* displayBuffer, std::size_t displayBufferSize, int* numScreens)
{
    return Bind(SmartModel, screenDef, firstScreen, currentScreen, lastScreen, displayBuffer, displayBufferSize,
                numScreens);
}

bool dPLogModelInit(LogLimits* screenDef, LogScreen** firstScreen, LogScreen** currentScreen, LogScreen** lastScreen,
                    char* displayBuffer, std::size_t displayBufferSize, int* numScreens)
{
    return Bind(DpModel, screenDef, firstScreen, currentScreen, lastScreen, displayBuffer, displayBufferSize,
                numScreens);
}
