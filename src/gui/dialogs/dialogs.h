// The system dialogs that the device object and the global object open: the
// general message box (selected by a command number), the error screen (by
// a result code), the loading screen (by its wait text), the print-progress
// dialog, the dP shutdown overlay and the configuration-load error list.
// Each is a full-screen kit group of 800 x 480 pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/bridge/event_contexts.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/field_views.h"
#include "gui/kit/kit.h"
#include "gui/parts/screen_parts.h"
#include "gui/widgets/field_widgets.h"

namespace Application {

// The general message box: a question, a report or a step of line flushing,
// chosen by its command number (1-66), with up to three soft keys: No (F1),
// Cancel (F3) and Yes (Ok or F5). A key acts only while its caption shows.
// While it is the top screen it follows the delivery state, a board load and
// the line-flush state; covered by another dialog it follows only the load.
class ConfirmationScreen : public Core::Group, public CommandScreen, public LanguageTexts {
public:
    ConfirmationScreen();
    ~ConfirmationScreen() override;
    void UpdateViewState(int32_t state) override;
    // After a language change: the title in capitals again.
    void ReapplyTexts() override;

    // Selects the message, its title and its keys; the same number again
    // changes nothing.
    void OnSetCommand(uint8_t command) override;

    void onKeyPress(XObject* sender);
    void onKeyRelease(XObject* sender);
    // Observers of the device's DeliveryStatus, LoadInProgress and
    // LineFlushState.
    void OnDeliveryUpdate(XObject* sender);
    void OnFlashUpdate(XObject* sender);
    void OnLineFlushUpdate(XObject* sender);

    Views::Rectangle Rectangle;
    Views::Rectangle TitleRect;
    Views::Image QVImage;
    Widgets::QVRTextField Title;
    Views::Text InfoText;
    Views::Rectangle OKButton;
    Widgets::QVRTextField YesButton;
    Views::Line Line6;
    Core::KeyPressHandler KeyHandler{this};
    Views::Rectangle AbortButton;
    Widgets::QVRTextField NoButton;
    Views::Line ButtonLine1;
    Views::Rectangle StopButton;
    Widgets::QVRTextField CancelButton;
    Views::Line ButtonLine3;

    // The software package the upgrade file browser verified (command 52).
    XString FlashFileName;
    // The logs to delete (command 18), handed to the delete job.
    uint32_t FileFlags = 0;
    uint8_t Command = 0;

private:
    void ShowTitle();
    void YesAction(uint8_t& lineFlushState);
    void NoAction();
    void ShowYesViews();
    bool focused_ = false;
    ScreenParts::PressedLook look_;
};

class ErrorScreen : public Core::Group, public ResultCodeScreen, public LanguageTexts {
public:
    ErrorScreen();
    ~ErrorScreen() override;
    // Stores the result code and builds the title and text from it.
    void OnSetrc(uint16_t rc) override;
    // Sets the title shown above the error (before OnSetrc).
    void OnSetTitle(const XStringConstant& title) override;
    void OnSetTitle(const XStringConstant& before, int32_t number, const XStringConstant& after) override;
    void OnSetTitle(const XString& title) override;
    // A text of the opener's own, for a failure that has no result code (a
    // code set afterwards adds its text below it).
    void OnSetInfoText(const XStringConstant& text);
    // Watches the smart pump (and the K-factor of a K-factor error) while
    // it is the top screen.
    void UpdateViewState(int32_t state) override;
    // After a language change: the title and the text built again.
    void ReapplyTexts() override;
    // The code shown: 288 and 284 are the smart-pump and host-connection
    // alarms, which a delivery opening leaves standing.
    uint16_t rc = 0;
    XString Title;

private:
    // The title and the text of the opener's constants and of the code.
    void ShowTexts();
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// The modal progress dialog of long operations. The wait text alone selects
// the job: setting it schedules the job's slot for after the next screen
// update, so the text is drawn before a blocking job starts. Progress comes
// through the device's FlashPercentage, worker results through its
// AsyncOpRC; the dialog observes both while it holds the focus. It ends by
// its close timer (100 % of Clear All and the configuration jobs, 102 % of a
// board flash), by the tenth step of the wireless wait, or by a worker
// result, and then opens the result message or hands over to the device's
// board-update sequence before it closes itself. A board flash that reports
// nothing new for two minutes ends with error 210. No key closes it. The job
// stays the one its wait text chose when the language changes.
class LoadingScreen : public Core::Group, public WaitTextScreen, public LanguageTexts {
public:
    LoadingScreen();
    ~LoadingScreen() override;
    void UpdateViewState(int32_t state) override;
    // After a language change: the wait text with a sensor board's number
    // put together again, and MessageInfo in the new language.
    void ReapplyTexts() override;

    // Stores and shows the wait text, which selects the job to run.
    void OnSetMessageInfo(const XString& text) override;
    int32_t OnGetAnimationPercent() const { return AnimationPercent; }
    // The busy animation's outlet: moves the bar.
    void OnSetAnimationPercent(int32_t value);

    // The jobs, one per wait text.
    void StartKD7010FlashSlot(XObject* sender);
    void StartKD7011FlashSlot(XObject* sender);
    void ClearAllSlot(XObject* sender);
    void StartFirmwareSlot(XObject* sender);
    void MountUSB(XObject* sender);
    void MountSDCard(XObject* sender);
    void ExportToUSB(XObject* sender);
    void ExportSDCard(XObject* sender);
    void DeleteLogs(XObject* sender);
    void LoadConfiguration(XObject* sender);
    void SaveConfiguration(XObject* sender);
    void ApplyWiFi(XObject* sender);
    // Progress and ends.
    void OnPercentageUpdate(XObject* sender);
    void OnAsyncRCUpdate(XObject* sender);
    void SettingsSlot(XObject* sender);
    void CloseDialog(XObject* sender);
    void FlashWatchSlot(XObject* sender);

    Views::Rectangle Rectangle;
    Views::Rectangle Rectangle1;
    Views::Text Info;
    Widgets::HorzSlider SettingsSlider;
    Views::Text Percent;
    Views::Line Line;
    Views::Image Image;
    Core::Timer CloseDialogTimer;
    Effects::Int32Effect AnimationEffect;
    Core::Timer SettingsTimer;
    // Runs while a board flash waits for its next percentage.
    Core::Timer FlashWatchTimer;
    XString MessageInfo;
    XString errorStrings;
    int32_t AnimationPercent = 0;
    // Log folders of the export and delete jobs (worker_jobs.h), set by the
    // opener after the wait text.
    uint32_t FileFlags = 0;
    int32_t SettingsIndex = 0;
    int32_t returnCode = 0;
    // The listed upgrade package to install, set by the opener.
    uint16_t FirmwareIndex = 0;

private:
    // The job by its wait text's constant, in whatever language it is worded.
    bool IsJob(const XStringConstant& waitText) const;
    bool IsFlash() const;
    // Shows "<first><separator><second>", with the sensor board's number
    // (counted from 1) after the first part when `board` is set.
    void ShowComposed(const XStringConstant& first, const XStringConstant& second, bool board);
    void ObserveDevice(bool attach);
    XPtr<ConfirmationScreen> OpenResult(uint8_t command);
    // A board load that failed (rc) ends the board update with its error
    // screen, and this dialog closes.
    void EndFailedFlash(uint8_t rc);
    int8_t lastFlashPercentage_ = -1;
    // The constant of the wait text that chose the job; null for a text
    // that chose none.
    const XStringConstant* waitText_ = nullptr;
    // The parts of a wait text put together (null: the text is a constant's
    // or the opener's own).
    const XStringConstant* composedFirst_ = nullptr;
    const XStringConstant* composedSecond_ = nullptr;
    bool composedBoard_ = false;
    // A board flash's verifying text has taken the place of its wait text.
    bool verifying_ = false;
};

class PrintInProgress : public Core::Group, public LanguageTexts {
public:
    PrintInProgress();
    ~PrintInProgress() override;
    // Follows the printer status while it is the top screen.
    void UpdateViewState(int32_t state) override;
    // After a language change: the printer-error title put together again.
    void ReapplyTexts() override;
    // True while the next status may turn the dialog into the printer-error
    // prompt.
    bool CheckPrinterStatus = true;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class dPShutDownScreen : public Core::Group {
public:
    dPShutDownScreen();
    ~dPShutDownScreen() override;
    // Polls the three dP values while it is the top screen.
    void UpdateViewState(int32_t state) override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class LoadConfigErrorsScreen : public Core::Group {
public:
    LoadConfigErrorsScreen();
    ~LoadConfigErrorsScreen() override;
    // Shows the errors of a failed configuration load, from the first row.
    void OnSetErrorText(const XString& text);
    // Leaves when a delivery opens, while it is the top screen.
    void UpdateViewState(int32_t state) override;
    XString ErrorText;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Registers the dialogs in the screen table; once at start-up.
void RegisterDialogs();

}  // namespace Application
