// The inventory setup and the tank transfer as drawn, against their
// reference images, with three tanks of capacity 1000 and the seal closed:
// the setup of a tank whose inventory is entered by hand (adding and the
// transfer offered), and the outcome of a transfer the register could carry
// out only in part (confirmation 48 over the transfer).
#include <gtest/gtest.h>

#include <string>

#include "fields/field_numbers.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/services/inventory_setup.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class InventoryImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, "3"), 0);
        for (const char* t : {"0", "1", "2"}) {
            ASSERT_EQ(SetRecord(QVRF_TankIndex, t), 0);
            ASSERT_EQ(SetRecord(QVRF_TankCapacity, "1000"), 0);
            ASSERT_EQ(SetRecord(QVRF_TankInventory, std::string(t) == "0" ? "950" : "200"), 0);
            ASSERT_EQ(SetRecord(QVRF_TankInputMethod, "1"), 0);
        }
        ASSERT_EQ(SetRecord(QVRF_TankIndex, "0"), 0);
    }
    // The setup of tank 1 over the ready screen, as the tank level screen
    // opens it.
    void ShowSetup()
    {
        BootReady();
        device->OnSetCurrentTankIndex(EwNewStringUtf8("1"));
        ASSERT_NE(ShowOnTop(Application::ScreenTable::New(Application::ScreenNo::InventorySetupScreen).get()), nullptr);
    }
};

TEST_F(InventoryImages, ManualTankSetup)
{
    ShowSetup();
    ExpectScreen("inventory_manual_setup");
}

// 100 from tank 1 (200) to tank 0 (950): 50 moved, 48 shown.
TEST_F(InventoryImages, ClampedTransfer)
{
    ShowSetup();
    auto* setup = EwCastObject<Frame::Pages::Page>(Top());
    ASSERT_NE(setup, nullptr);
    ASSERT_EQ(global->SetQVRFieldValue(GUIF_ToTankSelection, EwNewStringUtf8("0")), 0);
    ASSERT_EQ(global->SetQVRFieldValue(GUIF_TransferInventoryLevel, EwNewStringUtf8("100")), 0);
    setup->LR.VerticalList.OnSetSelectedItem(Screens::InventoryRows::kTransfer);
    ASSERT_TRUE(harness->RunKeyScript("Ok pass:6"));
    ASSERT_TRUE(harness->RunKeyScript("F5 pass:6"));
    ExpectScreen("inventory_clamped_transfer");
}

}  // namespace
}  // namespace guitest
