// The tank inventory in the register's own records: the strapping table's
// start, learning and reshape as tables of cases judged in the record, the
// inventory a sensor's current gives, the capacity checks, the start of a
// delivery, the waste-oil total, and the inventory triggers through the
// fields the screens set them with.
#include "delivery/field_devices/tank_inventory.h"

#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "tests/delivery/field_devices/device_test_support.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace {

using devtest::register_state;

constexpr uint8_t kManual = 1;
constexpr uint8_t kActiveSensor = 2;
constexpr uint8_t kGauge = 3;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class TankInventory : public devtest::DeviceRecords {
protected:
    static TankDefinitionStructure& Tank(unsigned ix) { return SystemDataRW.Tank[ix]; }
    static double Qty(unsigned tank, unsigned point) { return SystemDataRW.Tank[tank].StrapTable[point].qty; }
    // A sensor tank whose table runs straight from 0 at 4 mA to 1600 at
    // 20 mA: 10 a point.
    static void straight_tank(uint8_t ix)
    {
        Tank(ix).inputMethod = kActiveSensor;
        ASSERT_EQ(InitializeGaulixStrapTable(ix, 4.0, 20.0, 0, 1600), 0);
    }
    // The gross total, at two decimals on the board.
    static void gross_total(int32_t hundredths)
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataWM.decimals = 2;
        CalibrationDataRO.grossTotal = hundredths;
    }
};

// --- The strapping table's start -------------------------------------------

TEST_F(TankInventory, TheTableStartsAsALineThroughItsReadingRange)
{
    struct Case {
        const char* name;
        double minReading, maxReading, atMin, atMax;
        uint8_t minSTix, maxSTix;
        double point0, pointMin, pointAfterMin, pointMax, point160;
        int32_t low, high;
        uint8_t inverted;
    };
    const Case cases[] = {
        {"the whole range", 4.0, 20.0, 0, 1600, 0, 160, 0, 0, 10, 1600, 1600, 0, 1600000, 0},
        // Below the minimum the points rise from 0; above the maximum the line
        // goes on.
        {"a narrower range", 5.0, 19.0, 100, 1500, 10, 150, 0, 100, 110, 1500, 1600, 100000, 1500000, 0},
        // The larger value at the minimum reading: the sensor is inverted, the
        // table still rises.
        {"an inverted sensor", 4.0, 20.0, 800, 0, 0, 160, 0, 0, 5, 800, 800, 0, 800000, 1},
        {"equal values count as inverted", 4.0, 20.0, 50, 50, 0, 160, 50, 50, 50, 50, 50, 50000, 50000, 1},
        {"levels round half away from zero", 4.0, 20.0, 0.0625, 1.0625, 0, 160, 0.0625, 0.0625, 0.06875, 1.0625, 1.0625,
         63, 1063, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& point : Tank(1).StrapTable)
            point.avgCount = 3;
        ASSERT_EQ(InitializeGaulixStrapTable(1, c.minReading, c.maxReading, c.atMin, c.atMax), 0);
        EXPECT_EQ(Tank(1).minSTix, c.minSTix);
        EXPECT_EQ(Tank(1).maxSTix, c.maxSTix);
        // The record is packed: its doubles are compared as copies.
        EXPECT_EQ(double{Tank(1).minReading}, c.minReading);
        EXPECT_EQ(double{Tank(1).maxReading}, c.maxReading);
        EXPECT_NEAR(Qty(1, 0), c.point0, 1e-9);
        EXPECT_NEAR(Qty(1, c.minSTix), c.pointMin, 1e-9);
        EXPECT_NEAR(Qty(1, c.minSTix + 1), c.pointAfterMin, 1e-9);
        EXPECT_NEAR(Qty(1, c.maxSTix), c.pointMax, 1e-9);
        EXPECT_NEAR(Qty(1, 160), c.point160, 1e-9);
        EXPECT_EQ(Tank(1).lowLevelInventory, c.low);
        EXPECT_EQ(Tank(1).highLevelInventory, c.high);
        EXPECT_EQ(Tank(1).invertLevelSensor, c.inverted);
        EXPECT_EQ(Tank(1).stIXLow, 161);
        EXPECT_EQ(Tank(1).stIXHigh, 0);
        for (const auto& point : Tank(1).StrapTable)
            EXPECT_EQ(double{point.avgCount}, 0);
    }
    EXPECT_EQ(NVSRAM.SystemDataRW.record.Tank[1].maxSTix, Tank(1).maxSTix) << "the table is committed";
}

// Readings the table cannot take leave it as it was: outside 4-20 mA, upside
// down, or so close that both fall on one point (the line's step would divide
// by zero).
TEST_F(TankInventory, ARangeTheTableCannotTakeLeavesItAsItWas)
{
    straight_tank(2);
    Tank(2).StrapTable[7].avgCount = 2;
    const TankDefinitionStructure before = Tank(2);
    struct Case {
        double minReading, maxReading, atMin, atMax;
    };
    const Case refused[] = {
        {3.9, 20.0, 0, 100}, {4.0, 20.1, 0, 100},  {4.0, 4.05, 0, 100},  {12.0, 12.0, 0, 100},
        {15.0, 5.0, 0, 100}, {kNaN, 20.0, 0, 100}, {4.0, 20.0, kNaN, 1}, {4.0, 20.0, 0, INFINITY},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(testing::Message() << c.minReading << " - " << c.maxReading << ": " << c.atMin << ", " << c.atMax);
        EXPECT_EQ(InitializeGaulixStrapTable(2, c.minReading, c.maxReading, c.atMin, c.atMax), 113);
        EXPECT_EQ(std::memcmp(&Tank(2), &before, sizeof before), 0);
    }
    // Two neighbouring points are a range.
    EXPECT_EQ(InitializeGaulixStrapTable(2, 4.0, 4.1, 0, 100), 0);
    EXPECT_EQ(Tank(2).maxSTix, 1);
    EXPECT_EQ(InitializeGaulixStrapTable(12, 4.0, 20.0, 0, 100), 0) << "no such tank: nothing to do";
}

// --- The inventory a sensor's current gives ---------------------------------

TEST_F(TankInventory, TheInventoryFollowsTheSensorsCurrent)
{
    straight_tank(0);
    ASSERT_EQ(InitializeGaulixStrapTable(0, 5.0, 19.0, 100, 1500), 0);
    struct Case {
        const char* name;
        double mA;
        int32_t before;
        int32_t expected;
    };
    const Case cases[] = {
        {"at the maximum reading: the high level", 19.0, 0, 1500000},
        {"above it", 19.7, 0, 1500000},
        {"on a point", 12.0, 0, 800000},
        {"between two points", 12.05, 0, 805000},
        {"a tenth of a segment above the minimum", 5.01, 0, 101000},
        // At or below the minimum reading the tank cannot tell: the lower of
        // what it held and its low level.
        {"at the minimum reading, above the low level", 5.0, 300000, 100000},
        {"at the minimum reading, below the low level", 5.0, 40000, 40000},
        {"below it", 4.2, 250000, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tank(0).inventory = c.before;
        UpdateGaulixInventory(0, c.mA);
        EXPECT_EQ(Tank(0).inventory, c.expected);
        EXPECT_EQ(Field<int32_t>(QVRF_TankInventory), c.expected / 1000) << "the screens see it (no decimals)";
    }
    // An inverted sensor reads 24 - mA.
    ASSERT_EQ(InitializeGaulixStrapTable(0, 4.0, 20.0, 1600, 0), 0);
    UpdateGaulixInventory(0, 12.05);
    EXPECT_EQ(Tank(0).inventory, 795000);
    UpdateGaulixInventory(0, 4.0);
    EXPECT_EQ(Tank(0).inventory, 1600000);
    // A current that is no number changes nothing.
    UpdateGaulixInventory(0, kNaN);
    EXPECT_EQ(Tank(0).inventory, 1600000);
    // A damaged record reads 0.
    SystemDataRW.Header.crcError = 1;
    UpdateGaulixInventory(0, 12.0);
    EXPECT_EQ(Tank(0).inventory, 0);
}

// An empty tank during a recirculating delivery from it: the inventory goes
// on from the metered quantity.
TEST_F(TankInventory, AnEmptyDeliveryTankHandsItsInventoryToTheMeter)
{
    straight_tank(3);
    SystemDataRW.deliveryTank = 3;
    SystemDataRW.recirculation = 1;
    SystemDataWM.reshapeStrapTable = 0;
    SystemDataRW.manualInventory = 0;
    gross_total(12345);  // 123.45 at two decimals
    devtest::set_register_state(REG_DELIVERY_ACTIVE);
    UpdateGaulixInventory(3, 4.0);
    EXPECT_EQ(SystemDataRW.lastInventoryQty, 123450);
    EXPECT_EQ(SystemDataRW.manualInventory, 1);

    struct Case {
        const char* name;
        uint8_t deliveryTank, recirculation, reshape;
        bool active;
    };
    const Case untouched[] = {
        {"another tank", 4, 1, 0, true},
        {"no recirculation", 3, 0, 0, true},
        {"reshaping", 3, 1, 1, true},
        {"no delivery", 3, 1, 0, false},
    };
    for (const Case& c : untouched) {
        SCOPED_TRACE(c.name);
        SystemDataRW.deliveryTank = c.deliveryTank;
        SystemDataRW.recirculation = c.recirculation;
        SystemDataWM.reshapeStrapTable = c.reshape;
        if (c.active)
            devtest::set_register_state(REG_DELIVERY_ACTIVE);
        else
            devtest::clear_register_state(REG_DELIVERY_ACTIVE);
        SystemDataRW.manualInventory = 0;
        SystemDataRW.lastInventoryQty = 0;
        UpdateGaulixInventory(3, 4.0);
        EXPECT_EQ(SystemDataRW.manualInventory, 0);
        EXPECT_EQ(SystemDataRW.lastInventoryQty, 0);
    }
}

// --- Capacity -----------------------------------------------------------------

TEST_F(TankInventory, TheCapacityComesFromTheTableAndCapsTheInventory)
{
    straight_tank(5);
    Tank(5).StrapTable[160].qty = 1700;
    Tank(5).fixedCapacity = 0;
    EXPECT_EQ(UpdateGaulixMaxCapacity(5), 0);
    EXPECT_EQ(Tank(5).maxCapacity, 1700000);
    EXPECT_EQ(Tank(5).fixedCapacity, 1700000) << "taken while it is 0";
    Tank(5).StrapTable[160].qty = 1800;
    EXPECT_EQ(UpdateGaulixMaxCapacity(5), 0);
    EXPECT_EQ(Tank(5).maxCapacity, 1800000);
    EXPECT_EQ(Tank(5).fixedCapacity, 1700000);
    EXPECT_EQ(NVSRAM.SystemDataRW.record.Tank[5].maxCapacity, 1800000) << "committed";
    // The record's default maximum index, 161, reads the last point.
    Tank(5).maxSTix = 161;
    Tank(5).StrapTable[160].qty = 1900;
    EXPECT_EQ(UpdateGaulixMaxCapacity(5), 0);
    EXPECT_EQ(Tank(5).maxCapacity, 1900000);
    // Only a sensor tank has its capacity from the table.
    Tank(5).inputMethod = kManual;
    Tank(5).StrapTable[160].qty = 1;
    EXPECT_EQ(UpdateGaulixMaxCapacity(5), 0);
    EXPECT_EQ(Tank(5).maxCapacity, 1900000);
    EXPECT_EQ(UpdateGaulixMaxCapacity(12), 113);
    SystemDataRW.Header.crcError = 1;
    EXPECT_EQ(UpdateGaulixMaxCapacity(5), 50);
}

TEST_F(TankInventory, TheValidationRaisesASensorTanksCapacityAndCapsEveryInventory)
{
    struct Case {
        const char* name;
        uint8_t method;
        int32_t maxCapacity, highLevel, inventory;
        int32_t expectedCapacity, expectedInventory;
    };
    const Case cases[] = {
        {"a sensor tank below its high level", kActiveSensor, 1000, 2000, 2500, 2000, 2000},
        {"a sensor tank above it", kActiveSensor, 3000, 2000, 2500, 3000, 2500},
        {"a manual tank keeps its capacity", kManual, 1000, 2000, 2500, 1000, 1000},
        {"a gauged tank too", kGauge, 1000, 2000, 500, 1000, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tank(6).inputMethod = c.method;
        Tank(6).maxCapacity = c.maxCapacity;
        Tank(6).highLevelInventory = c.highLevel;
        Tank(6).inventory = c.inventory;
        ValidateGaulixMaxCapacity(6);
        EXPECT_EQ(Tank(6).maxCapacity, c.expectedCapacity);
        EXPECT_EQ(Tank(6).inventory, c.expectedInventory);
    }
}

// --- A delivery begins ------------------------------------------------------------

TEST_F(TankInventory, ADeliveryTakesTheGrossTotalAndKnowsWhetherTheInventoryIsEnteredByHand)
{
    struct Case {
        const char* name;
        uint8_t tank, method;
        uint8_t manual;
    };
    const Case cases[] = {
        {"a sensor tank", 1, kActiveSensor, 0},
        {"a gauged tank", 1, kGauge, 0},
        {"a manual tank", 1, kManual, 1},
        {"no tank", 12, kActiveSensor, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tank(1).inputMethod = c.method;
        SystemDataRW.manualInventory = 1 - c.manual;
        gross_total(98765);
        NewGaulixDelivery(c.tank);
        EXPECT_EQ(SystemDataRW.lastInventoryQty, 987650);
        EXPECT_EQ(SystemDataRW.manualInventory, c.manual);
    }
    // Also on a damaged record: the delivery goes on with what it has.
    SystemDataRW.Header.crcError = 1;
    gross_total(5);
    NewGaulixDelivery(1);
    EXPECT_EQ(SystemDataRW.lastInventoryQty, 50);
}

TEST_F(TankInventory, TheWasteOilTotalCountsTheChangesAboveTheThreshold)
{
    for (auto& t : SystemDataRW.Tank)
        t.startInventory = t.endInventory = 1000;
    SystemDataRW.wasteOilThreshold = 50;
    Tank(0).endInventory = 1200;   // +200
    Tank(1).endInventory = 1050;   // +50: not above the threshold
    Tank(2).endInventory = 900;    // -100
    Tank(11).endInventory = 1051;  // +51
    CalculateWasteOilTotal();
    EXPECT_EQ(SystemDataRW.wasteOilTotal, 151);
    EXPECT_EQ(NVSRAM.SystemDataRW.record.wasteOilTotal, 151);
}

// --- Learning ---------------------------------------------------------------------

// The current falls from 12.0 to 11.95 mA while 1.00 is metered: the first
// sample only marks the low point; the second spreads the quantity over the
// segment between the two currents (point 80 takes half a segment's weight)
// and the table around the learned stretch is drawn again towards its ends.
TEST_F(TankInventory, LearningSpreadsTheMeteredQuantityOverTheFallOfTheCurrent)
{
    straight_tank(4);
    Tank(4).analogPortBoard = 1;
    NewGaulixDelivery(4);
    gross_total(0);
    UpdateGaulixStrapTable(4, 12.0);
    EXPECT_NEAR(Qty(4, 80), 800, 1e-9) << "the first sample learns nothing";
    gross_total(100);
    UpdateGaulixStrapTable(4, 11.95);

    const double m = 1588.0 / 159;  // the mean step of both unlearned ends
    EXPECT_EQ(Tank(4).stIXLow, 79);
    EXPECT_EQ(Tank(4).stIXHigh, 80);
    EXPECT_NEAR(Tank(4).StrapTable[80].avgCount, 0.5, 1e-12);
    EXPECT_NEAR(Qty(4, 0), 0, 1e-9);
    EXPECT_NEAR(Qty(4, 1), m, 1e-9);
    EXPECT_NEAR(Qty(4, 78), 78 * m, 1e-9);
    EXPECT_NEAR(Qty(4, 79), 790 + (78 * m - 780), 1e-9);
    EXPECT_NEAR(Qty(4, 80), 792 + (78 * m - 780), 1e-9);
    EXPECT_NEAR(Qty(4, 160), 1600, 1e-9);
    EXPECT_NEAR(Qty(4, 159), 1600 - m, 1e-9);
    EXPECT_NEAR(Qty(4, 81), 1600 - 79 * m, 1e-9);
    EXPECT_NEAR(IOBoardDataWM.AnalogPort.valueAt20mA, 1600, 1e-9) << "the port takes the table's top";
}

TEST_F(TankInventory, LearningNeedsAFallingCurrentInsideTheRangeAndMeteredProduct)
{
    struct Case {
        const char* name;
        double first, second;
        int32_t meteredHundredths;
        double weightAt80;
    };
    const Case cases[] = {
        {"a rising current", 12.0, 12.05, 100, 0},
        {"no product metered", 12.0, 11.95, 0, 0},
        {"the second at the minimum reading", 12.0, 4.0, 100, 0},
        {"the first at the maximum reading", 20.0, 11.95, 100, 0},
        {"a point learned enough", 12.0, 11.95, 100, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        straight_tank(4);
        Tank(4).StrapTable[80].avgCount = c.weightAt80;
        const TankDefinitionStructure before = Tank(4);
        NewGaulixDelivery(4);
        gross_total(0);
        UpdateGaulixStrapTable(4, c.first);
        gross_total(c.meteredHundredths);
        UpdateGaulixStrapTable(4, c.second);
        EXPECT_EQ(std::memcmp(Tank(4).StrapTable, before.StrapTable, sizeof before.StrapTable), 0);
    }
}

// --- Reshape ------------------------------------------------------------------------

TEST_F(TankInventory, AReshapeStretchesTheTableOntoTheFixedCapacity)
{
    ASSERT_EQ(InitializeGaulixStrapTable(7, 5.0, 19.0, 100, 1500), 0);
    Tank(7).fixedCapacity = 2900000;
    EXPECT_EQ(ReshapeStrapTable(7), 0);
    // q0 = 100 at point 10, span 1400 to point 150: each point moves to
    // 100 + (qty - 100) x 2800 / 1400.
    EXPECT_NEAR(Qty(7, 0), 100, 1e-9);
    EXPECT_NEAR(Qty(7, 10), 100, 1e-9);
    EXPECT_NEAR(Qty(7, 11), 120, 1e-9);
    EXPECT_NEAR(Qty(7, 80), 1500, 1e-9);
    EXPECT_NEAR(Qty(7, 149), 2880, 1e-9);
    EXPECT_NEAR(Qty(7, 150), 2900, 1e-9);
    EXPECT_NEAR(Qty(7, 160), 2900, 1e-9);
    EXPECT_EQ(Tank(7).maxCapacity, 2900000);
    EXPECT_EQ(NVSRAM.SystemDataRW.record.Tank[7].maxCapacity, 2900000) << "committed";

    // No span between its ends: nothing to stretch.
    for (auto& point : Tank(8).StrapTable)
        point.qty = 300;
    Tank(8).minSTix = 0;
    Tank(8).maxSTix = 161;
    Tank(8).fixedCapacity = 1000;
    Tank(8).maxCapacity = 5;
    const TankDefinitionStructure before = Tank(8);
    EXPECT_EQ(ReshapeStrapTable(8), 113);
    EXPECT_EQ(std::memcmp(&Tank(8), &before, sizeof before), 0);
}

// --- Inventory triggers ------------------------------------------------------------

class InventoryTriggers : public TankInventory {
protected:
    void SetUp() override
    {
        TankInventory::SetUp();
        ASSERT_EQ(SetField<uint8_t>(QVRF_NumberOfTanks, 3), 0);
        // Tank 2: "Below 500" pauses and lights D-Out4 of the I/O board.
        Tank(2).inputMethod = kManual;
        Tank(2).Trigger[1] = {500.0, 1, 1, 3, 1, 0, {}};
        // Tank 0: "Above 900" ends, on sensor-board output 2.
        Tank(0).inputMethod = kManual;
        Tank(0).Trigger[0] = {900.0, 2, 2, 2, 2, 0, {}};
        ASSERT_EQ(SetField<uint8_t>(QVRF_TankIndex, 1), 0);
        ASSERT_EQ(SetField<uint8_t>(QVRF_InventoryTriggerIX, 3), 0);
    }
    void pass()
    {
        io = sdx = 0;
        ProcessInventoryTriggers(&io, &sdx);
    }
    uint32_t io = 0;
    uint32_t sdx = 0;
};

TEST_F(InventoryTriggers, BelowFiresAtItsThresholdAndPausesOnceADelivery)
{
    Tank(2).inventory = 501000;
    devtest::set_register_state(REG_DELIVERY_ACTIVE);
    pass();
    EXPECT_EQ(register_state() & REG_PAUSE_REQUEST, 0u);
    EXPECT_EQ(io, 0u);

    Tank(2).inventory = 500000;
    pass();
    EXPECT_NE(register_state() & REG_PAUSE_REQUEST, 0u) << "at exactly 500";
    EXPECT_EQ(io, 1u << 3);
    EXPECT_EQ(Tank(2).Trigger[1].status, 1);
    EXPECT_EQ(NVSRAM.SystemDataRW.record.Tank[2].Trigger[1].status, 1) << "kept across a power loss";

    // Resumed: the condition clears and comes back; no second pause.
    devtest::clear_register_state(REG_PAUSE_REQUEST);
    Tank(2).inventory = 600000;
    pass();
    Tank(2).inventory = 400000;
    pass();
    EXPECT_EQ(register_state() & REG_PAUSE_REQUEST, 0u);
    EXPECT_EQ(io, 1u << 3) << "the output still shows it";

    // Between deliveries the condition forgets the request.
    devtest::clear_register_state(REG_DELIVERY_ACTIVE);
    pass();
    EXPECT_EQ(Tank(2).Trigger[1].status, 0);
    devtest::set_register_state(REG_DELIVERY_ACTIVE);
    pass();
    EXPECT_NE(register_state() & REG_PAUSE_REQUEST, 0u) << "the next delivery may be paused again";
    EXPECT_EQ(Field<uint8_t>(QVRF_TankIndex), 1) << "the screens' selections are put back";
    EXPECT_EQ(Field<uint8_t>(QVRF_InventoryTriggerIX), 3);
}

TEST_F(InventoryTriggers, AboveEndsOnceAndLightsTheSensorBoardsOutput)
{
    Tank(2).inventory = 800000;
    Tank(0).inventory = 900000;
    devtest::set_register_state(REG_DELIVERY_ACTIVE);
    pass();
    EXPECT_NE(register_state() & REG_END_REQUEST, 0u);
    EXPECT_EQ(sdx, 1u << 2);
    EXPECT_EQ(io, 0u);
    devtest::clear_register_state(REG_END_REQUEST);
    pass();
    EXPECT_EQ(register_state() & REG_END_REQUEST, 0u);
    EXPECT_EQ(Tank(0).Trigger[0].status, 2);
}

TEST_F(InventoryTriggers, WhatTheWalkSkips)
{
    devtest::set_register_state(REG_DELIVERY_ACTIVE);
    Tank(2).inventory = 100000;
    struct Case {
        const char* name;
        void (*arrange)();
    };
    const Case cases[] = {
        {"a tank without an input method", [] { SystemDataRW.Tank[2].inputMethod = 0; }},
        {"a trigger not activated", [] { SystemDataRW.Tank[2].Trigger[1].activate = 0; }},
        {"a tank beyond the number of tanks", [] { SystemDataRW.numTanks = 2; }},
        {"no tanks", [] { SystemDataRW.numTanks = 0; }},
        {"a damaged record", [] { SystemDataRW.Header.crcError = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TankDefinitionStructure saved = Tank(2);
        const uint8_t tanks = SystemDataRW.numTanks;
        c.arrange();
        pass();
        EXPECT_EQ(register_state() & REG_PAUSE_REQUEST, 0u);
        EXPECT_EQ(io, 0u);
        Tank(2) = saved;
        SystemDataRW.numTanks = tanks;
        SystemDataRW.Header.crcError = 0;
    }
    // A trigger with the action "Signal" only lights its output.
    Tank(2).Trigger[1].action = 3;
    pass();
    EXPECT_EQ(register_state() & (REG_PAUSE_REQUEST | REG_END_REQUEST), 0u);
    EXPECT_EQ(io, 1u << 3);
}

}  // namespace
