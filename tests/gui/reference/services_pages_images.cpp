// The services page and the register network setup as drawn, against their
// reference images: the first services page with Tank Inventory activated
// and its row selected (its setup on F5, the tank icon in the title bar),
// and the network setup of a slave and of a master with two slaves, the
// second at node 17.
#include <gtest/gtest.h>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/frame/setup_page.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class ServicesPagesImages : public ReferenceImages {
protected:
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
    }
    // A page opened over the ready screen with the seal open; the selection
    // then moved to a row by Down.
    void Show(int16_t number, int32_t selected = -1)
    {
        BootReady(REG_CALIBRATION_MODE);
        auto* shown = EwCastObject<Frame::Pages::Page>(ShowOnTop(Application::ScreenTable::New(number).get()));
        ASSERT_NE(shown, nullptr);
        for (int i = 0; i < 16 && selected >= 0 && shown->LR.VerticalList.OnGetSelectedItem() != selected; ++i)
            ASSERT_TRUE(harness->RunKeyScript("Down pass:3"));
        harness->RunPasses(6);
    }
};

TEST_F(ServicesPagesImages, TankInventoryActivated)
{
    ASSERT_EQ(SetRecord(QVRF_ServiceIX, "11"), 0);
    ASSERT_EQ(SetRecord(QVRF_ServiceActivated, "0"), 0);
    Show(Application::ScreenNo::ServicesScreen0, 11);
    ExpectScreen("services_tank_inventory_activated");
}

TEST_F(ServicesPagesImages, NetworkSetupSlave)
{
    ASSERT_EQ(SetRecord(QVRF_QVRKxNetRole, "1"), 0);
    Show(Application::ScreenNo::QVRKxNetworkSetup);
    ExpectScreen("services_network_setup_slave");
}

TEST_F(ServicesPagesImages, NetworkSetupMasterWithTwoSlaves)
{
    ASSERT_EQ(SetRecord(QVRF_QVRKxNetRole, "0"), 0);
    ASSERT_EQ(SetRecord(QVRF_QVRKxNetNumSlaves, "2"), 0);
    ASSERT_EQ(SetRecord(QVRF_QVRKxNetSlaveDeviceIX, "2"), 0);
    ASSERT_EQ(SetRecord(QVRF_QVRKxNetSlaveNode, "17"), 0);
    Show(Application::ScreenNo::QVRKxNetworkSetup);
    ExpectScreen("services_network_setup_master");
}

}  // namespace
}  // namespace guitest
