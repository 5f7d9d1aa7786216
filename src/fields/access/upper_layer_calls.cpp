/*
 * Forwards the field layer's upward calls through one table of pointers and supplies the answer
 * itself where an entry is null. SetUpperLayerCalls replaces the table; the upper_layer wrappers
 * then test their entry at each call before using it. Function entries get the arguments
 * unchanged, while data entries are read or written through the pointer at that moment. The table
 * has no lock of its own, so it must be filled before other threads call a wrapper.
 */
#include "fields/access/upper_layer_calls.h"

namespace {

// Handed down once at start-up, before other threads read it.
UpperLayerCalls calls{};

}  // namespace

// Copies the struct, so the caller's own may be temporary, but the flags and words it points to
// must outlive every later call. A second call replaces all entries, and one left null there falls
// back to its default.
void SetUpperLayerCalls(const UpperLayerCalls& handedDown) { calls = handedDown; }

namespace upper_layer {

void SetupRegister()
{
    if (calls.SetupRegister)
        calls.SetupRegister();
}

uint8_t UpdateSSIDandWiFi() { return calls.UpdateSSIDandWiFi ? calls.UpdateSSIDandWiFi() : 0; }

uint8_t InitializeSSIDandWiFi() { return calls.InitializeSSIDandWiFi ? calls.InitializeSSIDandWiFi() : 0; }

int8_t GetSecurityLevel() { return calls.GetSecurityLevel ? calls.GetSecurityLevel() : 0; }

bool MassMeterConnected() { return calls.MassMeterConnected && *calls.MassMeterConnected; }

uint8_t IOSetCalibrationData(uint8_t product)
{
    return calls.IOSetCalibrationData ? calls.IOSetCalibrationData(product) : 0;
}

uint8_t PrintShiftTicket() { return calls.PrintShiftTicket ? calls.PrintShiftTicket() : 0; }

// Falls back to 1.0, the value for no correction, where the other numeric answers fall back to 0.
double GetPressureCorrection(int32_t flowRate)
{
    return calls.GetPressureCorrection ? calls.GetPressureCorrection(flowRate) : 1.0;
}

uint16_t GetDeliveryStatus(bool live) { return calls.GetDeliveryStatus ? calls.GetDeliveryStatus(live) : 0; }

uint16_t GetDeliveryCode(bool live) { return calls.GetDeliveryCode ? calls.GetDeliveryCode(live) : 0; }

uint8_t ChangeHostNodeAddress(uint8_t node)
{
    return calls.ChangeHostNodeAddress ? calls.ChangeHostNodeAddress(node) : 0;
}

void MarkNewMassMeterProduct()
{
    if (calls.NewMassMeterProduct)
        *calls.NewMassMeterProduct = true;
}

void InitializeLogs()
{
    if (calls.InitializeLogs)
        calls.InitializeLogs();
}

uint8_t LoadDeliveryTicket(int32_t saleNumber)
{
    return calls.LoadDeliveryTicket ? calls.LoadDeliveryTicket(saleNumber) : 0;
}

void ClearKxNetStatus()
{
    if (calls.QVRKxNetStatus)
        *calls.QVRKxNetStatus = 0;
}

uint8_t InitializeGaulixStrapTable(uint8_t tank, double minReading, double maxReading, double valueAtMinReading,
                                   double valueAtMaxReading)
{
    if (!calls.InitializeGaulixStrapTable)
        return 0;
    return calls.InitializeGaulixStrapTable(tank, minReading, maxReading, valueAtMinReading, valueAtMaxReading);
}

void ValidateGaulixMaxCapacity(uint8_t tank)
{
    if (calls.ValidateGaulixMaxCapacity)
        calls.ValidateGaulixMaxCapacity(tank);
}

uint8_t ReshapeStrapTable(uint8_t tank) { return calls.ReshapeStrapTable ? calls.ReshapeStrapTable(tank) : 0; }

uint8_t ClearSDXAnalogDOUTBlinking(uint8_t output)
{
    return calls.ClearSDXAnalogDOUTBlinking ? calls.ClearSDXAnalogDOUTBlinking(output) : 0;
}

void InitializeGaulixLevels(uint8_t tank, double valueAtMinReading, double valueAtMaxReading)
{
    if (calls.InitializeGaulixLevels)
        calls.InitializeGaulixLevels(tank, valueAtMinReading, valueAtMaxReading);
}

uint8_t ShutdownPollIOBoardsThread()
{
    return calls.ShutdownPollIOBoardsThread ? calls.ShutdownPollIOBoardsThread() : 0;
}

uint8_t StartPollIOBoardsThread() { return calls.StartPollIOBoardsThread ? calls.StartPollIOBoardsThread() : 0; }

bool BoardLinkInstalled() { return calls.QVP02IOInstalled && calls.QVP02IOInstalled->load(); }

bool dPConnected() { return calls.dPConnected && *calls.dPConnected; }

// The fallback must be non-zero, because 0 tells the caller that text was written. Without the
// entry the buffer is left untouched; CreateSmartLogRecordParams empties its own on such a result.
uint8_t GetSmartPumpText(char* text, unsigned size)
{
    constexpr uint8_t kNoText = 1;
    return calls.GetSmartPumpText ? calls.GetSmartPumpText(text, size) : kNoText;
}

}  // namespace upper_layer
