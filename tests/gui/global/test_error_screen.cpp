// The error screen and the print-progress dialog on the rig (gui_rig.h): the
// device and global objects over the register's own field layer and records.
// The forms of the error screen by result code with the K-factor as the
// records hold it, the closings it watches for, the alarms the register's
// state words open, and the print-progress dialog's two forms, keys and
// closing while this register prints through the network master's printer.
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/dialogs/dialogs.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/dialog_views.h"
#include "tests/gui/global/error_dialogs_rig.h"

namespace guitest {
namespace {

constexpr uint32_t kBoardUpdateWaiting = 0x10000000;  // a bit of the UI state word

class ErrorDialogs : public DialogRig {
protected:
    // The K-factor written as an editor writes it, and brought to the
    // screens by the poller's next pass.
    void SetKFactor(const std::string& text)
    {
        ASSERT_EQ(Write(QVRF_kFactor, text), 0) << text;
        device->OnSetHasQVPFieldChanged(true);
        Poll();
        // The records' text carries the decimals ("1200.000000").
        ASSERT_EQ(Shown(QVRF_kFactor), Record(QVRF_kFactor));
        ASSERT_EQ(global->StringToInt32(EwNewStringUtf8(Shown(QVRF_kFactor))), std::stoi(text));
    }
};

XPtr<Application::ErrorScreen> open_error(Application::LRGlobal& global, uint16_t code,
                                          const XStringConstant* title = nullptr)
{
    XPtr<Application::ErrorScreen> screen = EwNewObject<Application::ErrorScreen>();
    if (title)
        screen->OnSetTitle(*title);
    screen->OnSetrc(code);
    (void)global.LoadNewScreen(global.GetRootScreen(), screen.get());
    return screen;
}

// The generic text of a code: its message without the final mark, then its
// help.
std::string generic_text(Application::LRGlobal& global, uint16_t code)
{
    std::string error = EwStringToUtf8(global.GetErrorStr(code));
    error.pop_back();
    return error + "\n" + EwStringToUtf8(global.GetErrorStrHelp(code));
}

TEST_F(ErrorDialogs, EachCodeHasItsForm)
{
    Boot();
    const XStringConstant* startError = &QVRStringsDeliveryStartError;
    struct Case {
        uint16_t code;
        const char* kFactor;           // field 47 in the records
        const XStringConstant* title;  // set by the opener
        uint16_t rc;                   // as it reads afterwards
        std::string title_after;
        std::string text;
        bool grey;
    };
    const Case cases[] = {
        // A refused start for the K-factor while the K-factor is not valid.
        {113, "0", startError, 299, Utf8(QVRStringsDeliveryStartError), Utf8(QVRStringsKFactorErrDesc), false},
        // With a valid K-factor: a value out of range, in its own words.
        {113, "1000", nullptr, 113, Utf8(QVRStringsErrorAlert), generic_text(*global, 113), false},
        {299, "0", nullptr, 299, Utf8(QVRStringsErrorAlert), Utf8(QVRStringsKFactorErrDesc), false},
        {50, "1000", startError, 50, Utf8(QVRStringsDeliveryStartError), Utf8(QVRStringsCRCDeliveryError), false},
        {50, "1000", nullptr, 50, Utf8(QVRStringsErrorAlert), generic_text(*global, 50), false},
        {288, "1000", nullptr, 288, "SMART PUMP SHUTDOWN!", "Vapor detected\n\nPress Ok to close this message.", true},
        {284, "1000", nullptr, 284, "HOST CONNECTION LOST!",
         Utf8(QVRStringsLostHostConnectionHelp) + "\n\nPress Ok to close this message.", true},
        // A code without a text of its own.
        {400, "1000", nullptr, 400, Utf8(QVRStringsErrorAlert), "Unknown error: 400\n" + Utf8(QVRStringsNoHelpAvail),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetKFactor(c.kFactor);
        XPtr<Application::ErrorScreen> screen = open_error(*global, c.code, c.title);
        harness->RunPasses(2);
        EXPECT_EQ(screen->rc, c.rc);
        EXPECT_EQ(TextOf(*screen, "Title"), c.title_after);
        EXPECT_EQ(TextOf(*screen, "InfoText"), c.text);
        auto* page = dynamic_cast<Views::Rectangle*>(ViewNamed(*screen, "Rectangle"));
        EXPECT_EQ(page->OnGetColor() == XColor::Rgb(0x4C4C4C), c.grey);
        KeepPicture(*harness, "error_screen_" + std::to_string(c.code) + "_" + std::to_string(c.rc));
        global->CloseModalScreen(screen.get());
    }
    // A message that ends in two marks loses only the last.
    global->ErrorStrings[7] = u"Stop!!";
    XPtr<Application::ErrorScreen> screen = open_error(*global, 7);
    EXPECT_EQ(TextOf(*screen, "InfoText"), "Stop!\n" + EwStringToUtf8(global->GetErrorStrHelp(7)));
}

TEST_F(ErrorDialogs, OkOrF5ClosesAndOtherKeysAreTaken)
{
    Boot();
    for (const char* key : {"Ok", "F5"}) {
        XPtr<Application::ErrorScreen> screen = open_error(*global, 33);
        harness->RunKeyScript("F1 F3 Up Down 5");
        EXPECT_EQ(Top(), screen.get()) << key;
        harness->RunKeyScript(std::string("+") + key);
        // The caption's left and top edges move while the key is held, and
        // back on release.
        EXPECT_EQ(ViewNamed(*screen, "Button5")->OnGetBounds(), XRect(645, 445, 800, 480));
        harness->RunKeyScript(std::string("-") + key);
        EXPECT_EQ(ViewNamed(*screen, "Button5")->OnGetBounds(), XRect(640, 440, 800, 480));
        EXPECT_EQ(Top(), device->OnGetIdleScreen()) << key;
    }
}

TEST_F(ErrorDialogs, KFactorErrorClosesOnAValidKFactorOnlyUntilCovered)
{
    Boot();
    SetKFactor("0");
    XPtr<Application::ErrorScreen> screen = open_error(*global, 113);
    harness->RunPasses(2);
    ASSERT_EQ(screen->rc, 299);
    // Still not valid: it stays.
    EwNotifyObjObservers(device, QVRF_kFactor);
    harness->RunPasses(2);
    EXPECT_EQ(Top(), screen.get());
    // A valid K-factor reaches the records; the poller's pass closes it.
    SetKFactor("1200");
    harness->RunPasses(2);
    EXPECT_EQ(Top(), device->OnGetIdleScreen());

    // Covered once and uncovered: the K-factor no longer closes it, Ok does.
    SetKFactor("0");
    screen = open_error(*global, 299);
    harness->RunPasses(2);
    XPtr<Application::ErrorScreen> other = open_error(*global, 33);
    global->CloseModalScreen(other.get());
    harness->RunPasses(2);
    SetKFactor("1200");
    harness->RunPasses(2);
    EXPECT_EQ(Top(), screen.get());
    harness->RunKeyScript("Ok");
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
}

TEST_F(ErrorDialogs, SmartPumpAlarmOpensAndClosesWhenThePumpRecovers)
{
    ASSERT_EQ(EWGetSecurityLevel(), 1);
    ASSERT_EQ(SetRecord(QVRF_UIState, std::to_string(kBoardUpdateWaiting)), 0);
    Boot();
    SetBoardWords([](IOBoardDataRWStructure& w) { w.smartPumpState = 4; });
    Poll();
    harness->RunPasses(2);
    auto* screen = EwCastObject<Application::ErrorScreen>(Top());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->rc, 288);
    EXPECT_EQ(TextOf(*screen, "Title"), "SMART PUMP SHUTDOWN!");
    EXPECT_EQ(UIStateRecord(), std::to_string(kBoardUpdateWaiting | 0x10));
    // The pump recovers: the smart-pump bits of the state word clear, the
    // others stay, and the alarm goes.
    SetBoardWords([](IOBoardDataRWStructure& w) { w.smartPumpState = 0; });
    Poll();
    ASSERT_TRUE(RunUntil([&] { return Top() == device->OnGetIdleScreen(); }, 10));
    EXPECT_EQ(UIStateRecord(), std::to_string(kBoardUpdateWaiting));
}

TEST_F(ErrorDialogs, SmartPumpAlarmOpenedAfterThePumpRecoveredClosesAtOnce)
{
    // The state word still carries the pump's alarm (0x10); the pump is
    // not shut down.
    ASSERT_EQ(SetRecord(QVRF_UIState, "16"), 0);
    Boot();
    ASSERT_EQ(Shown(QVRF_UIState), "16");
    XPtr<Application::ErrorScreen> screen = open_error(*global, 288);
    harness->RunPasses(2);
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
    EXPECT_EQ(UIStateRecord(), "0");
    // The other forms do not watch the pump.
    screen = open_error(*global, 284);
    harness->RunPasses(2);
    EXPECT_EQ(Top(), screen.get());
}

TEST_F(ErrorDialogs, HostTimeoutOpensTheHostAlarm)
{
    Boot();
    SetBoardWords([](IOBoardDataRWStructure& w) { w.featureState |= FEAT_HOST_TIMEOUT; });
    Poll();
    harness->RunPasses(2);
    auto* screen = EwCastObject<Application::ErrorScreen>(Top());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->rc, 284);
    EXPECT_EQ(TextOf(*screen, "Title"), "HOST CONNECTION LOST!");
    // It closes by its key only.
    SetBoardWords([](IOBoardDataRWStructure& w) { w.featureState &= ~FEAT_HOST_TIMEOUT; });
    Poll();
    harness->RunPasses(2);
    EXPECT_EQ(Top(), screen);
    harness->RunKeyScript("F5");
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
}

TEST_F(ErrorDialogs, AnOpeningDeliveryTakesTheScreenExceptTheAlarms)
{
    Boot();
    XPtr<Application::ErrorScreen> below = open_error(*global, 50);
    XPtr<Application::ErrorScreen> screen = open_error(*global, 33);
    harness->RunPasses(2);
    // A change of the delivery state without an open delivery leaves it.
    SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState |= REG_DELIVERY_FINISHED; });
    Poll();
    harness->RunPasses(2);
    ASSERT_TRUE(device->OnGetDeliveryStatus() & REG_DELIVERY_FINISHED);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "ErrorScreen", "ErrorScreen"}));
    EXPECT_EQ(Top(), screen.get());
    // A delivery opens: this screen and every dialog under it go.
    SetBoardWords([](IOBoardDataRWStructure& w) {
        w.registerState = (w.registerState & ~REG_DELIVERY_FINISHED) | REG_DELIVERY_ACTIVE;
    });
    Poll();
    // Back home, the ready screen opens the two delivery screens over it.
    const std::vector<std::string> delivering = {"DetailedPumpAndPrint", "DetailedPumpAndPrintDelivery",
                                                 "FullDelivery"};
    ASSERT_TRUE(RunUntil([&] { return Stack() == delivering; }, 10));

    // Opened while the delivery is open, it goes at its first look.
    screen = open_error(*global, 33);
    ASSERT_TRUE(RunUntil([&] { return Stack() == delivering; }, 10));

    // The host-connection alarm stays through the delivery.
    screen = open_error(*global, 284);
    harness->RunPasses(2);
    SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState |= REG_PAUSED; });
    Poll();
    harness->RunPasses(2);
    EXPECT_EQ(Top(), screen.get());
    harness->RunKeyScript("Ok");
    EXPECT_EQ(Stack(), delivering);

    // The smart-pump alarm stays while the pump is shut down.
    SetBoardWords([](IOBoardDataRWStructure& w) { w.smartPumpState = 4; });
    Poll();
    harness->RunPasses(2);
    auto* alarm = EwCastObject<Application::ErrorScreen>(Top());
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->rc, 288);
    SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState &= ~REG_PAUSED; });
    Poll();
    harness->RunPasses(2);
    EXPECT_EQ(Top(), alarm);
}

// ---- Print progress ----

XPtr<Application::PrintInProgress> open_print(Application::DeviceClass& device, Application::LRGlobal& global)
{
    XPtr<Application::PrintInProgress> dialog = EwNewObject<Application::PrintInProgress>();
    device.PrintInProgressScreen = dialog;
    (void)global.LoadNewScreen(global.GetRootScreen(), dialog.get());
    return dialog;
}

TEST_F(ErrorDialogs, PrintProgressAsksToCheckAPrinterNotReadyAndOkContinues)
{
    // A calibration ticket waits on the master's printer, which is not
    // ready: the printer code pauses it.
    UseNetworkPrinter(PRN_NOT_READY);
    RequestCalibrationTicket();
    Boot();
    Poll();
    ASSERT_EQ(device->OnGetPrinterStatus(), PRN_NOT_READY);
    ASSERT_TRUE(device->PrinterPauseNeeded);
    XPtr<Application::PrintInProgress> dialog = open_print(*device, *global);
    harness->RunPasses(2);
    EXPECT_EQ(TextOf(*dialog, "Title"), Utf8(QVRStringsPrintInProgress));
    EXPECT_EQ(TextOf(*dialog, "TitleText"), "Printer error: the printer is not ready");
    EXPECT_EQ(TextOf(*dialog, "InfoText"), Utf8(QVRStringsCheckPrinterOK));
    EXPECT_TRUE(Shown(*dialog, "Button5"));
    EXPECT_FALSE(dialog->CheckPrinterStatus);
    KeepPicture(*harness, "print_progress_not_ready");

    // Ok continues the print and looks again: still not ready, still asked.
    EXPECT_EQ(TakeNetAnswers(), 0u);
    harness->RunKeyScript("Ok");
    EXPECT_EQ(TakeNetAnswers(), kNetContinue);
    EXPECT_EQ(TextOf(*dialog, "InfoText"), Utf8(QVRStringsCheckPrinterOK));
    // The printer is ready: the dialog says the print goes on, without its
    // abort key, which is then ignored.
    MasterPrinterStatus(0);
    Poll();
    harness->RunKeyScript("Ok");
    EXPECT_EQ(TakeNetAnswers(), kNetContinue);
    EXPECT_EQ(TextOf(*dialog, "InfoText"), Utf8(QVRStringsPrintInProgressOK));
    EXPECT_EQ(TextOf(*dialog, "TitleText"), "");
    EXPECT_FALSE(Shown(*dialog, "Button5"));
    EXPECT_FALSE(Shown(*dialog, "AbortButton"));
    harness->RunKeyScript("F5 F1");
    EXPECT_EQ(TakeNetAnswers(), 0u) << "the hidden abort key cancelled the print";
    EXPECT_TRUE(PauseOnError);
    EXPECT_EQ(Top(), dialog.get());

    // The pause ends: the dialog closes and the device forgets it.
    MasterEndsPrint();
    Poll();
    harness->RunPasses(3);
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
    EXPECT_EQ(device->PrintInProgressScreen.get(), nullptr);
}

TEST_F(ErrorDialogs, PrintProgressAbortCancelsButDoesNotClose)
{
    UseNetworkPrinter(PRN_NOT_READY);
    RequestCalibrationTicket();
    Boot();
    Poll();
    XPtr<Application::PrintInProgress> dialog = open_print(*device, *global);
    harness->RunPasses(2);
    // The error form is shown once per Ok: another status change does not
    // rebuild it.
    MasterPrinterStatus(0);
    Poll();
    harness->RunPasses(2);
    EXPECT_EQ(TextOf(*dialog, "InfoText"), Utf8(QVRStringsCheckPrinterOK));
    // F5 cancels the print. Through the network the cancel also ends the
    // pause at once; the key itself does not close the dialog: pressed and
    // released in passes without a clock step, so that no poll follows the
    // release, the dialog is still there.
    EXPECT_EQ(TakeNetAnswers(), 0u);
    harness->Key(CoreKeyCodeF5, true);
    harness->Pass();
    harness->Key(CoreKeyCodeF5, false);
    harness->Pass();
    EXPECT_EQ(TakeNetAnswers(), kNetCancel);
    EXPECT_FALSE(PauseOnError);
    EXPECT_EQ(Top(), dialog.get());
    // The poller sees the print go on without a pause: the dialog closes.
    ASSERT_TRUE(RunUntil([&] { return Top() == device->OnGetIdleScreen(); }, 20));
    EXPECT_EQ(device->PrintInProgressScreen.get(), nullptr);
}

}  // namespace
}  // namespace guitest
