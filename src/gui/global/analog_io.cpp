// The analog inputs (the I/O board's one, the sensor board's six), their
// triggers and the tanks' inventory triggers, for the setup and diagnostics
// pages.
//
// Readers select an index and read a fixed list of fields into their copies,
// each on its own: a field that cannot be read keeps its copy and does not
// stop the others. Writers select what the page edits (the device's current
// input and trigger) and write one field. A selection the field layer refuses
// stops either: a reader then changes nothing, a writer writes nothing and
// returns the refusal, so the editor shows it instead of closing as if the
// value had been stored.
#include "gui/global/lr_global.h"

#include "gui/global/global_support.h"

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"

namespace Application {

namespace {

// The I/O board's port page. In the place where the sensor board's list has
// its error threshold, it shows the threshold of the trigger selected last.
constexpr int32_t IOPortFields[] = {
    QVRF_AnalogPortName,        QVRF_AnalogPortService,     QVRF_AnalogPortUOM,           QVRF_AnalogActionBelow4mA,
    QVRF_AnalogActionAbove20mA, QVRF_AnalogPortValueAt4mA,  QVRF_AnalogPortValueAt20mA,   QVRF_AnalogMinReading,
    QVRF_AnalogMaxReading,      QVRF_AnalogTriggerDelay,    QVRF_FeatureLoggingFrequency, QVRF_AnalogTriggerThreshold,
    QVRF_AnalogPortValueLive,   QVRF_AnalogPortValueAverage};

constexpr int32_t SDXPortFields[] = {
    QVRF_SDXAnalogPortName,        QVRF_SDXAnalogPortService,     QVRF_SDXAnalogPortUOM,
    QVRF_SDXAnalogActionBelow4mA,  QVRF_SDXAnalogActionAbove20mA, QVRF_SDXAnalogPortValueAt4mA,
    QVRF_SDXAnalogPortValueAt20mA, QVRF_SDXAnalogMinReading,      QVRF_SDXAnalogMaxReading,
    QVRF_SDXAnalogTriggerDelay,    QVRF_FeatureLoggingFrequency,  QVRF_SDXAnalogErrorThreshold,
    QVRF_SDXAnalogPortValueLive,   QVRF_SDXAnalogPortValueAverage};

constexpr int32_t IOTriggerFields[] = {QVRF_AnalogTriggerActivate, QVRF_AnalogTriggerAction,
                                       QVRF_AnalogTriggerThreshold, QVRF_AnalogTriggerDOUT,
                                       QVRF_AnalogTriggerDOUTBoard};

constexpr int32_t SDXTriggerFields[] = {QVRF_SDXAnalogTriggerActivate, QVRF_SDXAnalogTriggerAction,
                                        QVRF_SDXAnalogTriggerThreshold, QVRF_SDXAnalogTriggerDOUT,
                                        QVRF_SDXAnalogTriggerDOUTBoard};

constexpr int32_t InventoryTriggerFields[] = {QVRF_InventoryTriggerActivate, QVRF_InventoryTriggerAction,
                                              QVRF_InventoryTriggerThreshold, QVRF_InventoryTriggerDOUT,
                                              QVRF_InventoryTriggerDOUTBoard};

}  // namespace

void LRGlobal::ReadAnalogPortParams()
{
    PausedPolling paused;
    for (int32_t n : IOPortFields)
        RefreshCopy(n);
}

void LRGlobal::ReadSXBAnalogPortParams(const XString& portNum)
{
    PausedPolling paused;
    if (SetQVRFieldValue(QVRF_SDXAnalogPortIX, portNum) != 0)
        return;
    paused.Again();
    for (int32_t n : SDXPortFields)
        RefreshCopy(n);
}

void LRGlobal::ReadSXBAnalogPortParam(const XString& portNum, int32_t fieldNum)
{
    PausedPolling paused;
    if (SetQVRFieldValue(QVRF_SDXAnalogPortIX, portNum) != 0)
        return;
    paused.Again();
    RefreshCopy(fieldNum);
}

void LRGlobal::ReadAnalogTriggerParams(const XString& triggerNum)
{
    PausedPolling paused;
    if (SetQVRFieldValue(QVRF_AnalogTriggerIX, triggerNum) != 0)
        return;
    paused.Again();
    for (int32_t n : IOTriggerFields)
        RefreshCopy(n);
}

// The triggers of the sensor-board port selected last: callers read the port
// first.
void LRGlobal::ReadSXBAnalogTriggerParams(const XString& triggerNum)
{
    PausedPolling paused;
    if (SetQVRFieldValue(QVRF_SDXAnalogTriggerIX, triggerNum) != 0)
        return;
    paused.Again();
    for (int32_t n : SDXTriggerFields)
        RefreshCopy(n);
}

// The triggers of the tank selected last (the tank readers select it).
void LRGlobal::ReadInventoryTriggerParams(const XString& triggerNum)
{
    PausedPolling paused;
    if (SetQVRFieldValue(QVRF_InventoryTriggerIX, triggerNum) != 0)
        return;
    paused.Again();
    for (int32_t n : InventoryTriggerFields)
        RefreshCopy(n);
}

uint16_t LRGlobal::WriteAnalogPortParam(int32_t fieldNum, const XString& fieldValStr)
{
    return SetQVRFieldValue(fieldNum, fieldValStr);
}

uint8_t LRGlobal::WriteSXBAnalogPortParam(int32_t fieldNum, const XString& fieldValStr)
{
    PausedPolling paused;
    if (const uint8_t rc =
            SetQVRFieldValue(QVRF_SDXAnalogPortIX, EwGetAutoObject<DeviceClass>()->CurrentSDXAnalogInput);
        rc != 0)
        return rc;
    paused.Again();
    return SetQVRFieldValue(fieldNum, fieldValStr);
}

uint8_t LRGlobal::WriteAnalogTriggerParam(int32_t fieldNum, const XString& fieldValStr)
{
    PausedPolling paused;
    if (const uint8_t rc =
            SetQVRFieldValue(QVRF_AnalogTriggerIX, EwGetAutoObject<DeviceClass>()->CurrentAnalogTriggerIndex);
        rc != 0)
        return rc;
    paused.Again();
    return SetQVRFieldValue(fieldNum, fieldValStr);
}

uint8_t LRGlobal::WriteSXBAnalogTriggerParam(int32_t fieldNum, const XString& fieldValStr)
{
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    PausedPolling paused;
    if (const uint8_t rc = SetQVRFieldValue(QVRF_SDXAnalogPortIX, device.CurrentSDXAnalogInput); rc != 0)
        return rc;
    paused.Again();
    if (const uint8_t rc = SetQVRFieldValue(QVRF_SDXAnalogTriggerIX, device.CurrentAnalogTriggerIndex); rc != 0)
        return rc;
    paused.Again();
    return SetQVRFieldValue(fieldNum, fieldValStr);
}

uint8_t LRGlobal::WriteInventoryTriggerParam(int32_t fieldNum, const XString& fieldValStr)
{
    PausedPolling paused;
    if (const uint8_t rc =
            SetQVRFieldValue(QVRF_InventoryTriggerIX, EwGetAutoObject<DeviceClass>()->CurrentInventoryTriggerIndex);
        rc != 0)
        return rc;
    paused.Again();
    return SetQVRFieldValue(fieldNum, fieldValStr);
}

}  // namespace Application
