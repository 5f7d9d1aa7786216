// A fake of the natives under the GUI's device and global objects: a field
// layer held in a map of texts, the register's status words, the board
// checks and the wireless words, all set by the test, and a log of the
// native writes with the bytes they carried. Nothing here reaches a record,
// a board or a thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nativefake {

struct Write {
    uint16_t field;
    std::string bytes;  // as sent, without the terminating zero
};

struct State {
    // Field values as the natives' text; a code in readCodes fails the read.
    std::map<uint16_t, std::string> values;
    std::map<uint16_t, uint8_t> readCodes;
    // A code in writeCodes refuses the write; the value is then unchanged.
    std::map<uint16_t, uint8_t> writeCodes;
    std::vector<Write> writes;
    std::vector<uint16_t> reads;
    // Catalogue attributes; a field without a class is not in the catalogue.
    std::map<uint16_t, int8_t> security;
    std::map<uint16_t, uint8_t> type;
    std::map<uint16_t, uint8_t> size;
    // Default, minimum and maximum texts by field.
    std::map<uint16_t, std::string> defaults, minimums, maximums;

    // K-factor warnings of the checks around writes of 47 and 119.
    bool kFactorWarning = false;
    bool frequencyWarning = false;
    bool hostChanged = false;

    uint32_t deliveryStatus = 0;
    uint32_t deliveryStatusBits = 0;
    uint32_t featureStatusBits = 0;
    uint32_t ioInputs = 0, ioOutputs = 0, analogStatus = 0;
    uint32_t sondrixAnalog[6] = {};
    uint8_t smartPumpState = 0;
    int8_t securityLevel = 1;
    uint8_t printerStatus = 0;
    bool printerConnected = false;
    bool pauseOnPrintError = false;
    // What the print-progress dialog told the printer: continue (true) or
    // cancel (false), in order.
    std::vector<bool> printResumes;
    bool crcErrors = false;
    bool pumpAndPrint = false;
    uint8_t highFlowRc = 0;
    int highFlowStarts = 0;

    // Board checks: the I/O board's answer, and each sensor board's.
    uint8_t ioBoardCheck = 0;
    std::map<uint8_t, uint8_t> sensorBoardChecks;
    std::vector<int> sensorBoardsChecked;
};

// The fake's state; reset by Reset().
State& Fake();
void Reset();

}  // namespace nativefake
