// The panel of indicator squares the diagnostics pages show for the words
// the device keeps of the register and the I/O board: each indicator is a
// label, a 30 x 30 square and a near-black border around it, lit in its set
// colour while its bit is set in its word and white while it is clear. A
// legend of fixed squares with their texts stands under the panel.
//
// A page describes its panel as a table (word, bit, label, boxes, set
// colour) and hands each changed word to Paint, which sets only the squares
// of that word. The views are made once, with the page; a paint allocates
// nothing and each square invalidates itself only when its colour changes.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "gui/kit/kit.h"

namespace Screens::Diagnostics {

// The device words an indicator may follow.
enum class Word : uint8_t {
    DeliveryStatus,      // the register-state word
    FeatureStatusBits,   // the feature-state word
    IOInputStatusBits,   // the I/O board's digital inputs
    IOOutputStatusBits,  // the I/O board's digital outputs
    StatusBits,          // the I/O board's status (error report)
};

// The colour of a set bit.
enum class Lit : uint8_t { Yellow, Red };

struct Indicator {
    Word word;
    uint32_t mask;
    const XStringConstant* label;
    XRect labelBox;
    // The square's top-left corner; the square is 30 x 30.
    XPoint square;
    Lit set;
    // The names of the square, its label and its border in the view tree.
    const char* squareName;
    const char* labelName;
    const char* borderName;
};

// A legend entry: a square of a fixed colour and its text (left-aligned).
struct LegendEntry {
    XPoint square;
    XColor colour;
    const XStringConstant* text;
    XRect textBox;
    const char* squareName;
    const char* textName;
    const char* borderName;
};

// The three views of one indicator or legend entry.
struct IndicatorCell {
    Views::Text label;
    Views::Rectangle square;
    Views::Border border;
};

class IndicatorPanel {
public:
    // The tables must outlive the panel (they are static data).
    IndicatorPanel(std::span<const Indicator> indicators, std::span<const LegendEntry> legend);
    ~IndicatorPanel();
    IndicatorPanel(const IndicatorPanel&) = delete;
    IndicatorPanel& operator=(const IndicatorPanel&) = delete;

    // Adds the indicators' labels, then their squares and borders (in the
    // table's order), then the legend to a page's part, over what it holds.
    void AddTo(Core::Group& part);
    // Sets every square of `word` from its bit in `value`; the squares of
    // the other words stay as they are.
    void Paint(Word word, uint32_t value);
    // The labels' and legend's texts in the current language.
    void ApplyTexts();

    int32_t Count() const { return int32_t(indicators_.size()); }
    const Indicator& At(int32_t i) const { return indicators_[size_t(i)]; }
    IndicatorCell& Cell(int32_t i) { return cells_[size_t(i)]; }
    IndicatorCell& Legend(int32_t i) { return legendCells_[size_t(i)]; }
    int32_t LegendCount() const { return int32_t(legend_.size()); }

    // The set colour of an indicator; the clear colour is white.
    static XColor SetColour(Lit lit);
    static XColor ClearColour();
    // Sets up one cell: the square and its border at `square`, the label in
    // the small font, right-aligned (`rightAligned`) or left-aligned, both
    // vertically centred (not added).
    static void SetUpCell(IndicatorCell& cell, XPoint square, XColor colour, XRect labelBox, bool rightAligned,
                          const char* squareName, const char* labelName, const char* borderName);
    // Adds a cell's views to a part: label, square, border.
    static void AddCell(Core::Group& part, IndicatorCell& cell);

private:
    std::span<const Indicator> indicators_;
    std::span<const LegendEntry> legend_;
    std::unique_ptr<IndicatorCell[]> cells_;
    std::unique_ptr<IndicatorCell[]> legendCells_;
};

// A section title over a panel: the medium font, centred, in the main text
// colour (not added).
void SetUpPanelTitle(Views::Text& title, XRect bounds);

// What an analog input's square shows, for the I/O board's input as for the
// sensor board's ports. An error report: the input paused (0x2) or ended
// (0x4) a delivery by a trigger, or its current stayed out of range (0x8).
bool AnalogInputReportsError(uint32_t status);
// The colour of an input without an error report, from its loop current as
// the register gives it (mA as decimal text; a text that is no number
// counts as none): yellow above 4 mA, white otherwise.
XColor AnalogCurrentColour(const XString& mA);
// Whether a port's configured name stands for no name: empty, or the
// placeholder an unnamed port is given.
bool IsUnnamedPort(const XString& name);

}  // namespace Screens::Diagnostics
