// The software-update page and the upgrade file browser as drawn, against
// their reference images: the page with the seal closed (the lock, Home, the
// rows grey, About on F5) and with the seal open (the open lock, no Home, the
// first row selected), the browser over it with four packages listed, and
// the browser of an empty import folder with its no-files text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/calibration/security_screens.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class UpdatePagesImages : public ReferenceImages {
protected:
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
    }
    void ShowScreen(int16_t number, uint32_t status)
    {
        BootReady(status);
        Open(Application::ScreenNo::SecurityScreen4);
        if (number != Application::ScreenNo::SecurityScreen4)
            Open(number);
    }
    void Open(int16_t number) { ASSERT_NE(ShowOnTop(Application::ScreenTable::New(number).get()), nullptr); }
    void Package(const std::string& name)
    {
        std::filesystem::create_directories(records->at("/home/user/Import"));
        qvtest::write_file(records->at("/home/user/Import/" + name), "package");
    }
};

TEST_F(UpdatePagesImages, PageSealed)
{
    ShowScreen(Application::ScreenNo::SecurityScreen4, 0);
    ExpectScreen("update_page_sealed");
}

TEST_F(UpdatePagesImages, PageSealOpen)
{
    ShowScreen(Application::ScreenNo::SecurityScreen4, REG_CALIBRATION_MODE);
    ExpectScreen("update_page_seal_open");
}

TEST_F(UpdatePagesImages, BrowserWithPackages)
{
    for (const char* name : {"kd7000_1.20.deb", "kd7000_1.20.tar.gz", "kd7000_1.21.deb", "kd7000_fonts_1.0.deb"})
        Package(name);
    ShowScreen(Application::ScreenNo::FileBrowserDialog, REG_CALIBRATION_MODE);
    ExpectScreen("update_browser_packages");
}

TEST_F(UpdatePagesImages, BrowserWithoutPackages)
{
    std::filesystem::remove_all(records->at("/home/user/Import"));
    ShowScreen(Application::ScreenNo::FileBrowserDialog, REG_CALIBRATION_MODE);
    ExpectScreen("update_browser_no_packages");
}

}  // namespace
}  // namespace guitest
