// The screen stack: the chain of modal groups of the GUI's root, with the
// ready screen at the bottom, and the activation of the fields a screen
// shows.
//
// Invariant: every group made modal here is a child of the root (it is added
// before it becomes modal). PopAllModalDialogs does not rely on it: a modal
// group found without an owner only loses its modal state, so the walk
// always ends.
#include "gui/global/lr_global.h"

#include "gui/bridge/device_class.h"
#include "gui/bridge/native_entry_points.h"
#include "gui/global/about_screen.h"
#include "gui/global/all_errors_screen.h"
#include "gui/global/boot_screens.h"
#include "gui/global/brightness.h"
#include "gui/global/dialogs.h"
#include "gui/global/log_screens.h"
#include "gui/screens/delivery/detailed_pump_and_print.h"
#include "gui/screens/menus/menu_screen.h"
#include "gui/screens/menus/setup_screens.h"
#include "gui/widgets/field_widgets.h"

namespace Application {

namespace {

// ---- Screen numbers ----
//
// Three stages. In the first and the last the first class that matches
// decides; in the second every match replaces the number found before, so
// the subclasses of the editor screen end with their own numbers. A class
// test accepts subclasses. Rows with -1 are classes that have a place in a
// chain but no number. Classes that are not built yet have no row.

struct ScreenClass {
    bool (*is)(Core::Group*);
    int16_t number;
};

template <class T>
bool is_a(Core::Group* screen)
{
    return EwCastObject<T>(screen) != nullptr;
}

constexpr ScreenClass kDialogs[] = {
    {is_a<AboutScreen>, 0},
    {is_a<AllErrorsScreen>, 1},
    {is_a<BlackScreen>, 2},
    {is_a<BootInfo>, 3},
    {is_a<Brightness>, 4},
    {is_a<ClearAllInfo>, 5},
    {is_a<ConfirmationScreen>, 6},
    {is_a<ErrorScreen>, 7},
    {is_a<LoadConfigErrorsScreen>, -1},
    {is_a<LoadingScreen>, 8},
    {is_a<LogScreen>, 9},
    {is_a<PrintInProgress>, 11},
    {is_a<TransactionScreen>, 13},
    {is_a<WaterSensorShutDownScreen>, 14},
    {is_a<WhiteScreen>, 15},
    {is_a<dPShutDownScreen>, 16},
    {is_a<Widgets::CheckBox>, 17},
};

constexpr ScreenClass kWidgets[] = {
    {is_a<Widgets::EditScreen>, 24},
    {is_a<Widgets::FieldEditScreen>, 27},
    {is_a<Widgets::FieldListScreen>, 28},
    {is_a<Widgets::FieldLongListScreen>, 29},
    {is_a<Widgets::FieldMediumListScreen>, 31},
    {is_a<Widgets::IndexFieldEditScreen>, 34},
};

constexpr ScreenClass kScreens[] = {
    {is_a<Screens::DetailedPumpAndPrint>, 53}, {is_a<Screens::MenuScreen>, 82},
    {is_a<Screens::SecurityScreen0>, 96},      {is_a<Screens::SecurityScreen4>, 100},
    {is_a<Screens::SetupScreen>, 106},         {is_a<Screens::SecurityScreen3>, 99},
    {is_a<Screens::SecurityScreen7>, 103},     {is_a<Screens::SecurityScreen8>, 104},
};

template <std::size_t N>
bool first_match(const ScreenClass (&chain)[N], Core::Group* screen, int16_t& number)
{
    for (const ScreenClass& row : chain) {
        if (row.is(screen)) {
            number = row.number;
            return true;
        }
    }
    return false;
}

// Activates one field: marks it, reads it and tells every widget bound to it.
void activate_field(LRGlobal& global, DeviceClass& device, int32_t fieldNum)
{
    QVRFields::QVRField* field = global.GetQVRField(fieldNum);
    if (!field)
        return;
    field->OnSetIsActive(true);
    XPtr<QVRFields::QVRReturnInfo> read = global.GetQVRFieldValue(fieldNum);
    if (read->ReturnCode == 0)
        field->OnSetFieldValue(read->FieldValue);
    EwNotifyObjObservers(&device, uint32_t(fieldNum));
}

void activate_by_object(LRGlobal& global, DeviceClass& device, const QVRFields::QVRField& field)
{
    activate_field(global, device, field.FieldNum);
}

}  // namespace

int16_t ScreenNumberOf(Core::Group* screen)
{
    int16_t number = -1;
    (void)first_match(kDialogs, screen, number);
    for (const ScreenClass& row : kWidgets)
        if (row.is(screen))
            number = row.number;
    (void)first_match(kScreens, screen, number);
    return number;
}

bool LRGlobal::LoadNewScreen(Core::Root* rootScreen, Core::Group* screenToLoad)
{
    if (!rootScreen || !screenToLoad)
        return false;
    rootScreen->Add(screenToLoad, 0);
    rootScreen->BeginModal(screenToLoad);
    (void)EWSetScreenNumber(ScreenNumberOf(screenToLoad));
    return true;
}

Core::Root* LRGlobal::GetRootScreen() { return EwGetAutoObject<DeviceClass>()->RootScreen.get(); }

void LRGlobal::CloseModalScreen(Core::Group* screen)
{
    if (!screen || !screen->OnGetOwner())
        return;
    Core::Root* root = GetRootScreen();
    if (!root)
        return;
    root->EndModal(screen);
    root->Remove(screen);
}

bool LRGlobal::PopAllModalDialogs()
{
    Core::Root* root = GetRootScreen();
    if (!root)
        return true;
    Core::Group* idle = EwGetAutoObject<DeviceClass>()->OnGetIdleScreen();
    for (Core::Group* g = root->GetModalGroup(); g && g != idle; g = root->GetModalGroup()) {
        // Held for the two calls: removing the last reference must not free
        // the group before its modal state has ended.
        XPtr<Core::Group> keep(g);
        root->EndModal(g);
        if (Core::Group* owner = g->OnGetOwner())
            owner->Remove(g);
    }
    return true;
}

bool LRGlobal::ActivateScreen(Core::Outline* outline)
{
    if (!outline)
        return true;
    for (Core::View* v = outline->FindNextView(nullptr, CoreViewStateEmbedded); v;
         v = outline->FindNextView(v, CoreViewStateEmbedded))
        (void)ActivateScreenComponent(v);
    return true;
}

bool LRGlobal::ActivateScreenComponent(Core::View* view)
{
    auto* text = EwCastObject<Widgets::QVRTextField>(view);
    if (!text)
        return true;
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    const int32_t n = text->QVRField;
    // The linearisation point and its two columns are read per point.
    if (n >= 0 && n != 51 && n != 52 && n != 53 && GetQVRField(n)) {
        activate_field(*this, device, n);
        if (n == 4 || n == 132) {
            activate_by_object(*this, device, device.QVRF_QtyUnits_WM_EW);
            activate_by_object(*this, device, device.QVRF_TempScale_WM_EW);
        }
        if (n == 32773) {
            activate_by_object(*this, device, device.QVRF_CompensationType_WM_EW);
            activate_by_object(*this, device, device.QVRF_BaseTemp_WM_EW);
        }
        switch (n) {
        case 61:
        case 62:
        case 65:
        case 66:
        case 95:
        case 96:
        case 97:
        case 192:
        case 390:
        case 401: activate_by_object(*this, device, device.QVRF_MonetaryUOM_EW); break;
        default: break;
        }
    }
    if (text->UnitOfMeasureField >= 0 && GetQVRField(text->UnitOfMeasureField))
        activate_field(*this, device, text->UnitOfMeasureField);
    return true;
}

bool LRGlobal::DeActivateScreen()
{
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    for (QVRFields::QVRField* field : device.QVRFields)
        if (field)
            field->OnSetIsActive(false);
    for (QVRFields::QVRField* field : device.QVRPsuedoFields)
        if (field)
            field->OnSetIsActive(false);
    device.QVRF_GrossPreset_PL_EW.OnSetIsLive(false);
    device.QVRF_NetPreset_PL_EW.OnSetIsLive(false);
    return true;
}

Core::View* LRGlobal::GetCurrentListViewItem(int32_t aItemNo, Core::VerticalList* aList)
{
    if (!aList)
        return nullptr;
    for (int32_t i = 0; i < aList->CountViews(); ++i) {
        auto* row = EwCastObject<Widgets::ListItem>(aList->GetViewAtIndex(i));
        if (row && row->itemNo == aItemNo)
            return row;
    }
    return nullptr;
}

}  // namespace Application
