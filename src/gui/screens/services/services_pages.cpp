// The services pages (gui/screens/services/services_pages.h): one definition
// for both pages, the service rows, Ok on a service, F5 by the selected
// service, F4 on the CAN row, and the registration of the services pages and
// the register network setup.
//
// A service is reached through the service fields: its number written to
// ServiceIX selects it, and the service fields then describe it
// (ReadServiceParams). A number the register refuses leaves the field
// objects describing whatever was read before, so a row, F5 or Ok never acts
// on a service it could not select.
#include "gui/screens/services/services_pages.h"

#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/services/services_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

namespace {

using namespace Frame::Pages;
namespace No = Application::ScreenNo;

// Rows 2-15 of the first page show services 2-15; row 2 of the second page
// shows service 16.
constexpr int32_t kFirstServiceRow = 2;
constexpr int32_t kRows = 16;
constexpr int32_t kFirstPageServices = 2;
constexpr int32_t kSecondPageServices = 16;
// The activation's option Yes.
constexpr int32_t kActivated = 0;
// A long service name runs past the row's left column rather than be cut.
constexpr int32_t kLeftLabelRight = 130;
constexpr int32_t kNameWidening = 1000;

// The row's column texts reach above the row's top edge: centred vertically
// they sit in the row, as on the other pages' column rows.
constexpr int32_t kMiddle = ViewsTextAlignmentAlignVertCenter;
constexpr int32_t kLeft = ViewsTextAlignmentAlignHorzLeft | kMiddle;
constexpr int32_t kRight = ViewsTextAlignmentAlignHorzRight | kMiddle;
constexpr int32_t kCentred = ViewsTextAlignmentAlignHorzCenter | kMiddle;

// The setups F5 opens, by service: its label and the screen.
struct Setup {
    int32_t service;
    const XStringConstant* label;
    XPtr<Core::Group> (*open)();
};

template <int16_t Number>
XPtr<Core::Group> numbered()
{
    return Application::ScreenTable::New(Number);
}

template <int16_t After>
XPtr<Core::Group> unnumbered()
{
    return Application::ScreenTable::NewUnnumbered(After);
}

// clang-format off
const Setup kSetups[] = {
    {DPGaugeService,           &QVRStringsdPSetup,          numbered<No::dPSensorSetupScreen>},
    {QVRKxNetService,          &QVRStringsSetupNetwork,     numbered<No::QVRKxNetworkSetup>},
    {WaterSensorService,       &QVRStringsWaterSensor,      numbered<No::WaterSensorSetupScreen>},
    {TankInventoryService,     &QVRStringsTankSetup,        unnumbered<No::TankSetupScreenAfter>},
    {PumpControlService,       &QVRStringsPumpControlSetup, numbered<No::PumpControlSetupScreen>},
    {RecoveryService,          &QVRStringsWasteOilSetup,    unnumbered<No::WasteOilSetupAfter>},
};
// clang-format on

const Setup* setup_of(int32_t service)
{
    for (const Setup& s : kSetups)
        if (s.service == service)
            return &s;
    return nullptr;
}

using Application::global;

Widgets::LRListItem* row_view(Page& page, int32_t item)
{
    return EwCastObject<Widgets::LRListItem>(global().GetCurrentListViewItem(item, &page.LR.VerticalList));
}

// The service a row stands for; -1 for a row of no service.
int32_t service_of(Page& page, int32_t item)
{
    const Row* def = page.RowAt(item);
    return def && def->kind == RowKind::Own && def->field == QVRF_ServiceActivated ? def->index : -1;
}

// Selects a service and reads its fields; false, with the field objects as
// they were, when the register refused it.
bool select_service(int32_t service)
{
    Application::LRGlobal& g = global();
    const XString number = EwNewStringInt(service);
    g.ReadServiceParams(number);
    const QVRFields::QVRField* index = g.GetQVRField(QVRF_ServiceIX);
    return index && EwCompString(index->FieldValue, number) == 0;
}

int32_t activation_now()
{
    const QVRFields::QVRField* activated = global().GetQVRField(QVRF_ServiceActivated);
    return activated ? global().StringToInt32(activated->FieldValue) : -1;
}

bool first_page(Page& page) { return page.Def().number == No::ServicesScreen0; }

// ---- Rows ----

void fill_titles(Page&, Widgets::LRListItem& row, const Row&)
{
    row.OnSetFieldNum(-1);
    row.OnSetIsLabelItem(true);
    for (Widgets::QVRTextField* text : {&row.LeftLabelText, &row.LeftHeaderText, &row.LeftValueText,
                                        &row.RightLabelText, &row.RightHeaderText, &row.RightValueText})
        text->OnSetFont(&QVRResources::FontSemiBoldM());
    row.OnSetLeftLabel(EwGetVariantOfString(QVRStringsService));
    row.OnSetRightValue(EwGetVariantOfString(QVRStringsActivated));
}

void fill_service(Page&, Widgets::LRListItem& row, const Row& def)
{
    row.LeftLabelText.OnSetAlignment(kLeft);
    row.LeftHeaderText.OnSetAlignment(kRight);
    row.LeftValueText.OnSetAlignment(kCentred);
    row.RightLabelText.OnSetAlignment(kCentred);
    row.RightHeaderText.OnSetAlignment(kLeft);
    row.RightValueText.OnSetAlignment(kCentred);
    XRect name = row.LeftLabelText.OnGetBounds();
    name.Point2.X = kLeftLabelRight + kNameWidening;
    row.LeftLabelText.OnSetBounds(name);
    // The number before the binding: the row renders as it is bound.
    row.OnSetServiceNumber(def.index);
    row.OnSetFieldNum(def.field);
    if (!select_service(def.index))
        return;
    Application::LRGlobal& g = global();
    if (const QVRFields::QVRField* serviceName = g.GetQVRField(QVRF_ServiceName))
        row.OnSetLeftLabel(serviceName->FieldValue);
    const QVRFields::QVRField* activated = g.GetQVRField(QVRF_ServiceActivated);
    const int32_t a = activation_now();
    if (activated && a >= 0 && a < activated->ActiveListSize && a < QVRFields::OptionTexts::Capacity)
        row.OnSetRightValue(activated->ListItems[a]);
}

// ---- F4 and F5 ----

// F5 is offered for the selected row's setup while its service is activated.
void evaluate_setup_key(Page& page)
{
    auto* services = dynamic_cast<ServicesPage*>(&page);
    if (!services)
        return;
    services->SetupRow = -1;
    const int32_t item = page.LR.VerticalList.OnGetSelectedItem();
    const int32_t service = service_of(page, item);
    const Setup* setup = first_page(page) ? setup_of(service) : nullptr;
    if (setup && select_service(service) && activation_now() == kActivated) {
        services->SetupRow = item;
        page.LR.Buttons[4].OnSetConstant(*setup->label);
    }
    page.ShowPageKeys();
}

bool setup_key_shown(Page& page)
{
    // Asked by the engine while the page is still being made.
    auto* services = dynamic_cast<ServicesPage*>(&page);
    return services && services->SetupRow >= 0;
}

void open_setup(Page& page)
{
    auto* services = dynamic_cast<ServicesPage*>(&page);
    const Setup* setup = services ? setup_of(service_of(page, services->SetupRow)) : nullptr;
    if (!setup)
        return;
    Application::LRGlobal& g = global();
    if (XPtr<Core::Group> screen = setup->open())
        (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
}

// The CAN monitor is offered on the CAN row, whatever the service's
// activation: it shows what the bus carries.
bool monitor_key_shown(Page& page)
{
    return first_page(page) && service_of(page, page.LR.VerticalList.OnGetSelectedItem()) == CANService;
}

void open_monitor(Page&)
{
    Application::LRGlobal& g = global();
    if (XPtr<Core::Group> monitor = Application::ScreenTable::New(No::DiagScreen8))
        (void)g.LoadNewScreen(g.GetRootScreen(), monitor.get());
}

// ---- Keys ----

// Ok on a service row: the service becomes the one the row widget and the
// activation's follow-ups work on, and its activation's editor opens where
// the operator may change it. Ok on any other row does nothing.
bool on_ok(Page& page, int32_t item)
{
    const int32_t service = service_of(page, item);
    if (service < 0)
        return true;
    Application::LRGlobal& g = global();
    Frame::device().OnSetCurrentService(EwNewStringInt(service));
    if (!select_service(service))
        return true;
    Widgets::LRListItem* row = row_view(page, item);
    if (row && g.IsFieldEditable(QVRF_ServiceActivated))
        (void)g.OpenEditDialog(g.GetRootScreen(), QVRF_ServiceActivated, -1, XString());
    return true;
}

// Home applies the port assignments as edited; Close and paging do not.
void on_leave(Page&, Leave how)
{
    if (how == Leave::Home)
        EWResetPortAssignments();
}

XPtr<Core::Group> second_page(Page&) { return Application::ScreenTable::NewUnnumbered(No::ServicesScreen1After); }

XPtr<Core::Group> first_page_again(Page&) { return Application::ScreenTable::New(No::ServicesScreen0); }

Definition services_page(int32_t firstService)
{
    const bool first = firstService == kFirstPageServices;
    Definition d;
    d.number = first ? No::ServicesScreen0 : int16_t(-1);
    d.heading = first ? &QVRStringsServicesHeading : &QVRStringsServicesHeading2of2;
    d.headingBox = {280, 9, 517, 42};
    d.leftArrowBox = first ? XRect{294, 7, 324, 47} : XRect{290, 7, 320, 47};
    d.rightArrowBox = {473, 7, 503, 47};
    d.closeLabel = &QVRStringsCloseButton;
    d.rows.push_back(OwnRow(-1, 0, fill_titles, DrawnBy::NLR));
    d.rows.push_back(BlankRow());
    const int32_t lastService = first ? kSecondPageServices - 1 : kSecondPageServices;
    for (int32_t service = firstService; service <= lastService; ++service)
        d.rows.push_back(OwnRow(QVRF_ServiceActivated, service, fill_service));
    while (int32_t(d.rows.size()) < kRows)
        d.rows.push_back(BlankRow());
    if (first) {
        d.f4 = {&QVRStringsCANMonitor, monitor_key_shown, open_monitor};
        // The label follows the selected service.
        d.f5 = {&QVRStringsdPSetup, setup_key_shown, open_setup};
        d.onFocus = evaluate_setup_key;
        d.onLanded = evaluate_setup_key;
    }
    d.left = first ? second_page : first_page_again;
    d.right = d.left;
    d.onOk = on_ok;
    d.onLeave = on_leave;
    return d;
}

}  // namespace

const Frame::Pages::Definition& ServicesPageDefinition(int32_t firstService)
{
    static const Definition first = services_page(kFirstPageServices);
    static const Definition second = services_page(kSecondPageServices);
    return firstService == kSecondPageServices ? second : first;
}

ServicesPage::ServicesPage(const Frame::Pages::Definition& def)
    : Page(def)
{
    ShowPageKeys();
}

ServicesPage::~ServicesPage() = default;

void ServicesPage::ApplyOwnTexts()
{
    if (const Setup* setup = setup_of(service_of(*this, SetupRow)))
        LR.Buttons[4].OnSetConstant(*setup->label);
}

ServicesScreen0::ServicesScreen0()
    : ServicesPage(ServicesPageDefinition(kFirstPageServices))
{ }

ServicesScreen0::~ServicesScreen0() = default;

ServicesScreen1::ServicesScreen1()
    : ServicesPage(ServicesPageDefinition(kSecondPageServices))
{ }

ServicesScreen1::~ServicesScreen1() = default;

void RegisterServicesPages()
{
    using namespace Application::ScreenTable;
    (void)Register<ServicesScreen0>(No::ServicesScreen0);
    (void)RegisterUnnumbered<ServicesScreen1>(No::ServicesScreen1After);
    (void)Register<QVRKxNetworkSetup>(No::QVRKxNetworkSetup);
    Frame::Pages::RegisterDefinition(ServicesPageDefinition(kFirstPageServices));
    Frame::Pages::RegisterDefinition(ServicesPageDefinition(kSecondPageServices));
    Frame::Pages::RegisterDefinition(NetworkSetupDefinition());
}

}  // namespace Screens
