// The log folder pages: the copy selection (79), which chooses the log
// folders to copy and the transaction export's format, the log delete page
// (80), which chooses the folders to delete (never the audit trail), both
// one check-box page over a table of folders, and the copy page (81), which
// chooses the drive and starts the copy.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/screens/frame/setup_page.h"

namespace Screens {

const Frame::Pages::Definition& LogCopySelectionDefinition();
const Frame::Pages::Definition& LogDeleteDefinition();
const Frame::Pages::Definition& LogCopyDefinition();

class LogSetupScreen2 : public Frame::Pages::Page {
public:
    LogSetupScreen2();
    ~LogSetupScreen2() override;
};

class LogSetupScreen3 : public Frame::Pages::Page {
public:
    LogSetupScreen3();
    ~LogSetupScreen3() override;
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
