// The security page (gui/screens/calibration/security_page.h): its rows as
// data, its soft keys, the shutdown mode, and the registration of the
// security and factory pages.
//
// Which row may be edited is the global object's rule at the register's
// level: the factory key (class 8) always, the maintenance key while bit 1
// of the level is set (levels 2 and 3, and with a delivery's bit 7), every
// other field at a level at least its class. The lock icon, Home and the
// software-update key follow the seal (calibration mode), not the level.
#include "gui/screens/calibration/security_page.h"

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/log_dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

using namespace Frame::Pages;

// The log screen's audit-trail view.
constexpr uint8_t kAuditLog = 2;

bool calibration_mode() { return (uint32_t(Frame::device().DeliveryStatus) & REG_CALIBRATION_MODE) != 0; }

bool from_shutdown(Page& page)
{
    // Asked by the engine while the page is still being made, when it is no
    // security page yet: not in shutdown mode then.
    auto* security = dynamic_cast<SecurityScreen0*>(&page);
    return security && security->FromShutdownScreen;
}

bool seal_open(Page&) { return calibration_mode(); }

bool not_from_shutdown(Page& page) { return !from_shutdown(page); }

void open_software_update(Page&)
{
    Application::LRGlobal& g = Frame::global();
    XPtr<Core::Group> update = Application::ScreenTable::New(Application::ScreenNo::SecurityScreen4);
    if (update)
        (void)g.LoadNewScreen(g.GetRootScreen(), update.get());
}

void open_audit_trail(Page&)
{
    Application::LRGlobal& g = Frame::global();
    XPtr<Core::Group> screen = Application::ScreenTable::New(Application::ScreenNo::LogScreen);
    auto* log = EwCastObject<Application::LogScreen>(screen);
    if (!log)
        return;
    // An empty audit trail shows its "no logs" page: the screen opens all
    // the same, as the operator asked for it.
    (void)log->OnSetLogScreenType(kAuditLog);
    (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
}

void hide_home(Page& page)
{
    page.LR.Buttons[0].OnSetVisible(false);
    page.LR.Lines[0].OnSetVisible(false);
}

// The lock observer's end: in shutdown mode Home stays hidden whatever the
// seal says; the maintenance key's row shows its key only at the levels that
// may edit it, so it is told of every change.
void on_security(Page& page)
{
    if (from_shutdown(page))
        hide_home(page);
    EwNotifyObjObservers(&Frame::device(), QVRF_MaintenanceKey);
}

void on_focus(Page& page)
{
    if (auto* security = dynamic_cast<SecurityScreen0*>(&page); security && security->FromShutdownScreen)
        security->ShowShutdownMode();
}

Definition security_page()
{
    Definition d;
    d.number = Application::ScreenNo::SecurityScreen0;
    d.heading = &QVRStringsSecurityHeading;
    d.rows = {
        NLRRow(QVRF_DateFormat, ValueFrom::OptionText),
        NLRRow(QVRF_Date),
        BlankRow(),
        LRRow(QVRF_CalibNumber),
        LRRow(QVRF_SerialID),
        BlankRow(),
        NLRRow(QVRF_MaintenanceKey),
        NLRRow(QVRF_UserKey),
        NLRRow(QVRF_UserSecurity, ValueFrom::OptionText),
        BlankRow(),
        NLRRow(QVRF_Language, ValueFrom::OptionText),
        NLRRow(QVRF_MenuAccessProtection, ValueFrom::OptionText),
        BlankRow(),
        LRRow(QVRF_QVRReset, ValueFrom::OptionText),
        BlankRow(),
        NLRRow(QVRF_FactoryKey),
    };
    d.closeLabel = &QVRStringsSetupMenu;
    d.f4 = {&QVRStringsSoftwareUpdate, seal_open, open_software_update};
    d.f5 = {&QVRStringsAuditTrail, not_from_shutdown, open_audit_trail};
    d.onSecurity = on_security;
    d.onFocus = on_focus;
    return d;
}

}  // namespace

const Frame::Pages::Definition& SecurityDefinition()
{
    static const Definition d = security_page();
    return d;
}

SecurityScreen0::SecurityScreen0()
    : Page(SecurityDefinition())
{
    GSKeyHandler.OnRelease = EwNewSlot(this, &SecurityScreen0::onPageKeyRelease);
}

SecurityScreen0::~SecurityScreen0() = default;

void SecurityScreen0::showAlarmKeyLabel()
{
    LR.Buttons[2].OnSetString(EwGetVariantOfString(QVRStringsAlarm) + EwGetVariantOfString(QVRStringsAlarmKeySuffix));
}

void SecurityScreen0::ShowShutdownMode()
{
    showAlarmKeyLabel();
    hide_home(*this);
    LR.Buttons[4].OnSetVisible(false);
    LR.Lines[4].OnSetVisible(false);
    Frame::device().dPShutdownInEffect = true;
}

void SecurityScreen0::ApplyOwnTexts()
{
    if (FromShutdownScreen)
        showAlarmKeyLabel();
}

void SecurityScreen0::onPageKeyRelease(XObject* sender)
{
    // F3 closes the page (the engine's), and the alarm beneath, if any, is
    // no longer being looked into.
    const bool closes = GSKeyHandler.Code == CoreKeyCodeF3 && Frame::SoftKeys::Usable(&LR.Buttons[2]);
    Frame::Screen::onKeyRelease(sender);
    if (closes)
        Frame::device().dPShutdownInEffect = false;
}

void RegisterSecurityPages()
{
    using Application::ScreenTable::Register;
    (void)Register<SecurityScreen0>(Application::ScreenNo::SecurityScreen0);
    (void)Register<SecurityScreen1>(Application::ScreenNo::SecurityScreen1);
    Frame::Pages::RegisterDefinition(SecurityDefinition());
    Frame::Pages::RegisterDefinition(FactoryDefinition());
}

}  // namespace Screens
