// The inputs pages as drawn, against their reference images: the I/O
// board's inputs page with a board of revision J or later and the analog
// input's row selected (F5 offered), the same page with a board of revision H
// (no analog input, no F5), and the sensor board's analog inputs page after
// its third input was renamed.
#include <gtest/gtest.h>

#include <string>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/screens/io_setup/input_pages.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

using namespace Screens::InputPages;

class IOInputsImages : public ReferenceImages {
protected:
    bool sensorBoard = false;

    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        const char* functions[] = {"1", "2", "7", "6", "8", "0"};
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(SetRecord(QVRF_DigitalInputIX, std::to_string(i)), 0);
            ASSERT_EQ(SetRecord(QVRF_DigitalInput, functions[i]), 0);
        }
        ASSERT_EQ(SetRecord(QVRF_AnalogPortName, "Tank probe"), 0);
        if (sensorBoard) {
            ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
            for (int p = 0; p < kAnalogInputs; ++p) {
                ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(p)), 0);
                ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortName, "Level " + std::to_string(p)), 0);
            }
        }
        RigRecords::ResetSelections();
        // The seal open: level 3, at which the rows may be edited.
        RigRecords::securityLevel = 3;
        SetBoardWords([](auto& words) { words.registerState |= REG_CALIBRATION_MODE; });
    }
    void TearDown() override
    {
        SetBoardWords([](auto& words) { words.registerState = 0; });
        ReferenceImages::TearDown();
    }
    // A page opened over the ready screen, on top and drawn.
    Frame::Pages::Page& ShowPage(int16_t number)
    {
        Boot();
        harness->RunPasses(3);
        return *EwCastObject<Frame::Pages::Page>(ShowOnTop(Application::ScreenTable::New(number).get()));
    }
    // A row selected as Up and Down leave it, the keys that follow it shown.
    void Select(Frame::Pages::Page& page, int32_t item)
    {
        page.LR.VerticalList.OnSetSelectedItem(item);
        ASSERT_TRUE(harness->RunKeyScript("1 pass:4"));
    }
};

TEST_F(IOInputsImages, IOBoardInputsWithTheAnalogInputSelected)
{
    Frame::Pages::Page& page = ShowPage(Application::ScreenNo::IOScreen2);
    Select(page, kIOAnalogRow);
    ExpectScreen("io_inputs_io_board_sensor_setup");
}

TEST_F(IOInputsImages, IOBoardInputsOfARevisionHBoard)
{
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(board->command("set 356 " + std::to_string(int('H'))), "ok");
    Frame::Pages::Page& page = ShowPage(Application::ScreenNo::IOScreen2);
    ASSERT_FALSE(device->IsBoardRevJOrHigher);
    Select(page, kIOAirRow);
    ExpectScreen("io_inputs_io_board_revision_h");
}

class SensorAnalogImages : public IOInputsImages {
protected:
    SensorAnalogImages() { sensorBoard = true; }
};

TEST_F(SensorAnalogImages, SensorBoardAnalogInputsAfterTheThirdWasRenamed)
{
    Frame::Pages::Page& page = ShowPage(Application::ScreenNo::IOScreen6);
    page.LR.VerticalList.OnSetSelectedItem(kFirstAnalogRow + 2);
    ASSERT_TRUE(harness->RunKeyScript("Ok pass:4"));
    auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
    ASSERT_NE(editor, nullptr);
    editor->FieldValue.OnSetString(u"Diesel");
    ASSERT_TRUE(harness->RunKeyScript("Ok pass:6"));
    ASSERT_EQ(Top(), &page);
    ExpectScreen("io_inputs_sensor_analog_renamed");
}

}  // namespace
}  // namespace guitest
