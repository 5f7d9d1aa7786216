// The device and global objects over the register's own field layer (the
// rig, gui_rig.h): indexed fields read through the global object after an
// index write, the records, the kit and both objects fresh in every case of
// one process, and views found by name below the root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/dialogs/brightness.h"
#include "link/services/board_polling.h"
#include "tests/gui/global/gui_rig.h"
#include "tests/support/thread_state.h"

namespace guitest {
namespace {

// Three ports that differ in service, and so in baud rate.
const char* const kServiceOfPort[3] = {"3", "5", "11"};

// The native's text of a field, under the GUI.
std::string Native(uint16_t field)
{
    char text[65] = {};
    EXPECT_EQ(EWGetQVRFieldValue(field, text, 64), 0) << "field " << field;
    return text;
}

class RigPorts : public GuiRig {
protected:
    void PrepareRecords() override
    {
        for (int port = 0; port < 3; ++port) {
            ASSERT_EQ(SetRecord(QVRF_PortNumber, std::to_string(port)), 0);
            ASSERT_EQ(SetRecord(QVRF_Service, kServiceOfPort[port]), 0) << "port " << port;
            bauds[port] = Native(QVRF_Baud);
        }
        ASSERT_EQ(SetRecord(QVRF_PortNumber, "0"), 0);
    }
    std::string bauds[3];
};

TEST_F(RigPorts, TheThirdPortsValuesAfterTheGlobalObjectSelectsIt)
{
    // The three ports differ, so a read of the wrong one shows.
    ASSERT_NE(bauds[0], bauds[2]);
    ASSERT_NE(bauds[1], bauds[2]);
    Boot();
    EXPECT_EQ(Read(QVRF_Service), kServiceOfPort[0]);
    ASSERT_EQ(Write(QVRF_PortNumber, "2"), 0);
    EXPECT_EQ(Read(QVRF_PortNumber), "2");
    EXPECT_EQ(Read(QVRF_Service), kServiceOfPort[2]);
    EXPECT_EQ(Read(QVRF_Baud), bauds[2]);
    // The poller brings the device's field objects to the third port too.
    device->OnSetHasQVPFieldChanged(true);
    Poll();
    EXPECT_EQ(Shown(QVRF_Service), kServiceOfPort[2]);
    EXPECT_EQ(Shown(QVRF_Baud), bauds[2]);
}

class RigEachPort : public RigPorts, public ::testing::WithParamInterface<int> { };

TEST_P(RigEachPort, ShowsItsOwnServiceAndBaud)
{
    const int port = GetParam();
    Boot();
    ASSERT_EQ(Write(QVRF_PortNumber, std::to_string(port)), 0);
    EXPECT_EQ(Read(QVRF_Service), kServiceOfPort[port]);
    EXPECT_EQ(Read(QVRF_Baud), bauds[port]);
}
INSTANTIATE_TEST_SUITE_P(Ports, RigEachPort, ::testing::Values(0, 1, 2));

TEST_F(RigPorts, AServiceWrittenThroughTheGuiGoesToTheSelectedPortOnly)
{
    Boot();
    ASSERT_EQ(Write(QVRF_PortNumber, "1"), 0);
    ASSERT_EQ(Write(QVRF_Service, "11"), 0);
    EXPECT_EQ(Read(QVRF_Baud), bauds[2]) << "service 11's line";
    ASSERT_EQ(Write(QVRF_PortNumber, "0"), 0);
    EXPECT_EQ(Read(QVRF_Service), kServiceOfPort[0]);
    ASSERT_EQ(Write(QVRF_PortNumber, "2"), 0);
    EXPECT_EQ(Read(QVRF_Service), kServiceOfPort[2]);
    ASSERT_EQ(Write(QVRF_PortNumber, "1"), 0);
    EXPECT_EQ(Read(QVRF_Service), "11");
}

TEST_F(GuiRig, TheServiceRecordsReadThroughTheGlobalObject)
{
    Boot();
    global->ReadServiceParams(u"0");
    const std::string first = Shown(QVRF_ServiceName);
    global->ReadServiceParams(u"3");
    EXPECT_EQ(Read(QVRF_ServiceIX), "3");
    const std::string fourth = Shown(QVRF_ServiceName);
    EXPECT_EQ(fourth, Native(QVRF_ServiceName));
    EXPECT_FALSE(fourth.empty());
    EXPECT_NE(first, fourth);
}

// Each instance runs the same case: it finds what a process start would
// give (cleared records, the first instances selected, a fresh kit, device
// and global object), then changes all of it. Run in one process, every
// case after the first checks the reset.
class RigFresh : public GuiRig, public ::testing::WithParamInterface<int> { };

TEST_P(RigFresh, EveryCaseStartsFromClearedRecordsAndAFreshGui)
{
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
    EXPECT_EQ(EwGetLanguage(), 0);
    EXPECT_EQ(EwGetStyles(), 0u);
    EXPECT_FALSE(device->OnGetBootComplete());
    EXPECT_FALSE(device->FieldUpdateTimerActive);
    EXPECT_EQ(device->OnGetNumActiveErrors(), 0);
    EXPECT_EQ(Native(QVRF_PortNumber), "0");
    EXPECT_EQ(Native(QVRF_DayBrightness), "95");
    EXPECT_EQ(Native(QVRF_Service), "2") << "the first port's service of cleared records";

    Boot();
    EXPECT_EQ(Read(QVRF_DayBrightness), "95");
    ASSERT_EQ(Write(QVRF_DayBrightness, "42"), 0);
    EXPECT_EQ(Read(QVRF_DayBrightness), "42");
    ASSERT_EQ(Write(QVRF_PortNumber, "2"), 0);
    ASSERT_EQ(Write(QVRF_Service, "11"), 0);
    global->AddToCurrentErrors(uint16_t(10 + GetParam()));
    EXPECT_EQ(device->OnGetNumActiveErrors(), 1);
    XPtr<Application::Brightness> dialog = EwNewObject<Application::Brightness>();
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), dialog.get()));
    EwSetStyles(2);
    EwSetLanguage(2);
    harness->RunPasses(2);
    EXPECT_EQ(Stack().size(), 2u);
}
INSTANTIATE_TEST_SUITE_P(Cases, RigFresh, ::testing::Range(0, 12));

// ---- Views by name ----

class RigViews : public GuiRig {
protected:
    // Outer > Middle > Inner > Deep, pushed as a modal screen.
    void MakeNest()
    {
        outer = EwNewObject<Core::Group>();
        outer->SetName("Outer");
        outer->OnSetBounds({0, 0, 800, 480});
        middle.SetName("Middle");
        middle.OnSetBounds({100, 50, 700, 450});
        inner.SetName("Inner");
        inner.OnSetBounds({20, 30, 500, 300});
        deep.SetName("Deep");
        deep.OnSetBounds({5, 6, 205, 46});
        deep.OnSetString(u"Port 3");
        deep.OnSetColor(XColor::Rgb(0x123456));
        decoy.SetName("Deep");  // a view of that name in another branch, later
        decoy.OnSetString(u"decoy");
        other.SetName("Other");
        inner.Add(&deep);
        middle.Add(&inner);
        outer->Add(&middle);
        other.Add(&decoy);
        outer->Add(&other);
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), outer.get()));
        harness->RunPasses(1);
    }
    void TearDown() override
    {
        if (outer)
            global->CloseModalScreen(outer.get());
        outer = nullptr;
        harness->RunPasses(1);
        GuiRig::TearDown();
    }

    XPtr<Core::Group> outer;
    Core::Group middle, inner, other;
    Views::Text deep, decoy;
};

TEST_F(RigViews, AViewSeveralGroupsDeepIsFoundByName)
{
    MakeNest();
    ASSERT_EQ(View("Deep"), &deep) << harness->DumpTree();
    const GuiTest::ViewFacts f = Facts("Deep");
    EXPECT_EQ(f.text, "Port 3");
    EXPECT_TRUE(f.hasColor);
    EXPECT_EQ(f.color, XColor::Rgb(0x123456));
    EXPECT_EQ(f.bounds, (XRect{5, 6, 205, 46}));
    EXPECT_EQ(f.absoluteBounds, (XRect{125, 86, 325, 126}));
    EXPECT_TRUE(f.visible);
    EXPECT_TRUE(f.shown);
    EXPECT_TRUE(f.enabled);
    EXPECT_EQ(f.className, "Views::Text");
}

TEST_F(RigViews, APathNamesTheBranch)
{
    MakeNest();
    EXPECT_EQ(View("Outer/Middle/Inner/Deep"), &deep);
    EXPECT_EQ(View("Middle/Deep"), &deep);
    EXPECT_EQ(View("Other/Deep"), &decoy);
    EXPECT_EQ(View("Other/Inner"), nullptr);
    EXPECT_EQ(View("Nowhere"), nullptr);
    EXPECT_EQ(View(""), nullptr);
    EXPECT_EQ(GuiTest::FindViews(harness->Root(), "Deep"), (std::vector<Core::View*>{&deep, &decoy}));
}

TEST_F(RigViews, HiddenAndDisabledGroupsShowInTheFacts)
{
    MakeNest();
    middle.OnSetVisible(false);
    inner.OnSetEnabled(false);
    harness->RunPasses(1);
    ASSERT_EQ(View("Deep"), &deep) << "hidden views are found too";
    const GuiTest::ViewFacts f = Facts("Deep");
    EXPECT_TRUE(f.visible);
    EXPECT_FALSE(f.shown);
    EXPECT_FALSE(f.enabled);
    EXPECT_FALSE(Facts("Middle").visible);
    EXPECT_TRUE(Facts("Inner").visible);
}

TEST_F(RigViews, TheBrightnessDialogsViewsByName)
{
    XPtr<Application::Brightness> dialog = EwNewObject<Application::Brightness>();
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), dialog.get()));
    harness->RunPasses(2);
    const GuiTest::ViewFacts caption = Facts("Brightness");
    EXPECT_FALSE(caption.text.empty());
    EXPECT_TRUE(caption.shown);
    EXPECT_EQ(caption.absoluteBounds, (XRect{155, 381, 635, 441}));
    EXPECT_TRUE(Facts("SettingsSlider").focused);
    EXPECT_FALSE(Facts("MinCaption").focused);
    global->CloseModalScreen(dialog.get());
    harness->RunPasses(1);
    EXPECT_EQ(View("Brightness"), nullptr);
}

// The board simulator attached: a field the register reads from the I/O
// board, through the global object, comes from the board.
class RigBoard : public GuiRig { };

TEST_F(RigBoard, TheIOBoardsVersionComesFromTheAttachedBoard)
{
    Boot();
    uint16_t rc = 0;
    // No board yet: the native reports the board off line, with no text.
    EXPECT_EQ(Read(QVRF_IOBoardVersion, &rc), "");
    EXPECT_NE(rc, 0);
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    // A text only the board knows.
    ASSERT_EQ(board->command("set 283 v7.65.43.2"), "ok");
    EXPECT_EQ(Read(QVRF_IOBoardVersion, &rc), "v7.65.43.2");
    EXPECT_EQ(rc, 0);
    // The simulator saw the register ask for the field.
    EXPECT_FALSE(board->select("select(.field == 283)").empty()) << "the board was not asked";
}

// A case whose board goes with the link flagged installed, as the delivery
// screens' cases have it (the link up as its polling reports it). Run in one
// process, every instance after the first checks what the one before left:
// no link flagged, and no polling thread, which a second close of the link
// had started; it waited for ever on the board link that ended under it, and
// the next teardown waited for it.
class RigBoardGone : public GuiRig, public ::testing::WithParamInterface<int> { };

TEST_P(RigBoardGone, TheNextCaseFindsNoLinkAndNoPolling)
{
    EXPECT_FALSE(QVP02IOInstalled);
    ASSERT_EQ(qvtest::find_thread("PollIOBoards"), 0) << "a polling thread left by the case before";
    Boot();
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    QVP02IOInstalled = true;
    ASSERT_EQ(board->command("set 283 v1.2.3"), "ok");
    EXPECT_EQ(Read(QVRF_IOBoardVersion), "v1.2.3");
}
INSTANTIATE_TEST_SUITE_P(Cases, RigBoardGone, ::testing::Range(0, 3));

}  // namespace
}  // namespace guitest
