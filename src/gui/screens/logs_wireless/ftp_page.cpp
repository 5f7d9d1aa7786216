// The FTP page (gui/screens/logs_wireless/ftp_page.h).
//
// Three rows of the register's own settings (user name, password and the
// server's address and folder, entered without a scheme); the fields are
// not legally relevant, so the NLR part draws them. The row widget shows the
// password as one mask character per character, and its editor takes a new
// one masked; the stored password stays until a new one is confirmed.
//
// Transmit hands the upload to the register, which runs one upload at a
// time and reports only to the message log: the page shows nothing of its
// outcome. An upload that cannot start for want of a user name or a
// destination is said on an error screen at once, not left to the log.
// Left and Right go on to the wireless pages that are set up: Right to the
// Bluetooth page before the WiFi page, Left the other way round; with
// neither set up they do nothing. A delivery that starts while the page is
// shown returns home, whoever opened it. The edit rights of the rows follow
// the security level, so the page watches the level itself too.
#include "gui/screens/logs_wireless/ftp_page.h"

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/file_natives.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/screens/logs_wireless/wireless_links.h"
#include "gui/screens/logs_wireless/wireless_screens.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

using namespace Frame::Pages;
namespace No = Application::ScreenNo;

// The list's rows; those after the three settings are blank.
constexpr int32_t kListRows = 16;

void transmit(Page&)
{
    if (EWSendCompTranViaFTP())
        return;
    Application::LRGlobal& g = Frame::global();
    XPtr<Application::ErrorScreen> error = EwNewObject<Application::ErrorScreen>();
    error->OnSetTitle(QVRStringsFTPNotTransmitted);
    error->OnSetInfoText(QVRStringsFTPSettingsIncomplete);
    (void)g.LoadNewScreen(g.GetRootScreen(), error.get());
}

XPtr<Core::Group> right_page(Page&) { return Wireless::RingNeighbour(Wireless::Ring::Ftp, true); }
XPtr<Core::Group> left_page(Page&) { return Wireless::RingNeighbour(Wireless::Ring::Ftp, false); }

XRef system_security_ref()
{
    return EwNewRef(&Frame::device(), &Application::DeviceClass::OnGetSystemSecurity,
                    &Application::DeviceClass::OnSetSystemSecurity);
}

}  // namespace

const Definition& FtpPageDefinition()
{
    static const Definition def = [] {
        Definition d;
        d.number = No::WirelessScreen3;
        d.heading = &QVRStringsFTPSetup;
        d.headingBox = {322, 10, 471, 40};
        d.leftArrowBox = {302, 7, 332, 47};
        d.rightArrowBox = {461, 7, 491, 47};
        d.listBounds = {10, 55, 790, 437};
        d.rows = {BothRow(QVRF_FTPUserName), BothRow(QVRF_FTPPassword), BothRow(QVRF_FTPURL)};
        d.rowCount = kListRows;
        d.closeLabel = &QVRStringsCloseButton;
        d.f5 = {&QVRStringsTransmit, nullptr, transmit};
        d.left = left_page;
        d.right = right_page;
        // The delivery observer runs only when the register's state
        // changes, not at a focus gain.
        d.runOnFocus = kAllObservers & ~kDeliveryOpen;
        return d;
    }();
    return def;
}

WirelessScreen3::WirelessScreen3()
    : Page(FtpPageDefinition())
{
    // The level alone may change (the user key): the selection follows it as
    // it follows the seal.
    Observers.Watch(system_security_ref(), EwNewSlot(this, &Page::OnSecurityLevelUpdate), false);
}

WirelessScreen3::~WirelessScreen3() = default;

void RegisterFtpPage()
{
    (void)Application::ScreenTable::Register<WirelessScreen3>(No::WirelessScreen3);
    RegisterDefinition(FtpPageDefinition());
}

}  // namespace Screens
