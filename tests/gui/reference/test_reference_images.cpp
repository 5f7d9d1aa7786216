// The about screen, the error screen and the all-errors list as drawn, pixel
// for pixel, against their reference images (images/), on the rig (gui_rig.h):
// the register's own field layer and records. What the picture shows comes
// from there, from the attached board simulator and from the case's root (the
// branding package the sandbox's package manager lists), or is set by the
// test (the errors, the operating system's name and version and the program's
// version, which differ from machine to machine and release to release); the
// harness's clock is stepped.
#include "gui/bridge/device_class.h"
#include "gui/dialogs/about_screen.h"
#include "gui/dialogs/all_errors_screen.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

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
