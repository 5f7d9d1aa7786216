// The diagnostics indicator pages on the rig over the real field layer with
// the board simulator attached: the register state page (56), the inputs
// (57), outputs (58) and board error (59) pages. Each square shows its bit
// of the word the register holds at that moment, in its set colour while
// set and white while clear; F5 of the register state page asks the creep
// test only while the smart pump service is on; the inputs page's analog
// square follows the analog input's status and current on a board of
// revision J or later, and is not there on an older board.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/diagnostics/indicator_pages.h"
#include "gui/screens/diagnostics/register_state.h"
#include "gui/texts/texts.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;
using Screens::Diagnostics::IndicatorPanel;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kRed = 0xFF0000;

uint32_t Rgb(XColor c) { return (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | uint32_t(c.Blue); }

// The squares of a panel by name, with their colours now.
std::map<std::string, uint32_t> Squares(IndicatorPanel& panel)
{
    std::map<std::string, uint32_t> squares;
    for (int32_t i = 0; i < panel.Count(); ++i)
        squares[panel.Cell(i).square.Name()] = Rgb(panel.Cell(i).square.OnGetColor());
    return squares;
}

// What a panel should show: the lit squares, every other one white.
std::map<std::string, uint32_t> Expect(IndicatorPanel& panel, const std::map<std::string, uint32_t>& lit)
{
    std::map<std::string, uint32_t> squares;
    for (int32_t i = 0; i < panel.Count(); ++i)
        squares[panel.Cell(i).square.Name()] = kWhite;
    for (const auto& [name, colour] : lit) {
        EXPECT_TRUE(squares.count(name)) << "no square " << name;
        squares[name] = colour;
    }
    return squares;
}

// The legend's colours, which never change.
std::vector<uint32_t> LegendColours(IndicatorPanel& panel)
{
    std::vector<uint32_t> colours;
    for (int32_t i = 0; i < panel.LegendCount(); ++i)
        colours.push_back(Rgb(panel.Legend(i).square.OnGetColor()));
    return colours;
}

class DiagIndicatorRig : public PageRig {
protected:
    // The board's hardware revision (a letter), as field 356 gives it.
    char revision = 'L';
    bool smartPump = false;

    void PrepareRecords() override
    {
        if (smartPump)
            services.push_back("9");
        ReadyRig::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_AnalogPortName, "Tank probe"), 0);
    }
    void SetUp() override
    {
        PageRig::SetUp();
        if (HasFatalFailure())
            return;
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(board->command("set 356 " + std::to_string(int(revision))), "ok");
        BootReadyOnTop();
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) {
            w.registerState = 0;
            w.featureState = 0;
            w.digitalIn = 0;
            w.digitalOut = 0;
            w.status = 0;
            w.analogPortStatus = 0;
            w.smartPumpState = 0;
        });
        ReadyRig::TearDown();
    }
    // The register's words changed as the board link changes them, and the
    // device's poll has stored them.
    template <class F>
    void Words(F change)
    {
        SetBoardWords(change);
        Poll();
        harness->RunPasses(3);
    }
    // The analog current the board measures, and the poll reading it.
    void Current(const std::string& mA)
    {
        ASSERT_EQ(board->command("adc " + mA), "ok");
        ASSERT_TRUE(RunUntil([&] {
            Poll();
            return std::stod("0" + Shown(QVRF_RawAnalogPortValue)) == std::stod(mA);
        })) << mA
            << " read as " << Shown(QVRF_RawAnalogPortValue);
        harness->RunPasses(3);
    }
    uint32_t Pixel(int32_t x, int32_t y) { return harness->Screen().Row(y)[x] & 0xFFFFFF; }
    // Closes what came over a page (an alarm a word raised), so that the
    // page is on top again.
    void Uncover(Core::Group& page)
    {
        for (int i = 0; i < 4 && Top() != &page && Top() != device->OnGetIdleScreen(); ++i) {
            global->CloseModalScreen(Top());
            harness->RunPasses(3);
        }
    }
};

// ---- The register state page ----

struct StateCase {
    const char* name;
    uint32_t state;
    uint32_t features;
    // Opened over the active delivery (the delivery screen's way in), so
    // that the page stays while the delivery runs.
    bool overDelivery;
    std::map<std::string, uint32_t> lit;
};

TEST_F(DiagIndicatorRig, EveryRegisterStateSquareShowsItsBitInEachState)
{
    const StateCase cases[] = {
        {"idle", 0, 0, false, {}},
        {"seal open", REG_CALIBRATION_MODE, 0, false, {{"WMSealBrokenRect", kYellow}}},
        {"a delivery",
         0x2 | 0x200 | 0x20000,
         0x1,
         true,
         {{"DelivActiveRect", kYellow},
          {"GrossPresetActiveRect", kYellow},
          {"AttemptTicketPrintRect", kYellow},
          {"MassPresetActiveRect", kYellow}}},
        {"a calibration delivery", 0x80000002, 0, true, {{"DelivActiveRect", kYellow}, {"WMSealBrokenRect", kYellow}}},
        {"a pulser error", 0x04000000, 0, false, {{"PulserRect", kRed}}},
        {"the flow and event bits",
         0x01000000 | 0x02000000 | 0x20000000 | 0x40000000,
         0x4 | 0x8 | 0x10 | 0x20,
         false,
         {{"MinFlowRateRect", kRed},
          {"MaxFlowRateRect", kRed},
          {"ConfigEventRect", kYellow},
          {"CalibEventRect", kYellow},
          {"DensityLowFlowErrRect", kYellow},
          {"DensityRangeErrRect", kYellow},
          {"dPOverRangeErrorRect", kYellow},
          {"dPHardwareErrorRect", kYellow}}},
        // Bits without a square light nothing.
        {"bits without a square", 0x00FC0000, 0xFFFFFFC0, false, {}},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto set_words = [&](uint32_t state, uint32_t features) {
            Words([&](auto& w) {
                w.registerState = state;
                w.featureState = features;
            });
        };
        if (c.overDelivery) {
            // The delivery runs first; the page is opened over its screen as
            // the delivery screen's diagnostics key does.
            set_words(c.state, 0);
            ASSERT_TRUE(RunUntil([&] { return Top() != device->OnGetIdleScreen(); })) << "a delivery screen";
            device->OnSetKnownActiveDelivery(true);
        }
        auto& page = OpenPage<Screens::DiagScreen1>(No::DiagScreen1);
        IndicatorPanel& panel = page.Panel;
        ASSERT_EQ(panel.Count(), 32);
        if (!c.overDelivery) {
            EXPECT_EQ(Squares(panel), Expect(panel, {})) << "white before the words change";
        }
        set_words(c.state, c.features);
        // The dP errors bring their shutdown screen over the page.
        Uncover(page);
        ASSERT_EQ(Top(), &page) << TopName();
        EXPECT_EQ(Squares(panel), Expect(panel, c.lit));
        EXPECT_EQ(LegendColours(panel), (std::vector<uint32_t>{kWhite, kYellow, kRed}));
        const bool sealOpen = (c.state & REG_CALIBRATION_MODE) != 0;
        EXPECT_EQ(page.LR.Icons.Security.OnGetBitmap(), sealOpen ? &QVRResources::UnLock() : &QVRResources::Lock());
        EXPECT_EQ(KeyShown(page, 0), !sealOpen) << "Home hides with the seal open";
        if (std::string(c.name) == "a delivery") {
            // What the screen shows: the centres of a lit and a clear square
            // of each column.
            const std::vector<std::tuple<int, int, uint32_t>> probes = {
                {168, 151 + 29, kYellow},    {168, 151, kWhite},           {358, 152 + 29, kYellow},
                {358, 152, kWhite},          {581, 152 + 29 * 2, kYellow}, {581, 152 + 29, kYellow},
                {581, 152 + 29 * 3, kWhite}, {784, 152 + 29 * 2, kWhite},
            };
            for (const auto& [x, y, colour] : probes)
                EXPECT_EQ(Pixel(x, y), colour) << x << "," << y;
        }
        if (!c.overDelivery) {
            set_words(0, 0);
            EXPECT_EQ(Squares(panel), Expect(panel, {})) << "every square white again";
        }
        device->OnSetKnownActiveDelivery(false);
        (void)global->PopAllModalDialogs();
        set_words(0, 0);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
}

// A change of the feature word repaints only the feature squares, one of the
// register-state word only the register-state squares.
TEST_F(DiagIndicatorRig, EachWordRepaintsOnlyItsOwnSquares)
{
    auto& page = OpenPage<Screens::DiagScreen1>(No::DiagScreen1);
    IndicatorPanel& panel = page.Panel;
    Words([](auto& w) {
        w.registerState = 0x04000000;
        w.featureState = 0x2;
    });
    const auto both = Expect(panel, {{"PulserRect", kRed}, {"MassPresetReachedRect", kYellow}});
    ASSERT_EQ(Squares(panel), both);
    // Squares painted by hand stay until their own word changes.
    for (const char* name : {"MassPresetReachedRect", "PulserRect"})
        for (int32_t i = 0; i < panel.Count(); ++i)
            if (panel.Cell(i).square.Name() == name)
                panel.Cell(i).square.OnSetColor(XColor::Rgb(0x123456));
    Words([](auto& w) { w.featureState = 0x4; });
    auto squares = Squares(panel);
    EXPECT_EQ(squares["PulserRect"], 0x123456u) << "the state squares are not touched";
    EXPECT_EQ(squares["MassPresetReachedRect"], kWhite);
    EXPECT_EQ(squares["DensityLowFlowErrRect"], kYellow);
    Words([](auto& w) { w.registerState = 0x1; });
    squares = Squares(panel);
    EXPECT_EQ(squares["PulserRect"], kWhite);
    EXPECT_EQ(squares["DelivStartingRect"], kYellow);
    EXPECT_EQ(squares["DensityLowFlowErrRect"], kYellow);
}

TEST_F(DiagIndicatorRig, WithoutTheSmartPumpServiceF5IsHiddenAndDoesNothing)
{
    auto& page = OpenPage<Screens::DiagScreen1>(No::DiagScreen1);
    EXPECT_FALSE(KeyShown(page, 4));
    EXPECT_FALSE(BarShown(page, 4));
    Press("F5");
    EXPECT_EQ(Top(), &page);
    uint8_t pump = 0xFF;
    SetBoardWords([&](auto& w) { pump = w.smartPumpState; });
    EXPECT_EQ(pump, 0);
}

class DiagSmartPumpRig : public DiagIndicatorRig {
protected:
    DiagSmartPumpRig() { smartPump = true; }
};

TEST_F(DiagSmartPumpRig, YesArmsTheCreepTestAndAPageThatFoundTheServiceOffNeverOffersItAgain)
{
    auto& page = OpenPage<Screens::DiagScreen1>(No::DiagScreen1);
    ASSERT_TRUE(KeyShown(page, 4));
    EXPECT_EQ(Utf8(page.LR.Buttons[4].OnGetString()), Text(QVRStringsEnableCreep));
    Press("F5");
    ASSERT_EQ(TopScreen(), "ConfirmationScreen 44");
    Press("Ok");
    uint8_t pump = 0;
    SetBoardWords([&](auto& w) { pump = w.smartPumpState; });
    EXPECT_EQ(pump, 5) << "the creep test armed";
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);

    // The service switched off: the next focus withdraws F5, and switching
    // it on again does not bring it back to that page object.
    auto& again = OpenPage<Screens::DiagScreen1>(No::DiagScreen1);
    ASSERT_TRUE(KeyShown(again, 4));
    auto service = [&](const char* activated) {
        ASSERT_EQ(Write(QVRF_ServiceIX, "9"), 0);
        ASSERT_EQ(Write(QVRF_ServiceActivated, activated), 0);
    };
    service("1");
    Refocus();
    EXPECT_FALSE(KeyShown(again, 4));
    service("0");
    Refocus();
    EXPECT_FALSE(KeyShown(again, 4)) << "never shown again by that page";
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);
    EXPECT_TRUE(KeyShown(OpenPage<Screens::DiagScreen1>(No::DiagScreen1), 4)) << "a page made anew offers it";
}

// ---- The inputs, outputs and board error pages ----

struct WordCase {
    const char* name;
    uint32_t word;
    std::map<std::string, uint32_t> lit;
};

std::map<std::string, uint32_t> AllOf(const char* prefix, int from, int to, uint32_t colour)
{
    std::map<std::string, uint32_t> lit;
    for (int k = from; k <= to; ++k)
        lit[std::string(prefix) + (k ? std::to_string(k) : "")] = colour;
    return lit;
}

std::map<std::string, uint32_t> AllGrid()
{
    auto lit = AllOf("SmallColorRect", 0, 7, kYellow);
    auto rest = AllOf("SmallColorRect", 10, 33, kYellow);
    lit.insert(rest.begin(), rest.end());
    return lit;
}

TEST_F(DiagIndicatorRig, TheInputSquaresFollowTheInputWord)
{
    const WordCase cases[] = {
        {"none", 0, {}},
        {"all", 0xFFFFFFFF, AllGrid()},
        {"the air sensor (bit 17)", 1u << 17, {{"SmallColorRect19", kYellow}}},
        {"the W&M switch (bit 16)", 1u << 16, {{"SmallColorRect18", kYellow}}},
        {"input 1 and input 32", 0x80000001, {{"SmallColorRect", kYellow}, {"SmallColorRect33", kYellow}}},
    };
    auto& page = OpenPage<Screens::DiagScreen2>(No::DiagScreen2);
    IndicatorPanel& panel = page.Panel;
    ASSERT_EQ(panel.Count(), 32);
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.name);
        Words([&](auto& w) { w.digitalIn = c.word; });
        EXPECT_EQ(Squares(panel), Expect(panel, c.lit));
        EXPECT_EQ(LegendColours(panel), (std::vector<uint32_t>{kWhite, kYellow}));
        EXPECT_EQ(Rgb(page.ErrorLegend.square.OnGetColor()), kRed);
    }
    // The labels of the two named inputs.
    EXPECT_EQ(Utf8(page.Panel.Cell(16).label.OnGetString()), Text(QVRStringsWMSwitch));
    EXPECT_EQ(Utf8(page.Panel.Cell(17).label.OnGetString()), Text(QVRStringsAirSensor));
}

TEST_F(DiagIndicatorRig, TheOutputSquaresFollowTheOutputWord)
{
    const WordCase cases[] = {
        {"none", 0, {}},
        {"all", 0xFFFFFFFF, AllGrid()},
        {"both solenoids (bits 16, 17)", 0x30000, {{"SmallColorRect18", kYellow}, {"SmallColorRect19", kYellow}}},
        {"solenoid 2 alone", 0x20000, {{"SmallColorRect19", kYellow}}},
        {"the air eliminator (bit 18)", 0x40000, {{"SmallColorRect20", kYellow}}},
    };
    auto& page = OpenPage<Screens::DiagScreen3>(No::DiagScreen3);
    IndicatorPanel& panel = page.Panel;
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.name);
        Words([&](auto& w) { w.digitalOut = c.word; });
        EXPECT_EQ(Squares(panel), Expect(panel, c.lit));
        EXPECT_EQ(LegendColours(panel), (std::vector<uint32_t>{kWhite, kYellow}));
    }
    EXPECT_EQ(Utf8(page.Panel.Cell(16).label.OnGetString()), Text(QVRStringsSolenoid1));
    EXPECT_EQ(Utf8(page.Panel.Cell(17).label.OnGetString()), Text(QVRStringsSolenoid2));
    EXPECT_EQ(View("SensorRect"), nullptr) << "no analog input on the outputs page";
}

TEST_F(DiagIndicatorRig, TheBoardErrorSquaresShowBitsZeroToElevenInRed)
{
    std::map<std::string, uint32_t> all;
    for (const char* name :
         {"RTCClockErrRect", "PulserErrRect", "NVRAMErrRect", "TempErrRect", "TempUnderRect", "TempOverRect",
          "TempDomainRect", "TempAccessRect", "VCFTableRect", "VCFRangeRect", "VCFAcccessRect", "WMSealBrokenRect"})
        all[name] = kRed;
    const WordCase cases[] = {
        {"none", 0, {}},
        {"the seal switch open (0x800)", 0x800, {{"WMSealBrokenRect", kRed}}},
        {"bits 0-11", 0xFFF, all},
        {"bits 12-31 alone", 0xFFFFF000, {}},
        {"the pulser", 0x002, {{"PulserErrRect", kRed}}},
    };
    auto& page = OpenPage<Screens::DiagScreen4>(No::DiagScreen4);
    IndicatorPanel& panel = page.Panel;
    ASSERT_EQ(panel.Count(), 12);
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.name);
        Words([&](auto& w) { w.status = c.word; });
        EXPECT_EQ(Squares(panel), Expect(panel, c.lit));
        EXPECT_EQ(LegendColours(panel), (std::vector<uint32_t>{kWhite, kRed}));
    }
}

// ---- The analog input ----

struct AnalogCase {
    const char* current;
    uint32_t status;
    uint32_t colour;
};

TEST_F(DiagIndicatorRig, TheAnalogSquareFollowsTheCurrentAndTheInputsStatus)
{
    auto& page = OpenPage<Screens::DiagScreen2>(No::DiagScreen2);
    ASSERT_TRUE(device->IsBoardRevJOrHigher);
    EXPECT_TRUE(page.Sensor.square.OnGetVisible());
    EXPECT_TRUE(page.ErrorLegend.square.OnGetVisible());
    EXPECT_TRUE(device->QVRF_RawAnalogPortValue_EW.IsActive) << "polled while the page is on top";
    const AnalogCase cases[] = {
        {"3.9", 0, kWhite}, {"4.0", 0, kWhite},  {"4.01", 0, kYellow}, {"4.01", 0x1, kYellow}, {"3.9", 0x1, kWhite},
        {"3.9", 0x8, kRed}, {"4.01", 0x2, kRed}, {"0", 0x4, kRed},     {"4.01", 0, kYellow},
    };
    for (const AnalogCase& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " mA, status " + std::to_string(c.status));
        Words([&](auto& w) { w.analogPortStatus = c.status; });
        // A stop by the analog input brings the water sensor's alarm over
        // the page; the page repaints when it is on top again.
        Uncover(page);
        ASSERT_EQ(Top(), &page) << TopName();
        Current(c.current);
        EXPECT_EQ(Rgb(page.Sensor.square.OnGetColor()), c.colour);
    }
    // A board that stops answering: the input squares keep what they show.
    Words([](auto& w) { w.digitalIn = 0x5; });
    const auto before = Squares(page.Panel);
    ASSERT_EQ(board->command("silent on"), "ok");
    ASSERT_EQ(board->command("adc 3"), "ok");
    for (int i = 0; i < 5; ++i) {
        Poll();
        harness->RunPasses(2);
    }
    EXPECT_EQ(Squares(page.Panel), before);
    // The device's poll marks the unread current as not available: a text
    // without a number, which paints the analog square white.
    EXPECT_EQ(Shown(QVRF_RawAnalogPortValue), Text(QVRStringsNotApplicable));
    EXPECT_EQ(Rgb(page.Sensor.square.OnGetColor()), kWhite);
    ASSERT_EQ(board->command("silent off"), "ok");

    // Covered, the current is no longer polled.
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);
    EXPECT_FALSE(device->QVRF_RawAnalogPortValue_EW.IsActive);
}

TEST_F(DiagIndicatorRig, TheAnalogLabelIsThePortsNameOrTheDefault)
{
    struct NameCase {
        const char* stored;
        std::string shown;
    };
    const NameCase cases[] = {
        {"Tank probe", "Tank probe"},
        {"", Text(QVRStringsAnalogInput1)},
        {"-", Text(QVRStringsAnalogInput1)},
        {"Water", "Water"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_EQ(SetRecord(QVRF_AnalogPortName, c.stored), 0);
        auto& page = OpenPage<Screens::DiagScreen2>(No::DiagScreen2);
        EXPECT_EQ(Utf8(page.Sensor.label.OnGetString()), c.shown);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
}

class DiagRevisionHRig : public DiagIndicatorRig {
protected:
    DiagRevisionHRig() { revision = 'H'; }
};

TEST_F(DiagRevisionHRig, ABoardBeforeRevisionJShowsNoAnalogRowAndNoErrorLegend)
{
    ASSERT_FALSE(device->IsBoardRevJOrHigher);
    auto& page = OpenPage<Screens::DiagScreen2>(No::DiagScreen2);
    for (Screens::Diagnostics::IndicatorCell* cell : {&page.Sensor, &page.ErrorLegend}) {
        EXPECT_FALSE(cell->square.OnGetVisible());
        EXPECT_FALSE(cell->border.OnGetVisible());
        EXPECT_FALSE(cell->label.OnGetVisible());
    }
    EXPECT_FALSE(device->QVRF_RawAnalogPortValue_EW.IsActive) << "the current is not polled";
    Words([](auto& w) { w.digitalIn = 0x3; });
    EXPECT_EQ(Squares(page.Panel), Expect(page.Panel, {{"SmallColorRect", kYellow}, {"SmallColorRect1", kYellow}}));
    EXPECT_EQ(LegendColours(page.Panel), (std::vector<uint32_t>{kWhite, kYellow})) << "the off/on legend stays";
}

// A page closed while its repaint is queued: the repaint runs harmlessly and
// the page is freed at the end of the pass.
TEST_F(DiagIndicatorRig, APageClosedDuringARepaintIsFreedAfterThePass)
{
    XWeak<Core::Group> weak;
    {
        auto& page = OpenPage<Screens::DiagScreen2>(No::DiagScreen2);
        weak = XWeak<Core::Group>(&page);
        SetBoardWords([](auto& w) { w.digitalIn = 0xFF; });
        Poll();  // the repaint is posted
        global->CloseModalScreen(&page);
    }
    harness->RunPasses(3);
    EXPECT_FALSE(weak) << "freed";
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
}

}  // namespace
}  // namespace guitest
