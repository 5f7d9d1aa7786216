// What the text bound to a field shows: the update slot runs on every change
// of the bound field or of a field its text is built from, so it reads only
// the GUI field objects and the global object's tables, keeps nothing of its
// own, and allocates nothing but the texts it builds.
//
// One rendering runs these steps in order:
//   0. the normal colour: the view's colour, or the day/night data colour
//      when an earlier error left it red;
//   1. a live delivery quantity: the bare value in the delivery font for
//      its length (an error shows nothing);
//   2. a split-screen value: the value (a total price after its currency)
//      in the split delivery font (an error shows nothing);
//   3. the label, or the value: an option name for a list field, the
//      value with its unit, currency or suffix for the others;
//   4. the unit field's unit (or, for a label, its label);
//   5. the finish: -2 empties, an error text becomes the error word in red,
//      the cuts and fonts of setup and screen fields, the version prefixes.
// A field number without a field object, an option index past its list and
// a unit code past its table leave the text as it was.
#include "gui/widgets/qvr_text_field.h"

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/field_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"
#include "gui/widgets/field_lookup.h"
#include "gui/widgets/widget_texts.h"

namespace Widgets {

int32_t FieldTypeClass(int32_t fieldType)
{
    if (fieldType >= 0 && fieldType <= 9)
        return fieldType;
    if (fieldType >= 80 && fieldType <= 89)
        return 80;
    if (fieldType >= 90 && fieldType <= 99)
        return 90;
    return ListTypeClass;
}

namespace {

using Application::FieldTraits;
using Application::LRGlobal;
using Application::TextKind;
using FieldObject = QVRFields::QVRField;
namespace Flag = Application::FieldFlag;

// The analog port service that measures a tank level: its values are
// volumes in the register's volume unit.
constexpr int32_t kTankLevelService = 11;
// The unit tables by unit code, and the cuts of setup and screen values.
constexpr uint32_t kUnitCodes = 9;
constexpr uint32_t kRateBases = 3;
constexpr uint32_t kCompensationTypes = 11;
constexpr int32_t kSetupValueCut = 17;
constexpr int32_t kScreenLabelCut = 20;
constexpr int32_t kScreenValueCut = 13;

XString Sep() { return EwLoadString(UnitSeparatorText); }

}  // namespace

void QVRTextField::onUpdateField(XObject*)
{
    LRGlobal& g = *EwGetAutoObject<LRGlobal>();
    const Application::DeviceClass& device = *EwGetAutoObject<Application::DeviceClass>();
    const FieldLookup fields{g};
    const int32_t n = QVRField;
    const FieldTraits& traits = Application::TraitsOf(n);
    XString text = OnGetString();
    // Every text goes through the view's setter, so that its wrap rule sees
    // each one.
    auto set = [&](XString value) {
        text = std::move(value);
        OnSetString(text);
    };
    auto append = [&](const XString& tail) { set(text + tail); };
    auto appendUnit = [&](const XString& unit) { set(text + Sep() + unit); };

    // 0. The normal colour.
    const XColor red = EwGetVariantOf(QVRResources::ColorStatusError);
    const XColor normal = OnGetColor() == red ? EwGetVariantOf(QVRResources::ColorDataTextDay) : OnGetColor();

    FieldObject* field = g.GetQVRField(n);

    // 1. A live delivery quantity.
    if (IsDeliveryVol) {
        if (!field)
            return;
        if (g.IsErrorOnField(field->FieldValue)) {
            set(XString());
            return;
        }
        set(field->FieldValue);
        if (traits.Has(Flag::DeliveryFontByLayout))
            OnSetFont(g.GetDeliveryFontSize(text, IsMediumVolume, IsFullVolume));
        else if (traits.Has(Flag::DeliveryFontFull))
            OnSetFont(g.GetDeliveryFontSize(text, false, true));
        return;
    }

    // 2. A split-screen value.
    if (IsSplitScreenField) {
        if (!field)
            return;
        if (g.IsErrorOnField(field->FieldValue)) {
            set(XString());
            return;
        }
        set(traits.Has(Flag::SplitCurrency) ? fields.Text(QVRF_MonetaryUOM) + field->FieldValue : field->FieldValue);
        OnSetFont(g.GetSplitDeliveryFontSize(text, IsMediumVolume, IsFullVolume));
        return;
    }

    // 3. The label or the value.
    if (field && Application::InFieldRanges(n)) {
        const XString& value = field->FieldValue;
        if (IsLabel) {
            const XString& shortLabel = field->ShortFieldLabel;
            const bool hasShort = IsScreenField && !shortLabel.empty() && shortLabel != Sep();
            // A price per unit names the unit: its edit label ends where the
            // unit's name follows, and on a screen its short label names it
            // after the per-unit separator ("Tax/unit": "TAX/GALLON");
            // without a unit the label reads whole.
            const uint32_t v = traits.Has(Flag::PricePerUnit) ? fields.Index(QVRF_VolumeUOM) : kUnitCodes;
            if (v < kUnitCodes) {
                const XString separator = EwGetVariantOfString(QVRStringsPerUnitSeparator);
                const size_t cut = hasShort && !separator.empty() ? shortLabel.rfind(separator) : XString::npos;
                set(g.ToUpper(cut != XString::npos ? shortLabel.substr(0, cut + separator.size())
                                                   : EwStringToUpper(field->EditLabel))
                    + g.SingularCapUnitOfMeasureListItems[v]);
            } else if (hasShort)
                set(g.ToUpper(shortLabel));
            else
                set(g.ToUpper(EwStringToUpper(field->FieldLabel)));
        } else if (value == EwLoadString(PlaceholderText)) {
            set(value);
        } else if (FieldTypeClass(field->FieldType) == ListTypeClass) {
            if (g.IsErrorOnField(value)) {
                set(value);
            } else {
                using Application::ListKind;
                const uint32_t i = uint32_t(g.StringToInt32(value));
                const bool withSensor = traits.list == ListKind::BoardWithSensor;
                if (traits.list == ListKind::TankProduct) {
                    set(EwNewStringUInt(i + 1u) + EwLoadString(NameSeparatorText) + fields.Text(traits.companion));
                } else if (withSensor || traits.Has(Flag::PlainOption)) {
                    if (const XString* own = fields.Option(n, i, true)) {
                        set(*own);
                        // A sensor-board choice names the board's sensor too.
                        if (withSensor && i != 0) {
                            const int32_t sensor = traits.companion;
                            if (const XString* chosen = fields.Option(sensor, fields.Index(sensor), false))
                                append(EwLoadString(NameSeparatorText) + *chosen);
                        }
                    }
                }
            }
        } else {
            set(value);
            const bool error = g.IsErrorOnField(value);
            const TextKind kind = traits.text;
            switch (kind) {
            case TextKind::Plain: break;
            case TextKind::Volume: OnSetUnitOfMeasureField(QVRF_VolumeUOM); break;
            case TextKind::Temperature: OnSetUnitOfMeasureField(QVRF_TemperatureUOM); break;
            case TextKind::Money:
                if (!error)
                    set(fields.Text(QVRF_MonetaryUOM) + text);
                break;
            case TextKind::FlowRate:
                if (!error) {
                    const uint32_t v = fields.Index(QVRF_VolumeUOM);
                    const uint32_t t = fields.Index(QVRF_FlowRateBase);
                    if (v < kUnitCodes && t < kRateBases)
                        appendUnit(g.AbbrvUnitOfMeasureListItems[v] + g.AbbrvFlowRateBaseListItems[t]);
                }
                break;
            case TextKind::TempCorrection: {
                set(XString());
                const uint32_t c = fields.Index(QVRF_CompensationType);
                if (c != 0 && !error && fields.Index(QVRF_NetForReferenceOnly) != 0 && c < kCompensationTypes)
                    set(EwGetVariantOfString(QVRStringsVolCorrectedTo) + fields.Text(QVRF_BaseTemperature) + Sep()
                        + g.CompensationTempListItems[c]);
                break;
            }
            case TextKind::Resistance: append(EwLoadString(SuffixReferenceResistance)); break;
            case TextKind::AnalogReading: append(EwLoadString(SuffixAnalogReading)); break;
            case TextKind::IOPortValue:
            case TextKind::SensorPortValue:
            case TextKind::SensorLive: {
                int32_t service = QVRF_AnalogPortService;
                int32_t unit = QVRF_AnalogPortUOM;
                if (kind == TextKind::IOPortValue) {
                    g.ReadAnalogPortParams();
                } else {
                    service = QVRF_SDXAnalogPortService;
                    unit = QVRF_SDXAnalogPortUOM;
                }
                uint32_t serviceIndex = fields.Index(service);
                uint32_t unitIndex = fields.Index(unit);
                if (kind == TextKind::SensorLive) {
                    // The port's own service and unit, read through the port
                    // so that the port the pages edit stays selected; a port
                    // that cannot be read shows no unit.
                    const int32_t own[] = {service, unit};
                    XPtr<QVRFields::QVRReturnInfo> read[2];
                    const bool ok = g.ReadAt(QVRF_SDXAnalogPortIX, EwNewStringInt(traits.index), own, read) == 0;
                    auto index = [&](int i) {
                        return ok && read[i]->ReturnCode == 0 ? uint32_t(g.StringToInt32(read[i]->FieldValue))
                                                              : UINT32_MAX;
                    };
                    serviceIndex = index(0);
                    unitIndex = index(1);
                }
                // The selected sensor-board port's values carry no service
                // rule: only its own unit.
                if (kind != TextKind::SensorPortValue && serviceIndex == uint32_t(kTankLevelService)) {
                    if (const uint32_t v = fields.Index(QVRF_VolumeUOM); v < kUnitCodes)
                        appendUnit(g.AbbrvUnitOfMeasureListItems[v]);
                } else if (const XString* option = fields.Option(unit, unitIndex, false)) {
                    appendUnit(*option);
                }
                break;
            }
            case TextKind::SupplyVoltage:
                if (!EwStringContains(text, EwGetVariantOfString(QVRStringsNotApplicable)))
                    append(EwLoadString(SuffixSupplyVoltage));
                break;
            case TextKind::Percent: append(EwLoadString(SuffixPercent)); break;
            case TextKind::StorageSize: append(EwLoadString(SuffixStorageSize)); break;
            case TextKind::Seconds: appendUnit(EwGetVariantOfString(QVRStringssec)); break;
            case TextKind::ScanTime: append(EwLoadString(SuffixScanTime)); break;
            case TextKind::Pressure: append(EwLoadString(SuffixPressure)); break;
            case TextKind::Density:
                if (const XString* option = fields.Option(QVRF_DensityUOM, fields.Index(QVRF_DensityUOM), true))
                    appendUnit(*option);
                break;
            case TextKind::Mass:
                if (const XString* option = fields.Option(QVRF_WeightUOM, fields.Index(QVRF_WeightUOM), true))
                    appendUnit(*option);
                break;
            case TextKind::AuxQty:
                if (const uint32_t r = fields.Index(QVRF_SecondaryUOM);
                    r < kUnitCodes && fields.Option(QVRF_SecondaryUOM, r, true))
                    appendUnit(g.AbbrvAuxUnitOfMeasureListItems[r]);
                break;
            }
        }
    }

    // 4. The unit of measure.
    const int32_t u = UnitOfMeasureField;
    if (u >= 0 && u < device.MaxQVRKxFields && !g.IsErrorOnField(text)) {
        if (const FieldObject* unitField = g.GetQVRField(u)) {
            if (IsLabel) {
                set(unitField->FieldLabel);
            } else if (FieldTypeClass(unitField->FieldType) == ListTypeClass) {
                const uint32_t r = uint32_t(g.StringToInt32(unitField->FieldValue));
                const FieldTraits& unitTraits = Application::TraitsOf(u);
                if (unitTraits.Has(Flag::VolumeUnits)) {
                    if (r < uint32_t(unitField->ListSize) && r < kUnitCodes)
                        appendUnit(g.AbbrvUnitOfMeasureListItems[r]);
                } else if (unitTraits.Has(Flag::AuxUnits)) {
                    if (r < kUnitCodes)
                        appendUnit(g.AbbrvAuxUnitOfMeasureListItems[r]);
                } else if (const XString* option = fields.Option(u, r, true)) {
                    appendUnit(*option);
                }
            } else {
                appendUnit(unitField->FieldValue);
            }
        }
    }

    // 5. The finish.
    if (n == -2)
        set(XString());
    if (!IsLabel) {
        if (g.IsErrorOnField(text) && !traits.Has(Flag::KeepsErrorText)) {
            set(EwGetVariantOfString(QVRStringsError));
            OnSetColor(red);
        } else {
            OnSetColor(normal);
        }
    }
    if (IsDeliverySetupValue)
        set(g.GetTrucatedString(text, kSetupValueCut, EwLoadString(TruncationTrailText)));
    if (IsScreenField) {
        if (IsLabel) {
            set(g.GetTrucatedString(text, kScreenLabelCut, EwLoadString(LabelTruncationTrailText)));
        } else if (traits.Has(Flag::FullUnitWord)) {
            // The unit's full word; a failed read keeps the error word.
            if (!g.IsErrorOnField(text)) {
                const uint32_t r = field ? uint32_t(g.StringToInt32(field->FieldValue)) : UINT32_MAX;
                set(r < kUnitCodes ? g.UnAbbrvUnitOfMeasureListItems[r] : XString());
            }
        } else if (EwGetStringLength(text) > kScreenValueCut - 1) {
            OnSetFont(&QVRResources::FontSemiBoldS());
            set(g.GetTrucatedString(text, kScreenValueCut, EwLoadString(TruncationTrailText)));
        } else {
            OnSetFont(&QVRResources::FontSemiBoldM());
        }
    }
    const XStringConstant* prefix = nullptr;
    switch (traits.prefix) {
    case Application::TextPrefix::IOBoardVersion: prefix = &PrefixIOBoardVersion; break;
    case Application::TextPrefix::SensorBoardVersion: prefix = &PrefixSensorBoardVersion; break;
    case Application::TextPrefix::CodeSpaceCRC: prefix = &PrefixCodeSpaceCRC; break;
    case Application::TextPrefix::None: break;
    }
    if (prefix)
        set(g.IsErrorOnField(text) ? XString() : EwLoadString(*prefix) + text);
}

}  // namespace Widgets
