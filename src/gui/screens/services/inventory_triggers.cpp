// The inventory trigger setup (gui/screens/services/tank_setup.h): the four
// triggers of the tank worked on, its definition, Ok and Up and Down on the
// trigger rows, and the focus refresh.
//
// Row 1 holds the column headings, rows 2-5 the triggers 0-3; the rest are
// blank. A trigger row is bound to the inventory trigger field (32840) and
// renders its trigger itself (activation, threshold with the volume unit,
// action, output board and output): the page never draws those columns, it
// only asks the rows to render again.
//
// The register keeps one trigger selected; rendering a row moves that
// selection to the row's trigger, so after a refresh trigger 3 is selected.
// The editors therefore select the trigger again from the device's
// CurrentInventoryTriggerIndex before every write, and the page sets that
// index before Ok opens them. The tank is the device's CurrentTankIndex,
// selected again before the rows render: a tank the register refuses leaves
// the rows as they were, rather than show another tank's triggers.
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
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
using Application::LRGlobal;
namespace R = InventoryTriggerRows;

// The threshold's column is wider than the row widget's own (131 px), to
// take a volume and its unit.
constexpr int32_t kThresholdWidth = 131;
constexpr int32_t kThresholdWidening = 100;

bool is_trigger_row(int32_t row) { return row >= R::kFirstTrigger && row < R::kFirstTrigger + R::kTriggers; }

Widgets::LRListItem* row_view(Page& page, int32_t item)
{
    return EwCastObject<Widgets::LRListItem>(Frame::global().GetCurrentListViewItem(item, &page.LR.VerticalList));
}

// ---- The rows ----

// The column headings: a label row, never selected.
void fill_headings(Page&, Widgets::LRListItem& row, const Row&) { ShowTriggerHeadings(row); }

// A trigger: the row is bound to the trigger field and renders the trigger
// of its item number itself, in a threshold column widened once per view.
void fill_trigger(Page&, Widgets::LRListItem& row, const Row& def)
{
    AlignTriggerColumns(row);
    XRect threshold = row.LeftHeaderText.OnGetBounds();
    if (threshold.W() == kThresholdWidth) {
        threshold.Point2.X += kThresholdWidening;
        row.LeftHeaderText.OnSetBounds(threshold);
    }
    row.OnSetUnitOfMeasureField(-1);
    row.OnSetFieldNum(def.field);
}

// ---- The focus refresh ----

// The tank's selection, then each trigger row renders its trigger again
// (the row reads the trigger itself). Colours and edit rights follow the
// security level as it is now.
void refresh(Page& page)
{
    LRGlobal& g = Frame::global();
    if (g.SetQVRFieldValue(QVRF_TankIndex, Frame::device().CurrentTankIndex) != 0)
        return;
    Widgets::LRVerticalList& list = page.LR.VerticalList;
    for (int32_t item = 0; item < list.OnGetNoOfItems(); ++item)
        if (Widgets::LRListItem* row = row_view(page, item))
            row->InvalidateViewState();
    for (int32_t t = 0; t < R::kTriggers; ++t) {
        Widgets::LRListItem* row = row_view(page, R::kFirstTrigger + t);
        if (!row) {
            g.ReadInventoryTriggerParams(EwNewStringInt(t));
            continue;
        }
        row->onUpdateField(nullptr);
    }
}

// ---- The keys ----

void select_trigger(int32_t row)
{
    Frame::device().OnSetCurrentInventoryTriggerIndex(EwNewStringInt(row - R::kFirstTrigger));
}

// A press of Up or Down (or of another list key) left a row selected that
// may be edited: a trigger row's trigger is the one the editors change.
void on_landed(Page& page)
{
    const int32_t row = page.LR.VerticalList.OnGetSelectedItem();
    if (is_trigger_row(row))
        select_trigger(row);
}

// Ok on a trigger row: that trigger becomes the one the editors change, and
// its fields are read for them; the engine then opens the editor of the
// row's field when it may be edited. A tank the register refuses to select
// opens nothing: the editors would change another tank's trigger.
bool on_ok(Page& page, int32_t row)
{
    if (!is_trigger_row(row))
        return false;
    LRGlobal& g = Frame::global();
    if (!g.IsListItemEditable(row, &page.LR.VerticalList))
        return true;
    if (g.SetQVRFieldValue(QVRF_TankIndex, Frame::device().CurrentTankIndex) != 0)
        return true;
    select_trigger(row);
    g.ReadInventoryTriggerParams(EwNewStringInt(row - R::kFirstTrigger));
    return false;
}

Definition inventory_triggers()
{
    Definition d;
    d.number = Application::ScreenNo::InventoryTriggerSetup;
    d.heading = &QVRStringsInventoryTriggerSetup;
    d.headingBox = {251, 10, 581, 43};
    d.rows.assign(R::kCount, BlankRow());
    d.rows[R::kHeadings] = OwnRow(-1, 0, fill_headings, DrawnBy::NLR);
    for (int32_t t = 0; t < R::kTriggers; ++t)
        d.rows[size_t(R::kFirstTrigger + t)] = OwnRow(GUIF_PsuedoInventoryTrigger, t, fill_trigger);
    d.closeLabel = &QVRStringsCloseButton;
    d.onOk = on_ok;
    d.onLanded = on_landed;
    d.onFocus = refresh;
    return d;
}

}  // namespace

const Definition& InventoryTriggerDefinition()
{
    static const Definition d = inventory_triggers();
    return d;
}

InventoryTriggerSetup::InventoryTriggerSetup()
    : Page(InventoryTriggerDefinition())
{ }

InventoryTriggerSetup::~InventoryTriggerSetup() = default;

}  // namespace Screens
