// The customisation pages as drawn, against their reference images: the
// home page in the editable Custom profile with the right half of line 1
// selected, the home page in a fixed profile (the lines grey), and the
// delivery-setup page with a left half selected. All with the seal open.
#include <gtest/gtest.h>

#include <string>

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/menus/custom_pages.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class CustomPagesImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        // The Custom profile's slots: home slots of both columns, and
        // delivery-setup slots of both columns.
        const std::pair<int, int> home[] = {{0, 20}, {1, 21}, {4, 92}, {6, 5}, {7, 6}, {11, 4}};
        for (const auto& [slot, field] : home) {
            ASSERT_EQ(SetRecord(QVRF_ProfileHomeFieldIX, std::to_string(slot)), 0);
            ASSERT_EQ(SetRecord(QVRF_ProfileHomeField, std::to_string(field)), 0);
        }
        const std::pair<int, int> setup[] = {{0, 5}, {1, 261}, {12, 6}, {23, 0}};
        for (const auto& [slot, field] : setup) {
            ASSERT_EQ(SetRecord(QVRF_ProfileSetupFieldIX, std::to_string(slot)), 0);
            ASSERT_EQ(SetRecord(QVRF_ProfileSetupField, std::to_string(field)), 0);
        }
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
    }
    // The page over the ready screen with the seal open, the logical
    // selection at a position.
    void ShowPage(int16_t number, int32_t position)
    {
        BootReady(REG_CALIBRATION_MODE);
        XPtr<Core::Group> screen = Application::ScreenTable::New(number);
        auto* page = EwCastObject<Screens::CustomPage>(screen);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        ASSERT_TRUE(RunUntil([&] { return Top() == screen.get(); }));
        page->OnSetListItem(position);
        page->LR.VerticalList.OnSetSelectedItem(page->Sizes().rowOf(position));
        harness->RunPasses(6);
    }
};

TEST_F(CustomPagesImages, HomeEditableRightHalfSelected)
{
    ShowPage(Application::ScreenNo::CustomHomeScreen, 10);
    ExpectScreen("custom_page_home");
}

TEST_F(CustomPagesImages, HomeFixedProfileGreyed)
{
    ASSERT_EQ(SetRecord(QVRF_Profile, "0"), 0);
    ShowPage(Application::ScreenNo::CustomHomeScreen, 0);
    ExpectScreen("custom_page_home_fixed");
}

TEST_F(CustomPagesImages, DeliverySetupLeftHalfSelected)
{
    ShowPage(Application::ScreenNo::CustomDeliveryScreen, 5);
    ExpectScreen("custom_page_delivery");
}

}  // namespace
}  // namespace guitest
