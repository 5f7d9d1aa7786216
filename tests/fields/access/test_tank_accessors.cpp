// The tank-inventory fields through GetFieldValue and SetFieldValue on records
// freshly rebuilt from their defaults: the tank selections of the screens and
// of a host, the volumes in the inventory's decimals, the limits between
// capacity and inventory, the input methods and the analog ports they free,
// the inventory decimals in the host's coding, the inventory triggers and the
// outputs they take, and the calls into the tank gauging (recorded by the
// fakes of field_neighbour_fakes.h).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fields/access/field_access.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/register_analog_port_accessors.h"
#include "fields/access/register_tank_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "tests/fields/access/analog_and_tank_support.h"
#include "tests/fields/access/records_fixture.h"
#include "tests/fields/field_neighbour_fakes.h"

namespace {

using analogtest::Got;
using analogtest::InImage;
using analogtest::Put;
using analogtest::TextOf;
using analogtest::Value;

constexpr uint8_t kIOBoard = 1;
constexpr uint8_t kSensorBoard = 2;
constexpr uint8_t kManual = 1;
constexpr uint8_t kActiveSensor = 2;
constexpr uint8_t kTankGauge = 3;
constexpr bool Host = true;

class Tanks : public ClearedRecords {
protected:
    void SetUp() override
    {
        ClearedRecords::SetUp();
        IOBoardDataRW.registerState &= ~(REG_CALIB_EVENT_COUNTED | REG_CONFIG_EVENT_COUNTED);
        FieldNeighbourCalls().clear();
    }
    static uint8_t Volume(uint16_t field, int32_t value, bool sdk = false)
    {
        return Put(field, {'i', double(value)}, true, sdk);
    }
    static int32_t VolumeOf(uint16_t field, bool sdk = false)
    {
        uint8_t rc = 0;
        const auto v = static_cast<int32_t>(Got(field, 'i', &rc, sdk));
        EXPECT_EQ(rc, 0) << field;
        return v;
    }
    static TankDefinitionStructure& Tank(unsigned ix) { return SystemDataRW.Tank[ix]; }
};

TEST_F(Tanks, PlainSettingsKeepTheirLimits)
{
    struct Case {
        uint16_t field;
        Value good;
        double bad;
    };
    const Case cases[] = {
        {374, {'b', 1}, 2},      {376, {'b', 5}, 6},  {379, {'b', 16}, 17}, {382, {'b', 12}, 13},
        {384, {'b', 0}, 2},      {385, {'b', 0}, 2},  {370, {'b', 12}, 13}, {371, {'b', 11}, 12},
        {394, {'b', 3}, 4},      {397, {'b', 3}, 4},  {395, {'b', 3}, 4},   {396, {'r', 999999.999}, 1000000},
        {396, {'r', 0}, -0.001}, {383, {'b', 9}, 10},
    };
    ASSERT_EQ(Put(QVRF_TankIndex, {'b', 7}), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(Put(c.field, c.good), 0);
        EXPECT_EQ(Got(c.field, c.good.kind), c.good.number);
        EXPECT_TRUE(InImage(SystemDataRW, NVSRAM.SystemDataRW)) << "committed";
        EXPECT_EQ(Put(c.field, {c.good.kind, c.bad}), 113);
        EXPECT_EQ(Got(c.field, c.good.kind), c.good.number) << "unchanged";
        if (c.field == QVRF_TankIndex || c.field == QVRF_InventoryTriggerIX)
            continue;  // selections: no record behind them
        SystemDataRW.Header.crcError = 1;
        EXPECT_EQ(Put(c.field, c.good), 50);
        SystemDataRW.Header.crcError = 0;
    }
    EXPECT_EQ(Tank(7).analogIX, 5) << "the tank selected first";
    EXPECT_EQ(Tank(7).calibration, 16);
    EXPECT_EQ(Tank(11).Trigger[3].action, 3) << "the tank and trigger selected later";
    EXPECT_EQ(Put(QVRF_TankName, {'t', 0, "Diesel front 22 chars."}), 0);
    EXPECT_EQ(Put(QVRF_TankName, {'t', 0, "Diesel front 23 chars.."}), 113);
    EXPECT_EQ(TextOf(QVRF_TankName), "Diesel front 22 chars.");
    EXPECT_EQ(Put(QVRF_InventoryTriggerThreshold, {'r', NAN}), 113);
    uint8_t rc = 0;
    (void)Got(QVRF_TankStatus, 'b', &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Put(QVRF_TankStatus, {'b', 1}), 117);
}

// The screens and a host each have their own tank selection: the same field
// addresses the screens' tank locally and the host's tank in host form.
TEST_F(Tanks, ScreensAndHostSelectTheirOwnTank)
{
    ASSERT_EQ(Put(QVRF_TankIndex, {'b', 3}), 0);
    ASSERT_EQ(Put(QVRF_TankIndex, {'b', 9}, true, Host), 0);
    EXPECT_EQ(Got(QVRF_TankIndex, 'b'), 3);
    uint8_t rc = 0;
    EXPECT_EQ(Got(QVRF_TankIndex, 'b', &rc, Host), 9);
    ASSERT_EQ(Put(QVRF_TankName, {'t', 0, "Screens"}), 0);
    ASSERT_EQ(Put(QVRF_TankName, {'t', 0, "Host"}, true, Host), 0);
    EXPECT_STREQ(Tank(3).name, "Screens");
    EXPECT_STREQ(Tank(9).name, "Host");
    EXPECT_EQ(Put(QVRF_TankIndex, {'b', 12}, true, Host), 113);
    EXPECT_EQ(Got(QVRF_TankIndex, 'b', &rc, Host), 9) << "unchanged";
    // The selection is not held to the number of tanks.
    ASSERT_EQ(Put(QVRF_NumberOfTanks, {'b', 2}), 0);
    EXPECT_EQ(Put(QVRF_TankIndex, {'b', 11}), 0);
    // A selection beyond the tanks (which no setter stores) reaches none.
    TankIX = 12;
    (void)Got(QVRF_TankCapacity, 'i', &rc);
    EXPECT_EQ(rc, 113);
    EXPECT_EQ(Put(QVRF_TankInputMethod, {'b', 1}), 113);
}

// Fewer tanks: those beyond the count, and any without a name, are called by
// their number, and both selections move within the tanks left.
TEST_F(Tanks, FewerTanksAreRenamedAndTheSelectionsFollow)
{
    const char* const names[] = {"Front", "", "Middle", "Rear", "Trailer"};
    for (unsigned ix = 0; ix < 5; ++ix)
        std::strcpy(Tank(ix).name, names[ix]);
    ASSERT_EQ(Put(QVRF_NumberOfTanks, {'b', 5}), 0);
    EXPECT_STREQ(Tank(1).name, "Tank 2") << "no name";
    EXPECT_STREQ(Tank(4).name, "Trailer");
    ASSERT_EQ(Put(QVRF_TankIndex, {'b', 4}), 0);
    ASSERT_EQ(Put(QVRF_TankIndex, {'b', 3}, true, Host), 0);

    EXPECT_EQ(Put(QVRF_NumberOfTanks, {'b', 2}), 0);
    EXPECT_EQ(SystemDataRW.numTanks, 2);
    EXPECT_STREQ(Tank(0).name, "Front");
    EXPECT_STREQ(Tank(1).name, "Tank 2");
    for (unsigned ix = 2; ix < 12; ++ix)
        EXPECT_EQ(std::string(Tank(ix).name), "Tank " + std::to_string(ix + 1));
    EXPECT_EQ(TankIX, 1);
    EXPECT_EQ(SDKTankIX, 1);
    EXPECT_TRUE(InImage(SystemDataRW, NVSRAM.SystemDataRW));

    EXPECT_EQ(Put(QVRF_NumberOfTanks, {'b', 0}), 0);
    EXPECT_EQ(TankIX, 0);
    EXPECT_EQ(SDKTankIX, 0);
}

TEST_F(Tanks, ATankGaugeReadsAtMostSixTanks)
{
    Tank(0).inputMethod = kTankGauge;
    EXPECT_EQ(Put(QVRF_NumberOfTanks, {'b', 7}), 113);
    EXPECT_EQ(Put(QVRF_NumberOfTanks, {'b', 6}), 0);
    Tank(0).inputMethod = kManual;
    EXPECT_EQ(Put(QVRF_NumberOfTanks, {'b', 7}), 0);
}

// Volumes are kept with three decimals and shown with the inventory's, the
// dropped digits cut: with one decimal, 12345 is 1234.5, kept as 1234.500.
TEST_F(Tanks, VolumesAreKeptWithThreeDecimalsAndShownWithTheInventorys)
{
    ASSERT_EQ(Put(QVRF_InventoryDecimals, {'b', 1}), 0);
    ASSERT_EQ(Put(QVRF_TankIndex, {'b', 2}), 0);
    EXPECT_EQ(Volume(QVRF_TankCapacity, 12345), 0);
    EXPECT_EQ(Tank(2).fixedCapacity, 1234500);
    EXPECT_EQ(Tank(2).maxCapacity, 1234500);
    EXPECT_EQ(VolumeOf(QVRF_TankCapacity), 12345);
    EXPECT_EQ(Text(QVRF_TankCapacity), "1234.5") << "as text, with the inventory's decimals";
    EXPECT_EQ(Volume(QVRF_TankInventory, 123456), 113) << "12345.6 is more than the tank holds";
    EXPECT_EQ(Volume(QVRF_TankInventory, 12345), 0) << "full";
    EXPECT_EQ(Volume(QVRF_TankInventory, -1), 113);
    EXPECT_EQ(Tank(2).inventory, 1234500);
    EXPECT_EQ(FieldNeighbourCallsOf("ValidateGaulixMaxCapacity"),
              (std::vector<std::string>{"ValidateGaulixMaxCapacity(2)", "ValidateGaulixMaxCapacity(2)"}))
        << "after each change of capacity and inventory";

    Tank(2).fixedCapacity = 1234567;
    EXPECT_EQ(VolumeOf(QVRF_TankCapacity), 12345) << "1234.567 shown cut, not rounded";
    ASSERT_EQ(Put(QVRF_InventoryDecimals, {'b', 0}), 0);
    EXPECT_EQ(Volume(QVRF_TankCapacity, 999999), 0);
    EXPECT_EQ(Tank(2).fixedCapacity, 999999000);
    EXPECT_EQ(Volume(QVRF_TankCapacity, 1000000), 113) << "beyond 999999.999";
    EXPECT_EQ(Volume(QVRF_TankCapacity, -5), 113);
    EXPECT_EQ(Tank(2).fixedCapacity, 999999000);

    // The high level is checked as entered, and must fit three decimals.
    EXPECT_EQ(Volume(QVRF_TankHighLevelQty, 2000000), 0) << "no comparison with the capacity";
    EXPECT_EQ(Tank(2).highLevelQty, 2000000000);
    EXPECT_EQ(Volume(QVRF_TankHighLevelQty, 3000000), 113) << "no room at three decimals";
    EXPECT_EQ(Volume(QVRF_TankHighLevelQty, -1), 113);
    ASSERT_EQ(Put(QVRF_InventoryDecimals, {'b', 3}), 0);
    EXPECT_EQ(Volume(QVRF_TankHighLevelQty, 999999999), 0);
    EXPECT_EQ(Volume(QVRF_TankHighLevelQty, 1000000000), 113);
    EXPECT_EQ(VolumeOf(QVRF_TankHighLevelQty), 999999999);
}

// Percent full is the inventory over the maximum capacity, rounded half away
// from zero; a tank without a capacity reads 0.
TEST_F(Tanks, PercentFullIsTheInventoryOverTheCapacity)
{
    ASSERT_EQ(Put(QVRF_InventoryDecimals, {'b', 3}), 0);
    ASSERT_EQ(Volume(QVRF_TankCapacity, 1000000), 0);  // 1000.000
    EXPECT_EQ(Put(QVRF_TankPercentFull, {'b', 50}), 0);
    EXPECT_EQ(Tank(0).inventory, 500000);
    EXPECT_EQ(Got(QVRF_TankPercentFull, 'b'), 50);
    EXPECT_EQ(Put(QVRF_TankPercentFull, {'b', 101}), 113);
    EXPECT_EQ(Tank(0).inventory, 500000);

    struct Case {
        int32_t capacity, inventory;
        uint8_t percent;
    };
    const Case cases[] = {{1000, 5, 1}, {1000, 4, 0}, {3000, 1000, 33},  {3000, 2000, 67},
                          {0, 0, 0},    {0, 700, 0},  {1000, 1000, 100}, {1000, 3000, 255}};
    for (const Case& c : cases) {
        Tank(0).maxCapacity = c.capacity;
        Tank(0).inventory = c.inventory;
        EXPECT_EQ(Got(QVRF_TankPercentFull, 'b'), c.percent) << c.inventory << " of " << c.capacity;
    }
    Tank(0).maxCapacity = 1;
    EXPECT_EQ(Put(QVRF_TankPercentFull, {'b', 50}), 0);
    EXPECT_EQ(Tank(0).inventory, 1) << "half of 0.001, rounded up";
    Tank(0).maxCapacity = 0;
    EXPECT_EQ(Put(QVRF_TankPercentFull, {'b', 100}), 0);
    EXPECT_EQ(Tank(0).inventory, 0);
}

// Input methods 0-2 are the selected tank's; any but an active sensor frees
// the tank's analog port, which starts over (its service 0). The tank gauge
// (3) takes every tank, at most six of them.
TEST_F(Tanks, AnInputMethodWithoutASensorFreesTheTanksAnalogPort)
{
    SystemDataWM.numSDXBoards = 1;
    ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', 2}), 0);
    ASSERT_EQ(Put(QVRF_SDXAnalogPortService, {'h', 11}), 0);
    ASSERT_EQ(Put(QVRF_SDXAnalogPortValueAt20mA, {'r', 5000}), 0);
    ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', 5}), 0);  // the screens are elsewhere
    Tank(1).analogPortBoard = kSensorBoard;
    Tank(1).analogIX = 2;  // ANA3
    Tank(1).inputMethod = kActiveSensor;
    ASSERT_EQ(Put(QVRF_TankIndex, {'b', 1}), 0);

    EXPECT_EQ(Put(QVRF_TankInputMethod, {'b', kActiveSensor}), 0);
    EXPECT_EQ(SDXDataWM.AnalogPort[2].serviceIX, 11) << "an active sensor keeps its port";
    EXPECT_EQ(Tank(1).analogPortBoard, kSensorBoard);

    EXPECT_EQ(Put(QVRF_TankInputMethod, {'b', kManual}), 0);
    EXPECT_EQ(Tank(1).inputMethod, kManual);
    EXPECT_EQ(Tank(1).analogPortBoard, 0);
    EXPECT_EQ(SDXDataWM.AnalogPort[2].serviceIX, 0);
    EXPECT_DOUBLE_EQ(SDXDataWM.AnalogPort[2].valueAt20mA, 0.0) << "the port's scaling reset";
    EXPECT_TRUE(InImage(SDXDataWM, NVSRAM.SDXDataWM[0]));
    EXPECT_TRUE(InImage(SystemDataRW, NVSRAM.SystemDataRW));
    EXPECT_EQ(SDXAnalogPortIX, 5) << "the screens' port selection is given back";

    EXPECT_EQ(Put(QVRF_TankInputMethod, {'b', 4}), 113);
    SystemDataRW.Header.crcError = 1;
    EXPECT_EQ(Put(QVRF_TankInputMethod, {'b', 0}), 50);
}

TEST_F(Tanks, TheTankGaugeTakesEveryTankAndAtMostSix)
{
    SystemDataWM.numSDXBoards = 1;
    ASSERT_EQ(Put(QVRF_AnalogPortService, {'h', 11}), 0);
    ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', 3}), 0);
    ASSERT_EQ(Put(QVRF_SDXAnalogPortService, {'h', 11}), 0);
    ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', 4}), 0);
    ASSERT_EQ(Put(QVRF_SDXAnalogPortService, {'h', 15}), 0);
    ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', 0}), 0);
    SystemDataRW.numTanks = 8;
    Tank(0).analogPortBoard = kIOBoard;
    Tank(2).analogPortBoard = kSensorBoard;
    Tank(2).analogIX = 3;
    Tank(7).analogPortBoard = kSensorBoard;  // beyond the six: left as it is
    Tank(7).analogIX = 4;
    Tank(7).inputMethod = kActiveSensor;
    ASSERT_EQ(Put(QVRF_TankIndex, {'b', 7}), 0);
    ASSERT_EQ(Put(QVRF_TankIndex, {'b', 6}, true, Host), 0);

    EXPECT_EQ(Put(QVRF_TankInputMethod, {'b', kTankGauge}), 0);
    EXPECT_EQ(SystemDataRW.numTanks, 6);
    EXPECT_EQ(TankIX, 5);
    EXPECT_EQ(SDKTankIX, 5);
    for (unsigned ix = 0; ix < 6; ++ix) {
        EXPECT_EQ(Tank(ix).inputMethod, kTankGauge) << ix;
        EXPECT_EQ(Tank(ix).analogPortBoard, 0) << ix;
    }
    EXPECT_EQ(IOBoardDataWM.AnalogPort.serviceIX, 0);
    EXPECT_EQ(SDXDataWM.AnalogPort[3].serviceIX, 0);
    EXPECT_EQ(SDXDataWM.AnalogPort[4].serviceIX, 15) << "tank 8's port";
    EXPECT_EQ(Tank(7).inputMethod, kActiveSensor);
    EXPECT_EQ(SDXAnalogPortIX, 0);
}

// A tank that names a port beyond the sensor board's six frees nothing: the
// port selection refuses it, and the selected port is not touched instead.
TEST_F(Tanks, APortBeyondTheSixIsNotFreedInsteadOfTheSelectedOne)
{
    ASSERT_EQ(Put(QVRF_SDXAnalogPortService, {'h', 11}), 0);  // port 0, selected
    Tank(0).analogPortBoard = kSensorBoard;
    Tank(0).analogIX = 7;
    EXPECT_EQ(Put(QVRF_TankInputMethod, {'b', 0}), 0);
    EXPECT_EQ(SDXDataWM.AnalogPort[0].serviceIX, 11);
    EXPECT_EQ(Tank(0).analogPortBoard, 0);
}

// Another thread, reading through the port selection under the field mutex,
// never sees the selection the tank gauge walks through.
TEST_F(Tanks, AWalkThroughThePortSelectionIsNeverSeenHalfWay)
{
    SystemDataRW.numTanks = 6;
    std::atomic<bool> done{false};
    std::atomic<int> seen{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!done) {
            AccessDB();
            uint8_t port = 0;
            (void)GetFieldValue(QVRF_SDXAnalogPortIX, &port, false);
            ReleaseDB();
            if (port != 1)
                seen = port;
            ++reads;
        }
    });
    ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', 1}), 0);
    for (int round = 0; round < 200 || (reads < 50 && round < 100000); ++round) {
        for (unsigned ix = 0; ix < 6; ++ix) {
            Tank(ix).inputMethod = kActiveSensor;
            Tank(ix).analogPortBoard = kSensorBoard;
            Tank(ix).analogIX = static_cast<uint8_t>(ix == 1 ? 0 : ix);
        }
        ASSERT_EQ(Put(QVRF_TankInputMethod, {'b', kTankGauge}, false), 0);
    }
    done = true;
    reader.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(seen, 0) << "the reader saw port " << seen;
}

TEST_F(Tanks, TheTanksAnalogPortBoardIsOneOfTheBoards)
{
    EXPECT_EQ(Put(QVRF_TankAnalogPortBoard, {'b', 1}), 0);
    EXPECT_EQ(Put(QVRF_TankAnalogPortBoard, {'b', 2}), 113);
    SystemDataWM.numSDXBoards = 1;
    EXPECT_EQ(Put(QVRF_TankAnalogPortBoard, {'b', 2}), 0);
    EXPECT_EQ(Tank(0).analogPortBoard, 2);
    EXPECT_EQ(SDXDataWM.AnalogPort[0].serviceIX, 0) << "a board assigns no service";
}

// A host sends the inventory decimals in its own coding (its 0 is two
// decimals); they may show no more decimals than the meter counts, compared
// in the register's coding.
TEST_F(Tanks, InventoryDecimalsFromAHostAreComparedInTheRegistersCoding)
{
    struct Case {
        uint8_t meter;  // the decimal digits, stored
        uint8_t host;   // what the host sends
        uint8_t rc;
        uint8_t stored;
    };
    const Case cases[] = {
        {0, 2, 0, 0},   {0, 1, 113, 0}, {1, 0, 113, 0}, {1, 1, 0, 1}, {2, 0, 0, 2},
        {2, 3, 113, 0}, {3, 3, 0, 3},   {3, 4, 113, 0}, {3, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "meter " << unsigned(c.meter) << " host " << unsigned(c.host));
        IOBoardDataWM.decimals = c.meter;
        SystemDataRW.inventoryDecimals = 7;
        EXPECT_EQ(Put(QVRF_InventoryDecimals, {'b', double(c.host)}, true, Host), c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(SystemDataRW.inventoryDecimals, c.stored);
            uint8_t rc = 0;
            EXPECT_EQ(Got(QVRF_InventoryDecimals, 'b', &rc, Host), c.host) << "read back in the host's coding";
        }
    }
    IOBoardDataWM.decimals = 0;
    IOBoardDataWM.Header.crcError = 1;
    EXPECT_EQ(Put(QVRF_InventoryDecimals, {'b', 3}, true, Host), 0) << "a damaged meter record counts as 3";
    SystemDataRW.inventoryDecimals = 5;
    uint8_t rc = 0;
    (void)Got(QVRF_InventoryDecimals, 'b', &rc, Host);
    EXPECT_EQ(rc, 86) << "no host coding for 5";
    EXPECT_EQ(Got(QVRF_InventoryDecimals, 'b'), 5);
}

// Activation 0 takes the trigger off its output and board (an output it made
// blink stops first) and keeps its action and threshold.
TEST_F(Tanks, AnInventoryTriggerSwitchedOffKeepsItsActionAndThreshold)
{
    ASSERT_EQ(Put(QVRF_TankIndex, {'b', 4}), 0);
    ASSERT_EQ(Put(QVRF_TankIndex, {'b', 4}, true, Host), 0);
    ASSERT_EQ(Put(QVRF_InventoryTriggerIX, {'b', 2}), 0);
    Tank(4).Trigger[2] = {250.5, 2, 1, 3, 2, 0, {}};
    EXPECT_EQ(Put(QVRF_InventoryTriggerActivate, {'b', 0}), 0);
    const TriggerDefinitionStructure& t = Tank(4).Trigger[2];
    EXPECT_EQ(t.activate, 0);
    EXPECT_EQ(t.digitalOutput, 0);
    EXPECT_EQ(t.dOUTBoard, 0);
    EXPECT_EQ(t.action, 2);
    EXPECT_DOUBLE_EQ(t.threshold, 250.5);
    EXPECT_EQ(FieldNeighbourCallsOf("ClearSDXAnalogDOUTBlinking"),
              std::vector<std::string>{"ClearSDXAnalogDOUTBlinking(3)"});
    EXPECT_TRUE(InImage(SystemDataRW, NVSRAM.SystemDataRW));
    uint8_t rc = 0;
    EXPECT_FLOAT_EQ(Got(QVRF_InventoryTriggerThreshold, 'r', &rc, Host), 250.5f) << "a float in host form";
}

// An inventory trigger's output is taken from its board's assignment: the I/O
// board's, a sensor board's, or, without a board, nobody's.
TEST_F(Tanks, AnInventoryTriggersOutputIsTakenFromItsBoard)
{
    SystemDataWM.numSDXBoards = 1;
    struct Case {
        uint8_t board, output, rc;
        int ioCleared, sdxCleared;
    };
    const Case cases[] = {
        {kIOBoard, 5, 0, 5, -1},        {kIOBoard, 6, 113, -1, -1}, {kSensorBoard, 3, 0, -1, 3},
        {kSensorBoard, 4, 113, -1, -1}, {0, 0, 0, -1, -1},          {0, 1, 113, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "board " << unsigned(c.board) << " output " << unsigned(c.output));
        for (uint8_t& f : IOBoardDataWM.digitalOutput)
            f = 9;
        for (uint8_t& f : SDXDataWM.digitalOutput)
            f = 9;
        ASSERT_EQ(UpdateIOBoardDataWM(), 0);
        ASSERT_EQ(UpdateSDXDataWM(), 0);
        Tank(0).Trigger[0].dOUTBoard = c.board;
        Tank(0).Trigger[0].digitalOutput = 0;
        IOBoardDataRW.registerState &= ~REG_CONFIG_EVENT_COUNTED;
        const uint32_t events = SystemDataFactory.configurationEvent;
        EXPECT_EQ(Put(QVRF_InventoryTriggerDOUT, {'b', double(c.output)}), c.rc);
        for (int out = 0; out < 6; ++out)
            EXPECT_EQ(IOBoardDataWM.digitalOutput[out], out == c.ioCleared ? 0 : 9) << "I/O output " << out;
        for (int out = 0; out < 4; ++out)
            EXPECT_EQ(SDXDataWM.digitalOutput[out], out == c.sdxCleared ? 0 : 9) << "sensor output " << out;
        EXPECT_TRUE(InImage(SystemDataRW, NVSRAM.SystemDataRW) || c.rc != 0);
        EXPECT_TRUE(InImage(IOBoardDataWM, NVSRAM.IOBoardDataWM));
        EXPECT_TRUE(InImage(SDXDataWM, NVSRAM.SDXDataWM[0]));
        EXPECT_EQ(SystemDataFactory.configurationEvent, events + (c.rc == 0 ? 1 : 0));
    }
}

// In host form the outputs there are follow the host's own tank's trigger,
// not the one the screens have selected.
TEST_F(Tanks, AHostsTriggerOutputFollowsTheHostsOwnTank)
{
    ASSERT_EQ(Put(QVRF_TankIndex, {'b', 0}), 0);
    ASSERT_EQ(Put(QVRF_TankIndex, {'b', 5}, true, Host), 0);
    Tank(0).Trigger[0].dOUTBoard = 0;  // the screens' tank: no outputs
    Tank(5).Trigger[0].dOUTBoard = kIOBoard;
    EXPECT_EQ(Put(QVRF_InventoryTriggerDOUT, {'b', 4}, true, Host), 0);
    EXPECT_EQ(Tank(5).Trigger[0].digitalOutput, 4);
    EXPECT_EQ(IOBoardDataWM.digitalOutput[4], 0);
    EXPECT_EQ(Put(QVRF_InventoryTriggerDOUT, {'b', 4}), 113) << "the screens' tank has none";
}

TEST_F(Tanks, AnInventoryTriggersBoardIsOneOfTheBoards)
{
    EXPECT_EQ(Put(QVRF_InventoryTriggerDOUTBoard, {'b', 1}), 0);
    EXPECT_EQ(Put(QVRF_InventoryTriggerDOUTBoard, {'b', 2}), 113);
    SystemDataWM.numSDXBoards = 1;
    EXPECT_EQ(Put(QVRF_InventoryTriggerDOUTBoard, {'b', 2}), 0);
    EXPECT_EQ(Tank(0).Trigger[0].dOUTBoard, 2);
}

// Yes (0) reshapes the delivery tank's strapping table at once.
TEST_F(Tanks, YesReshapesTheDeliveryTanksStrappingTable)
{
    SystemDataRW.deliveryTank = 3;
    EXPECT_EQ(Put(QVRF_ReshapeStrappingTable, {'b', 0}), 0);
    EXPECT_EQ(Put(QVRF_ReshapeStrappingTable, {'b', 1}), 0);
    SystemDataRW.deliveryTank = 12;  // no delivery tank
    EXPECT_EQ(Put(QVRF_ReshapeStrappingTable, {'b', 0}), 0);
    EXPECT_EQ(Put(QVRF_ReshapeStrappingTable, {'b', 2}), 113);
    EXPECT_EQ(FieldNeighbourCallsOf("ReshapeStrapTable"), std::vector<std::string>{"ReshapeStrapTable(3)"});
    EXPECT_TRUE(InImage(SystemDataWM, NVSRAM.SystemDataWM));
    SystemDataWM.Header.crcError = 1;
    EXPECT_EQ(Put(QVRF_ReshapeStrappingTable, {'b', 0}), 50);
}

// A table that cannot be reshaped (it has no span) leaves the setting as it
// was.
TEST_F(Tanks, AReshapeTheTableRefusesIsNotStored)
{
    SystemDataRW.deliveryTank = 3;
    SystemDataWM.reshapeStrapTable = 1;
    FakeStrapTableAnswer = 113;
    EXPECT_EQ(Put(QVRF_ReshapeStrappingTable, {'b', 0}), 113);
    FakeStrapTableAnswer = 0;
    EXPECT_EQ(SystemDataWM.reshapeStrapTable, 1);
}

}  // namespace
