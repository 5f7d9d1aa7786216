// The diagnostics pages of the I/O board's words: its digital inputs (with
// its analog input on a board of revision J or later), its outputs and its
// error report, each a panel of indicator squares under one row with the
// board's name. The three are one page over a word and its table.
//
// GUI thread only.
#pragma once

#include <span>

#include "gui/screens/diagnostics/diag_page.h"
#include "gui/screens/diagnostics/indicator_panel.h"

namespace Screens {

const Frame::Pages::Definition& InputsPageDefinition();
const Frame::Pages::Definition& OutputsPageDefinition();
const Frame::Pages::Definition& BoardErrorsPageDefinition();

namespace Diagnostics {

// A page showing one of the I/O board's words: the title, the panel, and
// the observer of the word, attached while the page has the focus (once
// run at each focus gain).
class BoardWordPage : public DiagPage {
public:
    BoardWordPage(const Frame::Pages::Definition& def, int32_t place, Word word, const XStringConstant& title,
                  std::span<const Indicator> indicators, std::span<const LegendEntry> legend);
    ~BoardWordPage() override;

    // Repaints the squares from the word the device keeps.
    void StatusBitUpdate(XObject* sender);

    Views::Text Title;
    IndicatorPanel Panel;

protected:
    void ApplyOwnTexts() override;

private:
    Word word_;
    const XStringConstant& title_;
};

}  // namespace Diagnostics

// The inputs page; on a board of revision J or later it shows the analog
// input's square and the error legend too.
class DiagScreen2 : public Diagnostics::BoardWordPage {
public:
    DiagScreen2();
    ~DiagScreen2() override;

    // Repaints the analog input's square: red while the input stopped or
    // paused a delivery or reports a current error, yellow above 4 mA,
    // white otherwise.
    void AnalogStatusBitUpdate(XObject* sender);

    Diagnostics::IndicatorCell Sensor;
    Diagnostics::IndicatorCell ErrorLegend;

protected:
    void FocusSteps() override;
    void ApplyOwnTexts() override;

private:
    // The label's constant while it shows no port name (null: a name).
    const XStringConstant* sensorLabel_;
};

class DiagScreen3 : public Diagnostics::BoardWordPage {
public:
    DiagScreen3();
    ~DiagScreen3() override;
};

class DiagScreen4 : public Diagnostics::BoardWordPage {
public:
    DiagScreen4();
    ~DiagScreen4() override;
};

}  // namespace Screens
