// The first diagnostics page: the I/O board's identity and counters and the
// register's calibration bookkeeping; F4 prints the diagnostics ticket, F5
// opens the about screen.
//
// Rows: 0 the board's name, 1 its hardware revision, 2-3 the gross and net
// counts, then temperature, flow rate, pulser reversals, the calibration
// number, date and event counters, the supply voltage (a revision J board or
// later only), the prover quantity and the densitometer's state, density
// and temperature. Each row follows its field while the page is shown.
//
// F4 is withdrawn for good once the printer is found gone while the page
// object lives; a page opened anew with a printer offers it again. Entering
// the ring here reads the number of sensor boards again, which the other
// pages use for the page set.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/screens/diagnostics/diag_page.h"

namespace Screens {

// The rows by item number.
namespace BoardInfoRows {
inline constexpr int32_t kBoardName = 0;
inline constexpr int32_t kHardwareRevision = 1;
inline constexpr int32_t kGrossCount = 2;
inline constexpr int32_t kNetCount = 3;
inline constexpr int32_t kSupplyVoltage = 11;
inline constexpr int32_t kDensityState = 13;
}  // namespace BoardInfoRows

const Frame::Pages::Definition& BoardInformationDefinition();

class DiagScreen0 : public Diagnostics::DiagPage {
public:
    DiagScreen0();
    ~DiagScreen0() override;

    // False once the printer was found gone while this page was shown.
    bool PrintOffered() const { return printOffered_; }
    // The printer observer's addition: F4 withdrawn while no printer is
    // connected, and never offered again by this page object.
    void PrinterChecked();

protected:
    void FocusSteps() override;

private:
    bool printOffered_ = true;
};

}  // namespace Screens
