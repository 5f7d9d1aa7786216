// The walk's parts over the screens as the cleared records leave them: the
// screen table, the dialogs and their forms, the message box's messages, the
// error screen's forms, the field editors, the ready screen's statuses, the
// delivery screens and the wireless pages' statuses.
#include "tests/gui/walk/screen_walk.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <mutex>
#include <utility>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/log_dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/kit/harness/gui_harness.h"
#include "gui/screens/logs_wireless/wireless_page.h"
#include "gui/texts/texts.h"

namespace guiwalk {

namespace No = Application::ScreenNo;

namespace {

XString text(const XStringConstant& constant) { return EwGetVariantOfString(constant); }

}  // namespace

void Walk::screenTable(const std::string& prefix)
{
    // The screens that stand only in a state of their own: the ready
    // screen, the delivery screens and the wizard (deliveries(),
    // readyStatuses(), wizard()), the ticket screens (tickets()).
    const int16_t inState[] = {No::CalibrationDelivery,          No::DeliverySetupScreen, No::DetailedPumpAndPrint,
                               No::DetailedPumpAndPrintDelivery, No::FullDelivery,        No::SaleNumberSelect,
                               No::SaleNumberSelectQR,           No::TicketLookUp};
    for (int16_t n = 35; n <= Application::kLastScreenNumber; ++n) {
        if (std::find(std::begin(inState), std::end(inState), n) != std::end(inState))
            continue;
        if (XPtr<Core::Group> screen = Application::ScreenTable::New(n))
            open(screen, prefix + "screen_" + std::to_string(n));
    }
    for (int16_t after : {No::WirelessScreen4After, No::ServicesScreen1After, No::TankSetupScreenAfter,
                          No::WasteOilSetupAfter, No::DeadmanSetup})
        open(Application::ScreenTable::NewUnnumbered(after), prefix + "screen_after_" + std::to_string(after));
}

void Walk::dialogs()
{
    // The dialogs with texts of their own as they open.
    // (The print dialog and the alarms need their causes: states().)
    for (int16_t number : {int16_t(0), int16_t(No::BootInfo), int16_t(4), int16_t(No::ClearAllInfo), int16_t(13)})
        open(Application::ScreenTable::New(number), "dialog_" + std::to_string(number));
    // The all-errors list with two errors.
    global_.AddToCurrentErrors(251);
    global_.AddToCurrentErrors(33);
    open(Application::ScreenTable::New(1), "dialog_1");
    global_.RemoveFromCurrentErrors(251);
    global_.RemoveFromCurrentErrors(33);
    // The log screen of each log.
    for (uint8_t type = 0; type <= 5; ++type) {
        XPtr<Core::Group> screen = Application::ScreenTable::New(No::LogScreen);
        if (auto* log = EwCastObject<Application::LogScreen>(screen.get()))
            (void)log->OnSetLogScreenType(type);
        open(screen, "log_" + std::to_string(type));
    }
    // The loading screen with each wait text, as the screen words it (set
    // on its text alone: the wait text itself would start the job).
    {
        XPtr<Core::Group> screen = Application::ScreenTable::New(No::LoadingScreen);
        auto* loading = EwCastObject<Application::LoadingScreen>(screen.get());
        open(screen, "loading", false);
        const XString separator = text(QVRStringsLoadingSeparator);
        const std::pair<const XStringConstant*, const XStringConstant*> waits[] = {
            {&QVRStringsClearAllWait, nullptr},
            {&QVRStringsSavingConfiguration, nullptr},
            {&QVRStringsLoadingConfiguration, nullptr},
            {&QVRStringsDeleteLogsWait, nullptr},
            {&QVRStringsUSBExportWait, nullptr},
            {&QVRStringsSDCardExportWait, nullptr},
            {&QVRStringsUSBMountWait, nullptr},
            {&QVRStringsSDCardMountWait, nullptr},
            {&QVRStringsFirmwareWait, nullptr},
            {&QVRStringsApplyWirelessWait, nullptr},
            {&QVRStringsFlashingKD7010Wait, nullptr},
            {&QVRStringsVerifyingKD7010Wait, nullptr},
            {&QVRStringsFlashingKD7011WaitPart1, &QVRStringsFlashingKD7011WaitPart2},
            {&QVRStringsVerifyingKD7011WaitPart1, &QVRStringsVerifyingKD7011WaitPart2},
        };
        int32_t i = 0;
        for (const auto& [wait, part2] : waits) {
            if (!loading || Top() != loading)
                break;
            loading->Info.OnSetString(part2 ? text(*wait) + EwNewStringInt(1) + separator + text(*part2) : text(*wait));
            current_ = "loading_" + std::to_string(++i);
            pass(2);
            stop(current_);
        }
        closeAll();
    }
    // The configuration-load error list.
    {
        XPtr<Core::Group> screen = Application::ScreenTable::NewUnnumbered(No::ErrorScreen);
        if (auto* errors = EwCastObject<Application::LoadConfigErrorsScreen>(screen.get()))
            errors->OnSetErrorText(text(QVRStringsConfigLoadNoErrorText));
        open(screen, "config_errors");
    }
}

void Walk::messages()
{
    // Every message of the message box but the empty ones (0, 41, 64).
    for (uint8_t command = 1; command <= 66; ++command) {
        if (command == 41 || command == 64)
            continue;
        XPtr<Core::Group> screen = Application::ScreenTable::New(No::ConfirmationScreen);
        if (auto* box = EwCastObject<Application::ConfirmationScreen>(screen.get()))
            box->OnSetCommand(command);
        open(screen, "message_" + std::to_string(command));
    }
}

void Walk::errors()
{
    // The codes whose text is the register's own in every language, and the
    // codes the error screen shows in a form of its own.
    // (The smart pump's alarm needs its cause: states().)
    for (uint16_t code : {100, 238, 245, 247, 292, 293, 294, 295, 296, 297, 298, 299, 113, 50, 284, 1}) {
        XPtr<Core::Group> screen = Application::ScreenTable::New(No::ErrorScreen);
        if (auto* error = EwCastObject<Application::ResultCodeScreen>(screen.get()))
            error->OnSetrc(code);
        open(screen, "error_" + std::to_string(code));
    }
    // The titles the screens give a refused command, as they give them: a
    // text constant, or (null) the sensor board's title put together.
    const XString sensorBoard =
        text(QVRStringsKD7011NotUpdatedPart1) + EwNewStringInt(1) + text(QVRStringsKD7011NotUpdatedPart2);
    const std::pair<const XStringConstant*, uint16_t> titled[] = {
        {&QVRStringsDeliveryStartError, 50},
        {&QVRStringsDeliveryStartError, 33},
        {&QVRStringsDeliveryStopError, 33},
        {&QVRStringsDeliveryResumeError, 33},
        {&QVRStringsDeliveryEndError, 33},
        {&QVRStringsCalibDeliveryStartError, 33},
        {&QVRStringsCalibDeliveryStopError, 33},
        {&QVRStringsCalibDeliveryResumeError, 33},
        {&QVRStringsCalibDeliveryEndError, 33},
        {&QVRStringsKD7010NotUpdated, 33},
        {nullptr, 33},
        {&QVRStringsFTPNotTransmitted, 33},
        {&QVRStringsPrinterErrorExclamation, 100},
        {&QVRStringsNoFieldsToSetup, 33},
    };
    int32_t i = 0;
    for (const auto& [title, code] : titled) {
        XPtr<Core::Group> screen = Application::ScreenTable::New(No::ErrorScreen);
        if (auto* error = EwCastObject<Application::ResultCodeScreen>(screen.get())) {
            if (title)
                error->OnSetTitle(*title);
            else
                error->OnSetTitle(sensorBoard);
            error->OnSetrc(code);
        }
        open(screen, "error_titled_" + std::to_string(++i));
    }
}

void Walk::editors()
{
    // A text, a number, a whole number and lists of each length: the
    // editor, then its information (F1).
    const std::pair<int32_t, const char*> fields[] = {
        {QVRF_ProductName, "text"},       {QVRF_FlowRate, "number"},        {QVRF_NumberOfTanks, "integer"},
        {QVRF_VolumeUOM, "list"},         {QVRF_CompensationType, "list2"}, {QVRF_DigitalInput, "long_list"},
        {QVRF_DateFormat, "medium_list"},
    };
    std::vector<std::pair<int32_t, std::string>> editors(std::begin(fields), std::end(fields));
    // A field of each numeric type the information names (a long, a free,
    // an unsigned and a signed number), the first the catalogue has.
    for (const uint8_t type : {uint8_t(4), uint8_t(6), uint8_t(80), uint8_t(90)})
        for (int32_t n = 0; n < Application::DeviceClass::kRegisterSlots; ++n)
            if (const QVRFields::QVRField* f = global_.GetQVRField(n); f && f->FieldType == type) {
                editors.push_back({n, "type" + std::to_string(type)});
                break;
            }
    for (const auto& [field, name] : editors) {
        current_ = "editor_" + name;
        if (!global_.OpenEditDialog(global_.GetRootScreen(), field, -1, XString())) {
            problem(current_ + ": no editor");
            continue;
        }
        pass(8);
        stop(current_);
        // The text editor's capitals (F4) and its symbol keyboard (F2).
        if (field == QVRF_ProductName) {
            key(CoreKeyCodeF4);
            pass(2);
            stop(current_ + "_capitals");
            key(CoreKeyCodeF4);
            key(CoreKeyCodeF2);
            pass(4);
            stop(current_ + "_symbols");
            key(CoreKeyCodeF2);
            pass(4);
        }
        key(CoreKeyCodeF1);
        pass(8);
        stop(current_ + "_information");
        closeAll();
    }
}

namespace {

// The flags of the field objects' table, for its rows to compile here.
enum FieldFlag : uint16_t {
    Live,
    LegallyRelevant,
    Active,
    Unregistered,
    MlLabel,
    MlEdit,
    MlShort,
    MlDescription,
};

// The fields whose edit label has a text per language, by number.
struct LabelledField {
    int32_t number;
    const XStringConstant* editLabel;
};
#define QVR_FIELD(member, number, type, width, security, flags, value, defaultValue, label, editLabel, description, \
                  shortLabel)                                                                                       \
    {number, editLabel},
const LabelledField kLabelledFields[] = {
#include "gui/bridge/device_fields.inc"
};
#undef QVR_FIELD

}  // namespace

void Walk::fieldEditors()
{
    // The editor of every field whose labels have a text per language: its
    // title words the edit label, its information the description.
    for (const LabelledField& f : kLabelledFields) {
        if (!f.editLabel || !QVRStrings::IsMultilingual(*f.editLabel))
            continue;
        current_ = "editor_field_" + std::to_string(f.number);
        if (!global_.OpenEditDialog(global_.GetRootScreen(), f.number, -1, XString())) {
            closeAll();
            continue;
        }
        pass(4);
        if (Top() == device_.OnGetIdleScreen())
            continue;  // a field no editor edits here
        stop(current_);
        key(CoreKeyCodeF1);
        pass(2);
        stop(current_ + "_information");
        closeAll();
    }
}

void Walk::readyStatuses()
{
    current_ = "ready";
    stop("ready");
    const std::array<std::pair<const XStringConstant*, const char*>, 23> statuses = {{
        {&QVRStringsStatusIdle, "idle"},
        {&QVRStringsStatusReady, "ready"},
        {&QVRStringsStatusReadyCreep, "ready_creep"},
        {&QVRStringsActiveStatusText, "active"},
        {&QVRStringsStatusEndingDelivery, "ending"},
        {&QVRStringsStatusStopped, "stopped"},
        {&QVRStringsStatusPowerFailStop, "power_fail_stop"},
        {&QVRStringsStatusPowerFailEnd, "power_fail_end"},
        {&QVRStringsStatusPresetReached, "preset_reached"},
        {&QVRStringsStatusPumpAndPrintNotActive, "not_active"},
        {&QVRStringsStatusNoFlowStop, "no_flow"},
        {&QVRStringsStatusProdNotCalib, "not_calibrated"},
        {&QVRStringsStatusTicketPending, "ticket_pending"},
        {&QVRStringsStatusClearance, "clearance"},
        {&QVRStringsStatusClearanceComplete, "clearance_complete"},
        {&QVRStringsStatusCharge, "charge"},
        {&QVRStringsCreepTestInProgress, "creep_test"},
        {&QVRStringsCreepTestSuccess, "creep_success"},
        {&QVRStringsStatusPrintCmdSent, "print_sent"},
        {&QVRStringsStatusCalibPrintSent, "calibration_print_sent"},
        {&QVRStringsCalibDelivActiveStatus, "calibration_active"},
        {&QVRStringsCalibDelivStoppedStatus, "calibration_stopped"},
        {&QVRStringsCalibTankActiveStatus, "calibration_tank"},
    }};
    const XString before = device_.DeliveryStatusText;
    for (const auto& [status, name] : statuses) {
        current_ = std::string("ready_status_") + name;
        device_.OnSetDeliveryStatusText(text(*status));
        EwNotifyRefObservers(EwNewRef(&device_, &Application::DeviceClass::OnGetDeliveryStatusText,
                                      &Application::DeviceClass::OnSetDeliveryStatusText));
        pass(3);
        stop(current_);
    }
    device_.OnSetDeliveryStatusText(before);
    EwNotifyRefObservers(EwNewRef(&device_, &Application::DeviceClass::OnGetDeliveryStatusText,
                                  &Application::DeviceClass::OnSetDeliveryStatusText));
    // Three active errors in the status line.
    for (uint16_t code : {250, 251, 252})
        global_.AddToCurrentErrors(code);
    current_ = "ready_errors";
    pass(3);
    stop(current_);
    for (uint16_t code : {250, 251, 252})
        global_.RemoveFromCurrentErrors(code);
    pass(3);
}

void Walk::deliveries()
{
    // A delivery in each state the screens show, on the large-digit screen
    // and on the detailed one (the setting 32661 chooses).
    const std::pair<uint32_t, const char*> states[] = {
        {REG_DELIVERY_ACTIVE, "flowing"},
        {REG_DELIVERY_ACTIVE | REG_PAUSED, "stopped"},
        {REG_DELIVERY_ACTIVE | REG_PAUSED | REG_HOSE_STUFFING, "hose_reset"},
    };
    {
        std::lock_guard lock(DBmutex);
        CalibrationDataRO.grossQty = 1234;
    }
    for (const char* detailed : {"0", "1"}) {
        (void)setField(32661, detailed);
        for (const auto& [state, name] : states) {
            current_ = std::string(detailed[0] == '1' ? "detailed_delivery_" : "full_delivery_") + name;
            boardState(state);
            (void)passUntil([&] { return Top() != device_.OnGetIdleScreen(); }, 40);
            pass(6);
            stop(current_);
            boardState(0);
            closeAll();
        }
    }
    (void)setField(32661, "0");
}

void Walk::calibrationDeliveries()
{
    // A calibration run, flowing and paused.
    {
        std::lock_guard lock(DBmutex);
        CalibrationDataRO.meterQty = 123.456;
    }
    for (const auto& [state, name] :
         {std::pair{REG_DELIVERY_ACTIVE, "flowing"}, {REG_DELIVERY_ACTIVE | REG_PAUSED, "paused"}}) {
        current_ = std::string("calibration_delivery_") + name;
        boardState(state | REG_CALIBRATION_MODE);
        (void)passUntil([&] { return Top() != device_.OnGetIdleScreen(); }, 40);
        pass(6);
        stop(current_);
        boardState(REG_CALIBRATION_MODE);
        closeAll();
    }
}

void Walk::wirelessStatuses()
{
    // Every status text of the three wireless pages, on its page, with the
    // radios on: the page shows its statuses on the band above its list.
    const std::string bluetooth = field(QVRF_BluetoothInUse), wifi = field(QVRF_WiFiInUse);
    (void)setField(QVRF_BluetoothInUse, "0");
    (void)setField(QVRF_WiFiInUse, "0");
    struct Page {
        XPtr<Core::Group> (*make)();
        const char* name;
    };
    const Page pages[] = {
        {[] { return Application::ScreenTable::New(No::WirelessScreen1); }, "bluetooth"},
        {[] { return Application::ScreenTable::New(No::WirelessScreen2); }, "wifi_direct"},
        {[] { return Application::ScreenTable::NewUnnumbered(No::WirelessScreen4After); }, "wifi"},
    };
    for (const Page& p : pages) {
        XPtr<Core::Group> screen = p.make();
        auto* page = EwCastObject<Screens::Wireless::WirelessPage>(screen.get());
        if (!page) {
            problem(std::string(p.name) + ": no wireless page");
            continue;
        }
        const Screens::Wireless::WirelessTable& t = page->Table();
        std::vector<const XStringConstant*> texts = {t.radio.enabling,     t.radio.disabling, t.radio.enabled,
                                                     t.radio.enableFailed, t.search.starting, t.search.running,
                                                     t.search.stopping};
        for (const auto& op : t.ops)
            texts.insert(texts.end(), {op.wait, op.success, op.failure});
        open(screen, p.name, false);
        int32_t i = 0;
        for (const XStringConstant* status : texts) {
            if (!status || Top() != page)
                continue;
            current_ = std::string(p.name) + "_status_" + std::to_string(i++);
            page->SetStatus(status);
            pass(2);
            stop(current_);
        }
        page->SetStatus(nullptr);
        closeAll();
    }
    (void)setField(QVRF_BluetoothInUse, bluetooth);
    (void)setField(QVRF_WiFiInUse, wifi);
}

}  // namespace guiwalk
