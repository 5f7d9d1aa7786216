// The inputs pages (gui/screens/io_setup/input_pages.h): the one definition
// of the two boards' inputs pages, built from each board's data, the sensor
// board's analog inputs page, their rows, keys and focus steps, and their
// registration.
//
// An input row is the page's own: it selects its input, reads the input's
// function and shows its option text; while its field is legally relevant
// it also makes its input the device's current one, so that after a load
// the last input row's input is current and selected. Ok selects the row's
// input again before the editor opens.
//
// An analog-input row of page 73 shows the name of its own input: the row
// widget selects the input of its row to read the name (and then the input
// the operator works on again), at every drawing of the row.
#include "gui/screens/io_setup/input_pages.h"

#include <optional>
#include <vector>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/io_setup/io_pages.h"
#include "gui/screens/io_setup/io_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

namespace {

using namespace Frame::Pages;
using namespace InputPages;
using Application::DeviceClass;
using Application::LRGlobal;
namespace No = Application::ScreenNo;

// The inputs each board reaches through its index field; the air input
// follows them.
constexpr int32_t kIOInputs = 6;
constexpr int32_t kSensorInputs = 4;

// One board's inputs page: everything the twins differ in.
struct InputsBoard {
    int16_t number;
    const XStringConstant* heading;
    int32_t rowCount;
    // The rows above the inputs and below them.
    std::vector<Row> (*before)();
    std::vector<Row> (*after)();
    // The inputs reached through the index field; the air input's index is
    // `inputs`.
    int32_t inputs;
    int32_t valueField;
    int32_t airField;
    XString (*labelOf)(int32_t input);
    // Selects an input and reads its function into the value field's object.
    uint16_t (LRGlobal::*read)(const XString& index);
    void (DeviceClass::*setCurrent)(const XString& index);
    // The part that draws the inputs: on the I/O board's page the NLR part
    // draws them while they are not legally relevant; on the sensor board's
    // the LR part alone.
    DrawnBy inputsPart;
    // Whether loading the air input's row makes it the current input.
    bool airIsCurrent;
    const XStringConstant* setupKey;
    bool setupKeyAtStart;
    // The row of the board's analog input (-1: none) and its field.
    int32_t analogRow;
    int32_t analogField;
    // Whether F5 follows the selected row only on a board of revision J or
    // later (and keeps its state on an older one).
    bool revisionGated;
    std::vector<int32_t> readOnly;
    int16_t left;
    int16_t right;
    void (*onActivated)(Page& page);
    void (*onFocus)(Page& page);
    bool (*rowShown)(Page& page, int32_t item);
};

using Application::device;
using Application::global;

bool revision_j_or_later() { return device().IsBoardRevJOrHigher; }

Widgets::LRListItem* row_view(Page& page, int32_t item)
{
    return EwCastObject<Widgets::LRListItem>(page.LR.VerticalList.GetViewForItem(item));
}

Row labelled(Row row, LabelFrom from, const XStringConstant* text = nullptr)
{
    row.label = from;
    row.text = text;
    return row;
}

XString io_input_label(int32_t input) { return global().DigitalInputsLabels[size_t(input)]; }
XString sensor_input_label(int32_t input) { return global().SDXDigitalInputsLabels[size_t(input)]; }

// ---- The I/O board ----

std::vector<Row> io_board_rows()
{
    return {
        TitleRow(QVRStringsIOBoardParameters),
        labelled(NLRRow(QVRF_BoardName), LabelFrom::Fixed, &QVRStringsIOBoardName),
        BlankRow(),
        TitleRow(QVRStringsDigitalInputs),
    };
}

std::vector<Row> io_analog_rows()
{
    return {
        BlankRow(),
        TitleRow(QVRStringsAnalogInputsIO),
        labelled(NLRRow(QVRF_AnalogPortName), LabelFrom::FieldLabel),
    };
}

// A board older than revision J has no analog input: its heading and row
// stay blank.
bool io_row_shown(Page&, int32_t item) { return item < kIOAnalogRow - 1 || revision_j_or_later(); }

void io_page_activated(Page& page)
{
    // The inputs' functions are read anew whenever the page regains the
    // focus: after an editor, the analog input setup or the errors list.
    page.LR.VerticalList.InvalidateItems(kIOFirstInputRow, kIOAirRow);
}

void show_ring_heading(Page& page)
{
    if (IOPages::SevenPages())
        page.LR.Heading.OnSetConstant(QVRStringsIOSetup3of7Heading);
}

void follow_selected_row(Page& page);

void io_page_focus(Page& page)
{
    show_ring_heading(page);
    follow_selected_row(page);
}

// ---- The sensor board ----

std::vector<Row> sensor_board_rows()
{
    return {
        TitleRow(QVRStringsSondrixBoardParameters),
        labelled(NLRRow(QVRF_ActiveSDXBoard), LabelFrom::FieldLabel),
        labelled(NLRRow(QVRF_SDXBoardName), LabelFrom::Fixed, &QVRStringsSondrixBoardName),
        labelled(LRRow(QVRF_SDXBoardUID), LabelFrom::Fixed, &QVRStringsSondrixBoardUID),
        labelled(LRRow(QVRF_SDXBoardNode), LabelFrom::Fixed, &QVRStringsSondrixBoardNode),
        BlankRow(),
        TitleRow(QVRStringsDigitalInputs),
    };
}

std::vector<Row> sensor_after_rows() { return {BlankRow(), BlankRow(), BlankRow(), BlankRow()}; }

// clang-format off
const InputsBoard kIOBoard{
    No::IOScreen2, &QVRStringsIOSetup3of4Heading, 14, io_board_rows, io_analog_rows,
    kIOInputs, QVRF_DigitalInput, QVRF_D_In7_Air, io_input_label,
    &LRGlobal::GetDigitalInputValue, &DeviceClass::OnSetCurrentInput, DrawnBy::Both, false,
    &QVRStringsSensorSetup, true, kIOAnalogRow, QVRF_AnalogPortName, true, {GUIF_PsuedoAnalogServiceType},
    No::IOScreen1, No::IOScreen3, io_page_activated, io_page_focus, io_row_shown};
const InputsBoard kSensorBoard{
    No::IOScreen4, &QVRStringsIOSetup5of7Heading, 16, sensor_board_rows, sensor_after_rows,
    kSensorInputs, QVRF_SDXDigitalInput, QVRF_SDXD_In5_Air, sensor_input_label,
    &LRGlobal::GetSDXDigitalInputValue, &DeviceClass::OnSetCurrentSDXInput, DrawnBy::LR, true,
    &QVRStringsSetup, false, -1, -1, false, {},
    No::IOScreen3, No::IOScreen5, nullptr, nullptr, nullptr};
// clang-format on

const InputsBoard& board_of(const Page& page)
{
    return page.Def().number == kSensorBoard.number ? kSensorBoard : kIOBoard;
}

// Whether a row of the definition is one of the board's inputs.
bool is_input_row(const InputsBoard& b, const Row* def)
{
    return def && def->kind == RowKind::Own && (def->field == b.valueField || def->field == b.airField);
}

// Fills an input row: its field, its input's label and the text of the
// input's function.
void fill_input(Page& page, Widgets::LRListItem& row, const Row& def)
{
    LRGlobal& g = global();
    const InputsBoard& b = board_of(page);
    QVRFields::QVRField* field = g.GetQVRField(def.field);
    if (!field)
        return;
    const bool legal = g.IsFieldLegallyRelevant(def.field);
    const XString index = EwNewStringInt(def.index);
    // The field first: the row renders itself from its field from then on.
    row.OnSetFieldNum(def.field);
    row.OnSetLabel(def.labelOf ? def.labelOf(def.index) : XString());
    if (def.index == b.inputs) {
        // The air input has a field of its own, kept current by the poller.
        if (!legal) {
            row.OnSetValue(field->FieldValue);
        } else if (const int32_t v = g.StringToInt32(field->FieldValue); v >= 0 && v < field->ActiveListSize) {
            row.OnSetValue(field->ListItems[v]);
        }
        if (b.airIsCurrent)
            (device().*b.setCurrent)(index);
        return;
    }
    // A failed read gives the row no text of the page's: the row shows what
    // its field's object holds.
    if ((g.*b.read)(index) == 0) {
        QVRFields::QVRField* copy = g.GetQVRField(b.valueField);
        if (const int32_t v = g.StringToInt32(copy->FieldValue); v >= 0 && v < copy->ActiveListSize)
            row.OnSetValue(copy->ListItems[v]);
    }
    if (legal)
        (device().*b.setCurrent)(index);
}

std::vector<Row> input_rows(const InputsBoard& b)
{
    std::vector<Row> rows;
    for (int32_t input = 0; input <= b.inputs; ++input) {
        Row r = OwnRow(input < b.inputs ? b.valueField : b.airField, input, fill_input, b.inputsPart);
        r.label = LabelFrom::Indexed;
        r.labelOf = b.labelOf;
        rows.push_back(r);
    }
    return rows;
}

// Ok on an input row selects its input first: the list editor writes the
// function to the current input.
bool input_ok(Page& page, int32_t item)
{
    const InputsBoard& b = board_of(page);
    const Row* def = page.RowAt(item);
    if (!is_input_row(b, def))
        return false;
    const XString index = EwNewStringInt(def->index);
    (device().*b.setCurrent)(index);
    (void)(global().*b.read)(index);
    return false;
}

// ---- F5 ----

bool setup_key_shown(Page& page)
{
    // Asked by the engine while the page is still being made.
    if (auto* inputs = dynamic_cast<InputsPage*>(&page))
        return inputs->SetupKeyShown;
    return false;
}

void show_setup_key(Page& page, bool shown)
{
    if (auto* inputs = dynamic_cast<InputsPage*>(&page)) {
        inputs->SetupKeyShown = shown;
        page.ShowPageKeys();
    }
}

// The selected row when it is filled and bound to `field`; null otherwise.
Widgets::LRListItem* selected_row_of(Page& page, int32_t field)
{
    Widgets::LRListItem* row = row_view(page, page.LR.VerticalList.OnGetSelectedItem());
    return row && field >= 0 && row->FieldNum == field ? row : nullptr;
}

// F5 is offered while the board's analog input row is selected.
void follow_selected_row(Page& page)
{
    const InputsBoard& b = board_of(page);
    if (b.revisionGated && !revision_j_or_later())
        return;
    show_setup_key(page,
                   page.LR.VerticalList.OnGetSelectedItem() == b.analogRow
                       && selected_row_of(page, b.analogField) != nullptr);
}

void inputs_page_focus(Page& page)
{
    const InputsBoard& b = board_of(page);
    if (b.revisionGated && !revision_j_or_later())
        show_setup_key(page, false);
    if (b.onFocus)
        b.onFocus(page);
}

void open_screen(int16_t number)
{
    LRGlobal& g = global();
    if (XPtr<Core::Group> screen = Application::ScreenTable::New(number))
        (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
}

// The I/O board's analog input setup, over the page; the sensor board's
// inputs page offers it too, though it never shows the key.
void open_analog_setup(Page&)
{
    global().ReadAnalogPortParams();
    open_screen(No::AnalogInputSetup);
}

// The headings of sections show their text as the row's heading.
void section_heading(Page& page, Widgets::LRListItem& row, int32_t item)
{
    const Row* def = page.RowAt(item);
    if (!def || def->kind != RowKind::Header || !row.IsLabelItem || row.Label.empty())
        return;
    const XString title = row.Label;
    row.OnSetLabel(XString());
    row.OnSetHeader(title);
}

XPtr<Core::Group> page_left(Page& page) { return IOPages::NewPage(board_of(page).left); }
XPtr<Core::Group> page_right(Page& page) { return IOPages::NewPage(board_of(page).right); }

Definition inputs_page(const InputsBoard& b)
{
    Definition d;
    d.number = b.number;
    d.heading = b.heading;
    IOPages::RingFrame(d);
    d.rows = b.before();
    for (const Row& r : input_rows(b))
        d.rows.push_back(r);
    for (const Row& r : b.after())
        d.rows.push_back(r);
    d.rowCount = b.rowCount;
    d.f5 = {b.setupKey, setup_key_shown, open_analog_setup};
    d.left = page_left;
    d.right = page_right;
    d.onOk = input_ok;
    d.rowShown = b.rowShown;
    d.onRowLoaded = section_heading;
    d.onActivated = b.onActivated;
    d.onFocus = inputs_page_focus;
    d.onLeave = IOPages::ResetPortsOnLeave;
    d.onLanded = follow_selected_row;
    // The lock observer may move the selection off a row that cannot be
    // edited any more: F5 follows it there too.
    d.onSecurity = follow_selected_row;
    d.readOnlyWhileOpen = b.readOnly;
    return d;
}

// ---- The sensor board's analog inputs ----

// The name of sensor-board analog input p, read into 340's object; none
// when the input cannot be selected or its name not read (the row keeps
// what it showed).
std::optional<XString> analog_input_name(int32_t p)
{
    LRGlobal& g = global();
    if (g.SetQVRFieldValue(QVRF_SDXAnalogPortIX, EwNewStringInt(p)) != 0)
        return std::nullopt;
    XPtr<QVRFields::QVRReturnInfo> read = g.GetQVRFieldValue(QVRF_SDXAnalogPortName);
    if (read->ReturnCode != 0)
        return std::nullopt;
    if (QVRFields::QVRField* name = g.GetQVRField(QVRF_SDXAnalogPortName))
        name->OnSetFieldValue(read->FieldValue);
    return read->FieldValue;
}

// Selects again the input the operator works on, after the names were read.
void select_current_analog_input()
{
    const XString& current = device().CurrentSDXAnalogInput;
    if (!current.empty())
        (void)global().SetQVRFieldValue(QVRF_SDXAnalogPortIX, current);
}

XString analog_input_label(int32_t p) { return global().AnalogInputs[size_t(p + 1)]; }

void fill_analog_input(Page&, Widgets::LRListItem& row, const Row& def)
{
    const XString p = EwNewStringInt(def.index);
    // Current first: the row's own drawing reads its input's name and then
    // selects the current input again, which is then this one.
    device().OnSetCurrentSDXAnalogInput(p);
    row.OnSetFieldNum(QVRF_SDXAnalogPortName);
    row.OnSetLabel(def.labelOf ? def.labelOf(def.index) : XString());
    if (std::optional<XString> name = analog_input_name(def.index))
        row.OnSetValue(*name);
}

bool analog_input_row(const Row* def) { return def && def->kind == RowKind::Own; }

bool analog_ok(Page& page, int32_t item)
{
    const Row* def = page.RowAt(item);
    if (!analog_input_row(def))
        return false;
    const XString p = EwNewStringInt(def->index);
    device().OnSetCurrentSDXAnalogInput(p);
    global().ReadSXBAnalogPortParams(p);
    return false;
}

void analog_follow_selected_row(Page& page)
{
    const int32_t item = page.LR.VerticalList.OnGetSelectedItem();
    show_setup_key(page,
                   analog_input_row(page.RowAt(item)) && selected_row_of(page, QVRF_SDXAnalogPortName) != nullptr);
}

// The sensor board's setup of the selected row's input, over the page.
void open_sensor_setup(Page& page)
{
    const Row* def = page.RowAt(page.LR.VerticalList.OnGetSelectedItem());
    if (!analog_input_row(def) || !selected_row_of(page, QVRF_SDXAnalogPortName))
        return;
    const XString p = EwNewStringInt(def->index);
    device().OnSetCurrentSDXAnalogInput(p);
    global().ReadSXBAnalogPortParams(p);
    open_screen(No::SDXAnalogInputSetup);
}

void analog_page_focus(Page& page)
{
    analog_follow_selected_row(page);
    // A name edited while the page was covered shows now; the rows are not
    // loaded again.
    for (int32_t p = 0; p < kAnalogInputs; ++p) {
        Widgets::LRListItem* row = row_view(page, kFirstAnalogRow + p);
        if (!row || row->FieldNum != QVRF_SDXAnalogPortName)
            continue;
        if (std::optional<XString> name = analog_input_name(p))
            row->OnSetValue(*name);
    }
    select_current_analog_input();
}

XPtr<Core::Group> analog_left(Page&) { return IOPages::NewPage(No::IOScreen5); }
XPtr<Core::Group> analog_right(Page&) { return IOPages::NewPage(No::IOScreen0); }

Definition analog_inputs_page()
{
    Definition d;
    d.number = No::IOScreen6;
    d.heading = &QVRStringsIOSetup7of7Heading;
    IOPages::RingFrame(d);
    d.rows = {
        TitleRow(QVRStringsSondrixBoardParameters),
        labelled(NLRRow(QVRF_ActiveSDXBoard), LabelFrom::FieldLabel),
        labelled(NLRRow(QVRF_SDXBoardName), LabelFrom::Fixed, &QVRStringsSondrixBoardName),
        BlankRow(),
        TitleRow(QVRStringsAnalogInputs),
        BlankRow(),
    };
    for (int32_t p = 0; p < kAnalogInputs; ++p) {
        Row r = OwnRow(QVRF_SDXAnalogPortName, p, fill_analog_input, DrawnBy::NLR);
        r.label = LabelFrom::Indexed;
        r.labelOf = analog_input_label;
        d.rows.push_back(r);
    }
    for (int i = 0; i < 4; ++i)
        d.rows.push_back(BlankRow());
    d.f5 = {&QVRStringsSensorSetup, setup_key_shown, open_sensor_setup};
    d.left = analog_left;
    d.right = analog_right;
    d.onOk = analog_ok;
    d.onRowLoaded = section_heading;
    d.onFocus = analog_page_focus;
    d.onLeave = IOPages::ResetPortsOnLeave;
    d.onLanded = analog_follow_selected_row;
    d.onSecurity = analog_follow_selected_row;
    d.readOnlyWhileOpen = {GUIF_PsuedoSDXAnalogServiceType};
    return d;
}

}  // namespace

const Definition& InputsDefinition(bool sensorBoard)
{
    static const Definition io = inputs_page(kIOBoard);
    static const Definition sensor = inputs_page(kSensorBoard);
    return sensorBoard ? sensor : io;
}

const Definition& AnalogInputsDefinition()
{
    static const Definition d = analog_inputs_page();
    return d;
}

InputsPage::InputsPage(const Definition& def, bool setupKeyShown)
    : Page(def)
    , SetupKeyShown(setupKeyShown)
{
    ShowPageKeys();
}

InputsPage::~InputsPage() = default;

IOScreen2::IOScreen2()
    : InputsPage(InputsDefinition(false), kIOBoard.setupKeyAtStart)
{ }

IOScreen2::~IOScreen2() = default;

void IOScreen2::ApplyOwnTexts() { show_ring_heading(*this); }

IOScreen4::IOScreen4()
    : InputsPage(InputsDefinition(true), kSensorBoard.setupKeyAtStart)
{ }

IOScreen4::~IOScreen4() = default;

IOScreen6::IOScreen6()
    : InputsPage(AnalogInputsDefinition(), true)
{ }

IOScreen6::~IOScreen6() = default;

void RegisterInputPages()
{
    using Application::ScreenTable::Register;
    (void)Register<IOScreen2>(No::IOScreen2);
    (void)Register<IOScreen4>(No::IOScreen4);
    (void)Register<IOScreen6>(No::IOScreen6);
    RegisterDefinition(InputsDefinition(false));
    RegisterDefinition(InputsDefinition(true));
    RegisterDefinition(AnalogInputsDefinition());
}

}  // namespace Screens
