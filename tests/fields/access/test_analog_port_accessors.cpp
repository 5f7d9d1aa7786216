// The analog-port fields of the I/O board and their sensor-board twins, and
// the general settings among them, through GetFieldValue and SetFieldValue on
// records freshly rebuilt from their defaults: the twins address the selected
// port and trigger, the limits follow the port's service, a port taken out of
// service starts over, a trigger switched off is cleared, a trigger's output
// is taken from its board's assignment, and the tank a port feeds gets its
// strapping table rebuilt. The tank gauging and the board link are the fakes
// of field_neighbour_fakes.h, which record their calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fields/access/field_access.h"
#include "fields/access/field_catalogue.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/register_analog_port_accessors.h"
#include "fields/access/register_general_settings_accessors.h"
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

constexpr uint8_t No = 1;
constexpr uint8_t kIOBoard = 1;
constexpr uint8_t kSensorBoard = 2;

// The number ranges these accessors serve (390, 391 and 401 belong to the
// money fields; 402-434 and 436-444 to the register's other settings).
bool Mine(uint16_t n) { return (n >= 307 && n <= 400 && n != 390 && n != 391) || n == 416 || n == 417 || n == 435; }

class AnalogPorts : public ClearedRecords {
protected:
    void SetUp() override
    {
        ClearedRecords::SetUp();
        ASSERT_NE(IOBoardDataRW.registerState & REG_CALIBRATION_MODE, 0u) << "a cleared register is unsealed";
        IOBoardDataRW.registerState &= ~(REG_CALIB_EVENT_COUNTED | REG_CONFIG_EVENT_COUNTED);
        FieldNeighbourCalls().clear();
    }

    static void Select(uint8_t ioTrigger, uint8_t sdxPort, uint8_t sdxTrigger)
    {
        ASSERT_EQ(Put(QVRF_AnalogTriggerIX, {'b', double(ioTrigger)}), 0);
        ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', double(sdxPort)}), 0);
        ASSERT_EQ(Put(QVRF_SDXAnalogTriggerIX, {'b', double(sdxTrigger)}), 0);
    }
};

TEST_F(AnalogPorts, EveryFieldHasItsAccessorsAndReadOnlyFieldsAnswer117)
{
    for (uint16_t n = 0; n < QVRF_NumFields; ++n) {
        if (!Mine(n))
            continue;
        const FieldCatalogueEntry& row = QVRFieldCatalogue[n];
        ASSERT_NE(row.get, nullptr) << n;
        ASSERT_NE(row.set, nullptr) << n;
        FieldStorage value{};
        // The time of day has no reading: its getter answers 118.
        EXPECT_EQ(GetFieldValue(n, &value, false) == fieldrc::NotUsed, n == QVRF_TimeZone) << n;
        if (row.set == SetNotAllowed) {
            EXPECT_EQ(SetFieldValue(n, &value, true, false), fieldrc::NotWritable) << n;
        }
    }
}

// Each twin pair in turn, the I/O board's field and then the sensor board's,
// with selections that are not the first ones: the values must land in the
// selected port and trigger, and nowhere else.
TEST_F(AnalogPorts, TwinsKeepTheirLimitsOnTheSelectedPortAndTrigger)
{
    struct Twin {
        uint16_t io, sdx;
        char kind;
        double good, bad;  // bad NAN: any value of the type is accepted
        bool counted;      // a configuration setting
    };
    const Twin twins[] = {
        {311, 334, 'b', 2, 4, false},      {313, 336, 'b', 3, 4, false},   {315, 338, 'b', 1, 2, false},
        {316, 339, 'b', 1, 2, false},      {318, 341, 'b', 2, 3, true},    {323, 346, 'b', 0, 2, true},
        {324, 347, 'b', 0, 2, true},       {325, 348, 'b', 0, 2, true},    {359, 367, 'b', 50, 51, true},
        {368, 369, 'b', 255, NAN, false},  {416, 417, 'b', 50, 51, true},  {386, 388, 'r', 4.5, 3.9, true},
        {387, 389, 'r', 19.5, 20.1, true}, {307, 330, 'h', 16, 17, false}, {307, 330, 'h', 16, -1, false},
    };
    Select(1, 3, 2);
    for (const Twin& t : twins) {
        for (const uint16_t field : {t.io, t.sdx}) {
            SCOPED_TRACE(field);
            RecordHeaderStructure& header = field == t.io ? IOBoardDataWM.Header : SDXDataWM.Header;
            IOBoardDataRW.registerState &= ~REG_CONFIG_EVENT_COUNTED;
            const uint32_t events = SystemDataFactory.configurationEvent;
            EXPECT_EQ(Put(field, {t.kind, t.good}), 0);
            EXPECT_EQ(Got(field, t.kind), t.good);
            EXPECT_EQ(SystemDataFactory.configurationEvent, events + (t.counted ? 1 : 0));
            EXPECT_TRUE(field == t.io ? InImage(IOBoardDataWM, NVSRAM.IOBoardDataWM)
                                      : InImage(SDXDataWM, NVSRAM.SDXDataWM[0]))
                << "committed";
            if (!std::isnan(t.bad)) {
                EXPECT_EQ(Put(field, {t.kind, t.bad}), 113);
                EXPECT_EQ(Got(field, t.kind), t.good) << "unchanged";
            }
            header.crcError = 1;
            EXPECT_EQ(Put(field, {t.kind, t.good}), 50);
            uint8_t rc = 0;
            (void)Got(field, t.kind, &rc);
            EXPECT_EQ(rc, 50);
            header.crcError = 0;
        }
    }
    // The first port and trigger of either board were never addressed.
    EXPECT_EQ(std::memcmp(&SDXDataWM.AnalogPort[0], &DefaultSDXDataWM.AnalogPort[0], sizeof SDXDataWM.AnalogPort[0]),
              0);
    EXPECT_EQ(std::memcmp(&SDXDataWM.AnalogPort[3].Trigger[0], &DefaultSDXDataWM.AnalogPort[0].Trigger[0],
                          sizeof(TriggerDefinitionStructure)),
              0);
    EXPECT_EQ(std::memcmp(&IOBoardDataWM.AnalogPort.Trigger[0], &DefaultIOBoardDataWM.AnalogPort.Trigger[0],
                          sizeof(TriggerDefinitionStructure)),
              0);
    EXPECT_EQ(SDXDataWM.AnalogPort[3].Trigger[2].action, 3);
    EXPECT_EQ(IOBoardDataWM.AnalogPort.Trigger[1].action, 3);
}

TEST_F(AnalogPorts, SelectionsStayWithinTheirPortsAndTriggers)
{
    struct Case {
        uint16_t field;
        uint8_t last;
    };
    for (const Case c :
         {Case{QVRF_AnalogTriggerIX, 3}, Case{QVRF_SDXAnalogPortIX, 5}, Case{QVRF_SDXAnalogTriggerIX, 3}}) {
        EXPECT_EQ(Put(c.field, {'b', double(c.last)}), 0) << c.field;
        EXPECT_EQ(Put(c.field, {'b', double(c.last + 1)}), 113) << c.field;
        EXPECT_EQ(Got(c.field, 'b'), c.last) << c.field << ": unchanged";
    }
    // A port selection beyond the six (which no setter stores) reaches no
    // port of the sensor board.
    SDXAnalogPortIX = 6;
    uint8_t rc = 0;
    for (const uint16_t field : {QVRF_SDXAnalogPortService, QVRF_SDXAnalogPortValueAt4mA, QVRF_SDXAnalogPortValueLive,
                                 QVRF_SDXAnalogTriggerAction}) {
        (void)Got(field, 'b', &rc);
        EXPECT_EQ(rc, 113) << field;
    }
    EXPECT_EQ(Put(QVRF_SDXAnalogPortName, {'t', 0, "ANA7"}), 113);
}

TEST_F(AnalogPorts, TheNamesKeepTheirLength)
{
    ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', 2}), 0);
    for (const uint16_t field : {QVRF_AnalogPortName, QVRF_SDXAnalogPortName}) {
        EXPECT_EQ(Put(field, {'t', 0, "Water ppm!"}), 0) << field;
        EXPECT_EQ(TextOf(field), "Water ppm!");
        EXPECT_EQ(Put(field, {'t', 0, "Water ppm!!"}), 113) << field;
        EXPECT_EQ(TextOf(field), "Water ppm!");
    }
    EXPECT_STREQ(SDXDataWM.AnalogPort[2].name, "Water ppm!");
    EXPECT_EQ(Put(QVRF_SDXBoardName, {'t', 0, "Sensor board 16."}), 0);
    EXPECT_EQ(Put(QVRF_SDXBoardName, {'t', 0, "Sensor board 17.."}), 113);
    EXPECT_EQ(TextOf(QVRF_SDXBoardName), "Sensor board 16.");
}

// The live value lies on the port's line through its values at 4 and 20 mA;
// below 0 it reads 0. The sensor board's port is the selected one.
TEST_F(AnalogPorts, TheLiveValueFollowsTheLoopCurrentOnThePortsLine)
{
    struct Case {
        double at4, at20, mA, live;
    };
    const Case cases[] = {
        {0, 100, 12, 50.0}, {0, 100, 3, 0.0},  {0, 100, 20, 100.0}, {0, 100, 21, 106.25},
        {100, 0, 12, 50.0}, {10, 50, 4, 10.0}, {100, 0, 22, 0.0},   {0, 100, NAN, 0.0},
    };
    ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', 4}), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at4 << " " << c.at20 << " " << c.mA);
        IOBoardDataWM.AnalogPort.valueAt4mA = c.at4;
        IOBoardDataWM.AnalogPort.valueAt20mA = c.at20;
        IOadc420mAValue = c.mA;
        SDXDataWM.AnalogPort[4].valueAt4mA = c.at4;
        SDXDataWM.AnalogPort[4].valueAt20mA = c.at20;
        SDXadc420mAValue[4] = c.mA;
        EXPECT_DOUBLE_EQ(Got(QVRF_AnalogPortValueLive, 'r'), c.live);
        EXPECT_DOUBLE_EQ(Got(QVRF_SDXAnalogPortValueLive, 'r'), c.live);
        uint8_t rc = 0;
        EXPECT_FLOAT_EQ(Got(QVRF_SDXAnalogPortValueLive, 'r', &rc, true), static_cast<float>(c.live)) << "host";
    }
    SDXadc420mAValue[0] = 12;
    EXPECT_DOUBLE_EQ(Got(QVRF_SDXAnalogPortValueLive, 'r'), 0.0) << "port 0 is not selected";
    // No record check: the scaling is read as it stands.
    IOBoardDataWM.Header.crcError = 1;
    IOBoardDataWM.AnalogPort.valueAt4mA = 0;
    IOBoardDataWM.AnalogPort.valueAt20mA = 100;
    IOadc420mAValue = 12;
    EXPECT_DOUBLE_EQ(Got(QVRF_AnalogPortValueLive, 'r'), 50.0);
}

TEST_F(AnalogPorts, TheStatisticsAreTheSelectedPortsOwn)
{
    IOBoardDataRW.avgAnalogPortValue = 1.5;
    IOBoardDataRW.lowAnalogPortValue = 0.5;
    IOBoardDataRW.highAnalogPortValue = 2.5;
    SDXDataRW.avgAnalogPortValue[5] = 11.5;
    SDXDataRW.lowAnalogPortValue[5] = 10.5;
    SDXDataRW.highAnalogPortValue[5] = 12.5;
    ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', 5}), 0);
    const std::pair<uint16_t, double> cases[] = {{322, 1.5},  {352, 0.5},  {353, 2.5},
                                                 {345, 11.5}, {364, 10.5}, {365, 12.5}};
    for (const auto& [field, expected] : cases)
        EXPECT_DOUBLE_EQ(Got(field, 'r'), expected) << field;
    SDXDataRW.Header.crcError = 1;
    uint8_t rc = 0;
    (void)Got(345, 'r', &rc);
    EXPECT_EQ(rc, 50);
}

// The values at 4 and 20 mA and the trigger thresholds are bounded by the
// port's service; a service without a row accepts only 0.
TEST_F(AnalogPorts, ScalingAndThresholdsFollowThePortsService)
{
    struct Case {
        uint16_t service;
        uint16_t field;  // the I/O board's; the twin is checked alike
        double value;
        uint8_t rc;
    };
    const Case cases[] = {
        {4, 319, 60.0, 113},  {4, 319, 40.0, 0},        {4, 319, 50.0, 0},   {4, 320, 100.0, 0},
        {4, 320, 100.5, 113}, {2, 319, 0.5, 113},       {2, 319, 0.0, 0},    {2, 320, 0.001, 113},
        {4, 312, 0.0, 0},     {4, 312, 0.1, 113},       {8, 312, 100.0, 0},  {8, 312, 100.5, 113},
        {8, 319, -0.1, 113},  {11, 320, 999999.999, 0}, {11, 320, 1e6, 113}, {15, 312, 999999.999, 0},
        {16, 312, 1.0, 113},  {8, 319, NAN, 113},
    };
    ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', 1}), 0);
    for (const Case& c : cases) {
        for (const bool sensor : {false, true}) {
            SCOPED_TRACE(testing::Message() << "service " << c.service << " field " << c.field << " value " << c.value
                                            << (sensor ? " sensor board" : " I/O board"));
            const uint16_t field = static_cast<uint16_t>(c.field + (sensor ? 23 : 0));
            ASSERT_EQ(Put(sensor ? QVRF_SDXAnalogPortService : QVRF_AnalogPortService, {'h', double(c.service)}), 0);
            EXPECT_EQ(Put(field, {'r', c.value}), c.rc);
            if (c.rc == 0) {
                EXPECT_DOUBLE_EQ(Got(field, 'r'), c.value);
            }
        }
    }
}

TEST_F(AnalogPorts, TheReadingRangeKeepsItsMinimumBelowItsMaximum)
{
    struct Case {
        uint16_t field;
        double value;
        uint8_t rc;
    };
    // Stored: minimum 4.0, maximum 20.0 (the defaults).
    const Case cases[] = {
        {386, 20.0, 113}, {386, 3.99, 113}, {386, 4.0, 0},  {387, 20.1, 113}, {387, 20.0, 0},
        {386, 12.0, 0},   {387, 12.0, 113}, {387, 12.5, 0}, {386, 12.5, 113}, {386, NAN, 113},
    };
    ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', 5}), 0);
    for (const bool sensor : {false, true}) {
        for (const Case& c : cases) {
            const uint16_t field = static_cast<uint16_t>(c.field + (sensor ? 2 : 0));
            EXPECT_EQ(Put(field, {'r', c.value}), c.rc) << field << " " << c.value;
        }
        const AnalogPortDefinitionStructure& port = sensor ? SDXDataWM.AnalogPort[5] : IOBoardDataWM.AnalogPort;
        EXPECT_DOUBLE_EQ(port.minReading, 12.0);
        EXPECT_DOUBLE_EQ(port.maxReading, 12.5);
    }
}

// Taking a port out of service (0) gives it the whole loop range and no
// scaling, actions, print flags, name or triggers; the trigger delay stays.
// Another service changes nothing but the service.
TEST_F(AnalogPorts, APortOutOfServiceStartsOverAndAnotherServiceKeepsItsSettings)
{
    ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', 2}), 0);
    for (const bool sensor : {false, true}) {
        SCOPED_TRACE(sensor ? "sensor board" : "I/O board");
        const uint16_t offset = sensor ? 23 : 0;
        const uint16_t service = sensor ? QVRF_SDXAnalogPortService : QVRF_AnalogPortService;
        AnalogPortDefinitionStructure& port = sensor ? SDXDataWM.AnalogPort[2] : IOBoardDataWM.AnalogPort;
        ASSERT_EQ(Put(service, {'h', 8}), 0);
        ASSERT_EQ(Put(319 + offset, {'r', 10}), 0);
        ASSERT_EQ(Put(320 + offset, {'r', 90}), 0);
        ASSERT_EQ(Put(sensor ? 388 : 386, {'r', 5}), 0);
        ASSERT_EQ(Put(sensor ? 389 : 387, {'r', 19}), 0);
        ASSERT_EQ(Put(315 + offset, {'b', 1}), 0);
        ASSERT_EQ(Put(318 + offset, {'b', 2}), 0);
        ASSERT_EQ(Put(323 + offset, {'b', 0}), 0);
        ASSERT_EQ(Put(317 + offset, {'t', 0, "Water"}), 0);
        ASSERT_EQ(Put(sensor ? 367 : 359, {'b', 20}), 0);
        ASSERT_EQ(Put(sensor ? 369 : 368, {'b', 7}), 0);
        ASSERT_EQ(Put(sensor ? 417 : 416, {'b', 30}), 0);
        for (uint8_t trigger = 0; trigger < 4; ++trigger) {
            port.Trigger[trigger] = {50.0, 1, 2, 3, 1, 0, {}};
        }
        const AnalogPortDefinitionStructure before = port;

        EXPECT_EQ(Put(service, {'h', 11}), 0);
        EXPECT_EQ(port.serviceIX, 11);
        AnalogPortDefinitionStructure expected = before;
        expected.serviceIX = 11;
        EXPECT_EQ(std::memcmp(&port, &expected, sizeof port), 0) << "nothing else changed";

        EXPECT_EQ(Put(service, {'h', 0}), 0);
        EXPECT_EQ(port.serviceIX, 0);
        EXPECT_DOUBLE_EQ(port.maxReading, 20.0);
        EXPECT_DOUBLE_EQ(port.minReading, 4.0);
        EXPECT_DOUBLE_EQ(port.valueAt4mA, 0.0);
        EXPECT_DOUBLE_EQ(port.valueAt20mA, 0.0);
        EXPECT_EQ(port.actionBelow4mA, 0);
        EXPECT_EQ(port.actionAbove20mA, 0);
        EXPECT_EQ(port.printLowAnalogValue, No);
        EXPECT_EQ(port.printHighAnalogValue, No);
        EXPECT_EQ(port.printAvgAnalogValue, No);
        EXPECT_EQ(port.UOM, 0);
        EXPECT_EQ(port.errorThreshold, 10);
        EXPECT_EQ(port.state, 0);
        EXPECT_STREQ(port.name, "");
        for (const TriggerDefinitionStructure& t : port.Trigger) {
            EXPECT_DOUBLE_EQ(t.threshold, 0.0);
            EXPECT_EQ(t.action + t.activate + t.digitalOutput + t.dOUTBoard, 0);
        }
        EXPECT_EQ(port.triggerDelay, 30) << "the trigger delay stays";
        EXPECT_TRUE(sensor ? InImage(SDXDataWM, NVSRAM.SDXDataWM[0]) : InImage(IOBoardDataWM, NVSRAM.IOBoardDataWM));

        // An unchanged service is not committed again.
        port.state = 9;
        EXPECT_EQ(Put(service, {'h', 0}), 0);
        EXPECT_FALSE(sensor ? InImage(SDXDataWM, NVSRAM.SDXDataWM[0]) : InImage(IOBoardDataWM, NVSRAM.IOBoardDataWM));
    }
}

// Activation 0 clears the whole trigger; on the sensor board an output the
// trigger made blink is stopped first.
TEST_F(AnalogPorts, ATriggerSwitchedOffIsClearedWhole)
{
    Select(3, 1, 3);
    IOBoardDataWM.AnalogPort.Trigger[3] = {42.0, 2, 1, 4, 1, 0, {}};
    SDXDataWM.AnalogPort[1].Trigger[3] = {42.0, 2, 2, 3, 2, 0, {}};
    EXPECT_EQ(Put(QVRF_AnalogTriggerActivate, {'b', 0}), 0);
    EXPECT_EQ(Put(QVRF_SDXAnalogTriggerActivate, {'b', 0}), 0);
    for (const TriggerDefinitionStructure* t :
         {&IOBoardDataWM.AnalogPort.Trigger[3], &SDXDataWM.AnalogPort[1].Trigger[3]}) {
        EXPECT_DOUBLE_EQ(t->threshold, 0.0);
        EXPECT_EQ(t->action + t->activate + t->digitalOutput + t->dOUTBoard, 0);
    }
    EXPECT_EQ(FieldNeighbourCallsOf("ClearSDXAnalogDOUTBlinking"),
              std::vector<std::string>{"ClearSDXAnalogDOUTBlinking(3)"})
        << "once, for the sensor board's trigger, with its output";
    // Another activation keeps what the trigger holds.
    SDXDataWM.AnalogPort[1].Trigger[3] = {42.0, 2, 2, 3, 2, 0, {}};
    EXPECT_EQ(Put(QVRF_SDXAnalogTriggerActivate, {'b', 1}), 0);
    EXPECT_DOUBLE_EQ(SDXDataWM.AnalogPort[1].Trigger[3].threshold, 42.0);
    EXPECT_EQ(SDXDataWM.AnalogPort[1].Trigger[3].digitalOutput, 3);
    EXPECT_EQ(FieldNeighbourCallsOf("ClearSDXAnalogDOUTBlinking").size(), 1u);
}

// A trigger's output is taken from its board: the output's assignment there
// becomes Not Used and that board's record is committed. The outputs there
// are follow the board: six on the I/O board, four on a sensor board, none
// without a board or beyond the boards, where nothing is cleared.
TEST_F(AnalogPorts, ATriggersOutputIsTakenFromItsBoardsAssignment)
{
    SystemDataWM.numSDXBoards = 1;
    Select(2, 4, 1);
    struct Case {
        bool sensorTwin;
        uint8_t board;
        uint8_t output;
        uint8_t rc;
        int ioCleared;   // the I/O board's output cleared, or -1
        int sdxCleared;  // the sensor board's output cleared, or -1
    };
    const Case cases[] = {
        {false, kIOBoard, 5, 0, 5, -1},
        {false, kIOBoard, 6, 113, -1, -1},
        {false, kSensorBoard, 3, 0, -1, 3},
        {false, kSensorBoard, 4, 113, -1, -1},
        {true, kIOBoard, 2, 0, 2, -1},
        {true, kSensorBoard, 0, 0, -1, 0},
        {true, 0, 0, 0, -1, -1},
        {true, 0, 1, 113, -1, -1},
        {false, 0, 0, 0, -1, -1},
        {false, 3, 0, 0, -1, -1},
        {true, 3, 1, 113, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.sensorTwin ? "sensor twin" : "I/O twin") << " board " << unsigned(c.board)
                                        << " output " << unsigned(c.output));
        for (uint8_t& f : IOBoardDataWM.digitalOutput)
            f = 9;
        for (uint8_t& f : SDXDataWM.digitalOutput)
            f = 9;
        TriggerDefinitionStructure& trigger =
            c.sensorTwin ? SDXDataWM.AnalogPort[4].Trigger[1] : IOBoardDataWM.AnalogPort.Trigger[2];
        trigger.dOUTBoard = c.board;
        trigger.digitalOutput = 0;
        ASSERT_EQ(UpdateIOBoardDataWM(), 0);
        ASSERT_EQ(UpdateSDXDataWM(), 0);
        IOBoardDataRW.registerState &= ~REG_CONFIG_EVENT_COUNTED;
        const uint32_t events = SystemDataFactory.configurationEvent;

        const uint16_t field = c.sensorTwin ? QVRF_SDXAnalogTriggerDOUT : QVRF_AnalogTriggerDOUT;
        EXPECT_EQ(Put(field, {'b', double(c.output)}), c.rc);
        EXPECT_EQ(trigger.digitalOutput, c.rc == 0 ? c.output : 0);
        for (int out = 0; out < 6; ++out)
            EXPECT_EQ(IOBoardDataWM.digitalOutput[out], out == c.ioCleared ? 0 : 9) << "I/O output " << out;
        for (int out = 0; out < 4; ++out)
            EXPECT_EQ(SDXDataWM.digitalOutput[out], out == c.sdxCleared ? 0 : 9) << "sensor output " << out;
        EXPECT_TRUE(InImage(IOBoardDataWM, NVSRAM.IOBoardDataWM)) << "both records committed";
        EXPECT_TRUE(InImage(SDXDataWM, NVSRAM.SDXDataWM[0]));
        EXPECT_EQ(SystemDataFactory.configurationEvent, events + (c.rc == 0 ? 1 : 0));
    }
}

// The other board's record, when damaged, is neither changed nor committed:
// committing it would hand its broken contents a fresh CRC.
TEST_F(AnalogPorts, ADamagedRecordOfTheOtherBoardIsLeftAlone)
{
    SDXDataWM.AnalogPort[0].Trigger[0].dOUTBoard = kIOBoard;
    IOBoardDataWM.digitalOutput[2] = 9;
    IOBoardDataWM.Header.crcError = 1;
    EXPECT_EQ(Put(QVRF_SDXAnalogTriggerDOUT, {'b', 2}), 0);
    EXPECT_EQ(SDXDataWM.AnalogPort[0].Trigger[0].digitalOutput, 2);
    EXPECT_EQ(IOBoardDataWM.digitalOutput[2], 9);
    EXPECT_EQ(IOBoardDataWM.Header.crcError, 1) << "not committed";
}

TEST_F(AnalogPorts, ATriggersBoardIsOneOfTheBoardsThereAre)
{
    EXPECT_EQ(Put(QVRF_AnalogTriggerDOUTBoard, {'b', 1}), 0);
    EXPECT_EQ(Put(QVRF_AnalogTriggerDOUTBoard, {'b', 2}), 113) << "no sensor board";
    SystemDataWM.numSDXBoards = 1;
    EXPECT_EQ(Put(QVRF_SDXAnalogTriggerDOUTBoard, {'b', 2}), 0);
    EXPECT_EQ(Put(QVRF_SDXAnalogTriggerDOUTBoard, {'b', 3}), 113);
    EXPECT_EQ(SDXDataWM.AnalogPort[0].Trigger[0].dOUTBoard, 2);
}

// A new scaling or reading range of a port reaches the first tank whose level
// that port measures.
TEST_F(AnalogPorts, AChangedScalingRebuildsTheStrappingTableOfTheTankThePortFeeds)
{
    SystemDataRW.Tank[2].analogPortBoard = kIOBoard;
    SystemDataRW.Tank[3].analogPortBoard = kIOBoard;
    SystemDataRW.Tank[4].analogPortBoard = kSensorBoard;
    SystemDataRW.Tank[4].analogIX = 3;
    SystemDataRW.Tank[5].analogPortBoard = kSensorBoard;
    SystemDataRW.Tank[5].analogIX = 3;
    SystemDataRW.Tank[1].analogIX = 3;  // board 0: fed by no port
    ASSERT_EQ(Put(QVRF_AnalogPortService, {'h', 11}), 0);
    ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', 3}), 0);
    ASSERT_EQ(Put(QVRF_SDXAnalogPortService, {'h', 11}), 0);
    FieldNeighbourCalls().clear();

    EXPECT_EQ(Put(QVRF_AnalogPortValueAt20mA, {'r', 1500}), 0);
    EXPECT_EQ(Put(QVRF_AnalogMinReading, {'r', 4.5}), 0);
    EXPECT_EQ(Put(QVRF_SDXAnalogPortValueAt4mA, {'r', 25}), 0);
    EXPECT_EQ(Put(QVRF_SDXAnalogMaxReading, {'r', 19.5}), 0);
    EXPECT_EQ(Put(QVRF_AnalogMaxReading, {'r', 25.0}), 113);
    ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', 0}), 0);
    EXPECT_EQ(Put(QVRF_SDXAnalogPortValueAt20mA, {'r', 0}), 0) << "a port no tank uses";
    const std::vector<std::string> expected = {
        "InitializeGaulixStrapTable(2, 4, 20, 0, 1500)",
        "InitializeGaulixStrapTable(2, 4.5, 20, 0, 1500)",
        "InitializeGaulixStrapTable(4, 4, 20, 25, 0)",
        "InitializeGaulixStrapTable(4, 4, 19.5, 25, 0)",
    };
    EXPECT_EQ(FieldNeighbourCallsOf("InitializeGaulixStrapTable"), expected);
}

// A range the tank's table refuses (it would fall on one point) is refused by
// the setter too, and the port keeps the value the table was built from.
TEST_F(AnalogPorts, ARangeTheTanksTableRefusesIsNotStored)
{
    SystemDataRW.Tank[2].analogPortBoard = kIOBoard;
    ASSERT_EQ(Put(QVRF_AnalogPortService, {'h', 11}), 0);
    FakeStrapTableAnswer = 113;
    EXPECT_EQ(Put(QVRF_AnalogMaxReading, {'r', 4.05}), 113);
    EXPECT_EQ(Put(QVRF_AnalogPortValueAt20mA, {'r', 1500}), 113);
    FakeStrapTableAnswer = 0;
    EXPECT_EQ(IOBoardDataWM.AnalogPort.maxReading, 20.0);
    EXPECT_EQ(IOBoardDataWM.AnalogPort.valueAt20mA, DefaultIOBoardDataWM.AnalogPort.valueAt20mA);
    EXPECT_EQ(FieldNeighbourCallsOf("InitializeGaulixStrapTable").size(), 2u);
}

TEST_F(AnalogPorts, TheGeneralSettingsKeepTheirLimits)
{
    struct Case {
        uint16_t field;
        Value good;
        double bad;
        RecordHeaderStructure* record;
    };
    const Case cases[] = {
        {350, {'b', 2}, 3, &SystemDataRW.Header},    {351, {'b', 2}, 3, &SystemDataRW.Header},
        {357, {'b', 1}, 2, &SystemDataWM.Header},    {360, {'b', 1}, 2, &SystemDataRW.Header},
        {366, {'h', 90}, 91, &IOBoardDataWM.Header}, {366, {'h', 10}, 9, &IOBoardDataWM.Header},
        {358, {'b', 1}, 2, &IOBoardDataRW.Header},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(Put(c.field, c.good), 0);
        EXPECT_EQ(Got(c.field, c.good.kind), c.good.number);
        EXPECT_EQ(Put(c.field, {c.good.kind, c.bad}), 113);
        EXPECT_EQ(Got(c.field, c.good.kind), c.good.number);
        c.record->crcError = 1;
        EXPECT_EQ(Put(c.field, c.good), 50);
        c.record->crcError = 0;
    }
    EXPECT_EQ(SDXDataRW.remoteDisplayValue, 1) << "both boards' records keep the remote-display value";
}

// The largest step between linearisation points is kept to two decimals, and
// the product's table goes back to set-up to be checked against it.
TEST_F(AnalogPorts, TheLinearisationStepIsRoundedAndSendsTheTableBackToSetUp)
{
    struct Case {
        double entered;
        uint8_t rc;
        double stored;
    };
    const Case cases[] = {{0.456, 0, 0.46}, {0.454, 0, 0.45},  {1.0, 0, 1.0},  {0.0, 0, 0.0},
                          {1.01, 113, 0.0}, {-0.01, 113, 0.0}, {NAN, 113, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        CalibrationDataWM.linearize = 0;
        IOBoardDataRW.registerState &= ~REG_CALIB_EVENT_COUNTED;
        const uint32_t events = SystemDataFactory.calibrationEvent;
        EXPECT_EQ(Put(QVRF_MaxDeltaLinearError, {'r', c.entered}), c.rc);
        if (c.rc != 0) {
            EXPECT_EQ(CalibrationDataWM.linearize, 0) << "nothing changed";
            continue;
        }
        EXPECT_DOUBLE_EQ(Got(QVRF_MaxDeltaLinearError, 'r'), c.stored);
        EXPECT_EQ(CalibrationDataWM.linearize, 1) << "Setup";
        EXPECT_EQ(SystemDataFactory.calibrationEvent, events + 1);
    }
}

TEST_F(AnalogPorts, TheCodeSpaceCRCIsTheProgramsOrSaysItIsMissing)
{
    EXPECT_EQ(TextOf(QVRF_CodeSpaceCRC), "<Missing CRC>");
    std::strcpy(KD7000CRCOrg, "9E107D9D372BB6826BD81D3542A419D6");
    EXPECT_EQ(TextOf(QVRF_CodeSpaceCRC), "9E107D9D372BB6826BD81D3542A419D6");
}

// The active sensor board is always board 0, and only with one board.
TEST_F(AnalogPorts, OnlyTheOneSensorBoardCanBeActive)
{
    uint8_t rc = 0;
    (void)Got(QVRF_ActiveSDXBoard, 'b', &rc);
    EXPECT_EQ(rc, 113) << "no sensor board";
    EXPECT_EQ(Put(QVRF_SDXBoardNode, {'b', 17}), 113) << "no active board to give a node";
    SystemDataWM.numSDXBoards = 1;
    SystemDataRW.defaultSDXix = 7;
    EXPECT_EQ(Put(QVRF_ActiveSDXBoard, {'b', 1}), 113);
    EXPECT_EQ(Put(QVRF_ActiveSDXBoard, {'b', 0}), 0);
    EXPECT_EQ(SystemDataRW.defaultSDXix, 0);
    EXPECT_TRUE(InImage(SystemDataRW, NVSRAM.SystemDataRW));
    EXPECT_EQ(Got(QVRF_ActiveSDXBoard, 'b'), 0);
    // A new node is kept even when the board at the old one cannot be told.
    EXPECT_EQ(Put(QVRF_SDXBoardNode, {'b', 0}), 113);
    EXPECT_EQ(Put(QVRF_SDXBoardNode, {'b', 251}), 113);
    EXPECT_EQ(Put(QVRF_SDXBoardNode, {'b', 17}), 210) << "the board at 249 is off line";
    EXPECT_EQ(SystemDataWM.sdxNode[0], 17);
    EXPECT_TRUE(InImage(SystemDataWM, NVSRAM.SystemDataWM));
    EXPECT_EQ(Put(QVRF_SDXBoardNode, {'b', 17}), 0) << "the node in use: nothing to tell";
}

}  // namespace
