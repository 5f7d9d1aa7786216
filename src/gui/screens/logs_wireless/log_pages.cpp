// The log setup pages (gui/screens/logs_wireless/log_pages.h).
#include "gui/screens/logs_wireless/log_pages.h"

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

const Frame::Pages::Definition& DataLogSetupDefinition()
{
    static const Frame::Pages::Definition d =
        page_definition(Application::ScreenNo::LogSetupScreen0, QVRStringsLoggingSetup1of2Menu);
    return d;
}

const Frame::Pages::Definition& MessageLogSetupDefinition()
{
    static const Frame::Pages::Definition d =
        page_definition(Application::ScreenNo::LogSetupScreen1, QVRStringsLoggingSetup2of2Menu);
    return d;
}

LogSetupScreen0::LogSetupScreen0()
    : Page(DataLogSetupDefinition())
{ }

LogSetupScreen0::~LogSetupScreen0() = default;

LogSetupScreen1::LogSetupScreen1()
    : Page(MessageLogSetupDefinition())
{ }

LogSetupScreen1::~LogSetupScreen1() = default;

void RegisterLogSetupPages()
{
    namespace No = Application::ScreenNo;
    (void)Application::ScreenTable::Register<LogSetupScreen0>(No::LogSetupScreen0);
    (void)Application::ScreenTable::Register<LogSetupScreen1>(No::LogSetupScreen1);
    Frame::Pages::RegisterDefinition(DataLogSetupDefinition());
    Frame::Pages::RegisterDefinition(MessageLogSetupDefinition());
}

}  // namespace Screens
