// What the field layer needs of the layers above it: the register's set-up of
// delivery control, the product's calibration sent to the board, the shift
// ticket, the pressure correction of the differential-pressure service, the
// network settings of connectivity, the host link's security level, status
// words and node address, the mass meter's connection and product flags, the
// log settings' reload, the load of a stored delivery ticket, the register
// network's status word, the tank gauging of delivery processing, the board
// polling of the device link and the states of the differential-pressure and
// smart-pump services.
//
// The field layer never includes those layers. The start-up hands their
// calls down with SetUpperLayerCalls before the records are read, and the
// field layer calls them through upper_layer::. A call that was not handed
// down answers as a register with nothing above its field layer would: there
// is nothing to set up, send, print, load or apply, no mass meter, no
// pressure correction (1.0), status words of 0, and the security level is the
// lowest (a security check refuses).
#pragma once

#include <atomic>
#include <cstdint>

struct UpperLayerCalls {
    void (*SetupRegister)();
    uint8_t (*UpdateSSIDandWiFi)();
    uint8_t (*InitializeSSIDandWiFi)();
    int8_t (*GetSecurityLevel)();
    const bool* MassMeterConnected;
    uint8_t (*IOSetCalibrationData)(uint8_t product);
    uint8_t (*PrintShiftTicket)();
    double (*GetPressureCorrection)(int32_t flowRate);
    uint16_t (*GetDeliveryStatus)(bool live);
    uint16_t (*GetDeliveryCode)(bool live);
    bool* NewMassMeterProduct;
    uint8_t (*ChangeHostNodeAddress)(uint8_t node);
    void (*InitializeLogs)();
    uint8_t (*LoadDeliveryTicket)(int32_t saleNumber);
    uint32_t* QVRKxNetStatus;
    // The tank gauging of delivery processing.
    uint8_t (*InitializeGaulixStrapTable)(uint8_t tank, double minReading, double maxReading, double valueAtMinReading,
                                          double valueAtMaxReading);
    void (*ValidateGaulixMaxCapacity)(uint8_t tank);
    uint8_t (*ReshapeStrapTable)(uint8_t tank);
    uint8_t (*ClearSDXAnalogDOUTBlinking)(uint8_t output);
    void (*InitializeGaulixLevels)(uint8_t tank, double valueAtMinReading, double valueAtMaxReading);
    // The board polling of the device link, stopped and started again by a
    // configuration import.
    uint8_t (*ShutdownPollIOBoardsThread)();
    uint8_t (*StartPollIOBoardsThread)();
    const std::atomic<bool>* QVP02IOInstalled;
    // The differential-pressure transducer's connection and the smart pump's
    // state text, for their log records.
    const bool* dPConnected;
    uint8_t (*GetSmartPumpText)(char* text, unsigned size);
};

void SetUpperLayerCalls(const UpperLayerCalls& calls);

namespace upper_layer {

void SetupRegister();
// 0 when the call was not handed down.
uint8_t UpdateSSIDandWiFi();
uint8_t InitializeSSIDandWiFi();
// 0, the lowest level, when the call was not handed down.
int8_t GetSecurityLevel();
bool MassMeterConnected();
// 0 when the call was not handed down.
uint8_t IOSetCalibrationData(uint8_t product);
uint8_t PrintShiftTicket();
// 1.0 when the call was not handed down.
double GetPressureCorrection(int32_t flowRate);
// 0 when the call was not handed down.
uint16_t GetDeliveryStatus(bool live);
uint16_t GetDeliveryCode(bool live);
// Gives every installed host-link port the register's new node address: the
// result of the last port's change, 0 when the call was not handed down.
uint8_t ChangeHostNodeAddress(uint8_t node);
// Tells the mass meter's service that another product was selected; nothing
// when the flag was not handed down.
void MarkNewMassMeterProduct();
// Hands the log settings of the system record to the logging library again.
void InitializeLogs();
// Loads the stored ticket of a sale into the print buffer: its result (10
// when no ticket of that sale is stored), 0 when the call was not handed down.
uint8_t LoadDeliveryTicket(int32_t saleNumber);
// Clears the register network's status word; nothing when it was not handed
// down. The caller holds DBmutex, under which the network reads it.
void ClearKxNetStatus();

// The tank gauging: the strapping table of a tank rebuilt from the scaling of
// the analog port that feeds it, the tank's capacity and inventory brought
// into line, its table reshaped to its fixed capacity, and a sensor-board
// output (0-3) an analog or inventory trigger made blink stopped (51 for
// another output). The rebuild and the reshape answer 113 when the table
// cannot take the readings or has no span, and then leave it as it was.
// Without delivery processing there is no table to keep and nothing blinks:
// nothing happens, and each answers 0.
uint8_t InitializeGaulixStrapTable(uint8_t tank, double minReading, double maxReading, double valueAtMinReading,
                                   double valueAtMaxReading);
void ValidateGaulixMaxCapacity(uint8_t tank);
uint8_t ReshapeStrapTable(uint8_t tank);
uint8_t ClearSDXAnalogDOUTBlinking(uint8_t output);
// A tank's level at the two ends of its sensor's range; nothing without
// delivery processing.
void InitializeGaulixLevels(uint8_t tank, double valueAtMinReading, double valueAtMaxReading);

// The board polling stopped and started again: 0 when the calls were not
// handed down (there is no polling to stop); whether the board link is open
// and polled (false when not handed down).
uint8_t ShutdownPollIOBoardsThread();
uint8_t StartPollIOBoardsThread();
bool BoardLinkInstalled();
// False when the flag was not handed down: no transducer is connected.
bool dPConnected();
// The smart pump's state text (size bytes with its terminator): 0, or
// non-zero when there is no text (also when the call was not handed down).
uint8_t GetSmartPumpText(char* text, unsigned size);

}  // namespace upper_layer
