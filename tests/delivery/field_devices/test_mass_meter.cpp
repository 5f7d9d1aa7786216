// The mass meter's service against its simulator (sim/fielddev): a libmodbus
// RTU slave on the USB adapter of port entry 5, or the ASCII transmitter on
// COM3. Judged by the requests the transmitter saw (the simulator's log), the
// published reading, the volume unit, the product chosen, the delivery-state
// words and the message log.
#include "delivery/field_devices/mass_meter.h"

#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/services/host_link.h"
#include "link/services/port_services.h"
#include "tests/delivery/field_devices/device_test_support.h"
#include "tests/delivery/field_devices/fielddev_process.h"
#include "tests/support/thread_state.h"

#include <mutex>

namespace {

using devtest::eventually;
using devtest::feature_state;
using devtest::register_state;

constexpr uint8_t kKGS = 4;
constexpr uint8_t kLBS = 3;
constexpr unsigned kModbusEntry = 5;

struct Published {
    bool present;
    int32_t qty;
    int32_t flowRate;
    uint8_t decimals;
};

Published published()
{
    std::lock_guard lock(DBmutex);
    return {MassMeterPresent, MassMeterQty, MassMeterFlowRate, MassMeterDecimals};
}

class MassMeterTest : public devtest::QueueRecords {
protected:
    // The security level and the mass meter's flags reach the field layer as
    // the start-up hands them down: the scan's choice of product is a write
    // of field 0 like the screens'.
    void SetUp() override
    {
        QueueRecords::SetUp();
        UpperLayerCalls calls{};
        calls.GetSecurityLevel = GetSecurityLevel;
        calls.MassMeterConnected = &MassMeterConnected;
        calls.NewMassMeterProduct = &NewMassMeterProduct;
        SetUpperLayerCalls(calls);
    }
    void TearDown() override
    {
        ShutdownMassMeter();
        sim.reset();
        QueueRecords::TearDown();
    }
    // The mass meter on port entry `entry`, of type 0 (ASCII on COM3) or 1
    // (Modbus on /dev/ttyUSB<entry>).
    void assign(unsigned entry, uint8_t type, uint8_t product)
    {
        std::lock_guard lock(DBmutex);
        for (auto& port : SystemDataRW.Port)
            if (port.serviceIX == 10)
                port.serviceIX = 0;
        SystemDataRW.Port[entry] = {10, 0, 250, 0, 3, 0, type, 1, {}};
        IOBoardDataRW.activeCalibration = product;
        (void)UpdateSystemDataRW();
        SerialPortShutdownDelay = 65535;
    }
    static void new_delivery(bool active = true)
    {
        std::lock_guard lock(DBmutex);
        if (active)
            IOBoardDataRW.registerState |= REG_DELIVERY_ACTIVE;
        NewMassMeterDelivery = true;
    }
    static bool delivery_taken()
    {
        std::lock_guard lock(DBmutex);
        return !NewMassMeterDelivery;
    }
    size_t requests(const std::string& filter) { return sim->count("select(" + filter + ")"); }
    void wait_requests(const std::string& filter, size_t more)
    {
        const size_t target = requests(filter) + more;
        ASSERT_TRUE(eventually([&] { return requests(filter) >= target; }));
    }

    std::unique_ptr<devtest::FieldDev> sim;
};

// --- Modbus ----------------------------------------------------------------------

class ModbusMassMeter : public MassMeterTest {
protected:
    void start(uint8_t product, const std::string& ids)
    {
        sim = std::make_unique<devtest::FieldDev>(root.path(), "modbus", "/dev/ttyUSB" + std::to_string(kModbusEntry),
                                                  "massmeter", ids);
        assign(kModbusEntry, 1, product);
        SetupMassMeter();
        ASSERT_TRUE(MassMeterInstalled);
        ASSERT_TRUE(MassMeterConnected);
    }
    // The cycles (each reads the status group first).
    size_t status_reads() { return requests(".address == 20480 and .function == 3"); }
    void wait_cycles(size_t n) { wait_requests(".address == 20480 and .function == 3 and .answer", n); }
};

// The transmitter of product 2 is slave 3; every new delivery resets its
// totals (0x6B00 written 0, 2).
TEST_F(ModbusMassMeter, EachDeliveryResetsTheProductsTransmitter)
{
    start(2, "3");
    wait_cycles(2);
    EXPECT_EQ(requests(".id != 3"), 0u);
    for (int delivery = 1; delivery <= 2; ++delivery) {
        new_delivery();
        ASSERT_TRUE(eventually(delivery_taken));
        EXPECT_EQ(requests(".function == 16 and .address == 27392 and .values == [0,2] and .answer"),
                  static_cast<size_t>(delivery));
    }
    EXPECT_TRUE(eventually([] { return published().present; }));
}

TEST_F(ModbusMassMeter, TheQuantityIsForwardLessReverseInHundredths)
{
    start(0, "1");
    struct Case {
        const char* forward;
        const char* reverse;
        int32_t qty;
    };
    const Case cases[] = {{"1000.004", "0", 100000}, {"1000.004", "0.5", 99950}, {"12.345", "0", 1235}};
    new_delivery();
    ASSERT_TRUE(eventually(delivery_taken));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.forward) + " - " + c.reverse);
        ASSERT_EQ(sim->command(std::string("forward ") + c.forward), "ok");
        ASSERT_EQ(sim->command(std::string("reverse ") + c.reverse), "ok");
        ASSERT_EQ(sim->command("flow 7.5"), "ok");
        ASSERT_TRUE(eventually([&] { return published().qty == c.qty; })) << published().qty;
        EXPECT_EQ(published().decimals, 2);
        EXPECT_EQ(published().flowRate, 750);
        int32_t qty = 0;
        uint8_t decimals = 0;
        EXPECT_TRUE(MassMeterReading(&qty, &decimals));
        EXPECT_EQ(qty, c.qty);
    }
}

// Between deliveries the totals are taken only in the directions field 271
// allows.
TEST_F(ModbusMassMeter, BetweenDeliveriesTheTotalsFollowThePulserSetting)
{
    start(0, "1");
    ASSERT_EQ(SetField<uint8_t>(QVRF_PulserBetweenDeliveries, 0), 0);
    new_delivery(false);
    ASSERT_TRUE(eventually(delivery_taken));
    wait_cycles(2);
    ASSERT_EQ(sim->command("forward 10"), "ok");
    ASSERT_EQ(sim->command("reverse 3"), "ok");
    struct Case {
        uint8_t pulser;
        int32_t qty;
    };
    // In this order, each case starts from the totals the one before took.
    for (const Case c : {Case{0, 0}, Case{2, -300}, Case{1, 700}, Case{3, 700}}) {
        SCOPED_TRACE(int(c.pulser));
        ASSERT_EQ(SetField<uint8_t>(QVRF_PulserBetweenDeliveries, c.pulser), 0);
        wait_cycles(2);
        EXPECT_EQ(published().qty, c.qty);
    }
}

TEST_F(ModbusMassMeter, TheMassUnitSetsTheVolumeUnitAtADelivery)
{
    start(0, "1");
    struct Case {
        const char* unit;
        uint8_t volumeUnit;
    };
    for (const Case c : {Case{"0x0440", kKGS}, Case{"0x0446", kLBS}, Case{"0x0400", 0}}) {
        SCOPED_TRACE(c.unit);
        ASSERT_EQ(sim->command(std::string("unit ") + c.unit), "ok");
        new_delivery();
        ASSERT_TRUE(eventually(delivery_taken));
        EXPECT_EQ(Field<uint8_t>(QVRF_VolumeUOM), c.volumeUnit);
    }
}

// Failed exchanges end a delivery only after the first 50 cycles; then six
// in a row do.
TEST_F(ModbusMassMeter, FailedExchangesEndADeliveryAfterItsGrace)
{
    start(0, "1");
    wait_cycles(1);
    // Silent from the delivery's start (a silence between deliveries would
    // start the scan).
    const size_t before = status_reads();
    new_delivery();
    ASSERT_EQ(sim->command("fault silent count=-1"), "ok");
    ASSERT_TRUE(eventually([] { return (register_state() & REG_END_REQUEST) != 0; }));
    // The delivery's first cycle reads the status twice.
    EXPECT_GE(status_reads() - before, 51u);
    EXPECT_NE(feature_state() & FEAT_MASS_METER_ERROR, 0u);

    // Answered again (the errors count down), then six failures in a row.
    ASSERT_EQ(sim->command("clear"), "ok");
    wait_cycles(8);
    devtest::clear_register_state(REG_END_REQUEST);
    devtest::clear_feature_state(FEAT_MASS_METER_ERROR);
    wait_cycles(2);
    ASSERT_EQ(register_state() & REG_END_REQUEST, 0u);
    // Exactly six requests go unanswered, then the meter answers again: the
    // sixth failure must end the delivery (a register that waited for a
    // seventh would never end it), and not before it (the count is read when
    // the end is seen; the requests go on meanwhile, so only a late look can
    // hide an early end).
    const size_t silentBefore = requests(".fault == \"silent\"");
    ASSERT_EQ(sim->command("fault silent count=6"), "ok");
    ASSERT_TRUE(eventually([] { return (register_state() & REG_END_REQUEST) != 0; }));
    const size_t failed = requests(".fault == \"silent\"") - silentBefore;
    EXPECT_EQ(failed, 6u) << "not before the sixth";
    EXPECT_TRUE(devtest::has_line(devtest::message_lines("[SYSTM], "), "ERROR: Reading transmitter error registers."));
}

TEST_F(ModbusMassMeter, FourCyclesWithAnErrorStatusEndADelivery)
{
    start(0, "1");
    new_delivery();
    ASSERT_TRUE(eventually(delivery_taken));
    wait_cycles(50);  // the grace
    ASSERT_EQ(register_state() & REG_END_REQUEST, 0u);
    const size_t before = requests(".address == 20480 and .answer");
    ASSERT_EQ(sim->command("errors 1 0 0 2"), "ok");
    ASSERT_TRUE(eventually([] { return (register_state() & REG_END_REQUEST) != 0; }));
    const size_t cycles = requests(".address == 20480 and .answer") - before;
    EXPECT_GE(cycles, 4u) << "not before the fourth";
    EXPECT_LE(cycles, 6u);
    EXPECT_NE(feature_state() & FEAT_MASS_METER_ERROR, 0u);
    size_t warnings = 0;
    for (const std::string& line : devtest::message_lines("[SYSTM], "))
        warnings += line.find("WARNING: Error status 00010000 00000002.") != std::string::npos;
    EXPECT_EQ(warnings, 1u) << "once";
}

// A silent transmitter between deliveries starts the scan over the
// addresses; the one at slave 4 makes product 3 the register's.
TEST_F(ModbusMassMeter, IdleSilenceScansForTheTransmitter)
{
    start(0, "4");
    ASSERT_TRUE(eventually([] { return MassMeterSelected; }));
    EXPECT_EQ(Field<uint8_t>(QVRF_ProductNumber), 3);
    EXPECT_GE(requests(".id == 1"), 6u);
    EXPECT_GE(requests(".id == 2"), 1u);
    EXPECT_GE(requests(".id == 3"), 1u);
    EXPECT_EQ(requests(".id > 4"), 0u);
    wait_cycles(2);
    EXPECT_EQ(Field<uint8_t>(QVRF_ProductNumber), 3);
}

// Answers the register cannot use are failed reads; the transmitter that
// exits and comes back is read again.
TEST_F(ModbusMassMeter, AnswersThatCannotBeUsed)
{
    start(0, "1");
    new_delivery();  // during a delivery: a silence starts no scan
    ASSERT_TRUE(eventually(delivery_taken));
    ASSERT_EQ(sim->command("forward 1"), "ok");
    ASSERT_TRUE(eventually([] { return published().qty == 100; }));
    struct Case {
        const char* name;
        const char* fault;
        const char* forward;
    };
    const Case cases[] = {
        {"a wrong CRC", "fault badcrc count=-1", "2"},     {"an exception", "fault exception 2 count=-1", "3"},
        {"garbage", "fault garbage count=-1", "4"},        {"a short answer", "fault short count=-1", "5"},
        {"a late answer", "fault late 300 count=-1", "6"}, {"a total that is no number", "clear", "nan"},
        {"a total beyond 32 bits", "clear", "3e8"},
    };
    int32_t expected = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sim->command(c.fault), "ok");
        ASSERT_EQ(sim->command(std::string("forward ") + c.forward), "ok");
        ASSERT_TRUE(eventually([] { return !published().present; }));
        EXPECT_EQ(published().qty, expected);
        ASSERT_EQ(sim->command("clear"), "ok");
        ASSERT_EQ(sim->command("forward 1"), "ok");
        ASSERT_TRUE(eventually([] { return published().present && published().qty == 100; }));
        // Answers the simulator still holds back have gone out by now.
        wait_cycles(4);
    }
    EXPECT_TRUE(
        devtest::has_line(devtest::message_lines("[SYSTM], "), "ERROR: Reading transmitter total mass register."));
    sim->stop();
    ASSERT_TRUE(eventually([] { return !published().present; }));
    sim->start();
    ASSERT_EQ(sim->command("forward 2"), "ok");
    ASSERT_TRUE(eventually([] { return published().present && published().qty == 200; }));
}

// A stop that gives up waiting for the thread (held here at the field
// mutex) says so and leaves the thread its links; the thread ends once it has
// the mutex, and a new start reads the transmitter again.
TEST_F(ModbusMassMeter, AStopThatGivesUpWaitingFreesNothingTheThreadUses)
{
    start(0, "1");
    wait_cycles(1);
    SerialPortShutdownDelay = 10;
    {
        std::lock_guard lock(DBmutex);
        ASSERT_TRUE(devtest::await_thread_in_futex("MassMeter"));
        ShutdownMassMeter();
        EXPECT_FALSE(MassMeterInstalled);
        EXPECT_TRUE(devtest::has_line(devtest::message_lines("[SYSTM], "), "MassMeter thread did not stop"));
    }
    ASSERT_TRUE(eventually([] { return qvtest::find_thread("MassMeter") == 0; }));
    SetupMassMeter();
    ASSERT_TRUE(MassMeterInstalled);
    new_delivery();
    ASSERT_TRUE(eventually(delivery_taken));
    ASSERT_EQ(sim->command("forward 4"), "ok");
    ASSERT_TRUE(eventually([] { return published().present && published().qty == 400; }));
}

// --- ASCII ---------------------------------------------------------------------------

class AsciiMassMeter : public MassMeterTest {
protected:
    void start(uint8_t product, const std::string& ids = "1")
    {
        sim = std::make_unique<devtest::FieldDev>(root.path(), "ascii", "/dev/ttyUSB3", "massmeter", ids);
        assign(4, 0, product);
        SetupMassMeter();
        ASSERT_TRUE(MassMeterInstalled);
    }
};

TEST_F(AsciiMassMeter, TheQuantityAndFlowRateComeFromTheirAnswers)
{
    start(1, "2");
    ASSERT_EQ(sim->command("qty 12345.67"), "ok");
    ASSERT_EQ(sim->command("flow 3.50"), "ok");
    ASSERT_TRUE(eventually([] { return published().qty == 1234567 && published().flowRate == 350; }));
    EXPECT_EQ(published().decimals, 2);
    EXPECT_TRUE(published().present);
    EXPECT_EQ(Field<uint8_t>(QVRF_VolumeUOM), kKGS);
    EXPECT_EQ(requests(".address != \"B\""), 0u) << "product 2's address";
    EXPECT_GE(requests(".request == \"q\""), 1u);
    EXPECT_GE(requests(".request == \"f\""), 1u);
    EXPECT_EQ(sim->select(".bytes").front(), "\"7F7F2342663F0D0A7F7F\"") << "the first asks the flow rate";
    ASSERT_EQ(sim->command("unit lb"), "ok");
    ASSERT_TRUE(eventually([this] { return Field<uint8_t>(QVRF_VolumeUOM) == kLBS; }));
}

TEST_F(AsciiMassMeter, TextsThatChangeNothing)
{
    start(0);
    ASSERT_EQ(sim->command("qty 5.5"), "ok");
    ASSERT_TRUE(eventually([] { return published().qty == 55; }));
    struct Case {
        const char* name;
        const char* text;
        bool present;
    };
    const Case cases[] = {
        {"no equals sign: an answer that changes nothing", "Aq_12.5_kg", true},
        {"four decimals", "Aq=1.2345_kg", false},
        {"beyond 32 bits", "Aq=99999999999_kg", false},
        {"digits before the equals sign do not count", "A9q=7.0_kg", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = requests(".text");
        ASSERT_EQ(sim->command(std::string("text ") + c.text), "ok");
        ASSERT_TRUE(eventually([&] { return requests(".text") >= before + 3; }));
        EXPECT_EQ(published().present, c.present);
        ASSERT_EQ(sim->command("text off"), "ok");
    }
    EXPECT_EQ(published().qty, 70) << "only the last case set a quantity";
}

TEST_F(AsciiMassMeter, ANewDeliveryResetsTheTransmitterUntilItReadsZero)
{
    start(0);
    ASSERT_EQ(sim->command("qty 9.99"), "ok");
    ASSERT_TRUE(eventually([] { return published().qty == 999; }));
    new_delivery();
    ASSERT_TRUE(eventually(delivery_taken));
    EXPECT_GE(requests(".request == \"r\""), 1u);
    EXPECT_EQ(published().qty, 0);
}

TEST_F(AsciiMassMeter, SixFailedExchangesEndADelivery)
{
    start(0);
    ASSERT_TRUE(eventually([] { return published().present; }));
    new_delivery();
    ASSERT_TRUE(eventually(delivery_taken));
    ASSERT_EQ(sim->command("fault silent count=-1"), "ok");
    ASSERT_TRUE(eventually([] { return (register_state() & REG_END_REQUEST) != 0; }));
    EXPECT_GE(requests(".fault == \"silent\""), 6u) << "not before the sixth";
    EXPECT_NE(feature_state() & FEAT_MASS_METER_ERROR, 0u);
    EXPECT_FALSE(published().present);

    // Nor after the sixth: with the meter answering again and the end taken
    // back, exactly six silent exchanges end the delivery once more (a
    // register that waited for a seventh would never end it). The count is
    // capped, so a late look cannot add the polls that follow the end.
    ASSERT_EQ(sim->command("clear"), "ok");
    ASSERT_TRUE(eventually([] { return published().present; }));
    devtest::clear_register_state(REG_END_REQUEST);
    devtest::clear_feature_state(FEAT_MASS_METER_ERROR);
    const size_t silentBefore = requests(".fault == \"silent\"");
    ASSERT_EQ(sim->command("fault silent count=6"), "ok");
    ASSERT_TRUE(eventually([] { return (register_state() & REG_END_REQUEST) != 0; }));
    EXPECT_EQ(requests(".fault == \"silent\"") - silentBefore, 6u);
}

}  // namespace
