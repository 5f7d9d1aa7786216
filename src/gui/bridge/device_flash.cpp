// The board firmware update: first the I/O board, then every configured
// sensor board that carries another version, each transfer under the
// loading screen, and one result message at the end.
//
// The sequence is a chain of slots and dialogs; its only state is the
// device's members:
//   check the I/O board (onBeginKD7010KD7011Flash)
//     -> transfer to it (loading screen; its end signals onKD7010FlashComplete)
//   search the sensor boards (onKD7010FlashComplete)
//     -> transfer to board i (loading screen; its end signals
//        onFlashNextKD7011Board, which searches from i + 1) ...
//   -> the result (confirmation 12, 13, 38, 39, 40 or 42).
// CurrentKD7011FlashBoard only walks upwards; a search starts again at -1
// only through FindFirstKD7011BoardToFlash.
#include "gui/bridge/device_class.h"

#include "gui/bridge/global_operations.h"
#include "gui/bridge/screen_table.h"
#include "gui/bridge/worker_jobs.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

// The answer of a board check that means "its firmware differs".
constexpr uint8_t kUpgradeNeeded = 201;

enum FlashOutcome : int32_t {
    kIOBoardFlashed = 1,
    kIOBoardCurrentWithSensorBoards = 3,
};

GlobalOperations& global() { return GlobalObject(); }

void push_loading_screen(const XStringConstant& waitText)
{
    XPtr<Core::Group> screen = ScreenTable::New(ScreenNo::LoadingScreen);
    if (auto* loading = EwCastObject<WaitTextScreen>(screen))
        loading->OnSetMessageInfo(EwGetVariantOfString(waitText));
    (void)global().LoadNewScreen(global().GetRootScreen(), screen.get());
}

void open_result(uint8_t command)
{
    XPtr<Core::Group> screen = ScreenTable::New(ScreenNo::ConfirmationScreen);
    if (auto* message = EwCastObject<CommandScreen>(screen))
        message->OnSetCommand(command);
    (void)global().LoadNewScreen(global().GetRootScreen(), screen.get());
}

// Adds a page under the dialogs to come, without a screen number.
void stack_page(Core::Root* root, int16_t number)
{
    XPtr<Core::Group> page = ScreenTable::New(number);
    if (!page)
        return;
    root->Add(page.get(), 0);
    root->BeginModal(page.get());
}

}  // namespace

int32_t DeviceClass::RefreshNumSDXBoards()
{
    XPtr<::QVRFields::QVRReturnInfo> read = global().GetQVRFieldValue(QVRF_NumSDXBoards_EW.FieldNum);
    if (read->ReturnCode == 0)
        QVRF_NumSDXBoards_EW.OnSetFieldValue(read->FieldValue);
    return global().StringToInt32(QVRF_NumSDXBoards_EW.FieldValue);
}

int32_t DeviceClass::FindFirstKD7011BoardToFlash()
{
    OnSetCurrentKD7011FlashBoard(-1);
    const int32_t n = RefreshNumSDXBoards();
    if (n > 0) {
        for (;;) {
            OnSetCurrentKD7011FlashBoard(int8_t(CurrentKD7011FlashBoard + 1));
            if (CurrentKD7011FlashBoard > global().StringToInt32(QVRF_NumSDXBoards_EW.FieldValue) - 1)
                break;
            if (EWCheckKD7011Upgrade(uint8_t(CurrentKD7011FlashBoard)) == kUpgradeNeeded)
                break;
        }
    }
    if (CurrentKD7011FlashBoard < 0)
        OnSetCurrentKD7011FlashBoard(int8_t(n));
    return CurrentKD7011FlashBoard;
}

void DeviceClass::onKD7000FlashComplete(XObject*)
{
    Core::Group* idle = OnGetIdleScreen();
    Core::Root* root = idle ? idle->GetRoot() : nullptr;
    if (root) {
        // The operator ends on the software-update page, with the security
        // page and the setup menu below it.
        stack_page(root, ScreenNo::SetupScreen);
        stack_page(root, ScreenNo::SecurityScreen0);
        stack_page(root, ScreenNo::SecurityScreen4);
    }
    EwSignal(EwNewSlot(this, &DeviceClass::onBeginKD7010KD7011Flash), this);
}

void DeviceClass::onBeginKD7010KD7011Flash(XObject*)
{
    if (EWCheckKD7010Upgrade() == kUpgradeNeeded) {
        push_loading_screen(QVRStringsFlashingKD7010Wait);
        return;
    }
    OnSetUpgradeKD7000Complete(false);
    OnSetSondrixBoardsPresent(RefreshNumSDXBoards() > 0);
    if (SondrixBoardsPresent) {
        OnSetFlashStatus(kIOBoardCurrentWithSensorBoards);
        EwSignal(EwNewSlot(this, &DeviceClass::onKD7010FlashComplete), this);
    } else {
        open_result(12);
    }
}

void DeviceClass::onKD7010FlashComplete(XObject*)
{
    const int32_t n = RefreshNumSDXBoards();
    OnSetSondrixBoardsPresent(n > 0);
    if (SondrixBoardsPresent) {
        const int32_t first = FindFirstKD7011BoardToFlash();
        if (first < global().StringToInt32(QVRF_NumSDXBoards_EW.FieldValue))
            push_loading_screen(QVRStringsFlashingKD7011WaitPart1);
        else
            open_result(FlashStatus == kIOBoardFlashed ? 38 : 40);
    } else {
        open_result(13);
    }
    OnSetUpgradeKD7000Complete(false);
}

void DeviceClass::onFlashNextKD7011Board(XObject*)
{
    for (;;) {
        OnSetCurrentKD7011FlashBoard(int8_t(CurrentKD7011FlashBoard + 1));
        const int32_t n = global().StringToInt32(QVRF_NumSDXBoards_EW.FieldValue);
        if (CurrentKD7011FlashBoard > n - 1) {
            open_result(FlashStatus == kIOBoardCurrentWithSensorBoards ? 39 : 42);
            return;
        }
        if (EWCheckKD7011Upgrade(uint8_t(CurrentKD7011FlashBoard)) == kUpgradeNeeded) {
            push_loading_screen(QVRStringsFlashingKD7011WaitPart1);
            return;
        }
    }
}

void DeviceClass::OnSetUpgradeKD7000Complete(bool value) { UpgradeKD7000Complete = value; }
void DeviceClass::OnSetFlashStatus(int32_t value) { FlashStatus = value; }
void DeviceClass::OnSetCurrentKD7011FlashBoard(int8_t value) { CurrentKD7011FlashBoard = value; }
void DeviceClass::OnSetSoftwareUpdateInProgress(bool value) { SoftwareUpdateInProgress = value; }
void DeviceClass::OnSetClearAllSoftwareUpdate(bool value) { ClearAllSoftwareUpdate = value; }
void DeviceClass::OnSetInstallFirmwareIndex(uint16_t value) { InstallFirmwareIndex = value; }

}  // namespace Application
