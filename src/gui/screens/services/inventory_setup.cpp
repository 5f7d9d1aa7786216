// The inventory setup and the tank transfer
// (gui/screens/services/inventory_setup.h): three definitions, no state of
// their own.
//
// The setup's rows name their fields; the register's tank fields answer for
// the tank that field 371 selects, and every focus gain selects the managed
// tank (CurrentTankIndex) again and reads it. The transfer's inventory rows
// are drawn by the row widget, which reads the tank each names and selects
// the managed tank again.
#include "gui/screens/services/inventory_setup.h"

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
namespace I = InventoryRows;
namespace T = TransferRows;

// The input method of a tank whose inventory is entered by hand.
constexpr int32_t kManualInput = 1;
// The outcomes of a transfer: done, done in part (less than asked moved).
constexpr uint8_t kClamped = 32;
// A tank the register cannot name.
constexpr uint8_t kOutOfRange = 113;
constexpr uint8_t kTransferSuccess = 47;
constexpr uint8_t kTransferFailure = 48;

// Row 0: the product's number (counted from 1) and the tank's product name.
void fill_product(Page&, Widgets::LRListItem& row, const Row& def)
{
    Application::LRGlobal& g = Frame::global();
    const QVRFields::QVRField* product = g.GetQVRField(def.field);
    if (!product)
        return;
    row.OnSetFieldNum(def.field);
    row.OnSetLabel(product->EditLabel);
    row.OnSetValue(EwNewStringInt(g.StringToInt32(product->FieldValue) + 1)
                   + EwGetVariantOfString(QVRStringsTankProductSeparator) + Frame::FieldText(GUIF_TankProductName));
}

Row field_row(int32_t field, int32_t unitField = -1)
{
    Row r = NLRRow(field, ValueFrom::FieldValue, unitField);
    r.label = LabelFrom::FieldLabel;
    return r;
}

// Each focus gain: the managed tank selected and read again (its fields,
// product name and sensor lists), then the rows shown from what was read.
void read_managed_tank(Page& page)
{
    (void)Frame::global().ReadTankLevelParams(Frame::device().CurrentTankIndex);
    page.LR.VerticalList.InvalidateItems(0, I::kCount - 1);
}

// Ok on the transfer row (row 6 by definition): the transfer, its source
// preset to the managed tank; the setup stays below it.
bool open_transfer(Page&, int32_t item)
{
    if (item != I::kTransfer)
        return false;
    Application::LRGlobal& g = Frame::global();
    (void)g.SetQVRFieldValue(GUIF_FromTankSelection, Frame::device().CurrentTankIndex);
    if (XPtr<Core::Group> transfer = Application::ScreenTable::New(Application::ScreenNo::TankTransferScreen))
        (void)g.LoadNewScreen(g.GetRootScreen(), transfer.get());
    return true;
}

Definition setup_frame()
{
    Definition d;
    d.number = Application::ScreenNo::InventorySetupScreen;
    d.heading = &QVRStringsInventorySetup;
    d.headingBox = {280, 9, 517, 42};
    d.closeLabel = &QVRStringsCloseButton;
    d.rows.assign(I::kCount, BlankRow());
    d.rows[I::kProduct] = OwnRow(QVRF_TankProduct, 0, fill_product, DrawnBy::NLR);
    d.rows[I::kInventory] = field_row(QVRF_TankInventory, QVRF_VolumeUOM);
    d.rows[I::kPercentFull] = field_row(QVRF_TankPercentFull);
    d.onActivated = read_managed_tank;
    // The capacity is shown, never edited here; its class stays as it is.
    d.readOnlyWhileOpen = {QVRF_TankCapacity};
    return d;
}

Definition manual_setup()
{
    Definition d = setup_frame();
    d.rows[I::kAddToInventory] = ActionRow(QVRStringsAddToInventoryLevel, GUIF_AddToInventoryLevel);
    d.rows[I::kTransfer] = ActionRow(QVRStringsTankToTankTransfer, GUIF_AddToInventoryLevel);
    d.rows[I::kRecirculation] = field_row(QVRF_RecirculationDelivery);
    d.rows[I::kCapacity] = field_row(QVRF_TankCapacity, QVRF_VolumeUOM);
    d.onOk = open_transfer;
    return d;
}

Definition other_setup()
{
    Definition d = setup_frame();
    d.rows[I::kOtherRecirculation] = field_row(QVRF_RecirculationDelivery);
    d.rows[I::kOtherCapacity] = field_row(QVRF_TankCapacity, QVRF_VolumeUOM);
    return d;
}

// The setup for the managed tank's input method, read now.
const Definition& setup_for_managed_tank()
{
    Application::LRGlobal& g = Frame::global();
    (void)g.ReadTankLevelParams(Frame::device().CurrentTankIndex);
    return Frame::FieldNumber(QVRF_TankInputMethod) == kManualInput ? ManualInventorySetupDefinition()
                                                                    : InventorySetupDefinition();
}

// ---- The transfer ----

XString inventory_of(const XString& tank) { return Frame::global().ReadTankLevelParams(tank)->CurrentInventoryLevel; }

// F5: the register moves what it can; the outcome is confirmed above the
// transfer, which shows both tanks again when it regains the focus. After a
// transfer that moved something the quantity is emptied, so that a second
// F5 does not move it again.
void transfer(Page&)
{
    Application::LRGlobal& g = Frame::global();
    const XString from = Frame::FieldText(GUIF_FromTankSelection);
    const XString to = Frame::FieldText(GUIF_ToTankSelection);
    const int32_t source = g.StringToInt32(from);
    const int32_t destination = g.StringToInt32(to);
    uint8_t rc = kOutOfRange;
    bool moved = false;
    if (source >= 0 && source < 256 && destination >= 0 && destination < 256) {
        const XString before = inventory_of(from);
        rc = g.TransferInventoryLevel(uint8_t(source), uint8_t(destination),
                                      Frame::FieldText(GUIF_TransferInventoryLevel));
        moved = (rc == 0 || rc == kClamped) && EwCompString(inventory_of(from), before) != 0;
    }
    if (moved)
        (void)g.SetQVRFieldValue(GUIF_TransferInventoryLevel, XString());
    // The managed tank is selected again for what the pages below write.
    (void)g.SetQVRFieldValue(QVRF_TankIndex, Frame::device().CurrentTankIndex);
    g.OpenConfirmation(rc == 0 ? kTransferSuccess : kTransferFailure);
}

// Each focus gain: every row again; the inventory rows read their tanks.
void reload_transfer(Page& page) { page.LR.VerticalList.InvalidateItems(0, T::kCount - 1); }

Definition tank_transfer()
{
    Definition d;
    d.number = Application::ScreenNo::TankTransferScreen;
    d.heading = &QVRStringsTankToTankTransfer;
    d.headingBox = {280, 9, 517, 42};
    d.closeLabel = &QVRStringsCloseButton;
    d.rows.assign(T::kCount, BlankRow());
    Row fromTank = field_row(GUIF_FromTankSelection);
    fromTank.value = ValueFrom::OptionText;
    Row toTank = field_row(GUIF_ToTankSelection);
    toTank.value = ValueFrom::OptionText;
    Row fromLevel = BothRow(GUIF_FromInventoryLevel, ValueFrom::FieldValue, QVRF_VolumeUOM);
    fromLevel.label = LabelFrom::FieldLabel;
    Row toLevel = BothRow(GUIF_ToInventoryLevel, ValueFrom::FieldValue, QVRF_VolumeUOM);
    toLevel.label = LabelFrom::FieldLabel;
    d.rows[T::kFromTank] = fromTank;
    d.rows[T::kFromInventory] = fromLevel;
    d.rows[T::kToTank] = toTank;
    d.rows[T::kToInventory] = toLevel;
    d.rows[T::kQuantity] = field_row(GUIF_TransferInventoryLevel, QVRF_VolumeUOM);
    d.f5 = {&QVRStringsTransfer, nullptr, transfer};
    d.onActivated = reload_transfer;
    return d;
}

}  // namespace

const Definition& ManualInventorySetupDefinition()
{
    static const Definition d = manual_setup();
    return d;
}

const Definition& InventorySetupDefinition()
{
    static const Definition d = other_setup();
    return d;
}

const Definition& TankTransferDefinition()
{
    static const Definition d = tank_transfer();
    return d;
}

InventorySetupScreen::InventorySetupScreen()
    : Page(setup_for_managed_tank())
{ }

InventorySetupScreen::~InventorySetupScreen() = default;

TankTransferScreen::TankTransferScreen()
    : Page(TankTransferDefinition())
{ }

TankTransferScreen::~TankTransferScreen() = default;

void RegisterInventoryScreens()
{
    (void)Application::ScreenTable::Register<InventorySetupScreen>(Application::ScreenNo::InventorySetupScreen);
    (void)Application::ScreenTable::Register<TankTransferScreen>(Application::ScreenNo::TankTransferScreen);
    Frame::Pages::RegisterDefinition(ManualInventorySetupDefinition());
    Frame::Pages::RegisterDefinition(InventorySetupDefinition());
    Frame::Pages::RegisterDefinition(TankTransferDefinition());
}

}  // namespace Screens
