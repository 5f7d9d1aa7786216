// The calibration delivery screen as drawn, against its reference images: a
// flowing run (Stop offered, Resume grey) and a paused one (Resume offered,
// Stop grey), both with the seal open (the lock icon open).
#include <gtest/gtest.h>

#include <string>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/screen_table.h"
#include "gui/texts/texts.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class CalibrationDeliveryImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_ProductName, "Diesel"), 0);
    }
    // Boots and opens a calibration run in `status` as the poller reports it
    // with a quantity metered: the main menu that calibration mode opens
    // shows the calibration delivery screen.
    void ShowRun(uint32_t status)
    {
        Boot();
        {
            std::lock_guard lock(DBmutex);
            CalibrationDataRO.meterQty = 123.456;
        }
        SetBoardWords([status](auto& words) { words.registerState = status; });
        ASSERT_TRUE(RunUntil([&] { return device->DeliveryStatus == status; }));
        ASSERT_TRUE(RunUntil([&] { return ClassName(Top()) == "CalibrationDelivery"; })) << ClassName(Top());
        harness->RunPasses(6);
    }
};

TEST_F(CalibrationDeliveryImages, Flowing)
{
    ShowRun(REG_DELIVERY_ACTIVE | REG_CALIBRATION_MODE);
    ExpectScreen("calibration_delivery_flowing");
}

TEST_F(CalibrationDeliveryImages, Paused)
{
    ShowRun(REG_DELIVERY_ACTIVE | REG_PAUSED | REG_CALIBRATION_MODE);
    ExpectScreen("calibration_delivery_paused");
}

}  // namespace
}  // namespace guitest
