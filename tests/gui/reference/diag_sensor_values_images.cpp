// The diagnostics sensor values page's reference images, with the board
// simulator and its sensor board attached: one sensor board named "Tank
// sensors", its ports at 3.9, 4.0, 4.01, 12, 7 and 3 mA, port 4 reporting an
// input error. The squares white, white, yellow, yellow, red, white; port 1
// without a name shows its default label, the others their names; the error
// key shows for the input error the register raised.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/screen_table.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;

class DiagSensorValuesImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXBoardName, "Tank sensors"), 0);
        const char* names[6] = {"Sump", "", "Level T1", "Level T2", "Water", "Pressure"};
        for (int p = 0; p < 6; ++p) {
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(p)), 0);
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortName, names[p]), 0);
        }
        RigRecords::ResetSelections();
    }
    void TearDown() override
    {
        {
            std::lock_guard lock(DBmutex);
            std::fill(std::begin(SDXDataRW.analogPortStatus), std::end(SDXDataRW.analogPortStatus), 0u);
        }
        ReferenceImages::TearDown();
    }
};

TEST_F(DiagSensorValuesImages, WhiteYellowAndRedSquaresAndADefaultLabel)
{
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(board->command("sensor on"), "ok");
    const char* mA[6] = {"3.9", "4.0", "4.01", "12", "7", "3"};
    for (int p = 0; p < 6; ++p)
        ASSERT_EQ(board->command(std::string("adc ") + mA[p] + " " + std::to_string(p) + " node=249"), "ok");
    Boot();
    harness->RunPasses(3);
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);
    device->OnSetSondrixBoardsPresent(true);
    XPtr<Core::Group> page = Application::ScreenTable::New(No::DiagScreen5);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), page.get()));
    ASSERT_TRUE(RunUntil([&] { return Top() == page.get(); }));
    // Port 4's input error, stored by a poll pass; the alarm it raises over
    // the page is closed.
    {
        std::lock_guard lock(DBmutex);
        SDXDataRW.analogPortStatus[4] = 0x8;
    }
    Poll();
    harness->RunPasses(3);
    for (int i = 0; i < 4 && Top() != page.get(); ++i) {
        global->CloseModalScreen(Top());
        harness->RunPasses(3);
    }
    ASSERT_EQ(Top(), page.get());
    // A tick of the page's timer, and the passes that draw it.
    harness->Step(1000);
    harness->RunPasses(4);
    ExpectScreen("diag_sensor_values");
}

}  // namespace
}  // namespace guitest
