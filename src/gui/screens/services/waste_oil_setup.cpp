// The waste-oil setup (gui/screens/services/waste_oil_setup.h): one
// definition, no state of its own.
//
// Row 0 is bound to the interlock's board (field 440) under the label of the
// interlock's input, whatever the fields' class: the row widget draws the
// board's name and, for a board other than none, the name of the input the
// GUI's copy of field 441 (32843) picks. The widget redraws only when the
// board changes, so the focus refresh loads the row again once both fields
// are read. Row 1 is the threshold (field 439) in the volume unit, loaded
// again at each focus gain too.
#include "gui/screens/services/waste_oil_setup.h"

#include "fields/field_numbers.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/services/services_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

namespace {

using namespace Frame::Pages;
namespace R = WasteOilRows;

// Row 0: the board and its input, under the input's label.
void fill_interlock(Page&, Widgets::LRListItem& row, const Row& def)
{
    // The text the row showed before goes first: a board the list cannot
    // name shows nothing.
    row.ValueText.OnSetString(XString());
    row.OnSetFieldNum(def.field);
    const QVRFields::QVRField* input = Frame::global().GetQVRField(GUIF_WasteOilInterlockIX);
    row.OnSetLabel(input ? input->FieldLabel : XString());
}

// Each focus gain: the three fields as the register holds them, then both
// rows again. The read updates the field objects without telling the rows,
// and the device's full re-read that follows tells them only of values that
// differ from the objects' (none by then), so a row not loaded again here
// would keep what another path changed while the setup was closed; row 0
// also takes the input's name read now.
void on_activated(Page& page)
{
    Frame::global().ReadWasteOilParams();
    page.LR.VerticalList.InvalidateItems(R::kInterlock, R::kThreshold);
}

Definition waste_oil_setup()
{
    Definition d;
    d.heading = &QVRStringsWasteOilSetup;
    d.headingBox = {280, 9, 517, 42};
    d.closeLabel = &QVRStringsCloseButton;
    d.rows.assign(R::kCount, BlankRow());
    // Both rows are drawn whatever their fields' class: by the LR part while
    // legally relevant, by the other part otherwise.
    d.rows[R::kInterlock] = OwnRow(QVRF_WasteOilInterlockBoard, 0, fill_interlock, DrawnBy::Both);
    Row threshold = BothRow(QVRF_WasteOilThreshold, ValueFrom::FieldValue, QVRF_VolumeUOM);
    threshold.label = LabelFrom::FieldLabel;
    d.rows[R::kThreshold] = threshold;
    d.onActivated = on_activated;
    return d;
}

}  // namespace

const Definition& WasteOilSetupDefinition()
{
    static const Definition d = waste_oil_setup();
    return d;
}

WasteOilSetup::WasteOilSetup()
    : Page(WasteOilSetupDefinition())
{ }

WasteOilSetup::~WasteOilSetup() = default;

void RegisterWasteOilSetup()
{
    (void)Application::ScreenTable::RegisterUnnumbered<WasteOilSetup>(Application::ScreenNo::WasteOilSetupAfter);
    Frame::Pages::RegisterDefinition(WasteOilSetupDefinition());
}

}  // namespace Screens
