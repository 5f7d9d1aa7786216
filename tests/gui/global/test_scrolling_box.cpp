// The scrolling message box on the rig (gui_rig.h), opened as its openers
// open it (screen 12 of the screen table, its command through CommandScreen):
// the soft keys its view-tree dump shows as the text scrolls, where the text
// stands, what closes it (Ok, a delivery, a board load), and a worker job's
// result on its way to the device's AsyncOpRC.
//
// A text of its own is given to the box by setting it on the box's InfoText
// view: the box measures every new text of its view again, from the top.
#include <string>
#include <vector>

#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_main_loop.h"
#include "gui/bridge/native_entry_points.h"
#include "gui/bridge/screen_table.h"
#include "gui/bridge/worker_jobs.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/scrolling_confirmation_screen.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/dialog_views.h"
#include "tests/gui/global/gui_rig.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

using Application::ScrollingConfirmationScreen;

constexpr int32_t kRow = 33;  // px of a row of the box's text

// A text of n rows, one short line each: "Row 1" ... "Row n".
XString Rows(int n)
{
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += (i > 1 ? "\n" : "") + std::string("Row ") + std::to_string(i);
    return EwNewStringUtf8(text);
}

// The soft keys the box shows, from its view-tree dump (which lists only
// what is visible): each caption shown with its key's box, or "!" when the
// caption and its box disagree.
std::string Keys(const std::string& dump)
{
    auto captionOf = [&](const std::string& name) -> std::string {
        const auto at = dump.find("\"" + name + "\"");
        if (at == std::string::npos)
            return "";
        const auto t = dump.find("text=\"", at);
        return dump.substr(t + 6, dump.find('"', t + 6) - t - 6);
    };
    struct KeyViews {
        const char* key;
        const char* box;
        const char* caption;
    };
    const KeyViews keys[] = {{"F1", "PUButton", "PageUpButton"},
                             {"F2", "LUButton", "LineUpButton"},
                             {"F3", "OButton", "OkButton"},
                             {"F4", "LDButton", "LineDownButton"},
                             {"F5", "PDButton", "PageDownButton"}};
    std::string shown;
    for (const KeyViews& k : keys) {
        const std::string caption = captionOf(k.caption);
        const bool box = dump.find(std::string("\"") + k.box + "\"") != std::string::npos;
        if (caption.empty() != !box)
            shown += std::string(shown.empty() ? "" : " ") + k.key + ":!";
        else if (!caption.empty())
            shown += std::string(shown.empty() ? "" : " ") + k.key + ":" + caption;
    }
    return shown;
}

class ScrollingBox : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        EndBootDisplay();
    }

    // Opens the box as its openers do: from the screen table, given its
    // command, shown modal; it takes the focus and looks at the device once.
    ScrollingConfirmationScreen* Open(uint8_t command)
    {
        XPtr<Core::Group> screen = Application::ScreenTable::New(12);
        auto* box = EwCastObject<ScrollingConfirmationScreen>(screen);
        EXPECT_NE(box, nullptr) << "screen 12 is the scrolling message box";
        if (!box)
            return nullptr;
        auto* message = EwCastObject<Application::CommandScreen>(screen);
        EXPECT_NE(message, nullptr);
        message->OnSetCommand(command);
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(2);
        return box;
    }
    // Opens the box with a text of n rows.
    ScrollingConfirmationScreen* OpenWithRows(int n, uint8_t command = 58)
    {
        ScrollingConfirmationScreen* box = Open(command);
        if (!box)
            return nullptr;
        box->InfoText.OnSetString(Rows(n));
        harness->RunPasses(1);
        EXPECT_EQ(box->InfoText.GetNoOfRows(), n);
        return box;
    }
    void OpenConfirmation(uint8_t command)
    {
        XPtr<Application::ConfirmationScreen> screen = EwNewObject<Application::ConfirmationScreen>();
        screen->OnSetCommand(command);
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(2);
    }
    void Press(const std::string& keys) { ASSERT_TRUE(harness->RunKeyScript(keys + " pass:2")); }
    // The register's delivery state changes, as the poller reports it.
    void Delivery(uint32_t status)
    {
        device->OnSetDeliveryStatus(status);
        EwNotifyRefObservers(EwNewRef(device, &Application::DeviceClass::OnGetDeliveryStatus,
                                      &Application::DeviceClass::OnSetDeliveryStatus));
        harness->RunPasses(2);
    }
    std::string KeysOf(ScrollingConfirmationScreen& box) { return Keys(GuiTest::DumpViewTree(box)); }
};

constexpr const char* kOkOnly = "F3:Ok";
constexpr const char* kDownKeys = "F3:Ok F4:LINE DOWN F5:PAGE DOWN";
constexpr const char* kUpKeys = "F1:PAGE UP F2:LINE UP F3:Ok";
constexpr const char* kAllKeys = "F1:PAGE UP F2:LINE UP F3:Ok F4:LINE DOWN F5:PAGE DOWN";

TEST_F(ScrollingBox, ThePriceWarningAndTheDefaultMessage)
{
    ScrollingConfirmationScreen* box = Open(58);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetScreenNumber(), 12);
    EXPECT_EQ(Top(), box);
    EXPECT_EQ(TextOf(*box, "Title"), "WARNING");
    EXPECT_EQ(TextOf(*box, "InfoText"), Utf8(QVRStringsPricePresetYesWarning));
    EXPECT_EQ(box->InfoText.OnGetAlignment(), ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop);
    // The warning fits: Ok alone, and no scroll key moves it.
    EXPECT_EQ(KeysOf(*box), kOkOnly);
    EXPECT_FALSE(box->scrollingAllowed);
    Press("F5 F4 F1 F2 Down");
    EXPECT_EQ(Top(), box);
    EXPECT_EQ(box->InfoText.OnGetScrollOffset().Y, 0);
    // Any other command: the default text, centred, untitled.
    (void)global->PopAllModalDialogs();
    box = Open(3);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(TextOf(*box, "Title"), "");
    EXPECT_EQ(TextOf(*box, "InfoText"), Utf8(Application::ScrollingBoxDefaultText));
    EXPECT_EQ(box->InfoText.OnGetAlignment(), ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertTop);
    EXPECT_EQ(KeysOf(*box), kOkOnly);
    // Ok closes it, and so does F3.
    Press("Ok");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
    Open(58);
    Press("F3");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
}

TEST_F(ScrollingBox, TheKeysMoveTheTextWithinItsRows)
{
    struct Step {
        const char* keys;
        int32_t lines;  // rows scrolled from the top after the keys
        const char* shown;
    };
    struct Case {
        int rows;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // Texts that fit (11 rows fill the view) never move.
        {5, {{"", 0, kOkOnly}, {"F5 F4 F2 F1", 0, kOkOnly}}},
        {11, {{"", 0, kOkOnly}, {"F5 F4", 0, kOkOnly}}},
        {12, {{"", 0, kDownKeys}, {"F4", 1, kUpKeys}, {"F4 F5", 1, kUpKeys}, {"F2", 0, kDownKeys}}},
        {15,
         {{"", 0, kDownKeys},
          {"F5", 4, kUpKeys},
          {"F2", 3, kAllKeys},
          {"F1", 0, kDownKeys},
          {"F4 F4", 2, kAllKeys},
          {"F4 F4 F4", 4, kUpKeys},
          {"F2 F2 F2 F2 F2", 0, kDownKeys}}},
        {30,
         {{"F5", 11, kAllKeys},
          {"F5", 19, kUpKeys},
          {"F4 F5", 19, kUpKeys},
          {"F2", 18, kAllKeys},
          {"F4", 19, kUpKeys},
          {"F1", 8, kAllKeys},
          {"F1", 0, kDownKeys}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows");
        (void)global->PopAllModalDialogs();
        ScrollingConfirmationScreen* box = OpenWithRows(c.rows);
        ASSERT_NE(box, nullptr);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(std::string("after '") + s.keys + "'");
            if (*s.keys)
                Press(s.keys);
            EXPECT_EQ(Top(), box);
            EXPECT_EQ(box->ScrolledLines, s.lines);
            EXPECT_EQ(box->InfoText.OnGetScrollOffset().Y, -kRow * s.lines);
            EXPECT_EQ(KeysOf(*box), s.shown);
        }
        // At the end of its range the last row stands whole at the foot of
        // the view, and no row of the text is left below it.
        const XRect view = box->InfoText.OnGetBounds();
        if (c.rows > 11) {
            Press("F5 F5 F5");
            const XRect content = box->InfoText.GetContentArea();
            EXPECT_LE(content.Point2.Y, view.Point2.Y);
            EXPECT_GT(content.Point2.Y, view.Point2.Y - kRow);
            EXPECT_EQ(box->ScrolledLines, c.rows - 11);
        }
    }
}

TEST_F(ScrollingBox, TheSameCommandTwiceChangesNothing)
{
    ScrollingConfirmationScreen* box = OpenWithRows(15);
    ASSERT_NE(box, nullptr);
    Press("F5");
    ASSERT_EQ(box->ScrolledLines, 4);
    box->OnSetCommand(58);
    harness->RunPasses(2);
    EXPECT_EQ(box->InfoText.GetNoOfRows(), 15) << "the text stays";
    EXPECT_EQ(box->ScrolledLines, 4);
    EXPECT_EQ(KeysOf(*box), kUpKeys);
    // Another command is a new message, read from the top.
    box->OnSetCommand(3);
    harness->RunPasses(2);
    EXPECT_EQ(TextOf(*box, "InfoText"), Utf8(Application::ScrollingBoxDefaultText));
    EXPECT_EQ(box->ScrolledLines, 0);
    EXPECT_EQ(box->InfoText.OnGetScrollOffset().Y, 0);
    EXPECT_EQ(KeysOf(*box), kOkOnly);
}

TEST_F(ScrollingBox, PressedLookAndKeysWithoutACaption)
{
    ScrollingConfirmationScreen* box = OpenWithRows(15);
    ASSERT_NE(box, nullptr);
    // The pressed caption's left and top edges move 5 px while held.
    const XRect at = box->PageDownButton.OnGetBounds();
    ASSERT_TRUE(harness->RunKeyScript("+F5 pass:1"));
    EXPECT_EQ(box->PageDownButton.OnGetBounds(), (XRect{at.Point1.X + 5, at.Point1.Y + 5, at.Point2.X, at.Point2.Y}));
    EXPECT_EQ(box->ScrolledLines, 0) << "the text moves on the release";
    ASSERT_TRUE(harness->RunKeyScript("-F5 pass:2"));
    EXPECT_EQ(box->PageDownButton.OnGetBounds(), at);
    EXPECT_EQ(box->ScrolledLines, 4);
    // A hidden key neither looks pressed nor acts; other keys do nothing.
    const XRect down = box->LineDownButton.OnGetBounds();
    ASSERT_TRUE(harness->RunKeyScript("+F4 pass:1"));
    EXPECT_EQ(box->LineDownButton.OnGetBounds(), down);
    ASSERT_TRUE(harness->RunKeyScript("-F4 pass:2"));
    Press("Up Down Left Right 5 Delete");
    EXPECT_EQ(Top(), box);
    EXPECT_EQ(box->ScrolledLines, 4);
}

TEST_F(ScrollingBox, ADeliveryClosesEveryDialogUnlessTheMessageBelongsToIt)
{
    // Home while a delivery is open: the ready screen with the two delivery
    // screens it opens over itself.
    const std::vector<std::string> delivering = {"DetailedPumpAndPrint", "DetailedPumpAndPrintDelivery",
                                                 "FullDelivery"};
    struct Case {
        uint8_t command;
        bool stays;
    };
    for (const Case c : {Case{58, false}, Case{55, false}, Case{3, false}, Case{37, true}, Case{56, true}}) {
        SCOPED_TRACE(int(c.command));
        Delivery(0);
        (void)global->PopAllModalDialogs();
        OpenConfirmation(14);
        ASSERT_NE(Open(c.command), nullptr);
        Delivery(0x1);  // not an open delivery
        ASSERT_EQ(Stack().size(), 3u);
        Delivery(0x2);
        if (c.stays)
            EXPECT_EQ(Stack(),
                      (std::vector<std::string>{"DetailedPumpAndPrint", "ConfirmationScreen",
                                                "ScrollingConfirmationScreen"}));
        else
            EXPECT_EQ(Stack(), delivering);
    }
    // Opened while a delivery is open: it goes at once, with the dialogs
    // under it.
    (void)global->PopAllModalDialogs();
    OpenConfirmation(37);  // stays during a delivery
    ASSERT_NE(Open(58), nullptr);
    EXPECT_EQ(Stack(), delivering);
    // Covered, it waits; the focus back, it looks again and goes.
    Delivery(0);
    (void)global->PopAllModalDialogs();
    harness->RunPasses(2);
    ASSERT_NE(Open(58), nullptr);
    OpenConfirmation(37);
    Delivery(0x2);
    ASSERT_EQ(Stack(),
              (std::vector<std::string>{"DetailedPumpAndPrint", "ScrollingConfirmationScreen", "ConfirmationScreen"}));
    global->CloseModalScreen(Top());
    harness->RunPasses(2);
    EXPECT_EQ(Stack(), delivering);
}

TEST_F(ScrollingBox, ABoardLoadClosesTheBoardUpdateMessage)
{
    // Command 55: the load ends the update question and closes the box.
    device->OnSetSoftwareUpdateInProgress(true);
    ASSERT_NE(Open(55), nullptr);
    device->OnSetLoadInProgress(true);
    harness->RunPasses(2);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
    EXPECT_FALSE(device->SoftwareUpdateInProgress);
    device->OnSetLoadInProgress(false);
    // Any other message stays, and leaves the update running.
    device->OnSetSoftwareUpdateInProgress(true);
    ScrollingConfirmationScreen* box = Open(58);
    device->OnSetLoadInProgress(true);
    harness->RunPasses(2);
    EXPECT_EQ(Top(), box);
    EXPECT_TRUE(device->SoftwareUpdateInProgress);
    (void)global->PopAllModalDialogs();
    device->OnSetLoadInProgress(false);
    // Covered, the box 55 waits for the focus; it then sees the load that
    // started meanwhile.
    device->OnSetSoftwareUpdateInProgress(true);
    ASSERT_NE(Open(55), nullptr);
    OpenConfirmation(37);
    device->OnSetLoadInProgress(true);
    harness->RunPasses(2);
    ASSERT_EQ(Stack(),
              (std::vector<std::string>{"DetailedPumpAndPrint", "ScrollingConfirmationScreen", "ConfirmationScreen"}));
    EXPECT_TRUE(device->SoftwareUpdateInProgress);
    global->CloseModalScreen(Top());
    harness->RunPasses(2);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
    EXPECT_FALSE(device->SoftwareUpdateInProgress);
}

// Records AsyncOpRC at each notification of its observers.
struct ResultLog : XObject {
    std::vector<int> seen;
    void Changed(XObject*) { seen.push_back(EwGetAutoObject<Application::DeviceClass>()->AsyncOpRC); }
};

TEST_F(ScrollingBox, AWorkerJobsResultReachesAsyncOpRCAndItsObservers)
{
    // The mailboxes as the GUI's start makes them, taken as the main loop
    // takes them.
    MakeProgressUpdateEvent();
    uint8_t percent = 0, rc = 0;
    (void)TakeProgressUpdates(&percent, &rc);
    GuiBridge::PassInput mainLoop(device);
    XPtr<ResultLog> log = EwNewObject<ResultLog>();
    EwAttachRefObserver(
        EwNewSlot(log.get(), &ResultLog::Changed),
        EwNewRef(device, &Application::DeviceClass::OnGetAsyncOpRC, &Application::DeviceClass::OnSetAsyncOpRC));
    // A result of an earlier job stands; a job on the worker thread ends
    // (deleting the audit log, which is never deleted: nothing to do, 0).
    device->OnSetAsyncOpRC(212);
    EWWorkerOperationDetail job{};
    job.workID = EW_WORK_DELETE_LOGS;
    job.logType = 0x04;
    EXPECT_EQ(EWStartWorkThread(&job), 0);
    ASSERT_TRUE(qvtest::wait_until([&] {
        mainLoop.ProcessMailboxes();
        harness->RunPasses(1);
        return !log->seen.empty();
    }));
    harness->RunPasses(2);
    EXPECT_EQ(log->seen, std::vector<int>{0});
    EXPECT_EQ(device->AsyncOpRC, 0);
}

}  // namespace
}  // namespace guitest
