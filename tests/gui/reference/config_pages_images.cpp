// The configuration save and load pages as drawn, against their reference
// images: the save page with the seal closed (lock, Home, no Save) and open
// (the open lock, Save on F5, no Home), the load page over a USB stick with
// three files (the first chosen, no Clear All), and the load's failure
// message when there is no file to load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/calibration/security_screens.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class ConfigPagesImages : public ReferenceImages {
protected:
    void SetUp() override
    {
        // The sandbox's mount tools play the USB stick (the case root's
        // dev/sda1) for the load page's listing.
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        setenv("PATH", (qvtest::source_dir() + "/sim/fakebin:" + savedPath_).c_str(), 1);
        ReferenceImages::SetUp();
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
        setenv("PATH", savedPath_.c_str(), 1);
    }
    void ShowPage(int16_t number, uint32_t status)
    {
        BootReady(status);
        device->EWF_SrcConfigFileName.OnSetFieldValue(u"Cfg1");
        device->EWF_PerformClearAll.OnSetFieldValue(u"1");
        ASSERT_NE(ShowOnTop(Application::ScreenTable::New(number).get()), nullptr);
    }

private:
    std::string savedPath_;
};

TEST_F(ConfigPagesImages, SavePageSealed)
{
    ShowPage(Application::ScreenNo::SecurityScreen5, 0);
    ExpectScreen("config_save_sealed");
}

TEST_F(ConfigPagesImages, SavePageSealOpen)
{
    ShowPage(Application::ScreenNo::SecurityScreen5, REG_CALIBRATION_MODE);
    ExpectScreen("config_save_seal_open");
}

TEST_F(ConfigPagesImages, LoadPageWithFiles)
{
    std::filesystem::create_directories(records->at("/dev/sda1/QVRKxConfig"));
    for (const char* name : {"Depot.json", "Truck7.json", "cfg1.json"})
        qvtest::write_file(records->at("/dev/sda1/QVRKxConfig/") + name, "{}");
    ShowPage(Application::ScreenNo::SecurityScreen6, REG_CALIBRATION_MODE);
    ExpectScreen("config_load_files");
}

TEST_F(ConfigPagesImages, LoadRefusedWithoutAFile)
{
    ShowPage(Application::ScreenNo::SecurityScreen6, REG_CALIBRATION_MODE);
    ASSERT_TRUE(harness->RunKeyScript("F5 pass:6"));
    ExpectScreen("config_load_no_file");
}

}  // namespace
}  // namespace guitest
