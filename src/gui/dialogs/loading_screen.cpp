// The loading screen: the progress dialog of long operations.
//
// Its life, by wait text:
//   opener sets MessageInfo -> the job's slot runs after the next screen
//   update (EwIdleSignal) -> progress arrives as FlashPercentage (board
//   flashes, or 100 set by the synchronous jobs themselves) or as AsyncOpRC
//   (worker jobs) -> the end: CloseDialog (close timer one second after
//   100 % or 102 %, or the tenth wireless step) or OnAsyncRCUpdate (a worker
//   result) opens the result and closes the dialog.
// A board flash reports 0-100 while the image is sent, 101 while the board
// has not yet taken its parameters (again on every polling pass) and 102
// when it has. A board that takes its parameters again says nothing of its
// image: at the end the load's own outcome decides, and a load that could
// not start or whose image did not go over ends the board update with its
// error, never with a message that the board was updated. A flash that
// sends nothing new for kFlashSilenceMs ends with the load's failure, or
// error 210 (no answer), so a board that stopped answering never leaves the
// register with its poller stopped behind a dialog no key can close.
#include "gui/dialogs/dialogs.h"

#include <cstdlib>
#include <string>

#include "fields/config/configuration_file.h"
#include "foundation/system/shell_command.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/file_natives.h"
#include "gui/bridge/worker_jobs.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

constexpr XColor kVeil = XColor::Rgba(0xBABABAE3u);
constexpr XColor kBody = XColor::Rgb(0x000000);
constexpr XColor kBlue = XColor::Rgb(0x335E83);
constexpr XColor kWhite = XColor::Rgb(0xFFFFFF);

constexpr int32_t kCloseDelayMs = 1000;
constexpr int32_t kSettingsStepMs = 1000;
constexpr int32_t kSettingsSteps = 10;
constexpr int32_t kFlashSilenceMs = 120000;

// The board flash's progress values past the image itself.
constexpr int8_t kSent = 100;
constexpr int8_t kVerifying = 101;
constexpr int8_t kVerified = 102;

// The drives of the mount and export jobs.
constexpr uint8_t kUSBDrive = 0;
constexpr uint8_t kSDCardDrive = 1;

// UIState's bit of a pending board update.
constexpr uint32_t kSoftwareUpdatePending = 1u << 28;
constexpr uint8_t kUpgradeNeeded = 201;
constexpr uint8_t kNoAnswer = 210;
// The board of a failure: the I/O board, else the sensor board's index.
constexpr int8_t kIOBoard = -1;

XString text(const XStringConstant& constant) { return EwGetVariantOfString(constant); }
bool is(const XString& value, const XStringConstant& constant) { return value == text(constant); }

XRef flash_percentage_ref()
{
    return EwNewRef(&device(), &DeviceClass::OnGetFlashPercentage, &DeviceClass::OnSetFlashPercentage);
}
XRef async_rc_ref() { return EwNewRef(&device(), &DeviceClass::OnGetAsyncOpRC, &DeviceClass::OnSetAsyncOpRC); }

// "<part 1><board counted from 1><separator><part 2>".
XString board_text(const XStringConstant& part1, const XStringConstant& part2)
{
    return text(part1) + EwNewStringInt(int32_t(device().CurrentKD7011FlashBoard) + 1)
        + text(QVRStringsLoadingSeparator) + text(part2);
}

// A field object's value as a number.
int32_t value_of(const QVRFields::QVRField& field) { return global().StringToInt32(field.FieldValue); }

// A file name as 8-bit text; a character beyond 8 bits becomes a blank.
std::string narrow_name(const XString& name)
{
    std::string bytes;
    bytes.reserve(name.size());
    for (const XChar c : name)
        bytes.push_back(c > 0xFF ? ' ' : char(c));
    return bytes;
}

// The message of a failed copy of upgrade files.
constexpr int32_t kImportFailed = 11;
// The load's code for a choice that names no listed file.
constexpr int32_t kNoConfigurationChosen = -1;

// The end of a drive job's failure message (a configuration's save or load,
// the copy of upgrade files): a line with what the code says, the file
// system's text for it, else the job's own text for the codes the file
// system has none for.
void ShowFailureDetail(ConfirmationScreen* message, int32_t rc, bool save)
{
    if (!message)
        return;
    const auto& fileSystem = global().FileSystemErrors;
    XString detail;
    if (rc == kNoConfigurationChosen)
        detail = text(QVRStringsConfigNoFileChosen);
    else if (rc >= 0 && size_t(rc) < fileSystem.size())
        detail = fileSystem[size_t(rc)];
    if (detail.empty() && rc == SYS_COMMAND_FAILED)
        detail = text(QVRStringsConfigDriveFailed);
    else if (detail.empty() && rc == configrc::NoMemory)
        detail = text(QVRStringsConfigNoMemory);
    else if (detail.empty() && rc == configrc::BadName && save)
        detail = text(QVRStringsConfigFileNameRefused);
    message->InfoText.OnSetString(message->InfoText.OnGetString() + text(QVRStringsLoadConfigErrorSeparator)
                                  + (detail.empty() ? text(QVRStringsLoadConfigNoDetail) : detail));
}

// The wait texts in the order they are matched, each with its job.
struct Job {
    const XStringConstant* waitText;
    void (LoadingScreen::*slot)(XObject*);
};
constexpr Job kJobs[] = {
    {&QVRStringsFlashingKD7010Wait, &LoadingScreen::StartKD7010FlashSlot},
    {&QVRStringsFlashingKD7011WaitPart1, &LoadingScreen::StartKD7011FlashSlot},
    {&QVRStringsClearAllWait, &LoadingScreen::ClearAllSlot},
    {&QVRStringsFirmwareWait, &LoadingScreen::StartFirmwareSlot},
    {&QVRStringsUSBMountWait, &LoadingScreen::MountUSB},
    {&QVRStringsSDCardMountWait, &LoadingScreen::MountSDCard},
    {&QVRStringsUSBExportWait, &LoadingScreen::ExportToUSB},
    {&QVRStringsSDCardExportWait, &LoadingScreen::ExportSDCard},
    {&QVRStringsDeleteLogsWait, &LoadingScreen::DeleteLogs},
    {&QVRStringsLoadingConfiguration, &LoadingScreen::LoadConfiguration},
    {&QVRStringsSavingConfiguration, &LoadingScreen::SaveConfiguration},
    {&QVRStringsApplyWirelessWait, &LoadingScreen::ApplyWiFi},
};

// The worker jobs' results: the message on success and on failure.
struct WorkerResult {
    const XStringConstant* waitText;
    uint8_t done;
    uint8_t failed;
};
constexpr WorkerResult kWorkerResults[] = {
    {&QVRStringsFirmwareWait, 8, 10},   {&QVRStringsUSBMountWait, 9, 11},      {&QVRStringsSDCardMountWait, 9, 11},
    {&QVRStringsUSBExportWait, 14, 15}, {&QVRStringsSDCardExportWait, 14, 15}, {&QVRStringsDeleteLogsWait, 16, 17},
};

// The jobs whose progress starts from 0 when the dialog gains the focus.
constexpr const XStringConstant* kPercentJobs[] = {
    &QVRStringsClearAllWait,   &QVRStringsUSBExportWait,       &QVRStringsSDCardExportWait,
    &QVRStringsDeleteLogsWait, &QVRStringsSavingConfiguration, &QVRStringsLoadingConfiguration,
};

}  // namespace

LoadingScreen::LoadingScreen()
{
    OnSetBounds({0, 0, 800, 480});
    Rectangle.SetName("Rectangle");
    Rectangle.OnSetBounds({0, 0, 800, 480});
    Rectangle.OnSetColor(kVeil);
    Rectangle1.SetName("Rectangle1");
    Rectangle1.OnSetBounds({90, 109, 710, 380});
    Rectangle1.OnSetColor(kBody);
    Info.SetName("Info");
    Info.OnSetBounds({130, 104, 710, 170});
    Info.OnSetColor(kBlue);
    Info.OnSetFont(&QVRResources::FontM());
    SettingsSlider.SetName("SettingsSlider");
    SettingsSlider.OnSetBounds({302, 230, 502, 265});
    SettingsSlider.OnSetMaxValue(100);
    SettingsSlider.OnSetMinValue(0);
    SettingsSlider.OnSetCurrentValue(0);
    Percent.SetName("Percent");
    Percent.OnSetBounds({371, 290, 431, 325});
    Percent.OnSetColor(kWhite);
    Percent.OnSetFont(&QVRResources::FontM());
    Line.SetName("Line");
    Line.OnSetPoint1({91, 166});
    Line.OnSetPoint2({709, 166});
    Line.OnSetWidth(3);
    Line.OnSetColor(kBlue);
    Image.SetName("Image");
    Image.OnSetBounds({92, 112, 132, 162});
    Image.OnSetBitmap(&QVRResources::QVImage());

    CloseDialogTimer.OnSetPeriod(kCloseDelayMs);
    CloseDialogTimer.OnTrigger = EwNewSlot(this, &LoadingScreen::CloseDialog);
    AnimationEffect.OnSetReversed(false);
    AnimationEffect.OnSetSymmetric(true);
    AnimationEffect.OnSetNoOfCycles(10);
    AnimationEffect.OnSetTiming(Effects::Timing::EaseInOut);
    AnimationEffect.OnSetCycleDuration(1000);
    AnimationEffect.OnSetInterCycleDelay(0);
    AnimationEffect.Value1 = 20;
    AnimationEffect.Value2 = 100;
    AnimationEffect.Outlet =
        EwNewRef(this, &LoadingScreen::OnGetAnimationPercent, &LoadingScreen::OnSetAnimationPercent);
    SettingsTimer.OnSetPeriod(kSettingsStepMs);
    SettingsTimer.OnTrigger = EwNewSlot(this, &LoadingScreen::SettingsSlot);
    FlashWatchTimer.OnSetPeriod(kFlashSilenceMs);
    FlashWatchTimer.OnTrigger = EwNewSlot(this, &LoadingScreen::FlashWatchSlot);
    errorStrings = text(QVRStringsLoadingSeparator);

    Add(&Rectangle);
    Add(&Rectangle1);
    Add(&Info);
    Add(&SettingsSlider);
    Add(&Percent);
    Add(&Line);
    Add(&Image);
    ShowComposed(QVRStringsVerifyingKD7011WaitPart1, QVRStringsVerifyingKD7011WaitPart2, false);
    Percent.OnSetConstant(QVRStringsLoadingPercentStart);
}

LoadingScreen::~LoadingScreen() = default;

void LoadingScreen::OnSetMessageInfo(const XString& value)
{
    MessageInfo = value;
    waitText_ = nullptr;
    composedFirst_ = composedSecond_ = nullptr;
    verifying_ = false;
    Info.OnSetString(value);
    for (const Job& job : kJobs) {
        if (!is(value, *job.waitText))
            continue;
        waitText_ = job.waitText;
        if (job.waitText == &QVRStringsFlashingKD7011WaitPart1)
            ShowComposed(QVRStringsFlashingKD7011WaitPart1, QVRStringsFlashingKD7011WaitPart2, true);
        else
            Info.OnSetConstant(*job.waitText);
        EwIdleSignal(EwNewSlot(this, job.slot), this);
        return;
    }
}

void LoadingScreen::ShowComposed(const XStringConstant& first, const XStringConstant& second, bool board)
{
    composedFirst_ = &first;
    composedSecond_ = &second;
    composedBoard_ = board;
    Info.OnSetString(board ? board_text(first, second) : text(first) + text(QVRStringsLoadingSeparator) + text(second));
}

void LoadingScreen::ReapplyTexts()
{
    // The job stays the one its wait text chose; the text is worded anew.
    if (waitText_)
        MessageInfo = text(*waitText_);
    if (composedFirst_ && composedSecond_)
        ShowComposed(*composedFirst_, *composedSecond_, composedBoard_);
}

bool LoadingScreen::IsJob(const XStringConstant& waitText) const { return waitText_ == &waitText; }

bool LoadingScreen::IsFlash() const
{
    return IsJob(QVRStringsFlashingKD7010Wait) || IsJob(QVRStringsFlashingKD7011WaitPart1);
}

void LoadingScreen::OnSetAnimationPercent(int32_t value)
{
    if (value == AnimationPercent)
        return;
    AnimationPercent = value;
    SettingsSlider.OnSetCurrentValue(value);
}

void LoadingScreen::ObserveDevice(bool attach)
{
    const XSlot percentage = EwNewSlot(this, &LoadingScreen::OnPercentageUpdate);
    const XSlot result = EwNewSlot(this, &LoadingScreen::OnAsyncRCUpdate);
    EwDetachRefObserver(percentage, flash_percentage_ref());
    EwDetachRefObserver(result, async_rc_ref());
    if (!attach)
        return;
    EwAttachRefObserver(percentage, flash_percentage_ref());
    EwAttachRefObserver(result, async_rc_ref());
}

void LoadingScreen::UpdateViewState(int32_t state)
{
    Core::Group::UpdateViewState(state);
    if (!(state & CoreViewStateFocused)) {
        ObserveDevice(false);
        return;
    }
    ObserveDevice(true);
    bool startsAtZero = IsFlash();
    for (const XStringConstant* waitText : kPercentJobs)
        startsAtZero = startsAtZero || IsJob(*waitText);
    if (startsAtZero) {
        device().OnSetFlashPercentage(0);
        EwPostSignal(EwNewSlot(this, &LoadingScreen::OnPercentageUpdate), this);
    }
    SettingsSlider.IsLoadProgress = true;
}

// ---- Jobs ----

void LoadingScreen::StartKD7010FlashSlot(XObject*)
{
    device().OnSetLoadInProgress(true);
    FlashWatchTimer.OnSetEnabled(true);
    EWLoadKD7010FactoryImage(true);
    // A load that could not start reports no progress at all.
    if (const uint8_t rc = EWKD7010TransferResult(); rc != 0)
        EndFailedFlash(rc);
}

void LoadingScreen::StartKD7011FlashSlot(XObject*)
{
    device().OnSetLoadInProgress(true);
    FlashWatchTimer.OnSetEnabled(true);
    EWLoadKD7011FactoryImage(uint8_t(device().CurrentKD7011FlashBoard), true);
    if (const uint8_t rc = EWKD7011TransferResult(); rc != 0)
        EndFailedFlash(rc);
}

void LoadingScreen::ClearAllSlot(XObject*)
{
    // Kept for the end: a refused Clear All (the seal shut) is reported as
    // such, never as done.
    returnCode = EWPerformClearAll();
    device().OnSetFlashPercentage(kSent);
    OnPercentageUpdate(this);
}

void LoadingScreen::StartFirmwareSlot(XObject*) { EWUpgradeKD7000(FirmwareIndex); }
void LoadingScreen::MountUSB(XObject*) { EWMountDrive(kUSBDrive); }
void LoadingScreen::MountSDCard(XObject*) { EWMountDrive(kSDCardDrive); }
void LoadingScreen::ExportToUSB(XObject*) { EWExportLogFiles(kUSBDrive, FileFlags); }
void LoadingScreen::ExportSDCard(XObject*) { EWExportLogFiles(kSDCardDrive, FileFlags); }
void LoadingScreen::DeleteLogs(XObject*) { EWDeleteLogFiles(uint8_t(FileFlags)); }

void LoadingScreen::LoadConfiguration(XObject*)
{
    DeviceClass& d = device();
    // 0 is Yes; a field without a value asks for nothing.
    const bool clearAll = !d.EWF_PerformClearAll.FieldValue.empty() && value_of(d.EWF_PerformClearAll) == 0;
    // Only a listed file is loaded. Emptying the list empties every entry,
    // so with no file listed, or a choice past the list, the name is empty:
    // nothing is read and the load ends refused.
    const QVRFields::QVRField& choice = d.EWF_DestConfigFileName;
    const int32_t index = value_of(choice);
    const XString name = !choice.FieldValue.empty() && index >= 0 && index < QVRFields::OptionTexts::Capacity
        ? choice.ActiveListItems[index]
        : XString();
    errorStrings = XString();
    if (name.empty()) {
        returnCode = kNoConfigurationChosen;
    } else {
        const uint8_t drive = uint8_t(value_of(d.EWF_Drive));
        char* error = nullptr;
        const uint8_t rc = EWLoadJSONConfiguration(narrow_name(name).c_str(), drive, clearAll, &error);
        errorStrings = rc != 0 && error ? EwNewStringAnsi(error) : XString();
        std::free(error);
        returnCode = rc;
        // The memory counts as sound again only once a load after a Clear
        // All went through whole: a failed one may have left the register
        // cleared, or part loaded.
        if (clearAll && rc == 0)
            d.OnSetIsMemoryCorrupt(false);
    }
    d.OnSetFlashPercentage(kSent);
    OnPercentageUpdate(this);
}

void LoadingScreen::SaveConfiguration(XObject*)
{
    DeviceClass& d = device();
    // The file the save page asked its overwrite question about: the name
    // with ".json" added when it lacks it, worked out once, the same way.
    const std::string name = ConfigurationFileName(narrow_name(d.EWF_SrcConfigFileName.FieldValue).c_str());
    returnCode =
        EWSaveJSONConfiguration(name.c_str(), uint8_t(value_of(d.EWF_ConfigStyle)), uint8_t(value_of(d.EWF_Drive)));
    d.OnSetFlashPercentage(kSent);
    OnPercentageUpdate(this);
}

void LoadingScreen::ApplyWiFi(XObject*) { SettingsTimer.OnSetEnabled(true); }

// ---- Progress ----

void LoadingScreen::OnPercentageUpdate(XObject*)
{
    const int8_t p = device().OnGetFlashPercentage();
    // Only news counts for the flash's watch: the board repeats 101 on every
    // polling pass while it has not taken its parameters.
    if (FlashWatchTimer.OnGetEnabled() && p != lastFlashPercentage_) {
        FlashWatchTimer.OnSetEnabled(false);
        FlashWatchTimer.OnSetEnabled(true);
    }
    lastFlashPercentage_ = p;

    Percent.OnSetString(EwNewStringInt(p) + text(QVRStringsPercentSign));
    if (p <= kSent)
        SettingsSlider.OnSetCurrentValue(p);
    // A flash's own wait text shows until the board verifies its image.
    const bool flashing = IsFlash() && !verifying_;
    if (p == kSent && !flashing)
        CloseDialogTimer.OnSetEnabled(true);
    if (p == kVerifying) {
        Percent.OnSetVisible(false);
        AnimationEffect.OnSetNoOfCycles(1);
        AnimationEffect.OnSetEnabled(true);
        SettingsSlider.IsAnimation = true;
        if (flashing) {
            verifying_ = true;
            if (IsJob(QVRStringsFlashingKD7010Wait)) {
                composedFirst_ = composedSecond_ = nullptr;
                Info.OnSetConstant(QVRStringsVerifyingKD7010Wait);
            } else {
                ShowComposed(QVRStringsVerifyingKD7011WaitPart1, QVRStringsVerifyingKD7011WaitPart2, true);
            }
        }
    }
    if (p == kVerified) {
        SettingsSlider.OnSetCurrentValue(100);
        FlashWatchTimer.OnSetEnabled(false);
        CloseDialogTimer.OnSetEnabled(true);
    }
}

void LoadingScreen::SettingsSlot(XObject*)
{
    ++SettingsIndex;
    OnSetAnimationPercent(int32_t(float(SettingsIndex) / float(kSettingsSteps) * 100.0f));
    Percent.OnSetString(EwNewStringInt(AnimationPercent) + text(QVRStringsPercentSign));
    if (SettingsIndex >= kSettingsSteps) {
        SettingsTimer.OnSetEnabled(false);
        EwPostSignal(EwNewSlot(this, &LoadingScreen::CloseDialog), this);
    }
}

void LoadingScreen::FlashWatchSlot(XObject*)
{
    const uint8_t rc = IsJob(QVRStringsFlashingKD7011WaitPart1) ? EWKD7011TransferResult() : EWKD7010TransferResult();
    EndFailedFlash(rc != 0 ? rc : kNoAnswer);
}

void LoadingScreen::EndFailedFlash(uint8_t rc)
{
    DeviceClass& d = device();
    // Held to the end: closing drops the root's reference.
    XPtr<LoadingScreen> keep(this);
    FlashWatchTimer.OnSetEnabled(false);
    CloseDialogTimer.OnSetEnabled(false);
    d.OnSetLoadInProgress(false);
    const bool sensorBoard = IsJob(QVRStringsFlashingKD7011WaitPart1);
    d.NoteFlashFailure(rc, sensorBoard ? d.CurrentKD7011FlashBoard : kIOBoard);
    d.EndFlash(0);
    SettingsSlider.CloseWidget();
    ObserveDevice(false);
    global().CloseModalScreen(this);
}

// ---- Ends ----

XPtr<ConfirmationScreen> LoadingScreen::OpenResult(uint8_t command)
{
    XPtr<ConfirmationScreen> screen = EwNewObject<ConfirmationScreen>();
    screen->OnSetCommand(command);
    (void)global().LoadNewScreen(global().GetRootScreen(), screen.get());
    return screen;
}

void LoadingScreen::CloseDialog(XObject*)
{
    DeviceClass& d = device();
    // Held to the end: closing drops the root's reference.
    XPtr<LoadingScreen> keep(this);
    d.OnSetLoadInProgress(false);
    FlashWatchTimer.OnSetEnabled(false);
    XPtr<QVRFields::QVRReturnInfo> boards = global().GetQVRFieldValue(d.QVRF_NumSDXBoards_EW.FieldNum);
    if (boards->ReturnCode == 0)
        d.QVRF_NumSDXBoards_EW.OnSetFieldValue(boards->FieldValue);
    d.OnSetSondrixBoardsPresent(value_of(d.QVRF_NumSDXBoards_EW) > 0);

    if (IsJob(QVRStringsFlashingKD7010Wait)) {
        const bool upgradeEnds = d.UpgradeKD7000Complete && !d.SondrixBoardsPresent;
        d.OnSetUpgradeKD7000Complete(false);
        if (const uint8_t rc = EWKD7010TransferResult(); rc != 0) {
            // The sensor boards are reached through the I/O board: the
            // update ends here.
            d.NoteFlashFailure(rc, kIOBoard);
            d.EndFlash(13);
        } else if (upgradeEnds) {
            d.EndFlash(13);
        } else {
            d.OnSetFlashStatus(1);
            EwSignal(EwNewSlot(&d, &DeviceClass::onKD7010FlashComplete), this);
        }
    } else if (IsJob(QVRStringsFlashingKD7011WaitPart1)) {
        // A sensor board that did not take its image lets the others be
        // updated; the update's end reports it.
        d.NoteFlashFailure(EWKD7011TransferResult(), d.CurrentKD7011FlashBoard);
        EwSignal(EwNewSlot(&d, &DeviceClass::onFlashNextKD7011Board), this);
    } else if (IsJob(QVRStringsClearAllWait)) {
        EwSignal(EwNewSlot(&d, &DeviceClass::onQVP02Init), this);
        if (returnCode != 0) {
            XPtr<ErrorScreen> error = EwNewObject<ErrorScreen>();
            error->OnSetrc(uint16_t(returnCode));
            (void)global().LoadNewScreen(global().GetRootScreen(), error.get());
        } else if (EWCheckKD7010Upgrade() == kUpgradeNeeded && !d.SoftwareUpdateInProgress) {
            XPtr<QVRFields::QVRReturnInfo> read = global().GetQVRFieldValue(d.QVRF_UIState_EW.FieldNum);
            const uint32_t uiState =
                global().StringToUInt32(read->ReturnCode == 0 ? read->FieldValue : d.QVRF_UIState_EW.FieldValue);
            (void)global().SetQVRFieldValue(d.QVRF_UIState_EW.FieldNum,
                                            EwNewStringUInt(uiState & ~kSoftwareUpdatePending));
            d.OnSetSoftwareUpdateInProgress(true);
            d.OnSetClearAllSoftwareUpdate(true);
            OpenResult(55);
        } else {
            OpenResult(43);
        }
    } else if (IsJob(QVRStringsLoadingConfiguration)) {
        if (returnCode == 0) {
            OpenResult(24);
        } else if (returnCode == configrc::ErrorsCollected && !errorStrings.empty()
                   && !is(errorStrings, QVRStringsLoadingSeparator)) {
            // The file was read, and the settings it could not give are
            // listed, one a line.
            XPtr<LoadConfigErrorsScreen> list = EwNewObject<LoadConfigErrorsScreen>();
            list->OnSetErrorText(errorStrings);
            (void)global().LoadNewScreen(global().GetRootScreen(), list.get());
        } else {
            // A file or drive that failed: the message with what failed.
            ShowFailureDetail(OpenResult(26).get(), returnCode, false);
        }
        EwSignal(EwNewSlot(&d, &DeviceClass::onQVP02Init), this);
    } else if (IsJob(QVRStringsSavingConfiguration)) {
        if (returnCode == 0)
            OpenResult(23);
        else
            ShowFailureDetail(OpenResult(25).get(), returnCode, true);
    }

    SettingsSlider.CloseWidget();
    global().CloseModalScreen(this);
    CloseDialogTimer.OnSetEnabled(false);
    ObserveDevice(false);
    global().CloseModalScreen(this);
}

void LoadingScreen::OnAsyncRCUpdate(XObject*)
{
    const uint8_t rc = device().OnGetAsyncOpRC();
    bool known = false;
    for (const WorkerResult& row : kWorkerResults) {
        if (IsJob(*row.waitText)) {
            XPtr<ConfirmationScreen> shown = OpenResult(rc == 0 ? row.done : row.failed);
            // A failed copy of upgrade files says what went wrong.
            if (rc != 0 && row.failed == kImportFailed)
                ShowFailureDetail(shown.get(), rc, false);
            known = true;
            break;
        }
    }
    // A job that ends by its own close (a flash, Clear All, a configuration,
    // the wireless wait) is not ended by another job's result: closing it
    // here would skip its end, and a flash's LoadInProgress would stop the
    // poller for good.
    if (!known) {
        for (const Job& job : kJobs)
            if (IsJob(*job.waitText))
                return;
    }
    XPtr<LoadingScreen> keep(this);
    SettingsSlider.CloseWidget();
    ObserveDevice(false);
    global().CloseModalScreen(this);
}

}  // namespace Application
