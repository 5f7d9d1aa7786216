// The device object's construction, relabelling and destruction: the table of
// field objects (device_fields.inc) applied to the embedded members, the
// initial values of the shared members, the connection of the timers and
// system events, and the lookup slots.
#include "gui/bridge/device_class.h"

#include <iterator>

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_field_flags.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

using namespace DeviceFieldFlags;

struct FieldRow {
    ::QVRFields::QVRField DeviceClass::*member;
    int32_t number;
    uint8_t type;
    uint8_t width;
    int8_t security;
    uint16_t flags;
    const XStringConstant* value;
    const XStringConstant* defaultValue;
    const XStringConstant* label;
    const XStringConstant* editLabel;
    const XStringConstant* description;
    const XStringConstant* shortLabel;
};

#define QVR_FIELD(member, number, type, width, security, flags, value, defaultValue, label, editLabel, description, \
                  shortLabel)                                                                                       \
    {&DeviceClass::member, number, type,      width,       security,  uint16_t(flags), value,                       \
     defaultValue,         label,  editLabel, description, shortLabel},
const FieldRow kFieldRows[] = {
#include "gui/bridge/device_fields.inc"
};
#undef QVR_FIELD

static_assert(std::size(kFieldRows) == 483, "the device object embeds 483 field objects");

// A constant's text; the current language's where the constant has a text per
// language and the table says so.
XString textOf(const XStringConstant* constant, bool perLanguage)
{
    if (!constant)
        return {};
    return perLanguage ? EwGetVariantOfString(*constant) : EwLoadString(*constant);
}

void build(::QVRFields::QVRField& field, const FieldRow& row)
{
    field.OnSetFieldValue(textOf(row.value, false));
    field.OnSetFieldType(row.type);
    field.OnSetFieldNum(row.number);
    field.OnSetFieldLabel(textOf(row.label, row.flags & MlLabel));
    field.OnSetFieldDescription(textOf(row.description, row.flags & MlDescription));
    field.OnSetFieldWidth(row.width);
    field.OnSetIsLegallyRelevant(row.flags & LegallyRelevant);
    field.OnSetEditLabel(textOf(row.editLabel, row.flags & MlEdit));
    field.OnSetIsLive(row.flags & Live);
    field.OnSetShortFieldLabel(textOf(row.shortLabel, row.flags & MlShort));
    field.OnSetDefaultValue(textOf(row.defaultValue, false));
    field.OnSetIsActive(row.flags & Active);
    field.OnSetFieldSecurity(row.security);
}

}  // namespace

DeviceClass::DeviceClass()
{
    FieldUpdateTimer.OnSetPeriod(30);
    FieldUpdateTimer.OnSetBegin(0);
    FieldUpdateTimer.OnSetEnabled(false);

    for (const FieldRow& row : kFieldRows)
        build(this->*row.member, row);

    SystemSecurity = 3;
    DeliveryStatusText = EwGetVariantOfString(QVRStringsStatusIdle);
    statusTextConstant_ = &QVRStringsStatusIdle;
    // Only the calibration-mode bit of the register-state word.
    DeliveryStatus = REG_CALIBRATION_MODE;
    BrightnessPercent = 100;
    HoseResetEnabled = true;
    IsPumpAndPrintActive = true;
    PrinterConnected = true;
    StatusTextSeen = true;
    IsBoardRevJOrHigher = true;
    SondrixBoardsPresent = true;
    FieldQRStatus = true;
    ProcessSpecialCharacters = true;
    SetupPromptsEntered = true;
    InitializeSetupPromptsEntered = true;
    for (XString* text : {&CurrentPortNumber, &CurrentService, &CurrentInput, &CurrentOutput, &CurrentSolenoid,
                          &CurrentSDXAnalogInput, &CurrentAnalogTriggerIndex, &CurrentTankIndex})
        *text = EwLoadString(QVRStringsZero);
    // The first field load widens the register ranges to 445 and 106 before
    // it reads a field.
    MaxQVRKxFields = 444;
    NumQVRPsuedoFields = 105;
    BaseQVRKxFields = 256;
    NumEWPsuedoFields = 76;
    BasePsuedoFields = 32767;
    MaxServices = 17;
    MaxProfiles = 15;
    MaxWirelessConnections = 512;
    MaxHomeFields = 56;
    MaxDynamicHomeFields = 55;
    MaxSetupFields = 20;
    MaxSplitScreenFields = 3;

    const auto listen = [this](Core::SystemEventHandler& handler, Core::SystemEvent& event,
                               void (DeviceClass::*slot)(XObject*)) {
        handler.OnSetEvent(&event);
        handler.OnEvent = EwNewSlot(this, slot);
    };
    FieldUpdateTimer.OnTrigger = EwNewSlot(this, &DeviceClass::onFieldUpdateTimer);
    listen(BootCompleteEventHandler, BootCompleteEvent, &DeviceClass::onBootCompleteEvent);
    listen(BootStartEventHandler, BootStartEvent, &DeviceClass::onBootStartEvent);
    listen(QVP02InitEventHandler, QVP02InitializeEvent, &DeviceClass::onQVP02Init);
    BlackTimer.OnTrigger = EwNewSlot(this, &DeviceClass::onBlackTimer);
    WhiteTimer.OnTrigger = EwNewSlot(this, &DeviceClass::onWhiteTimer);
    listen(FlashPercentEventHandler, FlashPercentEvent, &DeviceClass::onFlashPercentEvent);
    listen(AsyncEventHandler, AsyncEvent, &DeviceClass::onAsyncEvent);
    for (Core::Timer* timer : {&BlackTimer, &WhiteTimer}) {
        timer->OnSetPeriod(1000);
        timer->OnSetBegin(0);
        timer->OnSetEnabled(false);
    }

    for (const FieldRow& row : kFieldRows) {
        if (row.flags & Unregistered)
            continue;
        ::QVRFields::QVRField* field = &(this->*row.member);
        const int32_t n = row.number;
        if (n >= 0 && n < kRegisterSlots)
            QVRFields[size_t(n)] = field;
        else if (n >= BasePsuedoFields - kRegisterPsuedoSlots && n < BasePsuedoFields)
            QVRPsuedoFields[size_t(BasePsuedoFields - n - 1)] = field;
        else if (n > BasePsuedoFields && n <= BasePsuedoFields + kGuiOnlySlots)
            EWPsuedoFields[size_t(n - BasePsuedoFields - 1)] = field;
    }
}

DeviceClass::~DeviceClass() = default;

void DeviceClass::__ReInit()
{
    // The kit re-initialises every object after a language change, the field
    // objects included (each posts the refill of its option lists); here only
    // the labels whose constants follow the language are applied again.
    for (const FieldRow& row : kFieldRows) {
        ::QVRFields::QVRField& field = this->*row.member;
        if (row.flags & MlLabel)
            field.OnSetFieldLabel(textOf(row.label, true));
        if (row.flags & MlEdit)
            field.OnSetEditLabel(textOf(row.editLabel, true));
        if (row.flags & MlShort)
            field.OnSetShortFieldLabel(textOf(row.shortLabel, true));
        if (row.flags & MlDescription)
            field.OnSetFieldDescription(textOf(row.description, true));
    }
    // The status text in the new language. One from a text constant is
    // worded anew and stays what it says, shown or not: the idle text in its
    // place would tell a driver whose delivery runs that the register is
    // idle. Any other text gives way to the idle text as the setter decides.
    if (!statusTextConstant_) {
        SetDeliveryStatusTextOf(QVRStringsStatusIdle);
        return;
    }
    const XString reworded = EwGetVariantOfString(*statusTextConstant_);
    if (EwCompString(reworded, DeliveryStatusText) != 0) {
        DeliveryStatusText = reworded;
        EwNotifyRefObservers(
            EwNewRef(this, &DeviceClass::OnGetDeliveryStatusText, &DeviceClass::OnSetDeliveryStatusText));
    }
}

int32_t DeviceClass::FieldObjectCount() { return int32_t(std::size(kFieldRows)); }

}  // namespace Application
