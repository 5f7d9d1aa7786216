// The side effects of field changes on records freshly rebuilt from their
// defaults: the event counters, the decimal-digit change with its range check
// and rescale, the linearisation check, the user key and security cycle, the
// end of a shift and the register's writers. Changes are judged in the
// records, the record image and the log files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "fields/access/field_access.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/register_settings_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "platform/root_prefix.h"
#include "tests/fields/access/log_capture.h"
#include "tests/fields/access/records_fixture.h"
#include "tests/fields/field_neighbour_fakes.h"

namespace {

// Written to QVRF_UserSecurity and compared with SystemDataRW.securityLevel in the key test; a
// write of 2 is refused with 113.
constexpr uint8_t Locked = 0;
constexpr uint8_t UnLocked = 1;

// Starts each test from cleared records in calibration mode, with both event-counted flags down
// and the list of faked neighbour calls empty, so a test sees only the effects of its own writes.
class SideEffects : public ClearedRecords {
protected:
    void SetUp() override
    {
        ClearedRecords::SetUp();
        // Counting happens only in calibration mode. A fatal failure in SetUp makes gtest skip the
        // test body, so a wrong start shows here and not as a puzzling counter value later.
        ASSERT_NE(IOBoardDataRW.registerState & REG_CALIBRATION_MODE, 0u);  // a cleared register is unsealed
        NewCalibrationPeriod();
        FieldNeighbourCalls().clear();
    }
    static void NewCalibrationPeriod()
    {
        // Lowers only the two flags that say a change has already been counted and leaves the
        // calibration mode bit alone, so the next counted change advances its counter again. Just
        // the working copy changes; nothing is committed.
        IOBoardDataRW.registerState &= ~(REG_CALIB_EVENT_COUNTED | REG_CONFIG_EVENT_COUNTED);
    }
    // Reads the whole message log again on each call and keeps, in file order, the text behind the
    // eight characters of "[SHIFT],", leading blanks dropped. A log that does not exist yet gives
    // an empty list, so callers compare against a count taken beforehand.
    static std::vector<std::string> ShiftLines()
    {
        std::vector<std::string> lines;
        std::ifstream in(qv_path("/root/Message_Log/Message_Log.log"));
        std::string line;
        while (std::getline(in, line))
            if (const size_t at = line.find("[SHIFT],"); at != std::string::npos)
                lines.push_back(line.substr(line.find_first_not_of(' ', at + 8)));
        return lines;
    }
    // Counts the recorded calls whose text begins with the given name: rfind with position 0 can
    // match only at the start. The count runs from the last clear() of the list, so clear it after
    // the set-up writes.
    static size_t BoardPushes()
    {
        size_t pushes = 0;
        for (const auto& call : FieldNeighbourCalls())
            pushes += call.rfind("QVP02IOMustSetField", 0) == 0 ? 1 : 0;
        return pushes;
    }
};

}  // namespace

TEST_F(SideEffects, ACountedChangeAdvancesItsCounterOncePerCalibrationModePeriod)
{
    const uint32_t configuration = SystemDataFactory.configurationEvent;
    const uint32_t calibration = SystemDataFactory.calibrationEvent;
    const auto auditBefore = logcapture::AuditLines().size();
    // Three counted writes, one step: the first raises the period's flag, and the other two find
    // it up and leave the counter alone.
    EXPECT_EQ(Write<uint8_t>(QVRF_Jurisdiction, 2), 0);
    EXPECT_EQ(Write<uint8_t>(QVRF_Jurisdiction, 3), 0);
    EXPECT_EQ(Write<uint8_t>(QVRF_HoseResetOption, 1), 0);
    EXPECT_EQ(SystemDataFactory.configurationEvent, configuration + 1) << "once for the whole period";
    EXPECT_EQ(SystemDataFactory.calibrationEvent, calibration) << "no weights-and-measures change";
    EXPECT_EQ(NVSRAM.SystemDataFactory.record.configurationEvent, configuration + 1) << "committed";
    // The mode already holds 1, yet the counter still advances: it follows the accepted write, not
    // a difference in value. The audit below does look for a difference and so gets no line from
    // this write.
    EXPECT_EQ(Write<uint8_t>(QVRF_LinearizationMode, 1), 0);
    EXPECT_EQ(SystemDataFactory.calibrationEvent, calibration + 1);
    EXPECT_NE(IOBoardDataRW.registerState & REG_CALIB_EVENT_COUNTED, 0u);

    // Class-3 changes in calibration mode are audited, counted or not.
    const auto audit = logcapture::AuditLines();
    ASSERT_EQ(audit.size(), auditBefore + 3) << "the mode was already Setup: no change to audit";
    EXPECT_EQ(audit[auditBefore].rfind("Jurisdiction, ", 0), 0u) << audit[auditBefore];

    // Sealed, nothing is counted.
    IOBoardDataRW.registerState &= ~REG_CALIBRATION_MODE;
    // The flags must come down here. Left up from the writes above, they would stop the count by
    // themselves, and the check would say nothing about the missing calibration mode bit.
    NewCalibrationPeriod();
    EXPECT_EQ(Write<uint8_t>(QVRF_Jurisdiction, 1), 0);
    EXPECT_EQ(SystemDataFactory.configurationEvent, configuration + 1);
    // Fields that no counter follows although they are of class 3.
    IOBoardDataRW.registerState |= REG_CALIBRATION_MODE;
    EXPECT_EQ(Write<uint8_t>(QVRF_DeliveryTicket, 3), 0);
    EXPECT_EQ(SetFieldValue(QVRF_MonetaryUOM, const_cast<char*>("EUR"), true, false), 0);
    EXPECT_EQ(SystemDataFactory.configurationEvent, configuration + 1);
}

TEST_F(SideEffects, ACounterAtItsLargestValueStaysThereAndThePeriodStillCounts)
{
    // One more step would give 1000000000, a tenth digit. The update still returns 0 and raises
    // the flag, so a full counter is not treated as a failure.
    SystemDataFactory.configurationEvent = 999999999;
    ASSERT_EQ(UpdateSystemDataFactory(), 0);
    EXPECT_EQ(UpdateConfigEventCounter(), 0);
    EXPECT_EQ(SystemDataFactory.configurationEvent, 999999999u);
    EXPECT_NE(IOBoardDataRW.registerState & REG_CONFIG_EVENT_COUNTED, 0u);

    // A damaged record stops the count: the period is tried again later.
    NewCalibrationPeriod();
    // With the record marked as damaged the update returns 50 and leaves the flag down. Were the
    // flag raised here, the change would never be counted in this period.
    SystemDataFactory.Header.crcError = 1;
    EXPECT_EQ(UpdateCalibEventCounter(), 50);
    EXPECT_EQ(IOBoardDataRW.registerState & REG_CALIB_EVENT_COUNTED, 0u);
}

TEST_F(SideEffects, VolumesRescaleRoundingHalvesAwayFromZero)
{
    struct Case {
        int64_t value;
        uint8_t from, to;
        int64_t expected;
    };
    // From two digits to one, 12345 becomes 1234.5 and so 1235, while 12344 becomes 1234.4 and so
    // 1234; negative values mirror this. From three digits to none, 5 is 0.005 and vanishes, while
    // 500 is exactly one half and becomes 1. The products with 10^3 and 10^9 need the 64-bit type:
    // 999999999000 is already far beyond 32 bits.
    const Case cases[] = {
        {12345, 2, 1, 1235},   {12344, 2, 1, 1234},    {-12345, 2, 1, -1235},
        {-12344, 2, 1, -1234}, {12345, 1, 3, 1234500}, {999999999, 0, 3, 999999999000},
        {5, 3, 0, 0},          {500, 3, 0, 1},         {-999999999, 0, 9, -999999999000000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RescaleVolume(c.value, c.from, c.to), c.expected)
            << c.value << " " << int(c.from) << "->" << int(c.to);
}

TEST_F(SideEffects, ADecimalChangeThatWouldOverflowATotalIsRefusedBeforeAnythingHappens)
{
    ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 0), 0);
    CalibrationDataRO.grossTotal = 999999999;
    ASSERT_EQ(UpdateCalibrationDataRO(), 0);
    // The node is marked online so that the absence of pushes further down cannot be put down to
    // an offline board. The call list is emptied after the set-up writes, which may have left
    // entries of their own.
    QVP02IOStatus[SystemDataWM.ioNode] = QVP02IO_NODE_ONLINE;
    FieldNeighbourCalls().clear();
    const uint32_t configuration = SystemDataFactory.configurationEvent;
    // A copy of the entire record image, taken once the set-up is committed. Comparing all its
    // bytes also catches a change in a record that the test does not name.
    std::vector<unsigned char> image(sizeof NVSRAM);
    std::memcpy(image.data(), &NVSRAM, sizeof NVSRAM);

    EXPECT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 3), 113);
    EXPECT_EQ(IOBoardDataWM.decimals, 0);
    // OldDecimals marks a rescale still to be done. It has to be back at its idle value even after
    // a refusal, or a later step could take the refused change as still open.
    EXPECT_EQ(OldDecimals, DecimalsNothingPending);
    EXPECT_EQ(std::memcmp(image.data(), &NVSRAM, sizeof NVSRAM), 0) << "the image is unchanged";
    EXPECT_EQ(BoardPushes(), 0u) << "nothing is sent";
    EXPECT_EQ(SystemDataFactory.configurationEvent, configuration);

    // A product that is not active is checked in its stored copy.
    CalibrationDataRO.grossTotal = 0;
    ASSERT_EQ(UpdateCalibrationDataRO(), 0);
    // The active product's total is back at 0, so only product 7 can cause the refusal. At three
    // digits its 2000000 would become 2000000000, which a signed 32-bit number could hold, so the
    // limit is tighter than the type. At two digits it becomes 200000000 and passes.
    NVSRAM.CalibrationDataRO[7].record.netShift = 2000000;
    auto& p7 = NVSRAM.CalibrationDataRO[7].record;
    // Writing straight into the image bypasses the commit, so the checksum has to be renewed after
    // the last field is changed; otherwise the record no longer matches it.
    p7.Header.crc = CalculateStructCRC(&p7, sizeof p7);
    EXPECT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 3), 113);
    EXPECT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 2), 0) << "999999999 and 200000000 fit";
    EXPECT_EQ(IOBoardDataWM.decimals, 2);
}

TEST_F(SideEffects, TheHostCodesTheDecimalDigitsItsOwnWay)
{
    struct Case {
        uint8_t host;
        uint8_t rc;
        uint8_t stored;
    };
    // The host's 0 and 2 trade places (0 stores two digits, 2 stores none), while 1 and 3 mean
    // themselves. The rows depend on their order: the refused 4 leaves the 3 stored by the row
    // before it, and that is also what reads back.
    const Case cases[] = {{0, 0, 2}, {1, 0, 1}, {2, 0, 0}, {3, 0, 3}, {4, 113, 3}};
    for (const auto& c : cases) {
        uint8_t value = c.host;
        EXPECT_EQ(SetFieldValue(QVRF_DecimalDigits, &value, true, true), c.rc) << int(c.host);
        EXPECT_EQ(IOBoardDataWM.decimals, c.stored) << int(c.host);
        // A start value that no row expects, so a read that reports success without storing
        // anything is noticed.
        uint8_t back = 99;
        EXPECT_EQ(GetFieldValue(QVRF_DecimalDigits, &back, true), 0);
        EXPECT_EQ(back, c.rc == 0 ? c.host : 3) << int(c.host);
    }
    EXPECT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 10), 113);
}

TEST_F(SideEffects, ADecimalChangeRescalesTheBoardsFlowRates)
{
    // The digits are set before the rates because a stored rate is a whole number in the current
    // digits: 12345 means 123.45 here and would mean something else after a change.
    ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 2), 0);
    ASSERT_EQ(Write<int32_t>(QVRF_MinimumMeterFlowRate, 12345), 0);
    ASSERT_EQ(Write<int32_t>(QVRF_MaximumMeterFlowRate, 12344), 0);
    // The digital valve's volumes and rates follow too.
    IOBoardDataWM.DigitalValve.lowFlowVolume = 12345;
    IOBoardDataWM.DigitalValve.endFlowDeadBand2 = -12344;
    ASSERT_EQ(UpdateIOBoardDataWM(), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 1), 0);
    EXPECT_EQ(Read<int32_t>(QVRF_MinimumMeterFlowRate), 1235);
    EXPECT_EQ(Read<int32_t>(QVRF_MaximumMeterFlowRate), 1234);
    EXPECT_EQ(NVSRAM.IOBoardDataWM.record.Qmin, 1235) << "committed";
    EXPECT_EQ(NVSRAM.IOBoardDataWM.record.DigitalValve.lowFlowVolume, 1235);
    EXPECT_EQ(NVSRAM.IOBoardDataWM.record.DigitalValve.endFlowDeadBand2, -1234);
    // Going up again does not bring back what was rounded off: 12345 became 1235 at one digit, and
    // 1235 times 100 is 123500, not 123450.
    ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 3), 0);
    EXPECT_EQ(Read<int32_t>(QVRF_MinimumMeterFlowRate), 123500);
    EXPECT_EQ(OldDecimals, DecimalsNothingPending);
}

TEST_F(SideEffects, ADecimalChangeRescalesEveryProductsVolumes)
{
    ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 1), 0);
    for (uint8_t p = 0; p < NUM_PRODUCTS; ++p) {
        auto& ro = NVSRAM.CalibrationDataRO[p].record;
        // A different total per product, so a value written to the wrong product shows up. From
        // one digit to three each is multiplied by 100: product 3 goes from 1003 to 100300, and
        // then to 10030 at two digits.
        ro.grossTotal = 1000 + p;
        ro.netShift = 7;
        ro.Header.crc = CalculateStructCRC(&ro, sizeof ro);
    }
    // Loads the working records from the edited image. Without this the active product would still
    // hold its old volumes in memory, and the change below would work from those.
    ReadNVRAMStructures();
    ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 3), 0);
    for (uint8_t p = 0; p < NUM_PRODUCTS; ++p) {
        EXPECT_EQ(NVSRAM.CalibrationDataRO[p].record.grossTotal, (1000 + p) * 100) << int(p);
        EXPECT_EQ(NVSRAM.CalibrationDataRO[p].record.netShift, 700) << int(p);
    }
    ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 2), 0);
    EXPECT_EQ(NVSRAM.CalibrationDataRO[3].record.grossTotal, 10030);
    // The rescale has to work through the other products as well; afterwards the default product
    // must be the active one again, or later reads and writes would reach the wrong records.
    EXPECT_EQ(IOBoardDataRW.activeCalibration, IOBoardDataRW.defaultCalibration);
}

// Each product's own volumes, as its stored records hold them, through a
// change from two decimals to one and then to three: the presets (of product
// 0 alone unless every product keeps its presets, preset types 2 and 3), the
// first stage's close, the shift quantities and the totalisers. Halves round
// away from zero, a negative total like its positive counterpart. A k-factor
// below the floor of the new digits (10^3 at three) becomes 0.
TEST_F(SideEffects, EveryProductsVolumesFollowTheDecimalDigitsOneByOne)
{
    struct Case {
        uint8_t presetType;
        bool everyProductsPresets;
    };
    for (const Case c : {Case{0, false}, Case{2, true}, Case{3, true}, Case{4, false}}) {
        SCOPED_TRACE(int(c.presetType));
        ClearAll = 0;
        // Each preset type starts from reset records, since the pass before leaves three digits
        // and rounded volumes behind.
        ASSERT_EQ(EditQVRReset(false), 0);
        ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 2), 0);
        ASSERT_EQ(Write<uint8_t>(QVRF_PresetType, c.presetType), 0);
        // Product p: ...5 and ...4 in the last digit, distinct per product; a
        // k-factor that fits three decimals for the odd products only.
        auto odd = [](uint8_t p) { return 12345 + 10 * p; };
        // The names speak of the last digit, not of the product number: product 1 gets 12355 and
        // 12354. At one digit these become 1236 and 1235, which is why the expectations below read
        // 1235 + p and 1234 + p.
        auto even = [](uint8_t p) { return 12344 + 10 * p; };
        for (uint8_t p = 0; p < NUM_PRODUCTS; ++p) {
            auto& ro = NVSRAM.CalibrationDataRO[p].record;
            ro.grossShift = odd(p);
            ro.netShift = even(p);
            ro.grossTotal = odd(p);
            ro.netTotal = -odd(p);
            ro.Header.crc = CalculateStructCRC(&ro, sizeof ro);
            auto& wm = NVSRAM.CalibrationDataWM[p].record;
            wm.s1Close = odd(p);
            // Both values lie on either side of the floor of 1000 that holds at three digits: 500
            // is dropped to 0 and 5000 stays. At one digit both are kept.
            wm.kFactor = p % 2 == 0 ? 500.0 : 5000.0;
            wm.Header.crc = CalculateStructCRC(&wm, sizeof wm);
            auto& rw = NVSRAM.CalibrationDataRW[p].record;
            rw.grossPreset = odd(p);
            rw.netPreset = even(p);
            rw.Header.crc = CalculateStructCRC(&rw, sizeof rw);
        }
        ReadNVRAMStructures();

        struct Step {
            uint8_t decimals;
            int32_t (*up)(int32_t tenths);  // the value of a tenth-rounded 12345 + 10p
        };
        const Step steps[] = {{1, [](int32_t v) { return v; }}, {3, [](int32_t v) { return v * 100; }}};
        // The steps build on each other, so the second starts from the already rounded volumes:
        // product 0's gross total runs 12345, 1235, 123500.
        for (const Step& s : steps) {
            SCOPED_TRACE(int(s.decimals));
            ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, s.decimals), 0);
            for (uint8_t p = 0; p < NUM_PRODUCTS; ++p) {
                SCOPED_TRACE(int(p));
                const auto& ro = NVSRAM.CalibrationDataRO[p].record;
                const auto& wm = NVSRAM.CalibrationDataWM[p].record;
                const auto& rw = NVSRAM.CalibrationDataRW[p].record;
                // Copied out of the packed records: a member may lie unaligned.
                struct {
                    // The initialiser fills these members by position, so their order and the
                    // order of the values behind the closing brace must change together.
                    int32_t grossShift, netShift, grossTotal, netTotal, s1Close, grossPreset, netPreset;
                    double kFactor;
                } const stored{ro.grossShift, ro.netShift,    ro.grossTotal, ro.netTotal,
                               wm.s1Close,    rw.grossPreset, rw.netPreset,  wm.kFactor};
                EXPECT_EQ(stored.grossShift, s.up(1235 + p));
                EXPECT_EQ(stored.netShift, s.up(1234 + p));
                EXPECT_EQ(stored.grossTotal, s.up(1235 + p));
                EXPECT_EQ(stored.netTotal, -s.up(1235 + p));
                EXPECT_EQ(stored.s1Close, s.up(1235 + p));
                // Where the products do not keep presets of their own, the presets of products 1
                // and up must stay exactly as written: product 1 still holds 12355 after both
                // steps.
                const bool rescaled = p == 0 || c.everyProductsPresets;
                EXPECT_EQ(stored.grossPreset, rescaled ? s.up(1235 + p) : odd(p));
                EXPECT_EQ(stored.netPreset, rescaled ? s.up(1234 + p) : even(p));
                EXPECT_EQ(stored.kFactor, s.decimals == 3 && p % 2 == 0 ? 0.0 : (p % 2 == 0 ? 500.0 : 5000.0));
            }
            EXPECT_EQ(IOBoardDataRW.activeCalibration, IOBoardDataRW.defaultCalibration);
            EXPECT_EQ(OldDecimals, DecimalsNothingPending);
        }
    }
}

// A level that may not change the product cannot reach the other products:
// the change of either kind of decimals is refused before anything changes,
// rather than made for the active product alone.
TEST_F(SideEffects, DecimalChangesThatCouldNotReachEveryProductAreRefused)
{
    ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 1), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_MonetaryDecimals, 2), 0);
    NVSRAM.CalibrationDataRO[5].record.grossTotal = 1234;
    auto& p5 = NVSRAM.CalibrationDataRO[5].record;
    p5.Header.crc = CalculateStructCRC(&p5, sizeof p5);
    ReadNVRAMStructures();
    // Lowered only after the set-up, whose own writes need a sufficient level. Product 5 is given
    // a total because it is not the active product and must be reached by a switch.
    FakeSecurityLevel = 0;
    EXPECT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 3), fieldrc::SecurityTooLow);
    EXPECT_EQ(IOBoardDataWM.decimals, 1);
    EXPECT_EQ(OldDecimals, DecimalsNothingPending);
    EXPECT_EQ(Write<uint8_t>(QVRF_MonetaryDecimals, 4), fieldrc::SecurityTooLow);
    EXPECT_EQ(SystemDataWM.monetaryPrecision, 2);
    EXPECT_EQ(Write<uint8_t>(QVRF_MonetaryDecimals, 2), 0) << "no change, nothing to reach";
    FakeSecurityLevel = 4;
    ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 3), 0);
    // 1234 times 100: the full factor from one digit to three shows that the refused attempt had
    // not already rescaled this product.
    EXPECT_EQ(NVSRAM.CalibrationDataRO[5].record.grossTotal, 123400);
}

TEST_F(SideEffects, AMonetaryDecimalChangeRoundsEveryPrice)
{
    // Four decimals first, so that 1.2345 can be entered unrounded and the cut to two has
    // something to round.
    ASSERT_EQ(Write<uint8_t>(QVRF_MonetaryDecimals, 4), 0);
    ASSERT_EQ(Write<double>(QVRF_PricePerUnit, 1.2345), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_MonetaryDecimals, 2), 0);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_PricePerUnit), 1.23);
    EXPECT_EQ(OldMonetaryPrecision, MonetaryPrecisionNothingPending);
}

TEST_F(SideEffects, TheLinearisationTableIsCheckedSortedOrSwitchedToSetup)
{
    struct Point {
        double flowRate, error;
    };
    struct Case {
        const char* what;
        std::vector<Point> points;
        double maxDelta;
        uint8_t rc;
        uint8_t mode;
    };
    // Code 123 stands for a repeated flow rate and 124 for too large an error step. From 0.1 to
    // 0.4 is 0.3, beyond 0.2; from 0.1 to 0.3004 is 0.2004, which at three decimals equals the
    // maximum and passes. An empty table returns 0 and still ends in Setup, so the return code
    // alone does not tell the mode. A bad maximum is refused with 113, yet the mode written stays:
    // the row before it left 1, and 0 is expected.
    const Case cases[] = {
        {"sorted descending", {{10, 0.1}, {30, 0.2}, {20, 0.15}}, 0.5, 0, 0},
        {"two points at one flow rate", {{10, 0.1}, {10, 0.2}}, 0.5, 123, 1},
        {"an error step beyond the maximum", {{10, 0.1}, {20, 0.4}}, 0.2, 124, 1},
        {"a step equal to the maximum at 3 decimals", {{10, 0.1}, {20, 0.3004}}, 0.2, 0, 0},
        {"an error beyond 3 %", {{10, 3.5}}, 0.5, 113, 1},
        {"a flow rate beyond 9999.99", {{10000, 0.1}}, 0.5, 113, 1},
        {"no point at all", {}, 0.5, 0, 1},
        {"a maximum delta beyond 1", {{10, 0.1}}, 1.5, 113, 0},
        {"a maximum delta that is no number", {{10, 0.1}}, std::nan(""), 113, 0},
    };
    for (const auto& c : cases) {
        // The table is cleared for each case, so points of a longer earlier case cannot take part
        // in a shorter one; entries left at zero are not treated as points.
        std::memset(CalibrationDataWM.Linear, 0, sizeof CalibrationDataWM.Linear);
        // A Point lists the flow rate first, the record's entry the error first, so the two are
        // swapped on the way in.
        for (size_t i = 0; i < c.points.size(); ++i)
            CalibrationDataWM.Linear[i] = {c.points[i].error, c.points[i].flowRate};
        CalibrationDataWM.maxDeltaLinearError = c.maxDelta;
        EXPECT_EQ(Write<uint8_t>(QVRF_LinearizationMode, 0), c.rc) << c.what;
        EXPECT_EQ(CalibrationDataWM.linearize, c.mode) << c.what;
        EXPECT_EQ(NVSRAM.CalibrationDataWM[0].record.linearize, c.mode) << c.what << ": committed";
    }
    // The accepted table went back sorted, each error with its flow rate.
    std::memset(CalibrationDataWM.Linear, 0, sizeof CalibrationDataWM.Linear);
    CalibrationDataWM.Linear[0] = {0.1, 10};
    CalibrationDataWM.Linear[1] = {0.2, 30};
    CalibrationDataWM.Linear[2] = {0.15, 20};
    CalibrationDataWM.maxDeltaLinearError = 0.5;
    ASSERT_EQ(Write<uint8_t>(QVRF_LinearizationMode, 0), 0);
    EXPECT_DOUBLE_EQ(CalibrationDataWM.Linear[0].flowRate, 30);
    EXPECT_DOUBLE_EQ(CalibrationDataWM.Linear[0].error, 0.2);
    EXPECT_DOUBLE_EQ(CalibrationDataWM.Linear[1].flowRate, 20);
    EXPECT_DOUBLE_EQ(CalibrationDataWM.Linear[1].error, 0.15);
    EXPECT_DOUBLE_EQ(CalibrationDataWM.Linear[2].flowRate, 10);
}

TEST_F(SideEffects, TheUserKeyUnlocksAndTheSecurityLocks)
{
    auto setKey = [] { return std::string(SystemDataRW.userSetKey); };
    auto key = [](const char* text) { return SetFieldValue(QVRF_UserKey, const_cast<char*>(text), true, false); };
    // The lock must be closed first: while it is open, an entered key is not compared but becomes
    // the new set key, as "5678" does below.
    ASSERT_EQ(Write<uint8_t>(QVRF_UserSecurity, Locked), 0);

    // As it leaves the factory the register has no user key: nothing opens
    // the lock, an empty entry least of all.
    std::strcpy(SystemDataRW.userSetKey, "");
    for (const char* entry : {"", "1234"}) {
        EXPECT_EQ(key(entry), 113) << "'" << entry << "' without a user key";
        EXPECT_EQ(SystemDataRW.securityLevel, Locked) << "'" << entry << "' without a user key";
    }

    // A wrong key is refused and not kept: nothing of it is left to show.
    std::strcpy(SystemDataRW.userSetKey, "1234");
    EXPECT_EQ(key("9999"), 113);
    EXPECT_EQ(SystemDataRW.securityLevel, Locked) << "a wrong key";
    EXPECT_STREQ(SystemDataRW.userKey, "");
    EXPECT_STREQ(NVSRAM.SystemDataRW.record.userKey, "");
    EXPECT_EQ(key(""), 113) << "an empty key";
    EXPECT_EQ(key("1234"), 0);
    EXPECT_EQ(SystemDataRW.securityLevel, UnLocked) << "the right key";
    EXPECT_EQ(NVSRAM.SystemDataRW.record.securityLevel, UnLocked) << "persisted";
    EXPECT_EQ(key("5678"), 0);
    EXPECT_EQ(setKey(), "5678") << "a key entered while unlocked replaces the set key";
    EXPECT_EQ(std::string(NVSRAM.SystemDataRW.record.userSetKey), "5678");
    // The refused text must leave the accepted "5678" in place, because the next write stays
    // unlocked only with a key that matches.
    EXPECT_EQ(key("12345678901"), 113) << "eleven characters";

    // Unlocked with a key that matches stays unlocked; locking clears the key.
    EXPECT_EQ(Write<uint8_t>(QVRF_UserSecurity, UnLocked), 0);
    EXPECT_EQ(SystemDataRW.securityLevel, UnLocked);
    EXPECT_EQ(Write<uint8_t>(QVRF_UserSecurity, Locked), 0);
    EXPECT_STREQ(SystemDataRW.userKey, "");
    EXPECT_STREQ(NVSRAM.SystemDataRW.record.userKey, "");
    // Unlocking without the key is undone.
    EXPECT_EQ(Write<uint8_t>(QVRF_UserSecurity, UnLocked), 0);
    EXPECT_EQ(SystemDataRW.securityLevel, Locked);
    EXPECT_EQ(Write<uint8_t>(QVRF_UserSecurity, 2), 113);
}

TEST_F(SideEffects, EndingAShiftPrintsTheTicketBetweenTheTwoShiftMessages)
{
    // Static, because the ticket callback below captures nothing and can reach only objects of
    // static duration. They outlive the test, so the list is emptied before use.
    static std::vector<std::string> order;
    static size_t linesAtPrint = 0;
    order.clear();
    // The last entry stands in for the ticket printer and notes how many shift lines the log holds
    // at that moment. One more than before means that the ending message is already written and
    // the beginning message is not.
    SetUpperLayerCalls({nullptr, nullptr, nullptr, [] { return FakeSecurityLevel; }, &FakeMassMeterConnected, nullptr,
                        [] {
                            linesAtPrint = ShiftLines().size();
                            order.emplace_back("PrintShiftTicket");
                            return uint8_t{0};
                        }});
    const auto before = ShiftLines().size();
    // The option counts Yes as 0 and No as 1, so it is the write of 0 that ends the shift; the
    // field then goes back to 1 by itself.
    EXPECT_EQ(Write<uint8_t>(QVRF_ClearShift, 1), 0);
    EXPECT_TRUE(order.empty()) << "No ends nothing";
    EXPECT_EQ(Write<uint8_t>(QVRF_ClearShift, 0), 0);
    ASSERT_EQ(order.size(), 1u);
    const auto lines = ShiftLines();
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_EQ(lines[before], "Current shift is ending.");
    EXPECT_EQ(lines[before + 1], "New shift is beginning.");
    EXPECT_EQ(linesAtPrint, before + 1) << "the ticket comes between the two messages";
    EXPECT_EQ(Read<uint8_t>(QVRF_ClearShift), 1) << "idle again";
    EXPECT_TRUE(RegisterCommand) << "a local write";
    uint8_t yes = 0;
    EXPECT_EQ(SetFieldValue(QVRF_ClearShift, &yes, true, true), 0);
    EXPECT_FALSE(RegisterCommand) << "a host write";
    EXPECT_EQ(Write<uint8_t>(QVRF_ClearShift, 2), 113);
}

TEST_F(SideEffects, TheRegistersWritersCheckWhatTheyStore)
{
    // NaN compares false with every bound, so a check that only asks whether a value is too small
    // or too large would let it pass; infinity tests the upper bound.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        uint8_t (*writer)(const void*, bool, bool);
        double real;
        int32_t whole;
        bool isReal;
        uint8_t rc;
    };
    // The order of the rows matters for the checks after the loop: the refused gross shift,
    // delivery count and densities follow accepted ones, so finding 999999999, 12 and 0.85
    // afterwards proves that a refusal stores nothing. 1000000000 would fit the 32-bit type; the
    // limit is nine digits.
    const Case cases[] = {
        {"gross shift 999999999", UpdateGrossShift, 0, 999999999, false, 0},
        {"gross shift beyond", UpdateGrossShift, 0, 1000000000, false, 113},
        {"net shift negative", UpdateNetShift, 0, -1, false, 113},
        {"deliveries this shift", UpdateDelsThisShift, 0, 12, false, 0},
        {"deliveries negative", UpdateDelsThisShift, 0, -1, false, 113},
        {"density", UpdateDensity, 0.85, 0, true, 0},
        {"density beyond 999.999", UpdateDensity, 1000, 0, true, 113},
        {"density NaN", UpdateDensity, nan, 0, true, 113},
        {"pressure infinite", UpdateMaxRawPressure, inf, 0, true, 113},
        {"pressure", UpdateMaxRawPressure, 12.5, 0, true, 0},
    };
    for (const auto& c : cases) {
        // The writers take an untyped pointer and read the type their field has, so isReal must
        // match the writer; a wrong choice would hand over the unused zero member.
        const void* value = c.isReal ? static_cast<const void*>(&c.real) : static_cast<const void*>(&c.whole);
        EXPECT_EQ(c.writer(value, true, false), c.rc) << c.what;
    }
    EXPECT_EQ(CalibrationDataRO.grossShift, 999999999);
    EXPECT_EQ(NVSRAM.CalibrationDataRO[0].record.grossShift, 999999999);
    EXPECT_EQ(CalibrationDataRO.delsThisShift, 12u);
    EXPECT_DOUBLE_EQ(IOBoardDataRW.density, 0.85);
    EXPECT_DOUBLE_EQ(IOBoardDataRW.maxdP, 12.5);
    // The host sends this value as a four-byte float, where a local caller passes a double; the
    // last argument tells the writer which one to read. 3.25 is exact in both, so no rounding
    // blurs the comparison.
    const float hostForm = 3.25F;
    EXPECT_EQ(UpdateDensity(&hostForm, false, true), 0);
    EXPECT_DOUBLE_EQ(IOBoardDataRW.density, 3.25);
    // Comes last because the mark makes the record unusable: even the valid value 1 is now
    // answered with 50.
    CalibrationDataRO.Header.crcError = 1;
    const int32_t one = 1;
    EXPECT_EQ(UpdateGrossShift(&one, true, false), 50);
}
