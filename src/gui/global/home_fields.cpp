// The field sets an operator picks from: the twelve slots of the home (ready)
// screen, the 24 slots of the delivery-setup prompts and the value of the
// split delivery display. The choices live in the current profile (fields
// 32747-32750); the device object keeps the candidate field numbers, and we
// build the option texts of the choice fields from the candidates' labels.
//
// The home candidates are the fixed ones the first load takes from the
// register's table, then those that depend on the configuration: the I/O
// board's analog port (321 live, 322 average, by its service, on boards of
// revision J or later), the six analog ports of the sensor board (their live
// and average fields, 32811-32816 and 32821-32826), the delivery tank (382)
// while the tank inventory is in use, and the flush total (32664) while line
// flushing is. The register's table carries those last four at its end; they
// are offered only as the configuration allows, so the fixed candidates end
// before the first of them and every rebuild appends the others after the
// fixed ones, wherever the first load put them.
//
// A home slot whose field is a configuration-dependent one that is no longer
// offered is cleared. Only a rebuild whose reads all succeeded clears: a read
// that fails leaves the field out of that rebuild, not out of the profile.
#include "gui/global/lr_global.h"

#include "gui/global/global_support.h"

#include <algorithm>

#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

// A candidate entry that offers no field.
constexpr int32_t kEmptyChoice = 65535;
constexpr int32_t kHomeSlots = 12;
constexpr int32_t kSetupSlots = 24;
constexpr int32_t kSensorPorts = 6;
// The number shown for sensor-board port 0; the others follow it.
constexpr int32_t kFirstSensorPortNumber = 11;

int32_t Counted(int32_t count, std::size_t size) { return std::clamp(count, 0, int32_t(size)); }

// The home candidates that the configuration decides on.
bool IsConfigurationDependent(int32_t n)
{
    return n == QVRF_AnalogPortValueLive || n == QVRF_AnalogPortValueAverage || n == QVRF_DeliveryTank
        || n == QVRF_FlushTotal || (n >= GUIF_First && n <= GUIF_Last);
}

// A register field, a register pseudo field or (withGuiOnly) a GUI-only
// field that has a field object.
bool HasFieldObject(LRGlobal& global, const DeviceClass& device, int32_t n, bool withGuiOnly)
{
    const bool registerField = (n >= 0 && n < device.MaxQVRKxFields)
        || (n >= device.BasePsuedoFields - device.NumQVRPsuedoFields && n < device.BasePsuedoFields);
    const bool guiOnly = n > device.BasePsuedoFields && n <= device.BasePsuedoFields + device.NumEWPsuedoFields;
    return (registerField || (withGuiOnly && guiOnly)) && global.GetQVRField(n) != nullptr;
}

// A port name that names the port: not empty and not the placeholder.
bool IsUsableName(const XString& name) { return !name.empty() && name != EwGetVariantOfString(PortNamePlaceholder); }

// Labels a live and average pair after the port's name.
void LabelPair(LRGlobal& global, int32_t liveField, int32_t averageField, const XString& name)
{
    QVRFields::QVRField* live = global.GetQVRField(liveField);
    QVRFields::QVRField* average = global.GetQVRField(averageField);
    if (!live || !average)
        return;
    live->OnSetFieldLabel(name + EwGetVariantOfString(AnalogLiveSuffix));
    average->OnSetFieldLabel(name + EwGetVariantOfString(AnalogAverageSuffix));
    average->OnSetShortFieldLabel(name + EwGetVariantOfString(AnalogAverageShortSuffix));
}

// Selects a slot through its index field and reads a field of it.
XPtr<QVRFields::QVRReturnInfo> ReadSlot(LRGlobal& global, int32_t indexField, const XString& slot, int32_t fieldNum)
{
    PausedPolling paused;
    const uint8_t rc = global.SetQVRFieldValue(indexField, slot);
    if (rc != 0) {
        XPtr<QVRFields::QVRReturnInfo> failed = EwNewObject<QVRFields::QVRReturnInfo>();
        failed->OnSetReturnCode(rc);
        return failed;
    }
    paused.Again();
    return global.GetFieldValue(fieldNum);
}

// True when a decimal text is a non-zero number.
bool IsNonZero(const XString& text)
{
    return std::any_of(text.begin(), text.end(), [](XChar c) { return c >= u'1' && c <= u'9'; });
}

int32_t FindIn(const std::array<int32_t, 100>& fields, int32_t count, int32_t fieldNum)
{
    for (int32_t i = 0; i < Counted(count, fields.size()); ++i)
        if (fields[size_t(i)] == fieldNum)
            return i;
    return 0;
}

}  // namespace

// ---- Slots ----

XPtr<QVRFields::QVRReturnInfo> LRGlobal::GetCustomHomeField(const XString& homeIndex, int32_t fieldNum)
{
    return ReadSlot(*this, QVRF_ProfileHomeFieldIX, homeIndex, fieldNum);
}

XPtr<QVRFields::QVRReturnInfo> LRGlobal::GetCustomDelivSetupField(const XString& setupIndex, int32_t fieldNum)
{
    return ReadSlot(*this, QVRF_ProfileSetupFieldIX, setupIndex, fieldNum);
}

// ---- Look-ups ----

int32_t LRGlobal::FindCustomHomeArrayIndex(int32_t fieldNum)
{
    const DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    return FindIn(device.HomeFields, device.MaxDynamicHomeFields, fieldNum);
}

int32_t LRGlobal::FindCustomSetupArrayIndex(int32_t fieldNum)
{
    const DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    return FindIn(device.SetupFields, device.MaxSetupFields, fieldNum);
}

int32_t LRGlobal::FindSplitScreenArrayIndex(int32_t fieldNum)
{
    const DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    return FindIn(device.SplitScreenFields, device.MaxSplitScreenFields, fieldNum);
}

// ---- The delivery-setup prompts ----

void LRGlobal::PopulateActiveDelivSetupFieldArray()
{
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    device.NumActiveDelivSetupFields = 0;
    XPtr<QVRFields::QVRReturnInfo> kFactor = GetQVRFieldValue(QVRF_kFactor);
    const bool calibrated = kFactor->ReturnCode == 0 && IsNonZero(kFactor->FieldValue);
    // With a single calibrated product, and that one current, there is no
    // product to choose.
    const bool productFixed = device.NumKFactorProducts == 1 && calibrated;
    for (int32_t slot = 0; slot < kSetupSlots; ++slot) {
        XPtr<QVRFields::QVRReturnInfo> held = GetCustomDelivSetupField(EwNewStringInt(slot), QVRF_ProfileSetupField);
        if (held->ReturnCode != 0)
            continue;
        const int32_t n = StringToInt32(held->FieldValue);
        if (!HasFieldObject(*this, device, n, false) || (n == QVRF_ProductNumber && productFixed))
            continue;
        if (device.NumActiveDelivSetupFields >= int32_t(device.ActiveDelivSetupFieldArray.size()))
            break;
        device.ActiveDelivSetupFieldArray[size_t(device.NumActiveDelivSetupFields++)] = uint16_t(n);
        GetQVRField(n)->OnSetIsActive(true);
    }
}

// ---- The home candidates ----

void LRGlobal::UpdateCustomHomeFields() { (void)RebuildHomeFields(); }

bool LRGlobal::RebuildHomeFields()
{
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    std::array<int32_t, 100>& home = device.HomeFields;
    bool complete = true;

    int32_t next = Counted(device.MaxHomeFields, home.size());
    for (int32_t i = 0; i < next; ++i)
        if (IsConfigurationDependent(home[size_t(i)])) {
            next = i;
            break;
        }
    auto append = [&](int32_t n) {
        if (next < int32_t(home.size()))
            home[size_t(next++)] = n;
    };

    // The I/O board's analog port: a level sensor offers its live value, a
    // water sensor both, named after the port; another service both, as
    // they are labelled.
    if (device.IsBoardRevJOrHigher) {
        if (RefreshCopy(QVRF_AnalogPortService) != 0)
            complete = false;
        QVRFields::QVRField* serviceField = GetQVRField(QVRF_AnalogPortService);
        const int32_t service = serviceField ? StringToInt32(serviceField->FieldValue) : 0;
        const bool sensor = service == TankInventoryService || service == WaterSensorService;
        // An unreadable name keeps the labels it gave before.
        XPtr<QVRFields::QVRReturnInfo> name;
        if (sensor)
            name = GetQVRFieldValue(QVRF_AnalogPortName);
        if (sensor && name->ReturnCode == 0) {
            if (QVRFields::QVRField* nameField = GetQVRField(QVRF_AnalogPortName))
                nameField->OnSetFieldValue(name->FieldValue);
            if (IsUsableName(name->FieldValue)) {
                LabelPair(*this, QVRF_AnalogPortValueLive, QVRF_AnalogPortValueAverage, name->FieldValue);
            } else if (QVRFields::QVRField* live = GetQVRField(QVRF_AnalogPortValueLive)) {
                QVRFields::QVRField* average = GetQVRField(QVRF_AnalogPortValueAverage);
                live->OnSetFieldLabel(EwGetVariantOfString(DefaultAnalogLiveLabel));
                if (average) {
                    average->OnSetFieldLabel(EwGetVariantOfString(DefaultAnalogAverageLabel));
                    average->OnSetShortFieldLabel(EwGetVariantOfString(DefaultAnalogAverageShortLabel));
                }
            }
        }
        if (service != 0)
            append(QVRF_AnalogPortValueLive);
        if (service != 0 && service != TankInventoryService)
            append(QVRF_AnalogPortValueAverage);
    }

    // The sensor board's analog ports, the same way.
    for (int32_t j = 0; j < kSensorPorts; ++j) {
        const int32_t liveField = GUIF_SondrixLive1 + j;
        const int32_t averageField = GUIF_SondrixAverage1 + j;
        if (SetQVRFieldValue(QVRF_SDXAnalogPortIX, EwNewStringInt(j)) != 0) {
            complete = false;
            continue;
        }
        XPtr<QVRFields::QVRReturnInfo> service = GetQVRFieldValue(QVRF_SDXAnalogPortService);
        if (service->ReturnCode != 0) {
            complete = false;
            for (int32_t n : {liveField, averageField})
                if (QVRFields::QVRField* field = GetQVRField(n))
                    field->OnSetFieldLabel(XString());
            continue;
        }
        if (QVRFields::QVRField* serviceField = GetQVRField(QVRF_SDXAnalogPortService))
            serviceField->OnSetFieldValue(service->FieldValue);
        const int32_t s = StringToInt32(service->FieldValue);
        if (s != TankInventoryService && s != WaterSensorService)
            continue;
        // An unreadable name keeps the labels it gave before.
        XPtr<QVRFields::QVRReturnInfo> name = GetQVRFieldValue(QVRF_SDXAnalogPortName);
        if (name->ReturnCode == 0) {
            if (QVRFields::QVRField* nameField = GetQVRField(QVRF_SDXAnalogPortName))
                nameField->OnSetFieldValue(name->FieldValue);
            LabelPair(*this, liveField, averageField,
                      IsUsableName(name->FieldValue)
                          ? name->FieldValue
                          : EwGetVariantOfString(SensorPortPrefix) + EwNewStringInt(j + kFirstSensorPortNumber));
        }
        append(liveField);
        if (s == WaterSensorService)
            append(averageField);
    }

    // The delivery tank while the tank inventory is in use, the flush total
    // while line flushing is.
    auto activated = [&](uint16_t service) {
        ReadServiceParams(EwNewStringInt(service));
        QVRFields::QVRField* index = GetQVRField(QVRF_ServiceIX);
        QVRFields::QVRField* flag = GetQVRField(QVRF_ServiceActivated);
        // 0 is Yes; a refused selection leaves another service's flag.
        return index && flag && StringToInt32(index->FieldValue) == service && !flag->FieldValue.empty()
            && StringToInt32(flag->FieldValue) == 0;
    };
    if (activated(TankInventoryService)) {
        (void)RefreshCopy(QVRF_NumberOfTanks);
        QVRFields::QVRField* tanks = GetQVRField(QVRF_NumberOfTanks);
        if (tanks && StringToInt32(tanks->FieldValue) > 0)
            append(QVRF_DeliveryTank);
    }
    if (activated(LineFlushingService))
        append(QVRF_FlushTotal);
    device.MaxDynamicHomeFields = next;

    // The option texts of the home slot index.
    QVRFields::QVRField& choices = device.QVRF_ProfileHomeFieldIX_EW;
    for (int32_t i = 0; i < next; ++i) {
        const int32_t n = home[size_t(i)];
        if (HasFieldObject(*this, device, n, true)) {
            choices.ListItems.Set(i, GetQVRField(n)->FieldLabel);
            choices.ActiveListItems.Set(i, GetQVRField(n)->FieldLabel);
        } else if (n == kEmptyChoice) {
            choices.ListItems.Set(i, XString());
            choices.ActiveListItems.Set(i, XString());
        }
    }
    choices.ListSize = next;
    choices.ActiveListSize = next;
    return complete;
}

void LRGlobal::CheckCustomHomeFields()
{
    if (!RebuildHomeFields())
        return;
    const DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    const auto offered = device.HomeFields.begin();
    const auto offeredEnd = offered + Counted(device.MaxDynamicHomeFields, device.HomeFields.size());
    for (int32_t slot = 0; slot < kHomeSlots; ++slot) {
        XPtr<QVRFields::QVRReturnInfo> held = GetCustomHomeField(EwNewStringInt(slot), QVRF_ProfileHomeField);
        if (held->ReturnCode != 0)
            continue;
        const int32_t n = StringToInt32(held->FieldValue);
        const bool dependent =
            n == QVRF_AnalogPortValueLive || n == QVRF_AnalogPortValueAverage || (n >= GUIF_First && n <= GUIF_Last);
        if (dependent && std::find(offered, offeredEnd, n) == offeredEnd)
            (void)SetQVRFieldValue(QVRF_ProfileHomeField, EwGetVariantOfString(EmptyHomeSlotText));
    }
}

// ---- The split delivery display ----

void LRGlobal::PopulateSplitScreenFields()
{
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    QVRFields::QVRField& choices = device.QVRF_SplitScreenDataDisplay_EW;
    const int32_t count = Counted(device.MaxSplitScreenFields, device.SplitScreenFields.size());
    for (int32_t i = 0; i < count; ++i) {
        const int32_t n = device.SplitScreenFields[size_t(i)];
        if (HasFieldObject(*this, device, n, true)) {
            choices.ListItems.Set(i, GetQVRField(n)->FieldLabel);
            choices.ActiveListItems.Set(i, GetQVRField(n)->FieldLabel);
        } else if (n == kEmptyChoice) {
            choices.ListItems.Set(i, EwGetVariantOfString(QVRStringsNone));
            choices.ActiveListItems.Set(i, EwGetVariantOfString(QVRStringsNone));
        }
    }
    choices.ListSize = count;
    choices.ActiveListSize = count;
}

Resources::Font* LRGlobal::GetSplitDeliveryFontSize(const XString& deliveryTotal, bool mediumDisplay, bool fullDisplay)
{
    int32_t length = int32_t(deliveryTotal.size());
    const XString mark = EwGetVariantOfString(DecimalMarkText);
    if (!mark.empty() && deliveryTotal.find(mark) != XString::npos)
        --length;
    // The longest quantity each font takes; a longer one gets the smallest.
    struct Limits {
        int32_t m, s, xs, xxs;
    };
    const Limits limits = fullDisplay ? Limits{9, 11, 13, 17}
        : mediumDisplay               ? Limits{7, 9, 10, 14}
                                      : Limits{5, 6, 7, 10};
    if (length <= limits.m)
        return &QVRResources::FontDelivDataM();
    if (length <= limits.s)
        return &QVRResources::FontDelivDataS();
    if (length <= limits.xs)
        return &QVRResources::FontDelivDataXS();
    if (length <= limits.xxs)
        return &QVRResources::FontDelivDataXXS();
    return &QVRResources::FontDelivDataXXXS();
}

}  // namespace Application
