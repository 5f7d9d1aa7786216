// The about screen, the error screen and the all-errors list as drawn, pixel
// for pixel, against their reference images (images/). Everything in the
// picture is set by the test: the fake natives' field values, the version
// texts and the errors; the harness's clock is stepped.
#include <unistd.h>

#include <cstdio>

#include "gui/bridge/device_class.h"
#include "gui/global/dialogs/about_screen.h"
#include "gui/global/dialogs/all_errors_screen.h"
#include "gui/global/dialogs/dialogs.h"
#include "tests/gui/global/gui_logic_fixture.h"
#include "tests/gui/global/job_fakes.h"
#include "tests/support/reference_image.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

class ReferenceImages : public GuiLogic {
protected:
    // The screen as drawn now against images/NAME.png; the dump is this
    // process's own, so that copies of a test run side by side.
    void ExpectScreen(const std::string& name)
    {
        const std::string output = qvtest::binary_dir() + "/tests/gui/reference";
        const std::string shot = output + "/" + name + "." + std::to_string(getpid()) + ".png";
        ASSERT_TRUE(harness->DumpPng(shot)) << shot;
        EXPECT_TRUE(qvtest::MatchesReferenceImage(
            shot, qvtest::source_dir() + "/tests/gui/reference/images/" + name + ".png", output));
        std::remove(shot.c_str());
    }

    XPtr<Application::ErrorScreen> OpenError(uint16_t code)
    {
        XPtr<Application::ErrorScreen> screen = EwNewObject<Application::ErrorScreen>();
        screen->OnSetrc(code);
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(2);
        return screen;
    }
};

TEST_F(ReferenceImages, AboutScreenWithItsRows)
{
    jobfake::ResetJobs();
    device->BootComplete = true;
    auto& v = nativefake::Fake().values;
    v[32701] = "1A2B3C4D";  // operating system
    v[361] = "5E6F7081";    // register program
    v[32703] = "92A3B4C5";  // I/O board
    v[32702] = "D6E7F809";  // sensor board
    v[32704] = "0";         // no sensor board
    device->QVRF_LinuxOSName_EW.OnSetFieldValue(u"GNU/Linux");
    device->QVRF_OSVersion_EW.OnSetFieldValue(u"6.1.0-18-armmp");
    device->QVRF_IOBoardVersion_EW.OnSetFieldValue(u"2.04");
    device->QVRF_SXBBoardVersion_EW.OnSetFieldValue(u"1.07");
    XPtr<Application::AboutScreen> about = EwNewObject<Application::AboutScreen>();
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), about.get()));
    harness->RunPasses(2);
    ASSERT_EQ(Top(), about.get());
    // The program's own version changes with every release: a fixed one.
    about->OnSetSWVersion(u"v0.00.00");
    harness->RunPasses(1);
    ExpectScreen("about_screen");
}

TEST_F(ReferenceImages, ErrorScreenWithOneCode)
{
    Boot();
    XPtr<Application::ErrorScreen> screen = OpenError(33);
    ASSERT_EQ(Top(), screen.get());
    ExpectScreen("error_screen_33");
}

TEST_F(ReferenceImages, ErrorScreenHostConnectionAlarm)
{
    Boot();
    XPtr<Application::ErrorScreen> screen = OpenError(284);
    ASSERT_EQ(Top(), screen.get());
    ExpectScreen("error_screen_284");
}

TEST_F(ReferenceImages, AllErrorsListWithTwoErrors)
{
    // Every register field reads well: only the two codes are listed.
    for (uint16_t n = 0; n < Application::DeviceClass::kRegisterSlots; ++n)
        nativefake::Fake().values[n] = "0";
    Boot();
    global->AddToCurrentErrors(251);
    global->AddToCurrentErrors(33);
    XPtr<Application::AllErrorsScreen> screen = EwNewObject<Application::AllErrorsScreen>();
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
    harness->RunPasses(2);
    ASSERT_EQ(Top(), screen.get());
    ExpectScreen("all_errors_two");
}

}  // namespace
}  // namespace guitest
