// The diagnostics page of the sensor board's six analog ports: each port's
// name and a square that is red while the register reports an error for the
// port, yellow while its loop current is above 4 mA and white otherwise,
// polled once a second while the page has the focus.
//
// The one list row is the sensor board's name. The port names are read at
// every focus gain (a port without a name shows its default label); the
// squares are recoloured only by the page's own timer, which runs while the
// page has the focus: a dialog over the page, or the page closed, stops it.
//
// A port's current is read live from the sensor board, one synchronous
// exchange on the board link per port. A board that does not answer holds
// the GUI thread for the link's time-out at each read, so a tick stops at
// its first failed read and the next tick starts at the port after it: one
// failed read a second at most, however many ports fail. A port whose
// status already reports an error is painted red without asking the board.
//
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>

#include "gui/screens/diagnostics/diag_page.h"
#include "gui/screens/diagnostics/indicator_panel.h"

namespace Screens {

const Frame::Pages::Definition& SensorValuesDefinition();

class DiagScreen5 : public Diagnostics::DiagPage {
public:
    static constexpr int32_t kPorts = 6;

    DiagScreen5();
    ~DiagScreen5() override;

    // The timer's tick: recolours the squares, port by port from the one
    // the last tick stopped after.
    void AnalogStatusBitUpdate(XObject* sender);

    // The port the next tick starts at: 0 after a tick that read every port
    // it had to, the port after the failed one otherwise.
    int32_t NextPort() const { return nextPort_; }

    Views::Text Title;
    // Port p's label, square and border.
    std::array<Diagnostics::IndicatorCell, kPorts> Ports;
    // The legend: input off (white), input on (yellow), error (red).
    std::array<Diagnostics::IndicatorCell, 3> Legend;
    Core::Timer AnalogStatusTimer;

protected:
    // Starts the timer and reads the ports' names.
    void FocusSteps() override;
    // Stops the timer before the engine lets the fields go.
    void OnFocusLost() override;
    void ApplyOwnTexts() override;

private:
    // Shows a port's name, or its default label for a port without one.
    void showName(int32_t port, const XString& name);

    // The constant each label shows while it shows no port name (null
    // while it shows one), for a change of language.
    std::array<const XStringConstant*, kPorts> labelTexts_{};
    int32_t nextPort_ = 0;
};

}  // namespace Screens
