// The board information page (gui/screens/diagnostics/board_info.h).
#include "gui/screens/diagnostics/board_info.h"

#include "fields/field_numbers.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/about_screen.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/screens/diagnostics/diag_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

namespace {

using namespace Frame::Pages;
namespace Rows = BoardInfoRows;

// The density states that have a text: 0-4.
constexpr int32_t kDensityStates = 5;

// A row of the LR part under a fixed label.
Row fixed_label(int32_t field, const XStringConstant& label, int32_t unitField = -1)
{
    Row r = LRRow(field, ValueFrom::FieldValue, unitField);
    r.label = LabelFrom::Fixed;
    r.text = &label;
    return r;
}

// The supply voltage is measured by a revision J board or later only.
bool row_shown(Page&, int32_t item) { return item != Rows::kSupplyVoltage || Frame::device().IsBoardRevJOrHigher; }

// The rows' label and value, centred in views made for rows of 30 px, stand
// 2 px above the middle of these rows of 24: an accented capital over a
// label with a descender ("Última calibração:") would leave the row. Both
// are set that much lower.
constexpr XPoint kRowTextShift{0, 2};

// A row as loaded: its texts set lower, and the density state as its text;
// a state past the texts keeps what the row's binding shows.
void row_loaded(Page&, Widgets::LRListItem& row, int32_t item)
{
    row.LabelText.OnSetScrollOffset(kRowTextShift);
    row.ValueText.OnSetScrollOffset(kRowTextShift);
    if (item != Rows::kDensityState || row.FieldNum != QVRF_DensityState)
        return;
    Application::LRGlobal& g = Frame::global();
    const QVRFields::QVRField* field = g.GetQVRField(QVRF_DensityState);
    if (!field)
        return;
    const int32_t state = g.StringToInt32(field->FieldValue);
    if (state >= 0 && state < kDensityStates)
        row.OnSetValue(g.DensityStateListItems[state]);
}

// The engine asks this while the page's base is still being made; the key
// then shows, as on every page made anew.
bool print_offered(Page& page)
{
    const auto* screen = dynamic_cast<const DiagScreen0*>(&page);
    return !screen || screen->PrintOffered();
}

void printer_checked(Page& page)
{
    if (auto* screen = dynamic_cast<DiagScreen0*>(&page))
        screen->PrinterChecked();
}

// F4: the diagnostics ticket. A refusal shows its code under the printer's
// title (set after the code, which may bring a title of its own).
void print_ticket(Page&)
{
    Application::DeviceClass& d = Frame::device();
    const uint8_t rc = EWSendCommand(d.CurrentMeter, d.CurrentCalibration, QVRC_PRINT_CALIBRATION_TICKET);
    if (rc == 0) {
        d.SetDeliveryStatusTextOf(QVRStringsStatusCalibPrintSent);
        return;
    }
    Application::LRGlobal& g = Frame::global();
    XPtr<Core::Group> screen = Application::ScreenTable::New(Application::ScreenNo::ErrorScreen);
    if (auto* error = EwCastObject<Application::ResultCodeScreen>(screen)) {
        error->OnSetrc(rc);
        error->OnSetTitle(QVRStringsPrinterErrorExclamation);
    }
    (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
}

// F5: the about screen over the page.
void open_about(Page&)
{
    Application::LRGlobal& g = Frame::global();
    XPtr<Application::AboutScreen> about = EwNewObject<Application::AboutScreen>();
    (void)g.LoadNewScreen(g.GetRootScreen(), about.get());
}

Definition make_definition()
{
    Definition d = Diagnostics::RingDefinition(Diagnostics::kBoardInformation, false);
    d.rows = {
        Diagnostics::BoardNameRow(),
        fixed_label(QVRF_IOBoardHardwareRev, QVRStringsIOBoardHardwareRevision),
        fixed_label(QVRF_GrossQty, QVRStringsGrossCount, QVRF_VolumeUOM),
        fixed_label(QVRF_NetQty, QVRStringsNetCount, QVRF_VolumeUOM),
        LRRow(QVRF_Temperature, ValueFrom::FieldValue, QVRF_TemperatureUOM),
        LRRow(QVRF_FlowRate),
        LRRow(QVRF_PulserReversals),
        LRRow(QVRF_CalibNumber),
        LRRow(QVRF_LastCalibratedDate),
        LRRow(QVRF_CalibEvent),
        LRRow(QVRF_ConfigEvent),
        LRRow(QVRF_SupplyVoltage),
        LRRow(QVRF_GrossCalibQty, ValueFrom::FieldValue, QVRF_VolumeUOM),
        LRRow(QVRF_DensityState),
        LRRow(QVRF_RawDensity),
        LRRow(QVRF_RawDensityTemperature, ValueFrom::FieldValue, QVRF_TemperatureUOM),
    };
    d.rowShown = row_shown;
    d.onRowLoaded = row_loaded;
    d.onPrinter = printer_checked;
    d.f4 = {&QVRStringsPrintDiagnosticButton, print_offered, print_ticket};
    d.f5 = {&QVRStringsAboutButton, nullptr, open_about};
    return d;
}

}  // namespace

const Definition& BoardInformationDefinition()
{
    static const Definition d = make_definition();
    return d;
}

DiagScreen0::DiagScreen0()
    : DiagPage(BoardInformationDefinition(), Diagnostics::kBoardInformation)
{ }

DiagScreen0::~DiagScreen0() = default;

void DiagScreen0::PrinterChecked()
{
    if (!printOffered_ || Frame::device().PrinterConnected)
        return;
    printOffered_ = false;
    ShowPageKeys();
}

void DiagScreen0::FocusSteps()
{
    // Entering the ring here refreshes the sensor boards' flag that every
    // page's set of pages depends on.
    Diagnostics::ReadSensorBoards();
}

void RegisterBoardInformationPage()
{
    (void)Application::ScreenTable::Register<DiagScreen0>(Application::ScreenNo::DiagScreen0);
    Frame::Pages::RegisterDefinition(BoardInformationDefinition());
}

}  // namespace Screens
