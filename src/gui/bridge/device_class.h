// The GUI's device object (the autoobject ApplicationDevice): the GUI's view
// of the register. It embeds one field object for every field a screen shows
// (device_fields.inc), registers them by number in three lookup arrays, and
// holds the status words, error list, selections and flags the screens share,
// the field-update timer, the system events through which native code
// reaches the GUI, and references to the system overlays.
//
// Lookup slots. Every registered object's FieldNum is the number of its slot:
//   register field n (0-443)            QVRFields[n]
//   register pseudo field n (32661-32766) QVRPsuedoFields[32766 - n]
//                                        (BasePsuedoFields - n - 1)
//   GUI-only field n (32768-32843)       EWPsuedoFields[n - 32768]
//                                        (n - BasePsuedoFields - 1)
// A slot without an object stays null. The second object of a number (the dP
// twins of 32806, 32838 and 32839, and four register objects) and the ghost
// field (65535) are in no slot.
//
// Each *TriggerEvent queues its system event with its context; the handlers
// run in the signal step of a later GUI pass, in trigger order, never inside
// the call that triggered.
#pragma once

#include <array>
#include <cstdint>

#include "gui/bridge/qvr_field.h"
#include "gui/kit/kit.h"

namespace Application {

class DeviceClass : public XObject {
public:
    static constexpr int32_t kRegisterSlots = 445;
    static constexpr int32_t kRegisterPsuedoSlots = 200;
    static constexpr int32_t kGuiOnlySlots = 76;

    // Builds every field object with its construction values, connects the
    // timers and events, and registers the objects in the lookup arrays.
    DeviceClass();
    ~DeviceClass() override;
    // After a language change: applies again every label whose constant has a
    // text per language, and the idle status text. Values, numbers and flags
    // stay; the field objects refill their option lists themselves.
    void __ReInit() override;

    // ---- Ways in from the bridge ----

    // A boot text to append to the boot display.
    void BootStartTriggerEvent(const XString& info);
    // The boot display ends.
    void BootCompleteTriggerEvent();
    // The first full field load.
    void InitializeQVP02TriggerEvent();
    // A board-flash percentage.
    void FlashPercentTriggerEvent(uint8_t percent);
    // A worker job's result code.
    void AsyncTriggerEvent(uint8_t rc);

    // The ready screen, the lowest modal group of the root; set once, by the
    // root's start.
    void OnSetIdleScreen(Core::Group* screen);
    Core::Group* OnGetIdleScreen() const { return IdleScreen.get(); }
    // True once the boot display has ended.
    bool OnGetBootComplete() const { return BootComplete; }
    // The status text of the delivery screens; notifies its observers.
    void OnSetDeliveryStatusText(const XString& value);
    // The same from a text constant: after a change of language the text
    // shown is the constant's in the new language (__ReInit).
    void SetDeliveryStatusTextOf(const XStringConstant& text);

    // The slots the constructor connects: the poller's tick, the five system
    // events and the ends of the black and white display-test screens.
    void onFieldUpdateTimer(XObject* sender);
    void onBootCompleteEvent(XObject* sender);
    void onBootStartEvent(XObject* sender);
    void onQVP02Init(XObject* sender);
    void onFlashPercentEvent(XObject* sender);
    void onAsyncEvent(XObject* sender);
    void onBlackTimer(XObject* sender);
    void onWhiteTimer(XObject* sender);

    // ---- 1. Screens and dialogs (null until set) ----
    XPtr<Core::Group> BootScreen;
    XPtr<Core::Group> IdleScreen;
    XPtr<Core::Group> BlackScreen;
    XPtr<Core::Group> WhiteScreen;
    XPtr<Core::Group> PrintInProgressScreen;
    XWeak<Core::Root> RootScreen;
    XPtr<Core::Group> dPShutDownScreen;
    XPtr<Core::Group> ClearAllInfo;
    XPtr<Core::Group> WaterSensorShutDownScreen;

    // ---- 2. Lookup arrays ----
    std::array<::QVRFields::QVRField*, kRegisterSlots> QVRFields{};
    std::array<::QVRFields::QVRField*, kRegisterPsuedoSlots> QVRPsuedoFields{};
    std::array<::QVRFields::QVRField*, kGuiOnlySlots> EWPsuedoFields{};
    // The tank gauges on the screen now shown.
    std::array<XWeak<Core::Group>, 4> ActiveTankLevels{};
    std::array<XPtr<::QVRFields::Tank>, 12> Tanks{};

    // ---- 3. Timers ----
    Core::Timer FieldUpdateTimer;
    // ---- 4. System events and their handlers ----
    Core::SystemEvent BootCompleteEvent;
    Core::SystemEvent BootStartEvent;
    Core::SystemEventHandler BootCompleteEventHandler;
    Core::SystemEventHandler BootStartEventHandler;
    Core::SystemEvent QVP02InitializeEvent;
    Core::SystemEventHandler QVP02InitEventHandler;
    Core::Timer BlackTimer;
    Core::Timer WhiteTimer;
    Core::SystemEvent FlashPercentEvent;
    Core::SystemEventHandler FlashPercentEventHandler;
    Core::SystemEvent AsyncEvent;
    Core::SystemEventHandler AsyncEventHandler;

    // ---- 5. Field objects ----
#define QVR_FIELD(member, ...) ::QVRFields::QVRField member;
#include "gui/bridge/device_fields.inc"
#undef QVR_FIELD

    // ---- 6. Texts ----
    XString DeliveryStatusText;
    XString CurrentPortNumber;
    XString CurrentService;
    XString CurrentInput;
    XString CurrentOutput;
    XString CurrentSolenoid;
    XString TempLinearProverQty;
    XString TempLinearPointNum;
    XString TempLinearFlowRate;
    XString CurrentSDXAnalogInput;
    XString CurrentAnalogTriggerIndex;
    XString CurrentTankIndex;
    XString CurrentSDXInput;
    XString CurrentSDXOutput;
    XString CurrentSDXSolenoid;
    XString Backup_QVRF_IOPortService;
    XString Backup_QVRF_IOPortType;
    XString Backup_QVRF_IOBaudRate;
    XString Backup_QVRF_IOTimeout;
    XString Backup_QVRF_IORetries;
    XString Backup_QVRF_WiFiPort;
    XString CurrentSondrixBoard;
    XString CurrentInventoryTriggerIndex;
    std::array<XString, 200> GlobalArraySaleNumber{};
    std::array<XString, 200> GlobalArrayDateTime{};

    // ---- 7. Status words ----
    uint32_t DeliveryStatus = 0;
    uint32_t StatusBits = 0;
    uint32_t IOInputStatusBits = 0;
    uint32_t IOOutputStatusBits = 0;
    uint32_t FeatureStatusBits = 0;
    uint32_t AnalogInputStatusBits = 0;
    std::array<uint32_t, 6> SondrixAnalogInputStatusBits{};
    int32_t WirelessStatusBits = 0;
    int32_t WifiStatusBits = 0;
    int32_t BluetoothStatusBits = 0;
    int32_t EthernetStatusBits = 0;

    // ---- 8. Field-number lists ----
    std::array<int32_t, 100> HomeFields{};
    int32_t MaxHomeFields = 0;
    int32_t MaxDynamicHomeFields = 0;
    std::array<int32_t, 100> SetupFields{};
    int32_t MaxSetupFields = 0;
    std::array<int32_t, 100> SplitScreenFields{};
    int32_t MaxSplitScreenFields = 0;
    std::array<uint16_t, 100> ActiveDelivSetupFieldArray{};
    int32_t NumActiveDelivSetupFields = 0;
    std::array<int32_t, 24> TempQVRKxSetupFields{};
    std::array<int32_t, 12> TempAviationHomeFields{};
    std::array<int32_t, 24> TempAviationSetupFields{};
    std::array<int32_t, 12> TempCustomHomeFields{};
    std::array<int32_t, 24> TempCustomSetupFields{};

    // ---- 9. Lookup bounds and other limits ----
    int32_t MaxQVRKxFields = 0;
    int32_t NumQVRPsuedoFields = 0;
    int32_t BaseQVRKxFields = 0;
    int32_t NumEWPsuedoFields = 0;
    int32_t BasePsuedoFields = 0;
    int32_t MaxServices = 0;
    int32_t MaxProfiles = 0;
    int32_t NumKFactorProducts = 0;
    uint32_t MaxWirelessConnections = 0;

    // ---- 10. Errors ----
    int32_t NumActiveErrors = 0;
    std::array<uint16_t, 50> ActiveErrorCodes{};
    std::array<bool, 300> SkipErrorFlags{};
    bool FieldErrorStatus = false;

    // ---- 11. Other numbers ----
    // The purpose of the analog input about to be set up, as the sensor and
    // tank setups mark it before they open its pickers: 0 a water sensor
    // (or a tank's level sensor), 23 a differential-pressure sensor.
    int32_t AnalogOpenerMark = 0;
    int32_t EditLinearizationPt = 0;
    int32_t WirelessUpdateCounter = 0;
    int32_t FlashStatus = 0;
    int32_t CurrentLogIndex = 0;
    int32_t StartDeliveryPromptIndex = 0;
    int32_t EndDeliveryPromptIndex = 0;
    int32_t NumberOfValidSaleNumbers = 0;
    int32_t ActualDisplayedSaleNumber = 0;
    int32_t SelectedSaleNumber = 0;
    uint16_t InstallFirmwareIndex = 0;
    uint16_t BlackWhiteDelivStatus = 0;
    std::array<uint8_t, 16> KFactorArray{};
    uint8_t LineFlushState = 0;
    uint8_t SmartPumpState = 0;
    uint8_t AsyncOpRC = 0;
    uint8_t WirelessPasswordStatus = 0;
    uint8_t PrinterStatus = 0;
    uint8_t CurrentCalibration = 0;
    uint8_t CurrentMeter = 0;
    int8_t CurrentKD7011FlashBoard = 0;
    // The first failure met by the board update under way: its code (0
    // none) and the board (-1 the I/O board, else the sensor board's index).
    uint8_t FlashFailureRC = 0;
    int8_t FlashFailureBoard = -1;
    int8_t FlashPercentage = 0;
    int8_t BrightnessPercent = 0;
    int8_t SystemSecurity = 0;

    // ---- 12. Flags ----
    bool UpdateStrapTable = false;
    bool InitializeSetupPromptsEntered = false;
    bool SetupPromptsEntered = false;
    bool UpdateEthernetIPAddress = false;
    bool ProcessSpecialCharacters = false;
    bool MoreNumbersBelow = false;
    bool MoreNumbersAbove = false;
    bool FieldQRStatus = false;
    bool BeginProcessingEndDelivery = false;
    bool ClearAllSoftwareUpdate = false;
    bool dPShutdownInEffect = false;
    bool SoftwareUpdateInProgress = false;
    bool LoadInProgress = false;
    bool SpeedUpCounter = false;
    bool DiagFromActiveDelivery = false;
    bool SondrixBoardsPresent = false;
    bool UpdateWiFiIPAddress = false;
    bool IsBoardRevJOrHigher = false;
    bool StatusTextSeen = false;
    bool WirelessOpInProgress = false;
    bool UpgradeKD7000Complete = false;
    bool EditLinearizationProverQty = false;
    bool PrinterPauseNeeded = false;
    bool PowerFailDeliveryPaused = false;
    bool FieldUpdateTimerActive = false;
    bool PasswordCancelled = false;
    bool ScreenUpdateNeeded = false;
    bool IsMemoryCorrupt = false;
    bool PrinterConnected = false;
    bool KnownActiveDelivery = false;
    bool FactoryModeEntered = false;
    bool HasQVPFieldChanged = false;
    bool PromptSetupPassword = false;
    bool PromptMenuPassword = false;
    bool IsPumpAndPrintActive = false;
    bool CalibDelivJustEnded = false;
    bool HoseResetEnabled = false;
    bool BootComplete = false;
    bool CapsLock = false;

    // Number of embedded field objects (tests).
    static int32_t FieldObjectCount();

    // ---- Operations: first load, poller, properties, events and alarms,
    // board update ----

    // Runs the first field load again at once (after a language change).
    void ReInitialize();

    void PauseFieldUpdateTimer();
    // Enables the timer again, once the first load has started polling.
    void ResumeFieldUpdateTimer();

    // The display test at a delivery's start and the alarm dialogs.
    void PerformBlackAndWhiteTest(XObject* sender);
    void ondPShutdownError(XObject* sender);
    void onQVRHostError(XObject* sender);
    void onWaterSensorError(XObject* sender);

    // The board update.
    void onKD7000FlashComplete(XObject* sender);
    void onBeginKD7010KD7011Flash(XObject* sender);
    void onKD7010FlashComplete(XObject* sender);
    void onFlashNextKD7011Board(XObject* sender);
    // The first sensor board whose firmware differs, or the number of boards.
    // A board whose version cannot be read is passed over, and its failure
    // noted for the update under way.
    int32_t FindFirstKD7011BoardToFlash();
    // A failure of the update under way (a board that could not be checked,
    // a load that failed); the first one is kept.
    void NoteFlashFailure(uint8_t rc, int8_t board);
    // The update's end: the result message of command, or, when a failure
    // was met, the error screen of the first one, which ends the update as
    // the result messages do.
    void EndFlash(uint8_t command);

    // Properties. Setters store; those of observed properties that say so
    // tell their observers.
    uint32_t OnGetDeliveryStatus() const { return DeliveryStatus; }
    void OnSetDeliveryStatus(uint32_t value);
    uint32_t OnGetStatusBits() const { return StatusBits; }
    void OnSetStatusBits(uint32_t value) { StatusBits = value; }
    uint32_t OnGetFeatureStatusBits() const { return FeatureStatusBits; }
    void OnSetFeatureStatusBits(uint32_t value) { FeatureStatusBits = value; }
    uint32_t OnGetIOInputStatusBits() const { return IOInputStatusBits; }
    void OnSetIOInputStatusBits(uint32_t value) { IOInputStatusBits = value; }
    uint32_t OnGetIOOutputStatusBits() const { return IOOutputStatusBits; }
    void OnSetIOOutputStatusBits(uint32_t value) { IOOutputStatusBits = value; }
    uint32_t OnGetAnalogInputStatusBits() const { return AnalogInputStatusBits; }
    void OnSetAnalogInputStatusBits(uint32_t value) { AnalogInputStatusBits = value; }
    uint8_t OnGetPrinterStatus() const { return PrinterStatus; }
    void OnSetPrinterStatus(uint8_t value) { PrinterStatus = value; }
    // Told through PrinterStatus by the poller.
    bool OnGetPrinterConnected() const { return PrinterConnected; }
    void OnSetPrinterConnected(bool value) { PrinterConnected = value; }
    bool OnGetPrinterPauseNeeded() const { return PrinterPauseNeeded; }
    void OnSetPrinterPauseNeeded(bool value) { PrinterPauseNeeded = value; }
    uint8_t OnGetSmartPumpState() const { return SmartPumpState; }
    void OnSetSmartPumpState(uint8_t value) { SmartPumpState = value; }
    uint8_t OnGetLineFlushState() const { return LineFlushState; }
    void OnSetLineFlushState(uint8_t value) { LineFlushState = value; }
    int8_t OnGetSystemSecurity() const { return SystemSecurity; }
    void OnSetSystemSecurity(int8_t value) { SystemSecurity = value; }
    int32_t OnGetWirelessStatusBits() const { return WirelessStatusBits; }
    void OnSetWirelessStatusBits(int32_t value) { WirelessStatusBits = value; }
    int32_t OnGetWifiStatusBits() const { return WifiStatusBits; }
    void OnSetWifiStatusBits(int32_t value) { WifiStatusBits = value; }
    int32_t OnGetBluetoothStatusBits() const { return BluetoothStatusBits; }
    void OnSetBluetoothStatusBits(int32_t value) { BluetoothStatusBits = value; }
    int32_t OnGetEthernetStatusBits() const { return EthernetStatusBits; }
    void OnSetEthernetStatusBits(int32_t value) { EthernetStatusBits = value; }
    bool OnGetIsPumpAndPrintActive() const { return IsPumpAndPrintActive; }
    void OnSetIsPumpAndPrintActive(bool value) { IsPumpAndPrintActive = value; }
    void OnSetIsMemoryCorrupt(bool value) { IsMemoryCorrupt = value; }
    void OnSetHasQVPFieldChanged(bool value) { HasQVPFieldChanged = value; }
    // Tells the status lines when it changes.
    void OnSetFieldErrorStatus(bool value);
    void OnSetIsBoardRevJOrHigher(bool value) { IsBoardRevJOrHigher = value; }
    void OnSetSondrixBoardsPresent(bool value) { SondrixBoardsPresent = value; }
    void OnSetCurrentCalibration(uint8_t value) { CurrentCalibration = value; }
    XString OnGetDeliveryStatusText() const { return DeliveryStatusText; }
    // Tells the status lines every time.
    int32_t OnGetNumActiveErrors() const { return NumActiveErrors; }
    void OnSetNumActiveErrors(int32_t value);
    uint16_t OnGetBlackWhiteDelivStatus() const { return BlackWhiteDelivStatus; }
    void OnSetBlackWhiteDelivStatus(uint16_t value);
    int8_t OnGetFlashPercentage() const { return FlashPercentage; }
    void OnSetFlashPercentage(int8_t value) { FlashPercentage = value; }
    uint8_t OnGetAsyncOpRC() const { return AsyncOpRC; }
    void OnSetAsyncOpRC(uint8_t value) { AsyncOpRC = value; }
    bool OnGetLoadInProgress() const { return LoadInProgress; }
    void OnSetLoadInProgress(bool value);
    // 10 ms polling while set, else 30 ms.
    void OnSetSpeedUpCounter(bool value);
    bool OnGetScreenUpdateNeeded() const { return ScreenUpdateNeeded; }
    void OnSetScreenUpdateNeeded(bool value) { ScreenUpdateNeeded = value; }
    void OnSetKnownActiveDelivery(bool value) { KnownActiveDelivery = value; }
    void OnSetDiagFromActiveDelivery(bool value) { DiagFromActiveDelivery = value; }
    void OnSetBeginProcessingEndDelivery(bool value) { BeginProcessingEndDelivery = value; }
    bool OnGetPowerFailDeliveryPaused() const { return PowerFailDeliveryPaused; }
    void OnSetPowerFailDeliveryPaused(bool value) { PowerFailDeliveryPaused = value; }
    bool OnGetHoseResetEnabled() const { return HoseResetEnabled; }
    // Notifies its observers on a change (the large-digit screen's Hose reset
    // key follows it).
    void OnSetHoseResetEnabled(bool value);
    void OnSetStartDeliveryPromptIndex(int32_t value) { StartDeliveryPromptIndex = value; }
    void OnSetEndDeliveryPromptIndex(int32_t value) { EndDeliveryPromptIndex = value; }
    void OnSetUpdateWiFiIPAddress(bool value) { UpdateWiFiIPAddress = value; }
    void OnSetUpdateEthernetIPAddress(bool value) { UpdateEthernetIPAddress = value; }
    void OnSetClearAllInfo(Core::Group* value) { ClearAllInfo = XPtr<Core::Group>(value); }
    void OnSetWaterSensorShutDownScreen(Core::Group* value) { WaterSensorShutDownScreen = XPtr<Core::Group>(value); }
    Core::Group* OnGetBootScreen() const { return BootScreen.get(); }
    void OnSetBootScreen(Core::Group* value);
    void OnSetUpgradeKD7000Complete(bool value);
    void OnSetFlashStatus(int32_t value);
    void OnSetCurrentKD7011FlashBoard(int8_t value);
    void OnSetSoftwareUpdateInProgress(bool value);
    void OnSetClearAllSoftwareUpdate(bool value);
    void OnSetInstallFirmwareIndex(uint16_t value);

    // The setters below store a different value; the first two and the
    // status-text flag then tell the property's own observers, an equal
    // value tells nobody.
    bool OnGetCalibDelivJustEnded() const { return CalibDelivJustEnded; }
    void OnSetCalibDelivJustEnded(bool value);
    bool OnGetWirelessOpInProgress() const { return WirelessOpInProgress; }
    void OnSetWirelessOpInProgress(bool value);
    // Tells nobody.
    uint8_t OnGetWirelessPasswordStatus() const { return WirelessPasswordStatus; }
    void OnSetWirelessPasswordStatus(uint8_t value);
    // Cleared (quietly) by every status text stored; set by the delivery screens once
    // they show the status line (see OnSetDeliveryStatusText).
    bool OnGetStatusTextSeen() const { return StatusTextSeen; }
    void OnSetStatusTextSeen(bool value);
    // The selections of the I/O, sensor-board and tank pages; their setters
    // tell nobody.
    XString OnGetCurrentPortNumber() const { return CurrentPortNumber; }
    void OnSetCurrentPortNumber(const XString& value);
    XString OnGetCurrentService() const { return CurrentService; }
    void OnSetCurrentService(const XString& value);
    XString OnGetCurrentInput() const { return CurrentInput; }
    void OnSetCurrentInput(const XString& value);
    XString OnGetCurrentOutput() const { return CurrentOutput; }
    void OnSetCurrentOutput(const XString& value);
    XString OnGetCurrentSolenoid() const { return CurrentSolenoid; }
    void OnSetCurrentSolenoid(const XString& value);
    XString OnGetCurrentSDXAnalogInput() const { return CurrentSDXAnalogInput; }
    void OnSetCurrentSDXAnalogInput(const XString& value);
    XString OnGetCurrentAnalogTriggerIndex() const { return CurrentAnalogTriggerIndex; }
    void OnSetCurrentAnalogTriggerIndex(const XString& value);
    XString OnGetCurrentTankIndex() const { return CurrentTankIndex; }
    void OnSetCurrentTankIndex(const XString& value);
    XString OnGetCurrentSDXInput() const { return CurrentSDXInput; }
    void OnSetCurrentSDXInput(const XString& value);
    XString OnGetCurrentSDXOutput() const { return CurrentSDXOutput; }
    void OnSetCurrentSDXOutput(const XString& value);
    XString OnGetCurrentSDXSolenoid() const { return CurrentSDXSolenoid; }
    void OnSetCurrentSDXSolenoid(const XString& value);
    XString OnGetCurrentSondrixBoard() const { return CurrentSondrixBoard; }
    void OnSetCurrentSondrixBoard(const XString& value);
    XString OnGetCurrentInventoryTriggerIndex() const { return CurrentInventoryTriggerIndex; }
    void OnSetCurrentInventoryTriggerIndex(const XString& value);

    // UIState (pseudo field 32759): read afresh from the register into its
    // field object, and written through the global object.
    uint32_t FreshUIState();
    void WriteUIState(uint32_t value);

private:
    // The poller's steps.
    bool IsSelectedForPoll(const ::QVRFields::QVRField& field) const;
    bool PollRegisterField(int32_t i, ::QVRFields::QVRField& field);
    void PollPseudoField(::QVRFields::QVRField& field);
    void FollowUpChangedField(int32_t i);
    void PollSensorBoardValues();
    void PollStatusWords(bool inActiveDelivery);
    // The status pass's steps, in the order PollStatusWords takes them.
    struct StatusWords;
    void ReadStatusWords(StatusWords& words);
    void PollAnalogShutdownWords(const StatusWords& words);
    uint32_t PollSondrixAnalogWords(const uint32_t (&sondrixWords)[6], bool canAlarm);
    uint32_t PollIOAnalogWord(uint32_t analogInputStatusBits, bool canAlarm);
    void PollSmartPumpState(uint8_t smartPumpState);
    void PollLineFlushState(uint8_t lineFlushState);
    void PollSecurityLevel(int8_t securityLevel);
    void PollFeatureStatus(uint32_t featureStatusBits);
    void PollDeliveryStatus(uint32_t deliveryStatus, uint8_t printerStatus);
    void PollBoardStatus(uint32_t statusBits);
    void PollIOAndPrinterStatus(const StatusWords& words);
    void PollStartPrompts();
    void PollEndPrompts();
    void PollWirelessWords();
    void EndPass(bool fieldErrors);
    void RaiseError(uint16_t code);
    void ClearError(uint16_t code);
    void RaiseOrClear(bool condition, uint16_t code);
    // The first load's steps.
    void LoadFieldValues(int32_t registerBound, int32_t pseudoBound);
    void LoadFieldAttributes(::QVRFields::QVRField* field, uint16_t catalogueNum, bool keepType, bool widthRule,
                             int8_t& security, uint8_t& type, uint8_t& size);
    void LoadProfilesAndServices();
    void LoadFieldLists();
    void LoadStatusWords();
    // UIState: the field object's value.
    uint32_t UIStateValue();
    // Reads the number of sensor boards into its field object.
    int32_t RefreshNumSDXBoards();

    // Number of first loads begun, nested ones included.
    uint32_t loadsBegun_ = 0;
    // The status text's constant, while DeliveryStatusText is one's text.
    const XStringConstant* statusTextConstant_ = nullptr;
    void storeStatusText(const XString& value, const XStringConstant* constant);
};

// The device object (the kit's auto object, made on the first call). Code
// outside this namespace names it with `using Application::device;`.
inline DeviceClass& device() { return *EwGetAutoObject<DeviceClass>(); }

}  // namespace Application
