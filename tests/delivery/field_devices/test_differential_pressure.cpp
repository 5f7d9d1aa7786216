// The differential-pressure transducer: the digital one against its
// simulator (sim/fielddev, mode dp) on COM2, judged by the bytes on the wire
// (the simulator's log), the live values and fields, the delivery-state words
// and the message log; the analog one sample by sample as the register-state
// pass takes it; the pressure correction as a table.
#include "delivery/field_devices/differential_pressure.h"

#include "fields/access/pseudo_fields.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/services/port_services.h"
#include "tests/delivery/field_devices/device_test_support.h"
#include "tests/delivery/field_devices/fielddev_process.h"
#include "tests/foundation/drivers/pty_peer.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

using devtest::eventually;
using devtest::feature_state;
using devtest::register_state;

// The transducer on port entry 3 (COM2, /dev/ttyUSB2), the only one with the
// dP service; the shutdown pressure 1.0.
void assign_port()
{
    std::lock_guard lock(DBmutex);
    for (auto& port : SystemDataRW.Port)
        if (port.serviceIX == 4)
            port.serviceIX = 0;
    SystemDataRW.Port[3] = {4, 0, 250, 0, 2, 0, 0, 1, {}};
    IOBoardDataWM.dPShutdownPressure = 1.0;
    IOBoardDataWM.AnalogPort.serviceIX = 0;
    (void)UpdateSystemDataRW();
    SerialPortShutdownDelay = 65535;
}

class DigitalTransducer : public devtest::QueueRecords {
protected:
    void SetUp() override
    {
        QueueRecords::SetUp();
        sim = std::make_unique<devtest::FieldDev>(root.path(), "dp", "/dev/ttyUSB2", "dp");
        assign_port();
    }
    void TearDown() override
    {
        ShutdowndP();
        sim.reset();
        QueueRecords::TearDown();
    }
    size_t reads() { return sim->count("select(.request == \"read\" and .answer)"); }
    // The answered reads the register took, among the requests logged after
    // entry `after` whose answers pass the jq test `answer`: one the register
    // followed with another read. An answered read that it follows with an
    // initialisation missed its byte gap; the last one is not judged yet.
    size_t taken_reads(const std::string& after = "-1", const std::string& answer = "true")
    {
        const std::vector<std::string> seq =
            sim->select("select(.request and .n > " + after + ") | .request + (if .answer and (" + answer
                        + ") then \"+\" else \"\" end)");
        size_t taken = 0;
        for (size_t i = 0; i < seq.size(); ++i)
            if (seq[i] == "\"read+\"" && i + 1 < seq.size() && seq[i + 1].rfind("\"read", 0) == 0)
                ++taken;
        return taken;
    }
    void wait_reads(size_t n)
    {
        const size_t target = reads() + n;
        ASSERT_TRUE(eventually([&] { return reads() >= target; }));
    }
    static double live_raw()
    {
        std::lock_guard lock(DBmutex);
        return LiveRawdP;
    }
    static void start_delivery()
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState |= REG_DELIVERY_ACTIVE;
        NewTransducerDelivery = true;
    }

    std::unique_ptr<devtest::FieldDev> sim;
};

// The transducer is initialised until it answers, then read.
TEST_F(DigitalTransducer, ItIsInitialisedUntilPresentThenRead)
{
    ASSERT_EQ(sim->command("fault silent count=3"), "ok");
    SetupdP();
    ASSERT_TRUE(dPInstalled);
    EXPECT_TRUE(dPConnected);
    EXPECT_FALSE(dPAnalog);
    wait_reads(2);
    const std::vector<std::string> bytes = sim->select(".bytes");
    ASSERT_GE(bytes.size(), 6u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(bytes[i], "\"FA300443\"") << i;
    EXPECT_EQ(bytes[4], "\"FA4901A1A7\"");
    EXPECT_TRUE(TransducerPresent);
    EXPECT_EQ(sim->count("select(.request == \"read\" and .bytes != \"FA4901A1A7\")"), 0u);
    // Nothing was heard before the silent start: no timeout line for it.
    EXPECT_FALSE(devtest::has_line(devtest::message_lines("[SYSTM], "), "Transducer message timeout"));
}

// Ten reads make an update: bar to tenths of a psi, truncated.
TEST_F(DigitalTransducer, TenReadsMakeAnUpdateInPsi)
{
    SetupdP();
    struct Case {
        const char* bar;
        double psi;
    };
    for (const Case c : {Case{"0.06897", 1.0}, Case{"0.06890", 0.9}}) {
        SCOPED_TRACE(c.bar);
        ASSERT_EQ(sim->command(std::string("pressure ") + c.bar), "ok");
        wait_reads(12);
        ASSERT_TRUE(eventually([&] { return std::fabs(live_raw() - c.psi) < 1e-9; })) << live_raw();
        EXPECT_DOUBLE_EQ(Field<double>(QVRF_LiveRawdP), c.psi);
    }
}

// Three averaged updates at or above the shutdown pressure end the delivery:
// 29 reads (two updates and nine samples) do not, the thirtieth does. Fields
// 109 and 110 hold the delivery's highest pressure, and a stop leaves the
// live values in place.
// The reads that count are those the register took. On a busy machine an
// answer can miss the register's byte gap: the register then initialises the
// transducer again, and that answer is no sample. So the simulator is let
// answer one more initialisation and read at a time until the register has
// taken thirty.
TEST_F(DigitalTransducer, ThreeUpdatesOverTheShutdownPressureEndTheDelivery)
{
    ASSERT_EQ(sim->command("pressure 0.1"), "ok");  // 1.4 psi
    // The initialisation and 29 reads are answered, then nothing.
    ASSERT_EQ(sim->command("fault silent count=-1 after=30"), "ok");
    start_delivery();
    SetupdP();
    size_t silences = 2;
    ASSERT_TRUE(eventually([&] { return sim->count("select(.fault == \"silent\")") >= silences; }));
    const size_t first = taken_reads();
    ASSERT_GE(first, 20u) << "most answers reach the register";
    EXPECT_LE(first, 29u);
    EXPECT_EQ(register_state() & REG_END_REQUEST, 0u);
    EXPECT_NEAR(Field<double>(QVRF_MaxRawPressure), 1.4, 1e-9) << "kept from the first update";

    // One more initialisation and one more read at a time.
    size_t taken = first;
    for (int round = 0; taken < 30 && round < 40; ++round) {
        EXPECT_EQ(register_state() & REG_END_REQUEST, 0u) << taken << " reads taken";
        ASSERT_EQ(sim->command("fault silent count=-1 after=2"), "ok");
        silences = sim->count("select(.fault == \"silent\")") + 2;
        ASSERT_TRUE(eventually([&] { return sim->count("select(.fault == \"silent\")") >= silences; }));
        taken = taken_reads();
    }
    ASSERT_EQ(taken, 30u);
    ASSERT_TRUE(eventually([] { return (register_state() & REG_END_REQUEST) != 0; }));
    EXPECT_NE(feature_state() & FEAT_DP_OVERRANGE, 0u);
    EXPECT_EQ(Field<int32_t>(QVRF_MaxRawPressureFlowRate), 0);
    EXPECT_FALSE(NewTransducerDelivery) << "taken by the poller";
    ShutdowndP();
    EXPECT_DOUBLE_EQ(live_raw(), 1.4);
}

TEST_F(DigitalTransducer, FaultyAnswers)
{
    SetupdP();
    wait_reads(1);
    // Exception 32: initialise again.
    ASSERT_EQ(sim->command("uninit"), "ok");
    const size_t initialisations = sim->count("select(.request == \"initialise\")");
    ASSERT_TRUE(eventually([&] { return sim->count("select(.request == \"initialise\")") > initialisations; }));
    wait_reads(1);

    // Other exceptions are kept from the tenth in a row; so are faulty status
    // bytes. Nine, and a good read after them, keep nothing. The good read
    // must be one the register took: an answer that missed its byte gap
    // (the register initialises again after it) ends no row of faults.
    auto good_read_taken_after = [&](const char* fault) {
        const std::string last = sim->select(std::string("select(") + fault + ") | .n").back();
        return taken_reads(last, ".status == 0") > 0;
    };
    ASSERT_EQ(sim->command("fault exception 3 count=9"), "ok");
    ASSERT_TRUE(eventually([&] { return sim->count("select(.exception == 3)") == 9; }));
    ASSERT_TRUE(eventually([&] { return good_read_taken_after(".exception == 3"); }));
    ASSERT_EQ(sim->command("fault status 0x10 count=9"), "ok");
    ASSERT_TRUE(eventually([&] { return sim->count("select(.status == 16)") == 9; }));
    ASSERT_TRUE(eventually([&] { return good_read_taken_after(".status == 16"); }));
    wait_reads(1);
    EXPECT_EQ(LiveTransducerException, 0);
    EXPECT_EQ(LiveTransducerStatus, 0);
    ASSERT_EQ(sim->command("fault exception 3 count=-1"), "ok");
    ASSERT_TRUE(eventually([] { return LiveTransducerException == 3; }));
    ASSERT_EQ(sim->command("fault status 0x10 count=-1"), "ok");
    ASSERT_TRUE(eventually([] { return LiveTransducerStatus == 0x10; }));
    ASSERT_EQ(sim->command("clear"), "ok");

    // Pressures that are no reading take no update.
    ASSERT_EQ(sim->command("pressure 0.06897"), "ok");
    ASSERT_TRUE(eventually([] { return std::fabs(live_raw() - 1.0) < 1e-9; }));
    // Twelve reads, more than an update takes, three of each.
    for (const char* bad : {"nan", "inf", "-inf", "1e30"}) {
        ASSERT_EQ(sim->command(std::string("pressure ") + bad), "ok");
        wait_reads(3);
    }
    EXPECT_DOUBLE_EQ(live_raw(), 1.0);

    // A wrong CRC and garbage are CRC errors; a short answer is a timeout,
    // logged once until a good read comes.
    ASSERT_EQ(sim->command("pressure 0.06897"), "ok");
    ASSERT_EQ(sim->command("fault badcrc"), "ok");
    ASSERT_TRUE(eventually(
        [] { return devtest::has_line(devtest::message_lines("[SYSTM], "), "ERROR: Transducer message CRC error"); }));
    auto timeouts = [] {
        size_t n = 0;
        for (const std::string& line : devtest::message_lines("[SYSTM], "))
            n += line.find("Transducer message timeout") != std::string::npos;
        return n;
    };
    // Ten answers in a row cut short are timeouts, logged once.
    const size_t before = timeouts();
    ASSERT_EQ(sim->command("fault short count=10"), "ok");
    ASSERT_TRUE(eventually([&] { return sim->count("select(.fault == \"short\")") == 10; }));
    EXPECT_LE(timeouts() - before, 1u);
    wait_reads(2);
    EXPECT_GE(timeouts(), 1u);

    // The simulator exits and comes back: the exchanges go on.
    sim->stop();
    sim->start();
    wait_reads(2);
    EXPECT_TRUE(TransducerPresent);
}

// A poller that waits for the field mutex, which the test holds, cannot end
// in time: the stop logs it and frees nothing the poller uses; the poller
// ends later and the port opens again.
TEST_F(DigitalTransducer, AStopThatGivesUpWaitingFreesNothingThePollerUses)
{
    SetupdP();
    wait_reads(1);
    SerialPortShutdownDelay = 10;
    {
        std::lock_guard lock(DBmutex);
        ASSERT_TRUE(devtest::await_thread_in_futex("dP"));
        ShutdowndP();
        EXPECT_FALSE(dPInstalled);
        EXPECT_TRUE(devtest::has_line(devtest::message_lines("[SYSTM], "), "dP thread did not stop"));
    }
    ASSERT_TRUE(eventually([] {
        SetupdP();
        return dPInstalled;
    }));
    wait_reads(2);
}

// The transducer played on its line by the test itself, for answers the
// simulator does not give: each request read from the line is answered at
// once with what the case gives for its function.
class TransducerOnTheLine : public devtest::QueueRecords {
protected:
    void SetUp() override
    {
        QueueRecords::SetUp();
        line = std::make_unique<qvtest::PtyPeer>(root.path(), "/dev/ttyUSB2");
        assign_port();
    }
    void TearDown() override
    {
        ShutdowndP();
        line.reset();
        QueueRecords::TearDown();
    }
    static std::vector<unsigned char> framed(std::vector<unsigned char> bytes)
    {
        uint16_t crc = 0xFFFF;
        for (const unsigned char b : bytes) {
            crc ^= b;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
        }
        bytes.push_back(static_cast<unsigned char>(crc >> 8));
        bytes.push_back(static_cast<unsigned char>(crc & 0xFF));
        return bytes;
    }
    // A frame of the function with a pressure in bar (most significant byte
    // first), a status byte and `pad` zero bytes.
    static std::vector<unsigned char> with_pressure(unsigned char function, float bar, size_t pad)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &bar, sizeof bits);
        std::vector<unsigned char> bytes{0xFA,
                                         function,
                                         static_cast<unsigned char>(bits >> 24),
                                         static_cast<unsigned char>(bits >> 16),
                                         static_cast<unsigned char>(bits >> 8),
                                         static_cast<unsigned char>(bits),
                                         0x00};
        bytes.insert(bytes.end(), pad, 0x00);
        return framed(bytes);
    }
    // Answers the requests (initialise FA 30, read FA 49 01, each with its
    // CRC) until `done` holds; false when it did not within a minute.
    template <typename Answer, typename Done>
    bool play(Answer answer, Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::vector<unsigned char> pending;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            const std::vector<unsigned char> got = line->receive(1, 20);
            pending.insert(pending.end(), got.begin(), got.end());
            while (!pending.empty() && pending[0] != 0xFA)
                pending.erase(pending.begin());
            const size_t length = pending.size() >= 2 && pending[1] == 0x49 ? 5 : 4;
            if (pending.size() >= length) {
                line->send(answer(pending[1]));
                pending.erase(pending.begin(), pending.begin() + static_cast<long>(length));
            }
        }
        return true;
    }

    std::unique_ptr<qvtest::PtyPeer> line;
};

// An answer to the initialise request is ten bytes whatever its function
// byte says: one that reads like a read answer (function 0x49 and a pressure
// of 1.0 bar in its data) gives no sample. The reads alternate 0.2 and 1.6
// bar, so the update of the first ten reads is 13.05 psi; a sample of 14.5
// psi among them would be neither their highest nor their lowest and move it.
// A read whose answer missed the byte gap (a busy machine) makes the register
// initialise again, which adds no sample either.
TEST_F(TransducerOnTheLine, AnInitialiseAnswerGivesNoPressure)
{
    SetupdP();
    ASSERT_TRUE(dPInstalled);
    bool high = false;
    const auto answer = [&](unsigned char function) {
        if (function != 0x49)
            return with_pressure(0x49, 1.0f, 1);
        high = !high;
        return with_pressure(0x49, high ? 1.6f : 0.2f, 0);
    };
    const auto updated = [] {
        std::lock_guard lock(DBmutex);
        return LiveRawdP != 0;
    };
    ASSERT_TRUE(play(answer, updated));
    std::lock_guard lock(DBmutex);
    EXPECT_NEAR(LiveRawdP, 13.05, 1e-9);
}

// --- The analog transducer ----------------------------------------------------------

class AnalogTransducer : public devtest::DeviceRecords {
protected:
    void SetUp() override
    {
        DeviceRecords::SetUp();
        std::lock_guard lock(DBmutex);
        for (auto& port : SystemDataRW.Port)
            if (port.serviceIX == 4)
                port.serviceIX = 0;
        AnalogPortDefinitionStructure& port = IOBoardDataWM.AnalogPort;
        port.serviceIX = 4;
        port.valueAt4mA = 0;
        port.valueAt20mA = 100;
        IOBoardDataWM.dPShutdownPressure = 5.0;
        IOadc420mAValue = 12.0;
    }
    static void current(double mA)
    {
        std::lock_guard lock(DBmutex);
        IOadc420mAValue = mA;
    }
    // Samples until the end is requested; how many it took (0: none in 100).
    static unsigned samples_to_end()
    {
        for (unsigned n = 1; n <= 100; ++n) {
            dPAnalogInput();
            if (register_state() & REG_END_REQUEST)
                return n;
        }
        return 0;
    }
    static void start_delivery()
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState |= REG_DELIVERY_ACTIVE;
        NewTransducerDelivery = true;
    }
};

TEST_F(AnalogTransducer, TheIOBoardsPortIsTakenWithoutASerialTransducer)
{
    SetupdP();
    EXPECT_TRUE(dPAnalog);
    EXPECT_TRUE(dPConnected);
    EXPECT_FALSE(dPInstalled);
}

TEST_F(AnalogTransducer, ElevenSamplesOverTheShutdownPressureEndTheDelivery)
{
    SetupdP();
    start_delivery();
    current(20.0);  // 100 psi: the first sample's average (of ten) is 10
    EXPECT_EQ(samples_to_end(), 11u);
    EXPECT_NE(feature_state() & FEAT_DP_OVERRANGE, 0u);
    EXPECT_DOUBLE_EQ(Field<double>(QVRF_LiveRawdP), 100.0) << "ten samples of 100 in the ring";
}

TEST_F(AnalogTransducer, FourSamplesWithALoopFaultEndTheDelivery)
{
    SetupdP();
    start_delivery();
    current(3.0);
    EXPECT_EQ(samples_to_end(), 4u);
    EXPECT_NE(feature_state() & FEAT_DP_TRANSDUCER_ERROR, 0u);
}

TEST_F(AnalogTransducer, AShutdownPressureOfZeroWatchesNothing)
{
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataWM.dPShutdownPressure = 0;
    }
    SetupdP();
    start_delivery();
    current(20.0);
    EXPECT_EQ(samples_to_end(), 0u);
}

// --- The pressure correction ---------------------------------------------------------

TEST_F(AnalogTransducer, ThePressureCorrectionHoldsBetweenHalfAndFullFilterFlow)
{
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataWM.maxFilterFlowRate = 100;
        IOBoardDataWM.decimals = 1;
    }
    struct Case {
        int32_t flowRate;  // tenths
        double factor;
    };
    const double justAbove = 2.237 * std::exp(-0.896 * 0.501) + 9.638 * std::exp(-4.719 * 0.501);
    const Case cases[] = {
        {0, 1.0}, {500, 1.0}, {1000, 1.0}, {501, justAbove}, {-501, justAbove}, {1200, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flowRate);
        EXPECT_NEAR(GetPressureCorrection(c.flowRate), c.factor, 1e-12);
    }
    EXPECT_NEAR(justAbove, 2.34, 0.01);
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataWM.maxFilterFlowRate = 0;
    }
    EXPECT_EQ(GetPressureCorrection(501), 1.0);
}

}  // namespace
