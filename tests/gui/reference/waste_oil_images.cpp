// The waste-oil setup as drawn, against its reference images, with one
// sensor board configured and the seal closed: without an interlock board
// (row 0 names no board, no input), and with the I/O board's D-In3 (input
// number 2) as the interlock (row 0 names both) and a threshold in the
// volume unit.
#include <gtest/gtest.h>

#include <string>

#include "gui/bridge/screen_table.h"
#include "gui/screens/services/waste_oil_setup.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class WasteOilImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_WasteOilThreshold, "250"), 0);
    }
    // The setup opened over the ready screen, as the services page opens it.
    void ShowSetup()
    {
        BootReady();
        ASSERT_NE(ShowOnTop(Application::ScreenTable::NewUnnumbered(Application::ScreenNo::WasteOilSetupAfter).get()),
                  nullptr);
    }
};

TEST_F(WasteOilImages, NoBoard)
{
    ShowSetup();
    ExpectScreen("waste_oil_no_board");
}

TEST_F(WasteOilImages, IOBoardInterlock3)
{
    ASSERT_EQ(SetRecord(QVRF_WasteOilInterlockBoard, "1"), 0);
    ASSERT_EQ(SetRecord(QVRF_WasteOilInterlockIX, "2"), 0);
    ShowSetup();
    ExpectScreen("waste_oil_io_board_interlock_3");
}

}  // namespace
}  // namespace guitest
