// What a row of the legally relevant lists shows of its field
// (gui/widgets/lr_list_item.h). The update slot runs on every change of an
// observed field, so it reads only the GUI field objects and the global
// object's tables and keeps nothing of its own. What a field has of its own
// (its kind of value, how it shows its option, what it shows as a unit
// field, its composer) the row asks the field table (gui/global/field_table.h)
// with one index, never a search.
//
// One rendering runs these steps in order:
//   1. check-box rows and the rows that show nothing of their own;
//   2. a row without a valid field goes to step 5;
//   3. the field's own text: an option name for a list field, the value
//      with its currency, unit or suffix for the others; the rows that stand
//      for more than their value are built by their composer
//      (gui/global/composite_rows.h) here;
//   4. the unit field's unit;
//   5. error texts become the error word in red; a row without a field,
//      or whose field has no object, empties its label (but a label row)
//      and value.
// A lookup past an option list or a unit table leaves the text as it was.
#include <algorithm>
#include <array>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/field_table.h"
#include "gui/global/field_texts.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"
#include "gui/widgets/field_lookup.h"
#include "gui/widgets/lr_list_item.h"
#include "gui/widgets/widget_texts.h"

namespace Widgets {

namespace {

using Application::FieldTraits;
using Application::LRGlobal;
using Application::TraitsOf;
using FieldObject = QVRFields::QVRField;
namespace Flag = Application::FieldFlag;

// Option indexes at or above this name no option.
constexpr uint32_t kNoOption = QVRFields::OptionTexts::Capacity;
// The sizes of the global object's unit tables.
constexpr uint32_t kUnitCodes = 9;
constexpr uint32_t kRateBases = 3;
constexpr uint32_t kCompensationTypes = 11;
constexpr uint32_t kDensityStates = 5;
// The security levels 2 and 3 have this bit.
constexpr int8_t kServiceLevelBit = 2;
// The option of a timed deadman setting, which shows its time too.
constexpr uint32_t kTimedDeadman = 2;

XString Sep() { return EwLoadString(UnitSeparatorText); }
XString NameSep() { return EwLoadString(NameSeparatorText); }

// Whether the field's composer builds the row: some build it only for an
// option list, some only for a plain value.
bool composes(const FieldTraits& traits, bool listField)
{
    if (!traits.compose)
        return false;
    if (traits.Has(Flag::ComposesList))
        return listField;
    if (traits.Has(Flag::ComposesValue))
        return !listField;
    return true;
}

}  // namespace

void LRListItem::onUpdateField(XObject*)
{
    const int32_t n = FieldNum;
    const FieldTraits& traits = TraitsOf(n);
    // 1. Nothing to show.
    if (IsCheckedItem || traits.Has(Flag::ShowsNothing))
        return;
    LRGlobal& g = *EwGetAutoObject<LRGlobal>();
    FieldObject* field = n >= 0 && Application::InFieldRanges(n) ? g.GetQVRField(n) : nullptr;
    const XColor red = EwGetVariantOf(QVRResources::ColorStatusError);
    const bool keepsErrorText = traits.Has(Flag::KeepsErrorText);

    if (field) {
        // 3. The field's own text.
        valueWritten_ = false;
        const bool listField = FieldTypeClass(field->FieldType) == ListTypeClass;
        // A list field whose read failed shows the error word (step 5).
        if (!listField || !g.IsErrorOnField(field->FieldValue)) {
            const bool composite = composes(traits, listField) && traits.compose(*this, n);
            if (!composite && listField)
                renderListValue(g, *field, traits);
            else if (!composite)
                renderValue(g, *field, traits);
        }
        // 4. The unit, after a value written now: a value left as it was
        // (an option or unit past its table, a digital row not selected)
        // has its unit already, or is not this field's.
        if (valueWritten_)
            renderUnit(g);
    }

    // 5. Error texts.
    const bool ownError = field && g.IsErrorOnField(field->FieldValue);
    if (n >= 0 && ownError && !keepsErrorText) {
        ValueText.OnSetConstant(QVRStringsError);
        OnSetValueColor(red);
    }
    for (QVRTextField* text : {&LeftHeaderText, &LeftLabelText, &LeftValueText, &RightHeaderText, &RightLabelText,
                               &RightValueText, &HeaderText}) {
        const XString& shown = text->OnGetString();
        if (!shown.empty() && g.IsErrorOnField(shown)) {
            text->OnSetConstant(QVRStringsError);
            text->OnSetColor(red);
        }
    }
    if (const XString& shown = ValueText.OnGetString(); !shown.empty() && g.IsErrorOnField(shown) && !keepsErrorText) {
        ValueText.OnSetConstant(QVRStringsError);
        OnSetValueColor(red);
    }
    if (traits.Has(Flag::CanStatus) && !EwStringContains(LeftValueText.OnGetString(), EwLoadString(CANMessageGoodText)))
        LeftValueText.OnSetColor(red);
    // A row without a field, or whose field has no object, shows no label
    // or value (a label row keeps its label).
    if (!field && !IsLabelItem) {
        LabelText.OnSetString(XString());
        ValueText.OnSetString(XString());
    }
}

void LRListItem::renderListValue(LRGlobal& g, FieldObject& field, const FieldTraits& traits)
{
    using Application::ListKind;
    const FieldLookup fields{g};
    const uint32_t i = uint32_t(g.StringToInt32(field.FieldValue));
    const bool listed = i < uint32_t(field.ListSize);
    auto set = [&](const XString& text) {
        ValueText.OnSetString(text);
        valueWritten_ = true;
    };

    switch (traits.list) {
    case ListKind::BoardWithSensor: {
        // The board's option, and the sensor chosen on it.
        if (!listed || i >= kNoOption)
            return;
        XString text = field.ListItems[int32_t(i)];
        if (i != 0) {
            if (const XString* name = fields.Option(traits.companion, fields.Index(traits.companion), false))
                text += NameSep() + *name;
        }
        set(text);
        return;
    }
    case ListKind::TankChoice:
        if (listed)
            set(fields.Index(traits.companion) != 0 ? field.ListItems[int32_t(i)] : XString());
        return;
    case ListKind::TankProduct:
        if (listed)
            set(EwNewStringUInt(i + 1u) + NameSep() + fields.Text(traits.companion));
        return;
    case ListKind::DeadmanSetting:
        if (listed)
            set(field.ListItems[int32_t(i)]
                + (i == kTimedDeadman ? NameSep() + fields.Text(traits.companion) : XString()));
        return;
    case ListKind::Raw: set(field.FieldValue); return;
    case ListKind::Option: set(listed ? field.ListItems[int32_t(i)] : field.FieldValue); return;
    }
}

void LRListItem::renderValue(LRGlobal& g, FieldObject& field, const FieldTraits& traits)
{
    using Application::RowKind;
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
    if (QVRFields::IsSecretField(n) && traits.row != RowKind::MaintenanceKey && !error) {
        set(QVRFields::MaskedSecret(value));
        return;
    }
    switch (traits.row) {
    case RowKind::Money:
        set(error ? value : fields.Text(QVRF_MonetaryUOM) + value);
        // A price per unit names the unit after its label; without a unit
        // a label that ends where the name would follow reads whole again.
        if (traits.Has(Flag::PricePerUnit)) {
            if (fields.QtyUnit(q, kUnitCodes))
                LabelText.OnSetString(Application::PerUnitLabel(field, g.SingularUnitOfMeasureListItems[q])
                                      + NameSep());
            else if (LabelText.OnGetString() == field.EditLabel)
                LabelText.OnSetString(field.FieldLabel);
        }
        return;
    case RowKind::Seconds: set(error ? value : value + Sep() + EwGetVariantOfString(QVRStringssec)); return;
    case RowKind::FlowRate:
        if (error) {
            set(value);
        } else if (const uint32_t t = fields.Index(QVRF_FlowRateBase); fields.QtyUnit(q, kUnitCodes)
                   && t < uint32_t(fields.Size(QVRF_FlowRateBase, true)) && t < kRateBases) {
            set(value + Sep() + g.AbbrvUnitOfMeasureListItems[q] + g.AbbrvFlowRateBaseListItems[t]);
        }
        return;
    case RowKind::Percent: set(error ? value : value + EwLoadString(SuffixPercent)); return;
    case RowKind::ScanTime: set(value + EwLoadString(SuffixScanTime)); return;
    case RowKind::LabelWithUnit:
        LabelText.OnSetString(!error && fields.QtyUnit(q, kUnitCodes)
                                  ? Application::PerUnitLabel(field, g.SingularUnitOfMeasureListItems[q]) + NameSep()
                                  : field.FieldLabel);
        set(value);
        return;
    case RowKind::CompensationTemperature:
    case RowKind::CompensationParameter: {
        if (value == EwGetVariantOfString(QVRStringsNotApplicable)) {
            set(value);
            return;
        }
        const uint32_t c = fields.Index(QVRF_CompensationType);
        if (c >= kCompensationTypes)
            return;
        const bool temperature = traits.row == RowKind::CompensationTemperature;
        const XString& unit = temperature ? g.CompensationTempListItems[c] : g.CompensationUnitOfMeasure[c];
        if (!unit.empty() && unit != EwLoadString(NoUnitMarkerText))
            set(value + Sep() + unit);
        // A compensation parameter without a unit shows its plain value; a
        // base temperature without one keeps what it showed.
        else if (!temperature)
            set(value);
        return;
    }
    case RowKind::Pressure: set(value + EwLoadString(SuffixPressure)); return;
    case RowKind::AnalogReading: set(value + EwLoadString(SuffixAnalogReading)); return;
    case RowKind::SupplyVoltage:
        set(EwStringContains(value, EwGetVariantOfString(QVRStringsNotApplicable))
                ? value
                : value + EwLoadString(SuffixSupplyVoltage));
        return;
    case RowKind::Resistance: set(value + EwLoadString(SuffixReferenceResistance)); return;
    case RowKind::Mass:
        if (const XString* unit = fields.Option(QVRF_WeightUOM, fields.Index(QVRF_WeightUOM), true))
            set(value + Sep() + *unit);
        return;
    case RowKind::Density:
        if (const XString* unit = fields.Option(QVRF_DensityUOM, fields.Index(QVRF_DensityUOM), true))
            set(value + Sep() + *unit);
        return;
    case RowKind::DensityState: {
        const uint32_t state = uint32_t(g.StringToInt32(value));
        set(state < kDensityStates ? g.DensityStateListItems[state] : XString());
        return;
    }
    case RowKind::MaintenanceKey:
        // Only at the levels that may edit it, and then masked as every key.
        set((EwGetAutoObject<Application::DeviceClass>()->SystemSecurity & kServiceLevelBit) != 0
                ? QVRFields::MaskedSecret(value)
                : XString());
        return;
    case RowKind::Plain: set(value); return;
    }
}

void LRListItem::renderUnit(LRGlobal& g)
{
    const int32_t u = UnitOfMeasureField;
    if (u < 0 || g.IsErrorOnField(ValueText.OnGetString()) || !Application::InFieldRanges(u))
        return;
    const FieldObject* unitField = g.GetQVRField(u);
    if (!unitField || FieldTypeClass(unitField->FieldType) != ListTypeClass)
        return;
    const FieldTraits& traits = TraitsOf(u);
    const uint32_t r = uint32_t(g.StringToInt32(unitField->FieldValue));
    XString unit;
    if (traits.Has(Flag::VolumeUnits)) {
        if (r >= uint32_t(unitField->ListSize) || r >= kUnitCodes)
            return;
        unit = g.AbbrvUnitOfMeasureListItems[r];
    } else if (traits.Has(Flag::AuxUnits)) {
        if (r >= kUnitCodes)
            return;
        unit = g.AbbrvAuxUnitOfMeasureListItems[r];
    } else if (traits.Has(Flag::OptionUnit)) {
        const uint32_t shown = uint32_t(Application::UnitOptionShown(u, int32_t(r)));
        if (shown >= uint32_t(unitField->ListSize))
            return;
        unit = unitField->ListItems[int32_t(shown)];
    } else {
        return;
    }
    ValueText.OnSetString(ValueText.OnGetString() + Sep() + unit);
}

}  // namespace Widgets
