// The detailed active-delivery screen as drawn, against its reference
// images: a delivery flowing (Stop offered, Resume grey) and the same
// delivery stopped (Resume offered, the stopped text).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/screens/delivery/detailed_pump_and_print_delivery.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class DetailedDeliveryImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_ProductName, "Diesel"), 0);
        // The detailed screen opens above the large-digit one.
        ASSERT_EQ(SetRecord(QVRF_ActiveDeliveryAtStart, "1"), 0);
    }
    // The ready screen up, then a delivery in the given state: the detailed
    // screen on top.
    void ShowDelivery(uint32_t status)
    {
        Boot();
        XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
        harness->RunPasses(2);
        global->CloseModalScreen(cover.get());
        harness->RunPasses(4);
        SetBoardWords([status](auto& words) { words.registerState = status; });
        ASSERT_TRUE(RunUntil([&] { return EwCastObject<Screens::DetailedPumpAndPrintDelivery>(Top()) != nullptr; }))
            << ClassName(Top());
        harness->RunPasses(4);
    }
};

TEST_F(DetailedDeliveryImages, Flowing)
{
    ShowDelivery(REG_DELIVERY_ACTIVE);
    ExpectScreen("detailed_delivery_flowing");
}

TEST_F(DetailedDeliveryImages, Stopped)
{
    ShowDelivery(REG_DELIVERY_ACTIVE | REG_PAUSED);
    ExpectScreen("detailed_delivery_stopped");
}

}  // namespace
}  // namespace guitest
