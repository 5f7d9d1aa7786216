// The indicator pages (gui/screens/diagnostics/indicator_pages.h).
//
// The inputs and outputs pages are one grid over two words: the same
// squares, names and repaint, with their own labels and legends. The board
// error page is the same page over the status word with twelve red
// indicators; the status word's bits 12-31 have none.
#include "gui/screens/diagnostics/indicator_pages.h"

#include <array>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/diagnostics/diag_screens.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace D = Diagnostics;

namespace {

using Application::DeviceClass;
using D::Indicator;
using D::LegendEntry;
using D::Lit;
using D::Word;

// ---- The grid of the inputs and outputs ----

// The squares of bit b: four columns of eight, neighbours overlapping by a
// pixel.
constexpr int32_t kGridX[4] = {132, 351, 571, 769};
// Bits 0 to 31 run down a column, then on to the next: bit 17 is column 17 / 8 = 2, row 17 % 8 =
// 1, so its square is at {571, 165}. The step of 29 against a square of 30 pixels gives the shared
// pixel line.
constexpr XPoint grid_square(int32_t bit) { return {kGridX[bit / 8], 136 + 29 * (bit % 8)}; }

// The views' names by bit (the grid's squares skip 8 and 9, the legend's).
// clang-format off
constexpr const char* kGridSquares[32] = {
    "SmallColorRect", "SmallColorRect1", "SmallColorRect2", "SmallColorRect3", "SmallColorRect4",
    "SmallColorRect5", "SmallColorRect6", "SmallColorRect7", "SmallColorRect10", "SmallColorRect11",
    "SmallColorRect12", "SmallColorRect13", "SmallColorRect14", "SmallColorRect15", "SmallColorRect16",
    "SmallColorRect17", "SmallColorRect18", "SmallColorRect19", "SmallColorRect20", "SmallColorRect21",
    "SmallColorRect22", "SmallColorRect23", "SmallColorRect24", "SmallColorRect25", "SmallColorRect26",
    "SmallColorRect27", "SmallColorRect28", "SmallColorRect29", "SmallColorRect30", "SmallColorRect31",
    "SmallColorRect32", "SmallColorRect33"};
// Indexed by bit like kGridSquares, with the same gap: bit 8 has Border10, because Border8 and
// Border9 belong to the legend.
constexpr const char* kGridBorders[32] = {
    "Border", "Border1", "Border2", "Border3", "Border4", "Border5", "Border6", "Border7", "Border10", "Border11",
    "Border12", "Border13", "Border14", "Border15", "Border16", "Border17", "Border18", "Border19", "Border20",
    "Border21", "Border22", "Border23", "Border24", "Border25", "Border26", "Border27", "Border28", "Border29",
    "Border30", "Border31", "Border32", "Border33"};
// The numbering differs from the squares'. The first label of a column (bits 0, 8, 16 and 24) is a
// DelivStartingText, the rest count on as DelivActiveText, and 7 and 8 are left to the legend. Bit
// 9 therefore has DelivActiveText9, and bit 17 has DelivActiveText16.
constexpr const char* kGridLabels[32] = {
    "DelivStartingText", "DelivActiveText", "DelivActiveText1", "DelivActiveText2", "DelivActiveText3",
    "DelivActiveText4", "DelivActiveText5", "DelivActiveText6", "DelivStartingText1", "DelivActiveText9",
    "DelivActiveText10", "DelivActiveText11", "DelivActiveText12", "DelivActiveText13", "DelivActiveText14",
    "DelivActiveText15", "DelivStartingText2", "DelivActiveText16", "DelivActiveText17", "DelivActiveText18",
    "DelivActiveText19", "DelivActiveText20", "DelivActiveText21", "DelivActiveText22", "DelivStartingText3",
    "DelivActiveText23", "DelivActiveText24", "DelivActiveText25", "DelivActiveText26", "DelivActiveText27",
    "DelivActiveText28", "DelivActiveText29"};

// The text is a pointer to the constant, not its characters, so the panel can set it again
// whenever the texts are applied. It must not be null, because IndicatorPanel::ApplyTexts
// dereferences it unchecked.
struct GridLabel {
    const XStringConstant* text;
    XRect box;
};

// The position in the table is the bit number: the first entry is bit 0, and bits 16 and 17 are
// the WMSwitch and AirSensor texts. Moving an entry would put its name beside another bit's
// square. The boxes end about ten pixels left of their column's square, 122 against 132 in the
// first, and the panel aligns the texts to that right edge.
const GridLabel kInputLabels[32] = {
    {&QVRStringsInput1, {33, 130, 123, 171}},   {&QVRStringsInput2, {52, 159, 122, 200}},
    {&QVRStringsInput3, {62, 188, 122, 230}},   {&QVRStringsInput4, {52, 220, 122, 253}},
    {&QVRStringsInput5, {52, 248, 122, 282}},   {&QVRStringsInput6, {42, 277, 122, 312}},
    {&QVRStringsInput7, {52, 306, 122, 342}},   {&QVRStringsInput8, {52, 336, 122, 372}},
    {&QVRStringsInput9, {252, 130, 342, 171}},  {&QVRStringsInput10, {271, 159, 341, 200}},
    {&QVRStringsInput11, {270, 188, 341, 228}}, {&QVRStringsInput12, {271, 220, 341, 253}},
    {&QVRStringsInput13, {271, 248, 341, 282}}, {&QVRStringsInput14, {261, 277, 341, 312}},
    {&QVRStringsInput15, {271, 306, 341, 342}}, {&QVRStringsInput16, {271, 336, 341, 372}},
    {&QVRStringsWMSwitch, {450, 128, 562, 168}}, {&QVRStringsAirSensor, {440, 159, 561, 198}},
    {&QVRStringsInput19, {480, 188, 561, 228}}, {&QVRStringsInput20, {491, 220, 561, 253}},
    {&QVRStringsInput21, {491, 248, 561, 282}}, {&QVRStringsInput22, {481, 276, 561, 311}},
    {&QVRStringsInput23, {491, 306, 561, 342}}, {&QVRStringsInput24, {491, 336, 561, 372}},
    {&QVRStringsInput25, {670, 129, 760, 170}}, {&QVRStringsInput26, {689, 159, 759, 200}},
    {&QVRStringsInput27, {669, 188, 759, 228}}, {&QVRStringsInput28, {689, 220, 759, 253}},
    {&QVRStringsInput29, {689, 248, 759, 282}}, {&QVRStringsInput30, {679, 276, 759, 311}},
    {&QVRStringsInput31, {689, 306, 759, 342}}, {&QVRStringsInput32, {689, 336, 759, 372}},
};

// Same order and columns as the inputs, with boxes sized for these texts. Bits 0 and 1 are the
// auxiliaries, and bits 16 to 18 are the two solenoids and AirElim.
const GridLabel kOutputLabels[32] = {
    {&QVRStringsAuxiliary1, {33, 130, 123, 171}}, {&QVRStringsAuxiliary2, {30, 159, 122, 198}},
    {&QVRStringsOutput3, {40, 188, 122, 228}},    {&QVRStringsOutput4, {40, 222, 122, 250}},
    {&QVRStringsOutput5, {40, 251, 122, 281}},    {&QVRStringsOutput6, {42, 277, 122, 312}},
    {&QVRStringsOutput7, {40, 303, 122, 345}},    {&QVRStringsOutput8, {40, 336, 122, 368}},
    {&QVRStringsOutput9, {251, 130, 341, 171}},   {&QVRStringsOutput10, {250, 160, 341, 199}},
    {&QVRStringsOutput11, {250, 188, 341, 228}},  {&QVRStringsOutput12, {240, 222, 341, 250}},
    {&QVRStringsOutput13, {230, 250, 341, 280}},  {&QVRStringsOutput14, {240, 276, 341, 317}},
    {&QVRStringsOutput15, {240, 303, 341, 345}},  {&QVRStringsOutput16, {240, 337, 341, 369}},
    {&QVRStringsSolenoid1, {450, 128, 562, 168}}, {&QVRStringsSolenoid2, {440, 159, 561, 198}},
    {&QVRStringsAirElim, {400, 188, 561, 228}},   {&QVRStringsOutput20, {450, 217, 561, 255}},
    {&QVRStringsOutput21, {440, 246, 561, 286}},  {&QVRStringsOutput22, {460, 278, 561, 310}},
    {&QVRStringsOutput23, {430, 303, 561, 345}},  {&QVRStringsOutput24, {460, 332, 561, 374}},
    {&QVRStringsOutput25, {670, 129, 760, 170}},  {&QVRStringsOutput26, {669, 159, 759, 198}},
    {&QVRStringsOutput27, {669, 188, 759, 228}},  {&QVRStringsOutput28, {669, 220, 759, 258}},
    {&QVRStringsOutput29, {669, 251, 759, 281}},  {&QVRStringsOutput30, {669, 279, 759, 311}},
    {&QVRStringsOutput31, {659, 303, 759, 345}},  {&QVRStringsOutput32, {649, 333, 759, 375}},
};
// clang-format on

// The 32 yellow indicators of a word, bit by bit.
std::array<Indicator, 32> grid(Word word, const GridLabel (&labels)[32])
{
    std::array<Indicator, 32> table{};
    for (int32_t bit = 0; bit < 32; ++bit) {
        const GridLabel& l = labels[bit];
        // The shift is done on an unsigned 32-bit one, so bit 31 gives 0x80000000 and not a shift
        // into the sign of an int. The fields follow the member order of Indicator.
        table[size_t(bit)] = {word,
                              uint32_t(1) << bit,
                              l.text,
                              l.box,
                              grid_square(bit),
                              Lit::Yellow,
                              kGridSquares[bit],
                              kGridLabels[bit],
                              kGridBorders[bit]};
    }
    return table;
}

// Built once, after the label tables above it in this file. The panels keep spans into these
// arrays and not copies, so the arrays must outlive the pages and stay unchanged.
const std::array<Indicator, 32> kInputs = grid(Word::IOInputStatusBits, kInputLabels);
const std::array<Indicator, 32> kOutputs = grid(Word::IOOutputStatusBits, kOutputLabels);

// The legend's colours are fixed here, while the panel's squares take theirs from QVRResources
// through SetColour and ClearColour. A colour changed there has to be changed here too, or the
// legend no longer matches the squares.
constexpr XColor kWhite = XColor::Rgb(0xFFFFFF);
constexpr XColor kYellow = XColor::Rgb(0xFFFF00);
constexpr XColor kRed = XColor::Rgb(0xFF0000);

// clang-format off
const std::array<LegendEntry, 2> kInputLegend = {{
    {{132, 410}, kWhite, &QVRStringsInputOff, {172, 405, 352, 446}, "SmallColorRect8", "DelivActiveText7", "Border8"},
    {{351, 410}, kYellow, &QVRStringsInputOn, {391, 405, 571, 446}, "SmallColorRect9", "DelivActiveText8", "Border9"},
}};
// Paint does not touch legend squares, so they keep the colour given here. The view names repeat
// those of the input legend, which belongs to another page's panel.
const std::array<LegendEntry, 2> kOutputLegend = {{
    {{159, 410}, kWhite, &QVRStringsOutputOff, {199, 405, 379, 446}, "SmallColorRect8", "DelivActiveText7", "Border8"},
    {{478, 410}, kYellow, &QVRStringsOutputOn, {518, 405, 698, 446}, "SmallColorRect9", "DelivActiveText8", "Border9"},
}};

// ---- The board's error report ----

constexpr Word kStatus = Word::StatusBits;
// Bits 0 to 7 fill the left column and bits 8 to 11 the second, with the grid's vertical step of
// 29 written out. A status of 0x102 paints PulserErr and VCFTable red and the other ten squares
// white. A new error needs an entry with its own mask and a free position.
const std::array<Indicator, 12> kErrors = {{
    {kStatus, 0x001, &QVRStringsRTCErr, {13, 130, 192, 168}, {198, 136}, Lit::Red, "RTCClockErrRect", "RTCClockErrText", "RTCClockErrBorder"},
    {kStatus, 0x002, &QVRStringsPulserErr, {53, 159, 191, 198}, {198, 165}, Lit::Red, "PulserErrRect", "PulserErrText", "PulserErrBorder"},
    {kStatus, 0x004, &QVRStringsNVRAMErr, {53, 188, 191, 228}, {198, 194}, Lit::Red, "NVRAMErrRect", "NVRAMErrText", "NVRAMErrBorder"},
    {kStatus, 0x008, &QVRStringsTempErr, {0, 223, 191, 249}, {198, 223}, Lit::Red, "TempErrRect", "TempErrText", "TempErrBorder"},
    {kStatus, 0x010, &QVRStringsTempUnder, {13, 252, 191, 279}, {198, 252}, Lit::Red, "TempUnderRect", "TempUnderText", "TempUnderBorder"},
    {kStatus, 0x020, &QVRStringsTempOver, {3, 279, 191, 310}, {198, 281}, Lit::Red, "TempOverRect", "TempOverText", "TempOverBorder"},
    {kStatus, 0x040, &QVRStringsTempDom, {3, 306, 191, 341}, {198, 310}, Lit::Red, "TempDomainRect", "TempDomainText", "TempDomainBorder"},
    {kStatus, 0x080, &QVRStringsTempAcc, {13, 337, 191, 369}, {198, 339}, Lit::Red, "TempAccessRect", "TempAccessText", "TempAccessBorder"},
    {kStatus, 0x100, &QVRStringsVCFTable, {260, 130, 407, 168}, {417, 136}, Lit::Red, "VCFTableRect", "VCFTableText", "VCFTableBorder"},
    {kStatus, 0x200, &QVRStringsVCFRange, {316, 160, 407, 199}, {417, 165}, Lit::Red, "VCFRangeRect", "VCFRangeText", "VCFRangeBorder"},
    {kStatus, 0x400, &QVRStringsVCFAccess, {316, 188, 407, 228}, {417, 194}, Lit::Red, "VCFAcccessRect", "VCFAccessText", "VCFAccessBorder"},
    {kStatus, 0x800, &QVRStringsWMSealBroken, {250, 220, 407, 256}, {417, 223}, Lit::Red, "WMSealBrokenRect", "WMSealBrokenText", "WMSealBrokenBorder"},
}};
// The output legend's boxes with red in place of yellow, since the indicators above are Lit::Red.
const std::array<LegendEntry, 2> kErrorLegend = {{
    {{159, 410}, kWhite, &QVRStringsNoErrReport, {199, 405, 379, 446}, "SmallColorRect8", "NoErrReportText", "Border8"},
    {{478, 410}, kRed, &QVRStringsErrReport, {518, 405, 698, 446}, "SmallColorRect9", "ErrReportText", "Border9"},
}};
// clang-format on

// ---- The device's words ----

uint32_t word_value(Word word)
{
    // Reads the stored members and asks the board for nothing, so a repaint costs no register
    // access here.
    const DeviceClass& d = Frame::device();
    switch (word) {
    case Word::DeliveryStatus: return d.DeliveryStatus;
    case Word::FeatureStatusBits: return d.FeatureStatusBits;
    case Word::IOInputStatusBits: return d.IOInputStatusBits;
    case Word::IOOutputStatusBits: return d.IOOutputStatusBits;
    case Word::StatusBits: return d.StatusBits;
    }
    // Reached only by a value outside the enumeration; zero paints the squares white.
    return 0;
}

// The reference is what the page's observer watches, while StatusBitUpdate paints the result of
// word_value. The two functions must agree on the word, or a change would repaint the page from a
// different one.
XRef word_ref(Word word)
{
    DeviceClass* d = &Frame::device();
    switch (word) {
    case Word::IOInputStatusBits:
        return EwNewRef(d, &DeviceClass::OnGetIOInputStatusBits, &DeviceClass::OnSetIOInputStatusBits);
    case Word::IOOutputStatusBits:
        return EwNewRef(d, &DeviceClass::OnGetIOOutputStatusBits, &DeviceClass::OnSetIOOutputStatusBits);
    case Word::StatusBits: return EwNewRef(d, &DeviceClass::OnGetStatusBits, &DeviceClass::OnSetStatusBits);
    case Word::DeliveryStatus:
    case Word::FeatureStatusBits: break;
    }
    return EwNewRef(d, &DeviceClass::OnGetStatusBits, &DeviceClass::OnSetStatusBits);
}

// Kept apart from Word because no table entry stands for these bits: they share one square with
// the measured current, and DiagScreen2 works out its colour.
XRef analog_status_ref()
{
    return EwNewRef(&Frame::device(), &DeviceClass::OnGetAnalogInputStatusBits,
                    &DeviceClass::OnSetAnalogInputStatusBits);
}

// The analog current is polled only while the inputs page is on top.
void stop_analog_poll(Frame::Pages::Page&) { Frame::device().QVRF_RawAnalogPortValue_EW.OnSetIsActive(false); }

// The stop is the counterpart of the start at the end of DiagScreen2::FocusSteps. It goes into the
// definition because the definition carries the focus-lost step.
Frame::Pages::Definition inputs_definition()
{
    Frame::Pages::Definition d = D::RingDefinition(D::kInputs, true);
    d.onFocusLost = stop_analog_poll;
    return d;
}

}  // namespace

const Frame::Pages::Definition& InputsPageDefinition()
{
    // Built at the first call, so it does not depend on the order in which other files' statics
    // are set up. The page's constructor and the registration get the same object, and the
    // reference stays valid while the program runs.
    static const Frame::Pages::Definition d = inputs_definition();
    return d;
}

const Frame::Pages::Definition& OutputsPageDefinition()
{
    // Needs no focus-lost step, because this page starts no poll of its own.
    static const Frame::Pages::Definition d = D::RingDefinition(D::kOutputs, true);
    return d;
}

const Frame::Pages::Definition& BoardErrorsPageDefinition()
{
    // The true asks for the one-row list with the board's name, which leaves the space below it to
    // the panel.
    static const Frame::Pages::Definition d = D::RingDefinition(D::kBoardErrors, true);
    return d;
}

// ---- The page over a word ----

D::BoardWordPage::BoardWordPage(const Frame::Pages::Definition& def, int32_t place, Word word,
                                const XStringConstant& title, std::span<const Indicator> indicators,
                                std::span<const LegendEntry> legend)
    : DiagPage(def, place)
    , Panel(indicators, legend)
    , word_(word)
    , title_(title)
{
    // The title and panel go into LR before a derived page adds its own cells, as this constructor
    // finishes first.
    SetUpPanelTitle(Title, {146, 80, 646, 120});
    LR.Add(&Title);
    Panel.AddTo(LR);
    // After the engine's observers: painted at every focus gain and on
    // every change the device's poll stores.
    Observers.Watch(word_ref(word), EwNewSlot(this, &BoardWordPage::StatusBitUpdate), true);
    // In a constructor the call cannot reach a derived override, and the qualified name says so.
    // DiagScreen2 therefore applies its texts again once its own members exist.
    BoardWordPage::ApplyOwnTexts();
}

D::BoardWordPage::~BoardWordPage() = default;

// The sender is not used; the word is read from the device again. For the inputs, a word of
// 0x00020001 turns the squares of bits 0 and 17 yellow and the other 30 white.
void D::BoardWordPage::StatusBitUpdate(XObject*) { Panel.Paint(word_, word_value(word_)); }

// Runs at construction and again at each focus gain, through DiagPage::OnFocusGained, after the
// heading has been chosen. The base goes first and sets that heading; the title and the panel's
// labels follow from the constants the page refers to.
void D::BoardWordPage::ApplyOwnTexts()
{
    DiagPage::ApplyOwnTexts();
    Title.OnSetConstant(title_);
    Panel.ApplyTexts();
}

// ---- Inputs ----

DiagScreen2::DiagScreen2()
    : BoardWordPage(InputsPageDefinition(), D::kInputs, Word::IOInputStatusBits, QVRStringsIOBoardInputs, kInputs,
                    kInputLegend)
    , sensorLabel_(&QVRStringsWater1)
{
    // Placed in the second column just under bit 15, whose square ends at 339 + 30 = 369. It is
    // white until AnalogStatusBitUpdate first colours it.
    D::IndicatorPanel::SetUpCell(Sensor, {351, 372}, D::IndicatorPanel::ClearColour(), {0, 364, 340, 409}, true,
                                 "SensorRect", "SensorText", "SensorBorder");
    // The legend's third entry, to the right of the two in kInputLegend. It is a cell of the page
    // and not a row of that table because FocusSteps must be able to hide it, while the panel's
    // legend stays visible.
    D::IndicatorPanel::SetUpCell(ErrorLegend, {570, 410}, kRed, {610, 405, 790, 446}, false, "SmallColorRect34",
                                 "DelivActiveText30", "Border34");
    D::IndicatorPanel::AddCell(LR, Sensor);
    D::IndicatorPanel::AddCell(LR, ErrorLegend);
    // One slot serves both sources, because AnalogStatusBitUpdate reads the status bits and the
    // current together whichever of them changed. For the same reason it is enough that one of the
    // two watches asks for the run at the focus gain.
    const XSlot analog = EwNewSlot(this, &DiagScreen2::AnalogStatusBitUpdate);
    Observers.Watch(analog_status_ref(), analog, false);
    Observers.WatchField(QVRF_RawAnalogPortValue, analog, true);
    // The base constructor could apply only its own texts; this call gives the sensor and error
    // legend labels theirs. It needs sensorLabel_, which the initialiser list has set.
    DiagScreen2::ApplyOwnTexts();
}

DiagScreen2::~DiagScreen2() = default;

void DiagScreen2::AnalogStatusBitUpdate(XObject*)
{
    const DeviceClass& d = Frame::device();
    // The error is tested first, so it wins over the current: status 0x4 with 12 mA is red, and
    // status 0x1 with 12 mA is yellow, as 0x1 is not among the error bits. Exactly 4 mA stays
    // white, and so does a text that is no number, which is parsed as -1.
    Sensor.square.OnSetColor(D::AnalogInputReportsError(d.AnalogInputStatusBits)
                                 ? D::IndicatorPanel::SetColour(Lit::Red)
                                 : D::AnalogCurrentColour(d.QVRF_RawAnalogPortValue_EW.FieldValue));
}

// Called by DiagPage::OnFocusGained before the texts are applied, so the choice made here in
// sensorLabel_ is the one ApplyOwnTexts then follows.
void DiagScreen2::FocusSteps()
{
    DeviceClass& d = Frame::device();
    const bool analog = d.IsBoardRevJOrHigher;
    // Visibility is set in both directions at each focus gain. The label, square and border are
    // separate views and must change together, or a lone border would stay on the page.
    for (D::IndicatorCell* cell : {&Sensor, &ErrorLegend}) {
        cell->label.OnSetVisible(analog);
        cell->square.OnSetVisible(analog);
        cell->border.OnSetVisible(analog);
    }
    // Without the analog input there is no port to read and no poll to start; the word's panel
    // works the same on these boards.
    if (!analog)
        return;
    // The port's name, read anew; an unnamed port (no name, or the name an
    // unnamed port is given) shows the default label.
    Frame::global().ReadAnalogPortParams();
    // Taken after ReadAnalogPortParams, which renews the port's parameters. It refers to the
    // field's own value, so it must not be kept beyond this method.
    const XString& name = d.QVRF_AnalogPortName_EW.FieldValue;
    if (D::IsUnnamedPort(name)) {
        // Kept as well as shown, so that ApplyOwnTexts can set the same constant again later.
        sensorLabel_ = &QVRStringsAnalogInput1;
        Sensor.label.OnSetConstant(QVRStringsAnalogInput1);
    } else {
        // Null tells ApplyOwnTexts to leave the label alone; it runs right after these steps and
        // would otherwise replace the port's name with a constant.
        sensorLabel_ = nullptr;
        Sensor.label.OnSetString(name);
    }
    // Reached only with the analog input present. stop_analog_poll switches the same field off
    // again when the page loses the focus.
    d.QVRF_RawAnalogPortValue_EW.OnSetIsActive(true);
}

void DiagScreen2::ApplyOwnTexts()
{
    BoardWordPage::ApplyOwnTexts();
    // The port's name is not a constant that could be applied again, so while it is shown the
    // label keeps what FocusSteps set.
    if (sensorLabel_)
        Sensor.label.OnSetConstant(*sensorLabel_);
    // Set on boards without the analog input too, where FocusSteps has hidden the cell and the
    // text does not show.
    ErrorLegend.label.OnSetConstant(QVRStringsErrReport);
}

// ---- Outputs and the board's errors ----

DiagScreen3::DiagScreen3()
    : BoardWordPage(OutputsPageDefinition(), D::kOutputs, Word::IOOutputStatusBits, QVRStringsIOBoardOutputs, kOutputs,
                    kOutputLegend)
{ }
DiagScreen3::~DiagScreen3() = default;

// Differs from the inputs and outputs only in its data: the status word, the twelve red indicators
// and their legend. Painting and texts come from BoardWordPage.
DiagScreen4::DiagScreen4()
    : BoardWordPage(BoardErrorsPageDefinition(), D::kBoardErrors, Word::StatusBits, QVRStringsIOBoardStatus, kErrors,
                    kErrorLegend)
{ }
DiagScreen4::~DiagScreen4() = default;

void RegisterIndicatorPages()
{
    namespace No = Application::ScreenNo;
    (void)Application::ScreenTable::Register<DiagScreen2>(No::DiagScreen2);
    (void)Application::ScreenTable::Register<DiagScreen3>(No::DiagScreen3);
    (void)Application::ScreenTable::Register<DiagScreen4>(No::DiagScreen4);
    // These are the same static definitions that the page constructors pass on, so a registered
    // definition and its page cannot differ.
    Frame::Pages::RegisterDefinition(InputsPageDefinition());
    Frame::Pages::RegisterDefinition(OutputsPageDefinition());
    Frame::Pages::RegisterDefinition(BoardErrorsPageDefinition());
}

}  // namespace Screens
