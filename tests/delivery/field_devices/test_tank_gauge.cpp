// The tank-level gauge's service against its simulator (sim/fielddev, mode
// gauge) on COM3, in the register's records: the reporting-on command on the
// wire (the simulator's log) until the gauges answer, and the reports that
// set the tanks' inventories and those that must change nothing.
#include "delivery/field_devices/tank_gauge.h"

#include "fields/records/persistent_records.h"
#include "tests/delivery/field_devices/device_test_support.h"
#include "tests/delivery/field_devices/fielddev_process.h"
#include "tests/support/thread_state.h"

#include <cstring>
#include <filesystem>
#include <mutex>

namespace {

using devtest::eventually;

class TankGauge : public devtest::DeviceRecords {
protected:
    void SetUp() override
    {
        DeviceRecords::SetUp();
        sim = std::make_unique<devtest::FieldDev>(root.path(), "gauge", "/dev/ttyUSB3", "gauge");
        std::lock_guard lock(DBmutex);
        for (auto& port : SystemDataRW.Port)
            if (port.serviceIX == 11 || port.serviceIX == 15)
                port.serviceIX = 0;
        SystemDataRW.Port[6] = {11, 0, 250, 0, 3, 0, 0, 1, {}};
        SystemDataRW.numTanks = 11;
        for (auto& tank : SystemDataRW.Tank)
            tank.inventory = 777;
    }
    void TearDown() override
    {
        ShutdownTLF2();
        sim.reset();
        DeviceRecords::TearDown();
    }
    static int32_t inventory(unsigned tank)
    {
        std::lock_guard lock(DBmutex);
        return SystemDataRW.Tank[tank].inventory;
    }
    size_t reporting_on() { return sim->count("select(.request == \"reporting on\")"); }
    // The power drops: the register-state pass has saved the image to the
    // RAM disk, as it does after every pass on which a commit changed a
    // record; the supervisor copies the RAM disk to flash; everything in
    // memory is lost, and the next start loads the records from flash.
    void power_cut()
    {
        if (SaveDatabase)
            WriteCalibrationData(1);
        namespace fs = std::filesystem;
        for (const char* name : {"QVRKxCal.bin", "QVRKxCal.tmp"})
            fs::copy_file(root.at(std::string("/mnt/ramdisk/") + name),
                          root.at(std::string("/var/ramdisk-backup/") + name), fs::copy_options::overwrite_existing);
        std::lock_guard lock(DBmutex);
        std::memset(&NVSRAM, 0x5A, sizeof NVSRAM);
        std::memset(&SystemDataRW, 0x5A, sizeof SystemDataRW);
        ASSERT_FALSE(ReadActiveDataStructures()) << "a record was found damaged at the start";
    }
    // Sends a report, then one for tank 1 with a marker volume, and waits for
    // the marker: the first report has been read by then.
    void report(const std::string& name, const std::string& volume)
    {
        ASSERT_EQ(sim->command("report " + name + " " + volume).rfind("ok", 0), 0u);
        const double marker = ++markers;
        ASSERT_EQ(sim->command("report T_1 " + std::to_string(marker)).rfind("ok", 0), 0u);
        ASSERT_TRUE(eventually([&] { return inventory(0) == static_cast<int32_t>(marker * 1000); }));
    }

    std::unique_ptr<devtest::FieldDev> sim;
    int markers = 0;
};

TEST_F(TankGauge, ReportingIsSwitchedOnUntilTheGaugesAnswer)
{
    ASSERT_EQ(sim->command("mute on"), "ok");
    SetupTLF2();
    ASSERT_TRUE(TLF2Installed);
    EXPECT_TRUE(TLF2Connected);
    ASSERT_TRUE(eventually([&] { return reporting_on() >= 3; }));
    EXPECT_EQ(sim->count("select(.request == \"reporting on\" and .bytes != \"AA000002C0010F3F\")"), 0u);
    ASSERT_EQ(sim->command("mute off"), "ok");
    // The answer ends the thread that sends the command.
    ASSERT_TRUE(eventually([] { return qvtest::find_thread("TLF2") == 0; }));
    const size_t sent = reporting_on();
    EXPECT_EQ(sim->count("select(.request == \"reporting on\" and .answer)"), 1u);
    EXPECT_EQ(sim->select("select(.request == \"reporting on\") | .answer").back(), "\"AA000001C000\"");
    EXPECT_TRUE(TLF2Present);
    size_t warnings = 0;
    for (const std::string& line : devtest::message_lines("[WRNNG], "))
        warnings += line.find("TitanLogix Finch-II message timeout.") != std::string::npos;
    EXPECT_EQ(warnings, 1u) << "logged once";
    report("T_2", "5");
    EXPECT_EQ(reporting_on(), sent);
}

TEST_F(TankGauge, AReportSetsTheInventoryOfTheTankItNames)
{
    SetupTLF2();
    report("T_3", "1234.5");
    EXPECT_EQ(inventory(2), 1234500);
    report("G_11", "-2.25");
    EXPECT_EQ(inventory(10), -2250);
    report("T_03", "0.0019");  // thousandths truncated
    EXPECT_EQ(inventory(2), 1);
}

// A reported level is committed as it is stored: a power cut right after
// the report keeps it.
TEST_F(TankGauge, AReportedLevelIsKeptAcrossAPowerCut)
{
    SetupTLF2();
    report("T_3", "1234.5");
    ShutdownTLF2();
    power_cut();
    EXPECT_EQ(inventory(2), 1234500);
    EXPECT_EQ(inventory(0), 1000) << "the marker report";
}

TEST_F(TankGauge, ReportsThatChangeNothing)
{
    SetupTLF2();
    const struct {
        const char* name;
        const char* volume;
    } cases[] = {
        {"T_0", "10"},                       // no tank 0
        {"T_12", "10"},                      // eleven tanks
        {"T_13", "10"},                      // more than there are
        {"T_3", "nan"},  {"T_3", "inf"},     // no number
        {"T_3", "1e10"}, {"T_3", "-3e6"},    // beyond 32 bits in thousandths
        {"T3", "10"},    {"Tank", "10"},     // no "_"
        {"T_", "10"},    {"Gauge_3", "10"},  // the number beyond the six characters read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.volume);
        report(c.name, c.volume);
        for (unsigned tank = 1; tank < 12; ++tank)
            EXPECT_EQ(inventory(tank), 777) << tank;
    }
}

// Noise on the line, a header cut short, another command, and a simulator
// that exits and comes back: the next report is read all the same. (A
// message cut short after its header takes the next message's first bytes
// as its own: the protocol has no checksum the reader could tell it by.)
TEST_F(TankGauge, TheReaderFindsTheNextReportAfterNoise)
{
    SetupTLF2();
    report("T_4", "1");
    struct Case {
        const char* name;
        const char* bytes;
    };
    const Case cases[] = {
        {"noise", "0102030405060708090A0B0C0D0E0F101112131415161718"},
        {"a header cut short", "AA0055"},
        {"another command", "AA000002C5FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sim->command(std::string("send ") + c.bytes), "ok");
        report("T_4", "44");
        EXPECT_EQ(inventory(3), 44000);
        report("T_4", "1");
    }
    sim->stop();
    sim->start();
    report("T_5", "55");
    EXPECT_EQ(inventory(4), 55000);
}

// Stray bytes before a report: the reader starts its buffer over after 21
// bytes outside a message, and a report is read wherever its header falls
// (after 18 stray bytes the header ends with the 21st byte, after 19 and 20
// it spans the new start).
TEST_F(TankGauge, AReportAfterStrayBytesIsReadWhereverItsHeaderFalls)
{
    SetupTLF2();
    report("T_4", "1");
    for (int stray = 16; stray <= 22; ++stray) {
        SCOPED_TRACE(stray);
        std::string bytes;
        for (int i = 0; i < stray; ++i)
            bytes += "55";
        ASSERT_EQ(sim->command("send " + bytes), "ok");
        report("T_4", std::to_string(40 + stray));
        EXPECT_EQ(inventory(3), (40 + stray) * 1000);
    }
}

TEST_F(TankGauge, AStopEndsBothThreadsAndFreesThePort)
{
    SetupTLF2();
    report("T_2", "2");
    ShutdownTLF2();
    EXPECT_FALSE(TLF2Installed);
    EXPECT_FALSE(TLF2Present);
    EXPECT_TRUE(eventually([] { return qvtest::find_thread("TLF2Input") == 0; }));
    SetupTLF2();
    ASSERT_TRUE(TLF2Installed);
    report("T_2", "3");
    EXPECT_EQ(inventory(1), 3000);
}

}  // namespace
