// The general message box and the brightness dialog on the rig (jobs_rig.h):
// what each command shows (from the view-tree dump), what its keys do and
// write to the records, the line-flushing steps, the dialogs a delivery
// removes, the jobs the Yes keys start, and the brightness keys down to the
// backlight file of the case's root through the register's own native.
#include <cstdlib>
#include <filesystem>
#include <set>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/qvr_field.h"
#include "gui/dialogs/boot_screens.h"
#include "gui/dialogs/brightness.h"
#include "gui/dialogs/dialogs.h"
#include "gui/editors/field_editors.h"
#include "gui/editors/field_list_screen.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/jobs_rig.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

using Application::ConfirmationScreen;

class Confirmation : public JobsRig {
protected:
    void SetUp() override
    {
        JobsRig::SetUp();
        EndBootDisplay();
    }

    // Opens a confirmation as every opener does, and lets it take the focus
    // and look at the device once.
    ConfirmationScreen* Open(uint8_t command)
    {
        XPtr<ConfirmationScreen> screen = EwNewObject<ConfirmationScreen>();
        screen->OnSetCommand(command);
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(2);
        return screen.get();
    }
    void Press(const std::string& keys) { ASSERT_TRUE(harness->RunKeyScript(keys + " pass:2")); }
    // The register's line-flush state changes, as the poller reports it.
    void LineFlush(uint8_t state)
    {
        device->OnSetLineFlushState(state);
        EwNotifyRefObservers(EwNewRef(device, &Application::DeviceClass::OnGetLineFlushState,
                                      &Application::DeviceClass::OnSetLineFlushState));
        harness->RunPasses(2);
    }
    void Delivery(uint32_t status)
    {
        device->OnSetDeliveryStatus(status);
        EwNotifyRefObservers(EwNewRef(device, &Application::DeviceClass::OnGetDeliveryStatus,
                                      &Application::DeviceClass::OnSetDeliveryStatus));
        harness->RunPasses(2);
    }
    // A field's record as the field layer reads it.
    std::string Record(uint16_t field)
    {
        uint16_t rc = 0;
        const std::string text = Read(field, &rc);
        EXPECT_EQ(rc, 0) << "field " << field;
        return text;
    }
    Core::Group* Top() { return harness->Root().GetModalGroup(); }
    // The shifts ended, as the message log of the case's root has them.
    int ShiftsEnded()
    {
        const std::string log = qvtest::run_capture("cat " + records->at("/root/Message_Log") + "/* 2>/dev/null");
        int n = 0;
        for (size_t at = log.find("Current shift is ending."); at != std::string::npos;
             at = log.find("Current shift is ending.", at + 1))
            ++n;
        return n;
    }
    template <class T>
    T* TopAs()
    {
        return EwCastObject<T>(Top());
    }
    static std::string Utf8(const XStringConstant& c) { return EwStringToUtf8(EwGetVariantOfString(c)); }
};

// What a dialog shows, from its view-tree dump: the title, the text, the soft
// keys with their captions, and whether the dialog has the focus.
std::string Shows(uint8_t command, const std::string& dump)
{
    auto textOf = [&](const std::string& name) -> std::string {
        const auto at = dump.find("\"" + name + "\"");
        if (at == std::string::npos)
            return "-";
        const auto t = dump.find("text=\"", at);
        return dump.substr(t + 6, dump.find("\" color", t) - t - 6);
    };
    auto key = [&](const std::string& label, const std::string& name) -> std::string {
        const std::string caption = textOf(name);
        return caption == "-" ? "" : " " + label + ":" + caption;
    };
    std::string keys = key("F1", "NoButton") + key("F3", "CancelButton") + key("Ok", "YesButton");
    const bool focused = dump.substr(0, dump.find('\n')).find("focused") != std::string::npos;
    return std::to_string(command) + " | " + textOf("Title") + " | " + textOf("InfoText") + " |" + keys + " | "
        + (focused ? "focused" : "not focused");
}

// Every command as it shows, outside a software update; each is the top
// screen with the focus.
constexpr const char* kShownCommands = R"(0 |  |  | F1:No Ok:Yes | focused
1 | Clear All | Clear all records? Every setting and total returns to its default. | F1:No Ok:Yes | focused
2 | End of shift | End the shift now? | F1:No Ok:Yes | focused
3 | Success | The 100 ohm step of the probe calibration succeeded. Connect the 128.6 ohm resistor and press Ok. | Ok:Ok | focused
4 | Success | The probe calibration succeeded. | Ok:Ok | focused
5 | Failure | The 100 ohm step of the probe calibration failed. | Ok:Ok | focused
6 | Failure | The 128.6 ohm step of the probe calibration failed. | Ok:Ok | focused
7 | ERROR | The password is not correct. | Ok:Ok | focused
8 | Success | The software was updated. | Ok:Ok | focused
9 | Success | The drive was read. Its software packages are listed. | Ok:Ok | focused
10 | ERROR | The software update failed. | Ok:Ok | focused
11 | ERROR | The drive could not be read. | Ok:Ok | focused
12 | Success | The I/O board's firmware is up to date. | Ok:Ok | focused
13 | Success | The software and the I/O board's firmware were updated. | Ok:Ok | focused
14 | Success | The logs were exported. | Ok:Ok | focused
15 | ERROR | The logs could not be exported. | Ok:Ok | focused
16 | Success | The logs were deleted. | Ok:Ok | focused
17 | ERROR | The logs could not be deleted. | Ok:Ok | focused
18 | Delete logs | Delete the selected logs? | F1:No Ok:Yes | focused
19 | Success | Loaded. | Ok:Ok | focused
20 | ERROR | The load failed. | Ok:Ok | focused
21 | Success | Saved. | Ok:Ok | focused
22 | ERROR | The save failed. | Ok:Ok | focused
23 | Success | The configuration was saved. | Ok:Ok | focused
24 | Success | The configuration was loaded. | Ok:Ok | focused
25 | ERROR | The configuration could not be saved. | Ok:Ok | focused
26 | ERROR | The configuration could not be loaded. | Ok:Ok | focused
27 | Overwrite file | A configuration file of this name exists. Overwrite it? | F1:No Ok:Yes | focused
28 | Success | The analog input step succeeded. | Ok:Ok | focused
29 | Success | The analog input step succeeded. | Ok:Ok | focused
30 | Success | The analog input step succeeded. | Ok:Ok | focused
31 | Success | The analog input step succeeded. | Ok:Ok | focused
32 | Failure | The analog input step failed. | Ok:Ok | focused
33 | Failure | The analog input step failed. | Ok:Ok | focused
34 | Failure | The analog input step failed. | Ok:Ok | focused
35 | Failure | The analog input step failed. | Ok:Ok | focused
36 | ERROR | The network settings could not be applied. | Ok:Ok | focused
37 | WARNING | Test the water sensor by hand, then press Ok to resume the delivery. | F1:Cancel Ok:Ok | focused
38 | Success | The I/O board's firmware was updated; the sensor boards are up to date. | Ok:Ok | focused
39 | Success | The I/O board is up to date; the sensor boards' firmware was updated. | Ok:Ok | focused
40 | Success | The I/O board and the sensor boards are up to date. | Ok:Ok | focused
41 |  |  | F1:No Ok:Yes | focused
42 | Success | The software and the firmware of every board were updated. | Ok:Ok | focused
43 | Success | All records were cleared. | Ok:Ok | focused
44 | Success | Press Ok to start the creep test. | F1:Cancel Ok:Ok | focused
45 | Wireless connectivity | Wireless connectivity is switched off. | Ok:Ok | focused
46 | Install software | Install this software package? | F1:No Ok:Yes | focused
47 | Success | The tank transfer was recorded. | Ok:Ok | focused
48 | ERROR | The transfer was not completed as entered. Check both tanks. | Ok:Ok | focused
49 | Disable service | Switch this service off? | F1:No Ok:Yes | focused
50 | Decimal places | A change of the decimal places changes how every quantity is shown. Go on? | F1:No Ok:Yes | focused
51 | Monetary precision | A change of the monetary precision changes how every price and amount is shown. Go on? | F1:No Ok:Yes | focused
52 | Signature verified | The software package's signature was verified. | Ok:Ok | focused
53 | Signature not valid | The software package's signature is not valid; it cannot be installed. | Ok:Ok | focused
54 | WARNING | The preset is larger than allowed. | Ok:Ok | focused
55 | Board update | New firmware for the boards is available. Update the boards now? | F1:No Ok:Yes | focused
56 | Digital valve test | The digital valve test is running. | Ok:Ok | focused
57 | Warning | After the sensor boards' update, a Clear All is needed before the register can be used. | Ok:Ok | focused
58 | WARNING | Price presets are allowed: set the unit price before a delivery. | Ok:Ok | focused
59 | WARNING | The pulse output frequency is too high for this K-factor; it was not changed. | Ok:Ok | focused
60 | WARNING | This K-factor limits the pulse output frequency. Check the pulse output. | Ok:Ok | focused
61 | Line flushing | Connect the nozzle to the flush tank. Next is offered once the interlock is closed. | F3:Cancel | focused
62 | Clearing | The line is clear. Press Next to charge it. | F3:Cancel Ok:Next | focused
63 | Charging | The line is charged. Disconnect the nozzle; Ok is offered once the interlock is open. | F3:Cancel | focused
64 |  |  | F1:No Ok:Yes | focused
65 | Clearing error | The line did not clear in time. Press Next to clear it again. | F3:Cancel Ok:Next | focused
66 | Charging error | The line did not charge in time. Press Next to charge it again. | F3:Cancel Ok:Next | focused
)";

TEST_F(Confirmation, EveryCommandAsShown)
{
    std::string shown;
    for (int command = 0; command <= 66; ++command) {
        ConfirmationScreen* screen = Open(uint8_t(command));
        shown += Shows(uint8_t(command), GuiTest::DumpViewTree(*screen)) + "\n";
        EXPECT_EQ(ScreenNumberOf(screen), 6);
        global->CloseModalScreen(screen);
        harness->RunPasses(1);
    }
    EXPECT_EQ(shown, kShownCommands);
    if (const char* keep = std::getenv("QV_TEST_KEEP")) {
        Open(62);
        EXPECT_TRUE(harness->DumpPng(std::string(keep) + "/confirmation_62.png"));
    }
}

TEST_F(Confirmation, TextsThatDependOnTheUpdateAndTheScript)
{
    // The board update's own results say "only" while an update runs, and
    // end it; the same command again changes nothing.
    device->OnSetSoftwareUpdateInProgress(true);
    ConfirmationScreen* screen = Open(13);
    EXPECT_EQ(EwStringToUtf8(screen->InfoText.OnGetString()), Utf8(QVRStringsFlashUpgradeOnlyKD7010Success));
    EXPECT_FALSE(device->SoftwareUpdateInProgress);
    device->OnSetSoftwareUpdateInProgress(true);
    screen->OnSetCommand(13);
    EXPECT_TRUE(device->SoftwareUpdateInProgress);
    EXPECT_EQ(EwStringToUtf8(screen->InfoText.OnGetString()), Utf8(QVRStringsFlashUpgradeOnlyKD7010Success));
    for (uint8_t command : {8, 12, 38, 39, 40, 42}) {
        SCOPED_TRACE(int(command));
        device->OnSetSoftwareUpdateInProgress(true);
        XPtr<ConfirmationScreen> other = EwNewObject<ConfirmationScreen>();
        other->OnSetCommand(command);
        EXPECT_FALSE(device->SoftwareUpdateInProgress);
    }
    // The failed upgrade shows the script's line when it left one.
    // (The script's output file in the case's root: the last line that
    // reports a failure, with one line end.)
    XPtr<ConfirmationScreen> plain = EwNewObject<ConfirmationScreen>();
    plain->OnSetCommand(10);
    EXPECT_EQ(EwStringToUtf8(plain->InfoText.OnGetString()), Utf8(QVRStringsFirmwareUpgradeFailure));
    std::filesystem::create_directories(records->at("/home/user/Import/kx_update"));
    qvtest::write_file(records->at("/home/user/Import/kx_update/custom_script.txt"),
                       "unpacking\nchecksum step failed\ninstalling\ninstall step failed\ndone\n");
    XPtr<ConfirmationScreen> failed = EwNewObject<ConfirmationScreen>();
    failed->OnSetCommand(10);
    EXPECT_EQ(EwStringToUtf8(failed->InfoText.OnGetString()), "Error:install step failed\n");
    // A number beyond the table keeps the constructed question, untitled.
    XPtr<ConfirmationScreen> unknown = EwNewObject<ConfirmationScreen>();
    unknown->OnSetCommand(200);
    EXPECT_EQ(unknown->Command, 200);
    EXPECT_TRUE(unknown->Title.OnGetString().empty());
    EXPECT_TRUE(unknown->NoButton.OnGetVisible());
    EXPECT_FALSE(unknown->CancelButton.OnGetVisible());
    // The warnings read from the top left, the steps from the centre.
    XPtr<ConfirmationScreen> warning = EwNewObject<ConfirmationScreen>();
    warning->OnSetCommand(59);
    EXPECT_EQ(warning->InfoText.OnGetAlignment(), ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop);
}

TEST_F(Confirmation, KeysWithoutACaptionAndTheScrolledText)
{
    ConfirmationScreen* screen = Open(14);
    // F1 and F3 have no caption here, nor any other key but Ok and F5.
    Press("F1 F3 F2 F4 Left Right 5 Delete");
    EXPECT_EQ(Top(), screen);
    // Up and Down move the text by 10 px a press, without a limit.
    Press("Down Down Down Up");
    EXPECT_EQ(screen->InfoText.OnGetScrollOffset().Y, -20);
    Press("Up Up Up Up");
    EXPECT_EQ(screen->InfoText.OnGetScrollOffset().Y, 20);
    // The pressed caption's left and top edges move 5 px and back; its right
    // and bottom edges stay.
    const XRect at = screen->YesButton.OnGetBounds();
    ASSERT_TRUE(harness->RunKeyScript("+F5 pass:1"));
    EXPECT_EQ(screen->YesButton.OnGetBounds().Point1.X, at.Point1.X + 5);
    EXPECT_EQ(screen->YesButton.OnGetBounds().Point1.Y, at.Point1.Y + 5);
    EXPECT_EQ(screen->YesButton.OnGetBounds().Point2.X, at.Point2.X);
    EXPECT_EQ(screen->YesButton.OnGetBounds().Point2.Y, at.Point2.Y);
    {
        // F5's release closes the screen; held here, it is still there to
        // be looked at.
        const XPtr<ConfirmationScreen> held(screen);
        ASSERT_TRUE(harness->RunKeyScript("-F5 pass:2"));
        EXPECT_EQ(screen->YesButton.OnGetBounds().Point1.X, at.Point1.X);
    }
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
    // No on a question only closes it: the one shift ended is the Yes's
    // after it.
    ASSERT_EQ(ShiftsEnded(), 0);
    Open(2);
    Press("F1");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
    Open(2);
    Press("Ok");
    ASSERT_TRUE(qvtest::wait_until([&] { return ShiftsEnded() > 0; }));
    EXPECT_EQ(ShiftsEnded(), 1);
}

TEST_F(Confirmation, LineFlushingSteps)
{
    // Yes moves the state the register reached; Cancel always ends at idle.
    struct Case {
        uint8_t command;
        uint8_t state;
        const char* keys;
        int written;  // -1: nothing written
    };
    const Case cases[] = {
        {61, 3, "Ok", 4}, {65, 9, "F5", 4}, {66, 15, "Ok", 10}, {63, 16, "Ok", 1}, {62, 7, "Ok", 10}, {62, 8, "Ok", -1},
        {14, 3, "Ok", 4}, {14, 9, "Ok", 4}, {2, 15, "Ok", 10},  {43, 16, "F5", 1}, {14, 7, "Ok", -1}, {14, 5, "Ok", -1},
        {61, 2, "F3", 1}, {62, 7, "F3", 1}, {63, 13, "F3", 1},  {65, 1, "F3", 1},  {66, 15, "F3", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " at " + std::to_string(c.state) + " " + c.keys);
        // The record holds a state no key writes, so a write shows.
        ASSERT_EQ(SetRecord(QVRF_FlushingState, "0"), 0);
        device->OnSetLineFlushState(c.state);
        Open(c.command);
        Press(c.keys);
        if (c.written < 0 && c.state == 7) {
            // The register still waits at the step of question 62: the
            // ready screen, back on top, asks it.
            EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "ConfirmationScreen"}));
            device->LineFlushState = 0;
            (void)global->PopAllModalDialogs();
            harness->RunPasses(2);
            device->LineFlushState = c.state;
        }
        EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
        if (c.written < 0) {
            EXPECT_EQ(Record(QVRF_FlushingState), "0");
            EXPECT_EQ(device->LineFlushState, c.state);
        } else {
            EXPECT_EQ(Record(QVRF_FlushingState), std::to_string(c.written));
            EXPECT_EQ(device->LineFlushState, c.written);
        }
    }
}

TEST_F(Confirmation, TheStepKeyWaitsForTheRegister)
{
    ASSERT_EQ(SetRecord(QVRF_FlushingState, "0"), 0);
    device->OnSetLineFlushState(2);
    ConfirmationScreen* screen = Open(61);
    Press("Ok F5");
    EXPECT_EQ(Top(), screen) << "no Next before the interlock closes";
    LineFlush(3);
    EXPECT_TRUE(screen->YesButton.OnGetVisible());
    EXPECT_TRUE(screen->OKButton.OnGetVisible());
    EXPECT_TRUE(screen->Line6.OnGetVisible());
    EXPECT_EQ(Record(QVRF_FlushingState), "0");
    Press("Ok");
    EXPECT_EQ(Record(QVRF_FlushingState), "4");
    // An interrupted flush closes the step at idle.
    ASSERT_EQ(SetRecord(QVRF_FlushingState, "0"), 0);
    device->OnSetLineFlushState(13);
    Open(63);
    LineFlush(17);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
    EXPECT_EQ(Record(QVRF_FlushingState), "1");
}

TEST_F(Confirmation, ADeliveryRemovesTheDialogsThatWatchIt)
{
    // Home while a delivery is open: the ready screen with the two delivery
    // screens it opens over itself. Home without one: the ready screen.
    const std::vector<std::string> delivering = {"DetailedPumpAndPrint", "DetailedPumpAndPrintDelivery",
                                                 "FullDelivery"};
    auto home = [&] {
        Delivery(0);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(2);
        ASSERT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
    };
    // A question on top goes, with every dialog under it.
    Open(14);
    Open(2);
    Delivery(0x2);
    EXPECT_EQ(Stack(), delivering);
    // The resume question and the valve test stay.
    for (uint8_t command : {37, 56}) {
        SCOPED_TRACE(int(command));
        home();
        Open(command);
        Delivery(0x2);
        EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "ConfirmationScreen"}));
    }
    // Covered by the smart-pump error, a question ignores the delivery; back
    // on top it looks again and clears the screen.
    home();
    Open(2);
    device->OnSetSmartPumpState(4);  // the shutdown the error reports
    XPtr<Application::ErrorScreen> error = EwNewObject<Application::ErrorScreen>();
    error->OnSetrc(288);
    (void)global->LoadNewScreen(global->GetRootScreen(), error.get());
    harness->RunPasses(2);
    Delivery(0x2);
    ASSERT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "ConfirmationScreen", "ErrorScreen"}));
    EXPECT_EQ(TopAs<Application::ErrorScreen>()->rc, 288);
    global->CloseModalScreen(error.get());
    harness->RunPasses(2);
    EXPECT_EQ(Stack(), delivering);
    // A dialog opened during a delivery goes on its first look.
    Open(14);
    EXPECT_EQ(Stack(), delivering);
}

TEST_F(Confirmation, TheBoardUpdateQuestion)
{
    // A board load that starts closes it, even covered.
    device->OnSetSoftwareUpdateInProgress(true);
    Open(55);
    Open(14);
    device->OnSetLoadInProgress(true);
    harness->RunPasses(2);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "ConfirmationScreen"}));
    EXPECT_EQ(TopAs<ConfirmationScreen>()->Command, 14);
    EXPECT_FALSE(device->SoftwareUpdateInProgress);
    (void)global->PopAllModalDialogs();
    device->OnSetLoadInProgress(false);
    // No after a Clear All that waits for the update: the sensor boards'
    // warning.
    device->OnSetSoftwareUpdateInProgress(true);
    device->OnSetClearAllSoftwareUpdate(true);
    Open(55);
    Press("F1");
    EXPECT_FALSE(device->SoftwareUpdateInProgress);
    EXPECT_FALSE(device->ClearAllSoftwareUpdate);
    ASSERT_NE(TopAs<ConfirmationScreen>(), nullptr);
    EXPECT_EQ(TopAs<ConfirmationScreen>()->Command, 57);
    (void)global->PopAllModalDialogs();
    // Yes starts the update at once: the I/O board's transfer (the board
    // carries another version).
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(board->command("set 283 v1.18.00"), "ok");
    Open(55);
    Press("Ok");
    ASSERT_NE(TopAs<Application::LoadingScreen>(), nullptr);
    EXPECT_EQ(TopAs<Application::LoadingScreen>()->MessageInfo, EwGetVariantOfString(QVRStringsFlashingKD7010Wait));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "LoadingScreen"}));
    harness->RunPasses(2);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"load KD7010 must"}));
}

// What the delete and install jobs are handed, and their busy look, as far
// as the loading screen has them.
template <class Screen>
void CheckJobParameters(uint8_t command, Screen& loading)
{
    const bool busy = command == 18 || command == 46;
    if constexpr (requires { loading.FileFlags; }) {
        if (command == 18) {
            EXPECT_EQ(loading.FileFlags, 0x15u);
        }
    }
    if constexpr (requires { loading.FirmwareIndex; }) {
        if (command == 46) {
            EXPECT_EQ(loading.FirmwareIndex, 3);
        }
    }
    if constexpr (requires { loading.SettingsSlider.IsAnimation; }) {
        EXPECT_EQ(loading.SettingsSlider.IsAnimation, busy);
    }
    if constexpr (requires { loading.Percent.OnGetVisible(); }) {
        EXPECT_EQ(loading.Percent.OnGetVisible(), !busy);
    }
}

TEST_F(Confirmation, JobsTheYesKeyStarts)
{
    struct Case {
        uint8_t command;
        const XStringConstant* wait;
    };
    device->OnSetInstallFirmwareIndex(3);
    const Case cases[] = {{1, &QVRStringsClearAllWait},
                          {18, &QVRStringsDeleteLogsWait},
                          {27, &QVRStringsSavingConfiguration},
                          {46, &QVRStringsFirmwareWait}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.command));
        ConfirmationScreen* question = Open(c.command);
        question->FileFlags = 0x15;
        Press("Ok");
        auto* loading = TopAs<Application::LoadingScreen>();
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->MessageInfo, EwGetVariantOfString(*c.wait));
        CheckJobParameters(c.command, *loading);
        EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "LoadingScreen"}));
        // The log deletion runs on the worker thread: its report is awaited
        // here, so that it reaches no later dialog.
        if (c.command == 18) {
            EXPECT_TRUE(qvtest::wait_until([&] { return (Mailboxes(false) & AsyncReturnFlag) != 0; }));
        }
        (void)global->PopAllModalDialogs();
    }
    // Clear All ran on the records; the save and the install were asked of
    // their drive jobs.
    EXPECT_EQ(Record(QVRF_DayBrightness), "95");
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].rfind("save ", 0), 0u) << Calls()[0];
    EXPECT_EQ(Calls()[1], "upgrade 3");
    ASSERT_EQ(SetRecord(QVRF_ServiceActivated, "0"), 0);
    ASSERT_EQ(ShiftsEnded(), 0);
    // End of shift and a service switched off: the Yes and No entries of
    // their lists.
    Open(2);
    Press("F5");
    EXPECT_TRUE(qvtest::wait_until([&] { return ShiftsEnded() == 1; }));
    Open(49);
    Press("Ok");
    EXPECT_EQ(Record(QVRF_ServiceActivated), "1");
}

TEST_F(Confirmation, DialogsTheYesKeyOpens)
{
    // The install question names the verified package.
    ConfirmationScreen* verified = Open(52);
    verified->FlashFileName = u"kd7000_2.4.0.tar.gpg";
    Press("Ok");
    auto* install = TopAs<ConfirmationScreen>();
    ASSERT_NE(install, nullptr);
    EXPECT_EQ(install->Command, 46);
    EXPECT_EQ(EwStringToUtf8(install->InfoText.OnGetString()),
              Utf8(QVRStringsInstallConfirmationQ) + "\nkd7000_2.4.0.tar.gpg?");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "ConfirmationScreen"}));
    (void)global->PopAllModalDialogs();
    // The decimals and the monetary precision open their list editors.
    for (auto [command, field] : {std::pair{50, 39}, std::pair{51, 266}}) {
        Open(uint8_t(command));
        Press("Ok");
        auto* editor = EwCastObject<Widgets::FieldListScreen>(TopScreenGroup());
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor->QVRField, nullptr);
        EXPECT_EQ(editor->QVRField->FieldNum, field);
        (void)global->PopAllModalDialogs();
    }
    // The probe calibration's second step.
    device->OnSetDeliveryStatus(REG_CALIBRATION_MODE);
    Open(3);
    Press("Ok");
    EXPECT_NE(TopAs<Screens::SecurityScreen3>(), nullptr);
    (void)global->PopAllModalDialogs();
    // The creep test: every dialog goes, unless in calibration mode.
    const auto smartPump = [] {
        std::lock_guard lock(DBmutex);
        return IOBoardDataRW.smartPumpState;
    };
    const auto before = smartPump();
    // (Cleared records leave the register in calibration mode: out of it,
    // as the board link and the poller report it.)
    SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState &= ~REG_CALIBRATION_MODE; });
    device->OnSetDeliveryStatus(device->DeliveryStatus & ~REG_CALIBRATION_MODE);
    Open(14);
    Open(44);
    Press("Ok");
    // The creep test begun: the smart pump's start state.
    EXPECT_NE(smartPump(), before);
    const auto begun = smartPump();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
    EXPECT_EQ(device->DeliveryStatusText, EwGetVariantOfString(QVRStringsStatusReadyCreep));
    SetBoardWords([&](IOBoardDataRWStructure& w) { w.smartPumpState = before; });
    device->OnSetDeliveryStatus(REG_CALIBRATION_MODE);
    Open(14);
    Open(44);
    Press("Ok");
    EXPECT_EQ(smartPump(), begun);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "ConfirmationScreen"}));
}

TEST_F(Confirmation, TwentyMilliAmpSteps)
{
    auto& selection = device->EWF_ANASelection;
    for (int i = 0; i <= 6; ++i)
        selection.ActiveListItems.Set(i, EwNewStringUtf8("Input " + std::to_string(i)));
    const std::string part1 = Utf8(QVRStringsTwentyMilliAmpPart1);
    const std::string part2 = Utf8(QVRStringsTwentyMilliAmpPart2);
    device->OnSetDeliveryStatus(REG_CALIBRATION_MODE);
    // The I/O board's inputs 0-6.
    selection.OnSetFieldValue(u"6");
    Open(28);
    Press("Ok");
    auto* io = TopAs<Screens::SecurityScreen7>();
    ASSERT_NE(io, nullptr);
    EXPECT_EQ(EwStringToUtf8(io->ANAInstruction.OnGetString()), part1 + " Input 6" + part2);
    EXPECT_EQ(io->LoopCurrent.QVRField, 309);
    (void)global->PopAllModalDialogs();
    // The sensor board's inputs 1-6: its input selected on the register.
    selection.OnSetFieldValue(u"3");
    Open(29);
    Press("Ok");
    auto* sensor = TopAs<Screens::SecurityScreen8>();
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(EwStringToUtf8(sensor->ANAInstruction.OnGetString()), part1 + " Input 3" + part2);
    EXPECT_EQ(EwStringToUtf8(sensor->ANALoopCurrent.OnGetString()), "Input 3 " + Utf8(QVRStringsLoopCurrent) + ":");
    EXPECT_EQ(sensor->LoopCurrent.QVRField, 332);
    EXPECT_EQ(Record(QVRF_SDXAnalogPortIX), "2");
    EXPECT_EQ(device->CurrentSDXAnalogInput, u"2");
    (void)global->PopAllModalDialogs();
    // Out of range: the step opens without an input's name, and the sensor
    // board's selection stays.
    selection.OnSetFieldValue(u"0");
    Open(29);
    Press("Ok");
    ASSERT_NE(TopAs<Screens::SecurityScreen8>(), nullptr);
    EXPECT_EQ(EwStringToUtf8(TopAs<Screens::SecurityScreen8>()->ANAInstruction.OnGetString()), part1 + part2);
    EXPECT_EQ(Record(QVRF_SDXAnalogPortIX), "2");
}

TEST_F(Confirmation, TheBoardUpdatesResultLeadsToTheClearAllNotice)
{
    // The device's board update ends with its result; Yes puts a new
    // clear-all notice in place of the one the device holds.
    XPtr<Application::ClearAllInfo> old = EwNewObject<Application::ClearAllInfo>();
    device->OnSetClearAllInfo(old.get());
    (void)global->LoadNewScreen(global->GetRootScreen(), old.get());
    // The I/O board attached with this program's version: up to date.
    ASSERT_EQ(Record(QVRF_NumSDXBoards), "0");
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(board->command("set 283 v1.19.00"), "ok");
    device->OnSetClearAllSoftwareUpdate(true);
    device->onBeginKD7010KD7011Flash(nullptr);
    harness->RunPasses(2);
    ASSERT_NE(TopAs<ConfirmationScreen>(), nullptr);
    EXPECT_EQ(TopAs<ConfirmationScreen>()->Command, 12);
    Press("Ok");
    auto* notice = TopAs<Application::ClearAllInfo>();
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(notice, old.get());
    EXPECT_EQ(device->ClearAllInfo.get(), notice);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "ClearAllInfo"}));
    EXPECT_FALSE(device->ClearAllSoftwareUpdate);
    // Without a notice, a Clear All waiting for the update gives the sensor
    // boards' warning; with neither, the result only closes.
    (void)global->PopAllModalDialogs();
    device->OnSetClearAllInfo(nullptr);
    device->OnSetClearAllSoftwareUpdate(true);
    Open(41);
    Press("Ok");
    ASSERT_NE(TopAs<ConfirmationScreen>(), nullptr);
    EXPECT_EQ(TopAs<ConfirmationScreen>()->Command, 57);
    (void)global->PopAllModalDialogs();
    Open(42);
    Press("Ok");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
}

// ---- The brightness dialog ----

class BrightnessDialog : public Confirmation {
protected:
    // Opens the dialog as the main menu does: the brightness of the day or
    // night style into the device and onto the slider.
    Application::Brightness* OpenBrightness(int8_t percent)
    {
        XPtr<Application::Brightness> dialog = EwNewObject<Application::Brightness>();
        device->BrightnessPercent = percent;
        dialog->SettingsSlider.OnSetCurrentValue(percent);
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), dialog.get()));
        harness->RunPasses(2);
        return dialog.get();
    }
    std::string Backlight() { return qvtest::read_file(records->at("/sys/class/backlight/backlight/brightness")); }
};

TEST_F(BrightnessDialog, StepsSetTheBacklightAndTheFieldOfTheStyle)
{
    Application::Brightness* dialog = OpenBrightness(40);
    EXPECT_EQ(ScreenNumberOf(dialog), 4);
    if (const char* keep = std::getenv("QV_TEST_KEEP")) {
        EXPECT_TRUE(harness->DumpPng(std::string(keep) + "/brightness_40.png"));
    }
    EXPECT_EQ(dialog->SettingsSlider.MinValue, 10);
    const std::string night = Record(QVRF_NightBrightness);
    std::vector<std::string> day;
    for (int i = 0; i < 4; ++i) {
        Press("Right");
        day.push_back(Record(QVRF_DayBrightness));
    }
    EXPECT_EQ(device->BrightnessPercent, 100);
    EXPECT_EQ(dialog->SettingsSlider.CurrentValue, 100);
    EXPECT_EQ(day, (std::vector<std::string>{"55", "70", "85", "100"}));
    EXPECT_EQ(Backlight(), "07");  // 100 % of the panel's 7 steps
    // Down to nothing: the slider stops at its minimum, the backlight at 15 %.
    Press("Left Left Left Left Left Left Left Left");
    EXPECT_EQ(device->BrightnessPercent, 0);
    EXPECT_EQ(dialog->SettingsSlider.CurrentValue, 10);
    EXPECT_EQ(Record(QVRF_DayBrightness), "0");
    // 15 % of the panel's 7 steps.
    EXPECT_EQ(Backlight(), "01");
    EXPECT_EQ(Record(QVRF_NightBrightness), night);
    // In the night style the night brightness is written.
    EwSetStyles(1u << 1);
    Press("Right");
    EwSetStyles(0);
    EXPECT_EQ(Record(QVRF_NightBrightness), "15");
    EXPECT_EQ(Record(QVRF_DayBrightness), "0");
    // Other keys do nothing; Ok closes, as F4 does.
    Press("Up Down F1 F5 3");
    EXPECT_EQ(Top(), dialog);
    Press("Ok");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
    OpenBrightness(90);
    Press("Right F4");
    EXPECT_EQ(device->BrightnessPercent, 100);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
}

TEST_F(BrightnessDialog, ADeliveryRemovesIt)
{
    // Home while a delivery is open: the ready screen with the two delivery
    // screens it opens over itself.
    const std::vector<std::string> delivering = {"DetailedPumpAndPrint", "DetailedPumpAndPrintDelivery",
                                                 "FullDelivery"};
    Open(14);
    OpenBrightness(50);
    Delivery(0x2);
    EXPECT_EQ(Stack(), delivering);
    OpenBrightness(50);
    EXPECT_EQ(Stack(), delivering);
}

TEST_F(BrightnessDialog, AProgressBarTakesNoSteps)
{
    Application::Brightness* dialog = OpenBrightness(40);
    dialog->SettingsSlider.IsLoadProgress = true;
    const std::string backlight = Backlight();
    const std::string day = Record(QVRF_DayBrightness);
    Press("Right Ok F4");
    EXPECT_EQ(device->BrightnessPercent, 40);
    EXPECT_EQ(Top(), dialog);
    EXPECT_EQ(Backlight(), backlight);
    EXPECT_EQ(Record(QVRF_DayBrightness), day);
}

// ---- Texts ----

TEST(ConfirmationTexts, EveryLanguageHasEachText)
{
    const XStringConstant* constants[] = {
        &QVRStringsClearAllTitle,
        &QVRStringsClearAllQ,
        &QVRStringsEndShiftTitle,
        &QVRStringsEndShiftQ,
        &QVRStringsSuccess,
        &QVRStringsHundredOhmSuccess,
        &QVRStringsHundredTwentySixOhmSuccess,
        &QVRStringsFailure,
        &QVRStringsHundredOhmFailed,
        &QVRStringsHundredTwentySixOhmFailed,
        &QVRStringsERROR,
        &QVRStringsPasswordIncorrect,
        &QVRStringsFirmwareUpgradeSuccess,
        &QVRStringsMountSuccess,
        &QVRStringsFirmwareUpgradeFailure,
        &QVRStringsMountFailure,
        &QVRStringsFlashUpgradeKD7010NotNeeded,
        &QVRStringsFlashUpgradeKD7010Success,
        &QVRStringsFlashUpgradeOnlyKD7010Success,
        &QVRStringsExportSuccess,
        &QVRStringsExportFailure,
        &QVRStringsDeleteSuccess,
        &QVRStringsDeleteFailure,
        &QVRStringsDeleteLogTitle,
        &QVRStringsDeleteLogQ,
        &QVRStringsLoadSuccess,
        &QVRStringsLoadFailure,
        &QVRStringsSaveSuccess,
        &QVRStringsSaveFailure,
        &QVRStringsConfSaveSuccess,
        &QVRStringsConfLoadSuccess,
        &QVRStringsConfSaveFailure,
        &QVRStringsConfLoadFailure,
        &QVRStringsOverwriteFileTitle,
        &QVRStringsOverwriteFileQ,
        &QVRStringsAnalogInputSuccess,
        &QVRStringsAnalogInputFailed,
        &QVRStringsNetworkUpdateFailed,
        &QVRStringsWarning,
        &QVRStringsConfirmManualTest,
        &QVRStringsFlashUpgradeKD7010SuccessKD7011NotNeeded,
        &QVRStringsFlashUpgradeKD7010NotNeededKD7011Success,
        &QVRStringsFlashUpgradeOnlyKD7011Success,
        &QVRStringsFlashUpgradeKD7010KD7011NotNeeded,
        &QVRStringsFlashUpgradeAllSuccess,
        &QVRStringsFlashUpgradeOnlyKD7010KD7011Success,
        &QVRStringsClearAllSuccess,
        &QVRStringsCreepTestStartInfo,
        &QVRStringsWirelessConnectivity,
        &QVRStringsWirelessConnectivityDisabled,
        &QVRStringsInstallConfirmationTitle,
        &QVRStringsInstallConfirmationQ,
        &QVRStringsTankTransferSuccess,
        &QVRStringsTankTransferFailure,
        &QVRStringsServiceDisableTitle,
        &QVRStringsServiceDisableQ,
        &QVRStringsDecimalFieldChangeTitle,
        &QVRStringsDecimalFieldChangeQ,
        &QVRStringsMonetaryPrecisionChangeTitle,
        &QVRStringsMonetaryPrecisionChangeQ,
        &QVRStringsDigitalSignatureSuccessTitle,
        &QVRStringsDigitalSignatureVerified,
        &QVRStringsDigitalSignatureFailedTitle,
        &QVRStringsDigitalSignatureFailed,
        &QVRStringsPresetWarning,
        &QVRStringsSoftwareUpdate,
        &QVRStringsSoftwareUpdateAvailable,
        &QVRStringsDigitalValveTest,
        &QVRStringsDigitalValveTestInProgress,
        &QVRStringsClearAllSondrixInfo,
        &QVRStringsPricePresetYesWarning,
        &QVRStringsPulseOutputWarning,
        &QVRStringsPulseKFactorWarning,
        &QVRStringsConnectNozzleWarning,
        &QVRStringsConnectNozzle,
        &QVRStringsClearingWarning,
        &QVRStringsClearingComplete,
        &QVRStringsChargeWarning,
        &QVRStringsChargeComplete,
        &QVRStringsClearingError,
        &QVRStringsClearingErrorMessage,
        &QVRStringsChargeError,
        &QVRStringsChargeErrorMessage,
        &QVRStringsYesButton,
        &QVRStringsNo,
        &QVRStringsCancelButton,
        &QVRStringsOKButton,
        &QVRStringsNextButton,
        &QVRStringsClearAllWait,
        &QVRStringsDeleteLogsWait,
        &QVRStringsSavingConfiguration,
        &QVRStringsFirmwareWait,
        &QVRStringsTwentyMilliAmpPart1,
        &QVRStringsTwentyMilliAmpPart2,
        &QVRStringsStatusReadyCreep,
        &QVRStringsBrightness,
        &QVRStringsDarker,
        &QVRStringsLighter,
    };
    EXPECT_EQ(std::size(constants), 98u);
    for (int32_t language = 0; language < 8; ++language) {
        EwSetLanguage(language);
        for (const XStringConstant* c : constants)
            EXPECT_FALSE(EwGetVariantOfString(*c).empty()) << "language " << language;
    }
    EwSetLanguage(0);
    // The layouts' captions differ, or the keys could not be told apart.
    std::set<XString> captions;
    for (const XStringConstant* c :
         {&QVRStringsYesButton, &QVRStringsNo, &QVRStringsCancelButton, &QVRStringsOKButton, &QVRStringsNextButton})
        captions.insert(EwGetVariantOfString(*c));
    EXPECT_EQ(captions.size(), 5u);
}

}  // namespace
}  // namespace guitest
