// The global object's accessors of the digital inputs and outputs, the
// deadman timings, the analog ports and their triggers and the inventory
// triggers, on the rig: what the records hold after a write (read back
// through the field layer with the index selected there), what the copies
// show after a read, what a refused selection, a damaged record, a board off
// line and a closed seal give, and what the board simulator was asked.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/qvr_field.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

constexpr const char* kMarker = "marker";

// The functions the records hold before each case: every entry its own.
const char* const kIOInput[6] = {"2", "3", "4", "5", "6", "7"};
const char* const kIOOutput[6] = {"1", "2", "3", "4", "5", "6"};
const char* const kSDXInput[4] = {"2", "3", "4", "5"};
const char* const kSDXOutput[4] = {"1", "2", "3", "4"};
// Sensor-board thresholds by port and trigger (the ports serve the water
// sensor, whose thresholds lie in 0-100).
constexpr int kPorts[] = {0, 2};
std::string SDXThreshold(int port, int trigger) { return std::to_string(10 * port + trigger + 1); }

class IoAccessors : public GuiRig {
protected:
    void PrepareRecords() override
    {
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(SetRecord(QVRF_DigitalInputIX, std::to_string(i)), 0);
            ASSERT_EQ(SetRecord(QVRF_DigitalInput, kIOInput[i]), 0) << "input " << i;
            ASSERT_EQ(SetRecord(QVRF_DigitalOutputIX, std::to_string(i)), 0);
            ASSERT_EQ(SetRecord(QVRF_DigitalOutput, kIOOutput[i]), 0) << "output " << i;
        }
        ASSERT_EQ(SetRecord(QVRF_D_In7_Air, "1"), 0);
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(SetRecord(QVRF_SDXDigitalInputIX, std::to_string(i)), 0);
            ASSERT_EQ(SetRecord(QVRF_SDXDigitalInput, kSDXInput[i]), 0) << "sensor input " << i;
            ASSERT_EQ(SetRecord(QVRF_SDXDigitalOutputIX, std::to_string(i)), 0);
            ASSERT_EQ(SetRecord(QVRF_SDXDigitalOutput, kSDXOutput[i]), 0) << "sensor output " << i;
        }
        {
            // A stored configuration that still names the sensor board's air
            // input (the field itself takes only Not Used).
            std::lock_guard lock(DBmutex);
            SDXDataWM.digitalInput5 = 1;
            ASSERT_EQ(UpdateSDXDataWM(), 0);
        }
        // Deadman timings of I/O output 4 and sensor output 2.
        ASSERT_EQ(SetRecord(QVRF_DigitalOutputIX, "4"), 0);
        ASSERT_EQ(SetRecord(QVRF_IODeadmanExpiredTime, "400"), 0);
        ASSERT_EQ(SetRecord(QVRF_IODeadmanWarningTime, "300"), 0);
        ASSERT_EQ(SetRecord(QVRF_IODeadmanExpiredSetting, "2"), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXDigitalOutputIX, "2"), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXDeadmanExpiredTime, "200"), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXDeadmanGoodTime, "100"), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXDeadmanExpiredSetting, "1"), 0);
        // One sensor board; ports 0 and 2 serve the water sensor, each
        // trigger with a threshold of its own.
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        for (int port : kPorts) {
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(port)), 0);
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, "8"), 0) << "port " << port;
            for (int t = 0; t < 4; ++t) {
                ASSERT_EQ(SetRecord(QVRF_SDXAnalogTriggerIX, std::to_string(t)), 0);
                ASSERT_EQ(SetRecord(QVRF_SDXAnalogTriggerThreshold, SDXThreshold(port, t)), 0)
                    << "port " << port << " trigger " << t;
            }
        }
        // The I/O board's port serves the water sensor too.
        ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "8"), 0);
        for (int t = 0; t < 4; ++t) {
            ASSERT_EQ(SetRecord(QVRF_AnalogTriggerIX, std::to_string(t)), 0);
            ASSERT_EQ(SetRecord(QVRF_AnalogTriggerThreshold, std::to_string(50 + t)), 0) << "trigger " << t;
        }
        RigRecords::ResetSelections();
    }

    // A stored entry of an indexed field, selected through the field layer.
    static std::string Entry(uint16_t indexField, int i, uint16_t valueField)
    {
        EXPECT_EQ(SetRecord(indexField, std::to_string(i)), 0);
        return Record(valueField);
    }
    // Every stored entry of a kind, its unindexed field and its selection
    // (read first, as the entries move it).
    static std::vector<std::string> Kind(uint16_t indexField, int count, uint16_t valueField, int32_t special = -1)
    {
        std::vector<std::string> all{Record(indexField)};
        for (int i = 0; i < count; ++i)
            all.push_back(Entry(indexField, i, valueField));
        if (special >= 0)
            all.push_back(Record(uint16_t(special)));
        // The selection back where it was.
        EXPECT_EQ(SetRecord(indexField, all.front()), 0);
        return all;
    }
    // A sensor-board trigger's stored threshold, as a number.
    static double StoredSDXThreshold(int port, int trigger)
    {
        EXPECT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(port)), 0);
        EXPECT_EQ(SetRecord(QVRF_SDXAnalogTriggerIX, std::to_string(trigger)), 0);
        return std::stod("0" + Record(QVRF_SDXAnalogTriggerThreshold));
    }
    // Every stored sensor-board threshold of ports 0-2, with the selections.
    static std::vector<std::string> SDXThresholds()
    {
        std::vector<std::string> all{Record(QVRF_SDXAnalogPortIX), Record(QVRF_SDXAnalogTriggerIX)};
        for (int port = 0; port < 3; ++port)
            for (int t = 0; t < 4; ++t)
                all.push_back(std::to_string(StoredSDXThreshold(port, t)));
        EXPECT_EQ(SetRecord(QVRF_SDXAnalogPortIX, all[0]), 0);
        EXPECT_EQ(SetRecord(QVRF_SDXAnalogTriggerIX, all[1]), 0);
        return all;
    }
    static std::vector<std::string> IOThresholds()
    {
        std::vector<std::string> all{Record(QVRF_AnalogTriggerIX)};
        for (int t = 0; t < 4; ++t)
            all.push_back(Entry(QVRF_AnalogTriggerIX, t, QVRF_AnalogTriggerThreshold));
        EXPECT_EQ(SetRecord(QVRF_AnalogTriggerIX, all[0]), 0);
        return all;
    }
    void Mark(std::initializer_list<int32_t> fields)
    {
        for (int32_t n : fields)
            global->GetQVRField(n)->OnSetFieldValue(EwNewStringUtf8(kMarker));
    }
    static double Number(const std::string& text) { return std::stod("0" + text); }
};

// ---- Digital inputs and outputs ----

TEST_F(IoAccessors, TheAirInputIsReadIntoTheInputsCopyWithoutASelection)
{
    Boot();
    EXPECT_EQ(global->GetDigitalInputValue(u"3"), 0);
    EXPECT_EQ(Shown(QVRF_DigitalInput), kIOInput[3]);
    EXPECT_EQ(Record(QVRF_DigitalInputIX), "3");
    // Index 6 is the air input: its field, into the inputs' copy, with input
    // 3 still selected.
    EXPECT_EQ(global->GetDigitalInputValue(u"6"), 0);
    EXPECT_EQ(Shown(QVRF_DigitalInput), "1");
    EXPECT_EQ(Record(QVRF_DigitalInputIX), "3");
    // Beyond it: the text 0, nothing read or selected.
    EXPECT_EQ(global->GetDigitalInputValue(u"7"), 0);
    EXPECT_EQ(Shown(QVRF_DigitalInput), "0");
    EXPECT_EQ(Record(QVRF_DigitalInputIX), "3");
    // A number too long for an index is beyond too, never wrapped into the
    // range (2^32 + 2 would be input 2).
    global->GetQVRField(QVRF_DigitalInput)->OnSetFieldValue(EwNewStringUtf8(kMarker));
    EXPECT_EQ(global->GetDigitalInputValue(u"4294967298"), 0);
    EXPECT_EQ(Shown(QVRF_DigitalInput), "0");
    EXPECT_EQ(Record(QVRF_DigitalInputIX), "3");
}

TEST_F(IoAccessors, AnIndexTextIsReadByItsLeadingDigits)
{
    Boot();
    EXPECT_EQ(global->GetDigitalOutputValue(u"4"), 0);
    EXPECT_EQ(Shown(QVRF_DigitalOutput), kIOOutput[4]);
    // No digits: the first output.
    EXPECT_EQ(global->GetDigitalOutputValue(u"abc"), 0);
    EXPECT_EQ(Shown(QVRF_DigitalOutput), kIOOutput[0]);
    EXPECT_EQ(Record(QVRF_DigitalOutputIX), "0");
    EXPECT_EQ(global->GetDigitalOutputValue(u"2 (D-Out3)"), 0);
    EXPECT_EQ(Shown(QVRF_DigitalOutput), kIOOutput[2]);
    EXPECT_EQ(Record(QVRF_DigitalOutputIX), "2");
}

TEST_F(IoAccessors, TheSensorBoardsAirInputAndBeyond)
{
    Boot();
    EXPECT_EQ(global->GetSDXDigitalInputValue(u"2"), 0);
    EXPECT_EQ(Shown(QVRF_SDXDigitalInput), kSDXInput[2]);
    EXPECT_EQ(global->GetSDXDigitalInputValue(u"4"), 0);
    EXPECT_EQ(Shown(QVRF_SDXDigitalInput), "1") << "index 4 reads the air input";
    EXPECT_EQ(Record(QVRF_SDXDigitalInputIX), "2");
    EXPECT_EQ(global->GetSDXDigitalInputValue(u"5"), 0);
    EXPECT_EQ(Shown(QVRF_SDXDigitalInput), "0");
    EXPECT_EQ(global->GetSDXDigitalOutputValue(u"3"), 0);
    EXPECT_EQ(Shown(QVRF_SDXDigitalOutput), kSDXOutput[3]);
    EXPECT_EQ(global->GetSDXDigitalOutputValue(u"4"), 0);
    EXPECT_EQ(Shown(QVRF_SDXDigitalOutput), "0");
    // The solenoids: 0-2, then beyond.
    EXPECT_EQ(global->GetSDXSolenoidOutputValue(u"2"), 0);
    EXPECT_EQ(Shown(QVRF_SDXSolenoidOutput), "0");
    EXPECT_EQ(Record(QVRF_SDXSolenoidOutputIX), "2");
    EXPECT_EQ(global->GetSDXSolenoidOutputValue(u"3"), 0);
    EXPECT_EQ(Record(QVRF_SDXSolenoidOutputIX), "2");
}

TEST_F(IoAccessors, ASetterWritesTheEntryItSelectsAndNothingBeyond)
{
    Boot();
    const std::vector<std::string> inputs = Kind(QVRF_DigitalInputIX, 6, QVRF_DigitalInput, QVRF_D_In7_Air);
    EXPECT_EQ(global->SetDigitalInputValue(u"4", u"8"), 0);
    std::vector<std::string> expected = inputs;
    expected[0] = "4";      // the selection
    expected[1 + 4] = "8";  // input 4
    EXPECT_EQ(Kind(QVRF_DigitalInputIX, 6, QVRF_DigitalInput, QVRF_D_In7_Air), expected);
    // Index 6 writes the air input, leaving the selection.
    EXPECT_EQ(global->SetDigitalInputValue(u"6", u"0"), 0);
    expected[7] = "0";
    EXPECT_EQ(Kind(QVRF_DigitalInputIX, 6, QVRF_DigitalInput, QVRF_D_In7_Air), expected);
    // Beyond: nothing written, nothing selected.
    EXPECT_EQ(global->SetDigitalInputValue(u"7", u"1"), 0);
    EXPECT_EQ(Kind(QVRF_DigitalInputIX, 6, QVRF_DigitalInput, QVRF_D_In7_Air), expected);

    // The solenoids: index 4 is beyond 0-3.
    const std::vector<std::string> solenoids = Kind(QVRF_SolenoidOutputIX, 4, QVRF_SolenoidOutput);
    EXPECT_EQ(global->SetSolenoidOutputValue(u"4", u"1"), 0);
    EXPECT_EQ(Kind(QVRF_SolenoidOutputIX, 4, QVRF_SolenoidOutput), solenoids);
    global->GetQVRField(QVRF_SolenoidOutput)->OnSetFieldValue(EwNewStringUtf8(kMarker));
    EXPECT_EQ(global->GetSolenoidOutputValue(u"4"), 0);
    EXPECT_EQ(Shown(QVRF_SolenoidOutput), "0");
    EXPECT_EQ(global->SetSolenoidOutputValue(u"1", u"2"), 0);
    EXPECT_EQ(Entry(QVRF_SolenoidOutputIX, 1, QVRF_SolenoidOutput), "2");

    // The sensor board: index 5 is beyond its air input.
    const std::vector<std::string> sdx = Kind(QVRF_SDXDigitalInputIX, 4, QVRF_SDXDigitalInput, QVRF_SDXD_In5_Air);
    EXPECT_EQ(global->SetSDXDigitalInputValue(u"5", u"0"), 0);
    EXPECT_EQ(Kind(QVRF_SDXDigitalInputIX, 4, QVRF_SDXDigitalInput, QVRF_SDXD_In5_Air), sdx);
    EXPECT_EQ(global->SetSDXDigitalInputValue(u"4", u"0"), 0);
    EXPECT_EQ(Record(QVRF_SDXD_In5_Air), "0");
    EXPECT_EQ(global->SetSDXDigitalOutputValue(u"1", u"7"), 0);
    EXPECT_EQ(Entry(QVRF_SDXDigitalOutputIX, 1, QVRF_SDXDigitalOutput), "7");
    EXPECT_EQ(Entry(QVRF_SDXDigitalOutputIX, 0, QVRF_SDXDigitalOutput), kSDXOutput[0]);
}

TEST_F(IoAccessors, ARefusedValueReturnsItsCode)
{
    Boot();
    const std::vector<std::string> outputs = Kind(QVRF_DigitalOutputIX, 6, QVRF_DigitalOutput);
    EXPECT_EQ(global->SetDigitalOutputValue(u"3", u"99"), 113);
    std::vector<std::string> expected = outputs;
    expected[0] = "3";
    EXPECT_EQ(Kind(QVRF_DigitalOutputIX, 6, QVRF_DigitalOutput), expected);
}

TEST_F(IoAccessors, ADamagedBoardRecordGivesFiftyAndTheCopyKeepsItsText)
{
    Boot();
    EXPECT_EQ(global->GetDigitalInputValue(u"1"), 0);
    ASSERT_EQ(Shown(QVRF_DigitalInput), kIOInput[1]);
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataWM.Header.crcError = 1;
    }
    EXPECT_EQ(global->GetDigitalInputValue(u"2"), 50);
    EXPECT_EQ(Shown(QVRF_DigitalInput), kIOInput[1]);
    EXPECT_EQ(global->GetDigitalInputValue(u"6"), 50);
    EXPECT_EQ(Shown(QVRF_DigitalInput), kIOInput[1]);
    EXPECT_EQ(global->SetDigitalInputValue(u"2", u"8"), 50);
    EXPECT_EQ(global->SetDigitalInputValue(u"6", u"0"), 50);
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataWM.Header.crcError = 0;
    }
    EXPECT_EQ(Entry(QVRF_DigitalInputIX, 2, QVRF_DigitalInput), kIOInput[2]);
    EXPECT_EQ(Record(QVRF_D_In7_Air), "1");
}

TEST_F(IoAccessors, WithTheSealClosedAFunctionIsRefusedWithThirtyFive)
{
    Boot();
    const std::vector<std::string> inputs = Kind(QVRF_DigitalInputIX, 6, QVRF_DigitalInput, QVRF_D_In7_Air);
    RigRecords::securityLevel = 2;
    EXPECT_EQ(global->SetDigitalInputValue(u"2", u"8"), 35);
    EXPECT_EQ(global->SetDigitalInputValue(u"6", u"0"), 35);
    RigRecords::securityLevel = 4;
    std::vector<std::string> expected = inputs;
    expected[0] = "2";  // the selection is no setting
    EXPECT_EQ(Kind(QVRF_DigitalInputIX, 6, QVRF_DigitalInput, QVRF_D_In7_Air), expected);
}

// ---- Deadman timings ----

TEST_F(IoAccessors, TheDeadmanReadersShowTheOutputTheDeviceNames)
{
    Boot();
    device->OnSetCurrentOutput(u"4");
    global->ReadDeadmanValues();
    EXPECT_EQ(Record(QVRF_DigitalOutputIX), "4");
    EXPECT_EQ(Shown(QVRF_IODeadmanExpiredTime), "400");
    EXPECT_EQ(Shown(QVRF_IODeadmanWarningTime), "300");
    EXPECT_EQ(Shown(QVRF_IODeadmanExpiredSetting), "2");
    // An output the field layer refuses changes no copy and no selection.
    device->OnSetCurrentOutput(u"6");
    global->ReadDeadmanValues();
    EXPECT_EQ(Record(QVRF_DigitalOutputIX), "4");
    Mark({QVRF_IODeadmanExpiredTime, QVRF_IODeadmanExpiredSetting});
    device->OnSetCurrentOutput(u"9");
    global->ReadDeadmanValues();
    EXPECT_EQ(Shown(QVRF_IODeadmanExpiredTime), kMarker);
    EXPECT_EQ(Shown(QVRF_IODeadmanExpiredSetting), kMarker);

    device->OnSetCurrentSDXOutput(u"2");
    global->ReadSDXDeadmanValues();
    EXPECT_EQ(Record(QVRF_SDXDigitalOutputIX), "2");
    EXPECT_EQ(Shown(QVRF_SDXDeadmanExpiredTime), "200");
    EXPECT_EQ(Shown(QVRF_SDXDeadmanGoodTime), "100");
    EXPECT_EQ(Shown(QVRF_SDXDeadmanExpiredSetting), "1");
    Mark({QVRF_SDXDeadmanExpiredTime, QVRF_SDXDeadmanGoodTime});
    device->OnSetCurrentSDXOutput(u"4");
    global->ReadSDXDeadmanValues();
    EXPECT_EQ(Shown(QVRF_SDXDeadmanExpiredTime), kMarker);
    EXPECT_EQ(Shown(QVRF_SDXDeadmanGoodTime), kMarker);
    EXPECT_EQ(Record(QVRF_SDXDigitalOutputIX), "2");
}

// ---- Analog ports and triggers ----

TEST_F(IoAccessors, TriggerTwosThresholdLandsOnSensorInputTwo)
{
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(board->command("sensor on"), "ok");
    ASSERT_EQ(board->command("adc 7.5 2 node=249"), "ok");
    Boot();
    device->OnSetCurrentSDXAnalogInput(u"2");
    device->OnSetCurrentAnalogTriggerIndex(u"2");
    EXPECT_EQ(global->WriteSXBAnalogTriggerParam(QVRF_SDXAnalogTriggerThreshold, u"55"), 0);
    // Stored for input 2's trigger 2; input 2's trigger 0 and input 0's
    // trigger 2 keep their own.
    EXPECT_EQ(StoredSDXThreshold(2, 2), 55);
    EXPECT_EQ(StoredSDXThreshold(2, 0), Number(SDXThreshold(2, 0)));
    EXPECT_EQ(StoredSDXThreshold(0, 2), Number(SDXThreshold(0, 2)));

    // The page reads input 2 and its triggers back; the sensor board is told
    // input 2 before it measures it.
    global->ReadSXBAnalogPortParams(u"2");
    global->ReadSXBAnalogTriggerParams(u"2");
    EXPECT_EQ(Number(Shown(QVRF_SDXAnalogTriggerThreshold)), 55);
    global->ReadSXBAnalogTriggerParams(u"0");
    EXPECT_EQ(Number(Shown(QVRF_SDXAnalogTriggerThreshold)), Number(SDXThreshold(2, 0)));
    // What the sensor board was asked of its port selection and its loop
    // current.
    const std::string asked =
        R"jq(select(.to == 249 and (.field == 329 or .field == 332)) | "\(.request) \(.field) \(.value)")jq";
    const std::size_t before = board->select(asked).size();
    global->ReadSXBAnalogPortParam(u"2", QVRF_SDXRawAnalogPortValue);
    EXPECT_EQ(Number(Shown(QVRF_SDXRawAnalogPortValue)), 7.5);
    const std::vector<std::string> all = board->select(asked);
    ASSERT_GE(all.size(), before);
    // A request the link sent again (a late answer on a busy machine) shows
    // twice in a row: counted once.
    std::vector<std::string> sent(all.begin() + long(before), all.end());
    sent.erase(std::unique(sent.begin(), sent.end()), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"\"set_field 329 2\"", "\"get_field 332 7.5\""}));
    // The other port reads its own.
    global->ReadSXBAnalogPortParams(u"0");
    global->ReadSXBAnalogTriggerParams(u"2");
    EXPECT_EQ(Number(Shown(QVRF_SDXAnalogTriggerThreshold)), Number(SDXThreshold(0, 2)));
}

TEST_F(IoAccessors, ARefusedSelectionIsReportedAndWritesNothing)
{
    Boot();
    const std::vector<std::string> io = IOThresholds();
    const std::vector<std::string> sdx = SDXThresholds();
    // No trigger being edited (255), a sensor input beyond 0-5.
    device->OnSetCurrentAnalogTriggerIndex(u"255");
    EXPECT_EQ(global->WriteAnalogTriggerParam(QVRF_AnalogTriggerThreshold, u"7"), 113);
    device->OnSetCurrentSDXAnalogInput(u"1");
    EXPECT_EQ(global->WriteSXBAnalogTriggerParam(QVRF_SDXAnalogTriggerThreshold, u"7"), 113);
    device->OnSetCurrentAnalogTriggerIndex(u"1");
    device->OnSetCurrentSDXAnalogInput(u"6");
    EXPECT_EQ(global->WriteSXBAnalogTriggerParam(QVRF_SDXAnalogTriggerThreshold, u"7"), 113);
    EXPECT_EQ(global->WriteSXBAnalogPortParam(QVRF_SDXAnalogErrorThreshold, u"7"), 113);
    device->OnSetCurrentInventoryTriggerIndex(u"4");
    EXPECT_EQ(global->WriteInventoryTriggerParam(QVRF_InventoryTriggerThreshold, u"7"), 113);
    std::vector<std::string> expectedSdx = sdx;
    expectedSdx[0] = "1";  // the first selection was taken before the second was refused
    EXPECT_EQ(IOThresholds(), io);
    EXPECT_EQ(SDXThresholds(), expectedSdx);
}

TEST_F(IoAccessors, AReaderWhoseSelectionIsRefusedChangesNoCopy)
{
    Boot();
    global->ReadSXBAnalogPortParams(u"2");
    const std::string service = Shown(QVRF_SDXAnalogPortService);
    EXPECT_EQ(service, "8");
    Mark({QVRF_SDXAnalogPortName, QVRF_SDXAnalogPortService, QVRF_SDXAnalogPortValueAverage, QVRF_AnalogTriggerAction,
          QVRF_InventoryTriggerAction, QVRF_SDXAnalogTriggerAction});
    global->ReadSXBAnalogPortParams(u"6");
    global->ReadSXBAnalogPortParam(u"7", QVRF_SDXAnalogPortService);
    global->ReadAnalogTriggerParams(u"4");
    global->ReadSXBAnalogTriggerParams(u"9");
    global->ReadInventoryTriggerParams(u"4");
    for (int32_t n : {int32_t(QVRF_SDXAnalogPortName), int32_t(QVRF_SDXAnalogPortService),
                      int32_t(QVRF_SDXAnalogPortValueAverage), int32_t(QVRF_AnalogTriggerAction),
                      int32_t(QVRF_InventoryTriggerAction), int32_t(QVRF_SDXAnalogTriggerAction)})
        EXPECT_EQ(Shown(n), kMarker) << "field " << n;
    EXPECT_EQ(Record(QVRF_SDXAnalogPortIX), "2");
}

TEST_F(IoAccessors, TheIOPortPageShowsTheThresholdOfTheTriggerSelectedLast)
{
    Boot();
    global->ReadAnalogTriggerParams(u"3");
    EXPECT_EQ(Number(Shown(QVRF_AnalogTriggerThreshold)), 53);
    Mark({QVRF_AnalogTriggerThreshold, QVRF_ErrorThreshold, QVRF_AnalogPortService});
    global->ReadAnalogPortParams();
    EXPECT_EQ(Number(Shown(QVRF_AnalogTriggerThreshold)), 53);
    EXPECT_EQ(Shown(QVRF_AnalogPortService), "8");
    EXPECT_EQ(Shown(QVRF_ErrorThreshold), kMarker) << "the I/O board's error threshold is not on its page";
    // Written through the trigger being edited.
    device->OnSetCurrentAnalogTriggerIndex(u"1");
    EXPECT_EQ(global->WriteAnalogTriggerParam(QVRF_AnalogTriggerThreshold, u"61"), 0);
    std::vector<std::string> io = IOThresholds();
    EXPECT_EQ(Number(io[1 + 1]), 61);
    EXPECT_EQ(Number(io[1 + 3]), 53);
    EXPECT_EQ(Number(io[1 + 0]), 50);
    // The port's own fields need no selection.
    EXPECT_EQ(global->WriteAnalogPortParam(QVRF_AnalogPortName, u"Tank level"), 0);
    EXPECT_EQ(Record(QVRF_AnalogPortName), "Tank level");
}

TEST_F(IoAccessors, ASensorBoardOffLineGivesItsCodeAndTheCopyKeepsItsText)
{
    Boot();
    Mark({QVRF_SDXRawAnalogPortValue});
    global->ReadSXBAnalogPortParam(u"2", QVRF_SDXRawAnalogPortValue);
    EXPECT_EQ(Shown(QVRF_SDXRawAnalogPortValue), kMarker);
    device->OnSetCurrentSDXAnalogInput(u"2");
    EXPECT_EQ(global->WriteSXBAnalogPortParam(QVRF_SDXCalibrateAnalogPort, u"4"), 210);
}

TEST_F(IoAccessors, WithTheSealClosedAThresholdIsRefusedWithThirtyFive)
{
    Boot();
    const std::vector<std::string> io = IOThresholds();
    const std::vector<std::string> sdx = SDXThresholds();
    RigRecords::securityLevel = 2;
    device->OnSetCurrentSDXAnalogInput(u"2");
    device->OnSetCurrentAnalogTriggerIndex(u"2");
    EXPECT_EQ(global->WriteSXBAnalogTriggerParam(QVRF_SDXAnalogTriggerThreshold, u"40"), 35);
    EXPECT_EQ(global->WriteAnalogTriggerParam(QVRF_AnalogTriggerThreshold, u"40"), 35);
    RigRecords::securityLevel = 4;
    std::vector<std::string> expectedIo = io;
    expectedIo[0] = "2";
    std::vector<std::string> expectedSdx = sdx;
    expectedSdx[0] = "2";
    expectedSdx[1] = "2";
    EXPECT_EQ(IOThresholds(), expectedIo);
    EXPECT_EQ(SDXThresholds(), expectedSdx);
}

// ---- Inventory triggers ----

TEST_F(IoAccessors, AnInventoryTriggerIsWrittenAndReadThroughItsIndex)
{
    Boot();
    ASSERT_EQ(SetRecord(QVRF_TankIndex, "0"), 0);
    device->OnSetCurrentInventoryTriggerIndex(u"3");
    EXPECT_EQ(global->WriteInventoryTriggerParam(QVRF_InventoryTriggerThreshold, u"1234"), 0);
    EXPECT_EQ(Number(Entry(QVRF_InventoryTriggerIX, 3, QVRF_InventoryTriggerThreshold)), 1234);
    EXPECT_EQ(Number(Entry(QVRF_InventoryTriggerIX, 1, QVRF_InventoryTriggerThreshold)), 0);
    global->ReadInventoryTriggerParams(u"3");
    EXPECT_EQ(Number(Shown(QVRF_InventoryTriggerThreshold)), 1234);
    global->ReadInventoryTriggerParams(u"1");
    EXPECT_EQ(Number(Shown(QVRF_InventoryTriggerThreshold)), 0);
}

}  // namespace
}  // namespace guitest
