// The field edit screen's layout, its binding to a field and what it shows,
// the differential-pressure panel and the watches of the device object.
//
// Binding (OnSetQVRField) fills the screen in one pass, in this order: the
// title (the edit label and the field's unit, from the unit tables of the
// global object or the option text of the unit field the creator named),
// the editor's value (a linearisation column is read at its point), the
// titles that depend on that value's neighbours (dates, times, analog
// ports), the limits and the field width the editor enforces, the value
// description, the password mode, the field description and the per-field
// exceptions. An index into a unit table is used only below the table's
// option count; otherwise the unit is left out of the title.
#include "gui/editors/field_edit_screen.h"

#include <algorithm>
#include <array>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/field_edit_texts.h"
#include "gui/global/field_texts.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace Widgets {

const XStringConstant UnitOpeningText{{u" ("}};
const XStringConstant UnitClosingText{{u")"}};
const XStringConstant NoUnitText{{u"None"}};
const XStringConstant TitlePercentSuffix{{u" (%)"}};
const XStringConstant TitlePressureSuffix{{u" (psi)"}};
const XStringConstant TitleTimerSuffix{{u" (s)"}};
const XStringConstant TitleAnalogReadingSuffix{{u" (mA)"}};
const XStringConstant TitleDwellTimeSuffix{{u" (ms)"}};
const XStringConstant Title12HourSuffix{{u" (hh:mm AM/PM)"}};
const XStringConstant PanelPressureUnitText{{u"psi"}};

namespace {

constexpr XColor kTitleAlarmColor = XColor::Rgb(0xFF0000);
constexpr int32_t kPanelRight = ViewsTextAlignmentAlignHorzRight | ViewsTextAlignmentAlignVertCenter;
constexpr int32_t kPanelLeft = ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter;
constexpr int32_t kDescriptionAlignment = ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertTop;
// The analog port service whose readings are tank levels (in volume units).
constexpr int32_t kTankInventoryService = 11;

using Application::device;
using Application::global;

using FieldTexts::Enclosed;
using FieldTexts::Entry;
using FieldTexts::FlowRateUnit;
using FieldTexts::InActiveRange;
using FieldTexts::IntOf;
using FieldTexts::IsOneOf;
using FieldTexts::OwnOptionUnit;
using FieldTexts::SingularVolumeUnit;
using FieldTexts::Text;
using FieldTexts::TypeText;

void PlaceText(Views::Text& text, const char* name, XRect bounds, int32_t alignment)
{
    text.SetName(name);
    text.OnSetBounds(bounds);
    text.OnSetFont(&QVRResources::FontM());
    text.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    text.OnSetAlignment(alignment);
    text.OnSetEmbedded(true);
}

void PlaceFieldValue(QVRTextField& text, const char* name, XRect bounds, int32_t fieldNum)
{
    PlaceText(text, name, bounds, kPanelLeft);
    text.IsScreenField = true;
    text.IsLabel = false;
    text.OnSetQVRField(fieldNum);
}

}  // namespace

XString FieldEditScreen::ValueOf(int32_t fieldNum) { return FieldTexts::ValueOf(fieldNum); }

// ---- Construction ----

FieldEditScreen::FieldEditScreen()
{
    BindKeyHandler(this);

    FieldValueDescription.OnSetBounds({10, 165, 790, 295});
    FieldValueDescription.OnSetAlignment(kDescriptionAlignment);
    FieldDescription.OnSetBounds({10, 295, 780, 438});
    FieldDescription.OnSetAlignment(kDescriptionAlignment);
    Arrow.OnSetBounds({558, 118, 588, 158});
    FieldValue.OnSetBounds({220, 118, 590, 160});
    FieldValue.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    ErrorMessage.OnSetBounds({60, 48, 740, 120});
    ErrorMessage.OnSetConstant(EditSeparatorText);

    InfoMessage.SetName("InfoMessage");
    InfoMessage.OnSetBounds({20, 48, 780, 120});
    InfoMessage.OnSetWrapText(true);
    InfoMessage.OnSetFont(&QVRResources::FontM());
    InfoMessage.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    InfoMessage.OnSetConstant(EditSeparatorText);
    Add(&InfoMessage);

    Outline.SetName("Outline");
    Outline.OnSetBounds({50, 181, 760, 290});
    Add(&Outline);
    PlaceText(Value4, "Value4", {143, 218, 393, 248}, kPanelRight);
    Value4.OnSetConstant(QVRStringsdpAtShutDown);
    PlaceFieldValue(Value5, "Value5", {394, 218, 573, 255}, QVRF_MaxCorrectedPressure);
    PlaceText(Value6, "Value6", {584, 221, 664, 251}, kPanelLeft);
    Value6.OnSetConstant(PanelPressureUnitText);
    PlaceText(Value7, "Value7", {143, 245, 393, 275}, kPanelRight);
    Value7.OnSetConstant(QVRStringsFlowRateAtShutDown);
    PlaceText(Value1, "Value1", {143, 193, 393, 223}, kPanelRight);
    Value1.OnSetConstant(QVRStringsMaxdPAllowed);
    PlaceFieldValue(Value2, "Value2", {436, 192, 614, 229}, QVRF_dPShutdownValue);
    PlaceFieldValue(Value9, "Value9", {395, 243, 573, 280}, QVRF_MaxRawPressureFlowRate);
    PlaceText(Value8, "Value8", {584, 246, 664, 276}, kPanelLeft);
    for (Core::View* view :
         {static_cast<Core::View*>(&Value4), static_cast<Core::View*>(&Value5), static_cast<Core::View*>(&Value6),
          static_cast<Core::View*>(&Value7), static_cast<Core::View*>(&Value1), static_cast<Core::View*>(&Value2),
          static_cast<Core::View*>(&Value9), static_cast<Core::View*>(&Value8)})
        Add(view);

    DiagnosticsTimer.OnSetPeriod(5000);
    DiagnosticsTimer.OnTrigger = EwNewSlot(this, &FieldEditScreen::CloseDialog);

    InitSlot(this);
}

FieldEditScreen::~FieldEditScreen() = default;

void FieldEditScreen::InitSlot(XObject* sender)
{
    (void)sender;
    InitFrame();
    ActivatedPErrorInfo(&Outline, dPShutdownPending());
}

bool FieldEditScreen::dPShutdownPending() const
{
    return (global().StringToUInt32(device().QVRF_UIState_EW.FieldValue) & 0x1u) != 0;
}

void FieldEditScreen::OnSetInfoToShow(const XString& info)
{
    if (info == InfoToShow)
        return;
    InfoToShow = info;
    InfoMessage.OnSetString(info);
}

// ---- The differential-pressure panel ----

void FieldEditScreen::ActivatedPErrorInfo(Core::Outline* outline, bool show)
{
    if (global().IsErrorOnField(ValueOf(QVRF_MaxRawPressureFlowRate)))
        Value8.OnSetString(XString());
    else if (const XString unit = FlowRateUnit(); !unit.empty())
        Value8.OnSetString(unit);
    if (!outline)
        return;
    for (Core::View* view = outline->FindNextView(nullptr, 0); view; view = outline->FindNextView(view, 0))
        view->OnSetVisible(show);
}

// ---- Binding ----

void FieldEditScreen::OnSetQVRField(QVRFields::QVRField* field)
{
    if (!field || field == QVRField)
        return;
    QVRField = field;
    const int32_t n = field->FieldNum;

    bool redTitle = false;
    XString title = BuildTitle(*field);
    LoadValue(*field);
    title = TitleAfterValue(*field, title) + Text(EditClosingText);

    ApplyLimits(*field, limitMin_, limitMax_);
    DescribeValue(*field, limitMin_, limitMax_);

    FieldValue.IsPassword = QVRFields::IsSecretField(n);
    FieldDescription.OnSetString(field->FieldDescription);
    FieldDescription.OnSetScrollOffset({0, 0});
    FieldValue.OnSetQVRField(field);

    switch (n) {
    case GUIF_WirelessDevMAC:
    case QVRF_NetworkIPAddress: ShowSoftKey(CoreKeyCodeF2, false); break;
    case GUIF_MaintenanceKeyPassword:
        if (device().DiagFromActiveDelivery) {
            DiagnosticsTimer.OnSetEnabled(true);
        } else if (dPShutdownPending()) {
            FieldValue.OnSetString(XString());
            title = Text(QVRStringsdPEnterMaintenanceKey);
            redTitle = true;
            for (int32_t polled : {QVRF_dPShutdownValue, QVRF_MaxCorrectedPressure, QVRF_MaxRawPressureFlowRate})
                if (QVRFields::QVRField* object = global().GetQVRField(polled))
                    object->OnSetIsActive(true);
            device().OnSetScreenUpdateNeeded(true);
        }
        break;
    default: break;
    }
    alarmTitle_ = redTitle;
    FieldLabel.OnSetString(title);
    FieldLabel.OnSetColor(redTitle ? kTitleAlarmColor : EwGetVariantOf(QVRResources::ColorMainText));
}

void FieldEditScreen::ReapplyTexts()
{
    EditScreenFrame::ReapplyTexts();
    QVRFields::QVRField* field = QVRField;
    if (!field)
        return;
    FieldLabel.OnSetString(alarmTitle_ ? Text(QVRStringsdPEnterMaintenanceKey)
                                       : TitleAfterValue(*field, BuildTitle(*field)) + Text(EditClosingText));
    DescribeValue(*field, limitMin_, limitMax_);
    FieldDescription.OnSetString(field->FieldDescription);
}

// The title before the value is known: "Enter", the edit label and a unit.
XString FieldEditScreen::BuildTitle(QVRFields::QVRField& field)
{
    Application::LRGlobal& g = global();
    const int32_t n = field.FieldNum;
    const XString enter = Text(QVRStringsEnter) + Text(EditSeparatorText);
    XString title = enter + (n == QVRF_MultipleSiteDelivery ? Text(QVRStringsMultipleDeliveries) : field.EditLabel);
    const XString money = Enclosed(ValueOf(QVRF_MonetaryUOM));

    if (IsOneOf(n, {QVRF_PricePerUnit, QVRF_TaxPerUnit, QVRF_TaxPerTot, QVRF_PriceIncludingTaxes}))
        return enter + Application::PerUnitLabel(field, SingularVolumeUnit()) + money;
    if (IsOneOf(n, {QVRF_PriceSubTot, QVRF_TotalPrice, QVRF_TotalTax, QVRF_PricePreset, QVRF_TaxPercTot}))
        return title + money;
    if (n == QVRF_DeliveryPrompt)
        return enter + ValueOf(QVRF_DeliveryPromptName);
    if (n == QVRF_EndDeliveryPrompt)
        return enter + ValueOf(QVRF_EndDeliveryPromptName);
    if (n == QVRF_PercentTax)
        return title + Text(TitlePercentSuffix);
    if (IsOneOf(n, {QVRF_dPShutdownValue, QVRF_LiveRawdP, QVRF_LiveCorrecteddP}))
        return title + Text(TitlePressureSuffix);
    if (IsOneOf(n,
                {QVRF_NoFlowTimer, QVRF_MinimumMeterFlowRateTimeout, QVRF_MaximumMeterFlowRateTimeout,
                 QVRF_ErrorThreshold, QVRF_SDXAnalogErrorThreshold, QVRF_AnalogTriggerDelay, QVRF_SDXAnalogTriggerDelay,
                 QVRF_FeatureLoggingFrequency}))
        return title + Text(TitleTimerSuffix);
    if (n >= QVRF_AnalogMinReading && n <= QVRF_SDXAnalogMaxReading)
        return title + Text(TitleAnalogReadingSuffix);
    if (IsOneOf(n,
                {QVRF_IODeadmanExpiredTime, QVRF_IODeadmanGoodTime, QVRF_IODeadmanWarningTime,
                 QVRF_SDXDeadmanExpiredTime, QVRF_SDXDeadmanGoodTime, QVRF_SDXDeadmanWarningTime, QVRF_FlowScanTime,
                 QVRF_ValveDwellTime}))
        return title + Text(TitleDwellTimeSuffix);
    if (n == QVRF_kFactor)
        return enter + Application::PerUnitLabel(field, SingularVolumeUnit());
    if (IsOneOf(n, {QVRF_TankCapacity, QVRF_TankInventory, QVRF_TankHighLevelQty})) {
        const XString unit = SingularVolumeUnit();
        return unit.empty() ? title : title + Enclosed(unit);
    }
    if (IsOneOf(n,
                {QVRF_FlowRate, QVRF_MinimumMeterFlowRate, QVRF_MaximumMeterFlowRate, QVRF_Aux1FlowRateToggle,
                 QVRF_Aux2FlowRateToggle, QVRF_MaximumFilterFlowRate, QVRF_DensityMinFlowRate, QVRF_StartFlowRate,
                 QVRF_DeliveryFlowRate, QVRF_StageOneFlowRate, QVRF_StageTwoFlowRate})) {
        const XString unit = FlowRateUnit();
        return unit.empty() ? title : title + Enclosed(unit);
    }
    if (n == QVRF_CompensationParam || n == QVRF_BaseTemperature) {
        const int32_t c = IntOf(QVRF_CompensationType);
        if (c < 0 || c > 10)
            return title;
        const XString unit =
            n == QVRF_CompensationParam ? Entry(g.CompensationUnitOfMeasure, c) : Entry(g.CompensationTempListItems, c);
        return unit.empty() ? title : title + Enclosed(unit);
    }
    if (n == QVRF_FTPPassword)
        return title;

    // The unit of the field the creator named: the option text of its value,
    // when it is a list field and the value names an option.
    XString unit;
    if (UnitOfMeasureField >= 0) {
        QVRFields::QVRField* unitField = g.GetQVRField(UnitOfMeasureField);
        const int32_t type = unitField ? unitField->FieldType : 0;
        const int32_t decade = type > 9 ? type / 10 * 10 : type;
        if (unitField && unitField->FieldNum == UnitOfMeasureField && decade >= 10 && decade <= 70) {
            const int32_t v = g.StringToInt32(unitField->FieldValue);
            if (v >= 0 && v < unitField->ListSize)
                unit = unitField->ListItems[v];
        }
    }
    if (!unit.empty() && unit != Text(NoUnitText))
        title += Enclosed(unit);
    return title;
}

// The editor's value; for the linearisation table the column at its point,
// with the point's number in the title.
void FieldEditScreen::LoadValue(QVRFields::QVRField& field)
{
    Application::LRGlobal& g = global();
    const int32_t n = field.FieldNum;
    // Secrets are never shown: a key or password entry starts empty, and so
    // do the prompts, whose answer is asked afresh.
    if (QVRFields::IsSecretField(n) || IsOneOf(n, {QVRF_DeliveryPrompt, QVRF_EndDeliveryPrompt}))
        return;
    if (n == QVRF_LinearizationFlowRate || n == QVRF_LinearizationError) {
        XPtr<QVRFields::QVRReturnInfo> read = g.GetLinearField(ValueOf(QVRF_LinearPoint), n);
        if (read->ReturnCode == 0)
            FieldValue.OnSetString(read->FieldValue);
        else
            ShowWriteError(read->ReturnCode);
        return;
    }
    const XString value = field.FieldValue;
    if (!g.IsErrorOnField(value))
        FieldValue.OnSetString(value);
}

// The titles that follow the value: the linearisation point, the analog
// ports by their service, dates and times by their formats, densities and
// masses by their units.
XString FieldEditScreen::TitleAfterValue(QVRFields::QVRField& field, const XString& title)
{
    Application::LRGlobal& g = global();
    const int32_t n = field.FieldNum;
    const XString pointNumber = Text(QVRStringsPointPound) + EwNewStringInt(IntOf(QVRF_LinearPoint) + 1);
    if (n == QVRF_LinearizationFlowRate) {
        const XString unit = FlowRateUnit();
        return (unit.empty() ? title : title + Enclosed(unit)) + pointNumber;
    }
    if (n == QVRF_LinearizationError)
        return title + Text(TitlePercentSuffix) + pointNumber;
    if (n == QVRF_kFactor) {
        const XString unit = SingularVolumeUnit();
        return unit.empty() ? title : Application::PerUnitLabel(field, unit);
    }
    const bool ioPort =
        IsOneOf(n, {QVRF_AnalogPortValueAt4mA, QVRF_AnalogPortValueAt20mA, QVRF_AnalogTriggerThreshold});
    const bool sensorPort =
        IsOneOf(n, {QVRF_SDXAnalogPortValueAt4mA, QVRF_SDXAnalogPortValueAt20mA, QVRF_SDXAnalogTriggerThreshold});
    if (ioPort || sensorPort) {
        const int32_t service = IntOf(ioPort ? QVRF_AnalogPortService : QVRF_SDXAnalogPortService);
        if (service == kTankInventoryService) {
            const XString unit = SingularVolumeUnit();
            return unit.empty() ? field.FieldLabel : field.FieldLabel + Enclosed(unit);
        }
        // Both boards' units are offered as the I/O board's list offers them.
        const int32_t a = IntOf(ioPort ? QVRF_AnalogPortUOM : QVRF_SDXAnalogPortUOM);
        if (!InActiveRange(a, QVRF_AnalogPortUOM))
            return field.FieldLabel;
        return field.FieldLabel + Enclosed(Entry(g.AnalogPortUOMListItems, a));
    }
    if (IsOneOf(n, {QVRF_Date, GUIF_StartDate, GUIF_EndDate, GUIF_LoggingStartDate, GUIF_LoggingEndDate}))
        return title + OwnOptionUnit(QVRF_DateFormat);
    if (IsOneOf(n, {QVRF_Time, GUIF_StartTime, GUIF_EndTime, GUIF_LoggingStartTime, GUIF_LoggingEndTime})) {
        if (IntOf(QVRF_TimeFormat) == 0) {
            QVRFields::QVRField* format = g.GetQVRField(QVRF_TimeFormat);
            return format ? title + Enclosed(format->ListItems[0]) : title;
        }
        Arrow.OnSetVisible(true);
        return title + Text(Title12HourSuffix);
    }
    if (IsOneOf(n, {QVRF_Density, QVRF_AverageDensity, QVRF_DensityOffset}))
        return title + OwnOptionUnit(QVRF_DensityUOM);
    if (n == QVRF_Mass)
        return title + OwnOptionUnit(QVRF_WeightUOM);
    return title;
}

// The limits as the register gives them, and the width the editor allows:
// a text's maximum length, a number's longest limit text.
void FieldEditScreen::ApplyLimits(QVRFields::QVRField& field, XString& min, XString& max)
{
    FieldTexts::ReadLimits(field, QVRStringsZero, min, max);
}

void FieldEditScreen::DescribeValue(QVRFields::QVRField& field, const XString& min, const XString& max)
{
    const int32_t n = field.FieldNum;
    const bool noValueShown = QVRFields::IsSecretField(n) || IsOneOf(n, {QVRF_DeliveryPrompt, QVRF_EndDeliveryPrompt});
    const XString current = noValueShown ? XString() : field.FieldValue;
    XString lines = ValueLine(QVRStringsCurrentValue, current) + ValueLine(QVRStringsDefaultValue, field.DefaultValue);
    if (field.FieldType == 0) {
        lines += ValueLine(QVRStringsMinLength, min) + ValueLine(QVRStringsMaxLength, max)
            + ValueLine(QVRStringsDataType, Text(QVRStringsText));
        if (n == QVRF_NetworkIPAddress)
            ShowSoftKey(CoreKeyCodeF4, false);
    } else {
        XString shownMin = min, shownMax = max;
        if (n == QVRF_CompensationParam || n == QVRF_kFactor)
            shownMin = shownMax = Text(QVRStringsSeeTableBelow);
        else if (IsOneOf(n,
                         {QVRF_AnalogPortValueAt4mA, QVRF_AnalogPortValueAt20mA, QVRF_SDXAnalogPortValueAt4mA,
                          QVRF_SDXAnalogPortValueAt20mA}))
            shownMin = shownMax = Text(QVRStringsSeeInfoBelow);
        lines += ValueLine(QVRStringsMinValue, shownMin) + ValueLine(QVRStringsMaxValue, shownMax)
            + ValueLine(QVRStringsDataType, Text(TypeText(field.FieldType)));
        // Numbers take neither letters nor symbols.
        ShowSoftKey(CoreKeyCodeF2, false);
        ShowSoftKey(CoreKeyCodeF4, false);
    }
    FieldValueDescription.OnSetString(lines);
}

// ---- Watches and closing ----

void FieldEditScreen::OnSecurityLevelUpdate(XObject* sender)
{
    (void)sender;
    Application::DeviceClass& d = device();
    if (d.DiagFromActiveDelivery || dPShutdownPending())
        return;
    // The level without the open delivery's bit: a delivery that opens or
    // closes does not change who may edit (a delivery start has a watch of
    // its own).
    const int32_t opened = Security & 0x7F;
    const int32_t now = d.SystemSecurity & 0x7F;
    if ((opened == 3 && now != 3 && now != 4) || (opened != 3 && now == 3))
        EwPostSignal(EwNewSlot(this, &FieldEditScreen::CloseDialog), this);
}

void FieldEditScreen::OnDeliveryUpdate(XObject* sender)
{
    (void)sender;
    Application::DeviceClass& d = device();
    if (dPShutdownPending())
        return;
    const int32_t n = QVRField ? QVRField->FieldNum : -1;
    if ((d.DeliveryStatus & REG_DELIVERY_ACTIVE) && !d.KnownActiveDelivery
        && !IsOneOf(n, {GUIF_MaintenanceKeyPassword, QVRF_DeliveryPrompt, QVRF_EndDeliveryPrompt}))
        (void)global().PopAllModalDialogs();
}

void FieldEditScreen::CloseDialog(XObject* sender)
{
    (void)sender;
    CloseScreen();
}

// Every way the screen ends: the maintenance key asked for the diagnostics
// is no longer asked once its prompt has gone, however it went.
void FieldEditScreen::CloseScreen()
{
    DiagnosticsTimer.OnSetEnabled(false);
    if (device().DiagFromActiveDelivery)
        device().OnSetDiagFromActiveDelivery(false);
    global().CloseModalScreen(this);
}

void FieldEditScreen::ShowError(const XStringConstant& text)
{
    WriteError.ShowText(text);
    InfoMessage.OnSetVisible(false);
}

void FieldEditScreen::ShowWriteError(uint16_t rc)
{
    WriteError.ShowCode(rc);
    InfoMessage.OnSetVisible(false);
}

}  // namespace Widgets
