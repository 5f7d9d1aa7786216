// The pseudo fields local to the register (32661-32766) that read or write
// one member, one RAM value or one selection: their accessors, the selection
// variables that index the repeated settings, the RAM values written by
// delivery processing and the device services, and the field-number lists of
// the profile and display fields.
//
// Selection variables are process-wide and start at 0. A thread that selects
// an instance through a selection field and then reads or writes through that
// selection holds DBmutex (AccessDB) around both steps.
#pragma once

#include <cstdint>

// Selections, set through their class-8 fields and never persisted.
extern uint8_t PortIX;                 // 32726, 0-9
// Besides picking the entry of IOBoardDataWM.digitalInput, this index is handed on by
// SetDigitalInput as the interlock's input: with 2 selected, role 9 stores board 1 and index 2
// when the recovery service is on. The setter copies the selection before it commits, so its later
// steps work on the same input.
extern uint8_t IODINix;                // 32739, 0-5
// Selects an output together with its DeadmanDetail entry. When SetDigitalOutput moves the output
// from role 11 to another, the detail at this same index goes back to its default; storing 11 over
// 11 leaves it as it is.
extern uint8_t IODOUTix;               // 32742, 0-5
// Counts from 0, so S3 is 2. Giving the selected entry role 3 turns digitalInput7 on; taking role
// 3 away turns it off only when no other entry still holds 3.
extern uint8_t IOSOUTix;               // 32744, 0-3
extern uint8_t SDXDINix;               // 32689, 0-3
// Indexes both the output roles and DeadmanDetail of SDXDataWM, so the two arrays have to stay in
// step.
extern uint8_t SDXDOUTix;              // 32692, 0-3
// The selected entry takes only 0. Clearing one that held 3 also clears digitalInput5 if that was
// on, unless another entry still holds 3.
extern uint8_t SDXSOUTix;              // 32694, 0-2
extern uint8_t ProfileHomeFieldIX;     // 32747, 0-11
// SetProfileSetupField checks this against the slot array before storing. CheckProfileSetupField
// ignores it and searches every slot.
extern uint8_t ProfileSetupFieldIX;    // 32749, 0-23
// Shown number 3 is held as 2. SetQVRKxNetNumSlaves puts it back to 0 once it is not below the new
// count: with the count lowered to 4, index 4 becomes 0 and index 3 stays. A count of 0 also
// leaves 0 here.
extern uint8_t QVRKxNetSlaveDeviceIX;  // 32708, holds the shown value - 1
// Picks the entry of SystemDataRW.Log that the start time, end time, retention and check state
// setters change; above 14 they answer 113 and store nothing.
extern uint16_t LogIX;                 // 32761, 0-14

// RAM values, written by delivery processing and the device services.
extern uint8_t LineFlushingState;
extern double ValveOpenTime;
extern double ValveCloseTime;
extern double LiveRawdP;
extern double LiveCorrecteddP;
extern int32_t LivedPFlowRate;
// The boards' live values, written by the board polling: the temperature in
// the register's unit, the flow rate at the register's decimals, the 4-20 mA
// inputs of the I/O board and the sensor board, and the air sample.
extern double Temperature;
extern int32_t FlowRate;
extern double IOadc420mAValue;
extern double SDXadc420mAValue[6];
extern uint16_t AvgAirSample;

// Field numbers offered by the profile and display fields; 65535 is "none".
extern const uint16_t HomeFieldNumber[55];
// Must contain 65535, or a setup slot could not be set to none: SetProfileSetupField looks up
// every number here, because its limit of 65536 lies above any uint16_t. Home slots differ, as
// numbers from 32768 up pass without being listed.
extern const uint16_t SetupFieldNumber[20];
extern const uint16_t SplitScreenFieldNumber[3];

// The buffer comes without a size, so the caller must supply one that fits the field's type. The
// result is a return code, and the value is meaningful only when that code is 0.
uint8_t GetActiveDeliveryAtStart(void* value, bool sdk);
uint8_t GetBluetoothInUse(void* value, bool sdk);
uint8_t GetDayBrightness(void* value, bool sdk);
uint8_t GetDayNightMode(void* value, bool sdk);
uint8_t GetDeadmanToggleTime(void* value, bool sdk);
uint8_t GetDeadmanTotalTimeout(void* value, bool sdk);
uint8_t GetDeadmanWarningTimeout(void* value, bool sdk);
uint8_t GetDensityState(void* value, bool sdk);
uint8_t GetDigitalInputIX(void* value, bool sdk);
uint8_t GetDigitalOutputIX(void* value, bool sdk);
uint8_t GetDisplayedSaleNumber(void* value, bool sdk);
uint8_t GetEthernetIPAddress(void* value, bool sdk);
uint8_t GetFTPPassword(void* value, bool sdk);
uint8_t GetFTPURL(void* value, bool sdk);
uint8_t GetFTPUserName(void* value, bool sdk);
uint8_t GetFeatureLoggingFrequency(void* value, bool sdk);
uint8_t GetFileFormatCompTran(void* value, bool sdk);
uint8_t GetFlushNumber(void* value, bool sdk);
uint8_t GetFlushTotal(void* value, bool sdk);
uint8_t GetFlushingState(void* value, bool sdk);
uint8_t GetIODeadmanExpiredSetting(void* value, bool sdk);
uint8_t GetIODeadmanExpiredTime(void* value, bool sdk);
uint8_t GetIODeadmanGoodSetting(void* value, bool sdk);
uint8_t GetIODeadmanGoodTime(void* value, bool sdk);
uint8_t GetIODeadmanWarningSetting(void* value, bool sdk);
uint8_t GetIODeadmanWarningTime(void* value, bool sdk);
uint8_t GetLanguage(void* value, bool sdk);
uint8_t GetLiveCorrecteddP(void* value, bool sdk);
uint8_t GetLiveNetworkIPAddress(void* value, bool sdk);
uint8_t GetLiveRawdP(void* value, bool sdk);
uint8_t GetLivedPFlowRate(void* value, bool sdk);
uint8_t GetLogCheckState(void* value, bool sdk);
uint8_t GetLogControl(void* value, bool sdk);
uint8_t GetLogEndTime(void* value, bool sdk);
uint8_t GetLogIX(void* value, bool sdk);
uint8_t GetLogRetain(void* value, bool sdk);
uint8_t GetLogStartTime(void* value, bool sdk);
// Takes the buffer first. SetQVRKxNetSlaveDeviceIX uses another overload, with the field number
// first and the buffer second, to get the highest slave number it accepts.
uint8_t GetMaximumFieldValue(void* value, bool sdk);
uint8_t GetMinimumFieldValue(void* value, bool sdk);
uint8_t GetNetworkIPAddress(void* value, bool sdk);
uint8_t GetNetworkName(void* value, bool sdk);
uint8_t GetNetworkPassword(void* value, bool sdk);
uint8_t GetNightBrightness(void* value, bool sdk);
uint8_t GetNumSDXBoards(void* value, bool sdk);
uint8_t GetPortNumber(void* value, bool sdk);
// Stored with 0 as yes: any other value makes the profile setters answer NotWritable.
uint8_t GetProfileEditable(void* value, bool sdk);
uint8_t GetProfileHomeField(void* value, bool sdk);
uint8_t GetProfileHomeFieldIX(void* value, bool sdk);
// Renaming a profile selects the others in turn under DBmutex until a name matches, so a reader
// not holding that mutex can meet a profile selected only for the comparison.
uint8_t GetProfileIX(void* value, bool sdk);
// SetProfileName accepts 1 to 64 characters and ignores letter case when comparing, so MAIN is
// refused while another profile is called Main.
uint8_t GetProfileName(void* value, bool sdk);
uint8_t GetProfileSetupField(void* value, bool sdk);
uint8_t GetProfileSetupFieldIX(void* value, bool sdk);
// Lowering the count from 5 to 2 restores the default nodes at indexes 4, 3 and 2, and keeps those
// at 0 and 1.
uint8_t GetQVRKxNetNumSlaves(void* value, bool sdk);
uint8_t GetQVRKxNetPassThroughQVP(void* value, bool sdk);
// Writing the role already held returns 0 at once, with no reset and no commit; only a real change
// restores the slave settings.
uint8_t GetQVRKxNetRole(void* value, bool sdk);
uint8_t GetQVRKxNetSlaveDeviceIX(void* value, bool sdk);
uint8_t GetQVRKxNetSlaveNode(void* value, bool sdk);
uint8_t GetQVRKxNetTicketPrinting(void* value, bool sdk);
uint8_t GetSDXDeadmanExpiredSetting(void* value, bool sdk);
uint8_t GetSDXDeadmanExpiredTime(void* value, bool sdk);
uint8_t GetSDXDeadmanGoodSetting(void* value, bool sdk);
uint8_t GetSDXDeadmanGoodTime(void* value, bool sdk);
uint8_t GetSDXDeadmanWarningSetting(void* value, bool sdk);
uint8_t GetSDXDeadmanWarningTime(void* value, bool sdk);
uint8_t GetSDXDigitalInput(void* value, bool sdk);
uint8_t GetSDXDigitalInputIX(void* value, bool sdk);
uint8_t GetSDXDigitalOutputIX(void* value, bool sdk);
uint8_t GetSDXSolenoidOutputIX(void* value, bool sdk);
uint8_t GetSearchKey(void* value, bool sdk);
uint8_t GetSmartPumpState(void* value, bool sdk);
uint8_t GetSolenoidOutputIX(void* value, bool sdk);
uint8_t GetSplitScreenDataDisplay(void* value, bool sdk);
uint8_t GetTransmitterType(void* value, bool sdk);
uint8_t GetUIState(void* value, bool sdk);
uint8_t GetValveCloseTime(void* value, bool sdk);
uint8_t GetValveOpenTime(void* value, bool sdk);
uint8_t GetWiFiInUse(void* value, bool sdk);
uint8_t GetWiFiPort(void* value, bool sdk);

uint8_t SetActiveDeliveryAtStart(const void* value, bool writeToDB, bool sdk);
uint8_t SetBluetoothInUse(const void* value, bool writeToDB, bool sdk);
uint8_t SetDayBrightness(const void* value, bool writeToDB, bool sdk);
uint8_t SetDayNightMode(const void* value, bool writeToDB, bool sdk);
uint8_t SetDeadmanToggleTime(const void* value, bool writeToDB, bool sdk);
uint8_t SetDeadmanTotalTimeout(const void* value, bool writeToDB, bool sdk);
uint8_t SetDeadmanWarningTimeout(const void* value, bool writeToDB, bool sdk);
// Hold DBmutex from here through the access that uses the selection, or another thread can move it
// in between. SetDigitalInput locks DBmutex again on the same thread, so this pattern relies on
// the mutex being recursive.
uint8_t SetDigitalInputIX(const void* value, bool writeToDB, bool sdk);
uint8_t SetDigitalOutputIX(const void* value, bool writeToDB, bool sdk);
uint8_t SetEthernetIPAddress(const void* value, bool writeToDB, bool sdk);
uint8_t SetFTPPassword(const void* value, bool writeToDB, bool sdk);
uint8_t SetFTPURL(const void* value, bool writeToDB, bool sdk);
uint8_t SetFTPUserName(const void* value, bool writeToDB, bool sdk);
uint8_t SetFeatureLoggingFrequency(const void* value, bool writeToDB, bool sdk);
uint8_t SetFileFormatCompTran(const void* value, bool writeToDB, bool sdk);
uint8_t SetFlushNumber(const void* value, bool writeToDB, bool sdk);
uint8_t SetFlushTotal(const void* value, bool writeToDB, bool sdk);
uint8_t SetFlushingState(const void* value, bool writeToDB, bool sdk);
uint8_t SetIODeadmanExpiredSetting(const void* value, bool writeToDB, bool sdk);
uint8_t SetIODeadmanExpiredTime(const void* value, bool writeToDB, bool sdk);
uint8_t SetIODeadmanGoodSetting(const void* value, bool writeToDB, bool sdk);
uint8_t SetIODeadmanGoodTime(const void* value, bool writeToDB, bool sdk);
uint8_t SetIODeadmanWarningSetting(const void* value, bool writeToDB, bool sdk);
uint8_t SetIODeadmanWarningTime(const void* value, bool writeToDB, bool sdk);
uint8_t SetLanguage(const void* value, bool writeToDB, bool sdk);
// Select the log before changing its settings, since their setters carry no log number of their
// own.
uint8_t SetLogIX(const void* value, bool writeToDB, bool sdk);
uint8_t SetNetworkIPAddress(const void* value, bool writeToDB, bool sdk);
uint8_t SetNetworkName(const void* value, bool writeToDB, bool sdk);
uint8_t SetNetworkPassword(const void* value, bool writeToDB, bool sdk);
uint8_t SetNightBrightness(const void* value, bool writeToDB, bool sdk);
uint8_t SetPortNumber(const void* value, bool writeToDB, bool sdk);
// Selecting another profile leaves the slot selection alone, so the same slot number then applies
// to the newly loaded profile.
uint8_t SetProfileHomeFieldIX(const void* value, bool writeToDB, bool sdk);
uint8_t SetProfileSetupFieldIX(const void* value, bool writeToDB, bool sdk);
// Set the role before this: a role change puts pass-through, ticket printing, the slave count and
// the nodes back to their defaults.
uint8_t SetQVRKxNetPassThroughQVP(const void* value, bool writeToDB, bool sdk);
uint8_t SetQVRKxNetTicketPrinting(const void* value, bool writeToDB, bool sdk);
uint8_t SetSDXDeadmanExpiredSetting(const void* value, bool writeToDB, bool sdk);
uint8_t SetSDXDeadmanExpiredTime(const void* value, bool writeToDB, bool sdk);
uint8_t SetSDXDeadmanGoodSetting(const void* value, bool writeToDB, bool sdk);
uint8_t SetSDXDeadmanGoodTime(const void* value, bool writeToDB, bool sdk);
uint8_t SetSDXDeadmanWarningSetting(const void* value, bool writeToDB, bool sdk);
uint8_t SetSDXDeadmanWarningTime(const void* value, bool writeToDB, bool sdk);
uint8_t SetSDXDigitalInput(const void* value, bool writeToDB, bool sdk);
uint8_t SetSDXDigitalInputIX(const void* value, bool writeToDB, bool sdk);
uint8_t SetSDXDigitalOutputIX(const void* value, bool writeToDB, bool sdk);
uint8_t SetSDXSolenoidOutputIX(const void* value, bool writeToDB, bool sdk);
uint8_t SetSearchKey(const void* value, bool writeToDB, bool sdk);
// Turning on digitalInput7 does not use this selection: if no entry holds 3, it takes the first
// free one in its own order. With S3 taken and S4 free, index 3 changes whatever is selected here.
uint8_t SetSolenoidOutputIX(const void* value, bool writeToDB, bool sdk);
uint8_t SetSplitScreenDataDisplay(const void* value, bool writeToDB, bool sdk);
uint8_t SetTransmitterType(const void* value, bool writeToDB, bool sdk);
uint8_t SetUIState(const void* value, bool writeToDB, bool sdk);
uint8_t SetWiFiInUse(const void* value, bool writeToDB, bool sdk);
uint8_t SetWiFiPort(const void* value, bool writeToDB, bool sdk);
