// The boot display and the first full field load after the I/O link is up.
//
// Start-up shows its texts through ew_show and ends them with ew_hide; each
// becomes a queued system event, handled here in a later GUI pass in the
// order they came: every boot text, boot completion, then the first load,
// which ends by starting the poller. The first load runs again, at once,
// after a language change (ReInitialize) and after a clear-all or a
// configuration load.
#include "gui/bridge/device_class.h"

#include <string>

#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "foundation/stand_ins/stand_in_support.h"
#include "gui/bridge/can_wireless_natives.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/event_contexts.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/global_operations.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

// Step 5 of the first load tests this bit of the UI state and clears it before it signals the
// board update, so a later load does not start the same update again.
constexpr uint32_t kUIStateUpgraded = 0x80000000u;
constexpr uint32_t kUIStateBoardUpdateWaiting = 0x10000000u;

// The GUI type of a catalogue type.
uint8_t gui_type_of(uint8_t type)
{
    // The tests run from the top down, and each relies on the ones before it. So 120 gives 50, 95
    // gives 90, 85 gives 80, 79 and 10 give 50, and 9 stays 9.
    if (type > 99)
        return 50;
    if (type >= 90)
        return 90;
    if (type >= 80)
        return 80;
    if (type >= 10)
        return 50;
    return type;
}

// The boot display's events are traced as they are handled, so that the
// start-up's texts and their end can be followed from outside the program
// (the boot display itself is gone once the start-up is over).
void trace_boot_event(const char* event, const XString& text = XString())
{
    std::string line;
    // A line break is written as a backslash and an n, so one event stays on one trace line. Going
    // byte by byte is sound for UTF-8, because no byte of a multi-byte character equals the line
    // break.
    for (char c : EwStringToUtf8(text))
        line += c == '\n' ? std::string("\\n") : std::string(1, c);
    if (text.empty())
        stand_in_trace("%s", event);
    else
        stand_in_trace("%s %s", event, line.c_str());
}

// Builds the text shown in place of a value that could not be read: the error word and the
// separator in the current language, then the return code in decimal.
XString read_error_text(uint16_t rc)
{
    return EwGetVariantOfString(QVRStringsError) + EwGetVariantOfString(QVRStringsLabelSeparator) + EwNewStringUInt(rc);
}

}  // namespace

// ---- Triggers ----

void DeviceClass::BootStartTriggerEvent(const XString& info)
{
    // The handler runs in a later pass, so the text has to travel with the event. It is put into a
    // new context object before the trigger, and onBootStartEvent takes it out again.
    XPtr<BootContext> context = EwNewObject<BootContext>();
    context->OnSetInfo(info);
    BootStartEvent.Trigger(context.get());
}

void DeviceClass::BootCompleteTriggerEvent() { BootCompleteEvent.Trigger(nullptr); }

void DeviceClass::InitializeQVP02TriggerEvent() { QVP02InitializeEvent.Trigger(nullptr); }

// Signals the load's slot directly instead of triggering the queued event, so the load has
// finished when this returns. The language step of onQVP02Init relies on that for its nested run.
void DeviceClass::ReInitialize() { EwSignal(EwNewSlot(this, &DeviceClass::onQVP02Init), this); }

void DeviceClass::OnSetBootScreen(Core::Group* value)
{
    if (value == BootScreen.get())
        return;
    BootScreen = XPtr<Core::Group>(value);
    EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetBootScreen, &DeviceClass::OnSetBootScreen));
}

void DeviceClass::OnSetIdleScreen(Core::Group* value)
{
    if (value == IdleScreen.get())
        return;
    IdleScreen = XPtr<Core::Group>(value);
    EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetIdleScreen, &DeviceClass::OnSetIdleScreen));
}

// ---- Boot display ----

void DeviceClass::onBootStartEvent(XObject*)
{
    // The first text creates the screen and later texts reuse it. The root is reached through the
    // idle screen; with no idle screen the boot screen is still created and takes the text, but it
    // is not added to a root here.
    if (!BootScreen) {
        Core::Root* root = IdleScreen ? IdleScreen->GetRoot() : nullptr;
        XPtr<Core::Group> screen = ScreenTable::New(ScreenNo::BootInfo);
        OnSetBootScreen(screen.get());
        if (root && screen) {
            root->Add(screen.get(), 0);
            root->BeginModal(screen.get());
        }
    }
    // Texts run together; a line break comes with its text.
    auto* context = EwCastObject<BootContext>(BootStartEventHandler.Context);
    trace_boot_event("BootStartEvent", context ? context->Info : XString());
    // The text is appended only if the screen is a BootTextScreen and a context came with the
    // event; otherwise it appears in the trace alone.
    if (auto* screen = EwCastObject<BootTextScreen>(BootScreen.get()); screen && context)
        screen->AppendBootText(context->Info);
}

// Reads the values behind the two field tables up to the given bounds and stores what changed.
// Both boot completion and the first load use it. A table slot may be null and is then skipped.
void DeviceClass::LoadFieldValues(int32_t registerBound, int32_t pseudoBound)
{
    auto load = [&](::QVRFields::QVRField* field) {
        if (!field)
            return;
        // The read uses the field's own number, not its place in the table, and so does the
        // notification below. The order of a table therefore does not matter here.
        XPtr<::QVRFields::QVRReturnInfo> read = GlobalObject().GetQVRFieldValue(field->FieldNum);
        if (read->ReturnCode == 0) {
            // An unchanged value returns before the setter and the notification, so a repeated
            // load wakes only the observers of fields that differ. A failed read has no such
            // shortcut: its error text is set and announced each time.
            if (EwCompString(read->FieldValue, field->FieldValue) == 0)
                return;
            field->OnSetFieldValue(read->FieldValue);
        } else {
            field->OnSetFieldValue(read_error_text(read->ReturnCode));
        }
        EwNotifyObjObservers(this, uint32_t(field->FieldNum));
    };
    for (int32_t i = 0; i < registerBound; ++i)
        load(QVRFields[i]);
    for (int32_t i = 0; i < pseudoBound; ++i)
        load(QVRPsuedoFields[i]);
}

void DeviceClass::onBootCompleteEvent(XObject*)
{
    trace_boot_event("BootCompleteEvent");
    if (BootScreen)
        GlobalObject().CloseModalScreen(BootScreen.get());
    BootComplete = true;
    // The corruption check comes before the values are loaded, so the clear-all notice is already
    // open when the fields change beneath it.
    OnSetIsMemoryCorrupt(EWParameterBlockCRCErrors());
    if (IsMemoryCorrupt) {
        XPtr<Core::Group> notice = ScreenTable::New(ScreenNo::ClearAllInfo);
        OnSetClearAllInfo(notice.get());
        (void)GlobalObject().LoadNewScreen(GlobalObject().GetRootScreen(), notice.get());
    }
    LoadFieldValues(MaxQVRKxFields, NumQVRPsuedoFields);
    const uint32_t deliveryStatus = EWGetDeliveryStatus();
    // Either bit is enough: a delivery that is still active or paused when the boot ends was under
    // way before the start, so it is flagged as paused by a power failure and observers are told.
    if (deliveryStatus & (REG_PAUSED | REG_DELIVERY_ACTIVE)) {
        OnSetPowerFailDeliveryPaused(true);
        EwNotifyRefObservers(
            EwNewRef(this, &DeviceClass::OnGetPowerFailDeliveryPaused, &DeviceClass::OnSetPowerFailDeliveryPaused));
    }
}

// ---- First field load ----

void DeviceClass::LoadFieldAttributes(::QVRFields::QVRField* field, uint16_t catalogueNum, bool keepType,
                                      bool widthRule, int8_t& security, uint8_t& type, uint8_t& size)
{
    (void)EWGetFieldSecurity(catalogueNum, &security);
    (void)EWGetFieldType(catalogueNum, &type);
    (void)EWGetFieldSize(catalogueNum, &size);
    // The null test stands after the three catalogue calls on purpose: an empty slot still updates
    // security, type and size, which the next field inherits if one of its own calls delivers
    // nothing.
    if (!field)
        return;
    field->OnSetFieldSecurity(security);
    // With keepType the field's present type stays, and the width choice further down then follows
    // that type instead of the catalogue's.
    if (!keepType)
        field->OnSetFieldType(gui_type_of(type));
    field->OnSetFieldWidth(size);
    // The first argument selects what is read: 1 the default, 2 the minimum, 3 the maximum. These
    // reads use the field's own number, while the catalogue calls above use catalogueNum. A
    // default that does not read leaves the old one in place.
    XPtr<::QVRFields::QVRReturnInfo> def = GlobalObject().GetFieldTypeFieldValue(1, field->FieldNum);
    if (def->ReturnCode == 0)
        field->OnSetDefaultValue(def->FieldValue);
    XPtr<::QVRFields::QVRReturnInfo> min = GlobalObject().GetFieldTypeFieldValue(2, field->FieldNum);
    XPtr<::QVRFields::QVRReturnInfo> max = GlobalObject().GetFieldTypeFieldValue(3, field->FieldNum);
    // A limit that cannot be read counts as an empty text, so it adds nothing to the width worked
    // out below.
    const XString minText = min->ReturnCode == 0 ? min->FieldValue : XString();
    const XString maxText = max->ReturnCode == 0 ? max->FieldValue : XString();
    // For type 0 the maximum is itself the width: a maximum of "20" gives 20 characters. For other
    // types the longer limit text decides: "-100" and "99" give 4. Both results are cut to 8 bits.
    if (field->FieldType == 0) {
        field->OnSetFieldWidth(uint8_t(GlobalObject().StringToInt32(maxText)));
    } else {
        field->OnSetFieldWidth(uint8_t(std::max(minText.size(), maxText.size())));
        // This one field gets a fixed width of 8 whatever its limits say. The rule is switched on
        // for the register table and off for the pseudo fields.
        if (widthRule && field->FieldNum == QVRF_CompensationParam)
            field->OnSetFieldWidth(8);
    }
}

void DeviceClass::onQVP02Init(XObject*)
{
    trace_boot_event("QVP02InitializeEvent");
    // Counted at the start of each run, so that the language step can tell whether a nested load
    // has already taken place.
    ++loadsBegun_;
    // 1. Bounds.
    BaseQVRKxFields = 256;
    // The bounds must be set before anything below: the value and attribute loops run up to them,
    // and LoadFieldLists uses this one to decide which numbers name a register field.
    MaxQVRKxFields = 445;
    NumQVRPsuedoFields = 106;

    // 2-4. The product and every value.
    OnSetCurrentCalibration(
        uint8_t(GlobalObject().StringToInt32(GlobalObject().GetQVRFieldValue(QVRF_ProductNumber)->FieldValue)));
    LoadFieldValues(MaxQVRKxFields, NumQVRPsuedoFields);
    // These fields are not read from anywhere here. Each load puts them back to their default and
    // notifies their observers even if nothing changed.
    for (::QVRFields::QVRField* field : EWPsuedoFields) {
        if (!field)
            continue;
        field->OnSetFieldValue(field->DefaultValue);
        EwNotifyObjObservers(this, uint32_t(field->FieldNum));
    }

    // 5. A completed application upgrade starts the board update.
    uint32_t uiState = FreshUIState();
    if (uiState & kUIStateUpgraded) {
        if (uiState & kUIStateBoardUpdateWaiting)
            WriteUIState(FreshUIState() & ~kUIStateBoardUpdateWaiting);
        OnSetUpgradeKD7000Complete(true);
        // Masks a newly fetched state, not uiState. With uiState at 0x90000000, masking the old
        // copy would write 0x10000000 and bring back the waiting bit cleared just before.
        WriteUIState(FreshUIState() & ~kUIStateUpgraded);
        // The bits are cleared before this signal. The language step may run this whole load
        // again, nested, and that run must not find the upgrade bit still set and start a second
        // update.
        EwSignal(EwNewSlot(this, &DeviceClass::onKD7000FlashComplete), this);
    }

    // 6-7. Attributes from the catalogue; a value a call does not deliver
    // keeps the previous field's.
    int8_t security = 0;
    // One set of variables serves both loops, so what is carried over passes from the last
    // register slot to the first pseudo field as well.
    uint8_t type = 0, size = 0;
    for (int32_t i = 0; i < MaxQVRKxFields; ++i)
        LoadFieldAttributes(QVRFields[i], uint16_t(i), false, true, security, type, size);
    for (int32_t i = 0; i < NumQVRPsuedoFields; ++i) {
        ::QVRFields::QVRField* field = QVRPsuedoFields[NumQVRPsuedoFields - 1 - i];
        // The pseudo table is walked from its end while the catalogue number rises: with 106
        // fields, i = 0 pairs slot 105 with QVRF_BasePsuedoFields, and i = 105 pairs slot 0 with
        // that base plus 105. Reordering the table breaks this pairing. The profile field keeps
        // its own type.
        LoadFieldAttributes(field, uint16_t(QVRF_BasePsuedoFields + i), field && field->FieldNum == QVRF_Profile, false,
                            security, type, size);
    }

    // 8-11. Wireless, profiles and services.
    MaxWirelessConnections = EWGetMaxWirelessConnections();
    // Must come before LoadFieldLists: it sets MaxSetupFields, which that method reads, and it
    // sets MaxHomeFields to 55, which that method then replaces with the real count.
    LoadProfilesAndServices();

    // 12-13. Boards. The I/O board's revision letter, as its character code,
    // at every load: A to I lack the supply voltage and the analog port. A
    // revision not known (unread, or none given) counts as J or later.
    const uint32_t revision = uint16_t(GlobalObject().StringToUInt32(QVRF_IOBoardHardwareRev_EW.FieldValue));
    // 'A' to 'I' are the codes 65 to 73, so a value of "73" gives false, while "74" and 0 give
    // true. LoadFieldLists reads this flag to filter the home fields, so it has to be set first.
    OnSetIsBoardRevJOrHigher(!(revision >= 'A' && revision <= 'I'));
    XPtr<::QVRFields::QVRReturnInfo> boards = GlobalObject().GetQVRFieldValue(QVRF_NumSDXBoards);
    // If the count does not read, the previous one stays, and whether sensor boards are present is
    // judged from that.
    if (boards->ReturnCode == 0)
        QVRF_NumSDXBoards_EW.OnSetFieldValue(boards->FieldValue);
    OnSetSondrixBoardsPresent(GlobalObject().StringToInt32(QVRF_NumSDXBoards_EW.FieldValue) > 0);

    // 14-16. Home, setup and split-screen fields.
    LoadFieldLists();
    GlobalObject().CheckCustomHomeFields();
    OnSetNumActiveErrors(0);

    // 17. Status words; no errors are derived and no dialog opens here.
    LoadStatusWords();

    // 18. Sensor-board live values and averages, without notification.
    if (SondrixBoardsPresent) {
        // Writing the port index selects the port that the following read refers to, so the two
        // calls belong together. Index 0 fills GUIF_SondrixLive1, index 5 the field five numbers
        // on. If the index is refused, that port's field keeps its value.
        for (int32_t k = 0; k < 6; ++k)
            if (GlobalObject().SetQVRFieldValue(QVRF_SDXAnalogPortIX, EwNewStringInt(k)) == 0) {
                XPtr<::QVRFields::QVRReturnInfo> live = GlobalObject().GetQVRFieldValue(QVRF_SDXAnalogPortValueLive);
                if (::QVRFields::QVRField* field = GlobalObject().GetQVRField(GUIF_SondrixLive1 + k);
                    field && live->ReturnCode == 0)
                    field->OnSetFieldValue(live->FieldValue);
            }
        // The averages use the same select-then-read pair in a pass of their own, with index 0
        // going to GUIF_SondrixAverage1.
        for (int32_t k = 0; k < 6; ++k)
            if (GlobalObject().SetQVRFieldValue(QVRF_SDXAnalogPortIX, EwNewStringInt(k)) == 0) {
                XPtr<::QVRFields::QVRReturnInfo> average =
                    GlobalObject().GetQVRFieldValue(QVRF_SDXAnalogPortValueAverage);
                if (::QVRFields::QVRField* field = GlobalObject().GetQVRField(GUIF_SondrixAverage1 + k);
                    field && average->ReturnCode == 0)
                    field->OnSetFieldValue(average->FieldValue);
            }
    }

    // 19-20.
    for (int32_t i = 2; i < int32_t(GlobalObject().SelectableBoardListItems.size()); ++i)
        GlobalObject().SelectableBoardListItems[i] =
            EwGetVariantOfString(QVRStringsBoardPrefix) + EwNewStringInt(i - 1);
    (void)GlobalObject().UpdateKFactorProdArray();
    GlobalObject().ReadAllTankLevelParams();
    GlobalObject().ReadWasteOilParams();

    // 21-23. Day or night, backlight, language.
    XPtr<::QVRFields::QVRReturnInfo> dayNight = GlobalObject().GetQVRFieldValue(QVRF_DayNightMode);
    // Acts only on a mode that was read and is 0; after a failed read the styles and open dialogs
    // are left as they are.
    if (dayNight->ReturnCode == 0 && GlobalObject().StringToInt32(dayNight->FieldValue) == 0
        && !EwStylesContains(EwGetStyles(), 1)) {
        EwSetStyles(EwGetStyles() | 0x2u);
        (void)GlobalObject().PopAllModalDialogs();
        if (Core::Root* root = GlobalObject().GetRootScreen())
            root->OnSetStyles(EwGetStyles());
        // What the root's day-and-night update does without its menu.
        if (auto* home = EwCastObject<HomeScreen>(IdleScreen.get()))
            home->UpdateDayNightMode();
    }
    GlobalObject().ApplyBackLightSetting();
    // A language change re-initialises every object, and the global object's
    // re-initialisation runs this load once more, nested, so that the lists
    // built from labels (the home and setup field choices) take the new
    // language. The global object does so only once polling has started, so
    // on the very first load the nested run is made here, after the
    // re-initialisation has relabelled the field objects.
    XPtr<::QVRFields::QVRReturnInfo> language = GlobalObject().GetQVRFieldValue(QVRF_Language);
    if (language->ReturnCode == 0) {
        const int32_t previousLanguage = EwGetLanguage();
        // Taken before the language is set, because a re-initialisation inside EwSetLanguage may
        // run the load. If the count was 1 and is 2 afterwards, the nested load is done and none
        // is added here.
        const uint32_t loadsBefore = loadsBegun_;
        EwSetLanguage(KitLanguageOf(GlobalObject().StringToInt32(language->FieldValue)));
        // The nested run finds the language already set, sees no change and does not nest again.
        // This outer run then carries on with its last steps.
        if (EwGetLanguage() != previousLanguage && loadsBegun_ == loadsBefore)
            ReInitialize();
    }

    // 24-25. Shutdowns pending from before the restart.
    if (FreshUIState() & 0x1u)
        EwSignal(EwNewSlot(this, &DeviceClass::ondPShutdownError), this);
    // Uses the word fetched by LoadStatusWords above, so that call must stay ahead of this test.
    // Any one of the three bits is enough.
    if (AnalogInputStatusBits & (0x2u | 0x4u | 0x8u))
        EwSignal(EwNewSlot(this, &DeviceClass::onWaterSensorError), this);

    // 26. Polling starts.
    FieldUpdateTimerActive = true;
    // The poller is started last, so that its first pass finds the bounds, values, attributes and
    // lists in place.
    FieldUpdateTimer.OnSetEnabled(true);
    if (IdleScreen)
        IdleScreen->InvalidateViewState();
}

// Fetches each status word and, where it differs from the member, stores it and notifies the
// observers. A word that has not changed causes no notification, which keeps a repeated load
// quiet.
void DeviceClass::LoadStatusWords()
{
    const int8_t security = EWGetSecurityLevel();
    if (security != SystemSecurity) {
        SystemSecurity = security;
        EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetSystemSecurity, &DeviceClass::OnSetSystemSecurity));
    }
    const uint32_t deliveryStatus = EWGetDeliveryStatus();
    if (deliveryStatus != DeliveryStatus) {
        // Assigned directly, as are the security level and the pump-and-print flag, so nothing
        // that the setter might do besides storing happens during the load. The observers are
        // therefore told explicitly.
        DeliveryStatus = deliveryStatus;
        EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetDeliveryStatus, &DeviceClass::OnSetDeliveryStatus));
    }
    const uint32_t statusBits = EWGetDeliveryStatusBits();
    if (statusBits != StatusBits) {
        OnSetStatusBits(statusBits);
        EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetStatusBits, &DeviceClass::OnSetStatusBits));
    }
    const uint8_t printerStatus = EWGetPrinterStatus();
    if (printerStatus != PrinterStatus) {
        OnSetPrinterStatus(printerStatus);
        EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetPrinterStatus, &DeviceClass::OnSetPrinterStatus));
    }
    const bool pumpAndPrint = EWIsPumpAndPrintActive();
    if (pumpAndPrint != IsPumpAndPrintActive) {
        IsPumpAndPrintActive = pumpAndPrint;
        EwNotifyRefObservers(
            EwNewRef(this, &DeviceClass::OnGetIsPumpAndPrintActive, &DeviceClass::OnSetIsPumpAndPrintActive));
    }
    const uint32_t inputs = EWGetIOInputStatusBits();
    if (inputs != IOInputStatusBits) {
        OnSetIOInputStatusBits(inputs);
        EwNotifyRefObservers(
            EwNewRef(this, &DeviceClass::OnGetIOInputStatusBits, &DeviceClass::OnSetIOInputStatusBits));
    }
    const uint32_t outputs = EWGetIOOutputStatusBits();
    if (outputs != IOOutputStatusBits) {
        OnSetIOOutputStatusBits(outputs);
        EwNotifyRefObservers(
            EwNewRef(this, &DeviceClass::OnGetIOOutputStatusBits, &DeviceClass::OnSetIOOutputStatusBits));
    }
    const bool connected = EWIsPrinterConnected();
    if (connected != PrinterConnected) {
        OnSetPrinterConnected(connected);
        EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetPrinterStatus, &DeviceClass::OnSetPrinterStatus));
    }
    const uint32_t analog = EWGetAnalogStatusBits();
    if (analog != AnalogInputStatusBits) {
        OnSetAnalogInputStatusBits(analog);
        EwNotifyRefObservers(
            EwNewRef(this, &DeviceClass::OnGetAnalogInputStatusBits, &DeviceClass::OnSetAnalogInputStatusBits));
    }
}

void DeviceClass::LoadProfilesAndServices()
{
    GlobalOperations& g = GlobalObject();
    MaxProfiles = 16;
    // Each pass makes profile p the current one, because the name read that follows refers to the
    // current profile. The default profile is selected again after the loop; without that, the
    // last one would stay current.
    for (int32_t p = 0; p < MaxProfiles; ++p) {
        (void)EWUseProfileIX(uint16_t(p));
        XPtr<::QVRFields::QVRReturnInfo> name = g.GetQVRFieldValue(QVRF_ProfileName);
        // A name that does not read leaves the earlier entry, which is then copied into both
        // lists, so entry p still belongs to profile p.
        if (name->ReturnCode == 0)
            g.ProfileListItems[p] = name->FieldValue;
        QVRF_ProfileIX_EW.ListItems.Set(p, g.ProfileListItems[p]);
        QVRF_ProfileIX_EW.ActiveListItems.Set(p, g.ProfileListItems[p]);
    }
    (void)EWUseDefaultProfileIX();
    QVRF_ProfileIX_EW.ListSize = 16;
    QVRF_ProfileIX_EW.ActiveListSize = 16;

    MaxServices = 17;
    MaxHomeFields = 55;
    MaxDynamicHomeFields = 55;
    MaxSetupFields = 20;
    MaxSplitScreenFields = 3;
    ::QVRFields::QVRField* const pickers[] = {&EWF_PsuedoServices,          &EWF_PsuedoBluetoothServices,
                                              &EWF_PsuedoWifiServices,      &EWF_PsuedoEthernetServices,
                                              &EWF_PsuedoAnalogServiceType, &EWF_PsuedoSDXAnalogServiceType};
    // The offers below only add to these counts, so without this reset a second load, for instance
    // after a language change, would count the services twice.
    for (::QVRFields::QVRField* picker : pickers)
        picker->ActiveListSize = 0;
    auto offer = [](::QVRFields::QVRField& picker, int32_t s) {
        picker.ActiveListItems.Set(s, picker.ListItems[s]);
        ++picker.ActiveListSize;
    };
    for (int32_t s = 0; s < MaxServices; ++s) {
        // Selects the service that the name and type reads refer to. A service that cannot be
        // selected or named is skipped, and its list entries stay as they were.
        if (g.SetQVRFieldValue(QVRF_ServiceIX, EwNewStringInt(s)) != 0)
            continue;
        XPtr<::QVRFields::QVRReturnInfo> name = g.GetQVRFieldValue(QVRF_ServiceName);
        if (name->ReturnCode != 0)
            continue;
        g.ServiceNameListItems[s] = name->FieldValue;
        for (::QVRFields::QVRField* picker : pickers)
            picker->ListItems.Set(s, name->FieldValue);
        XPtr<::QVRFields::QVRReturnInfo> kind = g.GetQVRFieldValue(QVRF_ServiceType);
        // Without a type the service keeps its name in the full lists but is offered in no active
        // list.
        if (kind->ReturnCode != 0)
            continue;
        const int32_t flags = g.StringToInt32(kind->FieldValue);
        // All five low bits together mean a service for the first four pickers, so the order of
        // the pickers array matters. Otherwise the first matching test wins: 0x21 goes to the
        // plain services only, 0x60 to Ethernet only, and 0x06 to none.
        if ((flags & 0x1F) == 0x1F) {
            for (int32_t k = 0; k < 4; ++k)
                offer(*pickers[k], s);
        } else if (flags & 0x01) {
            offer(EWF_PsuedoServices, s);
        } else if (flags & 0x08) {
            offer(EWF_PsuedoBluetoothServices, s);
        } else if (flags & 0x10) {
            offer(EWF_PsuedoWifiServices, s);
        } else if (flags & 0x40) {
            offer(EWF_PsuedoEthernetServices, s);
        } else if (flags & 0x20) {
            // An analog service is offered in both analog pickers, the I/O board's and the sensor
            // boards'.
            offer(EWF_PsuedoAnalogServiceType, s);
            offer(EWF_PsuedoSDXAnalogServiceType, s);
        }
    }
    // The full lists have a fixed size of 17, one entry for each service index, whether or not its
    // name could be read.
    for (::QVRFields::QVRField* picker : pickers)
        picker->ListSize = 17;
}

void DeviceClass::LoadFieldLists()
{
    int32_t taken = 0;
    // Copies the home field numbers without gaps and leaves out three that need board revision J
    // or later. A table of 55 that holds each of them once would give 52 on an older board.
    for (uint16_t n : HomeFieldNumber) {
        if ((n == QVRF_SupplyVoltage || n == QVRF_AnalogPortValueLive || n == QVRF_AnalogPortValueAverage)
            && !IsBoardRevJOrHigher)
            continue;
        HomeFields[taken++] = n;
    }
    // From here on this is the number of fields kept; slots of HomeFields beyond it are not
    // listed.
    MaxHomeFields = taken;
    for (int32_t i = 0; i < 20; ++i)
        SetupFields[i] = SetupFieldNumber[i];
    for (int32_t i = 0; i < 3; ++i)
        SplitScreenFields[i] = SplitScreenFieldNumber[i];

    // Accepts a number from three ranges: the registers, the pseudo fields, and the GUI's own
    // fields, whose upper bound is inclusive and which must also be found. It keeps fill from
    // looking up numbers outside them.
    auto names_field = [&](int32_t n) {
        return (n >= 0 && n < MaxQVRKxFields)
            || (n >= QVRF_BasePsuedoFields && n < QVRF_BasePsuedoFields + QVRF_NumPsuedoFields)
            || (n >= GUIF_First && n <= GUIF_Last && GlobalObject().GetQVRField(n));
    };
    auto fill = [&](::QVRFields::QVRField& list, const int32_t* fields, int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            XString label;
            // A number that names no field leaves the label empty but still takes its entry, so
            // entry i of the list stays in step with fields[i].
            if (fields[i] != QVRF_NoField && names_field(fields[i]))
                if (::QVRFields::QVRField* field = GlobalObject().GetQVRField(fields[i]))
                    label = field->FieldLabel;
            list.ListItems.Set(i, label);
            list.ActiveListItems.Set(i, label);
        }
        list.ListSize = count;
        list.ActiveListSize = count;
    };
    fill(QVRF_ProfileHomeFieldIX_EW, HomeFields.data(), MaxHomeFields);
    fill(QVRF_ProfileSetupFieldIX_EW, SetupFields.data(), MaxSetupFields);
}

}  // namespace Application
