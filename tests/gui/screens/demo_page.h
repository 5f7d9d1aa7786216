// Demonstration pages of the page engine for its tests, reference images and
// bench: a page of legally relevant and other rows in turn (with a header, a
// question label, a list row and blank rows), paged in a ring with a second
// page, and two pages where no row may be edited while the seal is closed
// (16 and 20 rows). The definitions are registered with the engine so that
// the catalogue check walks them with every real page.
#pragma once

#include "gui/screens/frame/setup_page.h"

namespace DemoPages {

// The texts of the demonstration pages.
extern const XStringConstant DemoHeading;
extern const XStringConstant DemoTwoHeading;
extern const XStringConstant DemoHeaderText;
extern const XStringConstant DemoQuestionText;
extern const XStringConstant DemoKeyText;

const Frame::Pages::Definition& DemoDefinition();
const Frame::Pages::Definition& DemoTwoDefinition();
const Frame::Pages::Definition& ReadOnlyDefinition();
const Frame::Pages::Definition& LongReadOnlyDefinition();
// Registers the four definitions with the engine (once is enough; again
// changes nothing).
void RegisterAll();

// The row numbers of the demonstration page.
enum DemoRow {
    kMeterRow = 0,     // LR: meter ID (class 3), value text
    kUnitRow = 1,      // NLR: unit ID (class 2)
    kVolumeRow = 2,    // LR: volume unit (class 3), option text
    kTimerRow = 3,     // NLR: no-flow timer (class 1)
    kTicketRow = 4,    // LR: ticket required (class 3), option text
    kPresetRow = 5,    // NLR: preset type (class 1), option text
    kHeaderRow = 6,    // the header text
    kQuestionRow = 7,  // NLR: clear shift (class 1) under a label holding '?'
    kDateRow = 8,      // NLR: date format (class 2), option text
    kSaleRow = 9,      // LR: sale number (class 3)
    kDemoRows = 16,    // rows 10-15 blank
};

// How often the demonstration page's F4 ran.
extern int f4Runs;

class DemoPage : public Frame::Pages::Page {
public:
    DemoPage();
};

class DemoTwoPage : public Frame::Pages::Page {
public:
    DemoTwoPage();
};

class ReadOnlyPage : public Frame::Pages::Page {
public:
    ReadOnlyPage();
};

class LongReadOnlyPage : public Frame::Pages::Page {
public:
    LongReadOnlyPage();
};

}  // namespace DemoPages
