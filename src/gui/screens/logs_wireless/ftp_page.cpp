// The FTP page (gui/screens/logs_wireless/ftp_page.h).
#include "gui/screens/logs_wireless/ftp_page.h"

#include "gui/bridge/screen_table.h"
#include "gui/screens/logs_wireless/wireless_screens.h"
#include "gui/texts/texts.h"

namespace Screens {

const Frame::Pages::Definition& FtpPageDefinition()
{
    static const Frame::Pages::Definition d = [] {
        Frame::Pages::Definition d;
        d.number = Application::ScreenNo::WirelessScreen3;
        d.heading = &QVRStringsFTPSetup;
        d.closeLabel = &QVRStringsCloseButton;
        return d;
    }();
    return d;
}

WirelessScreen3::WirelessScreen3()
    : Page(FtpPageDefinition())
{ }

WirelessScreen3::~WirelessScreen3() = default;

void RegisterFtpPage()
{
    (void)Application::ScreenTable::Register<WirelessScreen3>(Application::ScreenNo::WirelessScreen3);
    Frame::Pages::RegisterDefinition(FtpPageDefinition());
}

}  // namespace Screens
