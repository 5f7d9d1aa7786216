// The ring of the diagnostics pages: which of the ten pages exist, the page
// number and page count each one's heading shows, and where Left and Right
// lead from each page.
//
// Three conditions decide the set: sensor boards configured (the pages of
// the sensor values), the digital valve logic (the valve test) and the CAN
// service activated (the two CAN monitors). The board information, register
// state, inputs, outputs, board errors and message log pages always exist:
// six pages at least, ten with every condition. One function of the three
// conditions answers everything; the pages only read the conditions.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"

namespace Screens::Diagnostics {

// The pages by their place in the ring.
enum Place : int32_t {
    kBoardInformation = 0,
    kRegisterState = 1,
    kInputs = 2,
    kOutputs = 3,
    kBoardErrors = 4,
    kSensorValues = 5,
    kValveTest = 6,
    kMessageLog = 7,
    kCanReceive = 8,
    kCanTransmit = 9,
    kPlaces = 10,
};

struct Conditions {
    bool sensorBoards = false;
    bool valve = false;
    bool can = false;
};

bool Exists(int32_t place, Conditions c);
// 6 to 10.
int32_t PageCount(Conditions c);
// From 1; 0 for a page that does not exist under the conditions.
int32_t PageNumber(int32_t place, Conditions c);
// "Diagnostics n/m" for the page; null for a page that does not exist.
const XStringConstant* Heading(int32_t place, Conditions c);
// The places Left and Right lead to: the existing page before and after
// this one, round the ring.
int32_t LeftOf(int32_t place, Conditions c);
int32_t RightOf(int32_t place, Conditions c);
// The screen number of a place (55-64).
int16_t ScreenOf(int32_t place);

// The conditions as a page sees them now, evaluating only those that can
// vary for it: the valve logic (field 284) read again from the register,
// except on the valve test page; the sensor boards from the device's flag
// (the first page sets it, see ReadSensorBoards); the CAN service's
// activation read, except on the CAN monitors. A page's own condition is
// true on it. A read that fails keeps the field object's last value.
Conditions ReadConditions(int32_t place);
// The number of sensor boards read again (field 32704) and the device's
// flag of sensor boards present set from it; a read that fails keeps the
// field object's last value.
void ReadSensorBoards();

}  // namespace Screens::Diagnostics
