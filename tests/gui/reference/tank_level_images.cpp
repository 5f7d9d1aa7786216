// The tank level screen as drawn, against its reference images: three tanks
// on one page (three gauges, no arrows, F5 free), page 2 of five tanks (tank
// 4 alone over F1, the left arrow), and a register without tanks (the
// information text and OK only). The tanks hold capacity 1000 and 100,
// 250, 500, 750 and 1000.
#include <gtest/gtest.h>

#include <string>

#include "fields/field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/services/tank_level_screen.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class TankLevelImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_ProductName, "Diesel"), 0);
        ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, "5"), 0);
        const char* inventories[] = {"100", "250", "500", "750", "1000"};
        for (int t = 0; t < 5; ++t) {
            ASSERT_EQ(SetRecord(QVRF_TankIndex, std::to_string(t)), 0);
            ASSERT_EQ(SetRecord(QVRF_TankName, "Tank " + std::to_string(t + 1)), 0);
            ASSERT_EQ(SetRecord(QVRF_TankProduct, "0"), 0);
            ASSERT_EQ(SetRecord(QVRF_TankCapacity, "1000"), 0);
            ASSERT_EQ(SetRecord(QVRF_TankInventory, inventories[t]), 0);
        }
        ASSERT_EQ(SetRecord(QVRF_TankIndex, "0"), 0);
    }
    // The screen opened over the ready screen, as its tank key opens it.
    void ShowLevels(int tanks)
    {
        ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, std::to_string(tanks)), 0);
        BootReady();
        ASSERT_NE(ShowOnTop(Application::ScreenTable::New(Application::ScreenNo::TankLevelScreen).get()), nullptr);
    }
};

TEST_F(TankLevelImages, ThreeTanks)
{
    ShowLevels(3);
    ExpectScreen("tank_level_three_tanks");
}

TEST_F(TankLevelImages, FiveTanksPage2)
{
    ShowLevels(5);
    ASSERT_TRUE(harness->RunKeyScript("Right pass:6"));
    ASSERT_TRUE(RunUntil([&] {
        auto* page = EwCastObject<Screens::TankLevelScreen>(Top());
        return page && page->TankScreenIndex == 1;
    }));
    harness->RunPasses(4);
    ExpectScreen("tank_level_five_tanks_page_2");
}

TEST_F(TankLevelImages, NoTanks)
{
    ShowLevels(0);
    ExpectScreen("tank_level_no_tanks");
}

}  // namespace
}  // namespace guitest
