// The water-sensor shutdown state of the analog inputs: one value per input,
// kept in the records (368 for the I/O board's input, 369 for the sensor-board
// input selected through 329), so that the delivery screens know after a
// restart too whether a sensor stopped the delivery.
//
//   0 none, 1 delivery stopped by the sensor, 2 resume delivery (the alarm was
//   acknowledged), 3 delivery resumed.
//
// The I/O board's input counts only on a board that has it (revision J or
// later), the sensor board's six only when sensor boards are fitted. The I/O
// board's input is judged by its field object's copy; the sensor board's are
// read afresh, each after its selection. An input that cannot be selected or
// read is passed over: writing after a refused selection would change the
// state of whichever input was selected before.
#include "gui/global/lr_global.h"

#include "gui/global/global_support.h"

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"

namespace Application {

namespace {

constexpr int32_t kSensorInputs = 6;

enum : int32_t { kStateNone = 0, kStateStopped = 1, kStateResume = 2, kStateResumed = 3 };

// Sets every input's state to `to`; with `stoppedOnly`, only the inputs in
// state 1 (the sensor board's read afresh, each after its selection).
void SetShutdownStates(LRGlobal& g, int32_t to, bool stoppedOnly)
{
    DeviceClass& d = device();
    const XString value = EwNewStringInt(to);
    if (d.IsBoardRevJOrHigher && (!stoppedOnly || g.StringToInt32(d.QVRF_AnalogState_EW.FieldValue) == kStateStopped))
        (void)g.SetQVRFieldValue(QVRF_AnalogState, value);
    if (!d.SondrixBoardsPresent)
        return;
    PausedPolling paused;
    for (int32_t input = 0; input < kSensorInputs; ++input) {
        paused.Again();
        if (g.SetQVRFieldValue(QVRF_SDXAnalogPortIX, EwNewStringInt(input)) != 0)
            continue;
        if (stoppedOnly) {
            paused.Again();
            XPtr<QVRFields::QVRReturnInfo> state = g.GetQVRFieldValue(QVRF_SDXAnalogState);
            if (state->ReturnCode != 0 || g.StringToInt32(state->FieldValue) != kStateStopped)
                continue;
        }
        paused.Again();
        (void)g.SetQVRFieldValue(QVRF_SDXAnalogState, value);
    }
}

}  // namespace

bool LRGlobal::CheckWaterSensorShutdownDeliveryStopped()
{
    DeviceClass& d = device();
    if (d.IsBoardRevJOrHigher && StringToInt32(d.QVRF_AnalogState_EW.FieldValue) == kStateStopped)
        return true;
    if (!d.SondrixBoardsPresent)
        return false;
    PausedPolling paused;
    for (int32_t input = 0; input < kSensorInputs; ++input) {
        paused.Again();
        if (SetQVRFieldValue(QVRF_SDXAnalogPortIX, EwNewStringInt(input)) != 0)
            continue;
        paused.Again();
        XPtr<QVRFields::QVRReturnInfo> state = GetQVRFieldValue(QVRF_SDXAnalogState);
        if (state->ReturnCode == 0 && StringToInt32(state->FieldValue) == kStateStopped)
            return true;
    }
    return false;
}

// Every input in state 1 goes to `to`.
void LRGlobal::MoveWaterSensorShutdownState(int32_t to) { SetShutdownStates(*this, to, true); }

void LRGlobal::SetWaterSensorShutdownResumeDelivery() { MoveWaterSensorShutdownState(kStateResume); }

void LRGlobal::SetWaterSensorShutdownDeliveryResumed() { MoveWaterSensorShutdownState(kStateResumed); }

void LRGlobal::SetWaterSensorShutdownNone() { SetShutdownStates(*this, kStateNone, false); }

}  // namespace Application
