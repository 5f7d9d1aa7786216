// The port and service accessors of the I/O setup and services pages, the
// service pickers and the title bars' network icons, and the translation
// between a list field's stored option index and its position among the
// offered options.
//
// The port fields (32727-32732, 32718) address the port selected last through
// PortNumber (32726), the service fields (32735-32738) the service selected
// last through ServiceIX (32733). Every accessor selects before it reads or
// writes and leaves its last selections in place. A selection that fails
// stops what depends on it: nothing is written for a port or service that
// could not be selected, and the field objects keep their text.
#include "gui/global/lr_global.h"

#include <algorithm>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"

namespace Application {

namespace {

// The service type bits of the kinds of port or input the service pickers
// offer services for.
constexpr int32_t kTypeSerial = 0x01;
constexpr int32_t kTypeBluetooth = 0x08;
constexpr int32_t kTypeWifi = 0x10;
constexpr int32_t kTypeAnalog = 0x20;
constexpr int32_t kTypeEthernet = 0x40;
// A type with all of the five low bits runs on every kind of port.
constexpr int32_t kTypeEvery = 0x1F;

constexpr int32_t kNoOption = QVRFields::OptionTexts::Capacity;

// Part of the FTP service's name in the service records.
const XString kFtpServiceMarker = u"FTP";

// Selects a port and its service and refreshes the port's copies: true when
// the port's service and the service's name were read.
bool read_port(LRGlobal& global, const XString& portNum)
{
    if (global.SetQVRFieldValue(QVRF_PortNumber, portNum) != 0)
        return false;
    XPtr<QVRFields::QVRReturnInfo> service = global.GetQVRFieldValue(QVRF_Service);
    if (service->ReturnCode != 0)
        return false;
    if (QVRFields::QVRField* field = global.GetQVRField(QVRF_Service))
        field->OnSetFieldValue(service->FieldValue);
    if (global.SetQVRFieldValue(QVRF_ServiceIX, service->FieldValue) != 0)
        return false;
    const bool named = global.RefreshCopy(QVRF_ServiceName) == 0;
    for (uint16_t n : {QVRF_Timeout, QVRF_Baud, QVRF_Retries, QVRF_Type, QVRF_WiFiPort, QVRF_ServicePortSettings})
        (void)global.RefreshCopy(n);
    return named;
}

// True when the port can be selected and has a service assigned.
bool has_service(LRGlobal& global, int32_t port)
{
    if (global.SetQVRFieldValue(QVRF_PortNumber, EwNewStringInt(port)) != 0)
        return false;
    XPtr<QVRFields::QVRReturnInfo> service = global.GetQVRFieldValue(QVRF_Service);
    return service->ReturnCode == 0 && global.StringToInt32(service->FieldValue) != 0;
}

bool offered_by(int32_t picker, int32_t type)
{
    const bool every = (type & kTypeEvery) == kTypeEvery;
    switch (picker) {
    case GUIF_PsuedoServices: return every || (type & kTypeSerial) != 0;
    case GUIF_PsuedoBluetoothServices: return every || (type & kTypeBluetooth) != 0;
    case GUIF_PsuedoWifiServices: return every || (type & kTypeWifi) != 0;
    case GUIF_PsuedoEthernetServices: return every || (type & kTypeEthernet) != 0;
    case GUIF_PsuedoAnalogServiceType:
    case GUIF_PsuedoSDXAnalogServiceType: return every || (type & kTypeAnalog) != 0;
    default: return false;
    }
}

}  // namespace

void LRGlobal::ReadPortParams(const XString& portNum) { (void)read_port(*this, portNum); }

uint16_t LRGlobal::WritePortParam(const XString& portNum, int32_t fieldNum, const XString& fieldValStr)
{
    uint16_t rc = SetQVRFieldValue(QVRF_PortNumber, portNum);
    if (rc != 0)
        return rc;
    XPtr<QVRFields::QVRReturnInfo> service = GetQVRFieldValue(QVRF_Service);
    rc = service->ReturnCode;
    if (rc == 0)
        rc = SetQVRFieldValue(QVRF_ServiceIX, service->FieldValue);
    if (rc == 0)
        rc = SetQVRFieldValue(fieldNum, fieldValStr);

    // The settings that apply to the port's service as the page shows it
    // (after a written service, the new one).
    QVRFields::QVRField* shown = GetQVRField(QVRF_Service);
    QVRFields::QVRField* settings = GetQVRField(QVRF_ServicePortSettings);
    if (shown && settings) {
        switch (StringToInt32(shown->FieldValue)) {
        case 0: settings->OnSetFieldValue(u"0"); break;
        case 1:
        case 3: settings->OnSetFieldValue(u"7"); break;
        case 2:
        case 4: settings->OnSetFieldValue(u"1"); break;
        default: break;
        }
    }
    return rc;
}

void LRGlobal::SavePortParams()
{
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    auto copy_of = [&](int32_t n) {
        QVRFields::QVRField* field = GetQVRField(n);
        return field ? field->FieldValue : XString();
    };
    device.Backup_QVRF_IOPortService = copy_of(QVRF_Service);
    device.Backup_QVRF_IOTimeout = copy_of(QVRF_Timeout);
    device.Backup_QVRF_IOBaudRate = copy_of(QVRF_Baud);
    device.Backup_QVRF_IORetries = copy_of(QVRF_Retries);
    device.Backup_QVRF_IOPortType = copy_of(QVRF_Type);
    device.Backup_QVRF_WiFiPort = copy_of(QVRF_WiFiPort);
    // Not among the copies: read from the port read last, still selected.
    XPtr<QVRFields::QVRReturnInfo> txEnable = GetQVRFieldValue(QVRF_TxEnable);
    backupTxEnable_ = txEnable->ReturnCode == 0 ? txEnable->FieldValue : XString();
}

void LRGlobal::RestorePortParams(const XString& portNum)
{
    if (SetQVRFieldValue(QVRF_PortNumber, portNum) != 0)
        return;
    // The service first: a new service resets the port's line settings and
    // its transmit enable, which the writes after it put back.
    const DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    (void)SetQVRFieldValue(QVRF_Service, device.Backup_QVRF_IOPortService);
    (void)SetQVRFieldValue(QVRF_Timeout, device.Backup_QVRF_IOTimeout);
    (void)SetQVRFieldValue(QVRF_Baud, device.Backup_QVRF_IOBaudRate);
    (void)SetQVRFieldValue(QVRF_Retries, device.Backup_QVRF_IORetries);
    (void)SetQVRFieldValue(QVRF_Type, device.Backup_QVRF_IOPortType);
    (void)SetQVRFieldValue(QVRF_WiFiPort, device.Backup_QVRF_WiFiPort);
    if (!backupTxEnable_.empty())
        (void)SetQVRFieldValue(QVRF_TxEnable, backupTxEnable_);
    ReadPortParams(portNum);
}

void LRGlobal::ReadServiceParams(const XString& serviceIndex)
{
    if (SetQVRFieldValue(QVRF_ServiceIX, serviceIndex) != 0)
        return;
    (void)RefreshCopy(QVRF_ServiceName);
    (void)RefreshCopy(QVRF_ServiceType);
    (void)RefreshCopy(QVRF_ServiceActivated);
}

int32_t LRGlobal::GetActiveServicesArray(int32_t fieldNum)
{
    const DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    const int32_t services = std::min(device.MaxServices, int32_t(ActiveServiceListItems.size()));
    ActiveServiceListItems[0] = u"0";
    int32_t count = 1;
    for (int32_t i = 2; i < services; ++i) {
        (void)SetQVRFieldValue(QVRF_ServiceIX, EwNewStringInt(i));
        XPtr<QVRFields::QVRReturnInfo> activated = GetQVRFieldValue(QVRF_ServiceActivated);
        if (activated->ReturnCode != 0 || StringToInt32(activated->FieldValue) != 0)
            continue;
        XPtr<QVRFields::QVRReturnInfo> type = GetQVRFieldValue(QVRF_ServiceType);
        if (type->ReturnCode != 0)
            continue;
        if (offered_by(fieldNum, StringToInt32(type->FieldValue)))
            ActiveServiceListItems[size_t(count++)] = EwNewStringInt(i);
    }
    return count;
}

int32_t LRGlobal::TranslateToActiveIndex(int32_t fieldNum, const XString& str)
{
    const int32_t v = StringToInt32(str);
    QVRFields::QVRField* field = GetQVRField(fieldNum);
    if (!field || v < 0 || v >= kNoOption)
        return 0;
    const int32_t offered = std::clamp(field->ActiveListSize, 0, kNoOption);
    for (int32_t p = 0; p < offered; ++p)
        if (EwCompString(field->ActiveListItems[p], field->ListItems[v]) == 0)
            return p;
    return 0;
}

int32_t LRGlobal::TranslateToListIndex(int32_t fieldNum, int32_t arrayIndex)
{
    // The sensor and interlock pick lists keep the input behind each
    // position: of two inputs with one name, the one picked is meant.
    if (const int32_t input = PickListInput(fieldNum, arrayIndex); input >= 0)
        return input;
    QVRFields::QVRField* field = GetQVRField(fieldNum);
    if (!field || arrayIndex < 0 || arrayIndex >= kNoOption)
        return kNoOption;
    for (int32_t i = 0; i < kNoOption; ++i)
        if (EwCompString(field->ListItems[i], field->ActiveListItems[arrayIndex]) == 0)
            return i;
    return kNoOption;
}

bool LRGlobal::IsBluetoothSetup() { return has_service(*this, 5); }

bool LRGlobal::IsWiFiSetup()
{
    const bool first = has_service(*this, 6);
    const bool second = has_service(*this, 7);
    return first || second;
}

bool LRGlobal::IsEthernetSetup()
{
    const bool first = has_service(*this, 8);
    const bool second = has_service(*this, 9);
    return first || second;
}

bool LRGlobal::GetFTPStatus()
{
    // The name is looked at only when this port's read got it: a name left
    // from an earlier read says nothing about this port.
    for (int32_t port : {6, 7, 8, 9}) {
        if (!read_port(*this, EwNewStringInt(port)))
            continue;
        QVRFields::QVRField* name = GetQVRField(QVRF_ServiceName);
        if (name && name->FieldValue.find(kFtpServiceMarker) != XString::npos)
            return true;
    }
    return false;
}

}  // namespace Application
