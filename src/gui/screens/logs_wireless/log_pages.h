// The two log setup pages: the data logs (the differential-pressure gauge,
// smart pump, transaction and water detector logs; 77) and the message log
// with its ten categories (78), each log's enable box, time window, retain
// period and folder size over the drive footer. Left and Right lead from
// one to the other; F4 opens the log delete page and F5 the copy selection
// over them. The two are one page over a table of log rows.
//
// The page holds no log settings of its own: every row is read from the
// register when the list is built and again at every focus gain (after an
// editor closes, say), and Ok writes the new enable state at once. A write
// the register refuses shows the error screen with its code, and the row
// shows the stored state again.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <span>

#include "gui/screens/frame/setup_page.h"
#include "gui/screens/logs_wireless/drive_footer.h"

namespace Screens {

const Frame::Pages::Definition& DataLogSetupDefinition();
const Frame::Pages::Definition& MessageLogSetupDefinition();

namespace Logs {

// A log row of a page: the log definition it shows (0-14), whether its
// check box is the row's right one (the message categories, indented under
// the message log), its caption and the field holding the size of its
// folder (-1: none shown).
struct LogRow {
    int32_t definition;
    bool rightBox;
    const XStringConstant* caption;
    int32_t sizeField;
};

// The rows of the data-log page (items 1-4) and of the message-log page
// (items 1-11), in list order.
std::span<const LogRow> DataLogRows();
std::span<const LogRow> MessageLogRows();

}  // namespace Logs

// What the two pages share: their log rows, the drive footer and, on the
// message-log page, the message log's master switch.
class LogSetupPage : public Frame::Pages::Page {
public:
    LogSetupPage(const Frame::Pages::Definition& def, std::span<const Logs::LogRow> rows);
    ~LogSetupPage() override;

    // The log row of a list item (1 on); null for the header and past the end.
    const Logs::LogRow* LogRowAt(int32_t item) const;
    std::span<const Logs::LogRow> LogRows() const { return rows_; }

    // Greys the message categories (their boxes disabled, the selection
    // kept on the message log's row) while the message log is switched off,
    // and gives them back while it is on; nothing is written. A slot, so the
    // list's build can post it.
    void EnableDisableMsgLogs(XObject* sender);
    // Sets the master switch as the page shows it and applies it to the
    // category rows.
    void ShowMessagesEnabled(bool enabled);

    // The message log's master switch as the page last read or set it (the
    // message-log page only; always true on the data-log page).
    bool MessagesEnabled = true;

    Logs::DriveFooter Footer;

protected:
    void ApplyOwnTexts() override;

private:
    std::span<const Logs::LogRow> rows_;
};

class LogSetupScreen0 : public LogSetupPage {
public:
    LogSetupScreen0();
    ~LogSetupScreen0() override;
};

class LogSetupScreen1 : public LogSetupPage {
public:
    LogSetupScreen1();
    ~LogSetupScreen1() override;
};

}  // namespace Screens
