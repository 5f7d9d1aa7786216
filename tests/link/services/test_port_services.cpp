// The port assignments in the register's own records: the services stopped
// and started in order with the bounds their stops are given, the boards'
// masks rebuilt from the assignments and committed, the board link opened on
// the port the table gives it (judged by the board simulator's request log),
// and the register-state pass applying a port reset that the fields asked
// for.
#include "delivery/control/register_state.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/record_reset.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "link/services/board_link_thread.h"
#include "link/services/board_polling.h"
#include "link/services/port_services.h"
#include "tests/link/protocol/link_test_support.h"
#include "tests/link/services/service_call_fakes.h"
#include "tests/link/services/service_test_support.h"
#include "tests/support/sandbox_root.h"

#include <array>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>

namespace {

using servicefakes::Calls;
using servicefakes::CallsOf;
using Strings = std::vector<std::string>;

constexpr uint8_t kSensor = 249;
constexpr uint16_t kNoBound = 65535;

class PortServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qvtest::own_ipc_namespace()) << "the tests need to be root";
        qvtest::start_cleared_records();
        ResetPorts = false;
        SystemDataWM.numSDXBoards = 1;
        SystemDataWM.sdxNode[0] = kSensor;
        (void)UpdateSystemDataWM();
        servicefakes::HandDown();
        SetupQVP02IO();
    }
    void TearDown() override
    {
        ClosePortAssignments(false);
        (void)ShutdownQVP02IOThread();
    }

    void start_sim(const std::string& device = "/dev/ttymxc3")
    {
        sim = std::make_unique<qvtest::BoardSim>(root.path(), device, std::vector<std::string>{"--sensor"});
    }
    static void set_field(uint16_t field, unsigned value)
    {
        FieldStorage v{};
        v._uLong = value;
        ASSERT_EQ(SetFieldValue(field, &v, true, false), 0) << "field " << field << " = " << value;
    }
    // Gives port entry `port` a service through the fields, as the screens do.
    static void assign(unsigned port, unsigned service)
    {
        set_field(QVRF_PortNumber, port);
        set_field(QVRF_Service, service);
    }
    std::string message_log() const { return qvtest::read_file(root.at("/root/Message_Log/Message_Log.log")); }

    qvtest::SandboxRoot root;
    std::unique_ptr<qvtest::BoardSim> sim;
};

// Every mask the rebuild owns, by name, in both board records.
struct MaskMember {
    const char* name;
    uint32_t IOBoardDataWMStructure::*io;
    uint32_t SDXDataWMStructure::*sdx;
};
using IO = IOBoardDataWMStructure;
using SDX = SDXDataWMStructure;
const MaskMember kMasks[] = {
    {"airSolenoid", &IO::airSolenoid, &SDX::airSolenoid},
    {"aux1", &IO::aux1, &SDX::aux1},
    {"aux2", &IO::aux2, &SDX::aux2},
    {"deadmanInputs", &IO::deadmanInputs, &SDX::deadmanInputs},
    {"flushCharge", &IO::flushCharge, &SDX::flushCharge},
    {"flushClearance", &IO::flushClearance, &SDX::flushClearance},
    {"flushValve", &IO::flushValve, &SDX::flushValve},
    {"pulserChA", &IO::pulserChA, nullptr},
    {"pulserChB", &IO::pulserChB, nullptr},
    {"pulserChC", &IO::pulserChC, nullptr},
    {"pulseOutput", &IO::pulseOutput, &SDX::pulseOutput},
    {"reverseFlow", &IO::reverseFlow, &SDX::reverseFlow},
    {"smartPumpInput", &IO::smartPumpInput, &SDX::smartPumpInput},
    {"solenoid1", &IO::solenoid1, &SDX::solenoid1},
    {"solenoid2", &IO::solenoid2, &SDX::solenoid2},
    {"xlDisplayA", &IO::xlDisplayA, &SDX::xlDisplayA},
    {"xlDisplayB", &IO::xlDisplayB, &SDX::xlDisplayB},
};

// Each case gives every position of both boards an option and names the
// masks that must be set; every other mask of the rebuild must come out 0,
// whatever it held before.
TEST_F(PortServices, TheMasksFollowTheAssignments)
{
    struct Case {
        const char* what;
        std::array<uint8_t, 6> ioIn, ioOut;
        std::array<uint8_t, 4> ioSol, sdxIn, sdxOut;
        std::array<uint8_t, 3> sdxSol;
        std::map<std::string, uint32_t> io, sdx;
    };
    const Case cases[] = {
        {"nothing assigned", {}, {}, {}, {}, {}, {}, {}, {}},
        {"two smart-pump inputs: only the first; two deadman inputs",
         {0, 4, 0, 4, 5, 5},
         {},
         {},
         {4, 4, 5, 0},
         {},
         {},
         {{"smartPumpInput", 0x2}, {"deadmanInputs", 0x30}},
         {{"smartPumpInput", 0x1}, {"deadmanInputs", 0x4}}},
        {"pulser channels and the plain outputs",
         {1, 2, 3, 0, 0, 0},
         {1, 2, 5, 6, 8, 9},
         {},
         {},
         {},
         {},
         {{"pulserChA", 0x1},
          {"pulserChB", 0x2},
          {"pulserChC", 0x4},
          {"aux1", 0x1},
          {"aux2", 0x2},
          {"reverseFlow", 0x4},
          {"pulseOutput", 0x8},
          {"xlDisplayA", 0x10},
          {"xlDisplayB", 0x20}},
         {}},
        {"S3 as air solenoid", {}, {}, {0, 0, 3, 0}, {}, {}, {}, {{"airSolenoid", 0x40000}}, {}},
        {"line flushing and every solenoid",
         {},
         {13, 14, 15, 13, 0, 0},
         {1, 2, 0, 3},
         {},
         {13, 14, 15, 0},
         {1, 3, 2},
         {{"flushCharge", 0x9},
          {"flushClearance", 0x2},
          {"flushValve", 0x4},
          {"solenoid1", 0x10000},
          {"solenoid2", 0x20000},
          {"airSolenoid", 0x80000}},
         {{"flushCharge", 0x1},
          {"flushClearance", 0x2},
          {"flushValve", 0x4},
          {"solenoid1", 0x10000},
          {"airSolenoid", 0x20000},
          {"solenoid2", 0x40000}}},
        {"the sensor board's outputs 5 and 6 set no mask",
         {},
         {},
         {},
         {},
         {5, 6, 1, 9},
         {},
         {},
         {{"aux1", 0x4}, {"xlDisplayB", 0x8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard lock(DBmutex);
            std::copy(c.ioIn.begin(), c.ioIn.end(), IOBoardDataWM.digitalInput);
            std::copy(c.ioOut.begin(), c.ioOut.end(), IOBoardDataWM.digitalOutput);
            std::copy(c.ioSol.begin(), c.ioSol.end(), IOBoardDataWM.solenoidOutput);
            std::copy(c.sdxIn.begin(), c.sdxIn.end(), SDXDataWM.digitalInput);
            std::copy(c.sdxOut.begin(), c.sdxOut.end(), SDXDataWM.digitalOutput);
            std::copy(c.sdxSol.begin(), c.sdxSol.end(), SDXDataWM.solenoidOutput);
            for (const auto& m : kMasks) {
                IOBoardDataWM.*m.io = 0xFFFFFFFF;
                if (m.sdx)
                    SDXDataWM.*m.sdx = 0xFFFFFFFF;
            }
            IOBoardDataWM.flushInterlock = 0x5A;  // not the rebuild's
            ASSERT_EQ(UpdateIOBoardDataWM(), 0);
            ASSERT_EQ(UpdateSDXDataWM(), 0);
        }
        set_field(QVRF_DigitalInputIX, 4);
        set_field(QVRF_SDXSolenoidOutputIX, 1);

        (void)ResetPortAssignments();

        // The committed copies in the record image hold what the live records
        // hold.
        const IO& ioImage = NVSRAM.IOBoardDataWM.record;
        const SDX& sdxImage = NVSRAM.SDXDataWM[0].record;
        for (const auto& m : kMasks) {
            const auto want = [&](const std::map<std::string, uint32_t>& masks) {
                const auto it = masks.find(m.name);
                return it == masks.end() ? 0u : it->second;
            };
            EXPECT_EQ(IOBoardDataWM.*m.io, want(c.io)) << "I/O board " << m.name;
            EXPECT_EQ(ioImage.*m.io, want(c.io)) << "I/O board " << m.name << " in the image";
            if (m.sdx) {
                EXPECT_EQ(SDXDataWM.*m.sdx, want(c.sdx)) << "sensor board " << m.name;
                EXPECT_EQ(sdxImage.*m.sdx, want(c.sdx)) << "sensor board " << m.name << " in the image";
            }
        }
        EXPECT_EQ(IOBoardDataWM.flushInterlock, 0x5Au);
        FieldStorage selection{};
        ASSERT_EQ(GetFieldValue(QVRF_DigitalInputIX, &selection, false), 0);
        EXPECT_EQ(selection._Byte, 4) << "the input selection is put back";
        ASSERT_EQ(GetFieldValue(QVRF_SDXSolenoidOutputIX, &selection, false), 0);
        EXPECT_EQ(selection._Byte, 1) << "the sensor board's solenoid selection is put back";
    }
}

TEST_F(PortServices, ADamagedRecordOrNoSensorBoardKeepsItsMasks)
{
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataWM.digitalInput[0] = 5;
        IOBoardDataWM.deadmanInputs = 0x20;
        SDXDataWM.digitalInput[0] = 5;
        SDXDataWM.deadmanInputs = 0x8;
        ASSERT_EQ(UpdateIOBoardDataWM(), 0);
        ASSERT_EQ(UpdateSDXDataWM(), 0);
        IOBoardDataWM.Header.crcError = 1;
        SystemDataWM.numSDXBoards = 0;
    }
    (void)ResetPortAssignments();
    EXPECT_EQ(IOBoardDataWM.deadmanInputs, 0x20u) << "a damaged record keeps its masks";
    EXPECT_EQ(SDXDataWM.deadmanInputs, 0x8u) << "without a sensor board its masks are left alone";
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataWM.Header.crcError = 0;
        SystemDataWM.numSDXBoards = 1;
    }
    (void)ResetPortAssignments();
    EXPECT_EQ(IOBoardDataWM.deadmanInputs, 0x1u);
    EXPECT_EQ(SDXDataWM.deadmanInputs, 0x1u);
}

// Without a port for the boards the link stays closed and says why; every
// other service is stopped and started in its order all the same, and the
// output memories are set to every output on.
TEST_F(PortServices, WithoutABoardPortTheOtherServicesStillStart)
{
    assign(4, 0);
    set_field(QVRF_ServiceIX, 12);
    set_field(QVRF_ServiceActivated, 0);
    set_field(QVRF_ServiceIX, 3);

    (void)ResetPortAssignments();
    EXPECT_FALSE(QVP02IOInstalled);
    // The message log is written by its own thread.
    EXPECT_TRUE(qvtest::wait_until([&] {
        return message_log().find("QVP02Open error; rc = 203") != std::string::npos;
    })) << message_log();
    const Strings expected = {
        "ShutdownPrinter(65535)",
        "ShutdowndP(65535)",
        "ShutdownDensity(65535)",
        "ShutdownMassMeter(65535)",
        "ShutdownTLF2()",
        "SetupPrinter()",
        "SetupdP()",
        "SetupDensity()",
        "SetupMassMeter()",
        "SetupCANCommunication()",
        "SetupTLF2()",
    };
    Strings services;
    for (const auto& call : Calls())
        if (call.rfind("ReadPrinterStatus", 0) != 0)
            services.push_back(call);
    EXPECT_EQ(services, expected);
    EXPECT_EQ(servicefakes::LastIOdOutSetting, 0xF003Fu) << "the outputs and the solenoids";
    EXPECT_EQ(servicefakes::LastSDXdOutSetting, 0x0Fu);
    FieldStorage service{};
    ASSERT_EQ(GetFieldValue(QVRF_ServiceIX, &service, false), 0);
    EXPECT_EQ(service._uInteger, 3) << "the service selection is put back";

    // The CAN service switched off: its communication is stopped.
    set_field(QVRF_ServiceIX, 12);
    set_field(QVRF_ServiceActivated, 1);
    servicefakes::ClearCalls();
    (void)ResetPortAssignments();
    EXPECT_EQ(CallsOf("SetupCANCommunication").size(), 0u);
    EXPECT_EQ(CallsOf("ShutdownCANCommunication").size(), 1u);
}

// A ticket is owed to nobody when there is no printer: the last one is not
// kept for a host, and the pending bit goes; with a printer both stay.
TEST_F(PortServices, WithoutAPrinterNoTicketIsOwed)
{
    struct Case {
        bool printer, netPrinter, kept;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        {
            std::lock_guard lock(DBmutex);
            NVSRAM.deliveryTicketStatus = 2;
            IOBoardDataRW.registerState = 0x4000 | 0x1;
        }
        servicefakes::PrinterConnected = c.printer;
        servicefakes::NetPrinter = c.netPrinter;
        (void)ResetPortAssignments();
        EXPECT_EQ(NVSRAM.deliveryTicketStatus, c.kept ? 2 : 0) << c.printer << c.netPrinter;
        EXPECT_EQ(IOBoardDataRW.registerState, c.kept ? 0x4001u : 0x1u) << c.printer << c.netPrinter;
    }
}

// On a power failure the board link and its polling stay up for the
// shutdown to close last, and each serial service waits at most ten steps of
// 100 ms; an ordinary close has no bound and closes the board link.
TEST_F(PortServices, APowerFailKeepsTheBoardLinkAndBoundsTheWaits)
{
    start_sim();
    EXPECT_EQ(ResetPortAssignments(), 0) << "the parameters went to both boards";
    ASSERT_TRUE(QVP02IOInstalled);
    ASSERT_TRUE(
        qvtest::wait_until([&] { return !sim->select("select(.request == \"get_delivery_values\")").empty(); }));

    servicefakes::ClearCalls();
    ShutdownServices();
    EXPECT_EQ(CallsOf("Shutdown"),
              (Strings{"ShutdownPrinter(10)", "ShutdowndP(10)", "ShutdownDensity(10)", "ShutdownMassMeter(10)",
                       "ShutdownTLF2()"}));
    EXPECT_TRUE(QVP02IOInstalled) << "the board link stays up";
    const size_t polls = sim->select("select(.request == \"get_delivery_values\")").size();
    EXPECT_TRUE(qvtest::wait_until([&] {
        return sim->select("select(.request == \"get_delivery_values\")").size() > polls;
    })) << "and is still polled";

    servicefakes::ClearCalls();
    ClosePortAssignments(false);
    EXPECT_EQ(CallsOf("ShutdownPrinter"), Strings{"ShutdownPrinter(65535)"});
    EXPECT_FALSE(QVP02IOInstalled);
    EXPECT_EQ(SerialPortShutdownDelay, kNoBound);
}

// The port table edited through its fields and the reset flag set, as the
// screens leave them: the next register-state pass assigns the ports again
// and clears the flag, and the board link opens where the table now says.
TEST_F(PortServices, ThePassAppliesAPortResetAndTheLinkReopensThere)
{
    start_sim("/dev/ttyUSB3");
    EXPECT_NE(ResetPortAssignments(), 0) << "no board answers on COM4";
    EXPECT_FALSE(QVP02IOInstalled);

    assign(4, 0);
    assign(3, 1);
    FieldStorage baud{};
    ASSERT_EQ(GetFieldValue(QVRF_Baud, &baud, false), 0);
    EXPECT_EQ(baud._Byte, 0) << "the boards' service brings 115200 baud";
    set_field(QVRF_Timeout, 250);
    set_field(QVRF_Retries, 2);
    {
        std::lock_guard lock(DBmutex);
        ResetPorts = true;
    }
    servicefakes::ClearCalls();
    RegisterStateProcess();
    EXPECT_FALSE(ResetPorts);
    EXPECT_TRUE(QVP02IOInstalled);
    EXPECT_EQ(CallsOf("SetupPrinter").size(), 1u) << "the services were started again";
    EXPECT_FALSE(sim->select("select(.request == \"product_info\" and .to == 250)").empty());
    EXPECT_FALSE(sim->select("select(.request == \"set_delivery_params\")").empty());

    servicefakes::ClearCalls();
    RegisterStateProcess();
    EXPECT_TRUE(CallsOf("SetupPrinter").empty()) << "one reset per request";
}

}  // namespace
