// The setups of the water sensor (110), the differential-pressure sensor
// (115) and pump control (86): one definition built for each purpose.
//
// The water-sensor and differential-pressure setups choose the analog input
// that serves their sensor (row 0: the board, then at once the board's
// input, in the list editors of the GUI's board and input choices) and open
// the chosen input's analog setup on F5; the differential-pressure setup
// also shows the maximum filter flow rate and the shutdown pressure, the
// pump-control setup the six pump and valve timings. The three share the
// board and input choices: F3 puts the board choice back to none, F1 leaves
// it, so F5 of the next of them acts on the choice left.
//
// Each setup marks the purpose of the analog input about to be set up (the
// device's opener mark: 0 the water sensor, 23 the differential-pressure
// sensor, also for pump control) whenever it gains the focus, so that the
// input editor, which assigns the service of the mark, gives the input the
// service of the setup it was chosen on, first visit included.
//
// GUI thread only.
#pragma once

#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens {

// The rows of the list.
namespace SensorSetupRows {
inline constexpr int32_t kBoard = 0;
inline constexpr int32_t kMaxFilterFlowRate = 2;
inline constexpr int32_t kShutdownPressure = 3;
inline constexpr int32_t kPumpPauseRun = 1;
inline constexpr int32_t kPumpStartDelay = 3;
inline constexpr int32_t kPumpResumeDelay = 4;
inline constexpr int32_t kPumpStopDelay = 5;
inline constexpr int32_t kValveStartDelay = 7;
inline constexpr int32_t kValveResumeDelay = 8;
inline constexpr int32_t kCount = 16;
}  // namespace SensorSetupRows

// Opens over the page the analog input setup of a chosen input (board 0
// none, 1 the I/O board, 2 + n sensor board n; the input's low byte names a
// sensor board's input) with the opener mark given: `ioSetup` for the I/O
// board after reading its port, or the sensor board's setup after making
// that board the active one (the one active before remembered, for the
// setup's Close to select again) and reading the input. A refused selection
// does not stop it: the setup shows what the fields hold. Nothing for board 0.
void OpenChosenAnalogSetup(int32_t board, int32_t input, int32_t openerMark, int16_t ioSetup);

const Frame::Pages::Definition& WaterSensorSetupDefinition();
const Frame::Pages::Definition& dPSensorSetupDefinition();
const Frame::Pages::Definition& PumpControlSetupDefinition();

// What the three setups share: F5 shown as the board choice found at the
// last focus gain.
class SensorSetupPage : public Frame::Pages::Page {
public:
    explicit SensorSetupPage(const Frame::Pages::Definition& def);
    ~SensorSetupPage() override;

    bool SensorSetupOffered() const { return sensorSetupOffered_; }
    void OfferSensorSetup(bool offered) { sensorSetupOffered_ = offered; }

private:
    bool sensorSetupOffered_ = false;
};

class WaterSensorSetupScreen : public SensorSetupPage {
public:
    WaterSensorSetupScreen();
    ~WaterSensorSetupScreen() override;
};

class dPSensorSetupScreen : public SensorSetupPage {
public:
    dPSensorSetupScreen();
    ~dPSensorSetupScreen() override;
};

class PumpControlSetupScreen : public SensorSetupPage {
public:
    PumpControlSetupScreen();
    ~PumpControlSetupScreen() override;
};

}  // namespace Screens
