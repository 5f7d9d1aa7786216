// The fixture of the screens compared with their reference images: the
// dialog rig (the register's own field layer and records, the board
// simulator on call), the steps that bring a screen on top of the booted
// register, and the comparison of the screen as drawn now with
// images/NAME.png. Each subject's cases are a file of their own in the one
// reference program (scripts/reference-images makes its images again).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fields/access/field_utilities.h"
#include "fields/field_numbers.h"
#include "gui/dialogs/dialogs.h"
#include "tests/gui/global/error_dialogs_rig.h"
#include "tests/support/reference_image.h"
#include "tests/support/sandbox_root.h"

namespace guitest {

class ReferenceImages : public DialogRig {
protected:
    // The cleared records' profile shows the date and the time among the
    // ready screen's home fields, which no reference image can hold: the
    // cases start from the Custom profile, whose home slots are empty.
    void PrepareRecords() override
    {
        DialogRig::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_Profile, "15"), 0);
    }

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

    // The register booted with the ready screen on top again: the dialogs
    // the start brings over it (the open seal's main menu) closed.
    void BootReady()
    {
        Boot();
        harness->RunPasses(3);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
    // The same with the register state word as given (0 sealed,
    // REG_CALIBRATION_MODE with the seal open), once the poller reports it.
    void BootReady(uint32_t state)
    {
        Boot();
        SetBoardWords([state](auto& words) { words.registerState = state; });
        ASSERT_TRUE(RunUntil([&] { return uint32_t(device->DeliveryStatus) == state; }))
            << "the poller reports " << device->DeliveryStatus << ", not " << state;
        harness->RunPasses(3);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
    // A screen loaded over what is on top, once it is on top, and six
    // passes to draw it: the screen (null when there is none to show).
    Core::Group* ShowOnTop(Core::Group* screen)
    {
        EXPECT_NE(screen, nullptr) << "no screen to show";
        if (!screen)
            return nullptr;
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen)) << ClassName(screen);
        EXPECT_TRUE(RunUntil([&] { return Top() == screen; }))
            << ClassName(Top()) << " on top, not " << ClassName(screen);
        harness->RunPasses(6);
        return screen;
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

}  // namespace guitest
