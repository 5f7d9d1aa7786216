// The analog trigger setups (gui/screens/io_setup/trigger_setups.h): one
// definition for both boards, its rows, Ok and Up and Down on the trigger
// rows, the focus refresh, and the strapping-table switch the I/O board's
// keys put back.
//
// The rows: 0 the input's sensor type (its service), 2 the column headings,
// 3-6 the triggers 0-3; the rest blank. A trigger row is bound to the board's
// trigger pseudo field, and the row itself renders its trigger (activation,
// threshold with unit, action, output board and output): the page never
// draws those columns, it only asks the rows to render again.
//
// The register keeps one trigger selected per board; rendering a row moves
// that selection to the row's trigger, so after a refresh trigger 3 is
// selected. The editors therefore select the trigger again from the device's
// CurrentAnalogTriggerIndex before every write, and the page sets that index
// before Ok opens them.
#include "gui/screens/io_setup/trigger_setups.h"

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/io_setup/io_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "gui/widgets/widget_texts.h"

namespace Screens {

namespace {

using namespace Frame::Pages;
using Application::LRGlobal;

// The rows of the list: the column headings in row 2, then the triggers.
constexpr int32_t kRows = 16;
constexpr int32_t kFirstTriggerRow = 3;
constexpr int32_t kTriggers = 4;

// What differs between the two boards.
struct Board {
    int16_t number;
    const XStringConstant* heading;
    // The GUI's own fields of the sensor-type row and of the trigger rows.
    int32_t sensorType;
    int32_t trigger;
    // The input's service.
    int32_t service;
    // The trigger's reader.
    void (LRGlobal::*readTrigger)(const XString&);
    // Whether the input is a sensor board's (chosen by CurrentSDXAnalogInput).
    bool sensorBoard;
};

const Board kIOBoard{.number = Application::ScreenNo::AnalogTriggerSetup,
                     .heading = &QVRStringsAnalogTriggerSetup,
                     .sensorType = GUIF_PsuedoAnalogServiceType,
                     .trigger = GUIF_PsuedoAnalogTrigger,
                     .service = QVRF_AnalogPortService,
                     .readTrigger = &LRGlobal::ReadAnalogTriggerParams,
                     .sensorBoard = false};
const Board kSensorBoard{.number = Application::ScreenNo::SDXAnalogTriggerSetup,
                         .heading = &QVRStringsAnalogSXBTriggerSetup,
                         .sensorType = GUIF_PsuedoSDXAnalogServiceType,
                         .trigger = GUIF_PsuedoSDXAnalogTrigger,
                         .service = QVRF_SDXAnalogPortService,
                         .readTrigger = &LRGlobal::ReadSXBAnalogTriggerParams,
                         .sensorBoard = true};

const Board& board_of(const Page& page) { return page.Def().number == kSensorBoard.number ? kSensorBoard : kIOBoard; }

bool is_trigger_row(int32_t row) { return row >= kFirstTriggerRow && row < kFirstTriggerRow + kTriggers; }

Widgets::LRListItem* row_view(Page& page, int32_t item)
{
    return EwCastObject<Widgets::LRListItem>(Frame::global().GetCurrentListViewItem(item, &page.LR.VerticalList));
}

// ---- The rows ----

// The column headings: a label row, never selected.
void fill_headings(Page&, Widgets::LRListItem& row, const Row&) { ShowTriggerHeadings(row); }

// A trigger: the row is bound to the trigger field and renders the trigger
// of its item number itself.
void fill_trigger(Page&, Widgets::LRListItem& row, const Row& def)
{
    AlignTriggerColumns(row);
    row.OnSetUnitOfMeasureField(-1);
    row.OnSetFieldNum(def.field);
}

Row sensor_type_row(const Board& b)
{
    // The row shows the name of the input's service; the row renders it
    // from the service field when it is bound.
    Row r = LRRow(b.sensorType, ValueFrom::None);
    r.label = LabelFrom::FieldLabel;
    return r;
}

// ---- The focus refresh ----

// Reads the input's port: its service and unit among the rest. False when
// the sensor board refused the input's selection: the rows then stay as they
// were, rather than show another input's triggers.
bool read_port(const Board& b)
{
    LRGlobal& g = Frame::global();
    if (!b.sensorBoard) {
        g.ReadAnalogPortParams();
        return true;
    }
    const XString& input = Frame::device().CurrentSDXAnalogInput;
    if (g.SetQVRFieldValue(QVRF_SDXAnalogPortIX, input) != 0)
        return false;
    g.ReadSXBAnalogPortParams(input);
    return true;
}

void refresh(Page& page)
{
    const Board& b = board_of(page);
    if (!read_port(b))
        return;
    LRGlobal& g = Frame::global();
    Widgets::LRVerticalList& list = page.LR.VerticalList;
    // Colours and edit rights follow the input's service as read now.
    for (int32_t item = 0; item < list.OnGetNoOfItems(); ++item)
        if (Widgets::LRListItem* row = row_view(page, item))
            row->InvalidateViewState();
    for (int32_t t = 0; t < kTriggers; ++t) {
        Widgets::LRListItem* row = row_view(page, kFirstTriggerRow + t);
        if (!row) {
            (g.*b.readTrigger)(EwNewStringInt(t));
            continue;
        }
        // The row reads its trigger and renders it.
        row->onUpdateField(nullptr);
    }
}

// ---- The keys ----

void select_trigger(int32_t row)
{
    Frame::device().OnSetCurrentAnalogTriggerIndex(EwNewStringInt(row - kFirstTriggerRow));
}

// A press of Up or Down (or of another list key) left a row selected that
// may be edited: a trigger row's trigger is the one the editors change.
void on_landed(Page& page)
{
    const int32_t row = page.LR.VerticalList.OnGetSelectedItem();
    if (is_trigger_row(row))
        select_trigger(row);
}

// Ok on a trigger row: that trigger becomes the one the editors change, and
// its fields are read for them; the engine then opens the editor of the
// row's field. A trigger row that may not be edited (an input without a
// service) takes no Ok, even where the selection rests on it.
bool on_ok(Page& page, int32_t row)
{
    if (!is_trigger_row(row))
        return false;
    LRGlobal& g = Frame::global();
    if (!g.IsListItemEditable(row, &page.LR.VerticalList))
        return true;
    select_trigger(row);
    (g.*board_of(page).readTrigger)(EwNewStringInt(row - kFirstTriggerRow));
    return false;
}

// Home, the error list and Close on the I/O board's screen switch the
// strapping table's reshape back to No, where the analog input setup beneath
// may have left it at Yes. Only then: every write of the switch, also of the
// value it holds, counts as a configuration change.
void reshape_off(Page&, int32_t code)
{
    if (code != CoreKeyCodeF1 && code != CoreKeyCodeF2 && code != CoreKeyCodeF3)
        return;
    LRGlobal& g = Frame::global();
    XPtr<QVRFields::QVRReturnInfo> reshape = g.GetQVRFieldValue(QVRF_ReshapeStrappingTable);
    constexpr int32_t kYes = 0;
    if (reshape->ReturnCode == 0 && !reshape->FieldValue.empty() && g.StringToInt32(reshape->FieldValue) == kYes)
        (void)g.SetQVRFieldValue(QVRF_ReshapeStrappingTable, u"1");
}

Definition trigger_setup(const Board& b)
{
    Definition d;
    d.number = b.number;
    d.heading = b.heading;
    d.headingBox = {251, 10, 581, 43};
    d.rows.reserve(kRows);
    d.rows.push_back(sensor_type_row(b));
    d.rows.push_back(BlankRow());
    d.rows.push_back(OwnRow(-1, 0, fill_headings, DrawnBy::NLR));
    for (int32_t t = 0; t < kTriggers; ++t)
        d.rows.push_back(OwnRow(b.trigger, t, fill_trigger));
    while (int32_t(d.rows.size()) < kRows)
        d.rows.push_back(BlankRow());
    d.closeLabel = &QVRStringsCloseButton;
    d.onOk = on_ok;
    d.onLanded = on_landed;
    d.onFocus = refresh;
    if (!b.sensorBoard)
        d.beforeSoftKey = reshape_off;
    return d;
}

}  // namespace

const Definition& AnalogTriggerDefinition()
{
    static const Definition d = trigger_setup(kIOBoard);
    return d;
}

const Definition& SDXAnalogTriggerDefinition()
{
    static const Definition d = trigger_setup(kSensorBoard);
    return d;
}

AnalogTriggerSetup::AnalogTriggerSetup()
    : Page(AnalogTriggerDefinition())
{ }

AnalogTriggerSetup::~AnalogTriggerSetup() = default;

SDXAnalogTriggerSetup::SDXAnalogTriggerSetup()
    : Page(SDXAnalogTriggerDefinition())
{ }

SDXAnalogTriggerSetup::~SDXAnalogTriggerSetup() = default;

void RegisterTriggerSetups()
{
    using Application::ScreenTable::Register;
    (void)Register<AnalogTriggerSetup>(Application::ScreenNo::AnalogTriggerSetup);
    (void)Register<SDXAnalogTriggerSetup>(Application::ScreenNo::SDXAnalogTriggerSetup);
    RegisterDefinition(AnalogTriggerDefinition());
    RegisterDefinition(SDXAnalogTriggerDefinition());
}

}  // namespace Screens
