// The large-digit delivery screen as drawn, against its reference images: a
// flowing delivery (Stop offered, Preset and Resume grey) and a paused one
// whose hose is still being filled (Hose reset offered, Preset and Resume
// available).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class FullDeliveryImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_ProductName, "Diesel"), 0);
        ASSERT_EQ(SetRecord(QVRF_HoseResetOption, "0"), 0);
    }
    // Boots, opens a delivery in `status` as the poller reports it with a
    // quantity delivered, and waits for the large-digit screen on top.
    void ShowDelivery(uint32_t status)
    {
        Boot();
        {
            std::lock_guard lock(DBmutex);
            CalibrationDataRO.grossQty = 1234;
        }
        SetBoardWords([status](auto& words) { words.registerState = status; });
        ASSERT_TRUE(RunUntil([&] { return ClassName(Top()) == "FullDelivery"; })) << ClassName(Top());
        harness->RunPasses(6);
    }
};

TEST_F(FullDeliveryImages, Flowing)
{
    ShowDelivery(REG_DELIVERY_ACTIVE);
    ExpectScreen("full_delivery_flowing");
}

TEST_F(FullDeliveryImages, PausedWithHoseReset)
{
    ShowDelivery(REG_DELIVERY_ACTIVE | REG_PAUSED | REG_HOSE_STUFFING);
    ExpectScreen("full_delivery_paused_hose_reset");
}

}  // namespace
}  // namespace guitest
