// The about screen, the error screen and the all-errors list as drawn, pixel
// for pixel, against their reference images (images/), on the rig (gui_rig.h):
// the register's own field layer and records. What the picture shows comes
// from there, from the attached board simulator and from the case's root (the
// branding package the sandbox's package manager lists), or is set by the
// test (the errors, the operating system's name and version and the program's
// version, which differ from machine to machine and release to release); the
// harness's clock is stepped.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fields/access/field_utilities.h"
#include "gui/bridge/device_class.h"
#include "gui/global/dialogs/about_screen.h"
#include "gui/global/dialogs/all_errors_screen.h"
#include "gui/global/dialogs/dialogs.h"
#include "tests/gui/global/error_dialogs_rig.h"
#include "tests/support/reference_image.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

class ReferenceImages : public DialogRig {
protected:
    void TearDown() override
    {
        DialogRig::TearDown();
        // The start-up's branding text is the process's; the next case
        // starts without one, as a register before its query.
        BrandVersion[0] = '\0';
    }

    // The branding package's version as the register's start-up learns it:
    // its information thread asks the package manager, here the sandbox's
    // (sim/fakebin), which answers from the package list in the case's root.
    void LearnBranding(const std::string& packageLine)
    {
        std::filesystem::create_directories(records->at("/var/lib/fakebin"));
        qvtest::write_file(records->at("/var/lib/fakebin/apt-packages"), packageLine + "\n");
        const char* was = std::getenv("PATH");
        const std::string path = was ? was : "";
        setenv("PATH", (qvtest::source_dir() + "/sim/fakebin:" + path).c_str(), 1);
        GetBrandingInformation(BrandVersion);
        setenv("PATH", path.c_str(), 1);
    }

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
    // A running register: the I/O board on line (its version and checksum
    // are the simulator's), the branding package known, the start-up over
    // and the poller running. The program's and the operating system's
    // checksums read as the start-up leaves them: nothing fills them yet, so
    // both rows say "<Missing CRC>". There is no database server here ("Not
    // Installed").
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    LearnBranding("kh7000/now 1.19.00 armhf [installed,local]");
    ASSERT_STREQ(BrandVersion, "KH7000 v1.19   ");
    Boot();
    // The operating system's name and version as the first load reads them
    // differ from machine to machine: fixed ones.
    device->QVRF_LinuxOSName_EW.OnSetFieldValue(u"GNU/Linux");
    device->QVRF_OSVersion_EW.OnSetFieldValue(u"6.1.0-18-armmp");
    XPtr<Application::AboutScreen> about = EwNewObject<Application::AboutScreen>();
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), about.get()));
    harness->RunPasses(2);
    ASSERT_EQ(Top(), about.get());
    // A poll with the screen up keeps the board's rows current.
    Poll();
    harness->RunPasses(1);
    EXPECT_EQ(Shown(device->QVRF_IOBoardVersion_EW.FieldNum), "v1.19.00.7");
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
    // The I/O board on line: every register field reads well, only the two
    // codes are listed.
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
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
