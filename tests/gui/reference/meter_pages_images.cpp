// The meter pages as drawn, against their reference images: page 1 of
// three (no two-stage valve), page 3 of four with the two-stage valve's
// start and delivery rows, and page 2 with its mass and density rows in
// their units, all with the seal open (the legally relevant rows may be
// edited and show so).
#include <gtest/gtest.h>

#include <string>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/menus/meter_pages.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class MeterImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_BoardName, "IO BOARD 1"), 0);
        ASSERT_EQ(SetRecord(QVRF_MeterID, "M-4711"), 0);
        ASSERT_EQ(SetRecord(uint16_t(QVRF_ValveLogicType), valveLogic), 0);
        ASSERT_EQ(SetRecord(QVRF_StartFlowRate, "50"), 0);
        ASSERT_EQ(SetRecord(QVRF_StartFlowVolume, "20"), 0);
        ASSERT_EQ(SetRecord(QVRF_DeliveryFlowRate, "400"), 0);
        ASSERT_EQ(SetRecord(QVRF_WeightUOM, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_DensityUOM, "2"), 0);
        ASSERT_EQ(SetRecord(QVRF_Density, "0.84"), 0);
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
    }
    // Page n (1-3) over the menu that the open seal brings.
    void ShowPage(int n)
    {
        BootReady(REG_CALIBRATION_MODE);
        ASSERT_NE(ShowOnTop(Application::ScreenTable::New(int16_t(Application::ScreenNo::MeterScreen0 + n - 1)).get()),
                  nullptr);
    }

    std::string valveLogic = "2";
};

class MeterImagesNoTwoStage : public MeterImages {
protected:
    void PrepareRecords() override
    {
        valveLogic = "0";
        MeterImages::PrepareRecords();
    }
};

TEST_F(MeterImagesNoTwoStage, PageOneOfThree)
{
    ShowPage(1);
    ExpectScreen("meter_page_1_of_3");
}

TEST_F(MeterImages, PageThreeOfFourWithTheValveRows)
{
    ShowPage(3);
    ExpectScreen("meter_page_3_of_4");
}

TEST_F(MeterImages, PageTwoWithItsUnits)
{
    ShowPage(2);
    ExpectScreen("meter_page_2_units");
}

}  // namespace
}  // namespace guitest
