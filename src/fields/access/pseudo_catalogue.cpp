// The pseudo field catalogue, numbers 32661-32766 (row = number - 32661):
// one row per number, in number order. Columns: number, name, type, size,
// security class, log flag, getter, setter, default, minimum, maximum (see
// field_catalogue.h).
//
// Read-only fields have the setter SetNotAllowed; the register changes the
// stored ones through its own writers. Numbers without a field are UNUSED
// rows: empty name, type 9, class 9, not logged, GetFieldNotUsed and
// SetFieldNotUsed, and size 0.
//
// A setter may accept less than the catalogue's range (the service and log
// selections, the port type); the setter decides what is stored. Accessors
// left empty belong to the port, service, profile, network and log modules.
#include "fields/access/field_catalogue.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/pseudo_network_profile_accessors.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/access/pseudo_system_information.h"
#include "fields/access/pseudo_ticket_and_board_accessors.h"
#include "fields/records/record_layouts.h"

// Tables: one row per line, as wide as a row needs.
// clang-format off

namespace {
// Value of the log flag column. The flag is set row by row and does not follow from a field being
// settable: Language and ProfileName have working setters and are NOLOG, while WiFiPort and
// LogRetain are LOG. What does hold is that each row with the setter SetNotAllowed is NOLOG and
// has security class 9, so a field that becomes settable needs its setter, its class and this flag
// looked at together.
constexpr bool LOG = true;
// Used by the read-only rows, by the UNUSED macro and by the rows that hold a current index, such
// as PortNumber, ServiceIX and LogIX. The settings listed next to those index rows, such as Baud
// or LogRetain, are mostly LOG.
constexpr bool NOLOG = false;
} // namespace

// Expands to a complete row with its braces but without the comma, which the place of use adds.
// The number is still passed in because the row has to keep its place: 32734 is row 73, and
// dropping it would make each later number find the row of its neighbour. Default, minimum and
// maximum are all 0. NOLOG is looked up where the macro is used, so the constants above have to
// stay in scope there.
#define UNUSED(number, size) \
    { number, "", fieldtype::NotUsed, size, 9, NOLOG, GetFieldNotUsed, SetFieldNotUsed, Num(0), Num(0), Num(0) }

const FieldCatalogueEntry QVRPsuedoFieldCatalogue[QVRF_NumPsuedoFields] = {
    { 32661, "ActiveDeliveryAtStart", 160, 1, 2, LOG, GetActiveDeliveryAtStart, SetActiveDeliveryAtStart, REC(DefaultSystemDataRW.defaultDeliveryScreen), Num(0), Num(1) },
    { 32662, "EthernetIPAddress", 0, 16, 2, LOG, GetEthernetIPAddress, SetEthernetIPAddress, REC(DefaultSystemDataRW.ethernetIPAddress), Num(7), Num(15) },
    { 32663, "FlushingState", 7, 1, 8, NOLOG, GetFlushingState, SetFlushingState, Num(0), Num(0), Num(18) },
    { 32664, "FlushTotal", 5, 4, 3, LOG, GetFlushTotal, SetFlushTotal, REC(DefaultSystemDataRW.flushTotal), Num(0), Num(999999999) },
    { 32665, "FlushNumber", 4, 4, 3, LOG, GetFlushNumber, SetFlushNumber, REC(DefaultSystemDataRW.flushNumber), Num(0), Num(99999) },
    { 32666, "SearchKey", 55, 1, 1, NOLOG, GetSearchKey, SetSearchKey, REC(DefaultSystemDataRW.searchKey), Num(0), Num(1) },
    { 32667, "DisplayedSaleNumber", 4, 4, 1, LOG, GetDisplayedSaleNumber, SetDisplayedSaleNumber, REC(DefaultSystemDataRW.displayedSaleNumber), Num(0), Num(999999) },
    { 32668, "TransmitterType", 158, 1, 3, NOLOG, GetTransmitterType, SetTransmitterType, REC(DefaultCalibrationDataWM.transmitterType), Num(0), Num(3) },
    { 32669, "DeliveryQRCode", 0, 49, 9, NOLOG, GetDeliveryQRCode, SetNotAllowed, Text(""), Num(0), Num(48) },
    { 32670, "BrandVersion", 0, 17, 9, NOLOG, GetBrandVersion, SetNotAllowed, Text(""), Num(0), Num(16) },
    { 32671, "QVRKxNetTicketPrinting", 55, 1, 2, NOLOG, GetQVRKxNetTicketPrinting, SetQVRKxNetTicketPrinting, REC(DefaultSystemDataRW.KxNetTicketPrinting), Num(0), Num(1) },
    { 32672, "FeatureLoggingFrequency", 4, 4, 2, LOG, GetFeatureLoggingFrequency, SetFeatureLoggingFrequency, REC(DefaultSystemDataRW.featuresLogFrequency), Num(0), Num(300) },
    { 32673, "LinuxOSName", 0, 65, 9, NOLOG, GetLinuxOSName, SetNotAllowed, Text(""), Num(0), Num(64) },
    { 32674, "ValveOpenTime", 91, 4, 9, NOLOG, GetValveOpenTime, SetNotAllowed, Num(0), Num(0), Num(0) },
    { 32675, "ValveCloseTime", 91, 4, 9, NOLOG, GetValveCloseTime, SetNotAllowed, Num(0), Num(0), Num(0) },
    { 32676, "SplitScreenDataDisplay", 1, 2, 3, LOG, GetSplitScreenDataDisplay, SetSplitScreenDataDisplay, REC(DefaultSystemDataRW.splitScreenDisplay), Num(0), Num(2) },
    { 32677, "IODeadmanExpiredTime", 1, 2, 3, LOG, GetIODeadmanExpiredTime, SetIODeadmanExpiredTime, REC(DefaultIOBoardDataWM.DeadmanDetail[0].expiredDOUTTime), Num(0), Num(1000) },
    { 32678, "IODeadmanGoodTime", 1, 2, 3, LOG, GetIODeadmanGoodTime, SetIODeadmanGoodTime, REC(DefaultIOBoardDataWM.DeadmanDetail[0].goodDOUTTime), Num(0), Num(1000) },
    { 32679, "IODeadmanWarningTime", 1, 2, 3, LOG, GetIODeadmanWarningTime, SetIODeadmanWarningTime, REC(DefaultIOBoardDataWM.DeadmanDetail[0].warningDOUTTime), Num(0), Num(1000) },
    { 32680, "IODeadmanExpiredSetting", 157, 1, 3, LOG, GetIODeadmanExpiredSetting, SetIODeadmanExpiredSetting, REC(DefaultIOBoardDataWM.DeadmanDetail[0].expiredDOUTSetting), Num(0), Num(2) },
    { 32681, "IODeadmanGoodSetting", 157, 1, 3, LOG, GetIODeadmanGoodSetting, SetIODeadmanGoodSetting, REC(DefaultIOBoardDataWM.DeadmanDetail[0].goodDOUTSetting), Num(0), Num(2) },
    { 32682, "IODeadmanWarningSetting", 157, 1, 3, LOG, GetIODeadmanWarningSetting, SetIODeadmanWarningSetting, REC(DefaultIOBoardDataWM.DeadmanDetail[0].warningDOUTSetting), Num(0), Num(2) },
    { 32683, "SDXDeadmanExpiredTime", 1, 2, 3, LOG, GetSDXDeadmanExpiredTime, SetSDXDeadmanExpiredTime, REC(DefaultSDXDataWM.DeadmanDetail[0].expiredDOUTTime), Num(0), Num(1000) },
    { 32684, "SDXDeadmanGoodTime", 1, 2, 3, LOG, GetSDXDeadmanGoodTime, SetSDXDeadmanGoodTime, REC(DefaultSDXDataWM.DeadmanDetail[0].goodDOUTTime), Num(0), Num(1000) },
    { 32685, "SDXDeadmanWarningTime", 1, 2, 3, LOG, GetSDXDeadmanWarningTime, SetSDXDeadmanWarningTime, REC(DefaultSDXDataWM.DeadmanDetail[0].warningDOUTTime), Num(0), Num(1000) },
    { 32686, "SDXDeadmanExpiredSetting", 157, 1, 3, LOG, GetSDXDeadmanExpiredSetting, SetSDXDeadmanExpiredSetting, REC(DefaultSDXDataWM.DeadmanDetail[0].expiredDOUTSetting), Num(0), Num(2) },
    { 32687, "SDXDeadmanGoodSetting", 157, 1, 3, LOG, GetSDXDeadmanGoodSetting, SetSDXDeadmanGoodSetting, REC(DefaultSDXDataWM.DeadmanDetail[0].goodDOUTSetting), Num(0), Num(2) },
    { 32688, "SDXDeadmanWarningSetting", 157, 1, 3, LOG, GetSDXDeadmanWarningSetting, SetSDXDeadmanWarningSetting, REC(DefaultSDXDataWM.DeadmanDetail[0].warningDOUTSetting), Num(0), Num(2) },
    { 32689, "SDXDigitalInputIX", 150, 1, 8, NOLOG, GetSDXDigitalInputIX, SetSDXDigitalInputIX, Num(0), Num(0), Num(3) },
    { 32690, "SDXDigitalInput", 151, 1, 3, LOG, GetSDXDigitalInput, SetSDXDigitalInput, REC(DefaultSDXDataWM.digitalInput[0]), Num(0), Num(12) },
    { 32691, "SDXD-In5 Air", 152, 1, 3, LOG, GetSDXDigitalInput5, SetSDXDigitalInput5, REC(DefaultSDXDataWM.digitalInput5), Num(0), Num(0) },
    { 32692, "SDXDigitalOutputIX", 153, 1, 8, NOLOG, GetSDXDigitalOutputIX, SetSDXDigitalOutputIX, Num(0), Num(0), Num(3) },
    { 32693, "SDXDigitalOutput", 154, 1, 3, LOG, GetSDXDigitalOutput, SetSDXDigitalOutput, REC(DefaultSDXDataWM.digitalOutput[0]), Num(0), Num(15) },
    { 32694, "SDXSolenoidOutputIX", 155, 1, 8, NOLOG, GetSDXSolenoidOutputIX, SetSDXSolenoidOutputIX, Num(0), Num(0), Num(2) },
    { 32695, "SDXSolenoidOutput", 156, 1, 3, LOG, GetSDXSolenoidOutput, SetSDXSolenoidOutput, REC(DefaultSDXDataWM.solenoidOutput[0]), Num(0), Num(0) },
    { 32696, "DeadmanTotalTimeout", 1, 2, 3, LOG, GetDeadmanTotalTimeout, SetDeadmanTotalTimeout, REC(DefaultSystemDataWM.deadmanTotalTimeout), Num(1), Num(3600) },
    { 32697, "DeadmanWarningTimeout", 1, 2, 3, LOG, GetDeadmanWarningTimeout, SetDeadmanWarningTimeout, REC(DefaultSystemDataWM.deadmanWarningTimeout), Num(1), Num(3600) },
    { 32698, "DeadmanToggleTime", 91, 4, 3, LOG, GetDeadmanToggleTime, SetDeadmanToggleTime, REC(DefaultSystemDataWM.deadmanToggleTime), Num(0.1), Num(1) },
    { 32699, "LiveNetworkIPAddress", 0, 16, 9, NOLOG, GetLiveNetworkIPAddress, SetNotAllowed, REC(DefaultSystemDataRW.liveNetworkIPAddress), Num(0), Num(15) },
    { 32700, "SmartPumpState", 7, 1, 9, NOLOG, GetSmartPumpState, SetNotAllowed, REC(DefaultIOBoardDataRW.smartPumpState), Num(0), Num(10) },
    { 32701, "LinuxCodeSpaceCRC", 0, 33, 9, NOLOG, GetLinuxCodeSpaceCRC, SetNotAllowed, Text(""), Num(0), Num(32) },
    { 32702, "SDXCodeSpaceCRC", 0, 33, 9, NOLOG, GetSDXCodeSpaceCRC, SetNotAllowed, Text(""), Num(0), Num(32) },
    { 32703, "IOCodeSpaceCRC", 0, 33, 9, NOLOG, GetIOCodeSpaceCRC, SetNotAllowed, Text(""), Num(0), Num(32) },
    { 32704, "NumSDXBoards", 7, 1, 3, LOG, GetNumSDXBoards, SetNumSDXBoards, REC(DefaultSystemDataWM.numSDXBoards), Num(0), Num(1) },
    { 32705, "QVRKxNetRole", 149, 1, 2, NOLOG, GetQVRKxNetRole, SetQVRKxNetRole, REC(DefaultSystemDataRW.KxNetRole), Num(0), Num(1) },
    { 32706, "QVRKxNetNumSlaves", 7, 1, 2, NOLOG, GetQVRKxNetNumSlaves, SetQVRKxNetNumSlaves, REC(DefaultSystemDataRW.KxNetNumSlaves), Num(0), Num(250) },
    { 32707, "QVRKxNetSlaveNode", 7, 1, 2, NOLOG, GetQVRKxNetSlaveNode, SetQVRKxNetSlaveNode, REC(DefaultSystemDataRW.KxNetSlaveNode[0]), Num(1), Num(250) },
    { 32708, "QVRKxNetSlaveDeviceIX", 7, 1, 2, NOLOG, GetQVRKxNetSlaveDeviceIX, SetQVRKxNetSlaveDeviceIX, Num(0), Num(1), Num(250) },
    { 32709, "Language", 148, 1, 2, NOLOG, GetLanguage, SetLanguage, REC(DefaultSystemDataRW.language), Num(0), Num(14) },
    { 32710, "NetworkName", 0, 33, 2, LOG, GetNetworkName, SetNetworkName, REC(DefaultSystemDataRW.networkName), Num(0), Num(32) },
    { 32711, "NetworkPassword", 0, 33, 2, LOG, GetNetworkPassword, SetNetworkPassword, REC(DefaultSystemDataRW.networkPassword), Num(8), Num(32) },
    { 32712, "NetworkIPAddress", 0, 16, 2, LOG, GetNetworkIPAddress, SetNetworkIPAddress, REC(DefaultSystemDataRW.networkIPAddress), Num(7), Num(15) },
    { 32713, "MACAddress", 0, 18, 9, NOLOG, GetMACAddress, SetNotAllowed, Text(""), Num(0), Num(17) },
    { 32714, "OSVersion", 0, 33, 9, NOLOG, GetOSVersion, SetNotAllowed, Text(""), Num(0), Num(32) },
    { 32715, "RawDensityTemperature", 92, 4, 9, NOLOG, GetRawDensityTemperature, SetNotAllowed, Num(0), Num(0), Num(0) },
    { 32716, "RawDensity", 93, 4, 9, NOLOG, GetRawDensity, SetNotAllowed, Num(0), Num(0), Num(0) },
    { 32717, "DensityState", 7, 1, 9, NOLOG, GetDensityState, SetNotAllowed, REC(DefaultIOBoardDataRW.densityState), Num(0), Num(0) },
    { 32718, "WiFiPort", 1, 2, 3, LOG, GetWiFiPort, SetWiFiPort, REC(DefaultSystemDataRW.Port[0].wiFiPort), Num(0), Num(65535) },
    { 32719, "FTPUserName", 0, 21, 2, LOG, GetFTPUserName, SetFTPUserName, REC(DefaultSystemDataRW.ftpUserName), Num(0), Num(20) },
    { 32720, "FTPPassword", 0, 33, 2, LOG, GetFTPPassword, SetFTPPassword, REC(DefaultSystemDataRW.ftpPassword), Num(0), Num(32) },
    { 32721, "FTPURL", 0, 51, 2, LOG, GetFTPURL, SetFTPURL, REC(DefaultSystemDataRW.ftpURL), Num(0), Num(50) },
    { 32722, "FileFormatCompTran", 110, 1, 2, LOG, GetFileFormatCompTran, SetFileFormatCompTran, REC(DefaultSystemDataRW.fileFormatCompTran), Num(0), Num(3) },
    { 32723, "BluetoothInUse", 55, 1, 3, LOG, GetBluetoothInUse, SetBluetoothInUse, REC(DefaultSystemDataWM.bluetoothInUse), Num(0), Num(1) },
    { 32724, "WiFiInUse", 55, 1, 3, LOG, GetWiFiInUse, SetWiFiInUse, REC(DefaultSystemDataWM.wiFiInUse), Num(0), Num(1) },
    { 32725, "QVRKxNetPassThroughQVP", 55, 1, 2, NOLOG, GetQVRKxNetPassThroughQVP, SetQVRKxNetPassThroughQVP, REC(DefaultSystemDataRW.KxNetPassThroughQVP), Num(0), Num(1) },
    { 32726, "PortNumber", 131, 1, 8, NOLOG, GetPortNumber, SetPortNumber, Num(0), Num(0), Num(9) },
    { 32727, "Service", 1, 2, 3, LOG, GetIOPortService, SetIOPortService, REC(DefaultSystemDataRW.Port[0].serviceIX), Num(0), Num(17) },
    { 32728, "Type", 135, 1, 3, LOG, GetIOPortType, SetIOPortType, REC(DefaultSystemDataRW.Port[0].type), Num(0), Num(6) },
    { 32729, "Baud", 133, 1, 3, LOG, GetIOBaudRate, SetIOBaudRate, REC(DefaultSystemDataRW.Port[0].baud), Num(0), Num(6) },
    { 32730, "Timeout", 1, 2, 3, LOG, GetIOTimeout, SetIOTimeout, REC(DefaultSystemDataRW.Port[0].timeout), Num(0), Num(32767) },
    { 32731, "Retries", 7, 1, 3, LOG, GetIORetries, SetIORetries, REC(DefaultSystemDataRW.Port[0].retries), Num(0), Num(255) },
    { 32732, "TxEnable", 134, 1, 3, LOG, GetIOTxEnable, SetIOTxEnable, REC(DefaultSystemDataRW.Port[0].txEnable), Num(0), Num(1) },
    { 32733, "ServiceIX", 1, 2, 8, NOLOG, GetServiceIX, SetServiceIX, Num(0), Num(0), Num(17) },
    UNUSED(32734, 0),
    { 32735, "ServiceType", 137, 1, 9, NOLOG, GetServiceType, SetNotAllowed, REC(DefaultService[0].type), Num(0), Num(17) },
    { 32736, "ServiceActivated", 55, 1, 3, LOG, GetServiceActivated, SetServiceActivated, REC(DefaultService[0].activated), Num(0), Num(1) },
    { 32737, "ServiceName", 0, 51, 9, NOLOG, GetServiceName, SetNotAllowed, REC(DefaultService[0].name), Num(0), Num(50) },
    { 32738, "ServicePortSettings", 7, 1, 9, NOLOG, GetServicePortSettings, SetNotAllowed, REC(DefaultService[0].portSettings), Num(0), Num(7) },
    { 32739, "DigitalInputIX", 138, 1, 8, NOLOG, GetDigitalInputIX, SetDigitalInputIX, Num(0), Num(0), Num(5) },
    { 32740, "DigitalInput", 139, 1, 3, LOG, GetDigitalInput, SetDigitalInput, REC(DefaultIOBoardDataWM.digitalInput[0]), Num(0), Num(13) },
    { 32741, "D-In7 Air", 140, 1, 3, LOG, GetDigitalInput7, SetDigitalInput7, REC(DefaultIOBoardDataWM.digitalInput7), Num(0), Num(1) },
    { 32742, "DigitalOutputIX", 141, 1, 8, NOLOG, GetDigitalOutputIX, SetDigitalOutputIX, Num(0), Num(0), Num(5) },
    { 32743, "DigitalOutput", 142, 1, 3, LOG, GetDigitalOutput, SetDigitalOutput, REC(DefaultIOBoardDataWM.digitalOutput[0]), Num(0), Num(15) },
    { 32744, "SolenoidOutputIX", 143, 1, 8, NOLOG, GetSolenoidOutputIX, SetSolenoidOutputIX, Num(0), Num(0), Num(3) },
    { 32745, "SolenoidOutput", 144, 1, 3, LOG, GetSolenoidOutput, SetSolenoidOutput, REC(DefaultIOBoardDataWM.solenoidOutput[0]), Num(0), Num(3) },
    { 32746, "Profile", 1, 2, 3, LOG, GetProfileIX, SetProfileIX, REC(DefaultSystemDataWM.profileIX), Num(0), Num(15) },
    { 32747, "ProfileHomeFieldIX", 145, 1, 8, NOLOG, GetProfileHomeFieldIX, SetProfileHomeFieldIX, Num(0), Num(0), Num(11) },
    { 32748, "ProfileHomeField", 1, 2, 3, LOG, GetProfileHomeField, SetProfileHomeField, REC(DefaultProfile[0].homeField[0]), Num(0), Num(54) },
    { 32749, "ProfileSetupFieldIX", 146, 1, 8, NOLOG, GetProfileSetupFieldIX, SetProfileSetupFieldIX, Num(0), Num(0), Num(23) },
    { 32750, "ProfileSetupField", 1, 2, 3, LOG, GetProfileSetupField, SetProfileSetupField, REC(DefaultProfile[0].setupField[0]), Num(0), Num(19) },
    { 32751, "ProfileName", 0, 65, 3, NOLOG, GetProfileName, SetProfileName, REC(DefaultProfile[0].name), Num(0), Num(64) },
    { 32752, "ProfileEditable", 55, 1, 9, NOLOG, GetProfileEditable, SetNotAllowed, REC(DefaultProfile[0].editable), Num(0), Num(1) },
    { 32753, "LiveRawdP", 91, 4, 9, NOLOG, GetLiveRawdP, SetNotAllowed, Num(0), Num(0), Num(59.9) },
    { 32754, "LiveCorrecteddP", 91, 4, 9, NOLOG, GetLiveCorrecteddP, SetNotAllowed, Num(0), Num(0), Num(59.9) },
    { 32755, "LivedPFlowRate", 5, 4, 9, NOLOG, GetLivedPFlowRate, SetNotAllowed, Num(0), Num(-999999999), Num(999999999) },
    { 32756, "DayBrightness", 7, 1, 8, LOG, GetDayBrightness, SetDayBrightness, REC(DefaultSystemDataRW.dayBrightness), Num(0), Num(100) },
    { 32757, "NightBrightness", 7, 1, 8, LOG, GetNightBrightness, SetNightBrightness, REC(DefaultSystemDataRW.nightBrightness), Num(0), Num(100) },
    { 32758, "DayNightMode", 147, 1, 8, LOG, GetDayNightMode, SetDayNightMode, REC(DefaultSystemDataRW.dayNightMode), Num(0), Num(1) },
    { 32759, "UIState", 4, 4, 8, NOLOG, GetUIState, SetUIState, REC(DefaultSystemDataRW.uiState), Num(0), Num(4294967295) },
    { 32760, "SmartPreset", 5, 4, 0, LOG, GetSmartPreset, SetSmartPreset, Num(0), Num(0), Num(10000000) },
    { 32761, "LogIX", 1, 2, 8, NOLOG, GetLogIX, SetLogIX, Num(0), Num(0), Num(15) },
    { 32762, "LogStartTime", 4, 4, 2, LOG, GetLogStartTime, SetLogStartTime, REC(DefaultSystemDataRW.Log[0].startTime), Num(0), Num(2147483647) },
    { 32763, "LogEndTime", 4, 4, 2, LOG, GetLogEndTime, SetLogEndTime, REC(DefaultSystemDataRW.Log[0].endTime), Num(0), Num(2147483647) },
    { 32764, "LogRetain", 1, 2, 2, LOG, GetLogRetain, SetLogRetain, REC(DefaultSystemDataRW.Log[0].retain), Num(0), Num(365) },
    { 32765, "LogCheckState", 55, 1, 2, NOLOG, GetLogCheckState, SetLogCheckState, REC(DefaultSystemDataRW.Log[0].checked), Num(0), Num(1) },
    { 32766, "LogControl", 7, 1, 9, NOLOG, GetLogControl, SetNotAllowed, REC(DefaultSystemDataRW.Log[0].control), Num(0), Num(135) },
};
// clang-format on
