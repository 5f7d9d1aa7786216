// The tank setup and the inventory trigger setup as drawn, against their
// reference images, with the tank inventory switched on, one sensor board
// configured and the seal open: the setup without tanks (row 0 only, no F4
// or F5); the setup of two tanks with tank 1 chosen, read by a level sensor
// on the sensor board's input 3, the sensor's row selected (board and input
// named, the sensor setup on F5); and tank 1's triggers, the first two set
// (below 500, signal, the I/O board's second output; above 1800, stop, the
// sensor board's fourth output), the other two off.
#include <gtest/gtest.h>

#include <string>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/services/tank_setup.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

namespace R = Screens::TankSetupRows;

constexpr int kSensorInputs = 6;
constexpr int kSensorInput = 3;
// The tank-inventory service.
constexpr const char* kTankService = "11";

class TankSetupImages : public ReferenceImages {
protected:
    int tanks = 2;

    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_ServiceIX, kTankService), 0);
        ASSERT_EQ(SetRecord(QVRF_ServiceActivated, "0"), 0);
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        for (int j = 0; j < kSensorInputs; ++j) {
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(j)), 0);
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, j == kSensorInput ? kTankService : "0"), 0);
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortName, "Probe " + std::to_string(j)), 0);
        }
        ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, std::to_string(tanks)), 0);
        for (int t = 0; t < tanks; ++t) {
            ASSERT_EQ(SetRecord(QVRF_TankIndex, std::to_string(t)), 0);
            ASSERT_EQ(SetRecord(QVRF_TankName, t == 0 ? "Front" : "Rear"), 0);
            ASSERT_EQ(SetRecord(QVRF_TankCapacity, std::to_string(1000 * (t + 1))), 0);
            ASSERT_EQ(SetRecord(QVRF_TankInputMethod, "1"), 0);
        }
        if (tanks < 2)
            return;
        // Tank 1: read by the level sensor on the sensor board's input 3,
        // its first two triggers set.
        ASSERT_EQ(SetRecord(QVRF_TankIndex, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_TankDataPresentation, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_TankInputMethod, "2"), 0);
        ASSERT_EQ(SetRecord(QVRF_TankAnalogPortBoard, "2"), 0);
        ASSERT_EQ(SetRecord(QVRF_TankLevelSensor, std::to_string(kSensorInput)), 0);
        struct Trigger {
            const char* activation;
            const char* threshold;
            const char* action;
            const char* board;
            const char* output;
        };
        const Trigger triggers[] = {{"1", "500", "3", "1", "1"}, {"2", "1800", "1", "2", "3"}};
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(SetRecord(QVRF_InventoryTriggerIX, std::to_string(k)), 0);
            ASSERT_EQ(SetRecord(QVRF_InventoryTriggerActivate, triggers[k].activation), 0);
            ASSERT_EQ(SetRecord(QVRF_InventoryTriggerThreshold, triggers[k].threshold), 0);
            ASSERT_EQ(SetRecord(QVRF_InventoryTriggerAction, triggers[k].action), 0);
            ASSERT_EQ(SetRecord(QVRF_InventoryTriggerDOUTBoard, triggers[k].board), 0);
            ASSERT_EQ(SetRecord(QVRF_InventoryTriggerDOUT, triggers[k].output), 0);
        }
        ASSERT_EQ(SetRecord(QVRF_TankIndex, "0"), 0);
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
    }
    // The setup opened over the ready screen with the seal open, as the
    // services page opens it, on the tank chosen before.
    Screens::TankSetupScreen* ShowSetup(int tank)
    {
        BootReady(REG_CALIBRATION_MODE);
        global->GetQVRField(GUIF_TankSelection)->OnSetFieldValue(EwNewStringInt(tank));
        return EwCastObject<Screens::TankSetupScreen>(
            ShowOnTop(Application::ScreenTable::NewUnnumbered(Application::ScreenNo::TankSetupScreenAfter).get()));
    }
};

class NoTankImages : public TankSetupImages {
protected:
    void PrepareRecords() override
    {
        tanks = 0;
        TankSetupImages::PrepareRecords();
    }
};

TEST_F(NoTankImages, NoTanks)
{
    ASSERT_NE(ShowSetup(0), nullptr);
    ExpectScreen("tank_setup_no_tanks");
}

// Down from the input method onto the sensor's row: F5 follows it.
TEST_F(TankSetupImages, Tank1SensorBoardInput3)
{
    Screens::TankSetupScreen* page = ShowSetup(1);
    ASSERT_NE(page, nullptr);
    page->LR.VerticalList.OnSetSelectedItem(R::kInputMethod);
    ASSERT_TRUE(harness->RunKeyScript("Down pass:6"));
    ASSERT_EQ(page->LR.VerticalList.OnGetSelectedItem(), R::kLevelSensor);
    ASSERT_TRUE(page->SensorSetupOffered());
    ExpectScreen("tank_setup_tank_1_sensor_board_input_3");
}

// F4 of the setup on tank 1.
TEST_F(TankSetupImages, Tank1Triggers)
{
    ASSERT_NE(ShowSetup(1), nullptr);
    ASSERT_TRUE(harness->RunKeyScript("F4 pass:6"));
    ASSERT_EQ(ClassName(Top()), "InventoryTriggerSetup");
    ExpectScreen("tank_setup_tank_1_triggers");
}

}  // namespace
}  // namespace guitest
