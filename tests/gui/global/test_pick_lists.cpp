// The sensor and interlock pick lists on the rig (gui_rig.h): which analog
// inputs of the I/O board and of the sensor board the water, dP and
// tank-level pickers offer, under which texts, the option lists built from
// them, the input a picked position maps back to, the availability checks
// and the waste-oil setup's refresh. The inputs' services and names are set
// in the records before the GUI starts; what a pick stores is read back from
// the records.
#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/texts/application_texts.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

std::string Utf8(const XString& text) { return EwStringToUtf8(text); }

template <size_t N>
std::vector<std::string> Texts(const std::array<XString, N>& table)
{
    std::vector<std::string> texts;
    for (const XString& text : table)
        texts.push_back(Utf8(text));
    return texts;
}

std::string IOPrefix() { return Utf8(EwGetVariantOfString(Application::IOPortNamePrefix)); }
std::string SDXPrefix() { return Utf8(EwGetVariantOfString(Application::SDXPortNamePrefix)); }

class PickLists : public GuiRig {
protected:
    // One sensor board; the I/O board's input and the sensor board's six
    // with the services and names a case gives (an empty name stays empty).
    struct Input {
        const char* service;
        const char* name;
    };
    Input io{"0", ""};
    Input sensor[6] = {{"0", ""}, {"0", ""}, {"0", ""}, {"0", ""}, {"0", ""}, {"0", ""}};
    // Sensor boards fitted (NumSDXBoards).
    const char* sensorBoards = "1";

    void PrepareRecords() override
    {
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, sensorBoards), 0);
        ASSERT_EQ(SetRecord(QVRF_AnalogPortService, io.service), 0);
        ASSERT_EQ(SetRecord(QVRF_AnalogPortName, io.name), 0);
        for (int j = 0; j < 6; ++j) {
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(j)), 0);
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, sensor[j].service), 0) << "input " << j;
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortName, sensor[j].name), 0) << "input " << j;
        }
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, "0"), 0);
    }

    void BootWithSensorBoard(bool present = true)
    {
        Boot();
        device->OnSetSondrixBoardsPresent(present);
    }

    QVRFields::QVRField& Field(int32_t n) { return *global->GetQVRField(n); }
    std::vector<std::string> Offered(int32_t n)
    {
        QVRFields::QVRField& field = Field(n);
        std::vector<std::string> texts;
        for (int32_t p = 0; p < field.ActiveListSize; ++p)
            texts.push_back(Utf8(field.ActiveListItems[p]));
        return texts;
    }
    std::vector<std::string> ListItems(int32_t n, int32_t count)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < count; ++i)
            texts.push_back(Utf8(Field(n).ListItems[i]));
        return texts;
    }
    void ChooseBoard(int32_t boardField, const char* boardText)
    {
        Field(boardField).OnSetFieldValue(EwNewStringUtf8(boardText));
    }
    // The service of sensor-board input j in the records.
    static std::string SensorService(int j)
    {
        EXPECT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(j)), 0);
        return Record(QVRF_SDXAnalogPortService);
    }
};

// ---- Candidates ----

class Defaults : public PickLists {
protected:
    Defaults()
    {
        io = {"8", ""};
        sensor[1] = {"11", "Level"};
        sensor[3] = {"8", ""};
        sensor[4] = {"3", "Other"};
        sensor[5] = {"0", "Spare"};
    }
};

TEST_F(Defaults, UnnamedInputsAreOfferedUnderTheDefaultNames)
{
    BootWithSensorBoard();
    ASSERT_FALSE(IOPrefix().empty());
    global->PopulateWaterSensorSensorsArray();
    EXPECT_EQ(Utf8(global->IOWaterSensorListItems[0]), IOPrefix());
    EXPECT_EQ(Texts(global->SXBWaterSensorListItems),
              (std::vector<std::string>{SDXPrefix() + "11", "", SDXPrefix() + "13", SDXPrefix() + "14", "", "Spare"}));
    // The copies hold what was read last: input 5's service and name.
    EXPECT_EQ(Shown(QVRF_AnalogPortService), "8");
    EXPECT_EQ(Shown(QVRF_SDXAnalogPortService), "0");
    EXPECT_EQ(Shown(QVRF_SDXAnalogPortName), "Spare");
    // The builder leaves the last input it selected.
    EXPECT_EQ(Record(QVRF_SDXAnalogPortIX), "5");
}

TEST_F(Defaults, AnInputOfAnotherJobIsOfferedOnlyByItsOwnPicker)
{
    BootWithSensorBoard();
    global->PopulateWaterSensorSensorsArray();
    global->PopulateActiveTankLevelSensorsArray();
    // Input 1 serves the tank inventory, input 3 and the I/O board's input
    // the water sensor.
    EXPECT_EQ(Utf8(global->SXBWaterSensorListItems[1]), "");
    EXPECT_EQ(Utf8(global->SXBActiveTankLevelSensorListItems[1]), "Level");
    EXPECT_EQ(Utf8(global->SXBActiveTankLevelSensorListItems[3]), "");
    EXPECT_EQ(Utf8(global->IOActiveTankLevelSensorListItems[0]), "");
    EXPECT_EQ(Utf8(global->SXBActiveTankLevelSensorListItems[5]), "Spare");
    EXPECT_EQ(Utf8(global->SXBActiveTankLevelSensorListItems[4]), "");
}

class DPGauge : public PickLists {
protected:
    DPGauge()
    {
        io = {"4", "Gauge"};
        sensor[0] = {"8", "Water"};
        sensor[1] = {"4", "dP"};
        sensor[2] = {"0", "Free"};
        sensor[3] = {"14", "Pump"};
    }
};

TEST_F(DPGauge, TheDPPickerOffersTheDPGaugesInputsAndFreeOnesOnly)
{
    BootWithSensorBoard();
    global->PopulatedPSensorSensorsArray();
    EXPECT_EQ(Utf8(global->IOWaterSensorListItems[0]), "Gauge");
    EXPECT_EQ(Texts(global->SXBWaterSensorListItems),
              (std::vector<std::string>{"", "dP", "Free", "", SDXPrefix() + "15", SDXPrefix() + "16"}));
    // The water picker on the same inputs offers the water sensor's.
    global->PopulateWaterSensorSensorsArray();
    EXPECT_EQ(Utf8(global->IOWaterSensorListItems[0]), "");
    EXPECT_EQ(Texts(global->SXBWaterSensorListItems),
              (std::vector<std::string>{"Water", "", "Free", "", SDXPrefix() + "15", SDXPrefix() + "16"}));
}

// The dP setup's board choices: a board is offered while it has the dP
// gauge's input or a free one, never for the water sensor's input alone.
TEST_F(DPGauge, ABoardIsOfferedToTheDPSensorForTheDPGaugesInputOrAFreeOne)
{
    BootWithSensorBoard();
    EXPECT_TRUE(global->IsIODPSensorAvailable());
    EXPECT_TRUE(global->IsSondrixDPSensorAvailable(0));
    ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "8"), 0);
    EXPECT_FALSE(global->IsIODPSensorAvailable()) << "the water sensor's input";
    EXPECT_TRUE(global->IsIOWaterSensorAvailable());
    // Every sensor-board input serves the water sensor or the pump but one,
    // the dP gauge's; then that one goes to the water sensor too.
    for (const char* input : {"2", "4", "5"}) {
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, input), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, "8"), 0);
    }
    EXPECT_TRUE(global->IsSondrixDPSensorAvailable(0)) << "input 1 serves the dP gauge";
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, "1"), 0);
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, "8"), 0);
    EXPECT_FALSE(global->IsSondrixDPSensorAvailable(0));
    EXPECT_TRUE(global->IsSondrixWaterSensorAvailable(0));
}

TEST_F(Defaults, WithoutASensorBoardItsSixEntriesAreEmptied)
{
    BootWithSensorBoard();
    global->PopulateWaterSensorSensorsArray();
    ASSERT_EQ(Utf8(global->SXBWaterSensorListItems[5]), "Spare");
    device->OnSetSondrixBoardsPresent(false);
    global->PopulateWaterSensorSensorsArray();
    EXPECT_EQ(Texts(global->SXBWaterSensorListItems), std::vector<std::string>(6, ""));
    EXPECT_EQ(Utf8(global->IOWaterSensorListItems[0]), IOPrefix());
}

// ---- Option lists ----

class TwoOfSix : public PickLists {
protected:
    TwoOfSix()
    {
        io = {"3", "Busy"};
        for (auto& input : sensor)
            input = {"9", "Busy"};
        sensor[2] = {"8", "Left"};
        sensor[5] = {"0", "Right"};
    }
};

TEST_F(TwoOfSix, OnlyTheCandidatesAreOfferedEachAtItsInput)
{
    BootWithSensorBoard();
    global->PopulateWaterSensorSensorsArray();
    ChooseBoard(GUIF_WaterSensorBoardSelection, "2");
    global->PopulateWaterSensorSensorsLists();
    QVRFields::QVRField& list = Field(GUIF_WaterLevelSensorSelection);
    EXPECT_EQ(Offered(GUIF_WaterLevelSensorSelection), (std::vector<std::string>{"Left", "Right"}));
    EXPECT_EQ(ListItems(GUIF_WaterLevelSensorSelection, 6),
              (std::vector<std::string>{"", "", "Left", "", "", "Right"}));
    EXPECT_EQ(list.ListSize, 2);
    EXPECT_EQ(list.ActiveListSize, 2);
    EXPECT_EQ(global->PickListInput(GUIF_WaterLevelSensorSelection, 0), 2);
    EXPECT_EQ(global->PickListInput(GUIF_WaterLevelSensorSelection, 1), 5);
    // The I/O board offers nothing here.
    ChooseBoard(GUIF_WaterSensorBoardSelection, "1");
    global->PopulateWaterSensorSensorsLists();
    EXPECT_EQ(list.ActiveListSize, 0);
    EXPECT_EQ(list.ListSize, 0);
    EXPECT_EQ(global->PickListInput(GUIF_WaterLevelSensorSelection, 0), 300);
}

TEST_F(TwoOfSix, ANeitherBoardLeavesTheListExactlyAsItWas)
{
    BootWithSensorBoard();
    global->PopulateWaterSensorSensorsArray();
    ChooseBoard(GUIF_WaterSensorBoardSelection, "2");
    global->PopulateWaterSensorSensorsLists();
    // The candidates change; a board of 0 (or 3, or none) builds nothing.
    global->SXBWaterSensorListItems[0] = EwNewStringUtf8("New");
    for (const char* boardText : {"0", "3", "", "x"}) {
        ChooseBoard(GUIF_WaterSensorBoardSelection, boardText);
        global->PopulateWaterSensorSensorsLists();
        EXPECT_EQ(Offered(GUIF_WaterLevelSensorSelection), (std::vector<std::string>{"Left", "Right"})) << boardText;
        EXPECT_EQ(ListItems(GUIF_WaterLevelSensorSelection, 6),
                  (std::vector<std::string>{"", "", "Left", "", "", "Right"}));
        EXPECT_EQ(Field(GUIF_WaterLevelSensorSelection).ListSize, 2);
        EXPECT_EQ(global->PickListInput(GUIF_WaterLevelSensorSelection, 1), 5);
    }
}

TEST_F(TwoOfSix, PositionsOutsideTheOfferedListMapToNoInput)
{
    BootWithSensorBoard();
    global->PopulateWaterSensorSensorsArray();
    ChooseBoard(GUIF_WaterSensorBoardSelection, "2");
    global->PopulateWaterSensorSensorsLists();
    for (int32_t position : {-1, 2, 6, 299, 300, 1000})
        EXPECT_EQ(global->PickListInput(GUIF_WaterLevelSensorSelection, position), 300) << position;
    // Other fields are no pick lists of ours.
    EXPECT_EQ(global->PickListInput(GUIF_WaterSensorBoardSelection, 0), -1);
    EXPECT_EQ(global->PickListInput(QVRF_ProductNumber, 0), -1);
}

// The option rule refills the list (as after a language change): what was
// kept no longer describes it, and the texts decide again.
TEST_F(TwoOfSix, AListRefilledSinceItsBuildMapsByItsTexts)
{
    BootWithSensorBoard();
    global->PopulateWaterSensorSensorsArray();
    ChooseBoard(GUIF_WaterSensorBoardSelection, "2");
    global->PopulateWaterSensorSensorsLists();
    ASSERT_EQ(global->PickListInput(GUIF_WaterLevelSensorSelection, 0), 2);
    Field(GUIF_WaterLevelSensorSelection).OnSetFieldNum(GUIF_WaterLevelSensorSelection);
    ASSERT_EQ(Offered(GUIF_WaterLevelSensorSelection), Texts(global->IOWaterSensorListItems));
    EXPECT_EQ(global->PickListInput(GUIF_WaterLevelSensorSelection, 0), -1);
}

// ---- Two inputs of one name ----

class SameName : public PickLists {
protected:
    SameName()
    {
        io = {"3", "Busy"};
        sensor[0] = {"9", "Busy"};
        sensor[1] = {"0", "Sump"};
        sensor[2] = {"9", "Busy"};
        sensor[3] = {"0", "Sump"};
        sensor[4] = {"11", "Sump"};
        sensor[5] = {"9", "Busy"};
    }
};

TEST_F(SameName, ThePickedInputIsTheOneBehindThePosition)
{
    BootWithSensorBoard();
    global->PopulateWaterSensorSensorsArray();
    ChooseBoard(GUIF_WaterSensorBoardSelection, "2");
    global->PopulateWaterSensorSensorsLists();
    ASSERT_EQ(Offered(GUIF_WaterLevelSensorSelection), (std::vector<std::string>{"Sump", "Sump"}));
    EXPECT_EQ(global->PickListInput(GUIF_WaterLevelSensorSelection, 0), 1);
    EXPECT_EQ(global->PickListInput(GUIF_WaterLevelSensorSelection, 1), 3);

    global->PopulateActiveTankLevelSensorsArray();
    ChooseBoard(QVRF_TankAnalogPortBoard, "2");
    global->PopulateActiveTankLevelSensorsLists();
    ASSERT_EQ(Offered(GUIF_TankLevelSensorSelection), (std::vector<std::string>{"Sump", "Sump", "Sump"}));
    EXPECT_EQ(global->PickListInput(GUIF_TankLevelSensorSelection, 0), 1);
    EXPECT_EQ(global->PickListInput(GUIF_TankLevelSensorSelection, 1), 3);
    EXPECT_EQ(global->PickListInput(GUIF_TankLevelSensorSelection, 2), 4);
}

// The list editor's write of a water-sensor pick on the sensor board: the
// position through the global object's translation, then the service of that
// input. The second "Sump" is input 3, and input 3 gets the service.
TEST_F(SameName, PickingTheSecondOfTwoNamesStoresTheSecondInput)
{
    BootWithSensorBoard();
    global->PopulateWaterSensorSensorsArray();
    ChooseBoard(GUIF_WaterSensorBoardSelection, "2");
    global->PopulateWaterSensorSensorsLists();
    const int32_t input = global->TranslateToListIndex(GUIF_WaterLevelSensorSelection, 1);
    EXPECT_EQ(input, 3);
    ASSERT_EQ(global->SetQVRFieldValue(GUIF_WaterLevelSensorSelection, EwNewStringInt(input)), 0);
    device->CurrentSDXAnalogInput = EwNewStringInt(input);
    ASSERT_EQ(global->WriteSXBAnalogPortParam(QVRF_SDXAnalogPortService, EwNewStringUtf8("8")), 0);
    EXPECT_EQ(SensorService(3), "8");
    EXPECT_EQ(SensorService(1), "0");
    // And the first position is still the first input.
    EXPECT_EQ(global->TranslateToListIndex(GUIF_WaterLevelSensorSelection, 0), 1);
}

// ---- Availability ----

TEST_F(Defaults, TheIOBoardsInputIsAvailableToTheJobItServesOrWhenFree)
{
    BootWithSensorBoard();
    EXPECT_TRUE(global->IsIOWaterSensorAvailable());
    EXPECT_FALSE(global->IsIOActiveTankLevelSensorAvailable());
    ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "11"), 0);
    EXPECT_FALSE(global->IsIOWaterSensorAvailable());
    EXPECT_TRUE(global->IsIOActiveTankLevelSensorAvailable());
    EXPECT_EQ(Shown(QVRF_AnalogPortService), "11");
    ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "0"), 0);
    EXPECT_TRUE(global->IsIOWaterSensorAvailable());
    EXPECT_TRUE(global->IsIOActiveTankLevelSensorAvailable());
}

class AllBusy : public PickLists {
protected:
    AllBusy()
    {
        for (auto& input : sensor)
            input = {"9", "Busy"};
    }
};

TEST_F(AllBusy, TheSensorBoardIsAvailableOnlyWithAFreeOrOwnInput)
{
    BootWithSensorBoard();
    EXPECT_FALSE(global->IsSondrixWaterSensorAvailable(0));
    EXPECT_FALSE(global->IsSondrixActiveTankLevelSensorAvailable(0));
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, "5"), 0);
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, "11"), 0);
    EXPECT_FALSE(global->IsSondrixWaterSensorAvailable(0));
    EXPECT_TRUE(global->IsSondrixActiveTankLevelSensorAvailable(0));
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, "4"), 0);
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, "8"), 0);
    EXPECT_TRUE(global->IsSondrixWaterSensorAvailable(0));
    // The check stops at the first candidate.
    EXPECT_EQ(Record(QVRF_SDXAnalogPortIX), "4");
    // Only one sensor board is supported: board 1 cannot be selected.
    EXPECT_FALSE(global->IsSondrixWaterSensorAvailable(1));
    EXPECT_FALSE(global->IsSondrixActiveTankLevelSensorAvailable(1));
}

// ---- Damaged records ----

TEST_F(Defaults, ADamagedRecordLeavesTheEntriesAndCopiesAsTheyWere)
{
    BootWithSensorBoard();
    global->PopulateWaterSensorSensorsArray();
    const auto ioTexts = Texts(global->IOWaterSensorListItems);
    const auto sensors = Texts(global->SXBWaterSensorListItems);
    const std::string ioService = Shown(QVRF_AnalogPortService);
    const std::string sensorName = Shown(QVRF_SDXAnalogPortName);
    // The inputs change, then their records are found damaged.
    ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "11"), 0);
    for (int j = 0; j < 6; ++j) {
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(j)), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, "9"), 0);
    }
    GuiRig::MarkDamaged(IOBoardDataWM.Header, true);
    GuiRig::MarkDamaged(SDXDataWM.Header, true);
    uint8_t rc = 0;
    (void)Record(QVRF_SDXAnalogPortService, &rc);
    ASSERT_EQ(rc, 50);
    global->PopulateWaterSensorSensorsArray();
    EXPECT_EQ(Texts(global->IOWaterSensorListItems), ioTexts);
    EXPECT_EQ(Texts(global->SXBWaterSensorListItems), sensors);
    EXPECT_EQ(Shown(QVRF_AnalogPortService), ioService);
    EXPECT_EQ(Shown(QVRF_SDXAnalogPortName), sensorName);
    EXPECT_FALSE(global->IsIOWaterSensorAvailable());
    EXPECT_FALSE(global->IsIOActiveTankLevelSensorAvailable());
    EXPECT_FALSE(global->IsSondrixWaterSensorAvailable(0));
    EXPECT_FALSE(global->IsSondrixActiveTankLevelSensorAvailable(0));
    // Whole again, the changes show.
    GuiRig::MarkDamaged(IOBoardDataWM.Header, false);
    GuiRig::MarkDamaged(SDXDataWM.Header, false);
    global->PopulateWaterSensorSensorsArray();
    EXPECT_EQ(Utf8(global->IOWaterSensorListItems[0]), "");
    EXPECT_EQ(Texts(global->SXBWaterSensorListItems), std::vector<std::string>(6, ""));
}

// ---- The waste-oil setup ----

class WasteOil : public PickLists {
protected:
    void PrepareRecords() override
    {
        PickLists::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_WasteOilThreshold, "25"), 0);
        ASSERT_EQ(SetRecord(QVRF_WasteOilInterlockBoard, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_WasteOilInterlockIX, "4"), 0);
    }
};

// The interlock's index is the input's number on its board (the register
// tests that bit of the board's input word): each list offers the board's
// inputs at their numbers, and the stored index names the input shown.
TEST_F(WasteOil, TheSetupShowsTheStoredInterlockInItsList)
{
    BootWithSensorBoard();
    global->ReadWasteOilParams();
    EXPECT_EQ(Shown(QVRF_WasteOilThreshold), Record(QVRF_WasteOilThreshold));
    EXPECT_EQ(Shown(QVRF_WasteOilInterlockBoard), "1");
    EXPECT_EQ(Shown(QVRF_WasteOilInterlockIX), "4");
    EXPECT_EQ(Shown(GUIF_WasteOilInterlockIX), "4");
    EXPECT_EQ(Offered(GUIF_WasteOilInterlockIX),
              (std::vector<std::string>{"D-In1", "D-In2", "D-In3", "D-In4", "D-In5", "D-In6"}));
    EXPECT_EQ(Utf8(Field(GUIF_WasteOilInterlockIX).ListItems[4]), "D-In5");
    EXPECT_EQ(global->PickListInput(GUIF_WasteOilInterlockIX, 5), 5);
    EXPECT_EQ(global->PickListInput(GUIF_WasteOilInterlockIX, 6), 300);

    // The sensor board's four; nothing past them is touched.
    ASSERT_EQ(SetRecord(QVRF_WasteOilInterlockBoard, "2"), 0);
    ASSERT_EQ(SetRecord(QVRF_WasteOilInterlockIX, "2"), 0);
    global->ReadWasteOilParams();
    EXPECT_EQ(Shown(GUIF_WasteOilInterlockIX), "2");
    EXPECT_EQ(Offered(GUIF_WasteOilInterlockIX),
              (std::vector<std::string>{"D-SDXIn11", "D-SDXIn12", "D-SDXIn13", "D-SDXIn14"}));
    EXPECT_EQ(Utf8(Field(GUIF_WasteOilInterlockIX).ListItems[2]), "D-SDXIn13");
    EXPECT_EQ(Field(GUIF_WasteOilInterlockIX).ListSize, 4);
    EXPECT_EQ(global->PickListInput(GUIF_WasteOilInterlockIX, 3), 3);
    EXPECT_EQ(global->PickListInput(GUIF_WasteOilInterlockIX, 4), 300);
    EXPECT_EQ(Utf8(Field(GUIF_WasteOilInterlockIX).ListItems[7]), "");
    EXPECT_EQ(Utf8(Field(GUIF_WasteOilInterlockIX).ActiveListItems[7]), "");
}

TEST_F(WasteOil, ADamagedRecordLeavesTheSetupsCopies)
{
    BootWithSensorBoard();
    global->ReadWasteOilParams();
    ASSERT_EQ(SetRecord(QVRF_WasteOilInterlockIX, "1"), 0);
    GuiRig::MarkDamaged(SystemDataRW.Header, true);
    uint8_t rc = 0;
    (void)Record(QVRF_WasteOilInterlockIX, &rc);
    ASSERT_EQ(rc, 50);
    global->ReadWasteOilParams();
    EXPECT_EQ(Shown(QVRF_WasteOilInterlockBoard), "1");
    EXPECT_EQ(Shown(QVRF_WasteOilInterlockIX), "4");
    EXPECT_EQ(Shown(GUIF_WasteOilInterlockIX), "4");
    EXPECT_EQ(Offered(GUIF_WasteOilInterlockIX).size(), 6u);
    GuiRig::MarkDamaged(SystemDataRW.Header, false);
}

}  // namespace
}  // namespace guitest
