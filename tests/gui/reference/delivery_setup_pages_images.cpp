// The delivery-details pages as drawn, against their reference images: page
// 1 with its rows over the ready screen, page 3 with the ticket's header
// lines, and page 1 with the seal open (the open lock, no Home and no Start
// key).
#include <gtest/gtest.h>

#include <string>

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/screen_table.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class DeliveryDetailsImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        for (int n = 1; n <= 12; ++n) {
            ASSERT_EQ(SetRecord(QVRF_HeaderIX, std::to_string(n - 1)), 0);
            ASSERT_EQ(SetRecord(QVRF_TicketHeader, "Header line " + std::to_string(n)), 0);
        }
        ASSERT_EQ(SetRecord(QVRF_HeaderIX, "0"), 0);
        ASSERT_EQ(SetRecord(QVRF_ProductName, "Diesel"), 0);
        ASSERT_EQ(SetRecord(QVRF_ProductCode, "D1"), 0);
        ASSERT_EQ(SetRecord(QVRF_ProductType, "2"), 0);
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
    }
    void ShowPage(int16_t number, uint32_t status)
    {
        BootReady(status);
        ASSERT_NE(ShowOnTop(Application::ScreenTable::New(number).get()), nullptr);
    }
};

TEST_F(DeliveryDetailsImages, PageOne)
{
    ShowPage(49, 0);
    ExpectScreen("delivery_details_1");
}

TEST_F(DeliveryDetailsImages, PageThreeHeaderLines)
{
    ShowPage(51, 0);
    ExpectScreen("delivery_details_3");
}

TEST_F(DeliveryDetailsImages, PageOneSealOpen)
{
    ShowPage(49, REG_CALIBRATION_MODE);
    ExpectScreen("delivery_details_1_seal_open");
}

}  // namespace
}  // namespace guitest
