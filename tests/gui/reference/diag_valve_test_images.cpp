// The diagnostics valve test page's reference images, with the board
// simulator attached: with the seal open and no delivery (Start on yellow);
// while the test's delivery runs, with the valve's times measured (End on
// red); with the seal closed (F5 grey).
#include <gtest/gtest.h>

#include "fields/access/pseudo_fields.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/screen_table.h"
#include "link/services/board_polling.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;

class DiagValveTestImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_ValveLogicType, "2"), 0);
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        {
            std::lock_guard lock(DBmutex);
            ValveOpenTime = 0;
            ValveCloseTime = 0;
        }
        ReferenceImages::TearDown();
    }
    // The register in `state` with the board answering (no field error),
    // the page opened over the ready screen.
    void OpenIn(uint32_t state)
    {
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        QVP02IOInstalled = true;
        Boot();
        harness->RunPasses(3);
        Words(state);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
        XPtr<Core::Group> page = Application::ScreenTable::New(No::DiagScreen6);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), page.get()));
        ASSERT_TRUE(RunUntil([&] { return Top() == page.get(); }));
        ASSERT_TRUE(RunUntil([&] { return !device->FieldErrorStatus && device->NumActiveErrors == 0; }));
        harness->RunPasses(6);
    }
    void Words(uint32_t state)
    {
        SetBoardWords([state](auto& w) { w.registerState = state; });
        ASSERT_TRUE(RunUntil([&] { return device->DeliveryStatus == state; }));
        harness->RunPasses(4);
    }
};

TEST_F(DiagValveTestImages, StartWithTheSealOpen)
{
    OpenIn(REG_CALIBRATION_MODE);
    ExpectScreen("diag_valve_test_start");
}

TEST_F(DiagValveTestImages, EndWhileTheTestRuns)
{
    {
        std::lock_guard lock(DBmutex);
        ValveOpenTime = 3.42;
        ValveCloseTime = 0.87;
    }
    OpenIn(REG_CALIBRATION_MODE);
    Words(REG_CALIBRATION_MODE | REG_DELIVERY_ACTIVE);
    ExpectScreen("diag_valve_test_running");
}

TEST_F(DiagValveTestImages, GreyWithTheSealClosed)
{
    OpenIn(0);
    ExpectScreen("diag_valve_test_sealed");
}

}  // namespace
}  // namespace guitest
