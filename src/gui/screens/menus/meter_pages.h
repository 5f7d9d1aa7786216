// The meter pages, pages of the set-up page engine: page 1 (83) the I/O
// board, the meter id, the pulser, the flow direction, the decimals and the
// temperature; page 2 (84) the filter's flow rate, the differential-pressure
// shutdown, the logging frequency, mass and density; page 3 (85) the valve
// logic type, the meter's flow rates and time-outs and, for a two-stage
// valve, its start and delivery settings; page 4 (no screen number) the two
// valve stages. Every page shows the I/O board's name in row 0.
//
// The valve logic type (field 284) decides the ring: with a two-stage valve
// (type 2) Left and Right turn four pages and the headings count four; with
// any other type page 4 is left out, the headings count three and page 3's
// start and delivery rows are blank. The pages read the type from the
// register whenever they decide on it (at a focus gain of pages 1 to 3, at
// page 1's Left and page 3's Right, and as page 3 loads its rows 1, 3, 6 and
// 9-15), so that a type changed anywhere shows at once.
//
// - Definitions (meter_pages_rows.cpp): the rows, as data.
// - Pages (meter_pages.cpp): the valve logic type, the headings, the rows
//   that come and go, the neighbours and the registration.
//
// GUI thread only.
#pragma once

#include "gui/screens/frame/setup_page.h"

namespace Screens {

// The definitions of the four pages (index 0-3).
const Frame::Pages::Definition& MeterDefinition(int page);

// What the four pages share: the heading they show now, which the page
// shows again after a change of language.
class MeterPage : public Frame::Pages::Page {
public:
    explicit MeterPage(const Frame::Pages::Definition& def);
    ~MeterPage() override;

    // Shows a heading and keeps it as the page's own.
    void ShowHeading(const XStringConstant& heading);

protected:
    void ApplyOwnTexts() override;

private:
    const XStringConstant* heading_ = nullptr;
};

// Page 1 (83).
class MeterScreen0 : public MeterPage {
public:
    MeterScreen0();
};

// Page 2 (84).
class MeterScreen1 : public MeterPage {
public:
    MeterScreen1();
};

// Page 3 (85).
class MeterScreen2 : public MeterPage {
public:
    MeterScreen2();
};

// Page 4, in the ring only with a two-stage valve; the screen table has no
// number for it.
class MeterScreen3 : public MeterPage {
public:
    MeterScreen3();
};

}  // namespace Screens

namespace Screens::Meter {

inline constexpr int kPages = 4;
// The valve logic type's value for a two-stage valve.
inline constexpr int32_t kTwoStage = 2;

// Reads the valve logic type from the register into its field object
// (nobody is told; a failed read leaves the object's text) and tells whether
// that text names a two-stage valve.
bool TwoStageValve();

// What the definitions call (meter_pages.cpp).
// The focus gains of the four pages: headings and rows loaded again.
void FocusPage1(Frame::Pages::Page& page);
void FocusPage2(Frame::Pages::Page& page);
void FocusPage3(Frame::Pages::Page& page);
void FocusPage4(Frame::Pages::Page& page);
// Pages 2 and 4: a legally relevant row whose field is not (any more) of a
// legally relevant class is blank. Page 3 in addition: rows 1, 3, 6 and 9-15
// only with a two-stage valve.
bool RowShown(Frame::Pages::Page& page, int32_t item);
bool Page3RowShown(Frame::Pages::Page& page, int32_t item);
// The neighbours of the pages.
XPtr<Core::Group> NewPage1(Frame::Pages::Page& page);
XPtr<Core::Group> NewPage2(Frame::Pages::Page& page);
XPtr<Core::Group> NewPage3(Frame::Pages::Page& page);
XPtr<Core::Group> NewPage4(Frame::Pages::Page& page);
// Page 1's Left and page 3's Right: page 4 with a two-stage valve, else
// page 3 and page 1.
XPtr<Core::Group> BeforePage1(Frame::Pages::Page& page);
XPtr<Core::Group> AfterPage3(Frame::Pages::Page& page);

}  // namespace Screens::Meter
