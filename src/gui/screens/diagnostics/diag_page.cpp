// The diagnostics pages' common part (gui/screens/diagnostics/diag_page.h).
#include "gui/screens/diagnostics/diag_page.h"

#include "fields/field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/texts/texts.h"

namespace Screens::Diagnostics {

namespace {

using namespace Frame::Pages;

// The keys a page over the active delivery hides while it runs: F3, and on
// the first page F4 too.
constexpr uint8_t kF3 = 1u << 2;
// Bits 2 and 3 make the masks 0x04 and 0x08, so both keys fit in one uint8_t and are joined with
// |.
constexpr uint8_t kF4 = 1u << 3;

// Shared by both arrow keys. The conditions are read at the key press, so one that changed since
// the heading was chosen already counts for the step.
XPtr<Core::Group> neighbour(Page& page, bool right)
{
    // The cast holds only for a DiagPage, so a definition made by RingDefinition must not be given
    // to a plain Page.
    const auto& diag = static_cast<const DiagPage&>(page);
    const int32_t place = diag.Place();
    const Conditions c = ReadConditions(place);
    return Application::ScreenTable::New(ScreenOf(right ? RightOf(place, c) : LeftOf(place, c)));
}

XPtr<Core::Group> left(Page& page) { return neighbour(page, false); }
XPtr<Core::Group> right(Page& page) { return neighbour(page, true); }

// The headings the pages are made with, before their first focus gain.
const XStringConstant* construction_heading(int32_t place)
{
    // With all three conditions true, Heading finds a text for each of the ten places;
    // kSensorValues, for example, starts as page 6 of 10.
    Conditions all{true, true, true};
    return Heading(place, all);
}

}  // namespace

Row BoardNameRow()
{
    Row r = NLRRow(QVRF_BoardName);
    r.label = LabelFrom::Fixed;
    r.text = &QVRStringsIOBoardName;
    return r;
}

Definition RingDefinition(int32_t place, bool oneRow)
{
    Definition d;
    d.number = ScreenOf(place);
    d.heading = construction_heading(place);
    d.headingBox = {280, 10, 517, 43};
    d.leftArrowBox = {241, 7, 271, 47};
    d.rightArrowBox = {529, 7, 559, 47};
    d.closeLabel = &QVRStringsMainMenu;
    d.left = left;
    d.right = right;
    d.airIcon = true;
    // Places 0 to 7 belong to the pages reachable over a delivery; the two CAN monitors at 8 and 9
    // keep the engine's defaults.
    d.homeToKnownDelivery = place <= kMessageLog;
    if (place <= kMessageLog) {
        d.onDelivery = OnDeliveryOpen::StayOverKnownDelivery;
        d.hiddenOverDelivery = place == kBoardInformation ? uint8_t(kF3 | kF4) : kF3;
    }
    if (oneRow) {
        d.listBounds = {10, 55, 790, 80};
        d.rows.assign(1, BoardNameRow());
    } else {
        d.rows.assign(16, BlankRow());
    }
    return d;
}

DiagPage::DiagPage(const Definition& def, int32_t place)
    : Page(def)
    , place_(place)
    , heading_(def.heading)
{ }

DiagPage::~DiagPage() = default;

void DiagPage::OnFocusGained()
{
    Page::OnFocusGained();
    // Must come before ReadConditions: a page's own steps may renew the sensor board flag that
    // ReadConditions takes from the device.
    FocusSteps();
    heading_ = Heading(place_, ReadConditions(place_));
    ApplyOwnTexts();
}

void DiagPage::ApplyOwnTexts()
{
    // A null heading, which Heading gives for a place that does not exist, leaves the text already
    // shown.
    if (heading_)
        LR.Heading.OnSetConstant(*heading_);
}

}  // namespace Screens::Diagnostics
