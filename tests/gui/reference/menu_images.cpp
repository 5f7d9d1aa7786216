// The main menu and the setup menu as drawn, against their reference images:
// the main menu with the tank inventory's row, a row below the first
// selected and the error-help key shown for an active error; the main menu
// in calibration mode (the open lock, no Home key); the setup menu; and the
// user-key editor over the protected setup menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/field_edit_screen.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class MenuImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        // The tank inventory service on: the main menu shows all six rows.
        ASSERT_EQ(SetRecord(QVRF_ServiceIX, "11"), 0);
        ASSERT_EQ(SetRecord(QVRF_ServiceActivated, "0"), 0);
        for (const auto& [field, text] : fields)
            ASSERT_EQ(SetRecord(field, text), 0) << field;
        if (calibrationMode)
            SetBoardWords([](auto& w) { w.registerState |= REG_CALIBRATION_MODE; });
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
    }

    // The register booted with the I/O board on line (every polled field
    // reads, so no field error shows), the ready screen laid out over the
    // loaded fields, then the main menu from its menu key (in calibration
    // mode the ready screen opens it itself).
    void ShowMainMenu()
    {
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        Boot();
        ASSERT_TRUE(RunUntil([&] { return !device->FieldErrorStatus; }));
        XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
        harness->RunPasses(2);
        global->CloseModalScreen(cover.get());
        harness->RunPasses(4);
        if (!calibrationMode) {
            ASSERT_TRUE(harness->RunKeyScript("F3 pass:4"));
        }
        ASSERT_TRUE(RunUntil([&] { return ClassName(Top()) == "MenuScreen" || Editing(); }, 20)) << ClassName(Top());
        harness->RunPasses(4);
    }
    // The setup menu from the main menu's last row.
    void ShowSetupMenu()
    {
        ShowMainMenu();
        ASSERT_TRUE(harness->RunKeyScript("Up pass:2 Ok pass:4"));
        ASSERT_TRUE(RunUntil([&] { return ClassName(Top()) == "SetupScreen" || Editing(); }, 20)) << ClassName(Top());
        harness->RunPasses(4);
    }
    bool Editing()
    {
        auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
        return editor && editor->QVRField && editor->QVRField->FieldNum == GUIF_UserKeyPassword;
    }

    std::vector<std::pair<uint16_t, std::string>> fields;
    bool calibrationMode = false;
};

TEST_F(MenuImages, MainMenuWithAnError)
{
    ShowMainMenu();
    ASSERT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "MenuScreen"}));
    global->AddToCurrentErrors(251);
    ASSERT_TRUE(harness->RunKeyScript("Down pass:2 Down pass:4"));
    ExpectScreen("main_menu_error");
}

TEST_F(MenuImages, MainMenuInCalibrationMode)
{
    calibrationMode = true;
    MenuImages::PrepareRecords();
    ShowMainMenu();
    ASSERT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "MenuScreen"}));
    ExpectScreen("main_menu_calibration");
}

TEST_F(MenuImages, SetupMenu)
{
    ShowSetupMenu();
    ASSERT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "MenuScreen", "SetupScreen"}));
    ExpectScreen("setup_menu");
}

TEST_F(MenuImages, UserKeyPromptOverTheSetupMenu)
{
    fields = {{QVRF_UserSetKey, "4711"}, {QVRF_MenuAccessProtection, "2"}};
    MenuImages::PrepareRecords();
    ShowSetupMenu();
    ASSERT_TRUE(Editing()) << ClassName(Top());
    ASSERT_EQ(Stack(),
              (std::vector<std::string>{"DetailedPumpAndPrint", "MenuScreen", "SetupScreen", "FieldEditScreen"}));
    // Two digits typed: the entry shows masked.
    ASSERT_TRUE(harness->RunKeyScript("4 wait:1100 7 wait:1100 pass:2"));
    ExpectScreen("setup_menu_user_key");
}

}  // namespace
}  // namespace guitest
