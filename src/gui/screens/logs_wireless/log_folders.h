// The log folder pages: the copy selection (79), which chooses the log
// folders to copy and the transaction export's format, the log delete page
// (80), which chooses the folders to delete (never the audit trail), both
// one check-box page over a table of folders, and the copy page (81), which
// chooses the drive and starts the copy.
//
// The folders are bits of one set, the same for the pages, the dialogs and
// the register's copy and delete: 0x01 transactions, 0x02 messages, 0x04
// the audit trail, 0x08 the water detector, 0x10 the smart pump, 0x20 the dP
// gauge. A selection lives in its page only: every page opens with all its
// folders ticked, and F5 (copy or delete) shows only while one is.
//
// Each page closes when the security level falls to 1 or lower, where
// nothing on it may be changed. An open delivery gives such a level too (the
// register's level then carries it): over the active delivery it was
// reached from, the page alone goes and the log setup page beneath it
// stays; a delivery that starts under a page reached otherwise returns home.
// The copy selection and the delete page show the drive footer, whose
// figures and the folder sizes are refreshed while either page has the
// focus.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <span>

#include "gui/screens/frame/setup_page.h"
#include "gui/screens/logs_wireless/drive_footer.h"
#include "gui/widgets/check_box.h"

namespace Screens {

const Frame::Pages::Definition& LogCopySelectionDefinition();
const Frame::Pages::Definition& LogDeleteDefinition();
const Frame::Pages::Definition& LogCopyDefinition();

namespace Logs {

// A check box of the log pages' rows, its caption (a log's or a folder's
// name) reaching over the name column to its end. The rows are 24 px, the
// box 30 px, centred 2 px above the row's middle: the caption's text is set
// 2 px lower, so that a capital's accent over a word with a descender
// ("Étalonnage") stays inside the row.
void PlaceCheckBox(Widgets::CheckBox& box);

// One log folder of a selection page, in its row: the folder's bit, the
// check box's caption and the field of the folder's size (-1: none shown).
struct LogFolder {
    uint32_t bit;
    const XStringConstant* caption;
    int32_t sizeField;
};

// A page of check boxes over log folders, one row each from row 1, under
// the drive footer.
class FolderChoicePage : public Frame::Pages::Page {
public:
    FolderChoicePage(const Frame::Pages::Definition& def, std::span<const LogFolder> folders);
    ~FolderChoicePage() override;

    // The folders ticked now, a bit each.
    virtual uint32_t& Selection() = 0;
    std::span<const LogFolder> Folders() const { return folders_; }
    // The folder of a row; null for a row that shows none.
    const LogFolder* FolderOf(int32_t item) const;
    // Ok on a folder's row: its box ticked or cleared, and F5 shown while
    // any box is ticked.
    void Toggle(int32_t item);

    DriveFooter Footer;

protected:
    void ApplyOwnTexts() override;

private:
    std::span<const LogFolder> folders_;
};

}  // namespace Logs

class LogSetupScreen2 : public Logs::FolderChoicePage {
public:
    LogSetupScreen2();
    ~LogSetupScreen2() override;

    uint32_t& Selection() override { return CopyFlag; }

    // The folders to copy, handed to the copy page by F5.
    uint32_t CopyFlag = 0;
};

class LogSetupScreen3 : public Logs::FolderChoicePage {
public:
    LogSetupScreen3();
    ~LogSetupScreen3() override;

    uint32_t& Selection() override { return DeleteFlag; }

    // The folders to delete, handed to the question F5 asks.
    uint32_t DeleteFlag = 0;
};

class LogSetupScreen4 : public Frame::Pages::Page {
public:
    LogSetupScreen4();
    ~LogSetupScreen4() override;

    // The folders to copy (the copy selection's bits), set by the opener
    // before the page is shown.
    uint32_t CopyFlag = 0;
};

}  // namespace Screens
