// The diagnostics page of the I/O board's digital valve test: in
// calibration mode its F5 arms the test and starts a delivery, which shows
// the gross quantity, the flow rate and the valve's open and close times;
// while the test runs F5 ends it and the keys that would leave the page
// say that the test is in progress.
//
// Rows: 1 the gross quantity in the volume unit, 2 the flow rate, 4 and 5
// the valve's open and close times in seconds; the others are blank. Each
// row follows its field while the page is shown.
//
// F5 has three looks, and its look is the page's whole state:
//
//   look      caption  colours                 F5 does
//   Start     Start    black on yellow         arms the test and starts
//   End       End      white on red            ends the delivery
//   disabled  either   black on the key grey   nothing (not even pressed)
//
// The caption follows the register's delivery bit: End while a delivery
// is open, Start otherwise; a delivery the page was opened over (the
// delivery screen's diagnostics key) leaves it as it was. With the seal
// closed the key is disabled; with it open the key works in the look the
// caption gives. While the caption is End, Home, the main menu's F3, Left
// and Right open the test-in-progress message instead of leaving; the
// error help still opens.
//
// The page never leaves for a delivery (the test is one). It disarms the
// test again when a start is refused and when the delivery it showed as
// End is over, however it ended; and a Start over a delivery already open
// only resumes it: an armed test left behind would end the next ordinary
// delivery once its flow stopped.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/screens/diagnostics/diag_page.h"

namespace Screens {

// The rows by item number.
namespace ValveTestRows {
inline constexpr int32_t kGrossQty = 1;
inline constexpr int32_t kFlowRate = 2;
inline constexpr int32_t kOpenTime = 4;
inline constexpr int32_t kCloseTime = 5;
}  // namespace ValveTestRows

const Frame::Pages::Definition& ValveTestDefinition();

class DiagScreen6 : public Diagnostics::DiagPage {
public:
    DiagScreen6();
    ~DiagScreen6() override;

    // The caption is End: a delivery (the test) runs.
    bool Running() const { return running_; }
    // F5 is not disabled.
    bool StartKeyWorks() const { return works_; }

    // The delivery observer's part: the caption from the delivery bit, the
    // keys over a delivery the page was opened over.
    void DeliveryChanged();
    // The lock observer's part: F5 disabled while the seal is closed.
    void SecurityChanged();
    // The page's keys before the engine's; true when taken.
    bool TakeKey(int32_t code, bool press);

    // The sub-title.
    Views::Text SubTitle;

protected:
    void FocusSteps() override;
    void ApplyOwnTexts() override;

private:
    void paintStartKey();
    void startTest();
    void endTest();

    bool running_ = false;
    bool works_ = true;
};

}  // namespace Screens
