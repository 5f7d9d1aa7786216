// The wizard's text and number overlay (field_edit_overlay_screen.h).
//
// The heading is built in one pass: the setup heading and the edit label,
// a first suffix by the field (money, flow-rate units, percentages,
// pressures, timers, readings, compensation units, or the unit field's
// option), the linearisation point, a second suffix that depends on a
// neighbouring field's value (the K-factor's singular unit, analog port
// units, date and time formats, density and mass units) and the closing
// text. An index into a unit table is used only where the table has an
// entry for it.
#include "gui/editors/field_edit_overlay_screen.h"

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/edit_screen_frame.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/editors/field_edit_texts.h"
#include "gui/global/field_texts.h"
#include "gui/global/global_support.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace Widgets {

namespace {

using namespace FieldTexts;

// The options a list field may name; a value at or above names none.
constexpr int32_t kNoOption = QVRFields::OptionTexts::Capacity;
// The abbreviated quantity units and flow-rate bases the flow rate's
// heading can name.
constexpr int32_t kQuantityUnits = 9;
constexpr int32_t kRateBases = 3;
constexpr int32_t kCompensationTypes = 11;

using Application::global;

// The option text v of a list field, enclosed, when v names an option.
XString OptionOf(int32_t listField) { return OwnOptionUnit(listField); }

}  // namespace

FieldEditOverlayScreen::FieldEditOverlayScreen()
{
    FieldValueDescription.OnSetBounds({10, 152, 630, 280});
    FieldDescription.OnSetBounds({0, 261, 612, 439});
    ScrollBar.OnSetBounds({622, 261, 637, 439});
    Place(FieldValue, "FieldValue", {150, 109, 520, 150});
    FieldValue.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    FieldValue.OnSetFont(&QVRResources::FontM());
    FieldValue.OnSetAlignment(ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter);
    FieldValue.IsLabel = false;
    FieldValue.OnSetString(XString());
    for (Core::View* view :
         std::initializer_list<Core::View*>{&Rectangle1, &HeaderRectangle, &FieldLabel, &Image, &FieldValueDescription,
                                            &FieldDescription, &ScrollBar, &FieldValue, &ErrorMessage})
        Add(view);
}

FieldEditOverlayScreen::~FieldEditOverlayScreen() = default;

void FieldEditOverlayScreen::UpdateViewState(int32_t state)
{
    OverlayFrame::UpdateViewState(state);
    if ((state & CoreViewStateFocused) && OnGetFocus() != &FieldValue)
        OnSetFocus(&FieldValue);
}

// ---- Loading a field ----

void FieldEditOverlayScreen::OnSetQVRField(QVRFields::QVRField* field)
{
    if (!field || field == QVRField)
        return;
    QVRField = field;
    FieldLabel.OnSetString(Heading(*field));
    LoadValue(*field);
    XString min, max;
    ReadLimits(*field, QVRStringsZero, min, max);
    DescribeValue(*field, min, max);
    LoadDescription(*field);
    FieldValue.IsPassword = QVRFields::IsSecretField(field->FieldNum);
    FieldValue.OnSetQVRField(field);
}

void FieldEditOverlayScreen::ReapplyFieldTexts(QVRFields::QVRField& field)
{
    FieldLabel.OnSetString(Heading(field));
    XString min, max;
    ReadLimits(field, QVRStringsZero, min, max);
    DescribeValue(field, min, max);
    FieldDescription.OnSetString(field.FieldDescription);
}

XString FieldEditOverlayScreen::Heading(QVRFields::QVRField& field)
{
    const int32_t n = field.FieldNum;
    XString heading = Text(QVRStringsSetupDelivHeading)
        + (n == QVRF_MultipleSiteDelivery ? Text(QVRStringsMultipleDeliveries) : field.EditLabel);

    if (IsOneOf(n, {2, 3, 5, 6, 13, 14, 17, 18, 44, 45, 92, 93, 100, 101, 262, 263, QVRF_FlushTotal}))
        UnitOfMeasureField = QVRF_VolumeUOM;
    else if (IsOneOf(n, {7, 34, QVRF_BaseTemperature, 129}))
        UnitOfMeasureField = QVRF_TemperatureUOM;
    heading += FirstSuffix(field);

    if (n == QVRF_LinearizationFlowRate || n == QVRF_LinearizationError) {
        if (n == QVRF_LinearizationFlowRate) {
            const XString unit = FlowRateUnit();
            if (!unit.empty())
                heading += Enclosed(unit);
        } else {
            heading += Text(TitlePercentSuffix);
        }
        heading += Text(QVRStringsPointPound) + EwNewStringInt(IntOf(QVRF_LinearPoint) + 1);
    }

    if (n == QVRF_kFactor) {
        const XString unit = SingularVolumeUnit();
        heading = unit.empty() ? Text(QVRStringsSetupDelivHeading) + field.FieldLabel
                               : Application::PerUnitLabel(field, unit);
    } else if (IsOneOf(n, {QVRF_PricePerUnit, QVRF_TaxPerUnit, QVRF_TaxPerTot, QVRF_PriceIncludingTaxes})) {
        heading = Text(QVRStringsSetupDelivHeading) + Application::PerUnitLabel(field, SingularVolumeUnit())
            + Enclosed(ValueOf(QVRF_MonetaryUOM));
    } else if (IsOneOf(n, {QVRF_AnalogTriggerThreshold, QVRF_AnalogPortValueAt4mA, QVRF_AnalogPortValueAt20mA})) {
        heading += OptionOf(QVRF_AnalogPortUOM);
    } else if (IsOneOf(n,
                       {QVRF_SDXAnalogTriggerThreshold, QVRF_SDXAnalogPortValueAt4mA, QVRF_SDXAnalogPortValueAt20mA})) {
        heading += OptionOf(QVRF_SDXAnalogPortUOM);
    } else if (IsOneOf(n, {QVRF_Date, GUIF_StartDate, GUIF_EndDate})) {
        heading += OptionOf(QVRF_DateFormat);
    } else if (IsOneOf(n, {QVRF_Time, GUIF_StartTime, GUIF_EndTime})) {
        if (IntOf(QVRF_TimeFormat) == 0) {
            if (QVRFields::QVRField* format = global().GetQVRField(QVRF_TimeFormat))
                heading += Enclosed(format->ListItems[0]);
        } else {
            heading += Text(Title12HourSuffix);
        }
    } else if (IsOneOf(n, {QVRF_Density, QVRF_AverageDensity})) {
        heading += OptionOf(QVRF_DensityUOM);
    } else if (IsOneOf(n, {QVRF_Mass, QVRF_MassPreset, QVRF_MassRemaining})) {
        heading += OptionOf(QVRF_WeightUOM);
    }
    return heading + Text(EditClosingText);
}

// The suffix chosen by the field itself (the first rule that matches).
XString FieldEditOverlayScreen::FirstSuffix(QVRFields::QVRField& field)
{
    Application::LRGlobal& g = global();
    const int32_t n = field.FieldNum;
    const int32_t a = IntOf(QVRF_VolumeUOM);
    const int32_t b = IntOf(QVRF_FlowRateBase);
    const XString money = Enclosed(ValueOf(QVRF_MonetaryUOM));
    if (IsOneOf(n, {QVRF_TaxPercTot, QVRF_PriceSubTot, QVRF_TotalTax, QVRF_TotalPrice, QVRF_PricePreset}))
        return money;
    if (n == QVRF_FlowRate || n == QVRF_MaximumFilterFlowRate) {
        if (a < 0 || a >= kQuantityUnits || b < 0 || b >= kRateBases)
            return XString();
        return Text(EditSeparatorText) + Entry(g.AbbrvUnitOfMeasureListItems, a)
            + Entry(g.AbbrvFlowRateBaseListItems, b);
    }
    if (n == QVRF_PercentTax)
        return Text(TitlePercentSuffix);
    if (IsOneOf(n, {QVRF_dPShutdownValue, QVRF_LiveRawdP, QVRF_LiveCorrecteddP}))
        return Text(TitlePressureSuffix);
    if (IsOneOf(n, {QVRF_NoFlowTimer, 273}))
        return Text(TitleTimerSuffix);
    if (IsOneOf(n, {QVRF_AnalogMinReading, QVRF_AnalogMaxReading, QVRF_SDXAnalogMinReading, QVRF_SDXAnalogMaxReading}))
        return Text(TitleAnalogReadingSuffix);
    if (IsOneOf(n,
                {QVRF_Aux1FlowRateToggle, QVRF_Aux2FlowRateToggle, QVRF_MinimumMeterFlowRate, QVRF_MaximumMeterFlowRate,
                 QVRF_DensityMinFlowRate})) {
        const XString unit = FlowRateUnit();
        return unit.empty() ? XString() : Enclosed(unit);
    }
    const int32_t c = IntOf(QVRF_CompensationType);
    const bool compensated = c >= 0 && c < kCompensationTypes;
    if (n == QVRF_CompensationParam) {
        const XString unit = compensated ? Entry(g.CompensationUnitOfMeasure, c) : XString();
        return unit.empty() ? XString() : Enclosed(unit);
    }
    if (n == QVRF_BaseTemperature) {
        const XString unit = compensated ? Entry(g.CompensationTempListItems, c) : XString();
        return unit.empty() || unit == Text(NoUnitText) ? XString() : Enclosed(unit);
    }
    if (UnitOfMeasureField < 0)
        return XString();
    const XString unit = UnitText();
    return unit.empty() || unit == Text(NoUnitText) ? XString() : Enclosed(unit);
}

// The unit field's option: the abbreviated quantity unit for field 38, the
// temperature scale's option for field 35, when the unit field is a list
// and its value names an option.
XString FieldEditOverlayScreen::UnitText()
{
    Application::LRGlobal& g = global();
    QVRFields::QVRField* unitField = g.GetQVRField(UnitOfMeasureField);
    if (!unitField || unitField->FieldType < 10 || unitField->FieldType > 79)
        return XString();
    const int32_t v = g.StringToInt32(unitField->FieldValue);
    if (v < 0 || v >= unitField->ListSize)
        return XString();
    if (UnitOfMeasureField == QVRF_VolumeUOM)
        return Entry(g.AbbrvUnitOfMeasureListItems, v);
    if (UnitOfMeasureField == QVRF_TemperatureUOM && v < kNoOption)
        return unitField->ListItems[v];
    return XString();
}

void FieldEditOverlayScreen::LoadValue(QVRFields::QVRField& field)
{
    Application::LRGlobal& g = global();
    const int32_t n = field.FieldNum;
    // The user key is a secret: the entry starts empty.
    if (n == GUIF_UserKeyPassword) {
        FieldValue.OnSetString(XString());
        return;
    }
    if (n == QVRF_LinearizationFlowRate || n == QVRF_LinearizationError) {
        XPtr<QVRFields::QVRReturnInfo> read = g.GetLinearField(ValueOf(QVRF_LinearPoint), n);
        if (read->ReturnCode == 0)
            FieldValue.OnSetString(read->FieldValue);
        else
            ShowWriteError(read->ReturnCode);
        return;
    }
    if (!g.IsErrorOnField(field.FieldValue))
        FieldValue.OnSetString(field.FieldValue);
}

void FieldEditOverlayScreen::DescribeValue(QVRFields::QVRField& field, const XString& min, const XString& max)
{
    const XString current = QVRFields::IsSecretField(field.FieldNum) ? XString() : field.FieldValue;
    XString lines = ValueLine(QVRStringsCurrentValue, current) + ValueLine(QVRStringsDefaultValue, field.DefaultValue);
    XString type;
    if (field.FieldType == 0) {
        lines += ValueLine(QVRStringsMinLength, min) + ValueLine(QVRStringsMaxLength, max);
        type = Text(QVRStringsText);
    } else {
        lines += ValueLine(QVRStringsMinValue, min) + ValueLine(QVRStringsMaxValue, max);
        type = Text(TypeText(field.FieldType));
    }
    lines += ValueLine(QVRStringsDataType, type);
    FieldValueDescription.OnSetString(CloseLastLine(lines));
}

// ---- Keys ----

uint16_t FieldEditOverlayScreen::KeyRelease(int32_t code, XChar charCode)
{
    switch (code) {
    case CoreKeyCodeF3: ShowInfoView(!InfoViewOpen()); return 0;
    case CoreKeyCodeOk:
    case CoreKeyCodeF2:
    case CoreKeyCodeF4: return Store();
    case CoreKeyCodeLeft:
    case CoreKeyCodeRight: FieldValue.onCursor(code); return 0;
    case CoreKeyCodeDelete:
    case CoreKeyCodeBackspace: EwSignal(EwNewSlot(&FieldValue, &TextEditor::onClearKey), this); return 0;
    case CoreKeyCodeUp:
    case CoreKeyCodeDown: return 0;
    default:
        // A key without a character enters nothing.
        if (charCode != 0)
            FieldValue.onCharacter(charCode);
        return 0;
    }
}

uint16_t FieldEditOverlayScreen::Store()
{
    if (!QVRField)
        return 0;
    Application::LRGlobal& g = global();
    const int32_t n = QVRField->FieldNum;
    uint16_t rc = 0;
    {
        // No poll may replace the field object's value between the copy and
        // the write.
        Application::PausedPolling paused;
        QVRFields::QVRField* object = g.GetQVRField(n);
        // The user key's characters are held apart from the masks shown.
        const XString entry =
            WithoutLineFeeds(FieldValue.IsPassword ? FieldValue.Password : FieldValue.Text.OnGetString());
        if (object)
            object->OnSetFieldValue(entry);
        rc = g.SetQVRFieldValue(n, entry);
    }
    if (rc != 0) {
        // The entry stays in the editor for the operator to correct.
        ShowWriteError(rc);
        return rc;
    }
    ClearError();
    NotifyField(n);
    return 0;
}

}  // namespace Widgets
