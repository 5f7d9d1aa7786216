// The outputs pages (gui/screens/io_setup/output_pages.h): one definition
// builder for both boards, the alarm scan, the rows of the outputs, Ok, F5
// and the registration of the pages and the deadman setups.
//
// Every row of an output knows its output's index (the row's index), and Ok
// and F5 act on that index. Loading a row, Ok, F5 and the test of F5 each
// select the output they read in the register and name it in the device's
// current output (CurrentOutput, CurrentSolenoid, CurrentSDXOutput,
// CurrentSDXSolenoid), always both together: the row widget redraws, on a
// change of the output field, only the row whose label carries the current
// output's number, and the register's copy of that field is the selected
// output's, so the two must name the same output.
#include "gui/screens/io_setup/output_pages.h"

#include <algorithm>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/io_setup/io_pages.h"
#include "gui/screens/io_setup/io_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

using Frame::Pages::Definition;
using Frame::Pages::Page;
using Frame::Pages::Row;

// What sets the two outputs pages apart.
struct OutputBoard {
    const Definition& (*definition)();
    // The heading while the ring has seven pages (null: the definition's
    // always).
    const XStringConstant* sevenPagesHeading;
    int32_t outputField;
    int32_t solenoidField;
    int32_t outputs;
    int32_t solenoids;
    uint16_t (Application::LRGlobal::*readOutput)(const XString& index);
    uint16_t (Application::LRGlobal::*readSolenoid)(const XString& index);
    void (Application::DeviceClass::*nameOutput)(const XString& index);
    void (Application::DeviceClass::*nameSolenoid)(const XString& index);
    XString (*outputLabel)(int32_t index);
    XString (*solenoidLabel)(int32_t index);
    // The board value of a trigger that switches this board's outputs.
    int32_t (*alarmBoard)();
    XPtr<Core::Group> (*newDeadmanSetup)();
};

namespace {

using namespace Frame::Pages;

// The deadman function of a digital output.
constexpr int32_t kDeadmanFunction = 11;
// The board value of a trigger on the I/O board; a sensor board's is its
// number plus 2.
constexpr int32_t kIOBoard = 1;
constexpr int32_t kFirstSensorBoard = 2;
// The triggers of an analog input or a tank, the sensor board's analog
// inputs, and the tanks at most.
constexpr int32_t kTriggers = 4;
constexpr int32_t kSensorAnalogInputs = 6;
constexpr int32_t kMaxTanks = 12;
// The names of tanks without one.
const XStringConstant* const kTankNames[kMaxTanks] = {
    &QVRStringsTANK1, &QVRStringsTANK2, &QVRStringsTANK3, &QVRStringsTANK4,  &QVRStringsTANK5,  &QVRStringsTANK6,
    &QVRStringsTANK7, &QVRStringsTANK8, &QVRStringsTANK9, &QVRStringsTANK10, &QVRStringsTANK11, &QVRStringsTANK12};

XString index_text(int32_t index) { return EwNewStringInt(index); }

// ---- The boards ----

XString io_output_label(int32_t k) { return Frame::global().DigitalOutputsLabels[size_t(k)]; }
XString io_solenoid_label(int32_t k) { return Frame::global().SolenoidOutputsLabels[size_t(k)]; }
XString sdx_output_label(int32_t k) { return Frame::global().SDXDigitalOutputsLabels[size_t(k)]; }
XString sdx_solenoid_label(int32_t k) { return Frame::global().SDXSolenoidOutputsLabels[size_t(k)]; }

int32_t io_alarm_board() { return kIOBoard; }

// The board the sensor board's fields refer to, as the register has it now.
int32_t sdx_alarm_board()
{
    (void)Frame::global().RefreshCopy(QVRF_ActiveSDXBoard);
    return IOPages::FieldNumber(QVRF_ActiveSDXBoard) + kFirstSensorBoard;
}

XPtr<Core::Group> new_deadman_setup() { return Application::ScreenTable::New(Application::ScreenNo::DeadmanSetup); }

XPtr<Core::Group> new_sdx_deadman_setup()
{
    return Application::ScreenTable::NewUnnumbered(Application::ScreenNo::DeadmanSetup);
}

const OutputBoard kIOBoardOutputs{IOOutputsDefinition,
                                  &QVRStringsIOSetup4of7Heading,
                                  QVRF_DigitalOutput,
                                  QVRF_SolenoidOutput,
                                  6,
                                  4,
                                  &Application::LRGlobal::GetDigitalOutputValue,
                                  &Application::LRGlobal::GetSolenoidOutputValue,
                                  &Application::DeviceClass::OnSetCurrentOutput,
                                  &Application::DeviceClass::OnSetCurrentSolenoid,
                                  io_output_label,
                                  io_solenoid_label,
                                  io_alarm_board,
                                  new_deadman_setup};

const OutputBoard kSDXBoardOutputs{SDXOutputsDefinition,
                                   nullptr,
                                   QVRF_SDXDigitalOutput,
                                   QVRF_SDXSolenoidOutput,
                                   4,
                                   3,
                                   &Application::LRGlobal::GetSDXDigitalOutputValue,
                                   &Application::LRGlobal::GetSDXSolenoidOutputValue,
                                   &Application::DeviceClass::OnSetCurrentSDXOutput,
                                   &Application::DeviceClass::OnSetCurrentSDXSolenoid,
                                   sdx_output_label,
                                   sdx_solenoid_label,
                                   sdx_alarm_board,
                                   new_sdx_deadman_setup};

const OutputBoard& board_of(const Page& page)
{
    return &page.Def() == &SDXOutputsDefinition() ? kSDXBoardOutputs : kIOBoardOutputs;
}

// The outputs page, once it is whole: the engine loads the rows while the
// page is still being made, before the alarms are known.
OutputsPage* whole(Page& page) { return dynamic_cast<OutputsPage*>(&page); }

bool is_output_row(const OutputBoard& board, const Row* row)
{
    return row && row->kind == RowKind::Own && row->field == board.outputField;
}

bool is_solenoid_row(const OutputBoard& board, const Row* row)
{
    return row && row->kind == RowKind::Own && row->field == board.solenoidField;
}

// Selects a digital output in the register and names it the current one:
// the read's code.
uint16_t select_output(const OutputBoard& board, int32_t k)
{
    (Frame::device().*board.nameOutput)(index_text(k));
    return (Frame::global().*board.readOutput)(index_text(k));
}

// The option text of a function field's value, when the read went well and
// the value names an offered option.
void show_function(Widgets::LRListItem& row, int32_t field, uint16_t rc)
{
    Application::LRGlobal& g = Frame::global();
    const QVRFields::QVRField* f = g.GetQVRField(field);
    if (rc != 0 || !f)
        return;
    const int32_t v = g.StringToInt32(f->FieldValue);
    if (v < f->ActiveListSize)
        row.OnSetValue(f->ListItems[v]);
}

// ---- Rows ----

// A digital output: its alarm as a row that cannot be selected, or its
// function. The output's number is named last, as the row widget expects.
void fill_output(Page& page, Widgets::LRListItem& row, const Row& def)
{
    const OutputBoard& board = board_of(page);
    const int32_t k = def.index;
    row.OnSetLabel(board.outputLabel(k));
    OutputsPage* outputs = whole(page);
    if (!outputs)
        return;
    const XString& alarm = outputs->AnalogAlarms[size_t(k)];
    if (!alarm.empty()) {
        row.OnSetFieldNum(-1);
        row.OnSetIsLabelItem(true);
        row.OnSetValue(alarm);
        (Frame::device().*board.nameOutput)(index_text(k));
        return;
    }
    row.OnSetFieldNum(board.outputField);
    const uint16_t rc = (Frame::global().*board.readOutput)(index_text(k));
    show_function(row, board.outputField, rc);
    (Frame::device().*board.nameOutput)(index_text(k));
}

void fill_solenoid(Page& page, Widgets::LRListItem& row, const Row& def)
{
    const OutputBoard& board = board_of(page);
    const int32_t k = def.index;
    row.OnSetLabel(board.solenoidLabel(k));
    row.OnSetFieldNum(board.solenoidField);
    const uint16_t rc = (Frame::global().*board.readSolenoid)(index_text(k));
    show_function(row, board.solenoidField, rc);
    (Frame::device().*board.nameSolenoid)(index_text(k));
}

Row labelled(Row row, const XStringConstant& label)
{
    row.label = LabelFrom::Fixed;
    row.text = &label;
    return row;
}

void add_outputs(std::vector<Row>& rows, const OutputBoard& board)
{
    rows.push_back(TitleRow(QVRStringsDigitalOutputs));
    for (int32_t k = 0; k < board.outputs; ++k)
        rows.push_back(OwnRow(board.outputField, k, fill_output));
    rows.push_back(BlankRow());
    rows.push_back(TitleRow(QVRStringsSolenoidOutputs));
    for (int32_t k = 0; k < board.solenoids; ++k)
        rows.push_back(OwnRow(board.solenoidField, k, fill_solenoid));
}

// ---- F5 ----

// Whether the selected row is a digital output whose function, read now, is
// the deadman. A row with an alarm is not: the alarm switches it.
void decide_deadman_key(OutputsPage& page)
{
    const OutputBoard& board = page.Board();
    Application::LRGlobal& g = Frame::global();
    const int32_t item = page.LR.VerticalList.OnGetSelectedItem();
    page.DeadmanKeyItem = item;
    page.DeadmanKeyShown = false;
    const Row* row = page.RowAt(item);
    if (!is_output_row(board, row) || !page.AnalogAlarms[size_t(row->index)].empty()
        || !g.GetCurrentListViewItem(item, &page.LR.VerticalList))
        return;
    if (select_output(board, row->index) != 0)
        return;
    page.DeadmanKeyShown = IOPages::FieldNumber(board.outputField) == kDeadmanFunction;
}

bool deadman_key_shown(Page& page)
{
    // Asked while the page is still being made too: no key then.
    const OutputsPage* outputs = whole(page);
    return outputs && outputs->DeadmanKeyShown;
}

void redecide(Page& page)
{
    if (OutputsPage* outputs = whole(page)) {
        decide_deadman_key(*outputs);
        page.ShowPageKeys();
    }
}

// The lock observer may move the selection to the first row that can be
// edited (the first focus gain does, after the page's own focus step): the
// key follows the row selected then.
void on_security(Page& page)
{
    OutputsPage* outputs = whole(page);
    if (outputs && outputs->DeadmanKeyItem != page.LR.VerticalList.OnGetSelectedItem())
        redecide(page);
}

void open_deadman_setup(Page& page)
{
    const OutputBoard& board = board_of(page);
    Application::LRGlobal& g = Frame::global();
    const int32_t item = page.LR.VerticalList.OnGetSelectedItem();
    const Row* row = page.RowAt(item);
    if (!is_output_row(board, row) || !g.GetCurrentListViewItem(item, &page.LR.VerticalList))
        return;
    (void)select_output(board, row->index);
    XPtr<Core::Group> setup = board.newDeadmanSetup();
    if (setup)
        (void)g.LoadNewScreen(g.GetRootScreen(), setup.get());
}

// ---- Ok, focus, neighbours ----

// The output of the row selected first; the engine then opens its editor.
bool on_ok(Page& page, int32_t item)
{
    const OutputBoard& board = board_of(page);
    const Row* row = page.RowAt(item);
    if (is_output_row(board, row)) {
        (void)select_output(board, row->index);
    } else if (is_solenoid_row(board, row)) {
        (Frame::device().*board.nameSolenoid)(index_text(row->index));
        (void)(Frame::global().*board.readSolenoid)(index_text(row->index));
    }
    return false;
}

void show_heading(OutputsPage& page)
{
    const XStringConstant* heading =
        page.Board().sevenPagesHeading && IOPages::SevenPages() ? page.Board().sevenPagesHeading : page.Def().heading;
    page.LR.Heading.OnSetConstant(*heading);
}

void on_focus(Page& page)
{
    if (OutputsPage* outputs = whole(page)) {
        show_heading(*outputs);
        redecide(page);
    }
}

XPtr<Core::Group> io_right(Page&)
{
    return IOPages::NewPage(IOPages::SevenPages() ? Application::ScreenNo::IOScreen4
                                                  : Application::ScreenNo::IOScreen0);
}
XPtr<Core::Group> io_left(Page&) { return IOPages::NewPage(Application::ScreenNo::IOScreen2); }
XPtr<Core::Group> sdx_right(Page&) { return IOPages::NewPage(Application::ScreenNo::IOScreen6); }
XPtr<Core::Group> sdx_left(Page&) { return IOPages::NewPage(Application::ScreenNo::IOScreen4); }

Definition outputs_page(const OutputBoard& board)
{
    const bool sensor = &board == &kSDXBoardOutputs;
    Definition d;
    IOPages::RingFrame(d);
    if (!sensor) {
        d.number = Application::ScreenNo::IOScreen3;
        d.heading = &QVRStringsIOSetup4of4Heading;
        d.rows = {TitleRow(QVRStringsIOBoardParameters), labelled(NLRRow(QVRF_BoardName), QVRStringsIOBoardName),
                  BlankRow()};
        d.left = io_left;
        d.right = io_right;
    } else {
        Row active = NLRRow(QVRF_ActiveSDXBoard);
        active.label = LabelFrom::FieldLabel;
        d.number = Application::ScreenNo::IOScreen5;
        d.heading = &QVRStringsIOSetup6of7Heading;
        d.rows = {TitleRow(QVRStringsSondrixBoardParameters), active,
                  labelled(NLRRow(QVRF_SDXBoardName), QVRStringsSondrixBoardName), BlankRow()};
        d.left = sdx_left;
        d.right = sdx_right;
    }
    add_outputs(d.rows, board);
    while (d.rows.size() < 16)
        d.rows.push_back(BlankRow());
    d.f5 = {&QVRStringsDeadmanSetup, deadman_key_shown, open_deadman_setup};
    d.onOk = on_ok;
    d.onFocus = on_focus;
    d.onLanded = redecide;
    d.onSecurity = on_security;
    d.onLeave = IOPages::ResetPortsOnLeave;
    return d;
}

}  // namespace

// ---- The alarm scan ----

std::vector<XString> PopulateAnalogAlarms(const OutputBoard& board)
{
    Application::LRGlobal& g = Frame::global();
    std::vector<XString> alarms(size_t(board.outputs));
    const int32_t wanted = board.alarmBoard();
    const XString suffix = EwGetVariantOfString(QVRStringsOutputAlarmSeparator) + EwGetVariantOfString(QVRStringsAlarm);
    // A trigger counts when it is active and switches an output of this
    // board; the first one found for an output wins. An input or a tank
    // without a name of its own is named as its pick lists name it.
    const auto mark = [&](int32_t boardField, int32_t activateField, int32_t outputField, int32_t nameField,
                          const XString& defaultName) {
        if (IOPages::FieldNumber(boardField) != wanted || IOPages::FieldNumber(activateField) <= 0)
            return;
        const int32_t d = IOPages::FieldNumber(outputField);
        if (d < 0 || d >= board.outputs || !alarms[size_t(d)].empty())
            return;
        const XString name = IOPages::FieldText(nameField);
        alarms[size_t(d)] = (g.IsEmptyString(name) ? defaultName : name) + suffix;
    };

    // The I/O board's analog input.
    for (int32_t t = 0; t < kTriggers; ++t) {
        g.ReadAnalogTriggerParams(index_text(t));
        mark(QVRF_AnalogTriggerDOUTBoard, QVRF_AnalogTriggerActivate, QVRF_AnalogTriggerDOUT, QVRF_AnalogPortName,
             g.ANAListItems[0]);
    }
    // The sensor board's analog inputs. An input the register does not let
    // select has nothing to read: the trigger fields would still hold
    // another input's.
    for (int32_t port = 0; port < kSensorAnalogInputs; ++port) {
        if (g.SetQVRFieldValue(QVRF_SDXAnalogPortIX, index_text(port)) != 0)
            continue;
        g.ReadSXBAnalogPortParams(index_text(port));
        for (int32_t t = 0; t < kTriggers; ++t) {
            g.ReadSXBAnalogTriggerParams(index_text(t));
            mark(QVRF_SDXAnalogTriggerDOUTBoard, QVRF_SDXAnalogTriggerActivate, QVRF_SDXAnalogTriggerDOUT,
                 QVRF_SDXAnalogPortName, g.ANAListItems[size_t(port + 1)]);
        }
    }
    // The tanks' inventory triggers; likewise a tank that cannot be
    // selected is passed over.
    (void)g.RefreshCopy(QVRF_NumberOfTanks);
    const int32_t tanks = std::min(IOPages::FieldNumber(QVRF_NumberOfTanks), kMaxTanks);
    for (int32_t tank = 0; tank < tanks; ++tank) {
        if (g.SetQVRFieldValue(QVRF_TankIndex, index_text(tank)) != 0)
            continue;
        (void)g.ReadTankLevelParams(index_text(tank));
        for (int32_t t = 0; t < kTriggers; ++t) {
            g.ReadInventoryTriggerParams(index_text(t));
            mark(QVRF_InventoryTriggerDOUTBoard, QVRF_InventoryTriggerActivate, QVRF_InventoryTriggerDOUT,
                 QVRF_TankName, EwGetVariantOfString(*kTankNames[size_t(tank)]));
        }
    }
    return alarms;
}

const OutputBoard& IOOutputBoard() { return kIOBoardOutputs; }
const OutputBoard& SDXOutputBoard() { return kSDXBoardOutputs; }

const Definition& IOOutputsDefinition()
{
    static const Definition d = outputs_page(kIOBoardOutputs);
    return d;
}

const Definition& SDXOutputsDefinition()
{
    static const Definition d = outputs_page(kSDXBoardOutputs);
    return d;
}

// ---- The pages ----

OutputsPage::OutputsPage(const OutputBoard& board)
    : Page(board.definition())
    , board_(board)
{
    // The rows were loaded as the page was made, the outputs' without what
    // they show: the alarms first, then the outputs' rows again.
    AnalogAlarms = PopulateAnalogAlarms(board);
    for (int32_t item = 0; item < RowCount(); ++item)
        if (is_output_row(board, RowAt(item)))
            LR.VerticalList.InvalidateItems(item, item);
}

OutputsPage::~OutputsPage() = default;

void OutputsPage::ApplyOwnTexts() { show_heading(*this); }

IOScreen3::IOScreen3()
    : OutputsPage(kIOBoardOutputs)
{ }

IOScreen3::~IOScreen3() = default;

IOScreen5::IOScreen5()
    : OutputsPage(kSDXBoardOutputs)
{ }

IOScreen5::~IOScreen5() = default;

void RegisterOutputPages()
{
    using Application::ScreenTable::Register;
    using Application::ScreenTable::RegisterUnnumbered;
    (void)Register<IOScreen3>(Application::ScreenNo::IOScreen3);
    (void)Register<IOScreen5>(Application::ScreenNo::IOScreen5);
    (void)Register<DeadmanSetup>(Application::ScreenNo::DeadmanSetup);
    (void)RegisterUnnumbered<SDXDeadmanSetup>(Application::ScreenNo::DeadmanSetup);
    for (const Definition* def :
         {&IOOutputsDefinition(), &SDXOutputsDefinition(), &DeadmanDefinition(), &SDXDeadmanDefinition()})
        Frame::Pages::RegisterDefinition(*def);
}

}  // namespace Screens
