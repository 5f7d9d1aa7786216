// The inputs pages of the I/O ring: the I/O board's inputs (69), the sensor
// board's inputs (71) and the sensor board's analog inputs (73).
//
// The inputs pages of the two boards are one definition built for each
// board. Every input row carries the index of its input as data: Ok selects
// that input before the list editor opens, and the editor names and writes
// the input the device's CurrentInput (CurrentSDXInput) holds. The row
// widget still finds the row of the input just written by the digit of its
// label, so the labels keep their numbers where the widget reads them.
//
// F5 belongs to the row of an analog input: the I/O board's (row 13 on a
// board of revision J or later) opens the I/O board's analog input setup,
// each of the sensor board's six (page 73) opens the sensor board's setup
// for that input. The sensor board's inputs page has no analog input row,
// so its F5 is never offered.
//
// While the I/O board's inputs page or the analog inputs page exists, the
// sensor type of its analog inputs (32806, 32808) is held read-only: the
// setups opened from there show the type without offering it. The hold ends
// with the page object, however the page goes.
//
// GUI thread only.
#pragma once

#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens {

// What the three pages share: whether F5 is offered, which follows the
// selected row (the definitions' F5 reads it).
class InputsPage : public Frame::Pages::Page {
public:
    InputsPage(const Frame::Pages::Definition& def, bool setupKeyShown);
    ~InputsPage() override;

    bool SetupKeyShown = false;
};

class IOScreen2 : public InputsPage {
public:
    IOScreen2();
    ~IOScreen2() override;

protected:
    // The heading counts seven pages while sensor boards are configured.
    void ApplyOwnTexts() override;
};

class IOScreen4 : public InputsPage {
public:
    IOScreen4();
    ~IOScreen4() override;
};

class IOScreen6 : public InputsPage {
public:
    IOScreen6();
    ~IOScreen6() override;
};

// The definitions: the inputs page of the I/O board (69) or of the sensor
// board (71), and the sensor board's analog inputs page (73).
const Frame::Pages::Definition& InputsDefinition(bool sensorBoard);
const Frame::Pages::Definition& AnalogInputsDefinition();

// Rows of the pages, for the tests.
namespace InputPages {
// The I/O board's page: its inputs from row 4, the air input at row 10, the
// analog input at row 13.
inline constexpr int32_t kIOFirstInputRow = 4;
inline constexpr int32_t kIOAirRow = 10;
inline constexpr int32_t kIOAnalogRow = 13;
// The sensor board's page: its inputs from row 7, the air sensor at row 11.
inline constexpr int32_t kSensorFirstInputRow = 7;
inline constexpr int32_t kSensorAirRow = 11;
// The analog inputs page: input p at row 6 + p.
inline constexpr int32_t kFirstAnalogRow = 6;
inline constexpr int32_t kAnalogInputs = 6;
}  // namespace InputPages

}  // namespace Screens
