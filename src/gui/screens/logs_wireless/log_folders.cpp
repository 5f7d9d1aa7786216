// The log folder pages (gui/screens/logs_wireless/log_folders.h).
#include "gui/screens/logs_wireless/log_folders.h"

#include "gui/bridge/screen_table.h"
#include "gui/screens/logs_wireless/wireless_screens.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

Frame::Pages::Definition page_definition(int16_t number, const XStringConstant& heading)
{
    Frame::Pages::Definition d;
    d.number = number;
    d.heading = &heading;
    d.closeLabel = &QVRStringsCloseButton;
    return d;
}

}  // namespace

const Frame::Pages::Definition& LogCopySelectionDefinition()
{
    static const Frame::Pages::Definition d =
        page_definition(Application::ScreenNo::LogSetupScreen2, QVRStringsCopyTransferLogFiles);
    return d;
}

const Frame::Pages::Definition& LogDeleteDefinition()
{
    static const Frame::Pages::Definition d =
        page_definition(Application::ScreenNo::LogSetupScreen3, QVRStringsDeleteLogFiles);
    return d;
}

const Frame::Pages::Definition& LogCopyDefinition()
{
    static const Frame::Pages::Definition d = page_definition(Application::ScreenNo::LogSetupScreen4, QVRStringsCopyTo);
    return d;
}

LogSetupScreen2::LogSetupScreen2()
    : Page(LogCopySelectionDefinition())
{ }

LogSetupScreen2::~LogSetupScreen2() = default;

LogSetupScreen3::LogSetupScreen3()
    : Page(LogDeleteDefinition())
{ }

LogSetupScreen3::~LogSetupScreen3() = default;

LogSetupScreen4::LogSetupScreen4()
    : Page(LogCopyDefinition())
{ }

LogSetupScreen4::~LogSetupScreen4() = default;

void RegisterLogFolderPages()
{
    namespace No = Application::ScreenNo;
    (void)Application::ScreenTable::Register<LogSetupScreen2>(No::LogSetupScreen2);
    (void)Application::ScreenTable::Register<LogSetupScreen3>(No::LogSetupScreen3);
    (void)Application::ScreenTable::Register<LogSetupScreen4>(No::LogSetupScreen4);
    Frame::Pages::RegisterDefinition(LogCopySelectionDefinition());
    Frame::Pages::RegisterDefinition(LogDeleteDefinition());
    Frame::Pages::RegisterDefinition(LogCopyDefinition());
}

}  // namespace Screens
