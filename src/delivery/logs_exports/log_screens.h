// The state the log views share with the log-file tools and the log
// printouts: the screen definition, the screen records of the open view and
// the display buffer, and the binding through which the rotated-file views
// and the tools reach them.
//
// A view is a doubly linked list of screens from the first one built to the
// newest; each screen is built once and rebuilt from the positions kept in
// its record whenever it is shown again. The descriptor views (audit,
// transaction) keep byte positions in one open file; the rotated-file views
// (message, water, smart pump, differential pressure) keep read positions in
// the files of a rotating log.
#pragma once

#include <cstddef>
#include <cstdint>

// The display buffer's size: the text of one screen, lines separated by
// "\n", zero-terminated.
inline constexpr std::size_t kLogDisplayBufferSize = 1096;
// Characters per display line: a line of n characters (its newline
// included) takes n / 88 + 1 display lines.
inline constexpr std::size_t kLogDisplayLineWidth = 88;

// Log types of the views.
enum : int {
    LOG_VIEW_NONE = 0,
    LOG_VIEW_AUDIT = 1,
    LOG_VIEW_DP = 2,
    LOG_VIEW_MESSAGE = 3,
    LOG_VIEW_SMART = 4,
    LOG_VIEW_TRANSACTION = 5,
    LOG_VIEW_WATER = 6,
};

// The screen definition of the open view.
struct LogLimits {
    int logType = LOG_VIEW_NONE;
    uint32_t actualNumLines = 0;  // display lines placed on the current screen
    uint32_t maxLines = 0;        // display-line limit of a screen
    uint32_t messageType = 0;     // message view: 0 no filter, 1-10 a message-type tag
    std::size_t actualLen = 0;    // characters placed in the display buffer
    std::size_t maxBuffer = 0;    // character limit of a screen
    uint64_t startTimeUTC = 0;    // rotated-file views: the time filter, seconds
    uint64_t endTimeUTC = ~uint64_t{0};
};

// One screen of a view.
struct LogScreen {
    LogScreen* next = nullptr;
    LogScreen* previous = nullptr;
    int fdStart = 0;       // descriptor views: the file the screen starts in; -1 none
    int fdEnd = 0;         // ... and ends in; -1 while it is being built
    int startPt = 0;       // descriptor views: byte position of the screen's first byte
    int endPt = 0;         // ... and just after its last byte
    int64_t endPos = 0;    // rotated-file views: read position after the last line placed
    int64_t startPos = 0;  // ... of the first line placed; -1 until a line is placed
    int fileIndex = 0;     // ... index of the file of the last line placed
    // The index of the file of the first line placed, where the screen's
    // rebuild and a printout of the view start: a screen whose lines come
    // from two files starts in the older one.
    int startFileIndex = 0;
};

// The view state as the rotated-file views and the tools reach it.
struct LogScreenBinding {
    LogLimits* screenDef = nullptr;
    LogScreen** firstScreen = nullptr;
    LogScreen** currentScreen = nullptr;
    LogScreen** lastScreen = nullptr;
    char* displayBuffer = nullptr;
    std::size_t displayBufferSize = 0;
    int* numScreens = nullptr;

    bool bound() const
    {
        return screenDef && firstScreen && currentScreen && lastScreen && displayBuffer && displayBufferSize != 0
            && numScreens;
    }
};

// A zeroed screen record, and its release.
LogScreen* NewLogScreen();
void FreeLogScreen(LogScreen* screen);
