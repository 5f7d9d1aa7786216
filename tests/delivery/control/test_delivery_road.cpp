// The road of one delivery through delivery control and the register-state
// pass against the board simulator: a prompted start as a host asks for it and
// the screens begin it, the valves opening, the slow-down before the preset,
// the board's stop at the preset, the end after a second without change, the
// shift totals, the bookkeeping and the board's end command; the no-flow end;
// and the sale number's wrap.
#include "delivery/control/delivery_control.h"
#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "tests/delivery/delivery_fixture.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace {

using namespace qvtest;

constexpr uint32_t kValves = kS1 | kS2;

class DeliveryRoad : public DeliveryTest {
protected:
    // The outputs sent to the board since request `after`: "mask setting
    // grossQty" a line.
    std::vector<std::string> outputs(unsigned after = 0)
    {
        auto lines =
            requests("select(.request == \"set_digital_outputs\") | \"\\(.mask) \\(.setting) \\(.grossQty)\"", after);
        for (auto& line : lines)
            line = line.substr(1, line.size() - 2);
        return lines;
    }
    std::vector<std::string> commands(unsigned after = 0)
    {
        return requests("select(.request == \"command\") | .command", after);
    }
    // Passes and screen passes until the condition holds.
    bool run_until(const std::function<bool()>& condition)
    {
        return passes_until([&] {
            screens();
            return condition();
        });
    }
    int32_t field(uint16_t number)
    {
        FieldStorage v{};
        EXPECT_EQ(GetFieldValue(number, &v, false), 0) << number;
        return v._sLong;
    }
};

TEST_F(DeliveryRoad, AGrossPresetSlowsDownEndsAtTheBoardsStopAndIsBookedAfterASecondWithoutFlow)
{
    {
        std::lock_guard lock(DBmutex);
        CalibrationDataRW.grossPreset = 1000;  // 100.0 L
        CalibrationDataWM.s1Close = 100;       // 10.0 L
        IOBoardDataWM.valveLogicType = 1;      // S1 and S2 at high flow
        SystemDataRW.saleNumber = 999999;
        ASSERT_EQ(UpdateCalibrationDataRW(), 0);
        ASSERT_EQ(UpdateCalibrationDataWM(), 0);
        ASSERT_EQ(UpdateIOBoardDataWM(), 0);
        ASSERT_EQ(UpdateSystemDataRW(), 0);
    }
    board("flow 400");  // 40 L a second at high flow, 10 at low flow
    const unsigned before = last_request();
    ASSERT_EQ(IOStartDeliveryWithPrompts(0), 0);
    EXPECT_EQ(state() & REG_START_PROMPTS, REG_START_PROMPTS);
    ASSERT_TRUE(run_until([&] { return (state() & REG_DELIVERY_ENDING) != 0; }));
    // The board has stopped and its run-down is over; the register's clock
    // stands still meanwhile, so the quantity stands from one tick count on.
    ASSERT_TRUE(run_until([&] { return stopped(); }));
    for (int i = 0; i < 50; ++i) {
        pass();
        screens();
    }
    advance(990);  // 99 ticks of 10 ms
    for (int i = 0; i < 50; ++i) {
        pass();
        screens();
    }
    EXPECT_EQ(state() & REG_DELIVERY_FINISHED, 0u) << "finished before a second without change";
    EXPECT_TRUE(commands(before).back() != "2") << "the end command before a second without change";
    advance(10);
    ASSERT_TRUE(run_until([&] { return (state() & REG_DELIVERY_ACTIVE) == 0; }));

    // The run command, then the valves: S1 and S2 open, S2 alone from 90.0 L
    // on, both closed once the board stopped at the preset.
    EXPECT_EQ(commands(before).front(), "0");
    const auto out = outputs(before);
    ASSERT_GE(out.size(), 3u) << ::testing::PrintToString(out) << ::testing::PrintToString(meter_lines());
    auto setting_of = [](const std::string& line) { return std::stoul(line.substr(line.find(' ') + 1)); };
    auto qty_of = [](const std::string& line) { return std::stol(line.substr(line.rfind(' ') + 1)); };
    auto mask_of = [](const std::string& line) { return std::stoul(line.substr(0, line.find(' '))); };
    const auto open = std::find_if(out.begin(), out.end(), [&](auto& l) { return setting_of(l) == kValves; });
    ASSERT_NE(open, out.end()) << "S1 and S2 never opened";
    const auto low = std::find_if(open, out.end(), [&](auto& l) { return (setting_of(l) & kValves) == kS2; });
    ASSERT_NE(low, out.end()) << "never S2 alone";
    EXPECT_GE(qty_of(*low), 900) << "low flow before 90.0 L";
    const auto closed = std::find_if(
        low, out.end(), [&](auto& l) { return (mask_of(l) & kValves) == kValves && (setting_of(l) & kValves) == 0; });
    ASSERT_NE(closed, out.end()) << "the valves never closed";
    EXPECT_GE(qty_of(*closed), 1000) << "closed before the preset";

    // The end command only with the bookkeeping, once the quantity stood for
    // a second on the register's clock.
    const auto cmds = commands(before);
    EXPECT_EQ(cmds.back(), "2");
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "2"), 1);

    EXPECT_EQ(state(), 0x000408C0u) << std::hex << state();
    const auto lines = meter_lines();
    const auto begun = std::find(lines.begin(), lines.end(), "Delivery is beginning.");
    const auto ended = std::find(lines.begin(), lines.end(), "Delivery has ended.");
    EXPECT_NE(begun, lines.end());
    EXPECT_NE(ended, lines.end());
    EXPECT_LT(begun, ended);
    std::lock_guard lock(DBmutex);
    EXPECT_EQ(SystemDataRW.saleNumber, 1) << "999999 is followed by 1";
    EXPECT_GE(CalibrationDataRO.lastGrossQty, 1000);
    EXPECT_EQ(CalibrationDataRO.grossShift, CalibrationDataRO.lastGrossQty);
    EXPECT_EQ(CalibrationDataRO.delsThisShift, 1u);
    EXPECT_EQ(CalibrationDataRO.grossOSQty, CalibrationDataRO.lastGrossQty - 1000);
    EXPECT_EQ(CalibrationDataRO.grossOSFlowRate, 6000) << "10 L a second at low flow: 600.0 L a minute";
    EXPECT_EQ(CalibrationDataRW.grossPreset, 0) << "a preset of type Clear is cleared";
}

}  // namespace
