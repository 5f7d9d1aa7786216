// The large-digit delivery screen on the rig: the size of its digits on the
// real field text, the split display's units, gross or net, the colours,
// the keys against the board simulator's log (Stop, Hose reset, Resume,
// End, Preset), Resume reserved to the host, the smart-pump resume, the
// blinking errors and the end of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "fields/access/pseudo_fields.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/delivery/active_delivery.h"
#include "gui/screens/delivery/full_delivery.h"
#include "gui/texts/texts.h"
#include "link/services/board_polling.h"
#include "tests/gui/screens/ready_rig.h"

namespace guitest {
namespace {

std::string Utf8(const XString& text) { return EwStringToUtf8(text); }
// The text is looked up when a test asks for it, so expectations compare with the variant in force
// and not with a literal.
std::string Text(const XStringConstant& text) { return Utf8(EwGetVariantOfString(text)); }

// Whole status words as SetDeliveryStatus takes them. The stuffing bit alone is no delivery, so
// the tests combine it with kPaused.
constexpr uint32_t kOpen = REG_DELIVERY_ACTIVE;
constexpr uint32_t kPaused = REG_DELIVERY_ACTIVE | REG_PAUSED;
constexpr uint32_t kStuffing = REG_HOSE_STUFFING;

// The tests read a key's state from the colour of its caption: kAvailable for a key that acts,
// kDisabled for one the delivery's state rules out, kHostOnly for Resume while a host is required.
const XColor kAvailable = XColor::Rgb(0xF2F2F2);
const XColor kDisabled = XColor::Rgb(0x616161);
const XColor kHostOnly = XColor::Rgb(0x323232);

// The board's log: the delivery commands (0x24 and its argument) and the
// valve settings, as jq filters.
const char* const kCommands = R"jq(select(.request == "command") | .data)jq";
const char* const kValves = R"jq(select(.request == "set_digital_outputs") | .setting)jq";
// Yields one entry for each write to field 2 or field 3, so a reset that zeroes both quantities
// adds two entries to the log.
const char* const kZeroedQuantities =
    R"jq(select(.request == "set_field" and (.field == 2 or .field == 3)) | .field)jq";

// Base of all the tests here. A test prepares records, attaches the board if it wants one, opens a
// delivery and then reads the widgets of the screen on top. What went out on the link is judged by
// comparing the length of a filtered log before and after a key.
class FullRig : public ReadyRig {
protected:
    // Boots, opens a delivery in `status` as the poller reports it and waits
    // for the large-digit screen on top.
    void OpenDelivery(uint32_t status)
    {
        // The rig is booted first, because the screen opens in answer to the delivery status. The
        // three passes at the end let work posted by the opening settle before a test looks at the
        // widgets.
        BootReady();
        SetDeliveryStatus(status);
        ASSERT_TRUE(RunUntil([&] { return TopName() == "FullDelivery"; })) << TopName();
        harness->RunPasses(3);
    }
    // The board simulator on the link, and the link up as its polling
    // reports it.
    void WithBoard()
    {
        AttachBoard();
        // A failed ASSERT inside AttachBoard leaves only that function. This check stops here too,
        // so the link is not marked as up without a board behind it.
        ASSERT_FALSE(HasFatalFailure());
        QVP02IOInstalled = true;
    }
    // Precondition: FullDelivery is the topmost screen. Tests that open a dialog or an editor
    // close it before they call this again.
    Screens::FullDelivery& Full()
    {
        auto* full = EwCastObject<Screens::FullDelivery>(Top());
        EXPECT_NE(full, nullptr) << TopName();
        return *full;
    }
    // Each entry comes back as JSON text, so a command string keeps its quotes ("\"2401\"") while
    // a numeric valve setting reads plain "0".
    std::vector<std::string> Log(const char* filter) { return board->select(filter); }
    uint32_t RegisterState()
    {
        // The lambda only copies the word out, so the helper that elsewhere changes board words
        // serves here as a reader.
        uint32_t state = 0;
        SetBoardWords([&](auto& w) { state = w.registerState; });
        return state;
    }
    // The caption that stands on a function key, by the key's number. Captions are looked up from
    // 26 for F1, so F3 asks for 26 + 3 - 1 = 28. A key without a caption gives an empty string.
    std::string F(int key)
    {
        Screens::FullDelivery& full = Full();
        Widgets::QVRTextField* caption = full.NLR.CaptionOf(26 + key - 1);
        return caption ? Utf8(caption->OnGetString()) : "";
    }
    XColor Colour(Views::Text& caption) { return caption.OnGetColor(); }
};

// ---- The digits ----

struct FontCase {
    // The raw quantity counts tenths of the shown unit: 1234 is shown as 123.4.
    int32_t rawQuantity;
    const char* shown;
    // A getter and not a font, because googletest builds the parameters before any fixture is set
    // up. The test calls it once the rig is running.
    Resources::Font& (*font)();
};

class FullFonts : public FullRig, public ::testing::WithParamInterface<FontCase> { };

TEST_P(FullFonts, TheFigureTakesTheFontOfItsLength)
{
    const FontCase& c = GetParam();
    OpenDelivery(kOpen);
    Widgets::QVRTextField& total = Full().LR.DeliveryTotal;
    // The case writes the gross quantity, so the total has to be bound to that field or the wait
    // below would watch the wrong figure.
    ASSERT_EQ(total.QVRField, QVRF_GrossQty);
    {
        // The inner scope gives DBmutex back before RunUntil runs the passes that bring the new
        // figure to the screen.
        std::lock_guard lock(DBmutex);
        CalibrationDataRO.grossQty = c.rawQuantity;
    }
    // The text is awaited first because the font follows from its length; checked earlier, it
    // could still be that of the previous figure. The fonts are then compared by address, as the
    // same resource object.
    EXPECT_TRUE(RunUntil([&] { return Utf8(total.OnGetString()) == c.shown; })) << Utf8(total.OnGetString());
    EXPECT_EQ(total.OnGetFont(), &c.font());
}

// Length counts the decimal point: 5 characters take XXL, 6 and 7 share XL, and 8 drop to M. The
// two XL cases hold both ends of that step.
INSTANTIATE_TEST_SUITE_P(Lengths, FullFonts,
                         ::testing::Values(FontCase{1234, "123.4", QVRResources::FontDelivDataXXL},
                                           FontCase{12345, "1234.5", QVRResources::FontDelivDataXL},
                                           FontCase{123456, "12345.6", QVRResources::FontDelivDataXL},
                                           FontCase{1234567, "123456.7", QVRResources::FontDelivDataM}));

// ---- The split display ----

struct SplitCase {
    // The setting's value is itself a field number: it is written to the record as text and
    // compared as a number with the field the upper widget shows.
    const char* split;
    const char* upperUnit;
    const char* lowerUnit;
};

class FullSplit : public FullRig, public ::testing::WithParamInterface<SplitCase> {
protected:
    // The parameter's setting has to be in `fields` before ReadyRig prepares the records, so that
    // the screen finds it when it opens.
    void PrepareRecords() override
    {
        fields = {{QVRF_SplitScreenDataDisplay, GetParam().split}};
        ReadyRig::PrepareRecords();
    }
};

TEST_P(FullSplit, TheSplitDisplayShowsBothValuesWithTheirUnitsAndSmallerDigits)
{
    const SplitCase& c = GetParam();
    OpenDelivery(kOpen);
    LRScreens::LRFullDelivery& lr = Full().LR;
    // The split pair replaces the single total; both sets of widgets exist, and only their
    // visibility tells which is in use.
    EXPECT_FALSE(lr.DeliveryTotal.OnGetVisible());
    EXPECT_FALSE(lr.UOMLabel.OnGetVisible());
    EXPECT_TRUE(lr.UpperField.OnGetVisible());
    EXPECT_TRUE(lr.LowerField.OnGetVisible());
    EXPECT_EQ(lr.UpperField.QVRField, std::stoi(c.split));
    EXPECT_EQ(Utf8(lr.UpperUOM.OnGetString()), c.upperUnit);
    EXPECT_EQ(Utf8(lr.LowerUOM.OnGetString()), c.lowerUnit);
    // The lower figure on the real widget: 9 characters still in M, 18 in
    // the smallest.
    QVRFields::QVRField* gross = global->GetQVRField(QVRF_GrossQty);
    // The counts above leave out the decimal point: 12345678.9 has 9 digits, 1234567890.1 has 11
    // and takes S, and 12345678901234567.8 has 18.
    for (const auto& [text, font] : std::vector<std::pair<std::string, Resources::Font* (*)()>>{
             {"12345678.9", [] { return &QVRResources::FontDelivDataM(); }},
             {"1234567890.1", [] { return &QVRResources::FontDelivDataS(); }},
             {"12345678901234567.8", [] { return &QVRResources::FontDelivDataXXXS(); }}}) {
        // The text is put straight into the field and the widget's update slot is called by hand.
        // No pass runs in between, so the font is checked against exactly this text.
        gross->FieldValue = EwNewStringUtf8(text);
        lr.LowerField.onUpdateField(nullptr);
        EXPECT_EQ(lr.LowerField.OnGetFont(), font()) << text;
    }
}

// Field 97 brings the sale and field 4 the flow rate into the upper half; the lower half stays the
// quantity in gallons in both cases.
INSTANTIATE_TEST_SUITE_P(Fields, FullSplit,
                         ::testing::Values(SplitCase{"97", "Total Sale", "Gallons"},
                                           SplitCase{"4", "gal/min", "Gallons"}),
                         [](const auto& param) { return "Field" + std::string(param.param.split); });

// ---- Gross or net, colours ----

TEST_F(FullRig, WithoutCompensationOrWithNetForReferenceTheGrossFigureShowsWithoutCorrectedToText)
{
    OpenDelivery(kOpen);
    LRScreens::LRFullDelivery& lr = Full().LR;
    // Net needs both settings at "1". With compensation "0" there is no net figure to show, and
    // NetForReferenceOnly "0" means yes, net is for reference only, so the second case shows gross
    // although compensation is on.
    for (const auto& [compensation, reference, net] : std::vector<std::tuple<std::string, std::string, bool>>{
             {"0", "1", false}, {"1", "0", false}, {"1", "1", true}}) {
        ASSERT_EQ(Write(QVRF_CompensationType, compensation), 0);
        ASSERT_EQ(Write(QVRF_NetForReferenceOnly, reference), 0);
        // The settings changed while the screen was open; the refocus makes it choose its fields
        // again.
        Refocus();
        EXPECT_EQ(lr.DeliveryTotal.QVRField, net ? QVRF_NetQty : QVRF_GrossQty) << compensation << reference;
        // A field number of -1 leaves the label bound to nothing, which is why its text must be
        // empty as well.
        EXPECT_EQ(lr.VolCorrectLabel.QVRField, net ? GUIF_TempCorrectedTo : -1) << compensation << reference;
        if (!net) {
            EXPECT_EQ(Utf8(lr.VolCorrectLabel.OnGetString()), "");
        }
        // Exactly one of the two quantity fields is active, the one on the screen, and the roles
        // must swap when the choice changes.
        EXPECT_TRUE(global->GetQVRField(net ? QVRF_NetQty : QVRF_GrossQty)->IsActive);
        EXPECT_FALSE(global->GetQVRField(net ? QVRF_GrossQty : QVRF_NetQty)->IsActive);
    }
}

TEST_F(FullRig, TheSplitDisplaysLowerFigureIsTheNetQuantityExactlyWhenCompensated)
{
    // This setting belongs to one test only, so the records are prepared from the test's body,
    // still before OpenDelivery boots the rig.
    fields = {{QVRF_SplitScreenDataDisplay, "4"}};
    ReadyRig::PrepareRecords();
    OpenDelivery(kOpen);
    LRScreens::LRFullDelivery& lr = Full().LR;
    ASSERT_TRUE(lr.LowerField.OnGetVisible());
    for (const auto& [compensation, reference, net] : std::vector<std::tuple<std::string, std::string, bool>>{
             {"0", "1", false}, {"1", "0", false}, {"1", "1", true}}) {
        ASSERT_EQ(Write(QVRF_CompensationType, compensation), 0);
        ASSERT_EQ(Write(QVRF_NetForReferenceOnly, reference), 0);
        Refocus();
        // Different figures, so that the one shown says which it is.
        global->GetQVRField(QVRF_GrossQty)->FieldValue = EwNewStringUtf8("12.3");
        global->GetQVRField(QVRF_NetQty)->FieldValue = EwNewStringUtf8("45.6");
        // Called directly, with no pass after the figures were set, so the widget draws the two
        // marked values: 45.6 can only come from net, 12.3 only from gross.
        lr.LowerField.onUpdateField(nullptr);
        EXPECT_EQ(Utf8(lr.LowerField.OnGetString()), net ? "45.6" : "12.3") << compensation << reference;
    }
}

TEST_F(FullRig, FuellingScreenColourZeroDrawsTheTextsWhiteOnYellow)
{
    fields = {{272, "0"}};
    ReadyRig::PrepareRecords();
    OpenDelivery(kOpen);
    Screens::FullDelivery& full = Full();
    const XColor white = XColor::Rgb(0xFFFFFF);
    // Texts from both halves of the screen are checked, the digits with their unit and the status
    // with the product, since each is coloured on its own widget.
    for (Views::Text* t : std::initializer_list<Views::Text*>{&full.LR.DeliveryTotal, &full.LR.UOMLabel,
                                                              &full.NLR.StatusText, &full.NLR.ProductText})
        EXPECT_EQ(t->OnGetColor(), white);
    EXPECT_EQ(full.NLR.Rectangle2.OnGetColor(), XColor::Rgb(0xFFFF00));
    EXPECT_EQ(full.NLR.StatusRect.OnGetColor(), XColor::Rgb(0xFFFF00)) << "the status stands on the fuelling colour";
}

TEST_F(FullRig, WithoutAPrinterF5ReadsEndAndTheIconsMoveLeft)
{
    OpenDelivery(kOpen);
    Screens::FullDelivery& full = Full();
    EXPECT_EQ(F(5), Text(QVRStringsEndButton));
    EXPECT_FALSE(full.NLR.PrinterImage.OnGetVisible());
    // With the printer's image hidden, the tank gauge and the air sensor stand at 40 and 85, which
    // keeps them 45 pixels apart.
    EXPECT_EQ(full.NLR.TankGaugeImage.OnGetBounds().Point1.X, 40);
    EXPECT_EQ(full.NLR.AirSensorImage.OnGetBounds().Point1.X, 85);
}

// ---- The keys by the delivery's state ----

TEST_F(FullRig, FlowingOffersStopPausedOffersResumeAndPresetAndRefocusKeepsResumeGrey)
{
    OpenDelivery(kOpen);
    Screens::FullDelivery& full = Full();
    // A key's caption and the line beside it must change colour together: Line5 goes with F3 and
    // Line6 with F4. The last argument names the step in a failure message.
    auto expect = [&](XColor stop, XColor preset, XColor resume, const char* when) {
        EXPECT_EQ(Colour(full.NLR.Button3), stop) << when;
        EXPECT_EQ(full.NLR.Line5.OnGetColor(), stop) << when;
        EXPECT_EQ(Colour(full.NLR.Button2), preset) << when;
        EXPECT_EQ(Colour(full.NLR.Button4), resume) << when;
        EXPECT_EQ(full.NLR.Line6.OnGetColor(), resume) << when;
    };
    expect(kAvailable, kDisabled, kDisabled, "flowing");
    EXPECT_EQ(Utf8(full.NLR.StatusText.OnGetString()), Text(QVRStringsActiveStatusText));
    // Every refocus posts the host-link slot after the delivery's: Resume
    // must stay grey while the delivery flows.
    Refocus();
    expect(kAvailable, kDisabled, kDisabled, "flowing, refocused");
    // The host-link observer's own run, as after a change of field 351.
    EwNotifyObjObservers(device, QVRF_AffectOfQVRHost);
    harness->RunPasses(2);
    expect(kAvailable, kDisabled, kDisabled, "flowing, host-link setting told");
    // Pausing turns all three keys over at once: Stop goes grey while Preset and Resume become
    // available.
    SetDeliveryStatus(kPaused);
    expect(kDisabled, kAvailable, kAvailable, "paused");
    // A pause alone does not turn F3 into Hose reset. It keeps the Stop caption and is merely
    // grey.
    EXPECT_EQ(F(3), Text(QVRStringsStopButton));
    EXPECT_EQ(Utf8(device->DeliveryStatusText), Text(QVRStringsStatusStopped));
    Refocus();
    expect(kDisabled, kAvailable, kAvailable, "paused, refocused");
}

TEST_F(FullRig, F1UncoversTheScreenBeneath)
{
    OpenDelivery(kOpen);
    std::vector<std::string> stack = Stack();
    ASSERT_EQ(stack.back(), "FullDelivery");
    Press("F1");
    // Dropping the top from the earlier copy gives the expected stack, so the test also fails if
    // F1 opens something else or closes a second screen.
    stack.pop_back();
    EXPECT_EQ(Stack(), stack);
}

TEST_F(FullRig, StopResumeAndEndSendTheirCommandsToTheBoard)
{
    WithBoard();
    OpenDelivery(kOpen);
    // The baseline comes after the opening, so commands logged by then do not count. Each key
    // press is then awaited as one entry more than before.
    const size_t commands = Log(kCommands).size();
    Press("F3");
    ASSERT_TRUE(qvtest::wait_until([&] { return Log(kCommands).size() > commands; }));
    EXPECT_EQ(Log(kCommands).back(), "\"2401\"") << "pause";
    EXPECT_NE(RegisterState() & REG_PAUSED, 0u);
    EXPECT_EQ(Stack().back(), "FullDelivery") << "no error";
    // The new state reaches the keys through the poller.
    ASSERT_TRUE(RunUntil([&] { return Colour(Full().NLR.Button4) == kAvailable; }));
    // Pressed only once Resume is drawn available, because F4 is still grey until the poller has
    // reported the pause.
    Press("F4");
    ASSERT_TRUE(qvtest::wait_until([&] { return Log(kCommands).size() > commands + 1; }));
    EXPECT_EQ(Log(kCommands).back(), "\"2400\"") << "run";
    // Counted just before F5, so that a valve setting already in the log cannot pass for the one
    // the end sends.
    const size_t valves = Log(kValves).size();
    Press("F5");
    // F5 acts in two places: the device notes that the end is being processed, and the register
    // gets its end request. The closing of the valves then shows in the board's log.
    EXPECT_TRUE(device->BeginProcessingEndDelivery);
    EXPECT_NE(RegisterState() & REG_END_REQUEST, 0u);
    ASSERT_TRUE(qvtest::wait_until([&] { return Log(kValves).size() > valves; }));
    EXPECT_EQ(Log(kValves).back(), "0") << "the end closes the valves";
}

TEST_F(FullRig, ARefusedStopShowsItsTitledErrorDialogWithTheCode)
{
    // No board link: the register refuses the pause itself.
    QVP02IOInstalled = false;
    OpenDelivery(kOpen);
    Press("F3");
    ASSERT_EQ(TopName(), "ErrorScreen");
    auto* error = EwCastObject<Application::ErrorScreen>(Top());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(Utf8(error->Title), Text(QVRStringsDeliveryStopError));
    // The title says which action failed; the code must be the one the register returned for the
    // refused pause.
    EXPECT_EQ(error->rc, 215);
}

struct HoseCase {
    const char* name;
    const char* option;
    // The complete status word the delivery is opened with, not just the stuffing bit.
    uint32_t status;
    bool offered;
};

// Each case needs its option in the records before the screen opens, so it is set while the
// records are prepared and not by a write in the test.
class FullHoseReset : public FullRig, public ::testing::WithParamInterface<HoseCase> {
protected:
    void PrepareRecords() override
    {
        fields = {{QVRF_HoseResetOption, GetParam().option}};
        ReadyRig::PrepareRecords();
    }
};

TEST_P(FullHoseReset, PausedWhileStuffingWithHoseResetOnF3ZeroesTheQuantitiesElseItIsGreyAndIdle)
{
    const HoseCase& c = GetParam();
    WithBoard();
    OpenDelivery(c.status);
    Screens::FullDelivery& full = Full();
    // The caption and the colour are checked apart, because where Hose reset is not offered F3 is
    // still captioned Stop.
    EXPECT_EQ(F(3), Text(c.offered ? QVRStringsHoseResetButton : QVRStringsStopButton));
    EXPECT_EQ(Colour(full.NLR.Button3), c.offered ? kAvailable : kDisabled);
    const size_t zeroed = Log(kZeroedQuantities).size();
    const size_t commands = Log(kCommands).size();
    Press("F3");
    if (c.offered) {
        // Two entries more than before: one write for each of the two quantities.
        ASSERT_TRUE(qvtest::wait_until([&] { return Log(kZeroedQuantities).size() >= zeroed + 2; }));
        EXPECT_EQ(RegisterState() & REG_HOSE_STUFFING, 0u);
        // The cleared stuffing bit takes Hose reset away again.
        EXPECT_TRUE(RunUntil([&] { return F(3) == Text(QVRStringsStopButton); }));
    } else {
        // Nothing is expected to arrive, so there is no condition to wait for. The fixed passes
        // give a wrong write time to appear before the counts are compared.
        harness->RunPasses(5);
        EXPECT_EQ(Log(kZeroedQuantities).size(), zeroed);
        // Compared with the case's own status: the bit stays set in OptionNo and stays clear in
        // NotStuffing.
        EXPECT_EQ(RegisterState() & REG_HOSE_STUFFING, c.status & REG_HOSE_STUFFING);
    }
    EXPECT_EQ(Log(kCommands).size(), commands) << "neither resets nor pauses";
    EXPECT_EQ(Stack().back(), "FullDelivery");
}

// Each refused case differs from Offered in one condition only, the option or the stuffing bit, so
// a failure points at that condition. Option "0" is the one that allows the reset.
INSTANTIATE_TEST_SUITE_P(States, FullHoseReset,
                         ::testing::Values(HoseCase{"Offered", "0", kPaused | kStuffing, true},
                                           HoseCase{"OptionNo", "1", kPaused | kStuffing, false},
                                           HoseCase{"NotStuffing", "0", kPaused, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(FullRig, AHoseResetThatDoesNothingKeepsHoseResetOffered)
{
    fields = {{QVRF_HoseResetOption, "0"}};
    ReadyRig::PrepareRecords();
    OpenDelivery(kPaused | kStuffing);
    // Liquid still moves through the meter (no board polls it here): the
    // register leaves the hose as it is.
    FlowRate = 5;
    // The key is offered and does act, but the register declines while the flow is not zero. The
    // screen must therefore take the key away by the stuffing bit, not because F3 was pressed.
    Press("F3");
    harness->RunPasses(5);
    FlowRate = 0;
    EXPECT_NE(RegisterState() & REG_HOSE_STUFFING, 0u);
    EXPECT_EQ(F(3), Text(QVRStringsHoseResetButton));
    EXPECT_EQ(Colour(Full().NLR.Button3), kAvailable);
}

TEST_F(FullRig, WithAHostRequiredResumeIsReservedThroughPauseFlowAndRefocusAndNeverSends)
{
    // With "2" in this field a host is required, and Resume is the host's to give.
    fields = {{QVRF_AffectOfQVRHost, "2"}};
    ReadyRig::PrepareRecords();
    WithBoard();
    OpenDelivery(kPaused);
    const size_t commands = Log(kCommands).size();
    // Starting paused, then flowing, then paused again covers both changes of state. In each, the
    // usual colours for Resume would be grey or available, and neither may replace the reserved
    // one.
    for (uint32_t status : {kPaused, kOpen, kPaused}) {
        SetDeliveryStatus(status);
        EXPECT_EQ(Colour(Full().NLR.Button4), kHostOnly) << status;
        Refocus();
        EXPECT_EQ(Colour(Full().NLR.Button4), kHostOnly) << status << " refocused";
        EXPECT_EQ(Full().NLR.Line6.OnGetColor(), kHostOnly);
    }
    // The bounds at rest are the reference: "+F4" holds the key down without releasing it, so a
    // caption that moves when pressed would differ from them in the next check.
    const XRect rest = Full().NLR.Button4.OnGetBounds();
    ASSERT_TRUE(harness->RunKeyScript("+F4 pass:2"));
    EXPECT_EQ(Full().NLR.Button4.OnGetBounds(), rest) << "not drawn pressed";
    ASSERT_TRUE(harness->RunKeyScript("-F4 pass:3"));
    // After the release a few more passes let a command that was sent by mistake reach the log
    // before it is counted.
    harness->RunPasses(5);
    EXPECT_EQ(Log(kCommands).size(), commands);
}

// ---- F2 ----

struct PresetCase {
    const char* name;
    // In the three permission settings "0" allows the preset and "1" forbids it.
    const char* mass;
    const char* net;
    const char* gross;
    const char* compensation;
    int32_t editor;  // -1: Preset hidden
};

class FullPreset : public FullRig, public ::testing::WithParamInterface<PresetCase> {
protected:
    void PrepareRecords() override
    {
        // All four settings are prepared together, since the choice of the preset depends on their
        // combination and not on any one of them.
        const PresetCase& c = GetParam();
        fields = {{QVRF_WeightPresetsAllowed, c.mass},
                  {QVRF_NetPresetsAllowed, c.net},
                  {QVRF_GrossPresetsAllowed, c.gross},
                  {QVRF_CompensationType, c.compensation}};
        ReadyRig::PrepareRecords();
    }
};

TEST_P(FullPreset, F2EditsThePresetTheSettingsAllow)
{
    const PresetCase& c = GetParam();
    OpenDelivery(kPaused);
    Screens::FullDelivery& full = Full();
    // A preset that no setting allows hides the key with its line, unlike the flowing state, which
    // leaves it in place but grey.
    EXPECT_EQ(full.NLR.Button2.OnGetVisible(), c.editor >= 0);
    EXPECT_EQ(full.NLR.Line7.OnGetVisible(), c.editor >= 0);
    // Cleared first, so that finding it set afterwards proves that F2 did it, and finding it clear
    // proves that the hidden key did nothing.
    device->KnownActiveDelivery = false;
    Press("F2");
    if (c.editor < 0) {
        EXPECT_EQ(TopName(), "FullDelivery");
        EXPECT_FALSE(device->KnownActiveDelivery);
    } else {
        EXPECT_EQ(EditorField(), c.editor);
        EXPECT_TRUE(device->KnownActiveDelivery);
    }
}

// Mass wins when everything is allowed. Net allowed alone gives the net preset only under
// compensation: the same permissions with compensation "0" fall back to the gross preset, even
// though gross itself is set to "1".
INSTANTIATE_TEST_SUITE_P(Settings, FullPreset,
                         ::testing::Values(PresetCase{"Mass", "0", "0", "0", "1", QVRF_MassPreset},
                                           PresetCase{"NetCompensated", "1", "0", "1", "1", QVRF_NetPreset},
                                           PresetCase{"NetUncompensated", "1", "0", "1", "0", QVRF_GrossPreset},
                                           PresetCase{"GrossOnly", "1", "1", "0", "1", QVRF_GrossPreset},
                                           PresetCase{"NoneAllowed", "1", "1", "1", "1", -1}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(FullRig, WhileFlowingPresetIsGreyAndDoesNothing)
{
    OpenDelivery(kOpen);
    Press("F2");
    EXPECT_EQ(TopName(), "FullDelivery");
}

// ---- The smart pump ----

TEST_F(FullRig, AfterASmartPumpShutdownResumeAsksTheKeyAndResumesOnceOnRefocus)
{
    WithBoard();
    OpenDelivery(kPaused);
    // The pump's state on the board raises the error dialog. From here the resume is tracked in
    // the upper four bits of the UI state: 0x10 after the shutdown, 0x20 once the key was right,
    // 0x40 when the resume has been sent.
    SetBoardWords([](auto& w) { w.smartPumpState = 4; });
    ASSERT_TRUE(RunUntil([&] { return TopName() == "ErrorScreen"; }));
    EXPECT_EQ(EwCastObject<Application::ErrorScreen>(Top())->rc, 288);
    EXPECT_EQ(device->FreshUIState() & 0xF0, 0x10u);
    global->CloseModalScreen(Top());
    harness->RunPasses(3);
    ASSERT_EQ(TopName(), "FullDelivery");
    // Counted after the dialog is closed and before F4, so the same baseline serves both checks:
    // nothing sent before the key, exactly one command after it.
    const size_t commands = Log(kCommands).size();
    Press("F4");
    EXPECT_EQ(EditorField(), GUIF_MaintenanceKeyPassword) << "the maintenance key first";
    harness->RunPasses(5);
    EXPECT_EQ(Log(kCommands).size(), commands) << "nothing sent before the key";
    // The right key, as the key's editor records it.
    device->WriteUIState((device->FreshUIState() & ~0xF0u) | 0x20);
    // Closing the editor gives the delivery screen the focus again, and that refocus, finding
    // 0x20, is what sends the resume.
    global->CloseModalScreen(Top());
    harness->RunPasses(3);
    ASSERT_EQ(TopName(), "FullDelivery");
    ASSERT_TRUE(qvtest::wait_until([&] { return Log(kCommands).size() > commands; }));
    EXPECT_EQ(device->FreshUIState() & 0xF0, 0x40u);
    // A further refocus now finds 0x40 and must not send again; this is what the count of one
    // below rests on.
    Refocus();
    harness->RunPasses(5);
    const std::vector<std::string> sent = Log(kCommands);
    ASSERT_EQ(sent.size(), commands + 1) << "one resume";
    EXPECT_EQ(sent.back(), "\"2400\"");
}

// ---- The status line ----

TEST_F(FullRig, ErrorsBlinkInTurnUnknownCodesShowTheUnknownTextAndTheFirstBlinkBeginsTheEnd)
{
    OpenDelivery(kOpen);
    Screens::FullDelivery& full = Full();
    const std::string a = Utf8(global->GetErrorStr(250));
    ASSERT_FALSE(a.empty());
    // 250 has a text of its own, while 300 has none and must show the general unknown-error text.
    const std::vector<uint16_t> codes = {250, 300};
    for (size_t i = 0; i < codes.size(); ++i)
        device->ActiveErrorCodes[i] = codes[i];
    // The codes are stored before their number is set, so the list is complete when the count
    // announces it.
    device->OnSetNumActiveErrors(int32_t(codes.size()));
    // Cleared so that the flag seen set below can only come from the start of the blinking.
    device->OnSetBeginProcessingEndDelivery(false);
    TellDeliveryStatusText();
    Views::Text& text = full.NLR.StatusText;
    EXPECT_TRUE(full.NLR.BoolEffect.OnGetEnabled());
    EXPECT_EQ(full.NLR.StatusRect.OnGetColor(), XColor::Rgb(0xFF0000));
    EXPECT_TRUE(device->BeginProcessingEndDelivery) << "an alarm's errors bring the end prompts";
    // While the line blinks, a change of the status text begins nothing again.
    device->OnSetBeginProcessingEndDelivery(false);
    TellDeliveryStatusText();
    EXPECT_FALSE(device->BeginProcessingEndDelivery);
    // The text shown at the start is the first entry; each turn of the loop waits for the line to
    // vanish and return, and only then reads it.
    std::vector<std::string> shown = {Utf8(text.OnGetString())};
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(RunUntil([&] { return !text.OnGetVisible(); }, 400));
        EXPECT_TRUE(RunUntil([&] { return text.OnGetVisible(); }, 400));
        shown.push_back(Utf8(text.OnGetString()));
    }
    const std::string unknown = Text(QVRStringsUnknownErrorExclamation);
    // The first error stays for one blink before the turn moves on, hence 250 twice, then 300 as
    // the unknown text, then round to 250.
    EXPECT_EQ(shown, (std::vector<std::string>{a, a, unknown, a}));
    device->OnSetNumActiveErrors(0);
    TellDeliveryStatusText();
    // The blinking is awaited and not checked at once, as it need not stop in the pass that clears
    // the errors. The red ground then gives way to the yellow one.
    EXPECT_TRUE(RunUntil([&] { return !full.NLR.BoolEffect.OnGetEnabled(); }, 400));
    EXPECT_EQ(full.NLR.StatusRect.OnGetColor(), XColor::Rgb(0xFFFF00));
}

TEST_F(FullRig, ErrorsThatBeginToBlinkOnceTheDeliveryFinishedAskNoEndPromptsAgain)
{
    OpenDelivery(kOpen);
    // The index selects which prompt the next write goes to, so it is set before the name.
    ASSERT_EQ(SetRecord(QVRF_DeliveryPromptIX, "0"), 0);
    ASSERT_EQ(SetRecord(QVRF_EndDeliveryPromptName, "Odometer"), 0);
    // The register reports the delivery finished after its end prompt was
    // asked and answered: the screen is back on top.
    device->OnSetBeginProcessingEndDelivery(false);
    // The delivery is still active in this word; ending and finished are added to it, so the
    // screen stays open while its end is already done.
    const uint32_t finished = kOpen | REG_DELIVERY_ENDING | REG_DELIVERY_FINISHED;
    SetDeliveryStatus(finished);
    ASSERT_TRUE(RunUntil([&] { return device->DeliveryStatus == finished; }));
    ASSERT_EQ(TopName(), "FullDelivery");
    // The size of the stack is kept because a prompt asked again would show as one screen more,
    // whatever its name.
    const size_t screens = Stack().size();
    device->ActiveErrorCodes[0] = 251;
    device->OnSetNumActiveErrors(1);
    TellDeliveryStatusText();
    harness->RunPasses(5);
    ASSERT_EQ(Stack().size(), screens) << "the end prompt is not asked a second time: " << TopName();
    EXPECT_TRUE(Full().NLR.BoolEffect.OnGetEnabled()) << "the errors blink";
    // This is the contrast to a flowing delivery, where the first blink sets the flag: here the
    // errors blink and the flag stays clear.
    EXPECT_FALSE(device->BeginProcessingEndDelivery);
}

TEST_F(FullRig, APowerFailPauseShowsItsStopText)
{
    OpenDelivery(kPaused);
    // The property is set and its observers are then told explicitly, so that the device's status
    // text is made anew from it.
    device->OnSetPowerFailDeliveryPaused(true);
    EwNotifyRefObservers(Screens::ActiveDelivery::PowerFailDeliveryPausedRef());
    harness->RunPasses(3);
    // Both ends are checked: the text the device holds and the one the screen draws from it.
    EXPECT_EQ(Utf8(device->DeliveryStatusText), Text(QVRStringsStatusPowerFailStop));
    EXPECT_EQ(Utf8(Full().NLR.StatusText.OnGetString()), Text(QVRStringsStatusPowerFailStop));
}

// ---- The end ----

TEST_F(FullRig, TheEndOfTheDeliveryClosesTheScreenAndClearsTheSmartPumpState)
{
    OpenDelivery(kOpen);
    // The state is first put to 0x40, as after a resume that was sent, so that the zero at the end
    // shows a real clearing. The mask leaves the other bits as they are.
    device->WriteUIState((device->FreshUIState() & ~0xF0u) | 0x40);
    SetDeliveryStatus(0);
    EXPECT_TRUE(RunUntil([&] {
        // The whole stack is searched, since the screen must be gone and not just covered by
        // another one.
        const std::vector<std::string> s = Stack();
        return std::find(s.begin(), s.end(), "FullDelivery") == s.end();
    }));
    EXPECT_EQ(device->FreshUIState() & 0xF0, 0u);
}

}  // namespace
}  // namespace guitest
