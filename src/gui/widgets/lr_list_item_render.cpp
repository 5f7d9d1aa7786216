// What a row of the legally relevant lists shows of its field
// (gui/widgets/lr_list_item.h). The update slot runs on every change of an
// observed field, so it reads only the GUI field objects and the global
// object's tables and keeps nothing of its own.
//
// One rendering runs these steps in order:
//   1. check-box rows and the weights-and-measures key row show nothing;
//   2. a row without a valid field goes to step 5;
//   3. the field's own text: an option name for a list field, the value
//      with its currency, unit or suffix for the others; the composite rows
//      (lr_list_item_composite.cpp) render themselves here;
//   4. the unit field's unit;
//   5. error texts become the error word in red; a row without a field,
//      or whose field has no object, empties its label (but a label row)
//      and value.
// A lookup past an option list or a unit table leaves the text as it was.
#include <algorithm>
#include <array>

#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"
#include "gui/widgets/field_lookup.h"
#include "gui/widgets/lr_list_item.h"
#include "gui/widgets/widget_texts.h"

namespace Widgets {

namespace {

using Application::LRGlobal;
using FieldObject = QVRFields::QVRField;

// Option indexes at or above this name no option.
constexpr uint32_t kNoOption = 300;
// The sizes of the global object's unit tables.
constexpr uint32_t kUnitCodes = 9;
constexpr uint32_t kRateBases = 3;
constexpr uint32_t kCompensationTypes = 11;
constexpr uint32_t kDensityStates = 5;
// The security levels 2 and 3 have this bit.
constexpr int8_t kServiceLevelBit = 2;
// The tank-input method that reads the tank-level sensor, and what it shows
// while the tank-level service is off.
constexpr uint32_t kTankInputSensor = 1;
constexpr uint32_t kTankInputSensorOff = 2;

// The list fields whose option text a row shows after its value as its unit
// (sorted: searched by halves); 38 and 49 have rules of their own, and 375's
// index is mapped first.
constexpr std::array<uint16_t, 66> kOptionUnitFields = {
    0,   8,   16,  19,  27,  28,    31,    32,    35,    37,    39,    40,    41,    51,    55,   56,  57,
    73,  82,  85,  86,  87,  94,    114,   115,   117,   260,   261,   265,   266,   277,   284,  285, 286,
    288, 289, 294, 295, 298, 299,   300,   301,   318,   341,   357,   374,   375,   423,   425,  426, 427,
    433, 435, 436, 437, 438, 32661, 32666, 32668, 32709, 32722, 32735, 32736, 32775, 32787, 32788};
static_assert(std::is_sorted(kOptionUnitFields.begin(), kOptionUnitFields.end()), "searched by halves");

// The list fields that show their stored value as it is.
bool shows_raw_value(int32_t n)
{
    switch (n) {
    case QVRF_HeaderIX:
    case QVRF_CompensationType_Param:
    case QVRF_CompensationType_Temp:
    case QVRF_DeliveryPromptIX:
    case QVRF_BluetoothInUse:
    case QVRF_WiFiInUse:
    case QVRF_ProfileEditable:
    case QVRF_LogCheckState:
    case GUIF_ProductNumType: return true;
    default: return false;
    }
}

XString Sep() { return EwLoadString(UnitSeparatorText); }
XString NameSep() { return EwLoadString(NameSeparatorText); }

// The rows of the digital inputs and outputs of both boards: the row shows
// its option only when the characters of its label at `at` (`length` of
// them) are the number of the I/O selected now.
struct DigitalRow {
    uint16_t field;
    uint8_t at;
    uint8_t length;
    XString Application::DeviceClass::*current;
    int32_t offset;
};
const DigitalRow kDigitalRows[] = {
    {QVRF_DigitalInput, 4, 1, &Application::DeviceClass::CurrentInput, 1},
    {QVRF_DigitalOutput, 5, 1, &Application::DeviceClass::CurrentOutput, 1},
    {QVRF_SolenoidOutput, 1, 1, &Application::DeviceClass::CurrentSolenoid, 1},
    {QVRF_SDXDigitalInput, 4, 2, &Application::DeviceClass::CurrentSDXInput, 11},
    {QVRF_SDXDigitalOutput, 5, 2, &Application::DeviceClass::CurrentSDXOutput, 11},
    {QVRF_SDXSolenoidOutput, 1, 1, &Application::DeviceClass::CurrentSDXSolenoid, 5},
};

bool is_money(int32_t n)
{
    switch (n) {
    case QVRF_PricePerUnit:
    case QVRF_TaxPerUnit:
    case QVRF_TaxPerTot:
    case QVRF_TaxPercTot:
    case QVRF_PriceSubTot:
    case QVRF_TotalTax:
    case QVRF_TotalPrice:
    case QVRF_PricePreset:
    case QVRF_PriceIncludingTaxes: return true;
    default: return false;
    }
}

// Timers, delays, error thresholds, logging frequency, valve and deadman
// times: in seconds.
constexpr std::array<uint16_t, 13> kSecondsFields = {25,    273,   274,   359,   367,   416,  417,
                                                     32672, 32674, 32675, 32696, 32697, 32698};
// The flow rates: the volume unit and the time base follow them.
constexpr std::array<uint16_t, 11> kFlowRateFields = {4, 120, 121, 132, 267, 268, 292, 403, 405, 408, 411};

bool listed_in(const auto& table, int32_t n) { return std::find(table.begin(), table.end(), n) != table.end(); }

}  // namespace

void LRListItem::onUpdateField(XObject*)
{
    // 1. Nothing to show.
    if (IsCheckedItem || FieldNum == GUIF_WMFields)
        return;
    LRGlobal& g = *EwGetAutoObject<LRGlobal>();
    const int32_t n = FieldNum;
    FieldObject* field = n >= 0 && IsValidFieldNumber(n) ? g.GetQVRField(n) : nullptr;
    const XColor red = EwGetVariantOf(QVRResources::ColorStatusError);

    if (field) {
        // 3. The field's own text.
        valueWritten_ = false;
        bool composite = false;
        const bool listField = FieldTypeClass(field->FieldType) == ListTypeClass;
        // A list field whose read failed shows the error word (step 5).
        if (!listField || !g.IsErrorOnField(field->FieldValue)) {
            composite = renderComposite(n);
            if (!composite && listField)
                renderListValue(g, *field);
            else if (!composite)
                renderValue(g, *field);
        }
        // 4. The unit, after a value written now: a value left as it was
        // (an option or unit past its table, a digital row not selected)
        // has its unit already, or is not this field's.
        if (valueWritten_)
            renderUnit(g);
    }

    // 5. Error texts.
    const bool ownError = field && g.IsErrorOnField(field->FieldValue);
    if (n >= 0 && ownError && !KeepsErrorText(n)) {
        ValueText.OnSetString(EwGetVariantOfString(QVRStringsError));
        OnSetValueColor(red);
    }
    for (QVRTextField* text : {&LeftHeaderText, &LeftLabelText, &LeftValueText, &RightHeaderText, &RightLabelText,
                               &RightValueText, &HeaderText}) {
        const XString& shown = text->OnGetString();
        if (!shown.empty() && g.IsErrorOnField(shown)) {
            text->OnSetString(EwGetVariantOfString(QVRStringsError));
            text->OnSetColor(red);
        }
    }
    if (const XString& shown = ValueText.OnGetString();
        !shown.empty() && g.IsErrorOnField(shown) && !KeepsErrorText(n)) {
        ValueText.OnSetString(EwGetVariantOfString(QVRStringsError));
        OnSetValueColor(red);
    }
    if (n == GUIF_PsuedoCANMessage && !EwStringContains(LeftValueText.OnGetString(), EwLoadString(CANMessageGoodText)))
        LeftValueText.OnSetColor(red);
    // A row without a field, or whose field has no object, shows no label
    // or value (a label row keeps its label).
    if (!field && !IsLabelItem) {
        LabelText.OnSetString(XString());
        ValueText.OnSetString(XString());
    }
}

void LRListItem::renderListValue(LRGlobal& g, FieldObject& field)
{
    const FieldLookup fields{g};
    const int32_t n = FieldNum;
    const uint32_t i = uint32_t(g.StringToInt32(field.FieldValue));
    const bool listed = i < uint32_t(field.ListSize);
    auto set = [&](const XString& text) {
        ValueText.OnSetString(text);
        valueWritten_ = true;
    };

    // The board choices that name the board's sensor too.
    int32_t sensor = -1;
    switch (n) {
    case GUIF_WaterSensorBoardSelection: sensor = GUIF_WaterLevelSensorSelection; break;
    case QVRF_TankAnalogPortBoard: sensor = GUIF_TankLevelSensorSelection; break;
    case QVRF_WasteOilInterlockBoard: sensor = GUIF_WasteOilInterlockIX; break;
    default: break;
    }
    if (sensor >= 0) {
        if (!listed || i >= kNoOption)
            return;
        XString text = field.ListItems[int32_t(i)];
        if (i != 0) {
            if (const XString* name = fields.Option(sensor, fields.Index(sensor), false))
                text += NameSep() + *name;
        }
        set(text);
        return;
    }
    if (n == GUIF_TankSelection) {
        if (listed)
            set(fields.Index(QVRF_NumberOfTanks) != 0 ? field.ListItems[int32_t(i)] : XString());
        return;
    }
    if (n == QVRF_TankProduct) {
        if (listed)
            set(EwNewStringUInt(i + 1u) + NameSep() + fields.Text(GUIF_TankProductName));
        return;
    }
    for (const DigitalRow& row : kDigitalRows) {
        if (n != row.field)
            continue;
        const Application::DeviceClass& device = *EwGetAutoObject<Application::DeviceClass>();
        const XString label = LabelText.OnGetString();
        const XString selected = EwNewStringInt(g.StringToInt32(device.*row.current) + row.offset);
        if (listed && label.size() >= size_t(row.at) + row.length && label.substr(row.at, row.length) == selected)
            set(field.ListItems[int32_t(i)]);
        return;
    }
    if (n >= QVRF_IODeadmanExpiredSetting && n < QVRF_IODeadmanExpiredSetting + 3) {
        if (listed)
            set(field.ListItems[int32_t(i)]
                + (i == 2 ? NameSep() + fields.Text(QVRF_IODeadmanExpiredTime + n - QVRF_IODeadmanExpiredSetting)
                          : XString()));
        return;
    }
    if (n >= QVRF_SDXDeadmanExpiredSetting && n < QVRF_SDXDeadmanExpiredSetting + 3) {
        if (listed)
            set(field.ListItems[int32_t(i)]
                + (i == 2 ? NameSep() + fields.Text(QVRF_SDXDeadmanExpiredTime + n - QVRF_SDXDeadmanExpiredSetting)
                          : XString()));
        return;
    }
    if (shows_raw_value(n) || !listed)
        set(field.FieldValue);
    else
        set(field.ListItems[int32_t(i)]);
}

void LRListItem::renderValue(LRGlobal& g, FieldObject& field)
{
    const FieldLookup fields{g};
    const int32_t n = FieldNum;
    const XString& value = field.FieldValue;
    const bool error = g.IsErrorOnField(value);
    auto set = [&](const XString& text) {
        ValueText.OnSetString(text);
        valueWritten_ = true;
    };
    uint32_t q = 0;

    // A key or a password shows one mask character per character, never
    // as it is (the maintenance key has its own rule below).
    if (QVRFields::IsSecretField(n) && n != QVRF_MaintenanceKey && !error) {
        set(QVRFields::MaskedSecret(value));
        return;
    }
    if (is_money(n)) {
        set(error ? value : fields.Text(QVRF_MonetaryUOM) + value);
        if (IsPricePerUnit(n) && fields.QtyUnit(q, kUnitCodes))
            LabelText.OnSetString(field.EditLabel + g.SingularUnitOfMeasureListItems[q] + NameSep());
        return;
    }
    if (listed_in(kSecondsFields, n)) {
        set(error ? value : value + Sep() + EwGetVariantOfString(QVRStringssec));
        return;
    }
    if (listed_in(kFlowRateFields, n)) {
        if (error) {
            set(value);
        } else if (const uint32_t t = fields.Index(QVRF_FlowRateBase); fields.QtyUnit(q, kUnitCodes)
                   && t < uint32_t(fields.Size(QVRF_FlowRateBase, true)) && t < kRateBases) {
            set(value + Sep() + g.AbbrvUnitOfMeasureListItems[q] + g.AbbrvFlowRateBaseListItems[t]);
        }
        return;
    }
    switch (n) {
    case QVRF_PercentTax: set(error ? value : value + EwLoadString(SuffixPercent)); return;
    case QVRF_FlowScanTime:
    case QVRF_ValveDwellTime: set(value + EwLoadString(SuffixScanTime)); return;
    case QVRF_kFactor:
        LabelText.OnSetString(!error && fields.QtyUnit(q, kUnitCodes)
                                  ? field.FieldLabel + g.SingularUnitOfMeasureListItems[q] + NameSep()
                                  : field.FieldLabel);
        set(value);
        return;
    case QVRF_BaseTemperature:
    case QVRF_CompensationParam: {
        if (value == EwGetVariantOfString(QVRStringsNotApplicable)) {
            set(value);
            return;
        }
        const uint32_t c = fields.Index(QVRF_CompensationType);
        if (c >= kCompensationTypes)
            return;
        const XString& unit =
            n == QVRF_BaseTemperature ? g.CompensationTempListItems[c] : g.CompensationUnitOfMeasure[c];
        if (!unit.empty() && unit != EwLoadString(NoUnitMarkerText))
            set(value + Sep() + unit);
        // A compensation parameter without a unit shows its plain value; a
        // base temperature without one keeps what it showed.
        else if (n == QVRF_CompensationParam)
            set(value);
        return;
    }
    case GUIF_MeterNumName:
        // The active I/O board's object, of a number the catalogue leaves
        // unused.
        set(EwGetAutoObject<Application::DeviceClass>()->QVRF_ActiveIOBoard_EW.FieldValue + NameSep()
            + fields.Text(QVRF_BoardName));
        return;
    case QVRF_dPShutdownValue:
    case QVRF_LiveRawdP:
    case QVRF_LiveCorrecteddP: set(value + EwLoadString(SuffixPressure)); return;
    case QVRF_AnalogMinReading:
    case QVRF_AnalogMaxReading:
    case QVRF_SDXAnalogMinReading:
    case QVRF_SDXAnalogMaxReading: set(value + EwLoadString(SuffixAnalogReading)); return;
    case QVRF_SupplyVoltage:
        set(EwStringContains(value, EwGetVariantOfString(QVRStringsNotApplicable))
                ? value
                : value + EwLoadString(SuffixSupplyVoltage));
        return;
    case QVRF_R100_0:
    case QVRF_R128_6: set(value + EwLoadString(SuffixReferenceResistance)); return;
    case QVRF_Mass:
    case QVRF_MassPreset:
    case QVRF_MassRemaining:
        if (const XString* unit = fields.Option(QVRF_WeightUOM, fields.Index(QVRF_WeightUOM), true))
            set(value + Sep() + *unit);
        return;
    case QVRF_Density:
    case QVRF_DensityOffset:
    case QVRF_RawDensity:
        if (const XString* unit = fields.Option(QVRF_DensityUOM, fields.Index(QVRF_DensityUOM), true))
            set(value + Sep() + *unit);
        return;
    case QVRF_SplitScreenDataDisplay: {
        const int32_t shown = g.StringToInt32(value);
        const FieldObject* other = IsValidFieldNumber(shown) ? g.GetQVRField(shown) : nullptr;
        XString text = other ? other->FieldLabel : EwGetVariantOfString(QVRStringsNone);
        if (IsPricePerUnit(shown) && fields.QtyUnit(q, kUnitCodes))
            text += g.SingularUnitOfMeasureListItems[q];
        set(text);
        return;
    }
    case QVRF_DensityState: {
        const uint32_t state = uint32_t(g.StringToInt32(value));
        set(state < kDensityStates ? g.DensityStateListItems[state] : XString());
        return;
    }
    case QVRF_MaintenanceKey:
        // Only at the levels that may edit it, and then masked as every key.
        set((EwGetAutoObject<Application::DeviceClass>()->SystemSecurity & kServiceLevelBit) != 0
                ? QVRFields::MaskedSecret(value)
                : XString());
        return;
    case QVRF_IOBoardHardwareRev: {
        XPtr<QVRFields::QVRReturnInfo> read = g.GetQVRFieldValue(n);
        if (read->ReturnCode == 0)
            field.FieldValue = read->FieldValue;
        if (EwGetAutoObject<Application::DeviceClass>()->IsBoardRevJOrHigher)
            set(XString(1, char16_t(g.StringToInt32(field.FieldValue))));
        else
            set(EwLoadString(OldBoardRevisionText));
        return;
    }
    default: set(value); return;
    }
}

void LRListItem::renderUnit(LRGlobal& g)
{
    const int32_t u = UnitOfMeasureField;
    if (u < 0 || g.IsErrorOnField(ValueText.OnGetString()) || !IsValidFieldNumber(u))
        return;
    const FieldObject* unitField = g.GetQVRField(u);
    if (!unitField || FieldTypeClass(unitField->FieldType) != ListTypeClass)
        return;
    uint32_t r = uint32_t(g.StringToInt32(unitField->FieldValue));
    XString unit;
    if (u == QVRF_VolumeUOM) {
        if (r >= uint32_t(unitField->ListSize) || r >= kUnitCodes)
            return;
        unit = g.AbbrvUnitOfMeasureListItems[r];
    } else if (u == QVRF_SecondaryUOM) {
        if (r >= kUnitCodes)
            return;
        unit = g.AbbrvAuxUnitOfMeasureListItems[r];
    } else if (std::binary_search(kOptionUnitFields.begin(), kOptionUnitFields.end(), u)) {
        if (u == QVRF_TankInputMethod && r == kTankInputSensor) {
            // The sensor reading shows as off while the tank-level service is
            // not activated (its activation option 0 is Yes).
            g.ReadServiceParams(EwNewStringInt(TankInventoryService));
            if (FieldLookup{g}.Index(QVRF_ServiceActivated) != 0)
                r = kTankInputSensorOff;
        }
        if (r >= uint32_t(unitField->ListSize))
            return;
        unit = unitField->ListItems[int32_t(r)];
    } else {
        return;
    }
    ValueText.OnSetString(ValueText.OnGetString() + Sep() + unit);
}

}  // namespace Widgets
