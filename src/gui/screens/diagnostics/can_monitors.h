// The diagnostics pages of the register's CAN traffic: the received and the
// transmitted messages, one row per message kind of the CAN manager's
// tables with the last frame's identifier, type, status, time, count, length
// and data, one table row refreshed every 100 ms while the page has the
// focus. The two are one page over the two tables.
//
// The list's row 0 is the column header; table row r (1-10) is shown on list
// row r + 1, so rows 2-11 carry the table and each is refreshed once a
// second. The position in the table is the table reader's, not the page's:
// a page opened again, or uncovered, goes on with the row after the last
// one shown. The refresh stands still while the page is covered (the error
// list over it) and stops with the page.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/screens/diagnostics/diag_page.h"
#include "gui/widgets/qvr_text_field.h"

namespace Screens {

const Frame::Pages::Definition& CanReceiveDefinition();
const Frame::Pages::Definition& CanTransmitDefinition();

namespace Diagnostics {

// A table's reader: copies the seven texts of the row at the table's read
// position into a row buffer and returns the row the next call reads (1-10).
using CanTableReader = int32_t (*)(char* rowTexts);

// The list row that shows the row a reader has just copied, from the row it
// names next (1 after row 10); -1 for an answer outside 1-10.
int32_t CanMonitorListRow(int32_t next);

class CanMonitorPage : public DiagPage {
public:
    CanMonitorPage(const Frame::Pages::Definition& def, int32_t place, const XStringConstant& subHeading,
                   CanTableReader read);
    ~CanMonitorPage() override;

    // The timer's slot: the next table row copied and shown on its list
    // row.
    void UpdateRow(XObject* sender);

    // The sub-heading under the heading.
    Widgets::QVRTextField Text3;
    // 100 ms, running only while the page has the focus.
    Core::Timer UpdateTimer;

protected:
    void OnFocusGained() override;
    void OnFocusLost() override;
    void ApplyOwnTexts() override;

private:
    const XStringConstant& subHeading_;
    CanTableReader read_;
    // One column's text on its way to the row: its capacity is kept, so a
    // refresh builds no string of its own.
    XString column_;
};

}  // namespace Diagnostics

// The received-message monitor (63).
class DiagScreen8 : public Diagnostics::CanMonitorPage {
public:
    DiagScreen8();
    ~DiagScreen8() override;
};

// The transmitted-message monitor (64).
class DiagScreen9 : public Diagnostics::CanMonitorPage {
public:
    DiagScreen9();
    ~DiagScreen9() override;
};

}  // namespace Screens
