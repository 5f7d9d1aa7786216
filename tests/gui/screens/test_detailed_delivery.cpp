// The detailed active-delivery screen on the GUI rig: its keys against the
// board simulator's log (Stop, Resume, End, the refusals' dialogs), Select
// Tank, Diagnostics, Resume reserved to the host and after a refocus, the
// smart-pump resume with the maintenance key, the end of the screen, and the
// layouts (quantity field, split display, icons, columns, tank gauge, white
// figures, additive text, the status line's errors).
#include <gtest/gtest.h>

#include "delivery/control/presets_and_timers.h"
#include "delivery/printing/printer_driver.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/dialogs/dialogs.h"
#include "gui/editors/field_list_screen.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/delivery/detailed_pump_and_print_delivery.h"
#include "gui/texts/texts.h"
#include "link/services/board_polling.h"
#include "tests/gui/screens/ready_rig.h"

namespace guitest {
namespace {

std::string Utf8(const XString& text) { return EwStringToUtf8(text); }
// Expected texts are resolved from the same string constants the screens use, so the comparisons
// hold for whichever language variant is active rather than for one fixed wording.
std::string Text(const XStringConstant& text) { return Utf8(EwGetVariantOfString(text)); }

// The tests tell a key's state by its caption colour alone: offered, grey, or reserved to the
// host. The three values must stay distinct, or a reserved Resume could not be told from a grey
// one.
const XColor kAvailable = XColor::Rgb(0xF2F2F2);
const XColor kInactive = XColor::Rgb(0x616161);
const XColor kHostOnly = XColor::Rgb(0x323232);
constexpr uint32_t kFlowing = REG_DELIVERY_ACTIVE;
// A stopped delivery keeps its active bit. Only a status of 0 stands for the end of the delivery,
// so a stop adds REG_PAUSED and never replaces REG_DELIVERY_ACTIVE.
constexpr uint32_t kStopped = REG_DELIVERY_ACTIVE | REG_PAUSED;

class DetailedDelivery : public ReadyRig {
protected:
    void PrepareRecords() override
    {
        // The detailed screen opens above the large-digit one.
        fields.insert(fields.begin(), {QVRF_ActiveDeliveryAtStart, "1"});
        // Both entries go to the front, ahead of what a derived fixture or a test has already put
        // into the list. A test that assigns `fields` drops the earlier list whole and must call
        // PrepareRecords again to get these two back.
        fields.insert(fields.begin(), {QVRF_ProductName, "Diesel"});
        ReadyRig::PrepareRecords();
    }
    // The board simulator on the link, the link reported up.
    void WithBoard()
    {
        AttachBoard();
        // A fatal assertion inside AttachBoard leaves only AttachBoard, so its failure is looked
        // for here before the link is reported as up.
        ASSERT_FALSE(HasFatalFailure());
        QVP02IOInstalled = true;
    }
    // Boots and opens a delivery in the given state: the screen on top.
    void Open(uint32_t status)
    {
        // The rig boots to the ready screen first and only then sees the delivery begin, so the
        // delivery screen opens through the status change. The extra passes let the new screen
        // settle before a test reads colours or positions.
        BootReady();
        SetDeliveryStatus(status);
        ASSERT_TRUE(RunUntil([&] { return TopName() == "DetailedPumpAndPrintDelivery"; })) << TopName();
        harness->RunPasses(3);
    }
    Screens::DetailedPumpAndPrintDelivery& Screen()
    {
        // The cast gives null when another screen is on top. The helper throws because the ASSERT
        // macros work only in functions returning void, and this one returns a reference.
        auto* screen = EwCastObject<Screens::DetailedPumpAndPrintDelivery>(Top());
        if (!screen)
            throw std::runtime_error("the detailed delivery screen is not on top: " + TopName());
        return *screen;
    }
    // The delivery commands the board received, in order.
    std::vector<std::string> Commands() { return board->select(R"jq(select(.request == "command") | .command)jq"); }
    uint32_t RegisterState()
    {
        uint32_t state = 0;
        // SetBoardWords serves here as a reader: the callback copies the register word out and
        // changes none of the words.
        SetBoardWords([&](IOBoardDataRWStructure& w) { state = w.registerState; });
        return state;
    }
    XColor Colour(const Views::Text& caption) { return caption.OnGetColor(); }
    XColor Colour(const Views::Line& line) { return line.OnGetColor(); }
    std::string Caption(const Views::Text& caption) { return Utf8(caption.OnGetString()); }
    // Bits 4 to 7 of the UI state, left in place and not shifted down: a record of "37" is 0x25
    // and gives 0x20.
    uint32_t Nibble() { return uint32_t(std::stoul(Record(QVRF_UIState))) & 0xF0; }
    void SetNibble(uint32_t nibble)
    {
        // The other bits of the word are kept. With 0x25 stored, SetNibble(0x40) computes 0x05 |
        // 0x40 = 0x45 and writes "69". The argument must already lie within 0xF0, because it is
        // neither shifted nor masked and would otherwise set neighbouring bits.
        const uint32_t word = (uint32_t(std::stoul(Record(QVRF_UIState))) & ~0xF0u) | nibble;
        ASSERT_EQ(Write(QVRF_UIState, std::to_string(word)), 0);
    }
};

// ---- The keys against the board ----

TEST_F(DetailedDelivery, StopResumeAndEndSendTheirCommandsAndTheKeysFollow)
{
    // The board is attached before Open boots the rig, so the link is there from the first poll
    // and delivery control has somewhere to send its commands.
    WithBoard();
    Open(kFlowing);
    Screens::DetailedPumpAndPrintDelivery& s = Screen();
    NLRScreens::NLRDetailedPumpAndPrintDelivery& nlr = s.NLR;
    EXPECT_EQ(Caption(nlr.Button3), Text(QVRStringsStopButton));
    EXPECT_EQ(Colour(nlr.Button3), kAvailable);
    EXPECT_EQ(Colour(nlr.Button4), kInactive) << "nothing to resume while flowing";
    EXPECT_EQ(Utf8(nlr.StatusText.OnGetString()), Text(QVRStringsActiveStatusText));
    // A command arriving late from this key would still be caught, because the next comparison
    // demands that the log hold exactly {"1"}.
    Press("F4");
    EXPECT_TRUE(Commands().empty()) << "a grey Resume sends nothing";

    Press("F3");
    // The command reaches the simulator's log with some delay, so the comparison is repeated until
    // it holds instead of being made once.
    EXPECT_TRUE(qvtest::wait_until([&] { return Commands() == std::vector<std::string>{"1"}; }));
    // The register, the status text and the key colours are checked before the wait for
    // device->DeliveryStatus below: they follow from the key press and not from the poll that
    // later reports the pause.
    EXPECT_NE(RegisterState() & REG_PAUSED, 0u);
    EXPECT_EQ(Utf8(device->DeliveryStatusText), Text(QVRStringsStatusStopped));
    EXPECT_EQ(Colour(nlr.Button4), kAvailable);
    EXPECT_EQ(Colour(nlr.Line6), kAvailable);
    // No tank to choose: Stop goes grey.
    EXPECT_EQ(Colour(nlr.Button3), kInactive);
    // The caption is back at its resting place after the press look. Key captions lie 160 pixels
    // apart, so F3 rests at x 320 and F4 at x 480.
    EXPECT_EQ(nlr.Button3.OnGetBounds().Point1, (XPoint{320, 438}));
    ASSERT_TRUE(RunUntil([&] { return (device->DeliveryStatus & REG_PAUSED) != 0; }));
    harness->RunPasses(3);
    EXPECT_EQ(Utf8(nlr.StatusText.OnGetString()), Text(QVRStringsStatusStopped));

    Press("F4");
    // The list is cumulative, so this also proves that the stop was sent once and that nothing
    // came between the two commands.
    EXPECT_TRUE(qvtest::wait_until([&] { return Commands() == std::vector<std::string>{"1", "0"}; }));
    EXPECT_EQ(RegisterState() & REG_PAUSED, 0u);
    EXPECT_EQ(Colour(nlr.Button4), kInactive);
    EXPECT_EQ(Caption(nlr.Button3), Text(QVRStringsStopButton));
    EXPECT_EQ(Colour(nlr.Button3), kAvailable);
    EXPECT_EQ(nlr.Button4.OnGetBounds().Point1, (XPoint{480, 438}));
    EXPECT_EQ(Utf8(device->DeliveryStatusText), Text(QVRStringsActiveStatusText));

    Press("F5");
    // Unlike Stop and Resume, End is checked through a request bit in the register and then
    // through its effect on the outputs, not through the command log.
    EXPECT_NE(RegisterState() & REG_END_REQUEST, 0u) << "the end asked of delivery control";
    EXPECT_TRUE(device->BeginProcessingEndDelivery);
    EXPECT_EQ(TopName(), "DetailedPumpAndPrintDelivery") << "no error";
    const std::string valves = R"jq(select(.request == "set_digital_outputs") | .setting)jq";
    EXPECT_TRUE(qvtest::wait_until([&] {
        // Only the last setting counts, since outputs may have been switched on earlier in the
        // delivery. The empty check must come first, because back() on an empty vector is
        // undefined.
        return !board->select(valves).empty() && board->select(valves).back() == "0";
    })) << "the valves closed";
}

struct RefusalCase {
    // This becomes the suffix of the generated test name, so it must be unique within the suite
    // and made of letters and digits only.
    const char* name;
    uint32_t status;
    const char* key;
    const XStringConstant* title;
};

// The second base only adds GetParam. The rig, its records and its helpers come unchanged from
// DetailedDelivery.
class DetailedRefusal : public DetailedDelivery, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(DetailedRefusal, ARefusedCommandShowsItsDialogAndChangesNothing)
{
    // No board link: delivery control refuses the command. Its error dialog
    // stands over the open delivery until its key, titled with the
    // command's error and showing the code.
    const RefusalCase& c = GetParam();
    Open(c.status);
    NLRScreens::NLRDetailedPumpAndPrintDelivery& nlr = Screen().NLR;
    // The key colours and the status text are remembered before the press, so the checks after it
    // compare with what the screen really showed and not with assumed values.
    const XColor f3 = Colour(nlr.Button3);
    const XColor f4 = Colour(nlr.Button4);
    const std::string status = Utf8(device->DeliveryStatusText);
    // Cleared by hand, so that the check after the press shows what this key did to the mark and
    // not what opening the delivery left in it.
    device->BeginProcessingEndDelivery = false;
    Press(c.key);
    // The whole register word is compared, so a refused End must not leave REG_END_REQUEST behind,
    // even though the device's own mark stays set.
    EXPECT_EQ(RegisterState(), c.status) << "refused";
    EXPECT_EQ(Colour(nlr.Button3), f3);
    EXPECT_EQ(Colour(nlr.Button4), f4);
    EXPECT_EQ(Utf8(device->DeliveryStatusText), status);
    EXPECT_EQ(device->BeginProcessingEndDelivery, std::string(c.key) == "F5") << "End's mark stays set";
    harness->RunPasses(5);
    ASSERT_EQ(TopName(), "ErrorScreen");
    auto* dialog = EwCastObject<Application::ErrorScreen>(Top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Utf8(dialog->Title), Text(*c.title));
    EXPECT_NE(dialog->rc, 0) << "the refusal's code";
    Press("Ok");
    ASSERT_TRUE(RunUntil([&] { return TopName() == "DetailedPumpAndPrintDelivery"; })) << TopName();
    EXPECT_EQ(Stack().size(), 3u) << "the delivery screens were kept, not made again";
}

// Both cases start from a flowing delivery. On a stopped one without a choice of tanks F3 is grey,
// and the press would never get as far as being refused.
INSTANTIATE_TEST_SUITE_P(Commands, DetailedRefusal,
                         ::testing::Values(RefusalCase{"Stop", kFlowing, "F3", &QVRStringsDeliveryStopError},
                                           RefusalCase{"End", kFlowing, "F5", &QVRStringsDeliveryEndError}),
                         [](const auto& param) { return std::string(param.param.name); });

struct EndCaptionCase {
    const char* name;
    bool printer;
    const char* ticketRequired;
    bool endPrint;
};

class DetailedEndCaption : public DetailedDelivery, public ::testing::WithParamInterface<EndCaptionCase> {
protected:
    void PrepareRecords() override
    {
        // The list is assigned before the base call, because the base inserts its own entries into
        // it. The printer flag is set after the records, under the mutex that guards it.
        fields = {{QVRF_TicketRequired, GetParam().ticketRequired}};
        DetailedDelivery::PrepareRecords();
        std::lock_guard lock(DBmutex);
        PrinterConnected = GetParam().printer;
    }
};

TEST_P(DetailedEndCaption, F5ReadsEndPrintOnlyWithAPrinterAndATicketRequired)
{
    Open(kFlowing);
    // Makes sure the flag has reached the device. Without this the caption could be right for the
    // wrong reason, most of all in the case without a printer.
    ASSERT_EQ(device->PrinterConnected, GetParam().printer);
    EXPECT_EQ(Caption(Screen().NLR.Button5),
              Text(GetParam().endPrint ? QVRStringsEndPrintButton : QVRStringsEndButton));
}

// A record of "0" means that a ticket is required. The second and third cases each take away one
// of the two conditions, which shows that neither alone is enough for the End/Print caption.
INSTANTIATE_TEST_SUITE_P(Printer, DetailedEndCaption,
                         ::testing::Values(EndCaptionCase{"PrinterAndTicket", true, "0", true},
                                           EndCaptionCase{"NoPrinter", false, "0", false},
                                           EndCaptionCase{"TicketNotRequired", true, "1", false}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Select Tank ----

struct TankCase {
    const char* name;
    bool service;
    // One entry per tank, holding the number of the product in it. The delivered product is "0",
    // so {"0", "1", "0"} offers two tanks to choose from and {"0", "1"} only one.
    std::vector<std::string> tanks;
    bool selectTank;
};

class DetailedSelectTank : public DetailedDelivery, public ::testing::WithParamInterface<TankCase> {
protected:
    void PrepareRecords() override
    {
        if (GetParam().service)
            services = {"11"};
        tankProducts = GetParam().tanks;
        DetailedDelivery::PrepareRecords();
    }
};

TEST_P(DetailedSelectTank, StoppedF3OffersTheDeliveryTankOnlyWithTwoTanksOfTheProduct)
{
    const TankCase& c = GetParam();
    Open(kStopped);
    NLRScreens::NLRDetailedPumpAndPrintDelivery& nlr = Screen().NLR;
    const XRect before = nlr.Button3.OnGetBounds();
    if (c.selectTank) {
        EXPECT_EQ(Caption(nlr.Button3), Text(QVRStringsSelectTank));
        EXPECT_EQ(Colour(nlr.Button3), kAvailable);
        Press("F3");
        // The cast checks the kind of screen and the field number checks what it edits. Any other
        // list opened by F3 would pass the first check but not the second.
        auto* list = EwCastObject<Widgets::FieldListScreen>(TopScreenGroup());
        ASSERT_NE(list, nullptr) << TopName();
        ASSERT_NE(list->QVRField, nullptr);
        EXPECT_EQ(list->QVRField->FieldNum, QVRF_DeliveryTank);
    } else {
        EXPECT_EQ(Colour(nlr.Button3), kInactive);
        Press("F3");
        EXPECT_EQ(TopName(), "DetailedPumpAndPrintDelivery") << "a grey key does nothing";
        EXPECT_EQ(nlr.Button3.OnGetBounds(), before) << "not even move";
    }
}

// The last case has two tanks of the delivered product but no service entry, so it fails on the
// service alone, and the second case on the number of tanks alone.
INSTANTIATE_TEST_SUITE_P(Tanks, DetailedSelectTank,
                         ::testing::Values(TankCase{"TwoTanksOfTheProduct", true, {"0", "1", "0"}, true},
                                           TankCase{"OneTank", true, {"0", "1"}, false},
                                           TankCase{"ServiceOff", false, {"0", "0"}, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Diagnostics ----

TEST_F(DetailedDelivery, F2OpensTheDiagnosticsOrWithAMaintenanceKeyItsEntry)
{
    Open(kFlowing);
    // Set to false first, so that finding it true afterwards proves that F2 set it. The same is
    // done below for DiagFromActiveDelivery.
    device->KnownActiveDelivery = false;
    Press("F2");
    EXPECT_EQ(TopName(), "DiagScreen0");
    EXPECT_TRUE(device->KnownActiveDelivery);
    // The diagnostics are closed so that the second F2 goes to the delivery screen again and not
    // to the screen it opened.
    global->CloseModalScreen(Top());
    harness->RunPasses(3);

    ASSERT_EQ(Write(QVRF_MaintenanceKey, "4711"), 0);
    device->DiagFromActiveDelivery = false;
    Press("F2");
    EXPECT_EQ(EditorField(), GUIF_MaintenanceKeyPassword) << TopName();
    EXPECT_TRUE(device->DiagFromActiveDelivery);
    // The entry must start empty and not offer the stored key.
    EXPECT_EQ(Shown(GUIF_MaintenanceKeyPassword), "");
}

// ---- Resume: the host's say and the refocus ----

TEST_F(DetailedDelivery, WithAHostRequiredResumeStaysReservedThroughPauseFlowAndRefocusAndNeverSends)
{
    // Assigning the list and calling PrepareRecords again rebuilds the records with the host
    // setting added. This has to happen before Open boots the rig.
    fields = {{QVRF_AffectOfQVRHost, "2"}};
    DetailedDelivery::PrepareRecords();
    WithBoard();
    Open(kFlowing);
    NLRScreens::NLRDetailedPumpAndPrintDelivery& nlr = Screen().NLR;
    const XRect resting = nlr.Button4.OnGetBounds();
    // The sequence passes through the pause and the flow twice, so each change is seen in both
    // directions, and each state is looked at both before and after a refocus.
    for (uint32_t status : {kFlowing, kStopped, kFlowing, kStopped}) {
        SetDeliveryStatus(status);
        EXPECT_EQ(Colour(nlr.Button4), kHostOnly) << status;
        Refocus();
        EXPECT_EQ(Colour(nlr.Button4), kHostOnly) << status << " after a refocus";
        // The key is held down while the position is read. After a complete press the caption
        // would be back at rest, and a press look would go unnoticed.
        harness->Key(29, true);
        harness->RunPasses(2);
        EXPECT_EQ(nlr.Button4.OnGetBounds(), resting) << "no press look";
        harness->Key(29, false);
        harness->RunPasses(3);
    }
    EXPECT_TRUE(Commands().empty());
    // Line6 takes its colour together with the Resume caption, so it must show the reserved colour
    // too.
    EXPECT_EQ(Colour(nlr.Line6), kHostOnly);
}

TEST_F(DetailedDelivery, AfterARefocusWhileFlowingResumeStaysGreyAndSendsNothing)
{
    WithBoard();
    Open(kFlowing);
    NLRScreens::NLRDetailedPumpAndPrintDelivery& nlr = Screen().NLR;
    // Refocused, and looked at in the same pass as the observers the focus
    // runs, before any poll reports the delivery again.
    XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0));
    // Covering the delivery screen takes the focus from it, and closing the cover gives it back.
    // That return is the moment under test.
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
    harness->RunPasses(2);
    global->CloseModalScreen(cover.get());
    (void)harness->Pass();
    (void)harness->Pass();
    EXPECT_EQ(Colour(nlr.Button4), kInactive);
    Press("F4");
    harness->RunPasses(10);
    EXPECT_TRUE(Commands().empty());
    // Stopped and refocused, Resume is offered.
    SetDeliveryStatus(kStopped);
    Refocus();
    EXPECT_EQ(Colour(nlr.Button4), kAvailable);
}

// ---- The smart pump ----

TEST_F(DetailedDelivery, AfterAPumpShutdownResumeAsksTheKeyAndTheRefocusResumesOnce)
{
    WithBoard();
    Open(kStopped);
    // The pump shut down, as the device reports it.
    SetBoardWords([](IOBoardDataRWStructure& w) { w.smartPumpState = SMART_PUMP_SHUTDOWN; });
    ASSERT_TRUE(RunUntil([&] { return device->SmartPumpState == SMART_PUMP_SHUTDOWN; }));
    // The nibble carries the resume after a shutdown. At 0x10 F4 asks for the key, at 0x20 the
    // resume is authorised, at 0x40 it has been sent, and the end of the delivery returns it to 0.
    SetNibble(0x10);
    harness->RunPasses(3);
    // The shutdown may bring up error dialogs. However many there are, including none, they are
    // closed one by one until the delivery screen is on top to receive F4.
    while (TopName() == "ErrorScreen") {
        global->CloseModalScreen(Top());
        harness->RunPasses(3);
    }
    ASSERT_EQ(TopName(), "DetailedPumpAndPrintDelivery");
    Press("F4");
    EXPECT_EQ(EditorField(), GUIF_MaintenanceKeyPassword) << TopName();
    // F4 itself sends nothing here. The command goes out only after the editor closes and the
    // delivery screen has the focus again.
    EXPECT_TRUE(Commands().empty());
    // The right key: resume authorised; the editor closes.
    SetNibble(0x20);
    global->CloseModalScreen(Top());
    harness->RunPasses(4);
    EXPECT_TRUE(qvtest::wait_until([&] { return Commands() == std::vector<std::string>{"0"}; }));
    EXPECT_EQ(Nibble(), 0x40u);
    Refocus();
    // With the nibble at 0x40 a further refocus must not repeat the resume. The list would
    // otherwise read {"0", "0"}.
    EXPECT_EQ(Commands(), std::vector<std::string>{"0"}) << "once";
    // The delivery's end clears the nibble and closes the screen.
    SetDeliveryStatus(0);
    EXPECT_TRUE(RunUntil([&] { return TopName() == "DetailedPumpAndPrint"; })) << TopName();
    EXPECT_EQ(Nibble(), 0u);
}

// ---- The end ----

TEST_F(DetailedDelivery, TheDeliveryOverTheScreenClosesAndHoseStuffingIsPassedOn)
{
    // HoseResetEnabled follows bit 0x8000 of the delivery status both ways: true while the bit is
    // set, false again as soon as a status arrives without it.
    Open(kFlowing | 0x8000);
    EXPECT_TRUE(device->HoseResetEnabled);
    SetDeliveryStatus(kFlowing);
    EXPECT_FALSE(device->HoseResetEnabled);
    SetDeliveryStatus(0);
    // The whole stack is searched and not only its top, because a delivery screen left open under
    // another one would otherwise pass as closed.
    EXPECT_TRUE(RunUntil([&] {
        const std::vector<std::string> stack = Stack();
        return std::find(stack.begin(), stack.end(), "DetailedPumpAndPrintDelivery") == stack.end();
    }));
}

// ---- Layouts ----

TEST_F(DetailedDelivery, WithoutCompensationTheGrossQuantityShowsWithoutCorrectionLabel)
{
    fields = {{QVRF_CompensationType, "1"}, {QVRF_NetForReferenceOnly, "1"}};
    DetailedDelivery::PrepareRecords();
    Open(kFlowing);
    Screens::DetailedPumpAndPrintDelivery& s = Screen();
    for (const auto& [compensation, reference] :
         std::vector<std::pair<std::string, std::string>>{{"1", "1"}, {"0", "1"}, {"1", "0"}}) {
        // The net quantity needs both settings to be other than "0". Of the three pairs only {"1",
        // "1"} gives net; {"0", "1"} and {"1", "0"} each fail on one setting and fall back to
        // gross.
        const bool net = compensation != "0" && reference != "0";
        ASSERT_EQ(Write(QVRF_CompensationType, compensation), 0);
        ASSERT_EQ(Write(QVRF_NetForReferenceOnly, reference), 0);
        // The records are changed while the delivery is open. The refocus makes the screen choose
        // its quantity field anew, so one delivery serves for all three pairs.
        Refocus();
        EXPECT_EQ(s.LR.DeliveryTotal.QVRField, net ? QVRF_NetQty : QVRF_GrossQty) << compensation << reference;
        EXPECT_EQ(s.LR.VolCorrectLabel.OnGetVisible(), net) << compensation << reference;
        EXPECT_FALSE(s.LR.LowerVolCorrectLabel.OnGetVisible());
    }
}

struct SplitCase {
    const char* name;
    const char* field;
    // Empty when the expected unit depends on the records. The test then builds it itself.
    std::string upperUnit;
};

class DetailedSplit : public DetailedDelivery, public ::testing::WithParamInterface<SplitCase> {
protected:
    void PrepareRecords() override
    {
        fields = {{QVRF_SplitScreenDataDisplay, GetParam().field}};
        DetailedDelivery::PrepareRecords();
    }
};

TEST_P(DetailedSplit, TheSplitDisplayShowsTheFieldAboveWithItsUnit)
{
    Open(kFlowing);
    Screens::DetailedPumpAndPrintDelivery& s = Screen();
    EXPECT_FALSE(s.LR.DeliveryTotal.OnGetVisible());
    EXPECT_TRUE(s.LR.UpperField.OnGetVisible());
    EXPECT_TRUE(s.LR.LowerField.OnGetVisible());
    EXPECT_EQ(s.LR.UpperField.QVRField, std::stoi(GetParam().field));
    // A flow rate has no fixed unit text. It is put together from the abbreviated unit of measure
    // and the time base that QVRF_FlowRateBase selects, while the total sale brings its text with
    // the case.
    std::string unit = GetParam().upperUnit;
    if (unit.empty())
        unit = Utf8(global->AbbrvUnitOfMeasureListItems[0]
                    + global->AbbrvFlowRateBaseListItems[size_t(std::stoi(Record(QVRF_FlowRateBase)))]);
    EXPECT_EQ(Utf8(s.LR.UpperUOM.OnGetString()), unit);
    EXPECT_EQ(Utf8(s.LR.LowerUOM.OnGetString()), Utf8(global->UnAbbrvUnitOfMeasureListItems[0]));
    EXPECT_EQ(s.LR.UpperField.OnGetBounds(), (XRect{0, 87, 800, 220})) << "full width";
}

INSTANTIATE_TEST_SUITE_P(Fields, DetailedSplit,
                         ::testing::Values(SplitCase{"TotalSale", "97", Text(QVRStringsTotalSale)},
                                           SplitCase{"FlowRate", "4", ""}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(DetailedDelivery, WithoutAPrinterTheTankAndAirIconsMoveLeft)
{
    services = {"11"};
    DetailedDelivery::PrepareRecords();
    Open(kFlowing);
    NLRScreens::NLRDetailedPumpAndPrintDelivery& nlr = Screen().NLR;
    EXPECT_FALSE(nlr.PrinterImage.OnGetVisible());
    EXPECT_TRUE(nlr.TankGaugeImage.OnGetVisible());
    // With the printer icon hidden the other two close up to the left, 45 pixels apart: the tank
    // gauge at 40 and the air sensor at 85.
    EXPECT_EQ(nlr.TankGaugeImage.OnGetBounds().Point1.X, 40);
    EXPECT_EQ(nlr.AirSensorImage.OnGetBounds().Point1.X, 85);
}

TEST_F(DetailedDelivery, FuelingColourZeroDrawsTheFigureWhiteAndAdditiveIsNamed)
{
    fields = {{272, "0"}, {QVRF_UseAdditive, "0"}};
    DetailedDelivery::PrepareRecords();
    // The additive record is the same here as in the next test. Only this feature bit differs, so
    // it decides whether the product text names the additive.
    SetBoardWords([](IOBoardDataRWStructure& w) { w.featureState |= FEAT_USE_ADDITIVE; });
    Open(kFlowing);
    Screens::DetailedPumpAndPrintDelivery& s = Screen();
    const XColor white = XColor::Rgb(0xFFFFFF);
    EXPECT_EQ(s.LR.DeliveryTotal.OnGetColor(), white);
    EXPECT_EQ(s.LR.UOMLabel.OnGetColor(), white);
    EXPECT_EQ(s.NLR.StatusText.OnGetColor(), white);
    EXPECT_EQ(Utf8(s.NLR.ProductText.OnGetString()),
              "Diesel" + Text(QVRStringsAdditiveSeparator) + Text(QVRStringsWithAdditive));
}

TEST_F(DetailedDelivery, WithoutAdditiveInUseTheProductStandsAloneAndTheFigureIsBlack)
{
    fields = {{QVRF_UseAdditive, "0"}};
    DetailedDelivery::PrepareRecords();
    // The bit is cleared explicitly, so the result does not depend on what the rig's board words
    // hold by default.
    SetBoardWords([](IOBoardDataRWStructure& w) { w.featureState &= ~FEAT_USE_ADDITIVE; });
    Open(kFlowing);
    Screens::DetailedPumpAndPrintDelivery& s = Screen();
    EXPECT_EQ(s.LR.DeliveryTotal.OnGetColor(), XColor::Rgb(0x000000));
    EXPECT_EQ(Utf8(s.NLR.ProductText.OnGetString()), "Diesel");
    EXPECT_EQ(s.NLR.Rect1.OnGetColor(), XColor::Rgb(0xFFFF00));
    EXPECT_EQ(s.NLR.StatusRect.OnGetColor(), XColor::Rgb(0xFFFF00));
}

TEST_F(DetailedDelivery, HomeFieldsOnlyInColumnTwoGiveTheMediumWidth)
{
    // Slot 7 belongs to the second column. Filling it alone leaves the first column empty, and the
    // figure then takes 640 of the 800 pixels.
    homeSlots = {{7, std::to_string(QVRF_PricePerUnit)}};
    DetailedDelivery::PrepareRecords();
    Open(kFlowing);
    Screens::DetailedPumpAndPrintDelivery& s = Screen();
    EXPECT_TRUE(s.secondColumnFilled);
    EXPECT_FALSE(s.firstColumnFilled);
    EXPECT_TRUE(s.NLR.Rect3.OnGetVisible());
    EXPECT_FALSE(s.NLR.Rect4.OnGetVisible());
    EXPECT_FALSE(s.NLR.Rect2.OnGetVisible());
    EXPECT_EQ(s.NLR.StatusRect.OnGetBounds(), (XRect{0, 43, 640, 76}));
    EXPECT_EQ(s.LR.DeliveryTotal.OnGetBounds(), (XRect{0, 49, 640, 369}));
    EXPECT_TRUE(s.LR.DeliveryTotal.IsMediumVolume);
    // A home field may be drawn by either of the two groups, LR or NLR. The test takes the label
    // from whichever one holds the field and does not depend on the choice.
    Widgets::QVRTextField& label = s.LR.Label[7].QVRField == QVRF_PricePerUnit ? s.LR.Label[7] : s.NLR.Label[7];
    EXPECT_EQ(label.QVRField, QVRF_PricePerUnit);
    // An unused value holds -2, so the sum of the two groups is the field's number less 2. It is
    // right only if exactly one group shows the price and the other leaves the slot unused.
    EXPECT_EQ(s.LR.Value[7].QVRField + s.NLR.Value[7].QVRField, QVRF_PricePerUnit - 2);
}

TEST_F(DetailedDelivery, APriceOrTaxLabelEndingInTheSeparatorGetsTheUnitName)
{
    Open(kFlowing);
    const std::string unit = Utf8(global->SingularUnitOfMeasureListItems[size_t(std::stoi(Record(QVRF_VolumeUOM)))]);
    // An empty unit name would make the expected text equal to the input, and the test would pass
    // without anything having been added.
    ASSERT_FALSE(unit.empty());
    struct Case {
        int32_t field;
        std::string text;
        std::string expected;
    };
    // Two conditions must meet: a per-unit field and a text ending in the separator. "PRICE" fails
    // on the text, and "TOTAL/" fails on the field although it ends in the separator.
    for (const Case& c : std::vector<Case>{{QVRF_PricePerUnit, "PRICE/", "PRICE/" + unit},
                                           {QVRF_TaxPerUnit, "TAX/", "TAX/" + unit},
                                           {QVRF_PricePerUnit, "PRICE", "PRICE"},
                                           {QVRF_TotalPrice, "TOTAL/", "TOTAL/"}}) {
        // A new label for each case, because PerUnitLabel changes the text in place and a used
        // label would carry the earlier result along.
        XPtr<Widgets::QVRTextField> label = EwNewObject<Widgets::QVRTextField>();
        label->OnSetString(EwNewStringUtf8(c.text));
        Screens::HomeFields::PerUnitLabel(c.field, *label);
        EXPECT_EQ(Utf8(label->OnGetString()), c.expected) << c.field << " " << c.text;
    }
    // A unit beyond the unit list leaves the label.
    device->QVRF_QtyUnits_WM_EW.ActiveListSize = 0;
    XPtr<Widgets::QVRTextField> label = EwNewObject<Widgets::QVRTextField>();
    label->OnSetString(u"PRICE/");
    Screens::HomeFields::PerUnitLabel(QVRF_PricePerUnit, *label);
    EXPECT_EQ(Utf8(label->OnGetString()), "PRICE/");
}

TEST_F(DetailedDelivery, TheDeliveryTankInSlotThreeShowsItsGaugeOverColumnOne)
{
    services = {"11"};
    // The first tank holds product 1 and the second product 0, which is the one delivered. The
    // gauge and the delivery tank record must therefore both name index 1.
    tankProducts = {"1", "0"};
    homeSlots = {{0, "2"}, {2, std::to_string(QVRF_DeliveryTank)}, {8, "3"}};
    DetailedDelivery::PrepareRecords();
    Open(kFlowing);
    Screens::DetailedPumpAndPrintDelivery& s = Screen();
    EXPECT_TRUE(s.LR.FirstTankLevel.OnGetVisible());
    EXPECT_EQ(s.LR.FirstTankLevel.TankIX, 1);
    EXPECT_EQ(Record(QVRF_DeliveryTank), "1");
    // The gauge takes the room of column one, so slots 0 to 5 stay unused at -2 in both groups,
    // even slot 0, which was given field 2. Slot 8 lies outside that column and keeps its field 3.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(std::max(s.LR.Value[size_t(i)].QVRField, s.NLR.Value[size_t(i)].QVRField), -2) << i;
    EXPECT_EQ(std::max(s.LR.Value[8].QVRField, s.NLR.Value[8].QVRField), 3);
    EXPECT_TRUE(device->SpeedUpCounter);
}

// ---- The status line ----

TEST_F(DetailedDelivery, ThreeErrorsCycleInRedAnUnknownCodeShowsTheUnknownTextAndTheFirstBlinkBeginsTheEnd)
{
    Open(kFlowing);
    // An alarm overlay earlier in the delivery took back the mark of its end.
    device->OnSetBeginProcessingEndDelivery(false);
    Screens::DetailedPumpAndPrintDelivery& s = Screen();
    // The codes are written before the count and the notification, so the line never counts a code
    // that is not there yet. Codes left over from a longer list stay in the array, but the count
    // excludes them.
    auto setErrors = [&](std::vector<uint16_t> codes) {
        for (size_t i = 0; i < codes.size(); ++i)
            device->ActiveErrorCodes[i] = codes[i];
        device->OnSetNumActiveErrors(int32_t(codes.size()));
        TellDeliveryStatusText();
    };
    // Waits for the text to go dark and then to come back, and only then reads it. Reading without
    // the dark phase could return the same message twice within one blink.
    auto nextCycle = [&] {
        Views::Text& text = s.NLR.StatusText;
        EXPECT_TRUE(RunUntil([&] { return !text.OnGetVisible(); }, 400)) << "the text blinks";
        EXPECT_TRUE(RunUntil([&] { return text.OnGetVisible(); }, 400));
        return Utf8(text.OnGetString());
    };
    const std::string a = Utf8(global->GetErrorStr(250)), b = Utf8(global->GetErrorStr(251)),
                      c = Utf8(global->GetErrorStr(252));
    setErrors({250, 251, 252});
    EXPECT_EQ(s.NLR.StatusRect.OnGetColor(), EwGetVariantOf(QVRResources::ColorStatusError));
    EXPECT_TRUE(device->BeginProcessingEndDelivery) << "an alarm's errors bring the end prompts";
    // While the line blinks, a change of the status text begins nothing again.
    device->OnSetBeginProcessingEndDelivery(false);
    TellDeliveryStatusText();
    EXPECT_FALSE(device->BeginProcessingEndDelivery);
    std::vector<std::string> shown = {Utf8(s.NLR.StatusText.OnGetString())};
    for (int k = 0; k < 4; ++k)
        shown.push_back(nextCycle());
    // The first message is on show before the blinking begins and again after the first blink, so
    // it appears twice. After that the codes advance one per blink and wrap round from the third
    // to the first.
    EXPECT_EQ(shown, (std::vector<std::string>{a, a, b, c, a}));
    setErrors({300});
    EXPECT_EQ(nextCycle(), Text(QVRStringsUnknownErrorExclamation));
    device->OnSetNumActiveErrors(0);
    TellDeliveryStatusText();
    // Visible text alone would not do, since it is also visible in every bright phase of the
    // blinking. The effect must be switched off as well.
    EXPECT_TRUE(RunUntil([&] { return s.NLR.StatusText.OnGetVisible() && !s.NLR.BoolEffect.OnGetEnabled(); }, 400));
    EXPECT_EQ(s.NLR.StatusRect.OnGetColor(), XColor::Rgb(0xFFFF00)) << "the fuelling colour again";
}

TEST_F(DetailedDelivery, APowerFailStopIsShownAlsoWhileCovered)
{
    Open(kStopped);
    XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0));
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
    harness->RunPasses(2);
    device->PowerFailDeliveryPaused = true;
    // The flag is written directly into the device, which tells nobody. The observers are notified
    // by hand, and the covered delivery screen must react although it does not have the focus.
    EwNotifyRefObservers(EwNewRef(device, &Application::DeviceClass::OnGetPowerFailDeliveryPaused,
                                  &Application::DeviceClass::OnSetPowerFailDeliveryPaused));
    harness->RunPasses(2);
    EXPECT_EQ(Utf8(device->DeliveryStatusText), Text(QVRStringsStatusPowerFailStop));
    device->PowerFailDeliveryPaused = false;
}

TEST_F(DetailedDelivery, ADeliveryFoundPausedAtStartReadsAsStoppedByThePowerFailureUntilItFlows)
{
    // The start-up reports the power-fail pause before the ready screen has
    // made the delivery screens.
    BootReady();
    // Open cannot be used here, because the flag has to be set after the boot and before the
    // delivery status. No observer is notified, so the new screen has to find the flag by itself.
    device->PowerFailDeliveryPaused = true;
    SetDeliveryStatus(kStopped);
    ASSERT_TRUE(RunUntil([&] { return TopName() == "DetailedPumpAndPrintDelivery"; })) << TopName();
    harness->RunPasses(3);
    EXPECT_EQ(Utf8(Screen().NLR.StatusText.OnGetString()), Text(QVRStringsStatusPowerFailStop));
    Refocus();
    EXPECT_EQ(Utf8(device->DeliveryStatusText), Text(QVRStringsStatusPowerFailStop)) << "a refocus keeps it";
    // Flow ends the power-fail reading for good: the flag is cleared, so the same kStopped status
    // that read as a power failure before now reads as an ordinary stop.
    SetDeliveryStatus(kFlowing);
    EXPECT_EQ(Utf8(device->DeliveryStatusText), Text(QVRStringsActiveStatusText));
    EXPECT_FALSE(device->PowerFailDeliveryPaused) << "the flow ends the power-fail pause";
    SetDeliveryStatus(kStopped);
    EXPECT_EQ(Utf8(device->DeliveryStatusText), Text(QVRStringsStatusStopped)) << "a later stop is the driver's";
}

}  // namespace
}  // namespace guitest
