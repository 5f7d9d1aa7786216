// The digital inputs, outputs and solenoid outputs of the I/O board and the
// sensor board through the field layer, on records freshly rebuilt from their
// defaults: the air eliminator and its solenoid, the deadman timing an output
// gets back, the waste-oil interlock that follows an input, and the frame all
// of them share (limits, damaged records, the configuration counter, the
// saved image).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "fields/access/field_access.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "tests/fields/access/board_inputs.h"
#include "tests/fields/access/records_fixture.h"
#include "tests/fields/access/saved_image.h"

namespace {

constexpr uint8_t AirSolenoid = 3;
constexpr uint8_t Interlock = 9;
constexpr uint8_t Deadman = 11;

using Solenoids = std::array<uint8_t, 4>;

class DigitalAssignments : public ClearedRecords {
protected:
    static uint8_t Assign(uint16_t selection, uint8_t entry, uint16_t field, uint8_t role)
    {
        EXPECT_EQ(Write<uint8_t>(selection, entry), 0);
        return Write<uint8_t>(field, role);
    }
    static Solenoids IOSolenoids()
    {
        Solenoids s{};
        std::memcpy(s.data(), IOBoardDataWM.solenoidOutput, s.size());
        return s;
    }
    static void SetIOSolenoids(const Solenoids& s)
    {
        std::memcpy(IOBoardDataWM.solenoidOutput, s.data(), s.size());
        ASSERT_EQ(UpdateIOBoardDataWM(), 0);
    }
    static void Recovery(uint8_t activated)
    {
        ASSERT_EQ(Write<uint16_t>(QVRF_ServiceIX, RecoveryService), 0);
        ASSERT_EQ(Write<uint8_t>(QVRF_ServiceActivated, activated), 0);
    }
};

// The air eliminator takes the first free solenoid output in the order S3,
// S4, S2, S1, or S3 when none is free, unless one already drives air; leaving
// it frees every air solenoid.
TEST_F(DigitalAssignments, TheAirEliminatorTakesASolenoidOutput)
{
    struct Case {
        Solenoids before;
        Solenoids after;
    };
    const Case cases[] = {
        {{1, 2, 0, 0}, {1, 2, 3, 0}}, {{1, 2, 1, 2}, {1, 2, 3, 2}}, {{1, 0, 2, 0}, {1, 0, 2, 3}},
        {{1, 0, 1, 2}, {1, 3, 1, 2}}, {{0, 1, 1, 2}, {3, 1, 1, 2}}, {{3, 1, 0, 0}, {3, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.before));
        ASSERT_EQ(Write<uint8_t>(QVRF_D_In7_Air, 0), 0);
        SetIOSolenoids(c.before);
        EXPECT_EQ(Write<uint8_t>(QVRF_D_In7_Air, 1), 0);
        EXPECT_EQ(IOSolenoids(), c.after);
        const savedimage::Image image(root);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(image.ioBoardWM(IOBoardDataWM.solenoidOutput[i]), c.after[i]) << "stored S" << i + 1;
        EXPECT_EQ(image.ioBoardWM(IOBoardDataWM.digitalInput7), 1);
    }
    // Written 1 again, nothing moves: the eliminator has its solenoid.
    SetIOSolenoids({3, 0, 0, 0});
    EXPECT_EQ(Write<uint8_t>(QVRF_D_In7_Air, 1), 0);
    EXPECT_EQ(IOSolenoids(), (Solenoids{3, 0, 0, 0}));
    SetIOSolenoids({3, 1, 3, 0});
    EXPECT_EQ(Write<uint8_t>(QVRF_D_In7_Air, 0), 0);
    EXPECT_EQ(IOSolenoids(), (Solenoids{0, 1, 0, 0}));
    EXPECT_EQ(Write<uint8_t>(QVRF_D_In7_Air, 2), 113);
}

TEST_F(DigitalAssignments, TheAirEliminatorFollowsItsSolenoid)
{
    ASSERT_EQ(Write<uint8_t>(QVRF_D_In7_Air, 0), 0);
    SetIOSolenoids({1, 2, 0, 0});
    EXPECT_EQ(Assign(QVRF_SolenoidOutputIX, 3, QVRF_SolenoidOutput, AirSolenoid), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_D_In7_Air), 1) << "an air solenoid needs its eliminator";
    EXPECT_EQ(IOSolenoids(), (Solenoids{1, 2, 0, 3}));
    EXPECT_EQ(Assign(QVRF_SolenoidOutputIX, 2, QVRF_SolenoidOutput, AirSolenoid), 0);
    EXPECT_EQ(Assign(QVRF_SolenoidOutputIX, 3, QVRF_SolenoidOutput, 0), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_D_In7_Air), 1) << "S3 still drives air";
    EXPECT_EQ(Assign(QVRF_SolenoidOutputIX, 2, QVRF_SolenoidOutput, 1), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_D_In7_Air), 0) << "the last air solenoid went";
    EXPECT_EQ(IOBoardDataWM.digitalInput7, NVSRAM.IOBoardDataWM.record.digitalInput7) << "committed";
    EXPECT_EQ(Write<uint8_t>(QVRF_SolenoidOutput, 4), 113);
}

// An output that stops being the deadman's gets the deadman timing of a new
// board; one that stays gets to keep its own.
TEST_F(DigitalAssignments, AnOutputLeavingTheDeadmanGetsTheDefaultTiming)
{
    struct Board {
        // deadman: the first of the six deadman fields, three times and then
        // three settings.
        uint16_t selection, output, deadman;
        uint8_t entry;
        const DeadmanDetailDefinitionStructure* detail;
        const DeadmanDetailDefinitionStructure* defaults;
    };
    const Board boards[] = {
        {QVRF_DigitalOutputIX, QVRF_DigitalOutput, QVRF_IODeadmanExpiredTime, 4, &IOBoardDataWM.DeadmanDetail[4],
         &DefaultIOBoardDataWM.DeadmanDetail[4]},
        {QVRF_SDXDigitalOutputIX, QVRF_SDXDigitalOutput, QVRF_SDXDeadmanExpiredTime, 3, &SDXDataWM.DeadmanDetail[3],
         &DefaultSDXDataWM.DeadmanDetail[3]},
    };
    for (const Board& b : boards) {
        SCOPED_TRACE(b.output);
        ASSERT_EQ(Assign(b.selection, b.entry, b.output, Deadman), 0);
        for (uint16_t time = 0; time < 3; ++time)
            ASSERT_EQ(Write<int16_t>(b.deadman + time, 800), 0);
        for (uint16_t setting = 3; setting < 6; ++setting)
            ASSERT_EQ(Write<uint8_t>(b.deadman + setting, 1), 0);
        EXPECT_EQ(Write<uint8_t>(b.output, Deadman), 0);
        EXPECT_EQ(b.detail->goodDOUTTime, 800) << "still the deadman's";
        EXPECT_EQ(Write<uint8_t>(b.output, 5), 0);
        EXPECT_EQ(std::memcmp(b.detail, b.defaults, sizeof *b.detail), 0);
        EXPECT_EQ(b.detail->warningDOUTTime, 500);
        EXPECT_EQ(Read<int16_t>(b.deadman + 2), 500);
        EXPECT_EQ(Write<uint8_t>(b.output, 16), 113);
    }
    const savedimage::Image image(root);
    EXPECT_EQ(image.ioBoardWM(IOBoardDataWM.DeadmanDetail[4].warningDOUTTime), 500);
    EXPECT_EQ(image.sdxWM(SDXDataWM.DeadmanDetail[3].warningDOUTTime), 500);
    EXPECT_EQ(image.sdxWM(SDXDataWM.digitalOutput[3]), 5);
}

// The sensor board has no air eliminator: its air input and solenoids take
// only Not Used, and clearing them clears what an old configuration holds.
TEST_F(DigitalAssignments, TheSensorBoardsAirPairTakesOnlyNotUsed)
{
    EXPECT_EQ(Write<uint8_t>(QVRF_SDXD_In5_Air, 1), 113);
    EXPECT_EQ(Assign(QVRF_SDXSolenoidOutputIX, 0, QVRF_SDXSolenoidOutput, AirSolenoid), 113);

    SDXDataWM.digitalInput5 = 1;
    SDXDataWM.solenoidOutput[0] = AirSolenoid;
    SDXDataWM.solenoidOutput[2] = AirSolenoid;
    SDXDataWM.solenoidOutput[1] = 1;
    ASSERT_EQ(UpdateSDXDataWM(), 0);
    EXPECT_EQ(Write<uint8_t>(QVRF_SDXD_In5_Air, 0), 0);
    EXPECT_EQ(SDXDataWM.solenoidOutput[0], 0);
    EXPECT_EQ(SDXDataWM.solenoidOutput[1], 1);
    EXPECT_EQ(SDXDataWM.solenoidOutput[2], 0);

    SDXDataWM.digitalInput5 = 1;
    SDXDataWM.solenoidOutput[0] = AirSolenoid;
    SDXDataWM.solenoidOutput[2] = AirSolenoid;
    ASSERT_EQ(UpdateSDXDataWM(), 0);
    EXPECT_EQ(Assign(QVRF_SDXSolenoidOutputIX, 0, QVRF_SDXSolenoidOutput, 0), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_SDXD_In5_Air), 1) << "S7 still drives air";
    EXPECT_EQ(Assign(QVRF_SDXSolenoidOutputIX, 2, QVRF_SDXSolenoidOutput, 0), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_SDXD_In5_Air), 0);
    const savedimage::Image image(root);
    EXPECT_EQ(image.sdxWM(SDXDataWM.digitalInput5), 0);
    EXPECT_EQ(image.sdxWM(SDXDataWM.solenoidOutput[2]), 0);
}

// Every assignment: its limit, a damaged record, a selection past its
// array, and one advance of the configuration counter per calibration-mode
// period after a successful commit.
TEST_F(DigitalAssignments, EveryAssignmentKeepsTheFrame)
{
    struct Case {
        uint16_t selection;  // 0: none
        uint16_t field;
        uint8_t good, bad;
        RecordHeaderStructure* record;
    };
    const Case cases[] = {
        {QVRF_DigitalInputIX, QVRF_DigitalInput, 13, 14, &IOBoardDataWM.Header},
        {0, QVRF_D_In7_Air, 1, 2, &IOBoardDataWM.Header},
        {QVRF_DigitalOutputIX, QVRF_DigitalOutput, 15, 16, &IOBoardDataWM.Header},
        {QVRF_SolenoidOutputIX, QVRF_SolenoidOutput, 2, 4, &IOBoardDataWM.Header},
        {QVRF_SDXDigitalInputIX, QVRF_SDXDigitalInput, 12, 13, &SDXDataWM.Header},
        {0, QVRF_SDXD_In5_Air, 0, 1, &SDXDataWM.Header},
        {QVRF_SDXDigitalOutputIX, QVRF_SDXDigitalOutput, 15, 16, &SDXDataWM.Header},
        {QVRF_SDXSolenoidOutputIX, QVRF_SDXSolenoidOutput, 0, 1, &SDXDataWM.Header},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        if (c.selection != 0) {
            ASSERT_EQ(Write<uint8_t>(c.selection, 1), 0);
        }
        IOBoardDataRW.registerState &= ~REG_CONFIG_EVENT_COUNTED;
        const uint32_t events = SystemDataFactory.configurationEvent;
        EXPECT_EQ(Write<uint8_t>(c.field, c.good), 0);
        EXPECT_EQ(Read<uint8_t>(c.field), c.good);
        EXPECT_EQ(SystemDataFactory.configurationEvent, events + 1);
        EXPECT_EQ(Write<uint8_t>(c.field, c.bad), 113);
        EXPECT_EQ(Read<uint8_t>(c.field), c.good);
        IOBoardDataRW.registerState &= ~REG_CONFIG_EVENT_COUNTED;
        EXPECT_EQ(Write<uint8_t>(c.field, c.good, false), 0);
        EXPECT_EQ(SystemDataFactory.configurationEvent, events + 1) << "nothing committed, nothing counted";
        c.record->crcError = 1;
        EXPECT_EQ(Write<uint8_t>(c.field, c.good), 50);
        Read<uint8_t>(c.field, 50);
        c.record->crcError = 0;
    }
    // The selections never step past their arrays.
    EXPECT_EQ(Write<uint8_t>(QVRF_DigitalOutputIX, 6), 113);
    EXPECT_EQ(Write<uint8_t>(QVRF_SDXDigitalOutputIX, 4), 113);
    EXPECT_EQ(Write<uint8_t>(QVRF_SDXSolenoidOutputIX, 3), 113);
}

// With the recovery service on, an input given the waste-oil interlock takes
// it: the interlock moves to that input of the I/O board and leaves the one it
// had; an input losing it leaves the interlock on no board. The check leaves
// the recovery service selected.
TEST_F(DigitalAssignments, AnInputTakesTheWasteOilInterlockWhileRecoveryIsOn)
{
    Recovery(0);
    ASSERT_EQ(Write<uint16_t>(QVRF_ServiceIX, 2), 0);
    EXPECT_EQ(Assign(QVRF_DigitalInputIX, 2, QVRF_DigitalInput, Interlock), 0);
    EXPECT_EQ(Read<uint16_t>(QVRF_ServiceIX), RecoveryService);
    EXPECT_EQ(Read<uint8_t>(QVRF_WasteOilInterlockBoard), 1);
    EXPECT_EQ(Read<uint8_t>(QVRF_WasteOilInterlockIX), 2);

    EXPECT_EQ(Assign(QVRF_DigitalInputIX, 4, QVRF_DigitalInput, Interlock), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_WasteOilInterlockIX), 4);
    EXPECT_EQ(IOInputs(), (std::array<uint8_t, 6>{1, 2, 0, 0, 9, 0})) << "input 2 gave it up";
    {
        const savedimage::Image image(root);
        EXPECT_EQ(image.ioBoardWM(IOBoardDataWM.digitalInput[2]), 0);
        EXPECT_EQ(image.ioBoardWM(IOBoardDataWM.digitalInput[4]), Interlock);
        EXPECT_EQ(image.systemRW(SystemDataRW.wasteOilInterlockIX), 4);
    }

    EXPECT_EQ(Assign(QVRF_DigitalInputIX, 4, QVRF_DigitalInput, 6), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_WasteOilInterlockBoard), 0) << "on no board";
    EXPECT_EQ(IOInputs(), (std::array<uint8_t, 6>{1, 2, 0, 0, 6, 0}));

    // With recovery off, an input is only given its role.
    Recovery(1);
    EXPECT_EQ(Assign(QVRF_DigitalInputIX, 3, QVRF_DigitalInput, Interlock), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_WasteOilInterlockBoard), 0);
    EXPECT_EQ(IOInputs(), (std::array<uint8_t, 6>{1, 2, 0, 9, 6, 0}));
    EXPECT_EQ(SDXInputs(), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

}  // namespace
