// The diagnostics sensor values page (60) on the rig over the real field
// layer, with the board simulator and its sensor board (node 249) attached.
// Each square shows its own port: red while the register's status word of
// the port reports an error (no current asked for then), else yellow above
// 4 mA and white at or below; the labels are the ports' names or their
// default labels; the page asks the board only once a second and only while
// it has the focus. A read that fails ends the tick, and the next tick
// begins at the port after it, so a board that does not answer costs one
// link time-out a tick, not six.
//
// What the board was asked is read from the simulator's request log.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/diagnostics/sensor_values.h"
#include "gui/texts/texts.h"
#include "link/protocol/board_link_requests.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;
using Screens::DiagScreen5;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint8_t kSensorNode = 249;
constexpr int kPorts = DiagScreen5::kPorts;

using Colours = std::array<uint32_t, kPorts>;
// The squares' top edges; each is 30 px square with its left edge at 198.
constexpr std::array<int32_t, kPorts> kSquareTops = {136, 165, 194, 223, 252, 281};

uint32_t Rgb(XColor c) { return (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | uint32_t(c.Blue); }

class SensorValuesRig : public PageRig {
protected:
    // One sensor board, named; its ports' names (an empty one and the
    // placeholder stand for no name).
    void PrepareRecords() override
    {
        ReadyRig::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXBoardName, "Tank sensors"), 0);
        const char* names[kPorts] = {"Sump", "", "-", "Level 3", "", "Tank probe"};
        for (int p = 0; p < kPorts; ++p) {
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(p)), 0);
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortName, names[p]), 0);
        }
        RigRecords::ResetSelections();
    }
    void SetUp() override
    {
        PageRig::SetUp();
        if (HasFatalFailure())
            return;
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(board->command("sensor on"), "ok");
        BootReadyOnTop();
        // The first diagnostics page sets it when it finds the board.
        device->OnSetSondrixBoardsPresent(true);
    }
    void TearDown() override
    {
        {
            std::lock_guard lock(DBmutex);
            std::fill(std::begin(SDXDataRW.analogPortStatus), std::end(SDXDataRW.analogPortStatus), 0u);
        }
        ReadyRig::TearDown();
    }

    DiagScreen5& Open() { return OpenPage<DiagScreen5>(No::DiagScreen5); }

    // The sensor board's loop current at each port, in mA.
    void Currents(const std::array<const char*, kPorts>& mA)
    {
        for (int p = 0; p < kPorts; ++p)
            ASSERT_EQ(board->command(std::string("adc ") + mA[size_t(p)] + " " + std::to_string(p) + " node=249"),
                      "ok");
    }
    // The register's status words of the ports, as the analog processing
    // leaves them, stored by a poll pass; an alarm the words raise over the
    // page is closed again.
    void Words(const std::array<uint32_t, kPorts>& words, DiagScreen5& page)
    {
        {
            std::lock_guard lock(DBmutex);
            std::copy(words.begin(), words.end(), std::begin(SDXDataRW.analogPortStatus));
        }
        Poll();
        harness->RunPasses(3);
        for (int i = 0; i < 4 && Top() != &page; ++i) {
            global->CloseModalScreen(Top());
            harness->RunPasses(3);
        }
        ASSERT_EQ(Top(), &page) << TopName();
    }
    // One tick of the page's timer: a second later, one pass.
    void Tick()
    {
        harness->Step(1000);
        (void)harness->Pass();
    }
    // What the sensor board was asked of its port selection and loop
    // current, in order: "329=P" and "332", read from the requests' bytes
    // (a request the board did not serve has no decoded field).
    std::vector<std::string> Asked()
    {
        std::vector<std::string> asked = board->select(
            R"jq(select(.to == 249) | .data | if startswith("410149") then "329=\(.[6:8] | tonumber)"
                 elif startswith("40014c") then "332" else empty end)jq");
        for (std::string& a : asked)
            a.erase(std::remove(a.begin(), a.end(), '"'), a.end());
        return asked;
    }
    // What was asked since `from` requests; a request repeated at once (sent
    // again) counts once.
    std::vector<std::string> AskedSince(size_t from)
    {
        std::vector<std::string> all = Asked();
        std::vector<std::string> since(all.begin() + long(std::min(from, all.size())), all.end());
        since.erase(std::unique(since.begin(), since.end()), since.end());
        return since;
    }
    // The requests of any kind the sensor board got so far, sent-again
    // ones included.
    size_t SensorRequests() { return board->select("select(.to == 249)").size(); }

    static Colours Squares(DiagScreen5& page)
    {
        Colours c{};
        for (int p = 0; p < kPorts; ++p)
            c[size_t(p)] = Rgb(page.Ports[size_t(p)].square.OnGetColor());
        return c;
    }
    // The squares as the screen shows them: the centre pixel of each.
    Colours OnScreen()
    {
        harness->RunPasses(1);
        Colours c{};
        for (int p = 0; p < kPorts; ++p) {
            const int32_t y = kSquareTops[size_t(p)] + 15;
            c[size_t(p)] = harness->Screen().Row(y)[213] & 0xFFFFFF;
        }
        return c;
    }
};

// ---- What the squares show ----

TEST_F(SensorValuesRig, EachSquareShowsItsOwnPortsErrorReportOrCurrent)
{
    struct Round {
        const char* name;
        std::array<const char*, kPorts> mA;
        std::array<uint32_t, kPorts> words;
        Colours colours;
        std::vector<std::string> asked;
    };
    const Round rounds[] = {
        {"4 mA is off, above it on; an alarm alone (0x1) is no error; an input error (0x8) is red at 12 mA",
         {"3.9", "4.0", "4.01", "5", "12", "3"},
         {0, 0, 0, 0x1, 0x8, 0},
         {kWhite, kWhite, kYellow, kYellow, kRed, kWhite},
         {"329=0", "332", "329=1", "332", "329=2", "332", "329=3", "332", "329=5", "332"}},
        {"port 5 on the sixth square, port 4 on the fifth",
         {"3.9", "4.0", "4.01", "5", "3", "4.5"},
         {0, 0, 0, 0, 0, 0},
         {kWhite, kWhite, kYellow, kYellow, kWhite, kYellow},
         {"329=0", "332", "329=1", "332", "329=2", "332", "329=3", "332", "329=4", "332", "329=5", "332"}},
        {"a pause (0x2) and an end (0x4) by a trigger are red",
         {"5", "5", "3", "3", "6", "3"},
         {0x2, 0x4, 0, 0, 0, 0},
         {kRed, kRed, kWhite, kWhite, kYellow, kWhite},
         {"329=2", "332", "329=3", "332", "329=4", "332", "329=5", "332"}},
    };
    auto& page = Open();
    EXPECT_EQ(Squares(page), (Colours{kWhite, kWhite, kWhite, kWhite, kWhite, kWhite})) << "white until the first tick";
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.name);
        Currents(r.mA);
        Words(r.words, page);
        const size_t before = Asked().size();
        Tick();
        EXPECT_EQ(Squares(page), r.colours);
        EXPECT_EQ(OnScreen(), r.colours) << "on the screen";
        EXPECT_EQ(AskedSince(before), r.asked);
        EXPECT_EQ(Record(QVRF_SDXAnalogPortIX), "5") << "the last port addressed";
        EXPECT_NEAR(std::stod("0" + Shown(QVRF_SDXRawAnalogPortValue)), std::stod(r.mA[5]), 1e-3)
            << "the current read last is the field object's";
    }
    // The legend never changes.
    Colours legend{};
    for (size_t e = 0; e < 3; ++e)
        legend[e] = Rgb(page.Legend[e].square.OnGetColor());
    EXPECT_EQ(legend, (Colours{kWhite, kYellow, kRed, 0, 0, 0}));
}

// ---- The texts ----

TEST_F(SensorValuesRig, TheLabelsAreThePortsNamesOrTheirDefaultLabels)
{
    auto& page = Open();
    auto labels = [&] {
        std::vector<std::string> l;
        for (const auto& cell : page.Ports)
            l.push_back(Utf8(cell.label.OnGetString()));
        return l;
    };
    EXPECT_EQ(labels(),
              (std::vector<std::string>{"Sump", Text(QVRStringsAnalogInput3), Text(QVRStringsAnalogInput4), "Level 3",
                                        Text(QVRStringsAnalogInput6), "Tank probe"}));
    EXPECT_EQ(Label(page, 0), Text(QVRStringsSondrixBoardName) + Text(Frame::Pages::LabelSuffix));
    EXPECT_EQ(Shown(page, 0), "Tank sensors");
    EXPECT_EQ(Heading(page), Text(QVRStringsDiagnostics6of7Heading));
    EXPECT_EQ(Utf8(page.Title.OnGetString()), Text(QVRStringsSondrixBoard));
    EXPECT_EQ(Utf8(page.Legend[0].label.OnGetString()), Text(QVRStringsInputOff));
    EXPECT_EQ(Utf8(page.Legend[1].label.OnGetString()), Text(QVRStringsInputOn));
    EXPECT_EQ(Utf8(page.Legend[2].label.OnGetString()), Text(QVRStringsErrReport));

    // Names changed elsewhere show at the next focus gain: port 0's name
    // cleared (the default label), port 1 named.
    ASSERT_EQ(Write(QVRF_SDXAnalogPortIX, "0"), 0);
    ASSERT_EQ(Write(QVRF_SDXAnalogPortName, ""), 0);
    ASSERT_EQ(Write(QVRF_SDXAnalogPortIX, "1"), 0);
    ASSERT_EQ(Write(QVRF_SDXAnalogPortName, "Water"), 0);
    EXPECT_EQ(labels()[1], Text(QVRStringsAnalogInput3)) << "not before the focus comes back";
    Refocus();
    EXPECT_EQ(labels(),
              (std::vector<std::string>{Text(QVRStringsAnalogInput2), "Water", Text(QVRStringsAnalogInput4), "Level 3",
                                        Text(QVRStringsAnalogInput6), "Tank probe"}));
}

// ---- The timer ----

TEST_F(SensorValuesRig, TheBoardIsAskedOnlyOnceASecondAndOnlyWhileThePageHasTheFocus)
{
    auto& page = Open();
    size_t before = Asked().size();
    // Less than a second after the focus gain (the page opened within a
    // few passes): nothing yet.
    harness->Step(500);
    (void)harness->Pass();
    EXPECT_EQ(AskedSince(before), std::vector<std::string>{});
    Tick();
    const std::vector<std::string> first = AskedSince(before);
    EXPECT_EQ(std::count(first.begin(), first.end(), "332"), 6) << "one tick";

    // Covered: no tick however long it stays covered.
    XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0x000000));
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
    harness->RunPasses(2);
    EXPECT_FALSE(page.AnalogStatusTimer.OnGetEnabled());
    before = Asked().size();
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(AskedSince(before), std::vector<std::string>{});

    // On top again: ticking again, a second after.
    global->CloseModalScreen(cover.get());
    harness->RunPasses(3);
    EXPECT_TRUE(page.AnalogStatusTimer.OnGetEnabled());
    before = Asked().size();
    Tick();
    EXPECT_EQ(AskedSince(before).size(), 12u);

    // Closed between two ticks: no tick after it, and it is freed.
    XWeak<Core::Group> weak(&page);
    global->CloseModalScreen(&page);
    before = Asked().size();
    for (int i = 0; i < 3; ++i)
        Tick();
    harness->RunPasses(3);
    EXPECT_EQ(AskedSince(before), std::vector<std::string>{});
    EXPECT_FALSE(weak) << "freed";
}

// ---- A board that fails ----

// Every read of a current refused by the board: a tick asks for one current
// and stops; the next begins at the port after it, passing over a port in
// error without asking. Once the board answers again, a tick reads every
// port from where it begins, and the tick after starts at port 0 again.
TEST_F(SensorValuesRig, AFailedReadEndsTheTickAndTheNextTickBeginsAfterIt)
{
    auto& page = Open();
    Currents({"5", "5", "5", "5", "5", "5"});
    Words({0, 0x8, 0, 0, 0, 0}, page);
    Tick();
    const Colours lit{kYellow, kRed, kYellow, kYellow, kYellow, kYellow};
    ASSERT_EQ(Squares(page), lit);
    Currents({"3", "3", "3", "3", "3", "3"});
    // Device result 5 to every field read of the sensor board.
    ASSERT_EQ(board->command("fault result -1 5 code=64 node=249"), "ok");
    const std::vector<std::vector<std::string>> ticks = {
        {"329=0", "332"}, {"329=2", "332"}, {"329=3", "332"}, {"329=4", "332"}, {"329=5", "332"}, {"329=0", "332"},
    };
    for (size_t t = 0; t < ticks.size(); ++t) {
        SCOPED_TRACE("tick " + std::to_string(t));
        const size_t before = Asked().size();
        Tick();
        EXPECT_EQ(AskedSince(before), ticks[t]);
        EXPECT_EQ(Squares(page), lit) << "the squares keep their colours";
    }
    EXPECT_EQ(page.NextPort(), 1);
    ASSERT_EQ(board->command("clear node=249"), "ok");
    size_t before = Asked().size();
    Tick();
    EXPECT_EQ(
        AskedSince(before),
        (std::vector<std::string>{"329=2", "332", "329=3", "332", "329=4", "332", "329=5", "332", "329=0", "332"}));
    EXPECT_EQ(Squares(page), (Colours{kWhite, kRed, kWhite, kWhite, kWhite, kWhite}));
    before = Asked().size();
    Tick();
    EXPECT_EQ(AskedSince(before).front(), "329=0") << "a whole tick: the next starts at port 0";
    EXPECT_EQ(AskedSince(before).size(), 10u);
}

// The board refuses the port's selection: the square stays, no current is
// asked for, and the tick ends there.
TEST_F(SensorValuesRig, ARefusedPortSelectionKeepsTheSquare)
{
    auto& page = Open();
    Currents({"5", "3", "5", "3", "5", "3"});
    Tick();
    const Colours shown{kYellow, kWhite, kYellow, kWhite, kYellow, kWhite};
    ASSERT_EQ(Squares(page), shown);
    Currents({"3", "5", "3", "5", "3", "5"});
    ASSERT_EQ(board->command("fault result -1 5 code=65 node=249"), "ok");
    for (int t = 0; t < 3; ++t) {
        const size_t before = Asked().size();
        Tick();
        EXPECT_EQ(AskedSince(before), std::vector<std::string>{"329=" + std::to_string(t)});
        EXPECT_EQ(Squares(page), shown);
    }
}

// A sensor board that does not answer at all: the tick's first selection
// waits out the link's time-out and its repeats, and that is all the tick
// asks. While the link counts the board on line again (as a new start-up
// exchange with it leaves it), every tick costs that one exchange and moves
// on by a port.
TEST_F(SensorValuesRig, ASilentSensorBoardCostsOneExchangeATick)
{
    auto& page = Open();
    Currents({"5", "5", "5", "5", "5", "5"});
    Tick();
    const Colours lit{kYellow, kYellow, kYellow, kYellow, kYellow, kYellow};
    ASSERT_EQ(Squares(page), lit);
    ASSERT_EQ(board->command("fault silent -1 node=249"), "ok");
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE("tick " + std::to_string(t));
        QVP02IOStatus[kSensorNode] |= QVP02IO_NODE_ONLINE;
        const size_t before = Asked().size();
        Tick();
        EXPECT_EQ(AskedSince(before), std::vector<std::string>{"329=" + std::to_string(t)}) << "one exchange";
        EXPECT_EQ(Squares(page), lit);
    }
    // Off line after the exchange without an answer: a tick asks nothing.
    ASSERT_FALSE(QVP02IOOnline(kSensorNode));
    const size_t before = SensorRequests();
    Tick();
    EXPECT_EQ(SensorRequests(), before);
    EXPECT_EQ(Squares(page), lit);
}

}  // namespace
}  // namespace guitest
