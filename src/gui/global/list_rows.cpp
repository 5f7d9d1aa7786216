// The rows of the legally relevant list screens: which rows may be selected
// and edited, which fields the screen keeps polled, and where the selection
// goes when the edit rights change. The rows are widgets above this layer;
// they are reached as LegallyRelevantRow (field_views.h). Here too: the
// display backlight from the day or night brightness.
#include <algorithm>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/field_views.h"
#include "gui/global/lr_global.h"

namespace Application {

namespace {

constexpr int32_t kNoField = -1;
constexpr int32_t kNightStyle = 1;
constexpr int32_t kLowestBacklight = 15;
constexpr int32_t kHighestBacklight = 100;

LegallyRelevantRow* lr_row(Core::View* view) { return EwCastObject<LegallyRelevantRow>(view); }

// The analog setup screens read these through their index fields; polling
// them would move the index under the screen.
bool read_through_index(int32_t n)
{
    return (n >= QVRF_AnalogTriggerIX && n <= QVRF_PrintAvgAnalogValue)
        || (n >= QVRF_SDXAnalogPortIX && n <= QVRF_PrintAvgSDXAnalogValue);
}

bool is_io_analog_row(int32_t n)
{
    return (n >= QVRF_RawAnalogPortValue && n <= QVRF_PrintAvgAnalogValue) || n == GUIF_PsuedoAnalogTrigger
        || n == QVRF_ErrorThreshold;
}
bool is_sdx_analog_row(int32_t n)
{
    return (n >= QVRF_SDXRawAnalogPortValue && n <= QVRF_PrintAvgSDXAnalogValue) || n == GUIF_PsuedoSDXAnalogTrigger
        || n == QVRF_SDXAnalogErrorThreshold;
}

}  // namespace

bool LRGlobal::FindFirstEditableListItem(Core::VerticalList* LRList)
{
    if (!LRList)
        return true;
    for (int32_t i = 0; i < LRList->CountViews(); ++i)
        LRList->GetViewAtIndex(i)->InvalidateViewState();
    for (int32_t i = 0; i < LRList->CountViews(); ++i) {
        LegallyRelevantRow* row = lr_row(LRList->GetViewAtIndex(i));
        if (!row || row->BoundField() == kNoField || !IsFieldEditable(row->BoundField()))
            continue;
        LRList->OnSetSelectedItem(row->ItemNumber());
        row->UpdateViewState(CoreViewStateSelected);
        break;
    }
    return true;
}

bool LRGlobal::ActivateLRListScreen(Core::VerticalList* List)
{
    if (!List)
        return true;
    for (int32_t i = 0; i < List->CountViews(); ++i) {
        LegallyRelevantRow* row = lr_row(List->GetViewAtIndex(i));
        if (!row || row->BoundField() < 0 || read_through_index(row->BoundField()))
            continue;
        if (QVRFields::QVRField* field = GetQVRField(row->BoundField()))
            field->OnSetIsActive(true);
    }
    return true;
}

bool LRGlobal::IsListItemEditable(int32_t itemNo, Core::VerticalList* VerticalList)
{
    LegallyRelevantRow* row = lr_row(GetCurrentListViewItem(itemNo, VerticalList));
    if (!row || row->BoundField() == kNoField)
        return false;
    const int32_t n = row->BoundField();
    // The values the rules look at are the ones the field objects hold.
    auto value_of = [&](int32_t other) {
        QVRFields::QVRField* field = GetQVRField(other);
        return field ? StringToInt32(field->FieldValue) : 0;
    };
    if (n == QVRF_TicketHeader) {
        // The line number leads the label: "7:" or "12:".
        const XString label = row->LabelString();
        const XString number = label.size() == 2 ? label.substr(0, 1)
            : label.size() == 3                  ? label.substr(0, 2)
                                                 : XString();
        const int32_t line = StringToInt32(number);
        // Header lines 11 and 12 are edited only with the register unlocked.
        if (line == 11 || line == 12)
            return (EwGetAutoObject<DeviceClass>()->DeliveryStatus & REG_CALIBRATION_MODE) != 0;
        return IsFieldEditable(n);
    }
    if (is_io_analog_row(n)) {
        if (n != QVRF_AnalogPortName && value_of(QVRF_AnalogPortService) == 0)
            return false;
        return IsFieldEditable(n);
    }
    if (is_sdx_analog_row(n)) {
        if (n != QVRF_SDXAnalogPortName && value_of(QVRF_SDXAnalogPortService) == 0)
            return false;
        return IsFieldEditable(n);
    }
    switch (n) {
    case QVRF_PresetRequired:
        if (value_of(QVRF_GrossPresetsAllowed) == 1 && value_of(QVRF_NetPresetsAllowed) == 1
            && value_of(QVRF_WeightPresetsAllowed) == 1 && value_of(QVRF_PricePresetsAllowed) == 1)
            return false;
        return IsFieldEditable(n);
    case QVRF_NetworkIPAddress: return value_of(350) == 2;
    case QVRF_EthernetIPAddress: return value_of(434) == 1;
    default: return IsFieldEditable(n);
    }
}

void LRGlobal::UpdateListScreen(Core::VerticalList* List)
{
    if (!List)
        return;
    LegallyRelevantRow* row = lr_row(GetCurrentListViewItem(List->OnGetSelectedItem(), List));
    if (row && IsFieldEditable(row->BoundField()))
        return;
    (void)FindFirstEditableListItem(List);
}

// ---- The backlight ----

void LRGlobal::ApplyBackLightSetting()
{
    const int32_t field = EwStylesContains(EwGetStyles(), kNightStyle) ? QVRF_NightBrightness : QVRF_DayBrightness;
    XPtr<QVRFields::QVRReturnInfo> read = GetQVRFieldValue(field);
    if (read->ReturnCode != 0)
        return;
    // Limited while still a full number: a stored 200 is full brightness,
    // not a negative byte.
    const int32_t percent = std::clamp(StringToInt32(read->FieldValue), kLowestBacklight, kHighestBacklight);
    EWSetBacklight(uint8_t(percent));
}

}  // namespace Application
