// Settings entered through the field layer, as the setup screens and the host
// enter them (text validated, then written with a commit), across a restart of
// the register: the image saved as an orderly shutdown saves it (the RAM disk,
// then flash), every record forgotten in memory, and the start-up load run
// again from the files. What was entered must read back the same, the class-3
// changes made in calibration mode must have written their audit lines, and
// the event counters must keep what the changes advanced them to.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fields/access/field_access.h"
#include "fields/access/field_side_effects.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "tests/fields/access/log_capture.h"
#include "tests/fields/access/records_fixture.h"

namespace {

constexpr uint8_t Flash = 0;
constexpr uint32_t CounterMaximum = 999999999;

// One setting as a user enters it, in the order a technician would: the
// decimal digits first, since they change how every volume is entered.
struct Setting {
    uint16_t field;
    const char* text;   // what the user types
    const char* audit;  // the audit line of a class-3 field changed in
                        // calibration mode (raw values), or none
};

const Setting kSettings[] = {
    {QVRF_DecimalDigits, "Thousandths", "DecimalDigits, 1, 3"},
    {QVRF_ProductName, "Diesel No. 2", nullptr},
    {QVRF_SaleNumber, "4711", "SaleNumber, 0, 4711"},
    {QVRF_UnitID, "TRUCK-17", nullptr},
    {QVRF_NoFlowTimer, "120", nullptr},
    {QVRF_S1Close, "2.500", "S1Close, 0.000, 2.500"},
    {QVRF_kFactor, "2500.5", "kFactor, 0.000000, 2500.500000"},
    {QVRF_LinearizationFlowRate, "120.5", "LinearizationFlowRate, 0.00, 120.50"},
    {QVRF_PricePerUnit, "3.459", nullptr},
};

class SettingsSurviveRestart : public ClearedRecords {
protected:
    void SetUp() override
    {
        ClearedRecords::SetUp();
        // A cleared register is unsealed: in calibration mode, at the start
        // of a calibration-mode period.
        ASSERT_NE(IOBoardDataRW.registerState & REG_CALIBRATION_MODE, 0u);
        IOBoardDataRW.registerState &= ~(REG_CALIB_EVENT_COUNTED | REG_CONFIG_EVENT_COUNTED);
    }

    static uint8_t Enter(uint16_t field, const char* text)
    {
        FieldStorage value{};
        uint8_t rc = ValidateFieldString(field, text, &value);
        if (rc == fieldrc::Ok)
            rc = SetFieldValue(field, &value, true, false);
        return rc;
    }

    static uint32_t Counter(uint16_t field) { return Read<uint32_t>(field); }

    // The register stops in order and starts again: the image is saved, every
    // record in memory is overwritten, and the start-up load reads the files.
    static void Restart()
    {
        WriteCalibrationData(Flash);
        {
            std::lock_guard lock(DBmutex);
            std::memset(&NVSRAM, 0x5A, sizeof NVSRAM);
            forget(CalibrationDataRO);
            forget(CalibrationDataWM);
            forget(CalibrationDataRW);
            forget(SystemDataWM);
            forget(SystemDataRW);
            forget(SystemDataFactory);
            forget(IOBoardDataFactory);
            forget(IOBoardDataRW);
            forget(IOBoardDataWM);
            forget(SDXDataFactory);
            forget(SDXDataRW);
            forget(SDXDataWM);
        }
        ASSERT_FALSE(ReadActiveDataStructures()) << "a record was found damaged at the start";
    }

private:
    template <typename Record>
    static void forget(Record& record)
    {
        std::memset(&record, 0x5A, sizeof record);
    }
};

TEST_F(SettingsSurviveRestart, EverySettingReadsBackAfterARestartAndTheClassThreeOnesAreAudited)
{
    // The fixture's Clear All is audited first.
    std::vector<std::string> entered, expectedAudit{"Clear All"};
    for (const Setting& s : kSettings) {
        const std::string before = Text(s.field);
        ASSERT_EQ(Enter(s.field, s.text), 0) << s.field;
        entered.push_back(Text(s.field));
        EXPECT_NE(entered.back(), before) << s.field << " did not change";
        if (s.audit)
            expectedAudit.push_back(s.audit);
    }

    Restart();
    for (size_t i = 0; i < std::size(kSettings); ++i)
        EXPECT_EQ(Text(kSettings[i].field), entered[i]) << kSettings[i].field;
    EXPECT_EQ(logcapture::AuditLines(), expectedAudit);
}

// Each setting entered last before the restart: a later change that commits
// the same record must not be what saves it. A setter that stores its value
// without committing it reads back until the register stops, and then the
// value is gone.
class SettingEnteredLast : public SettingsSurviveRestart, public ::testing::WithParamInterface<size_t> { };

TEST_P(SettingEnteredLast, ReadsBackAfterARestart)
{
    const size_t last = GetParam();
    for (size_t i = 0; i <= last; ++i)
        ASSERT_EQ(Enter(kSettings[i].field, kSettings[i].text), 0) << kSettings[i].field;
    const std::string entered = Text(kSettings[last].field);

    Restart();
    EXPECT_EQ(Text(kSettings[last].field), entered);
}

INSTANTIATE_TEST_SUITE_P(EachRow, SettingEnteredLast, ::testing::Range(size_t{0}, std::size(kSettings)),
                         [](const ::testing::TestParamInfo<size_t>& row) {
                             return "Field" + std::to_string(kSettings[row.param].field);
                         });

TEST_F(SettingsSurviveRestart, ACalibrationModePeriodAdvancesEachCounterOnceAndTheCountsAreKept)
{
    const uint32_t calib = Counter(QVRF_CalibEvent);
    const uint32_t config = Counter(QVRF_ConfigEvent);
    // Two configuration changes and two calibration changes in one period.
    ASSERT_EQ(Enter(QVRF_DecimalDigits, "Thousandths"), 0);
    ASSERT_EQ(Enter(QVRF_DecimalDigits, "Hundredths"), 0);
    ASSERT_EQ(Enter(QVRF_kFactor, "250.5"), 0);
    ASSERT_EQ(Enter(QVRF_LinearizationFlowRate, "120.5"), 0);
    EXPECT_EQ(Counter(QVRF_CalibEvent), calib + 1);
    EXPECT_EQ(Counter(QVRF_ConfigEvent), config + 1);

    Restart();
    EXPECT_EQ(Counter(QVRF_CalibEvent), calib + 1);
    EXPECT_EQ(Counter(QVRF_ConfigEvent), config + 1);
}

TEST_F(SettingsSurviveRestart, ACounterAtItsLargestValueStaysThereAcrossARestart)
{
    uint32_t largest = CounterMaximum;
    ASSERT_EQ(UpdateConfigEvent(&largest, true, false), 0);
    ASSERT_EQ(Enter(QVRF_DecimalDigits, "Thousandths"), 0);
    EXPECT_EQ(Counter(QVRF_ConfigEvent), CounterMaximum);

    Restart();
    EXPECT_EQ(Counter(QVRF_ConfigEvent), CounterMaximum);
    EXPECT_EQ(Text(QVRF_DecimalDigits), "Thousandths");
}

TEST_F(SettingsSurviveRestart, AChangeMadeWhileSealedIsKeptButNeitherAuditedNorCounted)
{
    IOBoardDataRW.registerState &= ~REG_CALIBRATION_MODE;
    ASSERT_EQ(UpdateIOBoardDataRW(), 0);
    const uint32_t config = Counter(QVRF_ConfigEvent);
    ASSERT_EQ(Enter(QVRF_DecimalDigits, "Whole"), 0);

    Restart();
    EXPECT_EQ(Text(QVRF_DecimalDigits), "Whole");
    EXPECT_EQ(Counter(QVRF_ConfigEvent), config);
    EXPECT_EQ(IOBoardDataRW.registerState & REG_CALIBRATION_MODE, 0u) << "the register started unsealed";
    for (const std::string& line : logcapture::AuditLines())
        EXPECT_EQ(line.find("DecimalDigits"), std::string::npos) << line;
}

}  // namespace
