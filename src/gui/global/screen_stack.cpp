// The screen stack: the chain of modal groups of the GUI's root, with the
// ready screen at the bottom, and the activation of the fields a screen
// shows.
//
// Invariant: every group made modal here is a child of the root (it is added
// before it becomes modal). PopAllModalDialogs does not rely on it: a modal
// group found without an owner only loses its modal state, so the walk
// always ends.
#include "gui/global/lr_global.h"

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/native_entry_points.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/field_views.h"

namespace Application {

namespace {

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

int16_t ScreenNumberOf(Core::Group* screen) { return ScreenTable::NumberOf(screen); }

void InstallGlobalObject()
{
    SetGlobalObject([]() -> GlobalOperations* { return EwGetAutoObject<LRGlobal>(); });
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
    auto* text = EwCastObject<FieldTextView>(view);
    if (!text)
        return true;
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    const int32_t n = text->BoundField();
    // The linearisation point and its two columns are read per point.
    if (n >= 0 && n != QVRF_LinearPoint && n != QVRF_LinearizationFlowRate && n != QVRF_LinearizationError
        && GetQVRField(n)) {
        activate_field(*this, device, n);
        if (n == QVRF_FlowRate || n == QVRF_MaximumFilterFlowRate) {
            activate_by_object(*this, device, device.QVRF_QtyUnits_WM_EW);
            activate_by_object(*this, device, device.QVRF_TempScale_WM_EW);
        }
        if (n == GUIF_TempCorrectedTo) {
            activate_by_object(*this, device, device.QVRF_CompensationType_WM_EW);
            activate_by_object(*this, device, device.QVRF_BaseTemp_WM_EW);
        }
        switch (n) {
        case QVRF_PricePerUnit:
        case QVRF_TaxPerUnit:
        case QVRF_TaxPerTot:
        case QVRF_TaxPercTot:
        case QVRF_PriceSubTot:
        case QVRF_TotalTax:
        case QVRF_TotalPrice:
        case QVRF_PricePreset:
        case QVRF_PriceIncludingTaxes:
        case 401: activate_by_object(*this, device, device.QVRF_MonetaryUOM_EW); break;
        default: break;
        }
    }
    const int32_t unit = text->BoundUnitField();
    if (unit >= 0 && GetQVRField(unit))
        activate_field(*this, device, unit);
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
        Core::View* view = aList->GetViewAtIndex(i);
        auto* row = EwCastObject<NumberedRow>(view);
        if (row && row->ItemNumber() == aItemNo)
            return view;
    }
    return nullptr;
}

}  // namespace Application
