// The indicator panel (gui/screens/diagnostics/indicator_panel.h).
//
// The hot path is Paint: a changed word walks the table once and sets each
// of its squares' colours; a rectangle that already has the colour returns at
// once, so only the squares whose bit changed are drawn again.
#include "gui/screens/diagnostics/indicator_panel.h"

#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/texts/application_texts.h"

namespace Screens::Diagnostics {

namespace {

// The status bits that are an error report (see AnalogInputReportsError).
constexpr uint32_t kErrorBits = 0x2 | 0x4 | 0x8;
// The current above which an input counts as on, in mA.
constexpr float kOnCurrent = 4.0f;

namespace Parts = Application::ScreenParts;

// The squares' size and their borders' colour, near black so that a white
// square stands out on a white page.
constexpr int32_t kSquare = 30;
constexpr XColor kBorderColour = XColor::Rgb(0x020202);

}  // namespace

XColor IndicatorPanel::SetColour(Lit lit)
{
    return lit == Lit::Red ? EwGetVariantOf(QVRResources::ColorRed) : EwGetVariantOf(QVRResources::ColorYellow);
}

XColor IndicatorPanel::ClearColour() { return EwGetVariantOf(QVRResources::ColorWhite); }

void IndicatorPanel::SetUpCell(IndicatorCell& cell, XPoint square, XColor colour, XRect labelBox, bool rightAligned,
                               const char* squareName, const char* labelName, const char* borderName)
{
    const XRect box{square.X, square.Y, square.X + kSquare, square.Y + kSquare};
    Parts::Rect(cell.square, squareName, box, colour);
    cell.border.SetName(borderName);
    cell.border.OnSetBounds(box);
    cell.border.OnSetColor(kBorderColour);
    Parts::SetUpText(cell.label, labelName, labelBox, QVRResources::FontS(),
                     EwGetVariantOf(QVRResources::ColorMainText), rightAligned ? Parts::kRight : Parts::kLeft, false);
}

void IndicatorPanel::AddCell(Core::Group& part, IndicatorCell& cell)
{
    part.Add(&cell.label);
    part.Add(&cell.square);
    part.Add(&cell.border);
}

IndicatorPanel::IndicatorPanel(std::span<const Indicator> indicators, std::span<const LegendEntry> legend)
    : indicators_(indicators)
    , legend_(legend)
    , cells_(std::make_unique<IndicatorCell[]>(indicators.size()))
    , legendCells_(std::make_unique<IndicatorCell[]>(legend.size()))
{
    // Every square starts white, the rectangle's colour until the first
    // paint.
    for (size_t i = 0; i < indicators_.size(); ++i) {
        const Indicator& k = indicators_[i];
        SetUpCell(cells_[i], k.square, ClearColour(), k.labelBox, true, k.squareName, k.labelName, k.borderName);
    }
    for (size_t i = 0; i < legend_.size(); ++i) {
        const LegendEntry& e = legend_[i];
        SetUpCell(legendCells_[i], e.square, e.colour, e.textBox, false, e.squareName, e.textName, e.borderName);
    }
    ApplyTexts();
}

IndicatorPanel::~IndicatorPanel() = default;

void IndicatorPanel::AddTo(Core::Group& part)
{
    // The labels first: a label box reaches over the square of the column
    // to its left, and a long text must not cover that square.
    for (size_t i = 0; i < indicators_.size(); ++i)
        part.Add(&cells_[i].label);
    for (size_t i = 0; i < indicators_.size(); ++i) {
        part.Add(&cells_[i].square);
        part.Add(&cells_[i].border);
    }
    for (size_t i = 0; i < legend_.size(); ++i)
        AddCell(part, legendCells_[i]);
}

void IndicatorPanel::Paint(Word word, uint32_t value)
{
    const XColor clear = ClearColour();
    for (size_t i = 0; i < indicators_.size(); ++i) {
        const Indicator& k = indicators_[i];
        if (k.word != word)
            continue;
        cells_[i].square.OnSetColor((value & k.mask) != 0 ? SetColour(k.set) : clear);
    }
}

void IndicatorPanel::ApplyTexts()
{
    for (size_t i = 0; i < indicators_.size(); ++i)
        cells_[i].label.OnSetConstant(*indicators_[i].label);
    for (size_t i = 0; i < legend_.size(); ++i)
        legendCells_[i].label.OnSetConstant(*legend_[i].text);
}

void SetUpPanelTitle(Views::Text& title, XRect bounds)
{
    Parts::SetUpText(title, "Title", bounds, QVRResources::FontM(), EwGetVariantOf(QVRResources::ColorMainText),
                     Parts::kCentred, false);
}

bool AnalogInputReportsError(uint32_t status) { return (status & kErrorBits) != 0; }

XColor AnalogCurrentColour(const XString& mA)
{
    return EwStringParseFloat(mA, -1.0f) > kOnCurrent ? IndicatorPanel::SetColour(Lit::Yellow)
                                                      : IndicatorPanel::ClearColour();
}

bool IsUnnamedPort(const XString& name)
{
    return name.empty() || name == EwGetVariantOfString(Application::PortNamePlaceholder);
}

}  // namespace Screens::Diagnostics
