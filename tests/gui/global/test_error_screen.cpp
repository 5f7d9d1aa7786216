// The error screen and the print-progress dialog on the real device and
// global objects in the headless harness, over the fake natives: the forms
// of the error screen by result code, the closings it watches for, the
// device's alarms that open it, and the print-progress dialog's two forms,
// keys and closing.
#include "gui/bridge/device_class.h"
#include "gui/global/dialogs/dialogs.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/dialog_views.h"
#include "tests/gui/global/gui_logic_fixture.h"

namespace guitest {
namespace {

using ErrorDialogs = GuiLogic;

XPtr<Application::ErrorScreen> open_error(Application::LRGlobal& global, uint16_t code, const XString& title = {})
{
    XPtr<Application::ErrorScreen> screen = EwNewObject<Application::ErrorScreen>();
    if (!title.empty())
        screen->OnSetTitle(title);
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
    const XString startError = EwGetVariantOfString(QVRStringsDeliveryStartError);
    struct Case {
        uint16_t code;
        const char* kFactor;  // field 47 as the register shows it
        XString title;        // set by the opener
        uint16_t rc;          // as it reads afterwards
        std::string title_after;
        std::string text;
        bool grey;
    };
    const Case cases[] = {
        // A refused start for the K-factor while the K-factor is not valid.
        {113, "0", startError, 299, Utf8(QVRStringsDeliveryStartError), Utf8(QVRStringsKFactorErrDesc), false},
        // With a valid K-factor: a value out of range, in its own words.
        {113, "1000", {}, 113, Utf8(QVRStringsErrorAlert), generic_text(*global, 113), false},
        {299, "0", {}, 299, Utf8(QVRStringsErrorAlert), Utf8(QVRStringsKFactorErrDesc), false},
        {50, "1000", startError, 50, Utf8(QVRStringsDeliveryStartError), Utf8(QVRStringsCRCDeliveryError), false},
        {50, "1000", {}, 50, Utf8(QVRStringsErrorAlert), generic_text(*global, 50), false},
        {288, "1000", {}, 288, "SMART PUMP SHUTDOWN!", "Vapor detected\n\nPress Ok to close this message.", true},
        {284,
         "1000",
         {},
         284,
         "HOST CONNECTION LOST!",
         Utf8(QVRStringsLostHostConnectionHelp) + "\n\nPress Ok to close this message.",
         true},
        // A code without a text of its own.
        {400, "1000", {}, 400, Utf8(QVRStringsErrorAlert), "Unknown error: 400\n" + Utf8(QVRStringsNoHelpAvail), false},
    };
    for (const Case& c : cases) {
        device->QVRF_PulsesPerUnit_WM_EW.OnSetFieldValue(EwNewStringUtf8(c.kFactor));
        XPtr<Application::ErrorScreen> screen = open_error(*global, c.code, c.title);
        harness->RunPasses(2);
        SCOPED_TRACE(c.code);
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
    device->QVRF_PulsesPerUnit_WM_EW.OnSetFieldValue(u"0");
    XPtr<Application::ErrorScreen> screen = open_error(*global, 113);
    harness->RunPasses(2);
    // Still not valid: it stays.
    EwNotifyObjObservers(device, 47);
    harness->RunPasses(2);
    EXPECT_EQ(Top(), screen.get());
    device->QVRF_PulsesPerUnit_WM_EW.OnSetFieldValue(u"1200");
    EwNotifyObjObservers(device, 47);
    harness->RunPasses(2);
    EXPECT_EQ(Top(), device->OnGetIdleScreen());

    // Covered once and uncovered: the K-factor no longer closes it, Ok does.
    device->QVRF_PulsesPerUnit_WM_EW.OnSetFieldValue(u"0");
    screen = open_error(*global, 299);
    harness->RunPasses(2);
    XPtr<Application::ErrorScreen> other = open_error(*global, 33);
    global->CloseModalScreen(other.get());
    harness->RunPasses(2);
    device->QVRF_PulsesPerUnit_WM_EW.OnSetFieldValue(u"1200");
    EwNotifyObjObservers(device, 47);
    harness->RunPasses(2);
    EXPECT_EQ(Top(), screen.get());
    harness->RunKeyScript("Ok");
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
}

TEST_F(ErrorDialogs, SmartPumpAlarmOpensAndClosesWhenThePumpRecovers)
{
    nativefake::Fake().values[32759] = "268435456";  // a waiting board update (bit 28)
    Boot();
    nativefake::Fake().smartPumpState = 4;
    Poll();
    harness->RunPasses(2);
    auto* screen = EwCastObject<Application::ErrorScreen>(Top());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->rc, 288);
    EXPECT_EQ(TextOf(*screen, "Title"), "SMART PUMP SHUTDOWN!");
    EXPECT_EQ(nativefake::Fake().values[32759], std::to_string(0x10000000 | 0x10));
    // The pump recovers: the smart-pump bits of the state word clear, the
    // others stay, and the alarm goes.
    nativefake::Fake().smartPumpState = 0;
    Poll();
    ASSERT_TRUE(RunUntil([&] { return Top() == device->OnGetIdleScreen(); }, 10));
    EXPECT_EQ(nativefake::Fake().values[32759], std::to_string(0x10000000));
}

TEST_F(ErrorDialogs, SmartPumpAlarmOpenedAfterThePumpRecoveredClosesAtOnce)
{
    Boot();
    device->QVRF_UIState_EW.OnSetFieldValue(u"16");
    XPtr<Application::ErrorScreen> screen = open_error(*global, 288);
    harness->RunPasses(2);
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
    EXPECT_EQ(nativefake::Fake().values[32759], "0");
    // The other forms do not watch the pump.
    screen = open_error(*global, 284);
    harness->RunPasses(2);
    EXPECT_EQ(Top(), screen.get());
}

TEST_F(ErrorDialogs, HostTimeoutOpensTheHostAlarm)
{
    Boot();
    nativefake::Fake().featureStatusBits = 0x800;
    Poll();
    harness->RunPasses(2);
    auto* screen = EwCastObject<Application::ErrorScreen>(Top());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->rc, 284);
    EXPECT_EQ(TextOf(*screen, "Title"), "HOST CONNECTION LOST!");
    // It closes by its key only.
    nativefake::Fake().featureStatusBits = 0;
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
    nativefake::Fake().deliveryStatus = 0x40000;  // the last delivery finished
    Poll();
    harness->RunPasses(2);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "ErrorScreen", "ErrorScreen"}));
    EXPECT_EQ(Top(), screen.get());
    // A delivery opens: this screen and every dialog under it go.
    nativefake::Fake().deliveryStatus = 0x2;
    Poll();
    ASSERT_TRUE(RunUntil([&] { return Top() == device->OnGetIdleScreen(); }, 10));
    EXPECT_EQ(Stack(), std::vector<std::string>{"DetailedPumpAndPrint"});

    // Opened while the delivery is open, it goes at its first look.
    screen = open_error(*global, 33);
    ASSERT_TRUE(RunUntil([&] { return Top() == device->OnGetIdleScreen(); }, 10));

    // The host-connection alarm stays through the delivery.
    screen = open_error(*global, 284);
    harness->RunPasses(2);
    nativefake::Fake().deliveryStatus = 0x2 | 0x8;  // open and paused
    Poll();
    harness->RunPasses(2);
    EXPECT_EQ(Top(), screen.get());
    harness->RunKeyScript("Ok");
    EXPECT_EQ(Top(), device->OnGetIdleScreen());

    // The smart-pump alarm stays while the pump is shut down.
    nativefake::Fake().smartPumpState = 4;
    Poll();
    harness->RunPasses(2);
    auto* alarm = EwCastObject<Application::ErrorScreen>(Top());
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->rc, 288);
    nativefake::Fake().deliveryStatus = 0x2;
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
    // The printer's status and pause as the poller reads them.
    nativefake::Fake().pauseOnPrintError = true;
    nativefake::Fake().printerStatus = 0x40;
    Boot();
    XPtr<Application::PrintInProgress> dialog = open_print(*device, *global);
    harness->RunPasses(2);
    EXPECT_EQ(TextOf(*dialog, "Title"), Utf8(QVRStringsPrintInProgress));
    EXPECT_EQ(TextOf(*dialog, "TitleText"), "Printer error: the printer is not ready");
    EXPECT_EQ(TextOf(*dialog, "InfoText"), Utf8(QVRStringsCheckPrinterOK));
    EXPECT_TRUE(Shown(*dialog, "Button5"));
    EXPECT_FALSE(dialog->CheckPrinterStatus);
    KeepPicture(*harness, "print_progress_not_ready");

    // Ok continues the print and looks again: still not ready, still asked.
    harness->RunKeyScript("Ok");
    EXPECT_EQ(nativefake::Fake().printResumes, std::vector<bool>{true});
    EXPECT_EQ(TextOf(*dialog, "InfoText"), Utf8(QVRStringsCheckPrinterOK));
    // The printer is ready: the dialog says the print goes on, without its
    // abort key, which is then ignored.
    nativefake::Fake().printerStatus = 0;
    Poll();
    harness->RunKeyScript("Ok");
    EXPECT_EQ(TextOf(*dialog, "InfoText"), Utf8(QVRStringsPrintInProgressOK));
    EXPECT_EQ(TextOf(*dialog, "TitleText"), "");
    EXPECT_FALSE(Shown(*dialog, "Button5"));
    EXPECT_FALSE(Shown(*dialog, "AbortButton"));
    harness->RunKeyScript("F5 F1");
    EXPECT_EQ(nativefake::Fake().printResumes, (std::vector<bool>{true, true}));
    EXPECT_EQ(Top(), dialog.get());

    // The pause ends: the dialog closes and the device forgets it.
    nativefake::Fake().pauseOnPrintError = false;
    Poll();
    harness->RunPasses(3);
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
    EXPECT_EQ(device->PrintInProgressScreen.get(), nullptr);
}

TEST_F(ErrorDialogs, PrintProgressAbortCancelsButDoesNotClose)
{
    // The printer's status and pause as the poller reads them.
    nativefake::Fake().pauseOnPrintError = true;
    nativefake::Fake().printerStatus = 0x40;
    Boot();
    XPtr<Application::PrintInProgress> dialog = open_print(*device, *global);
    harness->RunPasses(2);
    // The error form is shown once per Ok: another status change does not
    // rebuild it.
    nativefake::Fake().printerStatus = 0;
    Poll();
    harness->RunPasses(2);
    EXPECT_EQ(TextOf(*dialog, "InfoText"), Utf8(QVRStringsCheckPrinterOK));
    harness->RunKeyScript("F5");
    EXPECT_EQ(nativefake::Fake().printResumes, std::vector<bool>{false});
    EXPECT_EQ(Top(), dialog.get());
    // The print goes on without a pause: the dialog closes.
    nativefake::Fake().pauseOnPrintError = false;
    ASSERT_TRUE(RunUntil([&] { return Top() == device->OnGetIdleScreen(); }, 20));
    EXPECT_EQ(device->PrintInProgressScreen.get(), nullptr);
}

}  // namespace
}  // namespace guitest
