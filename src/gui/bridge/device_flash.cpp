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
//
// A board that cannot be checked (its version does not read: off line, no
// answer) is never taken for a board that is up to date, and a load that
// fails is never taken for one that went over: the update notes the first
// such failure and ends with its error screen in place of the result
// message. A failure of the I/O board ends the update at once (the sensor
// boards are reached through it); a sensor board's lets the other boards
// be updated first.
#include "gui/bridge/device_class.h"

#include "gui/bridge/global_operations.h"
#include "gui/bridge/screen_table.h"
#include "gui/bridge/worker_jobs.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

// The answers of a board check: "up to date" and "its firmware differs";
// anything else is the code of a version that could not be read.
constexpr uint8_t kUpToDate = 0;
constexpr uint8_t kUpgradeNeeded = 201;
constexpr int8_t kIOBoard = -1;

enum FlashOutcome : int32_t {
    kIOBoardFlashed = 1,
    kIOBoardCurrentWithSensorBoards = 3,
};

void push_loading_screen(const XStringConstant& waitText)
{
    XPtr<Core::Group> screen = ScreenTable::New(ScreenNo::LoadingScreen);
    if (auto* loading = EwCastObject<WaitTextScreen>(screen))
        loading->OnSetMessageInfo(EwGetVariantOfString(waitText));
    (void)GlobalObject().LoadNewScreen(GlobalObject().GetRootScreen(), screen.get());
}

void open_result(uint8_t command)
{
    XPtr<Core::Group> screen = ScreenTable::New(ScreenNo::ConfirmationScreen);
    if (auto* message = EwCastObject<CommandScreen>(screen))
        message->OnSetCommand(command);
    (void)GlobalObject().LoadNewScreen(GlobalObject().GetRootScreen(), screen.get());
}

// The error screen of a failed update: the board in its title, the code's
// text below.
void open_failure(uint8_t rc, int8_t board)
{
    XPtr<Core::Group> screen = ScreenTable::New(ScreenNo::ErrorScreen);
    if (auto* error = EwCastObject<ResultCodeScreen>(screen)) {
        if (board == kIOBoard)
            error->OnSetTitle(QVRStringsKD7010NotUpdated);
        else
            error->OnSetTitle(QVRStringsKD7011NotUpdatedPart1, board + 1, QVRStringsKD7011NotUpdatedPart2);
        error->OnSetrc(rc);
    }
    (void)GlobalObject().LoadNewScreen(GlobalObject().GetRootScreen(), screen.get());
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
    XPtr<::QVRFields::QVRReturnInfo> read = GlobalObject().GetQVRFieldValue(QVRF_NumSDXBoards_EW.FieldNum);
    if (read->ReturnCode == 0)
        QVRF_NumSDXBoards_EW.OnSetFieldValue(read->FieldValue);
    return GlobalObject().StringToInt32(QVRF_NumSDXBoards_EW.FieldValue);
}

int32_t DeviceClass::FindFirstKD7011BoardToFlash()
{
    OnSetCurrentKD7011FlashBoard(-1);
    const int32_t n = RefreshNumSDXBoards();
    if (n > 0) {
        for (;;) {
            OnSetCurrentKD7011FlashBoard(int8_t(CurrentKD7011FlashBoard + 1));
            if (CurrentKD7011FlashBoard > GlobalObject().StringToInt32(QVRF_NumSDXBoards_EW.FieldValue) - 1)
                break;
            const uint8_t rc = EWCheckKD7011Upgrade(uint8_t(CurrentKD7011FlashBoard));
            if (rc == kUpgradeNeeded)
                break;
            if (rc != kUpToDate)
                NoteFlashFailure(rc, CurrentKD7011FlashBoard);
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
    FlashFailureRC = 0;
    FlashFailureBoard = kIOBoard;
    const uint8_t rc = EWCheckKD7010Upgrade();
    if (rc == kUpgradeNeeded) {
        push_loading_screen(QVRStringsFlashingKD7010Wait);
        return;
    }
    OnSetUpgradeKD7000Complete(false);
    if (rc != kUpToDate) {
        NoteFlashFailure(rc, kIOBoard);
        EndFlash(12);
        return;
    }
    OnSetSondrixBoardsPresent(RefreshNumSDXBoards() > 0);
    if (SondrixBoardsPresent) {
        OnSetFlashStatus(kIOBoardCurrentWithSensorBoards);
        EwSignal(EwNewSlot(this, &DeviceClass::onKD7010FlashComplete), this);
    } else {
        EndFlash(12);
    }
}

void DeviceClass::onKD7010FlashComplete(XObject*)
{
    const int32_t n = RefreshNumSDXBoards();
    OnSetSondrixBoardsPresent(n > 0);
    if (SondrixBoardsPresent) {
        const int32_t first = FindFirstKD7011BoardToFlash();
        if (first < GlobalObject().StringToInt32(QVRF_NumSDXBoards_EW.FieldValue))
            push_loading_screen(QVRStringsFlashingKD7011WaitPart1);
        else
            EndFlash(FlashStatus == kIOBoardFlashed ? 38 : 40);
    } else {
        EndFlash(13);
    }
    OnSetUpgradeKD7000Complete(false);
}

void DeviceClass::onFlashNextKD7011Board(XObject*)
{
    for (;;) {
        OnSetCurrentKD7011FlashBoard(int8_t(CurrentKD7011FlashBoard + 1));
        const int32_t n = GlobalObject().StringToInt32(QVRF_NumSDXBoards_EW.FieldValue);
        if (CurrentKD7011FlashBoard > n - 1) {
            EndFlash(FlashStatus == kIOBoardCurrentWithSensorBoards ? 39 : 42);
            return;
        }
        const uint8_t rc = EWCheckKD7011Upgrade(uint8_t(CurrentKD7011FlashBoard));
        if (rc == kUpgradeNeeded) {
            push_loading_screen(QVRStringsFlashingKD7011WaitPart1);
            return;
        }
        if (rc != kUpToDate)
            NoteFlashFailure(rc, CurrentKD7011FlashBoard);
    }
}

void DeviceClass::NoteFlashFailure(uint8_t rc, int8_t board)
{
    if (rc == 0 || FlashFailureRC != 0)
        return;
    FlashFailureRC = rc;
    FlashFailureBoard = board;
}

void DeviceClass::EndFlash(uint8_t command)
{
    if (FlashFailureRC == 0) {
        open_result(command);
        return;
    }
    // As the result messages do, the end lets the poller offer an update
    // again; the error screen itself asks nothing more.
    OnSetUpgradeKD7000Complete(false);
    OnSetSoftwareUpdateInProgress(false);
    open_failure(FlashFailureRC, FlashFailureBoard);
}

void DeviceClass::OnSetUpgradeKD7000Complete(bool value) { UpgradeKD7000Complete = value; }
void DeviceClass::OnSetFlashStatus(int32_t value) { FlashStatus = value; }
void DeviceClass::OnSetCurrentKD7011FlashBoard(int8_t value) { CurrentKD7011FlashBoard = value; }
void DeviceClass::OnSetSoftwareUpdateInProgress(bool value) { SoftwareUpdateInProgress = value; }
void DeviceClass::OnSetClearAllSoftwareUpdate(bool value) { ClearAllSoftwareUpdate = value; }
void DeviceClass::OnSetInstallFirmwareIndex(uint16_t value) { InstallFirmwareIndex = value; }

}  // namespace Application
