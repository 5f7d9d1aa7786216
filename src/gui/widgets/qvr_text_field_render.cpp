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

#include <algorithm>
#include <array>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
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

using Application::LRGlobal;
using FieldObject = QVRFields::QVRField;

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

// The list fields that show the option text of their value (sorted: binary
// search).
constexpr std::array<uint16_t, 141> kPlainOptionFields = {
    0,     8,     16,    19,    27,    28,    31,    32,    35,    37,    38,    39,    40,    41,    49,    51,
    55,    56,    57,    73,    82,    85,    86,    87,    94,    107,   108,   114,   115,   117,   260,   261,
    265,   266,   269,   270,   271,   272,   277,   278,   279,   282,   284,   285,   286,   288,   289,   294,
    295,   298,   299,   300,   301,   306,   311,   313,   314,   315,   316,   318,   323,   324,   325,   334,
    336,   337,   338,   339,   341,   346,   347,   348,   350,   351,   357,   358,   360,   374,   375,   383,
    385,   391,   395,   397,   399,   415,   423,   425,   426,   427,   433,   434,   435,   436,   437,   438,
    32661, 32666, 32668, 32671, 32680, 32681, 32682, 32686, 32687, 32688, 32690, 32691, 32693, 32695, 32705, 32708,
    32709, 32722, 32725, 32726, 32729, 32732, 32735, 32736, 32740, 32741, 32743, 32745, 32746, 32772, 32775, 32787,
    32788, 32798, 32799, 32800, 32801, 32805, 32817, 32828, 32829, 32833, 32834, 32838, 32843};

constexpr bool is_sorted_table()
{
    for (size_t i = 1; i < kPlainOptionFields.size(); ++i)
        if (kPlainOptionFields[i - 1] >= kPlainOptionFields[i])
            return false;
    return true;
}
static_assert(is_sorted_table(), "the option fields are searched by halves");

bool is_plain_option_field(int32_t n)
{
    return n >= 0 && std::binary_search(kPlainOptionFields.begin(), kPlainOptionFields.end(), n);
}

// The rows of the value table: what follows a value of each kind of field.
enum class ValueKind {
    Plain,
    Volume,          // the volume unit, through the unit field
    Temperature,     // the temperature unit, through the unit field
    Money,           // the currency in front
    FlowRate,        // volume unit and time base
    TempCorrection,  // the corrected-to text of 32773
    Resistance,
    AnalogReading,
    IOPortValue,      // the I/O board's analog port unit
    SensorPortValue,  // the selected sensor-board port's unit
    SensorLive,       // a sensor-board port's live value or average
    SupplyVoltage,
    Percent,
    StorageSize,
    Seconds,
    ScanTime,
    Pressure,
    Density,
    Mass,
    AuxQty,
};

// The first row of the value table that a field matches, but for the amounts
// of money and the flow rates (QVRTextField::IsMoneyField, IsFlowRateField).
// clang-format off
ValueKind value_kind(int32_t n)
{
    switch (n) {
    // Quantities, presets, totals, remaining, counts, shift, previous and
    // last quantities, flow-control volumes and dead bands, the waste-oil
    // threshold and the flush total.
    case QVRF_GrossQty: case QVRF_NetQty: case QVRF_GrossPreset: case QVRF_NetPreset: case QVRF_GrossShift: case QVRF_NetShift: case QVRF_GrossTotalizer: case QVRF_NetTotalizer: case QVRF_CtrGrossDelQty: case QVRF_CtrNetDelQty: case QVRF_GrossRemaining: case QVRF_NetRemaining:
    case QVRF_PreviousGross: case QVRF_PreviousNet: case QVRF_LastGrossQty: case QVRF_LastNetQty: case QVRF_StartFlowVolume: case QVRF_StartFlowRateDeadBand: case QVRF_DeliveryFlowRateDeadBand: case QVRF_StageOneFlowVolume: case QVRF_StageOneFlowRateDeadBand: case QVRF_StageTwoFlowVolume:
    case QVRF_StageTwoFlowRateDeadBand: case QVRF_WasteOilThreshold: case QVRF_FlushTotal: return ValueKind::Volume;
    // Temperatures, offset, base, average, raw density temperature.
    case QVRF_Temperature: case QVRF_TemperatureOffset: case QVRF_BaseTemperature: case QVRF_AverageTemperature: case QVRF_RawDensityTemperature: return ValueKind::Temperature;
    case GUIF_TempCorrectedTo: return ValueKind::TempCorrection;
    case QVRF_R100_0: case QVRF_R128_6: return ValueKind::Resistance;
    case QVRF_RawAnalogPortValue: case QVRF_SDXRawAnalogPortValue: case QVRF_AnalogMinReading: case QVRF_AnalogMaxReading: case QVRF_SDXAnalogMinReading: case QVRF_SDXAnalogMaxReading: return ValueKind::AnalogReading;
    case QVRF_AnalogTriggerThreshold: case QVRF_AnalogPortValueAt4mA: case QVRF_AnalogPortValueAt20mA: case QVRF_AnalogPortValueLive: case QVRF_AnalogPortValueAverage: case QVRF_AnalogPortValueLow: case QVRF_AnalogPortValueHigh: return ValueKind::IOPortValue;
    case QVRF_SDXAnalogTriggerThreshold: case QVRF_SDXAnalogPortValueAt4mA: case QVRF_SDXAnalogPortValueAt20mA: case QVRF_SDXAnalogPortValueLive: case QVRF_SDXAnalogPortValueAverage: return ValueKind::SensorPortValue;
    case GUIF_SondrixLive1: case GUIF_SondrixLive2: case GUIF_SondrixLive3: case GUIF_SondrixLive4: case GUIF_SondrixLive5: case GUIF_SondrixLive6:
    case GUIF_SondrixAverage1: case GUIF_SondrixAverage2: case GUIF_SondrixAverage3: case GUIF_SondrixAverage4: case GUIF_SondrixAverage5: case GUIF_SondrixAverage6: return ValueKind::SensorLive;
    case QVRF_SupplyVoltage: return ValueKind::SupplyVoltage;
    case QVRF_PercentTax: case GUIF_UsePercent: return ValueKind::Percent;
    case GUIF_DriveSize: case GUIF_MemoryAvailable: case GUIF_MemoryUsed: return ValueKind::StorageSize;
    // Timers, delays, error thresholds, logging frequency, valve and deadman
    // times.
    case QVRF_NoFlowTimer: case QVRF_MinimumMeterFlowRateTimeout: case QVRF_MaximumMeterFlowRateTimeout: case QVRF_ErrorThreshold: case QVRF_SDXAnalogErrorThreshold: case QVRF_AnalogTriggerDelay: case QVRF_SDXAnalogTriggerDelay: case QVRF_FeatureLoggingFrequency: case QVRF_ValveOpenTime: case QVRF_ValveCloseTime:
    case QVRF_DeadmanTotalTimeout: case QVRF_DeadmanWarningTimeout: case QVRF_DeadmanToggleTime: return ValueKind::Seconds;
    case QVRF_FlowScanTime: case QVRF_ValveDwellTime: return ValueKind::ScanTime;
    case QVRF_dPShutdownValue: case QVRF_LiveRawdP: case QVRF_LiveCorrecteddP: return ValueKind::Pressure;
    case QVRF_Density: case QVRF_AverageDensity: case QVRF_DensityOffset: case QVRF_RawDensity: return ValueKind::Density;
    case QVRF_Mass: case QVRF_MassPreset: case QVRF_MassRemaining: return ValueKind::Mass;
    case QVRF_AuxQty: return ValueKind::AuxQty;
    default: return ValueKind::Plain;
    }
}
// clang-format on

// The analog actions whose option text may itself read as an error.
bool keeps_error_text(int32_t n)
{
    return n == QVRF_AnalogActionBelow4mA || n == QVRF_AnalogActionAbove20mA || n == QVRF_SDXAnalogActionBelow4mA
        || n == QVRF_SDXAnalogActionAbove20mA;
}

XString Sep() { return EwLoadString(UnitSeparatorText); }

}  // namespace

void QVRTextField::onUpdateField(XObject*)
{
    LRGlobal& g = *EwGetAutoObject<LRGlobal>();
    const Application::DeviceClass& device = *EwGetAutoObject<Application::DeviceClass>();
    const FieldLookup fields{g};
    const int32_t n = QVRField;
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
        if (n == QVRF_GrossQty || n == QVRF_NetQty)
            OnSetFont(g.GetDeliveryFontSize(text, IsMediumVolume, IsFullVolume));
        else if (n == QVRF_GrossCalibQty)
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
        set(n == QVRF_TotalPrice ? fields.Text(QVRF_MonetaryUOM) + field->FieldValue : field->FieldValue);
        OnSetFont(g.GetSplitDeliveryFontSize(text, IsMediumVolume, IsFullVolume));
        return;
    }

    // 3. The label or the value.
    if (field && IsValidField(n)) {
        const XString& value = field->FieldValue;
        if (IsLabel) {
            const XString& shortLabel = field->ShortFieldLabel;
            if (IsScreenField && !shortLabel.empty() && shortLabel != Sep())
                set(g.ToUpper(shortLabel));
            else
                set(g.ToUpper(EwStringToUpper(field->FieldLabel)));
            if (IsPricePerUnit(n)) {
                if (const uint32_t v = fields.Index(QVRF_VolumeUOM); v < kUnitCodes)
                    append(g.SingularCapUnitOfMeasureListItems[v]);
            }
        } else if (value == EwLoadString(PlaceholderText)) {
            set(value);
        } else if (FieldTypeClass(field->FieldType) == ListTypeClass) {
            if (g.IsErrorOnField(value)) {
                set(value);
            } else {
                const uint32_t i = uint32_t(g.StringToInt32(value));
                int32_t selection = -1;
                switch (n) {
                case QVRF_TankAnalogPortBoard: selection = GUIF_TankLevelSensorSelection; break;
                case QVRF_WasteOilInterlockBoard: selection = GUIF_WasteOilInterlockIX; break;
                case GUIF_WaterSensorBoardSelection: selection = GUIF_WaterLevelSensorSelection; break;
                default: break;
                }
                if (n == QVRF_TankProduct) {
                    set(EwNewStringUInt(i + 1u) + EwLoadString(NameSeparatorText) + fields.Text(GUIF_TankProductName));
                } else if (selection >= 0 || is_plain_option_field(n)) {
                    if (const XString* own = fields.Option(n, i, true)) {
                        set(*own);
                        // A sensor-board choice names the board's sensor too.
                        if (selection >= 0 && i != 0) {
                            if (const XString* sensor = fields.Option(selection, fields.Index(selection), false))
                                append(EwLoadString(NameSeparatorText) + *sensor);
                        }
                    }
                }
            }
        } else {
            set(value);
            const bool error = g.IsErrorOnField(value);
            const ValueKind kind = IsMoneyField(n) ? ValueKind::Money
                : IsFlowRateField(n)               ? ValueKind::FlowRate
                                                   : value_kind(n);
            switch (kind) {
            case ValueKind::Plain: break;
            case ValueKind::Volume: OnSetUnitOfMeasureField(QVRF_VolumeUOM); break;
            case ValueKind::Temperature: OnSetUnitOfMeasureField(QVRF_TemperatureUOM); break;
            case ValueKind::Money:
                if (!error)
                    set(fields.Text(QVRF_MonetaryUOM) + text);
                break;
            case ValueKind::FlowRate:
                if (!error) {
                    const uint32_t v = fields.Index(QVRF_VolumeUOM);
                    const uint32_t t = fields.Index(QVRF_FlowRateBase);
                    if (v < kUnitCodes && t < kRateBases)
                        appendUnit(g.AbbrvUnitOfMeasureListItems[v] + g.AbbrvFlowRateBaseListItems[t]);
                }
                break;
            case ValueKind::TempCorrection: {
                set(XString());
                const uint32_t c = fields.Index(QVRF_CompensationType);
                if (c != 0 && !error && fields.Index(QVRF_NetForReferenceOnly) != 0 && c < kCompensationTypes)
                    set(EwGetVariantOfString(QVRStringsVolCorrectedTo) + fields.Text(QVRF_BaseTemperature) + Sep()
                        + g.CompensationTempListItems[c]);
                break;
            }
            case ValueKind::Resistance: append(EwLoadString(SuffixReferenceResistance)); break;
            case ValueKind::AnalogReading: append(EwLoadString(SuffixAnalogReading)); break;
            case ValueKind::IOPortValue:
            case ValueKind::SensorPortValue:
            case ValueKind::SensorLive: {
                int32_t service = QVRF_AnalogPortService;
                int32_t unit = QVRF_AnalogPortUOM;
                if (kind == ValueKind::IOPortValue) {
                    g.ReadAnalogPortParams();
                } else {
                    service = QVRF_SDXAnalogPortService;
                    unit = QVRF_SDXAnalogPortUOM;
                }
                if (kind == ValueKind::SensorLive) {
                    const int32_t first = n >= GUIF_SondrixAverage1 ? GUIF_SondrixAverage1 : GUIF_SondrixLive1;
                    const XString port = EwNewStringInt(n - first);
                    g.ReadSXBAnalogPortParam(port, QVRF_SDXAnalogPortService);
                    g.ReadSXBAnalogPortParam(port, QVRF_SDXAnalogPortUOM);
                }
                // The selected sensor-board port's values carry no service
                // rule: only its own unit.
                if (kind != ValueKind::SensorPortValue && fields.Index(service) == uint32_t(kTankLevelService)) {
                    if (const uint32_t v = fields.Index(QVRF_VolumeUOM); v < kUnitCodes)
                        appendUnit(g.AbbrvUnitOfMeasureListItems[v]);
                } else if (const XString* option = fields.Option(unit, fields.Index(unit), false)) {
                    appendUnit(*option);
                }
                break;
            }
            case ValueKind::SupplyVoltage:
                if (!EwStringContains(text, EwGetVariantOfString(QVRStringsNotApplicable)))
                    append(EwLoadString(SuffixSupplyVoltage));
                break;
            case ValueKind::Percent: append(EwLoadString(SuffixPercent)); break;
            case ValueKind::StorageSize: append(EwLoadString(SuffixStorageSize)); break;
            case ValueKind::Seconds: appendUnit(EwGetVariantOfString(QVRStringssec)); break;
            case ValueKind::ScanTime: append(EwLoadString(SuffixScanTime)); break;
            case ValueKind::Pressure: append(EwLoadString(SuffixPressure)); break;
            case ValueKind::Density:
                if (const XString* option = fields.Option(QVRF_DensityUOM, fields.Index(QVRF_DensityUOM), true))
                    appendUnit(*option);
                break;
            case ValueKind::Mass:
                if (const XString* option = fields.Option(QVRF_WeightUOM, fields.Index(QVRF_WeightUOM), true))
                    appendUnit(*option);
                break;
            case ValueKind::AuxQty:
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
                if (u == QVRF_VolumeUOM) {
                    if (r < uint32_t(unitField->ListSize) && r < kUnitCodes)
                        appendUnit(g.AbbrvUnitOfMeasureListItems[r]);
                } else if (u == QVRF_SecondaryUOM) {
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
        if (g.IsErrorOnField(text) && !keeps_error_text(n)) {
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
        } else if (n == QVRF_VolumeUOM) {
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
    switch (n) {
    case QVRF_IOBoardVersion: prefix = &PrefixIOBoardVersion; break;
    case QVRF_SDXBoardVersion: prefix = &PrefixSensorBoardVersion; break;
    case QVRF_IOCodeSpaceCRC:
    case QVRF_SDXCodeSpaceCRC: prefix = &PrefixCodeSpaceCRC; break;
    default: break;
    }
    if (prefix)
        set(g.IsErrorOnField(text) ? XString() : EwLoadString(*prefix) + text);
}

}  // namespace Widgets
