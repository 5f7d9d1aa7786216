// The log setup pages on the rig with the board simulator attached.
#include <gtest/gtest.h>

#include "gui/bridge/screen_table.h"
#include "gui/screens/logs_wireless/ftp_page.h"
#include "gui/screens/logs_wireless/log_folders.h"
#include "gui/screens/logs_wireless/log_pages.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;

class LogPagesOpen : public PageRig { };

// Each log page and the FTP page is made by its number, with its heading.
TEST_F(LogPagesOpen, EachPageByItsNumberWithItsHeading)
{
    BootReadyOnTop();
    struct Case {
        int16_t number;
        const char* heading;
    };
    const Case cases[] = {
        {No::LogSetupScreen0, "Logging setup 1/2"}, {No::LogSetupScreen1, "Logging setup 2/2"},
        {No::LogSetupScreen2, "Copy log files"},    {No::LogSetupScreen3, "Delete log files"},
        {No::LogSetupScreen4, "Copy to"},           {No::WirelessScreen3, "FTP setup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Frame::Pages::Page& page = OpenPage(c.number);
        EXPECT_EQ(page.Def().number, c.number);
        EXPECT_EQ(Heading(page), c.heading);
    }
}

}  // namespace
}  // namespace guitest
