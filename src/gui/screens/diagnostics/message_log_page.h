// The diagnostics page that opens the log viewer: the log to view (the
// message, water detector, smart pump or differential-pressure log) and,
// for the message log, a category and a date and time range; F5 opens the
// viewer on that choice and F4 the log setup pages, both over this page.
//
// Rows: 0 the log; with the message log chosen also 1 the category, 3-4 the
// start date and time and 6-7 the end date and time (2, 5 and the rest
// blank). The six fields are the GUI's own: they are never sent to the
// register and keep their values for the life of the program. Every page
// object starts its range anew (Init): from the register's date at the
// start of the day to its date and time now; the log and the category keep
// the operator's last choice. Each focus gain loads every row again, so
// that the rows follow a log chosen in the editor.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/screens/diagnostics/diag_page.h"

namespace Screens {

// The rows by item number.
namespace MessageLogRows {
inline constexpr int32_t kLogType = 0;
inline constexpr int32_t kCategory = 1;
inline constexpr int32_t kStartDate = 3;
inline constexpr int32_t kStartTime = 4;
inline constexpr int32_t kEndDate = 6;
inline constexpr int32_t kEndTime = 7;
}  // namespace MessageLogRows

const Frame::Pages::Definition& MessageLogPageDefinition();

class DiagScreen7 : public Diagnostics::DiagPage {
public:
    DiagScreen7();
    ~DiagScreen7() override;

protected:
    // Every row loaded again.
    void FocusSteps() override;

private:
    // The range reset: start and end date the register's date, the start
    // time midnight, the end time the register's time, as the device's
    // field objects hold them now.
    void Init();
};

}  // namespace Screens
