// The inventory setup and the tank transfer on the rig over the real field
// layer: the setup's rows by input method, the capacity held read-only while
// the setup is open (its class kept), adding past the capacity, the transfer
// row opening the transfer with the managed tank as source, and the
// transfers of 100 between tanks of capacity 1000 as a table: what moved,
// the confirmation shown, the sum kept, the quantity emptied after a move.
#include <gtest/gtest.h>

#include <string>

#include "fields/field_numbers.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/services/inventory_setup.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using namespace Frame::Pages;
namespace I = Screens::InventoryRows;
namespace T = Screens::TransferRows;
namespace No = Application::ScreenNo;

constexpr int kF5 = 4;

class InventoryRig : public PageRig {
protected:
    void PrepareRecords() override
    {
        calibrationMode = true;
        ReadyRig::PrepareRecords();
        RigRecords::securityLevel = 3;
        ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, "3"), 0);
        for (const char* t : {"0", "1", "2"}) {
            ASSERT_EQ(SetRecord(QVRF_TankIndex, t), 0);
            ASSERT_EQ(SetRecord(QVRF_TankCapacity, "1000"), 0);
            ASSERT_EQ(SetRecord(QVRF_TankInventory, "200"), 0);
            ASSERT_EQ(SetRecord(QVRF_TankInputMethod, std::string(t) == "2" ? "0" : "1"), 0);
        }
        RigRecords::ResetSelections();
    }

    // A tank's inventory as the register holds it.
    static std::string Inventory(const std::string& tank)
    {
        EXPECT_EQ(SetRecord(QVRF_TankIndex, tank), 0);
        return Record(QVRF_TankInventory);
    }
    static void SetInventory(const std::string& tank, const std::string& inventory)
    {
        ASSERT_EQ(SetRecord(QVRF_TankIndex, tank), 0);
        ASSERT_EQ(SetRecord(QVRF_TankInventory, inventory), 0);
    }
    // The setup of a tank, opened as the tank level screen's key opens it.
    Page& OpenSetup(const std::string& tank)
    {
        device->OnSetCurrentTankIndex(EwNewStringUtf8(tank.c_str()));
        return OpenPage(No::InventorySetupScreen);
    }
};

// Input method 1 offers adding (row 5) and the transfer (row 6) with the
// recirculation at 8 and the capacity at 10; another method shows the
// recirculation at 5 and the capacity at 7, no transfer. The capacity is
// shown and held read-only while the setup is open, its class unchanged,
// and editable again once it is closed.
TEST_F(InventoryRig, TheRowsByInputMethodAndTheCapacityHeldReadOnly)
{
    BootReadyOnTop();
    int8_t classBefore = device->QVRF_TankCapacity_EW.FieldSecurity;
    const struct {
        const char* tank;
        int32_t recirculation, capacity;
        bool manual;
    } cases[] = {{"1", I::kRecirculation, I::kCapacity, true}, {"2", I::kOtherRecirculation, I::kOtherCapacity, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(global->IsFieldEditable(QVRF_TankCapacity)) << c.tank;
        Page& page = OpenSetup(c.tank);
        EXPECT_EQ(Application::ScreenTable::NumberOf(&page), No::InventorySetupScreen);
        EXPECT_EQ(ClassName(&page), "InventorySetupScreen");
        EXPECT_EQ(Heading(page), Text(QVRStringsInventorySetup));
        EXPECT_FALSE(KeyShown(page, kF5));
        EXPECT_EQ(RowView(page, I::kInventory).FieldNum, QVRF_TankInventory) << c.tank;
        EXPECT_EQ(Shown(page, I::kInventory).find("200"), 0u) << Shown(page, I::kInventory);
        EXPECT_EQ(RowView(page, I::kProduct).FieldNum, QVRF_TankProduct);
        EXPECT_EQ(RowView(page, c.recirculation).FieldNum, QVRF_RecirculationDelivery) << c.tank;
        EXPECT_EQ(RowView(page, c.capacity).FieldNum, QVRF_TankCapacity) << c.tank;
        EXPECT_EQ(Shown(page, c.capacity).find("1000"), 0u) << Shown(page, c.capacity);
        EXPECT_EQ(RowView(page, I::kAddToInventory).FieldNum,
                  c.manual ? GUIF_AddToInventoryLevel : QVRF_RecirculationDelivery);
        EXPECT_EQ(RowView(page, I::kTransfer).FieldNum, c.manual ? GUIF_AddToInventoryLevel : -1) << c.tank;
        if (c.manual) {
            EXPECT_EQ(Label(page, I::kAddToInventory), Text(QVRStringsAddToInventoryLevel));
            EXPECT_EQ(Label(page, I::kTransfer), Text(QVRStringsTankToTankTransfer));
        }
        EXPECT_FALSE(global->IsFieldEditable(QVRF_TankCapacity)) << c.tank;
        OkOn(page, c.capacity);
        EXPECT_EQ(Top(), &page) << "no editor for the capacity but " << TopName();
        EXPECT_EQ(device->QVRF_TankCapacity_EW.FieldSecurity, classBefore) << "the class is kept";
        Press("F3");
        EXPECT_NE(Top(), &page);
        EXPECT_TRUE(global->IsFieldEditable(QVRF_TankCapacity)) << c.tank << ": the hold ends with the setup";
    }
}

// Row 5 adds to the managed tank only, and stops at its capacity.
TEST_F(InventoryRig, AddingPastTheCapacityStoresTheCapacity)
{
    BootReadyOnTop();
    SetInventory("1", "950");
    Page& page = OpenSetup("1");
    OkOn(page, I::kAddToInventory);
    ASSERT_EQ(EditorField(), GUIF_AddToInventoryLevel) << TopName();
    ASSERT_TRUE(harness->RunKeyScript("1 0 0 pass:2"));
    Press("Ok");
    BackOn(page);
    EXPECT_EQ(Inventory("1"), "1000");
    EXPECT_EQ(Inventory("0"), "200") << "another tank is not touched";
    EXPECT_EQ(Shown(page, I::kInventory).find("1000"), 0u) << Shown(page, I::kInventory);
}

// Ok on row 6 opens the transfer with the managed tank as source; F5 moves
// min(quantity, source inventory, destination's room), shows 47 or 48, keeps
// the sum, and empties the quantity after a move; a tank to itself and a
// quantity that is no volume move nothing.
TEST_F(InventoryRig, TransfersOfOneHundredBetweenTwoTanks)
{
    BootReadyOnTop();
    const struct {
        const char* name;
        const char* to;
        const char* quantity;
        int fromBefore, toBefore;
        int moved;
        int command;
    } cases[] = {
        {"within both limits", "0", "100", 200, 300, 100, 47},
        {"the source holds less", "0", "100", 50, 300, 50, 48},
        {"the destination fills up", "0", "100", 200, 950, 50, 48},
        {"a tank to itself", "1", "100", 200, 200, 0, 48},
        {"no volume", "0", "1x", 200, 300, 0, 48},
    };
    for (const auto& c : cases) {
        SetInventory("1", std::to_string(c.fromBefore));
        if (std::string(c.to) != "1")
            SetInventory("0", std::to_string(c.toBefore));
        Page& setup = OpenSetup("1");
        ASSERT_EQ(Write(GUIF_ToTankSelection, c.to), 0);
        ASSERT_EQ(Write(GUIF_TransferInventoryLevel, c.quantity), 0);
        ASSERT_EQ(Write(GUIF_FromTankSelection, "2"), 0) << "overwritten by the opening";
        OkOn(setup, I::kTransfer);
        Page& transfer = TopPage();
        EXPECT_EQ(Application::ScreenTable::NumberOf(&transfer), No::TankTransferScreen) << c.name;
        EXPECT_EQ(Shown(GUIF_FromTankSelection), "1") << c.name << ": the managed tank is the source";
        EXPECT_EQ(Heading(transfer), Text(QVRStringsTankToTankTransfer));
        EXPECT_TRUE(KeyShown(transfer, kF5));
        EXPECT_EQ(Shown(transfer, T::kFromInventory).find(std::to_string(c.fromBefore)), 0u)
            << c.name << " " << Shown(transfer, T::kFromInventory);
        Press("F5");
        EXPECT_EQ(TopScreen(), "ConfirmationScreen " + std::to_string(c.command)) << c.name;
        const int fromAfter = std::stoi(Inventory("1"));
        const int toAfter = std::stoi(Inventory(c.to));
        if (std::string(c.to) != "1") {
            EXPECT_EQ(fromAfter, c.fromBefore - c.moved) << c.name;
            EXPECT_EQ(toAfter, c.toBefore + c.moved) << c.name;
            EXPECT_EQ(fromAfter + toAfter, c.fromBefore + c.toBefore) << c.name << ": the sum is kept";
        } else {
            EXPECT_EQ(fromAfter, c.fromBefore) << c.name;
        }
        EXPECT_EQ(Shown(GUIF_TransferInventoryLevel), c.moved > 0 ? "" : c.quantity) << c.name;
        Press("Ok");
        BackOn(transfer);
        EXPECT_EQ(Shown(transfer, T::kFromInventory).find(std::to_string(fromAfter)), 0u)
            << c.name << " " << Shown(transfer, T::kFromInventory);
        if (c.moved > 0) {
            const std::string before = Inventory("1");
            Press("F5");
            EXPECT_EQ(TopScreen(), "ConfirmationScreen 48") << c.name << ": a second F5";
            EXPECT_EQ(Inventory("1"), before) << c.name << ": a second F5 moves nothing";
            Press("Ok");
            BackOn(transfer);
        }
        Press("F3");
        BackOn(setup);
        Press("F3");
    }
}

}  // namespace
}  // namespace guitest
