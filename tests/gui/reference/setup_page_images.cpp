// The page engine's demonstration page as drawn, against its reference
// images: as it opens over the ready screen with the seal closed, and with
// the seal open (the open lock, no Home key, the page's own F4 offered).
#include <gtest/gtest.h>

#include "fields/records/delivery_state_words.h"
#include "tests/gui/reference/reference_rig.h"
#include "tests/gui/screens/demo_page.h"

namespace guitest {
namespace {

class SetupPageImages : public ReferenceImages {
protected:
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
    }
    void ShowDemo(uint32_t status)
    {
        Boot();
        SetBoardWords([status](auto& words) { words.registerState = status; });
        ASSERT_TRUE(RunUntil([&] { return uint32_t(device->DeliveryStatus) == status; }));
        harness->RunPasses(3);
        XPtr<DemoPages::DemoPage> page = EwNewObject<DemoPages::DemoPage>();
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), page.get()));
        ASSERT_TRUE(RunUntil([&] { return Top() == page.get(); }));
        harness->RunPasses(6);
    }
};

TEST_F(SetupPageImages, DemoPage)
{
    ShowDemo(0);
    ExpectScreen("setup_page_demo");
}

TEST_F(SetupPageImages, DemoPageSealOpen)
{
    ShowDemo(REG_CALIBRATION_MODE);
    ExpectScreen("setup_page_demo_seal_open");
}

}  // namespace
}  // namespace guitest
