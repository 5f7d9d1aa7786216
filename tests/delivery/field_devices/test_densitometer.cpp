// The densitometer's service against its simulator (sim/fielddev, mode
// densitometer) on COM1, with the board link open on the board simulator,
// which answers the correction factors: started as the port assignments
// start it, judged by its fields, the delivery-state words, the simulator's
// request log and the message log.
#include "delivery/field_devices/densitometer.h"

#include "delivery/control/delivery_averages.h"
#include "fields/access/pseudo_system_information.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/services/port_services.h"
#include "tests/delivery/field_devices/device_test_support.h"
#include "tests/delivery/field_devices/fielddev_process.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace {

using devtest::eventually;
using devtest::feature_state;
using devtest::register_state;

constexpr uint8_t kKgPerL = 5;
constexpr uint8_t kLPG = 5;

class Densitometer : public devtest::BoardRecords {
protected:
    void SetUp() override
    {
        BoardRecords::SetUp();
        ASSERT_EQ(board->command("getvcf 1"), "ok");
        sim = std::make_unique<devtest::FieldDev>(root.path(), "densitometer", "/dev/ttyUSB1", "densitometer");
        std::lock_guard lock(DBmutex);
        for (auto& port : SystemDataRW.Port)
            if (port.serviceIX == 5)
                port.serviceIX = 0;
        SystemDataRW.Port[2] = {5, 0, 250, 0, 1, 0, 0, 1, {}};
        IOBoardDataRW.densityUOM = kKgPerL;
        IOBoardDataWM.densityMinFlowRate = 100;
        SystemDataWM.tempUOM = 0;  // Celsius
        (void)UpdateSystemDataRW();
        SerialPortShutdownDelay = 65535;
    }
    void TearDown() override
    {
        ShutdownDensity();
        sim.reset();
        BoardRecords::TearDown();
    }
    size_t polls() { return sim->count("select(.request == \"poll\")"); }
    // Waits for n more polls than now.
    void wait_polls(size_t n)
    {
        const size_t target = polls() + n;
        ASSERT_TRUE(eventually([&] { return polls() >= target; }));
    }
    // The state once the reading the simulator has now has been judged: a
    // poll that began after it was set is complete when the next one goes
    // out (the poller takes one at a time).
    uint8_t state_after_polls()
    {
        wait_polls(3);
        return Field<uint8_t>(QVRF_DensityState);
    }
    static void start_delivery(int32_t sampleCount)
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState |= REG_DELIVERY_ACTIVE;
        NewDensitometerDelivery = true;
        DensitySampleCount = sampleCount;
    }
    static void set_samples(int32_t count)
    {
        std::lock_guard lock(DBmutex);
        DensitySampleCount = count;
    }

    std::unique_ptr<devtest::FieldDev> sim;
};

TEST_F(Densitometer, TheReadingIsPolledAndFollowedByTheFields)
{
    SetupDensity();
    ASSERT_TRUE(DensityInstalled);
    EXPECT_TRUE(DensitometerConnected);
    struct Case {
        const char* name;
        const char* density;
        const char* temperature;
        double rawDensity;
        double rawTemperature;
    };
    const Case cases[] = {
        {"kilograms per litre", "0.8150", "15.00", 0.815, 15.0},
        {"2.5 is still kilograms per litre", "2.5", "20.0", 2.5, 20.0},
        {"above 2.5: pounds per gallon and Fahrenheit", "7.0", "59.0", 7.0 * 0.119826427, 15.0},
        {"a temperature in kelvin", "0.9000", "288.15", 0.9, 288.15 - 273.1499938964844},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sim->command(std::string("density ") + c.density), "ok");
        ASSERT_EQ(sim->command(std::string("temperature ") + c.temperature), "ok");
        (void)state_after_polls();
        EXPECT_NEAR(Field<double>(QVRF_RawDensity), c.rawDensity, 1e-9);
        EXPECT_NEAR(Field<double>(QVRF_RawDensityTemperature), c.rawTemperature, 1e-6);
        // A factor of 1: the density at the base temperature is the reading.
        EXPECT_NEAR(Field<double>(QVRF_Density), c.rawDensity, 1e-9);
        EXPECT_TRUE(DensitometerPresent);
    }
    EXPECT_EQ(Field<uint8_t>(QVRF_DensityState), 1) << "measuring";
    EXPECT_EQ(sim->count("select(.request == \"poll\" and .bytes != \"0100000008020300\")"), 0u);
    // Each reading was reduced with the board's factor for Table 54B at
    // 15 degrees Celsius, and brought back at the product's temperature.
    EXPECT_FALSE(board->select("select(.request == \"get_vcf\" and .compType == 6 and .baseTemp == 15)").empty());
}

TEST_F(Densitometer, TheFactorReducesTheDensityForItsRange)
{
    SetupDensity();
    // 0.45 read, 0.9 at the base temperature: in range.
    ASSERT_EQ(sim->command("density 0.45"), "ok");
    ASSERT_EQ(board->command("getvcf 0.5"), "ok");
    set_samples(5);
    (void)state_after_polls();
    EXPECT_EQ(Field<uint8_t>(QVRF_DensityState), 1);
    EXPECT_NEAR(Field<double>(QVRF_Density), 0.45, 1e-9) << "back at the product's temperature";
    // 0.45 with a factor of 1: out of range, a reading that cannot be used.
    ASSERT_EQ(board->command("getvcf 1"), "ok");
    EXPECT_EQ(state_after_polls(), 3);
    EXPECT_NEAR(Field<double>(QVRF_Density), 0.45, 1e-9) << "stored all the same";
}

TEST_F(Densitometer, RepliesThatCannotBeUsed)
{
    SetupDensity();
    set_samples(5);
    struct Case {
        const char* name;
        const char* fault;
        const char* reply;
        uint8_t state;
        bool present;
    };
    const Case cases[] = {
        {"31 bytes are no reply", "fault short count=-1", "reply off", 0, false},
        {"garbage", "fault garbage count=-1", "reply off", 3, true},
        {"no temperature tag", "clear", "reply @!00050.8150@", 3, true},
        {"a density that is no number", "clear", "reply @!00050.8x50@!000815.0@", 3, true},
        {"nothing after the tag", "clear", "reply @!0005@!000815.0@", 3, true},
        {"a temperature beyond any number", "clear", "reply @!00050.8150@!00081e999@", 3, true},
        {"33 bytes: the extra one is dropped", "fault long count=-1", "reply off", 1, true},
        {"silent", "fault silent count=-1", "reply off", 0, false},
    };
    // A reply the machine's load held back past 100 ms is no reply either:
    // each case waits for its state rather than taking one poll's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sim->command(c.fault), "ok");
        ASSERT_EQ(sim->command(c.reply), "ok");
        wait_polls(2);
        EXPECT_TRUE(eventually([&] {
            std::lock_guard lock(DBmutex);
            return IOBoardDataRW.densityState == c.state && DensitometerPresent == c.present;
        })) << int(Field<uint8_t>(QVRF_DensityState));
    }
    // The simulator exits and comes back: the polling goes on.
    sim->stop();
    sim->start();
    ASSERT_EQ(sim->command("reply off"), "ok");
    EXPECT_EQ(state_after_polls(), 1);
    EXPECT_TRUE(DensitometerPresent);
}

// More than 13 polls without a reply during a delivery end it: twelve
// silent polls after a reading do not, thirteen do.
TEST_F(Densitometer, ADensitometerThatFallsSilentEndsTheDelivery)
{
    SetupDensity();
    start_delivery(0);
    wait_polls(2);
    auto silent = [&] { return sim->count("select(.fault == \"silent\")"); };
    ASSERT_EQ(sim->command("fault silent count=12"), "ok");
    ASSERT_TRUE(eventually([&] { return silent() == 12; }));
    const std::string last = sim->select("select(.fault == \"silent\") | .n").back();
    ASSERT_TRUE(eventually([&] { return sim->count("select(.n > " + last + " and .answer)") >= 1; }));
    EXPECT_EQ(register_state() & REG_END_REQUEST, 0u) << "twelve silent polls";
    EXPECT_EQ(feature_state() & FEAT_DENSITY_ERROR, 0u);

    ASSERT_EQ(sim->command("fault silent count=13"), "ok");
    ASSERT_TRUE(eventually([] { return (register_state() & REG_END_REQUEST) != 0; }));
    EXPECT_EQ(silent(), 25u) << "with the thirteenth";
    EXPECT_NE(feature_state() & FEAT_DENSITY_ERROR, 0u);
    EXPECT_EQ(Field<uint8_t>(QVRF_DensityState), 0);
}

class DensityOutOfRange : public Densitometer, public ::testing::WithParamInterface<uint8_t> { };

// A density out of range for more than 30 polls makes the state 4; the next
// reply raises FEAT_DENSITY_ERROR and, except for LPG, ends the delivery. A
// reading back in range clears the error.
TEST_P(DensityOutOfRange, ForMoreThanThirtyPolls)
{
    const uint8_t productType = GetParam();
    {
        std::lock_guard lock(DBmutex);
        CalibrationDataWM.productType = productType;
    }
    SetupDensity();
    ASSERT_EQ(sim->command("density 1.9"), "ok");
    start_delivery(0);
    wait_polls(2);
    // The count runs between deliveries too; the delivery goes on once the
    // state is 4, so that only the next reply decides.
    devtest::clear_register_state(REG_DELIVERY_ACTIVE);
    set_samples(5);
    ASSERT_TRUE(eventually([this] { return Field<uint8_t>(QVRF_DensityState) == 4; }));
    EXPECT_GE(polls(), 32u);
    EXPECT_EQ(feature_state() & FEAT_DENSITY_ERROR, 0u) << "no delivery";
    devtest::set_register_state(REG_DELIVERY_ACTIVE);
    ASSERT_TRUE(eventually([] { return (feature_state() & FEAT_DENSITY_ERROR) != 0; }));
    EXPECT_EQ((register_state() & REG_END_REQUEST) != 0, productType != kLPG);

    // Back in range (LPG's is 0.4-0.6).
    ASSERT_EQ(sim->command(productType == kLPG ? "density 0.5" : "density 0.9"), "ok");
    ASSERT_TRUE(eventually([] { return (feature_state() & FEAT_DENSITY_ERROR) == 0; }));
    EXPECT_EQ(Field<uint8_t>(QVRF_DensityState), 1);
}
INSTANTIATE_TEST_SUITE_P(ProductTypes, DensityOutOfRange, ::testing::Values(uint8_t{0}, kLPG));

// A good reading during a delivery with a mass preset makes the gross
// preset follow the density.
TEST_F(Densitometer, TheMassPresetFollowsTheDensity)
{
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.massPresetsAllowed = 0;
        IOBoardDataRW.avgDensity = 0.8;
        CalibrationDataRW.massPreset = 1000;
        CalibrationDataRW.grossPreset = 0;
    }
    SetupDensity();
    start_delivery(0);
    ASSERT_TRUE(eventually([] {
        std::lock_guard lock(DBmutex);
        return CalibrationDataRW.grossPreset != 0;
    }));
}

// A poller that cannot end in time is left what it uses: the stop logs it
// and returns; the poller ends later and the port can be opened again. Here
// the poller waits for the field mutex, which the test holds.
TEST_F(Densitometer, AStopThatGivesUpWaitingFreesNothingThePollerUses)
{
    SetupDensity();
    wait_polls(1);
    SerialPortShutdownDelay = 10;
    {
        std::lock_guard lock(DBmutex);
        ASSERT_TRUE(devtest::await_thread_in_futex("Density"));
        ShutdownDensity();
        EXPECT_FALSE(DensityInstalled);
        EXPECT_TRUE(devtest::has_line(devtest::message_lines("[SYSTM], "), "Density thread did not stop"));
    }
    // The poller ends once it has the mutex; its port is then closed and a
    // new start opens it.
    ASSERT_TRUE(eventually([] {
        SetupDensity();
        return DensityInstalled;
    }));
    wait_polls(2);
}

}  // namespace
