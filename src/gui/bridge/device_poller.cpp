// The field update poller: one pass per expiry of FieldUpdateTimer (30 ms,
// 10 ms while a delivery is open). A pass re-reads the field objects the
// shown screen needs, stores and announces the values that changed, mirrors
// the register's status words into the device's properties, keeps the
// active errors current and opens the dialogs the status words call for.
//
// Selection: an object is read when it is active and live (or active right
// after its screen was built), when the register reported a host change (then
// every object), or while its text shows a read error. Every other object
// costs one test.
#include "gui/bridge/device_class.h"

#include "fields/access/pseudo_fields.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/can_wireless_natives.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/global_operations.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

// UIState bits.
constexpr uint32_t kUIStatedPMask = 0xF;
// UIState packs several small states into groups of four bits, and each mask covers one group.
// Clearing a mask leaves the other groups alone: 0x321 & ~0xF0 gives 0x301.
constexpr uint32_t kUIStateSmartPumpMask = 0xF0;
constexpr uint32_t kUIStateHostMask = 0xF00;
constexpr uint32_t kUIStateBoardUpdateWaiting = 0x10000000;

// Counted in passes, not milliseconds: at the 30 ms period, 100 passes are about three seconds.
constexpr int32_t kWirelessEvery = 100;
// The bits that open the shutdown screen. Bit 0x1 is left out: it raises error 289 without opening
// a screen.
constexpr uint32_t kAnalogShutdownBits = 0x2 | 0x4 | 0x8;

// Fields whose register value depends on the port selected in QVRF_SDXAnalogPortIX.
// PollRegisterField has to select the port before it reads one of them.
bool is_sdx_indexed(int32_t i)
{
    return (i >= QVRF_SDXAnalogPortService && i <= QVRF_SDXRawAnalogPortValue)
        || (i >= QVRF_SDXAnalogActionBelow4mA && i <= QVRF_PrintAvgSDXAnalogValue) || i == QVRF_SDXAnalogErrorThreshold;
}

// On a failed read these fields keep the text they last showed and do not count as a field error,
// unless the code is 118, 112 or 85, which is handled first.
bool keeps_text_on_error(int32_t i) { return i >= QVRF_FSPort && i <= QVRF_FSTimeout; }

bool shows_placeholder_on_error(int32_t i)
{
    return i == QVRF_Temperature || i == QVRF_Temperature_WM || (i >= QVRF_R100_0 && i <= QVRF_RTDOffset);
}

// Consulted when the I/O board is below revision J. A failed read of one of these fields then
// blanks the text instead of showing an error.
bool is_io_analog_field(int32_t i)
{
    return (i >= QVRF_AnalogPortService && i <= QVRF_PrintAvgAnalogValue) || i == QVRF_AnalogPortValueLow
        || i == QVRF_AnalogPortValueHigh;
}

// The counterpart of is_io_analog_field for a register without sensor boards. The switch names the
// scattered field numbers, and the default branch covers the contiguous block.
bool is_sdx_field(int32_t i)
{
    switch (i) {
    case QVRF_SDXBoardVersion:
    case QVRF_SDXBoardHardwareRev:
    case QVRF_SDXAnalogPortValueLow:
    case QVRF_SDXAnalogPortValueHigh:
    case QVRF_SDXAnalogErrorThreshold:
    case QVRF_SDXAnalogState:
    case QVRF_SDXAnalogMinReading:
    case QVRF_SDXAnalogMaxReading:
    case QVRF_SDXAnalogTriggerDOUTBoard: return true;
    default: return i >= QVRF_SDXBoardUID && i <= QVRF_ActiveSDXBoard;
    }
}

}  // namespace

// Adds a code unless the operator has dismissed it.
void DeviceClass::RaiseError(uint16_t code)
{
    if (!SkipErrorFlags[code])
        GlobalObject().AddToCurrentErrors(code);
}

// Removes a code and forgets that it was dismissed, so a later occurrence
// shows again.
void DeviceClass::ClearError(uint16_t code)
{
    GlobalObject().RemoveFromCurrentErrors(code);
    if (SkipErrorFlags[code])
        SkipErrorFlags[code] = false;
}

// The false branch also forgets a dismissal, so a dismissed code stays hidden just until a call
// finds its condition gone. Callers that run on a change of their word act once per transition.
void DeviceClass::RaiseOrClear(bool condition, uint16_t code)
{
    if (condition)
        RaiseError(code);
    else
        ClearError(code);
}

// The two pass-wide flags tested here have to keep their value until both field loops are done, or
// fields late in the tables would be judged differently from early ones.
bool DeviceClass::IsSelectedForPoll(const ::QVRFields::QVRField& field) const
{
    return ((field.IsLive || ScreenUpdateNeeded) && field.IsActive) || HasQVPFieldChanged
        || GlobalObject().IsErrorOnField(field.FieldValue);
}

// Reads one register field and returns true only if the failure counts for the pass. A good read,
// a failure before boot completes, a "not applicable" code, a placeholder, a blanked or kept text,
// and a field with SkipErrorFlag set all return false.
bool DeviceClass::PollRegisterField(int32_t i, ::QVRFields::QVRField& field)
{
    GlobalOperations& g = GlobalObject();
    // Other steps move the port index while they work, so the operator's current input is selected
    // again before each indexed read.
    if (is_sdx_indexed(i))
        (void)g.SetQVRFieldValue(QVRF_SDXAnalogPortIX, CurrentSDXAnalogInput);
    XPtr<::QVRFields::QVRReturnInfo> read = g.GetQVRFieldValue(field.FieldNum);
    if (read->ReturnCode == 0) {
        // Comparing texts first keeps observers quiet while a value stands still. Follow-ups run
        // after the new text is stored, because they build combined texts from it.
        if (EwCompString(read->FieldValue, field.FieldValue) != 0) {
            field.OnSetFieldValue(read->FieldValue);
            EwNotifyObjObservers(this, uint32_t(field.FieldNum));
            FollowUpChangedField(i);
        }
        // A good read re-arms the field: if it fails again later, the failure counts once more.
        field.OnSetSkipErrorFlag(false);
        return false;
    }
    // Before the boot display has closed a failed read changes nothing.
    if (!BootComplete)
        return false;
    bool error = false;
    const uint16_t rc = read->ReturnCode;
    // These three codes show the "not applicable" text and leave the pass free of errors,
    // whichever field they come from.
    if (rc == 118 || rc == 112 || rc == 85) {
        field.OnSetFieldValue(EwGetVariantOfString(QVRStringsNotApplicable));
    } else if (!keeps_text_on_error(i)) {
        // A missing or older board explains the failure, so the field goes blank. With no sensor
        // boards, for instance, a failed QVRF_SDXBoardVersion read shows an empty text, not an
        // error number.
        const bool exempt =
            (!IsBoardRevJOrHigher && is_io_analog_field(i)) || (!SondrixBoardsPresent && is_sdx_field(i));
        if (shows_placeholder_on_error(i)) {
            field.OnSetFieldValue(EwGetVariantOfString(QVRStringsTempPlaceholder));
        } else if (exempt) {
            field.OnSetFieldValue(XString());
        } else {
            // The shown text ends in the return code itself. It also keeps the field selected on
            // later passes, even when inactive, until a read succeeds.
            field.OnSetFieldValue(EwGetVariantOfString(QVRStringsError) + EwGetVariantOfString(QVRStringsLabelSeparator)
                                  + EwNewStringUInt(rc));
            // SkipErrorFlag silences just the pass result; the error text has already been stored.
            error = !field.SkipErrorFlag;
        }
    }
    // Reached by failed reads without a comparison, so observers are notified on each such pass
    // even if the text is the same as before.
    EwNotifyObjObservers(this, uint32_t(field.FieldNum));
    return error;
}

// Like PollRegisterField, but with no follow-ups and no result, so a failure here never sets the
// pass's error status. Code 112 shows an error with its number here, where a register field shows
// "not applicable". Codes other than 118 and 112 leave the text unchanged.
void DeviceClass::PollPseudoField(::QVRFields::QVRField& field)
{
    XPtr<::QVRFields::QVRReturnInfo> read = GlobalObject().GetQVRFieldValue(field.FieldNum);
    if (read->ReturnCode == 0) {
        if (EwCompString(read->FieldValue, field.FieldValue) != 0) {
            field.OnSetFieldValue(read->FieldValue);
            EwNotifyObjObservers(this, uint32_t(field.FieldNum));
        }
        field.OnSetSkipErrorFlag(false);
        return;
    }
    if (!BootComplete)
        return;
    if (read->ReturnCode == 118)
        field.OnSetFieldValue(EwGetVariantOfString(QVRStringsNotApplicable));
    else if (read->ReturnCode == 112)
        field.OnSetFieldValue(EwGetVariantOfString(QVRStringsError) + EwGetVariantOfString(QVRStringsLabelSeparator)
                              + EwNewStringUInt(read->ReturnCode));
    EwNotifyObjObservers(this, uint32_t(field.FieldNum));
}

// Brings values derived from a changed field up to date. It relies on the caller having stored the
// new text in the field object already.
void DeviceClass::FollowUpChangedField(int32_t i)
{
    GlobalOperations& g = GlobalObject();
    switch (i) {
    case QVRF_ProductNumber:
        EWF_PsuedoProdNum.OnSetFieldValue(QVRF_ProductNumber_DL_EW.FieldValue);
        EwNotifyObjObservers(this, GUIF_PsuedoProdNum);
        g.UpdateProduct();
        break;
    case QVRF_ProductType: {
        const int32_t type = g.StringToInt32(QVRF_ProductType_WM_EW.FieldValue);
        // The type is used as an index into the list of type names. A type of 300 or more leaves
        // the combined text as it was.
        if (type < 300) {
            EWF_ProductNumType.OnSetFieldValue(QVRF_ProductNumber_DL_EW.FieldValue
                                               + EwGetVariantOfString(QVRStringsLabelSeparator)
                                               + QVRF_ProductType_WM_EW.ListItems[type]);
            EwNotifyObjObservers(this, GUIF_ProductNumType);
        }
        break;
    }
    case QVRF_BoardName:
        EWF_MeterNumName.OnSetFieldValue(QVRF_ActiveIOBoard_EW.FieldValue
                                         + EwGetVariantOfString(QVRStringsLabelSeparator)
                                         + QVRF_IOBoardName_EW.FieldValue);
        EwNotifyObjObservers(this, GUIF_MeterNumName);
        break;
    case QVRF_DensityUOM:
        // The values of these fields have not been touched. They are announced so that whatever
        // shows them can respond to the new density unit.
        EwNotifyObjObservers(this, QVRF_Density);
        EwNotifyObjObservers(this, QVRF_SecondaryUnitMultiplier);
        EwNotifyObjObservers(this, QVRF_DensityOffset);
        break;
    case QVRF_WeightUOM: EwNotifyObjObservers(this, QVRF_Mass); break;
    case QVRF_GrossPreset:
    case QVRF_NetPreset:
    case QVRF_MassPreset:
    case QVRF_PricePreset: {
        // A new preset of any of the four kinds can change the smart preset, so it is read again
        // at once. It is stored and announced without a comparison.
        XPtr<::QVRFields::QVRReturnInfo> read = g.GetQVRFieldValue(QVRF_SmartPreset);
        if (read->ReturnCode == 0) {
            QVRF_SmartPreset_EW.OnSetFieldValue(read->FieldValue);
            EwNotifyObjObservers(this, QVRF_SmartPreset);
        }
        break;
    }
    default: break;
    }
}

// Refreshes the live and average values of the six sensor inputs. They share one register field
// per kind of value, so each input has to be selected through the port index before its value is
// read.
void DeviceClass::PollSensorBoardValues()
{
    GlobalOperations& g = GlobalObject();
    // Object firstObject + k belongs to input k. With k = 2 the index is set to "2", valueField is
    // read, and the text goes to the third object of the group.
    auto poll = [&](int32_t firstObject, int32_t valueField) {
        for (int32_t k = 0; k < 6; ++k) {
            ::QVRFields::QVRField* field = g.GetQVRField(firstObject + k);
            // Objects that are not active are passed over before any register access.
            if (!field || !field->IsActive)
                continue;
            // If the selection fails, the value field would still deliver another input's reading,
            // so this input is skipped.
            if (g.SetQVRFieldValue(QVRF_SDXAnalogPortIX, EwNewStringInt(k)) != 0)
                continue;
            // After this read the index is put back to CurrentSDXAnalogInput, whether or not the
            // value changed.
            XPtr<::QVRFields::QVRReturnInfo> read = g.GetQVRFieldValue(valueField);
            if (read->ReturnCode == 0 && EwCompString(read->FieldValue, field->FieldValue) != 0) {
                field->OnSetFieldValue(read->FieldValue);
                EwNotifyObjObservers(this, uint32_t(firstObject + k));
            }
            (void)g.SetQVRFieldValue(QVRF_SDXAnalogPortIX, CurrentSDXAnalogInput);
        }
    };
    poll(GUIF_SondrixLive1, QVRF_SDXAnalogPortValueLive);
    poll(GUIF_SondrixAverage1, QVRF_SDXAnalogPortValueAverage);
}

// Runs one pass. Fields are read before the status words, so what the words reveal about a host
// change takes effect on the next pass. The early exits also go through EndPass, which settles the
// screen flag and the error status.
void DeviceClass::onFieldUpdateTimer(XObject*)
{
    GlobalOperations& g = GlobalObject();
    // Taken from the status stored by an earlier pass, since this pass reads the words at its end.
    // The same value decides both the housekeeping and the wireless polling, even if a delivery
    // starts in between.
    const bool inActiveDelivery = (DeliveryStatus & REG_DELIVERY_ACTIVE) != 0;
    bool fieldErrors = false;

    // 2. Damaged records: only re-check them until they pass.
    if (!inActiveDelivery && IsMemoryCorrupt) {
        // The pass reports an error even if the check below succeeds. The status can clear on the
        // next pass, once the fields have been read.
        fieldErrors = true;
        OnSetIsMemoryCorrupt(EWParameterBlockCRCErrors());
        // Fields were not polled while the records were damaged, so the next pass is made to read
        // every one of them.
        if (!IsMemoryCorrupt)
            OnSetHasQVPFieldChanged(true);
        EndPass(fieldErrors);
        return;
    }
    // During a load neither fields nor status words are read, and the pass reports no field error.
    if (LoadInProgress) {
        EndPass(fieldErrors);
        return;
    }

    // 4. Housekeeping outside a delivery.
    if (!inActiveDelivery) {
        if ((UIStateValue() & kUIStateBoardUpdateWaiting) && (DeliveryStatus & REG_CALIBRATION_MODE)) {
            // The bit is cleared before the screen opens, so the following passes do not open it
            // again. Starting from a fresh value keeps UIState bits that changed since the last
            // poll.
            WriteUIState(FreshUIState() & ~kUIStateBoardUpdateWaiting);
            if (!SoftwareUpdateInProgress && !LoadInProgress) {
                OnSetSoftwareUpdateInProgress(true);
                XPtr<Core::Group> screen = ScreenTable::New(ScreenNo::ConfirmationScreen);
                // The command is set only if the screen really is a CommandScreen; the screen is
                // loaded in either case.
                if (auto* message = EwCastObject<CommandScreen>(screen))
                    message->OnSetCommand(55);
                (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
            }
        }
        // Read on each pass outside a delivery, whether or not the field is active, and stored
        // without notifying observers.
        XPtr<::QVRFields::QVRReturnInfo> compensation = g.GetQVRFieldValue(QVRF_CompensationType);
        if (compensation->ReturnCode == 0)
            QVRF_CompensationType_WM_EW.OnSetFieldValue(compensation->FieldValue);
        // The drive figures and the log folders' sizes come from a worker
        // job: a walk of the log folders may take several periods.
        const bool disk = EWF_DriveSize.IsActive;
        const bool folders = EWF_TransDirSize.IsActive || EWF_MsgDirSize.IsActive || EWF_WaterDirSize.IsActive
            || EWF_SmartPumpDirSize.IsActive || EWF_dPGaugeDirSize.IsActive;
        // Drive and folder figures are requested separately, so a screen showing just the drive
        // size does not cause a folder walk.
        if (disk || folders)
            g.UpdateDriveFigures(disk, folders);
        if (UpdateWiFiIPAddress)
            (void)EWUpdateIPAddr();
        // In mode 2 the address stops being an active field, which takes it out of normal polling
        // below. For Ethernet the corresponding mode is 1.
        if (QVRF_NetworkIPAddress_EW.IsActive && g.StringToInt32(QVRF_NetworkOperationMode_EW.FieldValue) == 2)
            QVRF_NetworkIPAddress_EW.OnSetIsActive(false);
        if (QVRF_EthernetIPAddress_EW.IsActive && g.StringToInt32(QVRF_EthernetOperationMode_EW.FieldValue) == 1)
            QVRF_EthernetIPAddress_EW.OnSetIsActive(false);
    }

    // 5-8. Fields. A read error anywhere in the pass counts: a later
    // placeholder or exempt field does not hide it.
    for (int32_t i = 0; i < MaxQVRKxFields; ++i)
        if (::QVRFields::QVRField* field = QVRFields[i]; field && IsSelectedForPoll(*field))
            fieldErrors = PollRegisterField(i, *field) || fieldErrors;
    // Runs after the register fields. PollPseudoField returns nothing, so fieldErrors is left as
    // the first loop set it.
    for (int32_t i = 0; i < NumQVRPsuedoFields; ++i)
        if (::QVRFields::QVRField* field = QVRPsuedoFields[i]; field && IsSelectedForPoll(*field))
            PollPseudoField(*field);
    if (SondrixBoardsPresent)
        PollSensorBoardValues();
    // Cleared after both loops, so that every field saw the request, and before PollStatusWords,
    // which may set it again. Clearing it later would lose a host change reported in this very
    // pass.
    if (HasQVPFieldChanged)
        OnSetHasQVPFieldChanged(false);

    PollStatusWords(inActiveDelivery);
    EndPass(fieldErrors);
}

// ScreenUpdateNeeded is cleared last because the field selection and PollDeliveryStatus both
// depend on it. Clearing it earlier would stop a new screen from getting its first values.
void DeviceClass::EndPass(bool fieldErrors)
{
    if (ScreenUpdateNeeded)
        OnSetScreenUpdateNeeded(false);
    OnSetFieldErrorStatus(fieldErrors);
}

// The status words of one pass, all read before any of them is acted on.
struct DeviceClass::StatusWords {
    int8_t securityLevel = 0;
    uint32_t deliveryStatus = 0;
    uint32_t statusBits = 0;
    uint8_t printerStatus = 0;
    uint32_t featureStatusBits = 0;
    uint8_t lineFlushState = 0;
    uint32_t analogInputStatusBits = 0;
    bool isPumpAndPrintActive = false;
    bool hasQVPFieldChanged = false;
    uint32_t ioInputStatusBits = 0;
    uint32_t ioOutputStatusBits = 0;
    bool printerConnected = false;
    uint8_t smartPumpState = 0;
    // Stays all zero when no sensor boards are present.
    uint32_t sondrixWords[6] = {};
};

// The order matters. PollDeliveryStatus stores the new DeliveryStatus that both prompt steps test,
// and PollSecurityLevel runs before PollFeatureStatus so that the latter judges by the new level.
void DeviceClass::PollStatusWords(bool inActiveDelivery)
{
    // 10. Snapshot.
    StatusWords words;
    ReadStatusWords(words);
    // 11-15.
    PollAnalogShutdownWords(words);
    PollSmartPumpState(words.smartPumpState);
    PollLineFlushState(words.lineFlushState);
    PollSecurityLevel(words.securityLevel);
    PollFeatureStatus(words.featureStatusBits);

    // 16. Wireless, outside deliveries, every 100th pass.
    if (!inActiveDelivery && ++WirelessUpdateCounter >= kWirelessEvery) {
        // The counter advances only outside deliveries. A delivery pauses it, and the count
        // resumes where it stopped.
        WirelessUpdateCounter = 0;
        PollWirelessWords();
    }

    // 17. Tank gauges.
    GlobalObject().UpdateActiveTankLevels();

    // 18-24.
    PollDeliveryStatus(words.deliveryStatus, words.printerStatus);
    PollBoardStatus(words.statusBits);
    PollIOAndPrinterStatus(words);

    // 25. A host's change makes the next pass reload every field.
    if (words.hasQVPFieldChanged != HasQVPFieldChanged)
        OnSetHasQVPFieldChanged(words.hasQVPFieldChanged);

    // 26-27.
    PollStartPrompts();
    PollEndPrompts();
}

void DeviceClass::ReadStatusWords(StatusWords& words)
{
    words.securityLevel = EWGetSecurityLevel();
    words.deliveryStatus = EWGetDeliveryStatus();
    words.statusBits = EWGetDeliveryStatusBits();
    words.printerStatus = EWGetPrinterStatus();
    words.featureStatusBits = EWGetFeatureStatusBits();
    // Comes from a member of this object, not from a native call like most of the other words.
    words.lineFlushState = LineFlushingState;
    // Below revision J the stored word stands in for a reading, so it can never appear as a
    // change.
    words.analogInputStatusBits = IsBoardRevJOrHigher ? EWGetAnalogStatusBits() : AnalogInputStatusBits;
    words.isPumpAndPrintActive = EWIsPumpAndPrintActive();
    // Reading this flag also resets it, so it is called once per pass and the answer kept in the
    // snapshot. A second call would report no change.
    words.hasQVPFieldChanged = EWHasQVPFieldChanged();
    words.ioInputStatusBits = EWGetIOInputStatusBits();
    words.ioOutputStatusBits = EWGetIOOutputStatusBits();
    words.printerConnected = EWIsPrinterConnected();
    words.smartPumpState = EWGetSmartPumpState();
    if (SondrixBoardsPresent)
        for (uint16_t k = 0; k < 6; ++k)
            words.sondrixWords[k] = EWGetSondrixAnalogStatusBits(k);
}

// 11. Analog alarms: established again on every pass from the stored words,
// the I/O board's as the sensor boards'.
void DeviceClass::PollAnalogShutdownWords(const StatusWords& words)
{
    if (!IsBoardRevJOrHigher && !SondrixBoardsPresent)
        return;
    GlobalOperations& g = GlobalObject();
    // Removed directly and not through ClearError, which would also forget dismissals. With
    // ClearError, an alarm the operator dismissed would come back on the next pass while its bit
    // is still set.
    g.RemoveFromCurrentErrors(290);
    g.RemoveFromCurrentErrors(289);
    g.RemoveFromCurrentErrors(291);
    // At levels 2 and 3 no shutdown is started, but the error codes below are still raised.
    // PollSecurityLevel runs later, so this is the level stored before this pass.
    const bool canAlarm = SystemSecurity != 3 && SystemSecurity != 2;
    // Collects the bits of all boards. A sensor word of 0x2 and an I/O word of 0x1 give 0x3, which
    // raises 290 and 289 once each, however many inputs report them.
    uint32_t raised = 0;
    if (SondrixBoardsPresent)
        raised |= PollSondrixAnalogWords(words.sondrixWords, canAlarm);
    if (IsBoardRevJOrHigher)
        raised |= PollIOAnalogWord(words.analogInputStatusBits, canAlarm);
    if (raised & 0x2)
        RaiseError(290);
    if (raised & 0x1)
        RaiseError(289);
    if (raised & 0x8)
        RaiseError(291);
}

// Stores the sensor boards' analog words that changed, opens the shutdown
// screen for a new shutdown; the stored words or-ed together.
uint32_t DeviceClass::PollSondrixAnalogWords(const uint32_t (&sondrixWords)[6], bool canAlarm)
{
    GlobalOperations& g = GlobalObject();
    uint32_t raised = 0;
    for (int32_t k = 0; k < 6; ++k) {
        // A shutdown is signalled on a change of the word, so a standing alarm does not signal
        // again on every pass.
        if (sondrixWords[k] != SondrixAnalogInputStatusBits[k]) {
            SondrixAnalogInputStatusBits[k] = sondrixWords[k];
            // WaterSensorShutDownScreen holds back a further shutdown signal; the new word is
            // stored and announced all the same.
            if (!WaterSensorShutDownScreen && (sondrixWords[k] & kAnalogShutdownBits) && canAlarm) {
                (void)g.SetQVRFieldValue(QVRF_SDXAnalogPortIX, EwNewStringInt(k));
                // Input k was selected just before, so this is its own state. State 1 is left
                // alone; any other state that reads successfully is set to shutdown.
                XPtr<::QVRFields::QVRReturnInfo> state = g.GetQVRFieldValue(QVRF_SDXAnalogState);
                if (state->ReturnCode == 0 && g.StringToInt32(state->FieldValue) != 1)
                    (void)g.SetQVRFieldValue(QVRF_SDXAnalogState, EwGetVariantOfString(AnalogStateShutdown));
                EwSignal(EwNewSlot(this, &DeviceClass::onWaterSensorError), this);
            }
            // Sensor board changes are announced through the AnalogInputStatusBits property, so
            // its observers hear of them although that word itself is not changed here.
            EwNotifyRefObservers(
                EwNewRef(this, &DeviceClass::OnGetAnalogInputStatusBits, &DeviceClass::OnSetAnalogInputStatusBits));
        }
        // Added whether or not the word changed, because the caller removed the codes and needs
        // the standing bits to raise them again.
        raised |= SondrixAnalogInputStatusBits[k];
    }
    return raised;
}

// The same for the I/O board's analog word; the stored word.
uint32_t DeviceClass::PollIOAnalogWord(uint32_t analogInputStatusBits, bool canAlarm)
{
    if (analogInputStatusBits != AnalogInputStatusBits) {
        OnSetAnalogInputStatusBits(analogInputStatusBits);
        // Unlike the sensor boards, the shutdown state is written here without looking at the
        // current state first.
        if (!WaterSensorShutDownScreen && (analogInputStatusBits & kAnalogShutdownBits) && canAlarm) {
            (void)GlobalObject().SetQVRFieldValue(QVRF_AnalogState, EwGetVariantOfString(AnalogStateShutdown));
            EwSignal(EwNewSlot(this, &DeviceClass::onWaterSensorError), this);
        }
        EwNotifyRefObservers(
            EwNewRef(this, &DeviceClass::OnGetAnalogInputStatusBits, &DeviceClass::OnSetAnalogInputStatusBits));
    }
    return AnalogInputStatusBits;
}

// 12. Smart pump.
void DeviceClass::PollSmartPumpState(uint8_t smartPumpState)
{
    // Everything below runs once per change of state, so the error screen for state 4 opens on
    // entering it and not on each pass.
    if (smartPumpState == SmartPumpState)
        return;
    GlobalOperations& g = GlobalObject();
    OnSetSmartPumpState(smartPumpState);
    if (smartPumpState == 4) {
        XPtr<Core::Group> screen = ScreenTable::New(ScreenNo::ErrorScreen);
        if (auto* error = EwCastObject<ResultCodeScreen>(screen))
            error->OnSetrc(288);
        (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
        // Replaces just the smart pump group of UIState with 1: 0x321 becomes 0x311. The text goes
        // both to the field object and to the register.
        const XString text = EwNewStringUInt((FreshUIState() & ~kUIStateSmartPumpMask) | 0x10);
        QVRF_UIState_EW.OnSetFieldValue(text);
        (void)g.SetQVRFieldValue(QVRF_UIState_EW.FieldNum, text);
        RaiseError(288);
    } else {
        EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetSmartPumpState, &DeviceClass::OnSetSmartPumpState));
        // States 10 and 9 have a code each. Moving from 10 to 9 clears 286 and raises 287; a state
        // such as 0 clears both.
        RaiseOrClear(smartPumpState == 10, 286);
        RaiseOrClear(smartPumpState == 9, 287);
        ClearError(288);
    }
}

// 13. Line flushing.
void DeviceClass::PollLineFlushState(uint8_t lineFlushState)
{
    if (lineFlushState != LineFlushState) {
        OnSetLineFlushState(lineFlushState);
        EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetLineFlushState, &DeviceClass::OnSetLineFlushState));
    }
}

// 14. Security level.
void DeviceClass::PollSecurityLevel(int8_t securityLevel)
{
    if (securityLevel != SystemSecurity) {
        // SystemSecurity still holds the old level, so this runs on leaving level 3. It has to
        // come before the assignment below.
        if (SystemSecurity == 3) {
            (void)GlobalObject().UpdateKFactorProdArray();
            GlobalObject().CheckCustomHomeFields();
        }
        SystemSecurity = securityLevel;
        EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetSystemSecurity, &DeviceClass::OnSetSystemSecurity));
    }
}

// 15. Feature state, and the dP and host bits of UIState it settles.
void DeviceClass::PollFeatureStatus(uint32_t featureStatusBits)
{
    // An unchanged word is ignored, so the fault signals below come with a change of the feature
    // bits and are not repeated while a fault merely persists.
    if (featureStatusBits == FeatureStatusBits)
        return;
    OnSetFeatureStatusBits(featureStatusBits);
    RaiseOrClear(featureStatusBits & FEAT_DENSITY_ERROR, 292);
    RaiseOrClear(featureStatusBits & FEAT_MASS_METER_ERROR, 285);
    const bool dPFault = featureStatusBits & (FEAT_DP_TRANSDUCER_ERROR | FEAT_DP_OVERRANGE);
    if (dPFault && SystemSecurity != 3 && SystemSecurity != 2)
        EwSignal(EwNewSlot(this, &DeviceClass::ondPShutdownError), this);
    // Once neither dP fault bit is set, the whole dP group is cleared, not just bit 0x2: 0x102
    // becomes 0x100.
    if ((UIStateValue() & 0x2) && !dPFault) {
        WriteUIState(FreshUIState() & ~kUIStatedPMask);
        EwNotifyRefObservers(EwNewRef(&QVRF_UIState_EW, &::QVRFields::QVRField::OnGetFieldValue,
                                      &::QVRFields::QVRField::OnSetFieldValue));
    }
    if (featureStatusBits & FEAT_HOST_TIMEOUT) {
        // A host group that is not zero means the timeout is already being dealt with, so neither
        // the signal nor the code is repeated.
        if ((FreshUIState() & kUIStateHostMask) == 0) {
            EwSignal(EwNewSlot(this, &DeviceClass::onQVRHostError), this);
            RaiseError(284);
        }
    } else {
        WriteUIState(FreshUIState() & ~kUIStateHostMask);
        ClearError(284);
    }
    EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetFeatureStatusBits, &DeviceClass::OnSetFeatureStatusBits));
}

// 18. Delivery state.
void DeviceClass::PollDeliveryStatus(uint32_t deliveryStatus, uint8_t printerStatus)
{
    // A newly built screen forces a run even with an unchanged word, so that its observers get the
    // current state.
    if (!ScreenUpdateNeeded && deliveryStatus == DeliveryStatus)
        return;
    GlobalOperations& g = GlobalObject();
    // Both edges need the old word, so they are worked out before DeliveryStatus is overwritten.
    const bool wasActive = DeliveryStatus & REG_DELIVERY_ACTIVE;
    const bool isActive = deliveryStatus & REG_DELIVERY_ACTIVE;
    if (!wasActive && isActive) {
        OnSetKnownActiveDelivery(false);
        OnSetSpeedUpCounter(true);
        // Arms the end prompts for this delivery; PollEndPrompts disarms them when it runs.
        OnSetBeginProcessingEndDelivery(true);
    } else if (wasActive && !isActive) {
        OnSetSpeedUpCounter(false);
    }
    DeliveryStatus = deliveryStatus;
    XPtr<::QVRFields::QVRReturnInfo> ticket = g.GetQVRFieldValue(QVRF_TicketRequired);
    if (ticket->ReturnCode == 0) {
        QVRF_TicketRequired_WM_EW.OnSetFieldValue(ticket->FieldValue);
        // Code 297 needs a connected printer, no delivery active, paused or printing, a pending
        // ticket, a ticket setting of 0 and printer bit 0x1 clear. If any of these fails, the code
        // is cleared. When the setting cannot be read, the code stays as it is.
        RaiseOrClear(PrinterConnected && !(deliveryStatus & (REG_DELIVERY_ACTIVE | REG_PAUSED | REG_PRINTING))
                         && (deliveryStatus & REG_TICKET_PENDING) && g.StringToInt32(ticket->FieldValue) == 0
                         && !(printerStatus & 0x1),
                     297);
    }
    const uint32_t uiState = UIStateValue();
    // Bits 0x100 and 0x20 hold this back only together: a UIState of 0x100 alone still lets it
    // through. Start prompts or bit 0x1 also hold it back.
    if ((deliveryStatus & REG_STATUS_UNREAD) && (uiState & 0x120) != 0x120 && !(deliveryStatus & REG_START_PROMPTS)
        && !(uiState & 0x1)) {
        // Only the stored word loses the active bit. If the register still reports it, the two
        // differ on the next pass and this method runs again.
        DeliveryStatus &= ~REG_DELIVERY_ACTIVE;
        EwSignal(EwNewSlot(this, &DeviceClass::PerformBlackAndWhiteTest), this);
    }
    // These tests use the word as the register gave it, not the stored copy that may just have
    // lost its active bit.
    RaiseOrClear(deliveryStatus & REG_POWER_LOSS_END, 298);
    RaiseOrClear(deliveryStatus & REG_NO_FLOW_END, 296);
    RaiseOrClear(deliveryStatus & REG_PULSER_REVERSAL_SHUTDOWN, 247);
    RaiseOrClear(deliveryStatus & REG_LOW_FLOW_TIMEOUT, 248);
    RaiseOrClear(deliveryStatus & REG_HIGH_FLOW_TIMEOUT, 249);
    RaiseOrClear(deliveryStatus & REG_TEMPERATURE_SHUTDOWN, 293);
    EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetDeliveryStatus, &DeviceClass::OnSetDeliveryStatus));
}

// 19. Board status.
void DeviceClass::PollBoardStatus(uint32_t statusBits)
{
    if (statusBits != StatusBits) {
        OnSetStatusBits(statusBits);
        RaiseOrClear(statusBits & IOB_CLOCK_FAULT, 250);
        RaiseOrClear(statusBits & IOB_PULSER_FAULT, 251);
        RaiseOrClear(statusBits & IOB_PARAMETER_FAULT, 252);
        EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetStatusBits, &DeviceClass::OnSetStatusBits));
    }
}

// 20-24. Inputs, outputs, printer, pump and print.
void DeviceClass::PollIOAndPrinterStatus(const StatusWords& words)
{
    if (words.ioInputStatusBits != IOInputStatusBits) {
        OnSetIOInputStatusBits(words.ioInputStatusBits);
        EwNotifyRefObservers(
            EwNewRef(this, &DeviceClass::OnGetIOInputStatusBits, &DeviceClass::OnSetIOInputStatusBits));
    }
    if (words.ioOutputStatusBits != IOOutputStatusBits) {
        OnSetIOOutputStatusBits(words.ioOutputStatusBits);
        EwNotifyRefObservers(
            EwNewRef(this, &DeviceClass::OnGetIOOutputStatusBits, &DeviceClass::OnSetIOOutputStatusBits));
    }
    // Status, pause need and connection are all announced through the PrinterStatus property, so
    // one observer covers the three.
    const XRef printerRef = EwNewRef(this, &DeviceClass::OnGetPrinterStatus, &DeviceClass::OnSetPrinterStatus);
    if (words.printerStatus != PrinterStatus) {
        OnSetPrinterStatus(words.printerStatus);
        EwNotifyRefObservers(printerRef);
    }
    // Asked for at this point and not taken from the snapshot.
    const bool printerPauseNeeded = EWIsPauseOnPrintError();
    if (printerPauseNeeded != PrinterPauseNeeded) {
        OnSetPrinterPauseNeeded(printerPauseNeeded);
        EwNotifyRefObservers(printerRef);
    }
    if (words.printerConnected != PrinterConnected) {
        OnSetPrinterConnected(words.printerConnected);
        EwNotifyRefObservers(printerRef);
    }
    if (words.isPumpAndPrintActive != IsPumpAndPrintActive) {
        IsPumpAndPrintActive = words.isPumpAndPrintActive;
        EwNotifyRefObservers(
            EwNewRef(this, &DeviceClass::OnGetIsPumpAndPrintActive, &DeviceClass::OnSetIsPumpAndPrintActive));
    }
}

// 26. Start prompts.
void DeviceClass::PollStartPrompts()
{
    if (!(DeliveryStatus & REG_START_PROMPTS))
        return;
    GlobalOperations& g = GlobalObject();
    // Called before anything opens, so that the request is not answered again on later passes. The
    // stored DeliveryStatus keeps its bit until the next status poll.
    EWClearStartDeliveryPromptsFlag();
    // The index goes back to the start before the first prompt is looked up. If that lookup is
    // empty, the delivery begins at once, without a dialog.
    OnSetStartDeliveryPromptIndex(0);
    if (!g.GetNextStartDeliveryPrompt().empty()) {
        (void)g.OpenEditDialog(g.GetRootScreen(), QVRF_DeliveryPrompt, -1, XString());
    } else {
        (void)g.BeginDelivery(true);
        // The home screen is attached to the delivery status only when the idle screen really is a
        // HomeScreen.
        if (auto* home = EwCastObject<HomeScreen>(OnGetIdleScreen()))
            EwAttachRefObserver(
                home->StartDeliveryErrorSlot(),
                EwNewRef(this, &DeviceClass::OnGetBlackWhiteDelivStatus, &DeviceClass::OnSetBlackWhiteDelivStatus));
    }
}

// 27. End prompts.
void DeviceClass::PollEndPrompts()
{
    // The finished bit can stay set over many passes. The flag armed at the start of the delivery
    // makes this run once per delivery.
    if (!(DeliveryStatus & REG_DELIVERY_FINISHED) || !BeginProcessingEndDelivery)
        return;
    OnSetBeginProcessingEndDelivery(false);
    OnSetEndDeliveryPromptIndex(0);
    // With no end prompt configured nothing opens, and the flag stays disarmed until the next
    // delivery starts.
    if (!GlobalObject().GetNextEndDeliveryPrompt().empty())
        (void)GlobalObject().OpenEditDialog(GlobalObject().GetRootScreen(), QVRF_EndDeliveryPrompt, -1, XString());
}

void DeviceClass::PollWirelessWords()
{
    int32_t word = 0;
    // WirelessStatusBits also serves as the common signal for all four links: a Wi-Fi change
    // notifies its own observers and then those of this property.
    const XRef wireless = EwNewRef(this, &DeviceClass::OnGetWirelessStatusBits, &DeviceClass::OnSetWirelessStatusBits);
    // The comparison is reached only after a return of 0, so a failed call leaves the stored word
    // alone and whatever is in the shared variable is ignored.
    if (EWGetWirelessStatus(&word) == 0 && word != WirelessStatusBits) {
        OnSetWirelessStatusBits(word);
        EwNotifyRefObservers(wireless);
    }
    if (EWWiFiGetStatus(&word) == 0 && word != WifiStatusBits) {
        OnSetWifiStatusBits(word);
        EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetWifiStatusBits, &DeviceClass::OnSetWifiStatusBits));
        EwNotifyRefObservers(wireless);
    }
    if (EWBLGetStatus(&word) == 0 && word != BluetoothStatusBits) {
        OnSetBluetoothStatusBits(word);
        EwNotifyRefObservers(
            EwNewRef(this, &DeviceClass::OnGetBluetoothStatusBits, &DeviceClass::OnSetBluetoothStatusBits));
        EwNotifyRefObservers(wireless);
    }
    if (EWEthGetStatus(&word) == 0 && word != EthernetStatusBits) {
        OnSetEthernetStatusBits(word);
        EwNotifyRefObservers(
            EwNewRef(this, &DeviceClass::OnGetEthernetStatusBits, &DeviceClass::OnSetEthernetStatusBits));
        EwNotifyRefObservers(wireless);
    }
}

}  // namespace Application
