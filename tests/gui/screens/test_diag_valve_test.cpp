// The diagnostics valve test page (61) on the rig over the real field layer,
// with the board simulator attached where the board's answers matter: the
// sub-title, heading and rows (the delivery's gross quantity and flow rate,
// the valve's times); F5's three looks as the seal and the delivery bit
// change, and a disabled F5 that neither presses nor acts; the start that
// arms the test and starts a delivery on the board, End that closes the
// valves, the keys that would leave answered with the test-in-progress
// message while a delivery runs; a refused start and a refused end under
// their titles, the arming undone by the refusal and by the end of the
// delivery; the page over the delivery it was opened from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "delivery/control/presets_and_timers.h"
#include "fields/access/pseudo_fields.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/system/software_integrity.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/screens/diagnostics/valve_test.h"
#include "gui/texts/texts.h"
#include "link/services/board_polling.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;
namespace Rows = Screens::ValveTestRows;

constexpr int kF1 = 0, kF2 = 1, kF3 = 2, kF5 = 4;
constexpr int32_t kF5Code = 30;
constexpr uint16_t kAnError = 251;
constexpr uint8_t kArmed = 0;
constexpr uint8_t kDisarmed = 1;

constexpr uint32_t kSeal = REG_CALIBRATION_MODE;
constexpr uint32_t kOpen = REG_DELIVERY_ACTIVE;
constexpr uint32_t kSolenoid1 = 0x10000;

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kKeyGrey = 0x323232;

// What the board simulator logged: the valve parameters' test flag, the
// delivery commands and the flow valves' settings.
const char* const kValveTestFlag = R"jq(select(.request == "set_valve_params") | .members.valveTestEnable)jq";
const char* const kCommands = R"jq(select(.request == "command") | .data)jq";
const char* const kValves = R"jq(select(.request == "set_digital_outputs") | .setting)jq";

uint32_t Rgb(XColor c) { return (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | uint32_t(c.Blue); }

// F5 as it is drawn: its caption, the caption's and underline's colour and
// the key's background.
struct Look {
    std::string caption;
    uint32_t text;
    uint32_t line;
    uint32_t background;
    bool operator==(const Look&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Look& l)
{
    return out << "{" << l.caption << std::hex << " text " << l.text << " line " << l.line << " on " << l.background
               << "}";
}

Look StartLook() { return {Text(QVRStringsStartButton), kBlack, kBlack, kYellow}; }
Look EndLook() { return {Text(QVRStringsEndButton), kWhite, kWhite, kRed}; }
Look Disabled(const XStringConstant& caption) { return {Text(caption), kBlack, kBlack, kKeyGrey}; }

class ValveTestRig : public PageRig {
protected:
    void PrepareRecords() override
    {
        ReadyRig::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_ValveLogicType, "2"), 0);
        // A meter that may deliver.
        ASSERT_EQ(SetRecord(QVRF_kFactor, "10"), 0);
    }
    void TearDown() override
    {
        SoftwareIntegrityPassed = false;
        SetBoardWords([](auto& w) { w.registerState = 0; });
        Arming(kDisarmed);
        PageRig::TearDown();
    }
    // The board simulator on the link, and a register that may start
    // deliveries on it.
    void WithBoard()
    {
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        QVP02IOInstalled = true;
        SoftwareIntegrityPassed = true;
    }
    // The valve test's arming in the register.
    static uint8_t Arming()
    {
        std::lock_guard lock(DBmutex);
        return IOBoardDataWM.DigitalValve.valveTestEnable;
    }
    static void Arming(uint8_t value)
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataWM.DigitalValve.valveTestEnable = value;
    }
    // The register's state word now, as the board link and delivery control
    // keep it.
    static uint32_t RegisterState()
    {
        std::lock_guard lock(DBmutex);
        return IOBoardDataRW.registerState;
    }
    // Boots with the seal as given and opens the page from the ready screen.
    Screens::DiagScreen6& Open(uint32_t status)
    {
        BootReadyOnTop();
        if (status != 0)
            SetDeliveryStatus(status);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
        OpenScreen(No::DiagScreen6);
        return Page();
    }
    Screens::DiagScreen6& Page() { return TopPage<Screens::DiagScreen6>(); }
    static Look F5(Screens::DiagScreen6& page)
    {
        return {Utf8(page.LR.Buttons[kF5].OnGetString()), Rgb(page.LR.Buttons[kF5].OnGetColor()),
                Rgb(page.LR.Lines[kF5].OnGetColor()), Rgb(page.LR.KeyBackgrounds[kF5].OnGetColor())};
    }
    // The message box on top, by its command; -1 for another screen.
    int32_t MessageOnTop()
    {
        auto* box = EwCastObject<Application::ConfirmationScreen>(Top());
        return box ? box->Command : -1;
    }
    // The error screen on top: its title and code.
    std::string ErrorOnTop()
    {
        auto* error = EwCastObject<Application::ErrorScreen>(Top());
        return error ? Utf8(error->Title) + " " + std::to_string(error->rc) : "no error screen but " + TopName();
    }
    // Closes the dialog on top with its Ok, back to the page.
    void CloseWithOk(Screens::DiagScreen6& page)
    {
        Press("Ok");
        ASSERT_TRUE(RunUntil([&] { return Top() == &page; })) << TopScreen();
    }
    // The valve's times as the register measured them, and the poll that
    // shows them.
    void ValveTimes(double open, double close)
    {
        {
            std::lock_guard lock(DBmutex);
            ValveOpenTime = open;
            ValveCloseTime = close;
        }
        device->OnSetScreenUpdateNeeded(true);
        Poll();
        harness->RunPasses(3);
    }
};

// ---- The page ----

// The sub-title, the heading, the four rows under their fields' labels
// (the quantity in the volume unit) and the blank rows between them; the
// times follow the register.
TEST_F(ValveTestRig, TheRowsShowTheDeliveryAndTheValveTimes)
{
    Screens::DiagScreen6& page = Open(0);
    EXPECT_EQ(Utf8(page.SubTitle.OnGetString()), Text(QVRStringsDigitalValveTest));
    EXPECT_EQ(Heading(page), "Diagnostics 6/7");
    const std::vector<std::pair<int32_t, int32_t>> rows = {{Rows::kGrossQty, QVRF_GrossQty},
                                                           {Rows::kFlowRate, QVRF_FlowRate},
                                                           {Rows::kOpenTime, QVRF_ValveOpenTime},
                                                           {Rows::kCloseTime, QVRF_ValveCloseTime}};
    for (const auto& [item, field] : rows) {
        EXPECT_EQ(Label(page, item), FieldLabel(field) + ":") << item;
        EXPECT_EQ(RowView(page, item).FieldNum, field) << item;
    }
    EXPECT_EQ(RowView(page, Rows::kGrossQty).UnitOfMeasureField, QVRF_VolumeUOM);
    for (int32_t item : {0, 3, 6, 7, 14}) {
        EXPECT_EQ(Label(page, item), "") << item;
        EXPECT_EQ(Shown(page, item), "") << item;
    }

    // The times in seconds, as the register measures them.
    ValveTimes(2.5, 0.75);
    EXPECT_EQ(Shown(page, Rows::kOpenTime), "2.5 sec");
    EXPECT_EQ(Shown(page, Rows::kCloseTime), "0.8 sec");
    ValveTimes(3.5, 1.5);
    EXPECT_EQ(Shown(page, Rows::kOpenTime), "3.5 sec");
    EXPECT_EQ(Shown(page, Rows::kCloseTime), "1.5 sec");
}

// The page reads the number of sensor boards itself at its focus (the
// ring's count and its Left follow it), without the first page.
TEST_F(ValveTestRig, ThePageReadsTheSensorBoardsForTheRing)
{
    BootReadyOnTop();
    ASSERT_FALSE(device->SondrixBoardsPresent);
    ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
    OpenScreen(No::DiagScreen6);
    EXPECT_TRUE(device->SondrixBoardsPresent);
    EXPECT_EQ(Heading(Page()), "Diagnostics 7/8");
    Press("Left");
    EXPECT_EQ(Application::ScreenTable::NumberOf(Top()), No::DiagScreen5);

    global->CloseModalScreen(Top());
    harness->RunPasses(3);
    ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "0"), 0);
    OpenScreen(No::DiagScreen6);
    EXPECT_FALSE(device->SondrixBoardsPresent);
    EXPECT_EQ(Heading(Page()), "Diagnostics 6/7");
    Press("Left");
    EXPECT_EQ(Application::ScreenTable::NumberOf(Top()), No::DiagScreen4);
}

// ---- F5's looks ----

// F5 follows the seal and the delivery bit step by step on one page: Start
// on yellow and End on red with the seal open, grey with it closed whatever
// the caption.
TEST_F(ValveTestRig, F5FollowsTheSealAndTheDeliveryBit)
{
    Screens::DiagScreen6& page = Open(0);
    struct Step {
        uint32_t status;
        Look look;
    };
    const Step steps[] = {
        {0, Disabled(QVRStringsStartButton)},   {kSeal, StartLook()},       {kSeal | kOpen, EndLook()},
        {kOpen, Disabled(QVRStringsEndButton)}, {kSeal | kOpen, EndLook()}, {kSeal, StartLook()},
        {0, Disabled(QVRStringsStartButton)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.status);
        SetDeliveryStatus(step.status);
        ASSERT_EQ(Top(), &page) << "the page stays over every delivery: " << TopName();
        EXPECT_EQ(F5(page), step.look);
        EXPECT_EQ(page.Running(), (step.status & kOpen) != 0);
        EXPECT_EQ(page.StartKeyWorks(), (step.status & kSeal) != 0);
        EXPECT_TRUE(KeyShown(page, kF5));
        EXPECT_EQ(KeyShown(page, kF1), (step.status & kSeal) == 0) << "Home hides with the seal open";
    }
    // What the screen shows: F5's background under its caption's left.
    harness->RunPasses(2);
    EXPECT_EQ(harness->Screen().Row(445)[650] & 0xFFFFFF, kKeyGrey);
    SetDeliveryStatus(kSeal | kOpen);
    harness->RunPasses(2);
    EXPECT_EQ(harness->Screen().Row(445)[650] & 0xFFFFFF, kRed);
}

// With the seal closed F5 is grey: neither its press (no pressed look) nor
// its release does anything, and the other keys work. Open, the press shows.
TEST_F(ValveTestRig, AGreyF5NeitherPressesNorActs)
{
    Screens::DiagScreen6& page = Open(0);
    const XRect rest = page.LR.Buttons[kF5].OnGetBounds();
    harness->Key(kF5Code, true);
    harness->RunPasses(2);
    EXPECT_EQ(page.LR.Buttons[kF5].OnGetBounds(), rest) << "no pressed look";
    harness->Key(kF5Code, false);
    harness->RunPasses(3);
    // Without a board link a start would be refused with an error screen.
    EXPECT_EQ(Top(), &page) << TopName();
    EXPECT_EQ(Arming(), kDisarmed);

    SetDeliveryStatus(kSeal);
    harness->Key(kF5Code, true);
    harness->RunPasses(2);
    XRect pressed = rest;
    pressed.Point1 = {rest.Point1.X + 5, rest.Point1.Y + 5};
    EXPECT_EQ(page.LR.Buttons[kF5].OnGetBounds(), pressed) << "the pressed look";
    harness->Key(kF5Code, false);
    harness->RunPasses(3);
    EXPECT_EQ(page.LR.Buttons[kF5].OnGetBounds(), rest);
    EXPECT_EQ(TopName(), "ErrorScreen") << "the start was tried";

    global->CloseModalScreen(Top());
    SetDeliveryStatus(0);
    ASSERT_EQ(Top(), &page);
    Press("F3");
    EXPECT_EQ(Stack(), StackWith({})) << "F3 closes the page";
}

// ---- The test ----

// F5 arms the test and starts a delivery: the board is sent the valve
// parameters with the test enabled and the run command, and F5 turns to End
// once the delivery is reported. While it runs the keys that would leave
// give the test-in-progress message, the error help opens, the times show;
// End closes the valves and asks the end; the delivery closed, F5 is Start
// again, the test disarmed and the times kept.
TEST_F(ValveTestRig, StartArmsTheTestRunsADeliveryAndEndEndsIt)
{
    WithBoard();
    Screens::DiagScreen6& page = Open(kSeal);
    ASSERT_EQ(F5(page), StartLook());
    const size_t flags = board->select(kValveTestFlag).size();
    const size_t commands = board->select(kCommands).size();
    Press("F5");
    ASSERT_TRUE(qvtest::wait_until([&] { return board->select(kCommands).size() > commands; }));
    const std::vector<std::string> sent = board->select(kValveTestFlag);
    ASSERT_EQ(sent.size(), flags + 1) << "one valve parameter record";
    EXPECT_EQ(sent.back(), "0") << "the test enabled";
    EXPECT_EQ(board->select(kCommands).back(), "\"2400\"") << "run";
    EXPECT_NE(RegisterState() & kOpen, 0u);
    EXPECT_EQ(Arming(), kArmed);
    // The new delivery's first report and the display test come between.
    ASSERT_TRUE(RunUntil([&] { return Top() == &page && page.Running(); })) << TopName();
    EXPECT_EQ(F5(page), EndLook());
    EXPECT_EQ(Arming(), kArmed) << "armed while its delivery runs";

    for (const char* key : {"F3", "Left", "Right"}) {
        SCOPED_TRACE(key);
        Press(key);
        EXPECT_EQ(MessageOnTop(), 56);
        EXPECT_EQ(Stack().end()[-2], "DiagScreen6");
        CloseWithOk(page);
    }
    Press("F1");
    EXPECT_EQ(Top(), &page) << "Home is hidden with the seal open";
    global->AddToCurrentErrors(kAnError);
    harness->RunPasses(3);
    Press("F2");
    EXPECT_EQ(TopName(), "AllErrorsScreen");
    global->CloseModalScreen(Top());
    global->RemoveFromCurrentErrors(kAnError);
    harness->RunPasses(3);
    ASSERT_EQ(Top(), &page);

    ValveTimes(1.5, 0.5);
    const std::string open = Shown(page, Rows::kOpenTime);
    const std::string close = Shown(page, Rows::kCloseTime);
    EXPECT_EQ(open, "1.5 sec");
    EXPECT_EQ(close, "0.5 sec");

    const size_t valves = board->select(kValves).size();
    Press("F5");
    ASSERT_TRUE(qvtest::wait_until([&] { return board->select(kValves).size() > valves; }));
    EXPECT_EQ(board->select(kValves).back(), "0") << "End closes the valves";
    EXPECT_NE(RegisterState() & REG_END_REQUEST, 0u);
    EXPECT_EQ(Top(), &page) << "no error: " << TopName();
    EXPECT_EQ(F5(page), EndLook()) << "End while the delivery is open";

    // The register closes the delivery.
    SetDeliveryStatus(kSeal);
    EXPECT_EQ(F5(page), StartLook());
    EXPECT_EQ(Arming(), kDisarmed);
    EXPECT_EQ(Shown(page, Rows::kOpenTime), open);
    EXPECT_EQ(Shown(page, Rows::kCloseTime), close);
}

// A start the board refuses (99): the start error with the code over the
// page, F5 still Start, the test disarmed again and nothing run. The next
// delivery, started by other means and paused once its flow has run down,
// stays open: the register's measuring step finds no test to end it with.
TEST_F(ValveTestRig, ARefusedStartShowsTheStartErrorAndLeavesNoTestForTheNextDelivery)
{
    WithBoard();
    Screens::DiagScreen6& page = Open(kSeal);
    ASSERT_EQ(board->command("fault result 1 99 code=0x31"), "ok");
    const size_t commands = board->select(kCommands).size();
    Press("F5");
    EXPECT_EQ(ErrorOnTop(), Text(QVRStringsDeliveryStartError) + " 99");
    EXPECT_EQ(Stack().end()[-2], "DiagScreen6");
    EXPECT_EQ(Arming(), kDisarmed) << "a refused start leaves the test disarmed";
    EXPECT_EQ(RegisterState() & kOpen, 0u);
    EXPECT_EQ(board->select(kCommands).size(), commands) << "nothing run";
    CloseWithOk(page);
    harness->RunPasses(3);
    EXPECT_EQ(F5(page), StartLook());

    ASSERT_EQ(EWSendCommand(0, 0, QVRC_START_DELIVERY), 0) << "the host's start";
    ASSERT_NE(RegisterState() & kOpen, 0u);
    // The register's passes as its measuring step sees them: solenoid 1
    // open, then closed with the flow running down, then the flow stopped.
    const auto pass = [](uint32_t outputs, int32_t flow, unsigned tick) {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.digitalOut = outputs;
        FlowRate = flow;
        CheckDigitalValveTest(tick);
    };
    const unsigned start = ValveStartTime;
    pass(kSolenoid1, 300, start + 150);
    pass(0, 300, start + 250);
    pass(0, 0, start + 300);
    pass(0, 0, start + 350);
    EXPECT_EQ(RegisterState() & REG_END_REQUEST, 0u) << "the delivery is not ended";
    EXPECT_NE(RegisterState() & kOpen, 0u);
}

// An end refused (no board link: 215): the end error with the code, F5
// still End while the delivery stays open.
TEST_F(ValveTestRig, ARefusedEndShowsTheEndErrorAndKeepsEnd)
{
    Screens::DiagScreen6& page = Open(kSeal);
    SetDeliveryStatus(kSeal | kOpen);
    ASSERT_EQ(F5(page), EndLook());
    Press("F5");
    EXPECT_EQ(ErrorOnTop(), Text(QVRStringsDeliveryEndError) + " 215");
    global->CloseModalScreen(Top());
    harness->RunPasses(3);
    ASSERT_EQ(Top(), &page);
    EXPECT_EQ(F5(page), EndLook());
}

// However the delivery shown as End ended, the test is disarmed with it;
// a seal that closes with no delivery leaves an arming alone.
TEST_F(ValveTestRig, TheEndOfTheShownDeliveryDisarmsTheTest)
{
    Screens::DiagScreen6& page = Open(kSeal);
    SetDeliveryStatus(kSeal | kOpen);
    Arming(kArmed);
    SetDeliveryStatus(kOpen);
    EXPECT_EQ(Arming(), kArmed) << "the seal closing ends nothing";
    SetDeliveryStatus(0);
    EXPECT_EQ(Arming(), kDisarmed);
    EXPECT_FALSE(page.Running());

    Arming(kArmed);
    SetDeliveryStatus(kSeal);
    SetDeliveryStatus(0);
    EXPECT_EQ(Arming(), kArmed) << "no delivery ended";
}

// ---- Leaving ----

// A delivery started by other means (a host) while the page is shown turns
// F5 to End and keeps the page: Home, F3, Left and Right give the message;
// grey with the seal closed, F5 does nothing. Once the delivery is over
// they leave again.
TEST_F(ValveTestRig, WhileADeliveryRunsTheKeysThatLeaveGiveTheMessage)
{
    struct Case {
        const char* key;
        std::vector<std::string> after;  // the stack once the delivery is over
        int16_t top;
    };
    const Case cases[] = {
        {"F1", StackWith({}), -1},
        {"F3", StackWith({}), -1},
        {"Left", StackWith({"DiagScreen4"}), No::DiagScreen4},
        {"Right", StackWith({"DiagScreen7"}), No::DiagScreen7},
    };
    BootReadyOnTop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        OpenScreen(No::DiagScreen6);
        Screens::DiagScreen6& page = Page();
        SetDeliveryStatus(kOpen);
        ASSERT_EQ(Top(), &page) << TopName();
        ASSERT_EQ(F5(page), Disabled(QVRStringsEndButton));
        Press("F5");
        EXPECT_EQ(Top(), &page) << "a grey F5 does nothing";
        Press(c.key);
        EXPECT_EQ(MessageOnTop(), 56);
        CloseWithOk(page);
        SetDeliveryStatus(0);
        Press(c.key);
        EXPECT_EQ(Stack(), c.after);
        if (c.top >= 0) {
            EXPECT_EQ(Application::ScreenTable::NumberOf(Top()), c.top);
        }
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
}

// Opened over the delivery it came from (the delivery screen's diagnostics
// key): F5 keeps Start, F3 and the error help hide, Home returns to the
// delivery. With the seal open Start only resumes that delivery: the test
// is not armed in it.
TEST_F(ValveTestRig, OverTheDeliveryItCameFromF5KeepsStartAndHomeReturns)
{
    // The resume opens the valves on the board.
    WithBoard();
    BootReadyOnTop();
    SetDeliveryStatus(kOpen);
    ASSERT_TRUE(RunUntil([&] { return Top() != device->OnGetIdleScreen(); })) << "a delivery screen";
    harness->RunPasses(3);
    const std::vector<std::string> delivery = Stack();
    device->OnSetKnownActiveDelivery(true);
    OpenScreen(No::DiagScreen6);
    Screens::DiagScreen6& page = Page();
    EXPECT_FALSE(page.Running());
    EXPECT_EQ(F5(page), Disabled(QVRStringsStartButton));
    EXPECT_FALSE(KeyShown(page, kF3));
    EXPECT_FALSE(BarShown(page, kF3));
    EXPECT_FALSE(KeyShown(page, kF2));
    EXPECT_TRUE(KeyShown(page, kF1));
    Press("F3");
    EXPECT_EQ(Top(), &page) << "a hidden F3 does nothing";

    SetDeliveryStatus(kSeal | kOpen);
    ASSERT_EQ(Top(), &page) << TopName();
    EXPECT_EQ(F5(page), Disabled(QVRStringsStartButton)) << "left as it was over this delivery";
    Refocus();
    ASSERT_EQ(Top(), &page) << TopName();
    global->CloseModalScreen(&page);
    harness->RunPasses(3);
    device->OnSetKnownActiveDelivery(true);
    OpenScreen(No::DiagScreen6);
    Screens::DiagScreen6& fresh = Page();
    EXPECT_EQ(F5(fresh), StartLook()) << "a page made anew over it";
    Press("F5");
    EXPECT_EQ(Top(), &fresh) << "the resume is no error: " << TopName();
    EXPECT_EQ(Arming(), kDisarmed) << "no test armed in a delivery already open";

    SetDeliveryStatus(kOpen);
    ASSERT_TRUE(KeyShown(fresh, kF1));
    Press("F1");
    EXPECT_EQ(Stack(), delivery) << "Home returns to the delivery";
    EXPECT_FALSE(device->KnownActiveDelivery);
}

}  // namespace
}  // namespace guitest
