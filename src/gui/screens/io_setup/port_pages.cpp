// The serial ports page (gui/screens/io_setup/port_pages.h): its rows as data,
// the port rows and column titles both ports pages share, Ok on a port, the
// sensor boards counted at each focus gain, and the registration of both
// pages.
//
// A port is reached through the port fields: its index written to PortNumber
// selects it, and the port fields then describe it (ReadPortParams). A
// selection the register refuses, or a port whose service it cannot read,
// leaves the field objects describing whatever was read before, so nothing is
// shown, kept or edited for such a port: its row keeps what it showed.
#include "gui/screens/io_setup/port_pages.h"

#include <array>
#include <iterator>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/io_setup/io_pages.h"
#include "gui/screens/io_setup/io_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens::PortRows {

namespace {

// Bits of ServicePortSettings: the settings the port's service uses.
constexpr int32_t kUsesBaud = 1;
constexpr int32_t kUsesTimeout = 2;
constexpr int32_t kUsesRetries = 4;
constexpr int32_t kUsesWiFiPort = 8;

// The row lays its service column out from x 131; a port row widens it 20 px
// to the left, for service names are longer than the title above them. The
// edge is set, not moved, so that a row loaded again stays where it was.
constexpr int32_t kRowServiceColumnLeft = 131;
constexpr int32_t kServiceColumnWidening = 20;
constexpr int32_t kServiceColumnLeft = kRowServiceColumnLeft - kServiceColumnWidening;

constexpr int32_t kLeftAligned = ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter;
constexpr int32_t kRightAligned = ViewsTextAlignmentAlignHorzRight | ViewsTextAlignmentAlignVertCenter;

// The option text a list field's value names, when it is one of the options
// in use; null otherwise.
const XString* option_of(int32_t field)
{
    const QVRFields::QVRField* object = Frame::global().GetQVRField(field);
    const int32_t at = IOPages::FieldNumber(field);
    if (!object || at < 0 || at >= object->ActiveListSize || at >= QVRFields::OptionTexts::Capacity)
        return nullptr;
    return &object->ListItems[at];
}

std::array<Widgets::QVRTextField*, 6> columns_of(Widgets::LRListItem& row)
{
    return {&row.LeftLabelText,  &row.LeftHeaderText,  &row.LeftValueText,
            &row.RightLabelText, &row.RightHeaderText, &row.RightValueText};
}

}  // namespace

bool SelectPort(int32_t port)
{
    Application::LRGlobal& g = Frame::global();
    const XString index = EwNewStringInt(port);
    // The port's service is what every other port field is read for: a port
    // whose service cannot be read is not shown with the names and settings
    // of whatever was read before.
    if (g.SetQVRFieldValue(QVRF_PortNumber, index) != 0)
        return false;
    XPtr<QVRFields::QVRReturnInfo> service = g.GetQVRFieldValue(QVRF_Service);
    if (!service || service->ReturnCode != 0)
        return false;
    g.ReadPortParams(index);
    return true;
}

void FillPortRow(Widgets::LRListItem& row, int32_t port, PortKind kind, const XString& name)
{
    for (Widgets::QVRTextField* column : columns_of(row)) {
        column->OnSetFont(&QVRResources::FontListData());
        column->OnSetAlignment(kRightAligned);
    }
    row.LeftLabelText.OnSetAlignment(kLeftAligned);
    XRect service = row.LeftHeaderText.OnGetBounds();
    service.Point1.X = kServiceColumnLeft;
    row.LeftHeaderText.OnSetBounds(service);

    row.OnSetLeftLabel(name + EwLoadString(Frame::Pages::LabelSuffix));
    if (!SelectPort(port))
        return;
    const int32_t settings = IOPages::FieldNumber(QVRF_ServicePortSettings);
    row.OnSetLeftHeader(IOPages::FieldText(QVRF_ServiceName));
    row.OnSetRightHeader((settings & kUsesTimeout) ? IOPages::FieldText(QVRF_Timeout) : XString());
    row.OnSetRightValue((settings & kUsesRetries) ? IOPages::FieldText(QVRF_Retries) : XString());
    row.OnSetRightLabel(XString());
    switch (kind) {
    case PortKind::Serial: {
        const XString* baud = option_of(QVRF_Baud);
        if ((settings & kUsesBaud) && baud)
            row.OnSetRightLabel(*baud);
        // A type past the options in use keeps the text shown.
        if (const XString* type = option_of(QVRF_Type))
            row.OnSetLeftValue(*type);
        break;
    }
    case PortKind::Network:
        row.OnSetLeftValue((settings & kUsesWiFiPort) ? IOPages::FieldText(QVRF_WiFiPort) : XString());
        break;
    case PortKind::Bluetooth: break;
    }
}

void FillTitles(Widgets::LRListItem& row, const ColumnTitles& titles)
{
    row.OnSetFieldNum(-1);
    row.OnSetIsLabelItem(true);
    row.OnSetLabel(XString());
    row.OnSetValue(XString());
    const std::array<Widgets::QVRTextField*, 6> columns = columns_of(row);
    using Setter = void (*)(Widgets::LRListItem&, const XString&);
    static constexpr Setter kSetters[] = {
        [](Widgets::LRListItem& r, const XString& s) { r.OnSetLeftLabel(s); },
        [](Widgets::LRListItem& r, const XString& s) { r.OnSetLeftHeader(s); },
        [](Widgets::LRListItem& r, const XString& s) { r.OnSetLeftValue(s); },
        [](Widgets::LRListItem& r, const XString& s) { r.OnSetRightLabel(s); },
        [](Widgets::LRListItem& r, const XString& s) { r.OnSetRightHeader(s); },
        [](Widgets::LRListItem& r, const XString& s) { r.OnSetRightValue(s); },
    };
    static_assert(std::size(kSetters) == std::tuple_size_v<decltype(columns)>);
    for (size_t c = 0; c < columns.size(); ++c) {
        columns[c]->OnSetFont(&QVRResources::FontSemiBoldM());
        kSetters[c](row, titles[c] ? EwGetVariantOfString(*titles[c]) : XString());
    }
}

bool TakePortForEditing(int32_t port)
{
    Application::LRGlobal& g = Frame::global();
    Frame::device().OnSetCurrentPortNumber(EwNewStringInt(port));
    if (!SelectPort(port))
        return false;
    g.SavePortParams();
    return true;
}

void ShowRingHeading(Frame::Pages::Page& page, const XStringConstant& ofFour, const XStringConstant& ofSeven)
{
    page.LR.Heading.OnSetConstant(IOPages::SevenPages() ? ofSeven : ofFour);
}

}  // namespace Screens::PortRows

namespace Screens {

namespace {

using namespace Frame::Pages;
using PortRows::PortKind;
namespace No = Application::ScreenNo;

// The serial ports' rows: COM0 on row 1 to COM4 on row 5.
constexpr int32_t kFirstPortRow = 1;
constexpr int32_t kSerialPorts = 5;
// COM4 carries the board link: only its baud rate is the operator's.
constexpr int32_t kBoardLinkPort = 4;

// The name of a serial port: PortNumber's option text for it.
XString serial_port_name(int32_t port)
{
    const QVRFields::QVRField* numbers = Frame::global().GetQVRField(QVRF_PortNumber);
    return numbers && port >= 0 && port < QVRFields::OptionTexts::Capacity ? numbers->ListItems[port] : XString();
}

void fill_serial_port(Page&, Widgets::LRListItem& row, const Row& def)
{
    row.OnSetFieldNum(def.field);
    PortRows::FillPortRow(row, def.index, PortKind::Serial, serial_port_name(def.index));
}

void fill_serial_titles(Page&, Widgets::LRListItem& row, const Row&)
{
    PortRows::FillTitles(row,
                         {&QVRStringsSrvSerial, &QVRStringsService, &QVRStringsType, &QVRStringsBaud,
                          &QVRStringsTimeout, &QVRStringsRetries});
}

// A plain field row of the page: the field's label (not its edit label).
Row labelled(Row row)
{
    row.label = LabelFrom::FieldLabel;
    return row;
}

// The port editors change the port fields behind the list's back: the port
// rows are filled again whenever the page comes back to the top. A row keeps
// its binding and its columns' places.
void refill_ports(Page& page)
{
    Application::LRGlobal& g = Frame::global();
    for (int32_t item = kFirstPortRow; item < kFirstPortRow + kSerialPorts; ++item) {
        const Row* def = page.RowAt(item);
        auto* row = EwCastObject<Widgets::LRListItem>(g.GetCurrentListViewItem(item, &page.LR.VerticalList));
        if (def && row)
            PortRows::FillPortRow(*row, def->index, PortKind::Serial, serial_port_name(def->index));
    }
}

void on_focus(Page& page)
{
    Application::LRGlobal& g = Frame::global();
    Application::DeviceClass& d = Frame::device();
    (void)g.RefreshCopy(QVRF_QVRKxNetRole);
    refill_ports(page);
    // The whole ring reads the count found here. A count that cannot be read
    // leaves the one found before.
    QVRFields::QVRField& boards = d.QVRF_NumSDXBoards_EW;
    (void)g.RefreshCopy(boards.FieldNum);
    d.OnSetSondrixBoardsPresent(g.StringToInt32(boards.FieldValue) > 0);
    PortRows::ShowRingHeading(page, QVRStringsIOSetup1of4Heading, QVRStringsIOSetup1of7Heading);
}

// Ok on a port: the port is selected and kept for a cancelled edit at any
// level; its editor opens only where the port services may be changed.
bool on_ok(Page& page, int32_t item)
{
    const Row* def = page.RowAt(item);
    if (!def || def->kind != RowKind::Own || def->field != GUIF_PsuedoServices)
        return false;
    Application::LRGlobal& g = Frame::global();
    if (!PortRows::TakePortForEditing(def->index))
        return true;
    auto* row = EwCastObject<Widgets::LRListItem>(g.GetCurrentListViewItem(item, &page.LR.VerticalList));
    if (!row || !g.IsFieldEditable(GUIF_PsuedoServices))
        return true;
    if (def->index == kBoardLinkPort)
        (void)g.OpenEditDialog(g.GetRootScreen(), QVRF_Baud, -1, XString());
    else
        (void)g.OpenEditDialog(g.GetRootScreen(), GUIF_PsuedoServices, row->UnitOfMeasureField, XString());
    return true;
}

void open_services(Page&)
{
    Application::LRGlobal& g = Frame::global();
    if (XPtr<Core::Group> services = Application::ScreenTable::New(No::ServicesScreen0))
        (void)g.LoadNewScreen(g.GetRootScreen(), services.get());
}

XPtr<Core::Group> previous_page(Page&)
{
    return IOPages::NewPage(IOPages::SevenPages() ? No::IOScreen6 : No::IOScreen3);
}

XPtr<Core::Group> next_page(Page&) { return IOPages::NewPage(No::IOScreen1); }

Definition serial_ports_page()
{
    Definition d;
    d.number = No::IOScreen0;
    d.heading = &QVRStringsIOSetup1of4Heading;
    IOPages::RingFrame(d);
    d.rows = {
        OwnRow(-1, 0, fill_serial_titles, DrawnBy::NLR),
        OwnRow(GUIF_PsuedoServices, 0, fill_serial_port),
        OwnRow(GUIF_PsuedoServices, 1, fill_serial_port),
        OwnRow(GUIF_PsuedoServices, 2, fill_serial_port),
        OwnRow(GUIF_PsuedoServices, 3, fill_serial_port),
        OwnRow(GUIF_PsuedoServices, 4, fill_serial_port),
        BlankRow(),
        labelled(NLRRow(QVRF_QVPNodeAddress)),
        labelled(NLRRow(QVRF_AffectOfQVRHost, ValueFrom::OptionText)),
        BlankRow(),
        labelled(LRRow(QVRF_NumSDXBoards)),
        BlankRow(),
        BlankRow(),
        BlankRow(),
        BlankRow(),
        BlankRow(),
    };
    d.f5 = {&QVRStringsServices, nullptr, open_services};
    d.left = previous_page;
    d.right = next_page;
    d.onOk = on_ok;
    d.onFocus = on_focus;
    d.onLeave = IOPages::ResetPortsOnLeave;
    return d;
}

}  // namespace

const Frame::Pages::Definition& SerialPortsDefinition()
{
    static const Definition d = serial_ports_page();
    return d;
}

IOScreen0::IOScreen0()
    : Page(SerialPortsDefinition())
{ }

IOScreen0::~IOScreen0() = default;

void IOScreen0::ApplyOwnTexts()
{
    PortRows::ShowRingHeading(*this, QVRStringsIOSetup1of4Heading, QVRStringsIOSetup1of7Heading);
}

void RegisterPortPages()
{
    using Application::ScreenTable::Register;
    (void)Register<IOScreen0>(No::IOScreen0);
    (void)Register<IOScreen1>(No::IOScreen1);
    Frame::Pages::RegisterDefinition(SerialPortsDefinition());
    Frame::Pages::RegisterDefinition(NetworkPortsDefinition());
}

}  // namespace Screens
