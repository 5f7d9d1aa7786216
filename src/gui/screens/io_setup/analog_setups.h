// The analog input setups: the I/O board's analog input (35) and the sensor
// board's analog input chosen by the device's CurrentSDXAnalogInput on the
// board field 349 selects (92). One definition serves both: what differs is
// data (the fields of the board, the key that opens the board's trigger
// setup) and three options (whether the soft keys put the strapping-table
// reshape switch back, whether Close selects the remembered sensor board
// again, whether the trigger-delay and logging rows follow the service only
// when the setup was not opened for a differential-pressure sensor). The
// I/O board's input set up as the differential-pressure sensor (114) is the
// same definition without the name row, the trigger setup and the tank
// functions.
//
// The rows follow the input's service as it is read at each focus gain: a
// tank-level input (the tank-inventory service) shows the volume unit, the
// reshape switch and, with the seal open, the calibration run on F5; any
// other input the trigger setup on F4 and the trigger delay and logging
// frequency rows. An input without a service keeps its name read-only while
// the setup lives.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens {

// The rows of the list.
namespace AnalogSetupRows {
inline constexpr int32_t kService = 0;
inline constexpr int32_t kName = 1;
inline constexpr int32_t kUnit = 2;
inline constexpr int32_t kMinReading = 4;
inline constexpr int32_t kMaxReading = 5;
inline constexpr int32_t kActionBelow = 6;
inline constexpr int32_t kActionAbove = 7;
inline constexpr int32_t kValueAtMin = 8;
inline constexpr int32_t kValueAtMax = 9;
inline constexpr int32_t kErrorThreshold = 11;
inline constexpr int32_t kTriggerDelay = 12;
inline constexpr int32_t kLogging = 13;
inline constexpr int32_t kReshape = 15;
inline constexpr int32_t kCount = 16;
}  // namespace AnalogSetupRows

const Frame::Pages::Definition& AnalogInputDefinition();
const Frame::Pages::Definition& SDXAnalogInputDefinition();
const Frame::Pages::Definition& dPAnalogInputDefinition();

// The I/O board's analog input; its opener has read the port.
class AnalogInputSetup : public Frame::Pages::Page {
public:
    AnalogInputSetup();
    ~AnalogInputSetup() override;
};

// A sensor board's analog input; its opener has set CurrentSDXAnalogInput,
// selected the board and read the port.
class SDXAnalogInputSetup : public Frame::Pages::Page {
public:
    SDXAnalogInputSetup();
    ~SDXAnalogInputSetup() override;
};

// The I/O board's input as the differential-pressure sensor; its opener has
// set the opener mark and read the port.
class dPAnalogInputSetup : public Frame::Pages::Page {
public:
    dPAnalogInputSetup();
    ~dPAnalogInputSetup() override;
};

}  // namespace Screens
