// The log setup pages' reference images, at level 3 (the seal open) with the
// board answering: the data logs as the default records have them, and the
// message log with Messages unticked (its categories greyed). The drive
// figures and folder sizes are the machine's: the footer shows fixed ones,
// held still (the device's timer no longer refreshes them).
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/logs_wireless/log_pages.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;

class LogPagesImages : public ReferenceImages {
protected:
    void TearDown() override
    {
        SetBoardWords([](auto& w) {
            w.registerState = 0;
            w.status = 0;
        });
        ReferenceImages::TearDown();
    }
    // The register up with the board, the seal open (level 3), the ready
    // screen on top.
    void Start()
    {
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        Boot();
        harness->RunPasses(3);
        Seal(true);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
    Screens::LogSetupPage& Open(int16_t number)
    {
        return *EwCastObject<Screens::LogSetupPage>(ShowOnTop(Application::ScreenTable::New(number).get()));
    }
    // The footer's figures and the folder sizes held at fixed values.
    void HoldFigures()
    {
        Screens::Logs::DriveFooter::Follow(false);
        const std::pair<int32_t, const char*> figures[] = {
            {GUIF_DriveSize, "3915776"}, {GUIF_MemoryAvailable, "2837504"}, {GUIF_MemoryUsed, "1078272"},
            {GUIF_UsePercent, "28"},     {GUIF_TransDirSize, "48213"},      {GUIF_MsgDirSize, "120544"},
            {GUIF_WaterDirSize, "0"},    {GUIF_SmartPumpDirSize, "0"},      {GUIF_dPGaugeDirSize, "1536"},
        };
        for (const auto& [field, text] : figures) {
            global->GetQVRField(field)->OnSetFieldValue(EwNewStringUtf8(text));
            EwNotifyObjObservers(device, uint32_t(field));
        }
        harness->RunPasses(6);
    }
};

TEST_F(LogPagesImages, TheDataLogsByDefault)
{
    Start();
    Open(No::LogSetupScreen0);
    HoldFigures();
    ExpectScreen("log_setup_data_logs");
}

TEST_F(LogPagesImages, TheMessageLogSwitchedOff)
{
    Start();
    Screens::LogSetupPage& page = Open(No::LogSetupScreen1);
    ASSERT_EQ(page.LR.VerticalList.OnGetSelectedItem(), 1);
    ASSERT_TRUE(harness->RunKeyScript("Ok pass:4"));
    ASSERT_FALSE(page.MessagesEnabled);
    HoldFigures();
    ExpectScreen("log_setup_message_log_off");
}

}  // namespace
}  // namespace guitest
