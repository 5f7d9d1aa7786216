// The calibration pages as drawn, against their reference images: page 1
// with the seal closed (lock, Home, no Run), page 1 with the seal open (the
// open lock, no Home, Run on the start colour) and the linearisation page
// with its table of points and the cursor on a right-hand cell.
#include <gtest/gtest.h>

#include <string>

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/calibration/calibration_screens.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class CalibrationPagesImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_ProductName, "Diesel"), 0);
        ASSERT_EQ(SetRecord(QVRF_ProductType, "2"), 0);
        ASSERT_EQ(SetRecord(QVRF_kFactor, "98.765"), 0);
        // Two points of the table.
        ASSERT_EQ(SetRecord(QVRF_LinearPoint, "2"), 0);
        ASSERT_EQ(SetRecord(QVRF_LinearizationFlowRate, "250.00"), 0);
        ASSERT_EQ(SetRecord(QVRF_LinearizationError, "0.125"), 0);
        ASSERT_EQ(SetRecord(QVRF_LinearPoint, "9"), 0);
        ASSERT_EQ(SetRecord(QVRF_LinearizationFlowRate, "600.00"), 0);
        ASSERT_EQ(SetRecord(QVRF_LinearizationError, "-0.250"), 0);
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
    }
    Core::Group* ShowPage(int16_t number, uint32_t status)
    {
        BootReady(status);
        return ShowOnTop(Application::ScreenTable::New(number).get());
    }
};

TEST_F(CalibrationPagesImages, PageOneSealClosed)
{
    ShowPage(38, 0);
    ExpectScreen("calibration_page_1");
}

TEST_F(CalibrationPagesImages, PageOneSealOpen)
{
    ShowPage(38, REG_CALIBRATION_MODE);
    ExpectScreen("calibration_page_1_seal_open");
}

TEST_F(CalibrationPagesImages, LinearisationPageSealOpen)
{
    auto* page = EwCastObject<Screens::CalibrationScreen3>(ShowPage(42, REG_CALIBRATION_MODE));
    ASSERT_NE(page, nullptr);
    // Point 10, the right cell of the second table row.
    page->OnSetListItem(17);
    page->LR.VerticalList.OnSetSelectedItem(9);
    harness->RunPasses(4);
    ExpectScreen("calibration_page_linearisation");
}

}  // namespace
}  // namespace guitest
