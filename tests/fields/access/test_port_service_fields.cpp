// The port table and the services through the field layer, on records freshly
// rebuilt from their defaults: the line settings a service brings to a port,
// what each port entry accepts, the selection of the service records, and
// what switching a service off takes away from the ports, the boards'
// assignments and the network settings. Where the result is a stored setting,
// it is read from the saved image file.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "tests/fields/access/records_fixture.h"
#include "tests/fields/access/saved_image.h"

namespace {

// The activation flag counts the other way round from a C++ truth value: 0 is on and 1 is off. A
// test such as if (activated) would read it backwards.
constexpr uint8_t On = 0;
constexpr uint8_t Off = 1;

// What a port's line becomes with each service, as the service table lists
// it: baud option, transmit enable, retries, and the time-out of that baud.
struct Line {
    // The baud member is an option number and not a rate. The cases below pair option 0 with
    // 115200, 1 with 57600, 2 with 19200 and 6 with 38400. Lines are brace-initialised in this
    // order throughout, so reordering the members would silently change every expectation.
    uint8_t baud, txEnable, retries;
    uint16_t timeout;
};
// The index is the service number, and entry 0 is the line of a port without a service. The
// time-out follows from the baud option alone: 200 for option 0, 500 for 2, 700 for 3 and 400 for
// 6. An entry given another baud therefore needs the matching time-out too.
const Line kLineOfService[17] = {
    {3, 0, 0, 700}, {0, 0, 1, 200}, {3, 0, 0, 700}, {2, 2, 1, 500}, {3, 2, 2, 700}, {2, 2, 0, 500},
    {3, 0, 0, 700}, {0, 2, 1, 200}, {3, 0, 0, 700}, {3, 0, 0, 700}, {3, 0, 0, 700}, {6, 0, 1, 400},
    {0, 0, 0, 200}, {2, 0, 0, 500}, {0, 0, 0, 200}, {6, 0, 1, 400}, {0, 0, 0, 200},
};

// The register network's status word, which the network service clears, as
// the start-up hands it down.
uint32_t QVRKxNetStatus = 0;

// The port and service fields act on whichever entry was selected last, so the helpers here depend
// on a selection made before them. Stored values are taken from the image and live ones through
// the fields, which lets a test tell a change in memory from a committed one.
class PortServiceFields : public ClearedRecords {
protected:
    void SetUp() override
    {
        ClearedRecords::SetUp();
        // Value-initialised, so each call that is not set here is null. These tests hand down
        // nothing but the address of the status word, and the field layer then clears the variable
        // above directly. That variable is not reset between tests, so a test that judges it sets
        // it first.
        UpperLayerCalls calls{};
        calls.QVRKxNetStatus = &QVRKxNetStatus;
        SetUpperLayerCalls(calls);
    }

    static uint8_t SelectPort(uint8_t port) { return Write<uint8_t>(QVRF_PortNumber, port); }
    static uint8_t SelectService(uint16_t service) { return Write<uint16_t>(QVRF_ServiceIX, service); }
    // Selects the service first, because the activation field acts on the selected one, and leaves
    // it selected afterwards. The selection is checked with EXPECT because a gtest ASSERT cannot
    // be used in a function that returns a value.
    static uint8_t SwitchService(uint16_t service, uint8_t activated)
    {
        EXPECT_EQ(SelectService(service), 0);
        return Write<uint8_t>(QVRF_ServiceActivated, activated);
    }
    // The entry of a port as it was stored in the image file.
    static Line StoredLine(const savedimage::Image& image, uint8_t port)
    {
        // The live record only names the members wanted; the values returned come from the image.
        const PortDefinitionStructure& p = SystemDataRW.Port[port];
        return {image.systemRW(p.baud), image.systemRW(p.txEnable), image.systemRW(p.retries),
                image.systemRW(p.timeout)};
    }
    static void ExpectLine(const Line& actual, const Line& expected, const std::string& what)
    {
        EXPECT_EQ(actual.baud, expected.baud) << what;
        EXPECT_EQ(actual.txEnable, expected.txEnable) << what;
        EXPECT_EQ(actual.retries, expected.retries) << what;
        EXPECT_EQ(actual.timeout, expected.timeout) << what;
    }
    // Reads the entry of the port selected at the moment, so SelectPort has to come first. The
    // four values come from four separate reads.
    static Line LiveLine()
    {
        return {Read<uint8_t>(QVRF_Baud), Read<uint8_t>(QVRF_TxEnable), Read<uint8_t>(QVRF_Retries),
                Read<uint16_t>(QVRF_Timeout)};
    }
};

// --- The port table -----------------------------------------------------------

TEST_F(PortServiceFields, EachServiceBringsItsLineAndThePortsOwnKind)
{
    // Port 2 is an RS-485 port (kind 1) by default, port 6 an RS-232 one.
    for (uint8_t port : {2, 6}) {
        ASSERT_EQ(SelectPort(port), 0);
        const uint8_t kind = port == 2 ? 1 : 0;
        // No two neighbours in this list are equal. That matters because giving a port the service
        // it already has is expected to change nothing, and a repeated number would leave the
        // altered type in place. Service 0 comes last and brings the line of an unassigned port.
        for (uint16_t service : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0}) {
            const std::string what = "port " + std::to_string(port) + " service " + std::to_string(service);
            // Writes the kind the port does not have by default, 2 for port 2 and 1 for port 6.
            // Without this, the check of the type further down would also pass if the service left
            // the type alone.
            ASSERT_EQ(Write<uint8_t>(QVRF_Type, kind == 1 ? 2 : 1), 0) << what;
            ASSERT_EQ(Write<uint16_t>(QVRF_Service, service), 0) << what;
            EXPECT_EQ(Read<uint16_t>(QVRF_Service), service) << what;
            EXPECT_EQ(Read<uint8_t>(QVRF_Type), kind) << what << ": the port's own kind again";
            ExpectLine(LiveLine(), kLineOfService[service], what);
        }
    }
    // The recovery service runs at 38400 baud, waits 400 ms and tries once
    // more; the image holds it.
    ASSERT_EQ(SelectPort(3), 0);
    ASSERT_EQ(Write<uint16_t>(QVRF_Service, 15), 0);
    const savedimage::Image image(root);
    EXPECT_EQ(image.systemRW(SystemDataRW.Port[3].serviceIX), 15);
    ExpectLine(StoredLine(image, 3), {6, 0, 1, 400}, "stored");
}

TEST_F(PortServiceFields, TheServiceAPortAlreadyHasChangesAndCommitsNothing)
{
    ASSERT_EQ(SelectPort(0), 0);
    // The rest of the test relies on this: writing service 2 is a repetition only while port 0
    // already has service 2.
    ASSERT_EQ(Read<uint16_t>(QVRF_Service), 2) << "the printer's port";
    // Line settings changed in memory only.
    ASSERT_EQ(Write<uint16_t>(QVRF_Timeout, 900, false), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_Retries, 4, false), 0);
    // A new baud brings its own time-out, as the COM4 test shows with 200 and 300, so the 950 has
    // to be written after it. The retries of 4 are expected to survive the baud change.
    ASSERT_EQ(Write<uint8_t>(QVRF_Baud, 2, false), 0);
    ASSERT_EQ(Write<uint16_t>(QVRF_Timeout, 950, false), 0);
    // This write does ask for a commit, unlike those before it. Had it been treated as a new
    // service, the line would be back at {3, 0, 0, 700}; had it committed, the stored record would
    // hold the 4 retries and the 950.
    EXPECT_EQ(Write<uint16_t>(QVRF_Service, 2), 0);
    ExpectLine(LiveLine(), {2, 0, 4, 950}, "kept");
    // NVSRAM holds the stored copy of the record, while SystemDataRW is the working one that the
    // uncommitted writes changed.
    const PortDefinitionStructure& stored = NVSRAM.SystemDataRW.record.Port[0];
    ExpectLine({stored.baud, stored.txEnable, stored.retries, stored.timeout}, {3, 0, 0, 700}, "nothing committed");
}

TEST_F(PortServiceFields, COM4CarriesTheBoardsAt115200Only)
{
    ASSERT_EQ(SelectPort(4), 0);
    // Service 2 puts baud option 3 on port 4, although the loop below expects a direct write of
    // that same 3 to be refused. The limit thus applies to the baud field and not to the line a
    // service brings.
    ASSERT_EQ(Write<uint16_t>(QVRF_Service, 2), 0);
    ASSERT_EQ(Read<uint8_t>(QVRF_Baud), 3);
    for (uint8_t baud : {1, 2, 3, 4, 5, 6, 7})
        EXPECT_EQ(Write<uint8_t>(QVRF_Baud, baud), 113) << int(baud);
    EXPECT_EQ(Read<uint8_t>(QVRF_Baud), 3) << "unchanged";
    // Option 0 is the one accepted here, and the time-out drops from 700 to 200 without being
    // written. The transmit enable and the retries are still those of service 2.
    EXPECT_EQ(Write<uint8_t>(QVRF_Baud, 0), 0);
    ExpectLine(StoredLine(savedimage::Image(root), 4), {0, 0, 0, 200}, "COM4 at 115200");
    // Another port takes 57600, with its own shortest time-out.
    ASSERT_EQ(SelectPort(3), 0);
    EXPECT_EQ(Write<uint8_t>(QVRF_Baud, 1), 0);
    EXPECT_EQ(Read<uint16_t>(QVRF_Timeout), 300);
}

TEST_F(PortServiceFields, EachEntryTakesWhatItsPortCanDo)
{
    struct Case {
        uint8_t port;  // 1: service 3 at 19200; 4: service 1 at 115200; 5: service 7; 0: the printer
        uint16_t field;
        int value;
        uint8_t rc;
    };
    ASSERT_EQ(SelectPort(5), 0);
    // Service 7 runs at baud option 0 with a time-out of 200, which is the lower limit that the
    // last two rows try on port 5.
    ASSERT_EQ(Write<uint16_t>(QVRF_Service, 7), 0);
    // The rows run in order and accepted values stay. After the first row port 0 has service 16,
    // and its time-out is then taken down to 10. The other ports stop at the time-out of their
    // baud: 500 on port 1 with option 2, and 200 on ports 4 and 5 with option 0. Most refused
    // values sit one step past an accepted one, such as 499 and 500.
    const Case cases[] = {
        {0, QVRF_Service, 16, 0},    {0, QVRF_Service, 17, 113},  {0, QVRF_Type, 2, 0},
        {0, QVRF_Type, 3, 113},      {0, QVRF_Baud, 6, 0},        {0, QVRF_Baud, 7, 113},
        {0, QVRF_TxEnable, 6, 0},    {0, QVRF_TxEnable, 7, 113},  {0, QVRF_Retries, 255, 0},
        {0, QVRF_Timeout, 10, 0},    {0, QVRF_Timeout, 65535, 0}, {1, QVRF_Timeout, 499, 113},
        {1, QVRF_Timeout, 500, 0},   {4, QVRF_Timeout, 199, 113}, {4, QVRF_Timeout, 200, 0},
        {5, QVRF_Timeout, 199, 113}, {5, QVRF_Timeout, 200, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SelectPort(c.port), 0);
        // The service and the time-out are 16-bit fields and the others are 8-bit, so both reading
        // and writing have to use the width of the field.
        const bool wide = c.field == QVRF_Service || c.field == QVRF_Timeout;
        // Kept so that a refused write can be shown to leave the old value in place.
        const int before = wide ? Read<uint16_t>(c.field) : Read<uint8_t>(c.field);
        const uint8_t rc = wide ? Write<uint16_t>(c.field, static_cast<uint16_t>(c.value))
                                : Write<uint8_t>(c.field, static_cast<uint8_t>(c.value));
        EXPECT_EQ(rc, c.rc) << c.field << " = " << c.value << " on port " << int(c.port);
        const int after = wide ? Read<uint16_t>(c.field) : Read<uint8_t>(c.field);
        EXPECT_EQ(after, c.rc == 0 ? c.value : before) << c.field << " = " << c.value;
    }
    // Ports are numbered 0 to 9. The last rows worked on port 5, so a refused selection must still
    // show 5.
    EXPECT_EQ(Write<uint8_t>(QVRF_PortNumber, 10), 113);
    EXPECT_EQ(Read<uint8_t>(QVRF_PortNumber), 5) << "the last port selected";

    // A damaged system record refuses every entry and reads its defaults.
    SystemDataRW.Header.crcError = 1;
    for (uint16_t field : {QVRF_Service, QVRF_Type, QVRF_Baud, QVRF_Timeout, QVRF_Retries, QVRF_TxEnable}) {
        // On port 5 a time-out of 1 is below the limit of 200 and would answer 113 by itself.
        // Expecting 50 shows that the damaged record is noticed before the value is judged. The
        // 16-bit variable is wide enough for each field in the list.
        uint16_t value = 1;
        EXPECT_EQ(SetFieldValue(field, &value, true, false), 50) << field;
        EXPECT_EQ(GetFieldValue(field, &value, false), 50) << field;
    }
}

TEST_F(PortServiceFields, TheNetworkServiceStartsWithAClearStatus)
{
    // A value other than 0, so that both leaving it alone and clearing it can be seen. Service 6
    // must keep it and service 7 must clear it.
    QVRKxNetStatus = 0x12345678;
    ASSERT_EQ(SelectPort(8), 0);
    ASSERT_EQ(Write<uint16_t>(QVRF_Service, 6), 0);
    EXPECT_EQ(QVRKxNetStatus, 0x12345678u) << "another service leaves it";
    ASSERT_EQ(Write<uint16_t>(QVRF_Service, 7), 0);
    EXPECT_EQ(QVRKxNetStatus, 0u);
}

// --- The service records -------------------------------------------------------

TEST_F(PortServiceFields, ASelectedServiceShowsItsRecord)
{
    struct Case {
        uint16_t service;
        const char* name;
        uint8_t type, portSettings, activated;
    };
    const Case cases[] = {{11, "Tank Inventory", 33, 23, Off}, {2, "Printer", 9, 1, On}, {0, "Not Used", 127, 0, On}};
    for (const Case& c : cases) {
        // Selecting a service loads its record, and the reads that follow all answer from that
        // record.
        ASSERT_EQ(SelectService(c.service), 0);
        EXPECT_EQ(Read<uint16_t>(QVRF_ServiceIX), c.service);
        EXPECT_EQ(Text(QVRF_ServiceName), c.name);
        EXPECT_EQ(Read<uint8_t>(QVRF_ServiceType), c.type) << c.name;
        EXPECT_EQ(Read<uint8_t>(QVRF_ServicePortSettings), c.portSettings) << c.name;
        EXPECT_EQ(Read<uint8_t>(QVRF_ServiceActivated), c.activated) << c.name;
    }
    // Services are numbered 0 to 16. The last row selected service 0, so that is what a refused
    // selection must leave.
    EXPECT_EQ(SelectService(17), 113);
    EXPECT_EQ(Read<uint16_t>(QVRF_ServiceIX), 0u);
    for (uint16_t readOnly : {QVRF_ServiceType, QVRF_ServiceName, QVRF_ServicePortSettings})
        EXPECT_EQ(Write<uint8_t>(readOnly, 1), 117) << readOnly;

    // A switch is kept with its own service, in the image too.
    ASSERT_EQ(SwitchService(8, On), 0);
    // Going to another service and back makes the flag come from the stored record and not from a
    // copy still in memory.
    ASSERT_EQ(SelectService(3), 0);
    ASSERT_EQ(SelectService(8), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_ServiceActivated), On);
    const savedimage::Image image(root);
    // The step from one service to the next is the size of a whole NVSRAM slot, which may be more
    // than the record itself. Adding the member's offset directly relies on the record standing at
    // the start of its slot.
    EXPECT_EQ(image.at<uint8_t>(offsetof(RecordImageStructure, Service) + 8 * sizeof(NVSRAM.Service[0])
                                + offsetof(ServiceStructure, activated)),
              On);
    EXPECT_EQ(Write<uint8_t>(QVRF_ServiceActivated, 2), 113);
}

TEST_F(PortServiceFields, ADamagedServiceIsLoadedAsItIsAndAnswers50)
{
    // The stored copy is marked as damaged, not the one in memory, so the flag has no effect until
    // the selection loads it.
    NVSRAM.Service[5].record.Header.crcError = 1;
    // The selection itself answers 0; the damage shows only when a field of the record is read or
    // written.
    EXPECT_EQ(SelectService(5), 0);
    EXPECT_EQ(Read<uint16_t>(QVRF_ServiceIX), 5u);
    // The fallback is the default of service 0, not that of service 5.
    EXPECT_EQ(Read<uint8_t>(QVRF_ServiceType, 50), DefaultService[0].type) << "the catalogue's default";
    EXPECT_EQ(Read<uint8_t>(QVRF_ServiceActivated, 50), DefaultService[0].activated);
    EXPECT_EQ(Write<uint8_t>(QVRF_ServiceActivated, Off), 50);
    ASSERT_EQ(SelectService(4), 0);
    EXPECT_EQ(Text(QVRF_ServiceName), "dP Gauge") << "a sound one reads again";
}

// --- Switching a service off --------------------------------------------------

TEST_F(PortServiceFields, AServiceSwitchedOffLeavesEveryPortItHadAndNothingComesBack)
{
    for (uint8_t port : {2, 5, 9}) {
        ASSERT_EQ(SelectPort(port), 0);
        ASSERT_EQ(Write<uint16_t>(QVRF_Service, 8), 0);
    }
    ASSERT_EQ(SelectPort(3), 0);
    ASSERT_EQ(Write<uint16_t>(QVRF_Service, 9), 0);
    // Port 7 has no part in the switch. Selecting it here shows whether the walk over the ports
    // puts the selection back.
    ASSERT_EQ(SelectPort(7), 0);
    ASSERT_EQ(SwitchService(8, On), 0);

    EXPECT_EQ(SwitchService(8, Off), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_PortNumber), 7) << "the selection is where it was";
    const savedimage::Image image(root);
    for (uint8_t port : {2, 5, 9}) {
        // Services 0 and 8 have the same line, {3, 0, 0, 700}, so the service number is what tells
        // a released port from one that still has service 8.
        EXPECT_EQ(image.systemRW(SystemDataRW.Port[port].serviceIX), 0) << int(port);
        ExpectLine(StoredLine(image, port), kLineOfService[0], "port " + std::to_string(port));
        EXPECT_EQ(image.systemRW(SystemDataRW.Port[port].type), DefaultSystemDataRW.Port[port].type);
    }
    EXPECT_EQ(image.systemRW(SystemDataRW.Port[3].serviceIX), 9) << "another service stays";
    EXPECT_EQ(image.systemRW(SystemDataRW.Port[0].serviceIX), 2);

    EXPECT_EQ(SwitchService(8, On), 0);
    for (uint8_t port : {2, 5, 9}) {
        ASSERT_EQ(SelectPort(port), 0);
        EXPECT_EQ(Read<uint16_t>(QVRF_Service), 0u) << "switching on again gives nothing back";
    }
}

TEST_F(PortServiceFields, TheSmartPumpTakesItsSensorAndItsOutputAlong)
{
    // Inputs: pulser A and B on 0 and 1, the pump's sensor on 3 and 5.
    for (uint8_t input : {3, 5}) {
        // Each assignment takes two writes: first the index that picks the entry, then the role
        // for it. In the wrong order the role would go to the entry selected before.
        ASSERT_EQ(Write<uint8_t>(QVRF_DigitalInputIX, input), 0);
        ASSERT_EQ(Write<uint8_t>(QVRF_DigitalInput, 4), 0);
    }
    // Outputs: the pump on 2 and 4, a remote display on 3.
    for (auto [output, role] : {std::pair<uint8_t, uint8_t>{2, 10}, {4, 10}, {3, 8}}) {
        ASSERT_EQ(Write<uint8_t>(QVRF_DigitalOutputIX, output), 0);
        ASSERT_EQ(Write<uint8_t>(QVRF_DigitalOutput, role), 0);
    }
    // Both selections are moved to entries that do not belong to the pump, so the reads at the end
    // can show that clearing the entries did not move them.
    ASSERT_EQ(Write<uint8_t>(QVRF_DigitalInputIX, 1), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_DigitalOutputIX, 3), 0);

    EXPECT_EQ(SwitchService(SmartPumpService, Off), 0);
    const savedimage::Image image(root);
    // Inputs 3 and 5 lose role 4, and outputs 2 and 4 lose role 10. The pulsers on 0 and 1 and the
    // display on output 3 must stay, which rules out a clearing of the whole table.
    const uint8_t inputs[6] = {1, 2, 0, 0, 0, 0};
    const uint8_t outputs[6] = {1, 2, 0, 8, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(image.ioBoardWM(IOBoardDataWM.digitalInput[i]), inputs[i]) << "input " << i;
        EXPECT_EQ(image.ioBoardWM(IOBoardDataWM.digitalOutput[i]), outputs[i]) << "output " << i;
    }
    EXPECT_EQ(Read<uint8_t>(QVRF_DigitalInputIX), 1);
    EXPECT_EQ(Read<uint8_t>(QVRF_DigitalOutputIX), 3);
}

TEST_F(PortServiceFields, LPGPressureReliefMakesTheProductLPGWhileItIsOn)
{
    // The switch writes the product type in both directions: 5 when the service goes on and 7 when
    // it goes off.
    EXPECT_EQ(SwitchService(LPGPressureReliefService, On), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_ProductType), 5);
    EXPECT_EQ(SwitchService(LPGPressureReliefService, Off), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_ProductType), 7);
}

TEST_F(PortServiceFields, LineFlushingIsReadyWhenOnAndTakesItsInputsAndOutputsWhenOff)
{
    // One row names the selection field, the entry to pick with it, the field that takes the role,
    // and whether that role belongs to line flushing.
    struct Assignment {
        uint16_t selection, field;
        uint8_t entry, role;
        bool flushing;
    };
    // A role number means something only within its own table. The flushing inputs are 11 to 13 on
    // one board and 10 to 12 on the SDX, and 12 is a flushing role as an input but not as an
    // output. The fourth row of each group has another role, which must survive the switch.
    const Assignment assignments[] = {
        {QVRF_DigitalInputIX, QVRF_DigitalInput, 2, 11, true},
        {QVRF_DigitalInputIX, QVRF_DigitalInput, 3, 12, true},
        {QVRF_DigitalInputIX, QVRF_DigitalInput, 4, 13, true},
        {QVRF_DigitalInputIX, QVRF_DigitalInput, 5, 6, false},
        {QVRF_DigitalOutputIX, QVRF_DigitalOutput, 2, 13, true},
        {QVRF_DigitalOutputIX, QVRF_DigitalOutput, 3, 14, true},
        {QVRF_DigitalOutputIX, QVRF_DigitalOutput, 4, 15, true},
        {QVRF_DigitalOutputIX, QVRF_DigitalOutput, 5, 12, false},
        {QVRF_SDXDigitalInputIX, QVRF_SDXDigitalInput, 0, 10, true},
        {QVRF_SDXDigitalInputIX, QVRF_SDXDigitalInput, 1, 11, true},
        {QVRF_SDXDigitalInputIX, QVRF_SDXDigitalInput, 2, 12, true},
        {QVRF_SDXDigitalInputIX, QVRF_SDXDigitalInput, 3, 7, false},
        {QVRF_SDXDigitalOutputIX, QVRF_SDXDigitalOutput, 0, 13, true},
        {QVRF_SDXDigitalOutputIX, QVRF_SDXDigitalOutput, 1, 14, true},
        {QVRF_SDXDigitalOutputIX, QVRF_SDXDigitalOutput, 2, 15, true},
        {QVRF_SDXDigitalOutputIX, QVRF_SDXDigitalOutput, 3, 3, false},
    };
    for (const Assignment& a : assignments) {
        ASSERT_EQ(Write<uint8_t>(a.selection, a.entry), 0);
        ASSERT_EQ(Write<uint8_t>(a.field, a.role), 0);
    }
    // The loop above leaves the selections at 5, 5, 3 and 3. These entries differ from those, so
    // the last check cannot pass on leftovers.
    const std::pair<uint16_t, uint8_t> selected[] = {
        {QVRF_DigitalInputIX, 1}, {QVRF_DigitalOutputIX, 0}, {QVRF_SDXDigitalInputIX, 1}, {QVRF_SDXDigitalOutputIX, 2}};
    for (auto [selection, entry] : selected)
        ASSERT_EQ(Write<uint8_t>(selection, entry), 0);
    // Opens the image anew on each call, so it judges what was saved up to that moment. Input 2
    // must hold 11 after switching on and 0 after switching off, while input 5 holds 6 both times.
    auto expect = [&](bool flushingCleared) {
        const savedimage::Image image(root);
        for (const Assignment& a : assignments) {
            const uint8_t stored = a.field == QVRF_DigitalInput ? image.ioBoardWM(IOBoardDataWM.digitalInput[a.entry])
                : a.field == QVRF_DigitalOutput                 ? image.ioBoardWM(IOBoardDataWM.digitalOutput[a.entry])
                : a.field == QVRF_SDXDigitalInput               ? image.sdxWM(SDXDataWM.digitalInput[a.entry])
                                                                : image.sdxWM(SDXDataWM.digitalOutput[a.entry]);
            EXPECT_EQ(stored, a.flushing && flushingCleared ? 0 : a.role) << a.field << "[" << int(a.entry) << "]";
        }
    };
    // Neither 0 nor 1, so the state of 1 read below must have been written by switching the
    // service on.
    LineFlushingState = 7;
    EXPECT_EQ(SwitchService(LineFlushingService, On), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_FlushingState), 1);
    expect(false);

    EXPECT_EQ(SwitchService(LineFlushingService, Off), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_FlushingState), 0);
    expect(true);
    for (auto [selection, entry] : selected)
        EXPECT_EQ(Read<uint8_t>(selection), entry) << selection << ": back where it was";
}

TEST_F(PortServiceFields, TheNetworkServiceOffForgetsTheNetworksSettings)
{
    SystemDataRW.KxNetRole = 0;
    SystemDataRW.KxNetNumSlaves = 3;
    SystemDataRW.KxNetTicketPrinting = 0;
    SystemDataRW.KxNetPassThroughQVP = 0;
    // Slots 0 and 249 are both filled so that the clearing is seen to reach far into the table.
    // Their defaults differ, 2 and 1, so filling the table with one value would not pass.
    SystemDataRW.KxNetSlaveNode[0] = 77;
    SystemDataRW.KxNetSlaveNode[249] = 78;
    // Stores the values set in memory, so the image starts out with them and the switch has to
    // replace them there.
    ASSERT_EQ(UpdateSystemDataRW(), 0);
    QVRKxNetStatus = 5;

    EXPECT_EQ(SwitchService(QVRKxNetService, Off), 0);
    EXPECT_EQ(QVRKxNetStatus, 0u);
    const savedimage::Image image(root);
    EXPECT_EQ(image.systemRW(SystemDataRW.KxNetRole), DefaultSystemDataRW.KxNetRole);
    EXPECT_EQ(image.systemRW(SystemDataRW.KxNetNumSlaves), 0);
    EXPECT_EQ(image.systemRW(SystemDataRW.KxNetTicketPrinting), DefaultSystemDataRW.KxNetTicketPrinting);
    EXPECT_EQ(image.systemRW(SystemDataRW.KxNetPassThroughQVP), DefaultSystemDataRW.KxNetPassThroughQVP);
    EXPECT_EQ(image.systemRW(SystemDataRW.KxNetSlaveNode[0]), 2);
    EXPECT_EQ(image.systemRW(SystemDataRW.KxNetSlaveNode[249]), 1);
}

// A walk of the port table by one thread (a screen: select the port, give it
// a service, read the entry back, all under the lock) and a service switched
// off by another (which walks every port itself, called directly as a service
// would) never see each other's half: the screen's entry is always its own
// port's, whole, and no other port is touched.
TEST_F(PortServiceFields, TwoThreadsWalkingThePortTableNeverSeeAMixedEntry)
{
    for (uint8_t port = 0; port < 10; ++port) {
        ASSERT_EQ(SelectPort(port), 0);
        ASSERT_EQ(Write<uint16_t>(QVRF_Service, 2), 0);
        // The time-out marks each port with its own number, 1000 to 1009. It is written after the
        // service because a service brings its own time-out and would overwrite the mark.
        ASSERT_EQ(Write<uint16_t>(QVRF_Timeout, static_cast<uint16_t>(1000 + port)), 0);
    }
    // No port has service 8 during this test, so switching it on and off walks the table without a
    // reason to change an entry.
    ASSERT_EQ(SelectService(8), 0);
    constexpr int Rounds = 1000;
    std::atomic<int> mixed{0};
    std::atomic<bool> screenDone{false};

    std::thread screen([&] {
        for (int round = 0; round < Rounds; ++round) {
            // Services 1 and 15 differ in both baud and time-out, 0 with 200 against 6 with 400,
            // so a line put together from two rounds cannot pass.
            const uint16_t service = round % 2 ? 15 : 1;
            // Held from the selection to the last read. The selected port is shared state, and if
            // it moved in between, the later calls would work on another port's entry.
            AccessDB();
            uint8_t port = 7;
            uint16_t wanted = service;
            uint16_t readService = 0, timeout = 0;
            uint8_t baud = 0;
            (void)SetFieldValue(QVRF_PortNumber, &port, false, false);
            (void)SetFieldValue(QVRF_Service, &wanted, true, false);
            (void)GetFieldValue(QVRF_Service, &readService, false);
            (void)GetFieldValue(QVRF_Baud, &baud, false);
            (void)GetFieldValue(QVRF_Timeout, &timeout, false);
            ReleaseDB();
            if (readService != service || baud != kLineOfService[service].baud
                || timeout != kLineOfService[service].timeout)
                ++mixed;
        }
        screenDone = true;
    });
    int switches = 0;
    // Runs at least twice even if the screen finishes first, so both an Off and an On take place.
    // Even counts switch off and odd ones switch on.
    while (!screenDone || switches < 2) {
        uint8_t activated = switches % 2 ? On : Off;
        EXPECT_EQ(SetServiceActivated(&activated, true, false), 0);
        ++switches;
    }
    // The join comes before the checks, since the screen thread changes both the counter and the
    // port table.
    screen.join();

    EXPECT_EQ(mixed.load(), 0);
    for (uint8_t port = 0; port < 10; ++port) {
        // Port 7 belongs to the screen, whose last round, 999, leaves service 15 there.
        if (port == 7)
            continue;
        EXPECT_EQ(SystemDataRW.Port[port].serviceIX, 2) << int(port);
        EXPECT_EQ(SystemDataRW.Port[port].timeout, 1000 + port) << int(port);
    }
}

// Tank inventory switched off takes every tank's settings and all 48
// inventory triggers with it, and the analog ports and serial ports that
// served it; switching it on again gives none of them back. The trigger
// outputs are cleared with their board already at none, so no board output
// loses its assignment. Read from the saved image.
TEST_F(PortServiceFields, TankInventoryOffClearsEveryTankAndEveryTrigger)
{
    // Only three tanks are counted, but all twelve are filled below, so tanks beyond the count
    // must be cleared as well.
    SystemDataRW.numTanks = 3;
    SystemDataRW.inventoryDecimals = 2;
    for (uint8_t t = 0; t < 12; ++t) {
        TankDefinitionStructure& tank = SystemDataRW.Tank[t];
        tank.fixedCapacity = tank.maxCapacity = 1000000 + t;
        tank.dataPresentation = 1;
        tank.inputMethod = 1;
        tank.analogPortBoard = t == 0 ? 1 : t == 1 ? 2 : 0;
        tank.analogIX = 2;
        tank.lowLevelInventory = 100;
        tank.highLevelInventory = 900;
        tank.invertLevelSensor = 1;
        for (TriggerDefinitionStructure& trigger : tank.Trigger) {
            trigger.activate = 1;
            trigger.threshold = 12.5;
            trigger.action = 2;
            trigger.dOUTBoard = 1;
            trigger.digitalOutput = 3;
        }
    }
    // Port 6 serves the tanks and must be released, while port 8 has another service and must keep
    // it. The SDX analog ports 2 and 5 below form the same pair.
    SystemDataRW.Port[6].serviceIX = TankInventoryService;
    SystemDataRW.Port[8].serviceIX = 8;
    // The system, I/O board and SDX settings are separate records, and each needs its own update
    // to reach the image before the switch.
    ASSERT_EQ(UpdateSystemDataRW(), 0);
    IOBoardDataWM.AnalogPort.serviceIX = TankInventoryService;
    IOBoardDataWM.digitalOutput[3] = 5;
    ASSERT_EQ(UpdateIOBoardDataWM(), 0);
    SDXDataWM.AnalogPort[2].serviceIX = TankInventoryService;
    SDXDataWM.AnalogPort[5].serviceIX = 8;
    ASSERT_EQ(UpdateSDXDataWM(), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_InventoryTriggerIX, 2), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_SDXAnalogPortIX, 1), 0);
    ASSERT_EQ(SwitchService(TankInventoryService, On), 0);

    EXPECT_EQ(SwitchService(TankInventoryService, Off), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_InventoryTriggerIX), 2) << "the trigger selection is back";
    EXPECT_EQ(Read<uint8_t>(QVRF_TankIndex), 0) << "no tanks: the tank selection is the first";
    // Switched on again before the image is read, so the zeros below show both that the settings
    // were cleared and that they did not return.
    ASSERT_EQ(SwitchService(TankInventoryService, On), 0);
    const savedimage::Image image(root);
    EXPECT_EQ(image.systemRW(SystemDataRW.numTanks), 0);
    EXPECT_EQ(image.systemRW(SystemDataRW.inventoryDecimals), 0);
    for (uint8_t t = 0; t < 12; ++t) {
        SCOPED_TRACE(testing::Message() << "tank " << int(t));
        const TankDefinitionStructure& tank = SystemDataRW.Tank[t];
        EXPECT_EQ(image.systemRW(tank.fixedCapacity), 0);
        EXPECT_EQ(image.systemRW(tank.maxCapacity), 0);
        EXPECT_EQ(image.systemRW(tank.dataPresentation), 0);
        EXPECT_EQ(image.systemRW(tank.inputMethod), 0);
        EXPECT_EQ(image.systemRW(tank.analogPortBoard), 0);
        EXPECT_EQ(image.systemRW(tank.analogIX), 0);
        EXPECT_EQ(image.systemRW(tank.lowLevelInventory), 0);
        EXPECT_EQ(image.systemRW(tank.highLevelInventory), 0);
        EXPECT_EQ(image.systemRW(tank.invertLevelSensor), 0);
        for (const TriggerDefinitionStructure& trigger : tank.Trigger) {
            EXPECT_EQ(image.systemRW(trigger.activate), 0);
            EXPECT_EQ(image.systemRW(trigger.threshold), 0.0);
            EXPECT_EQ(image.systemRW(trigger.action), 0);
            EXPECT_EQ(image.systemRW(trigger.dOUTBoard), 0);
            EXPECT_EQ(image.systemRW(trigger.digitalOutput), 0);
        }
    }
    EXPECT_EQ(image.systemRW(SystemDataRW.Port[6].serviceIX), 0);
    EXPECT_EQ(image.systemRW(SystemDataRW.Port[8].serviceIX), 8);
    EXPECT_EQ(image.ioBoardWM(IOBoardDataWM.AnalogPort.serviceIX), 0);
    EXPECT_EQ(image.sdxWM(SDXDataWM.AnalogPort[2].serviceIX), 0);
    EXPECT_EQ(image.sdxWM(SDXDataWM.AnalogPort[5].serviceIX), 8);
    EXPECT_EQ(image.ioBoardWM(IOBoardDataWM.digitalOutput[3]), 5);
}

}  // namespace
