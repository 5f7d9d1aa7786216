// The waste-oil setup on the rig over the real field layer, with one sensor
// board configured: the screen without a number in the screen table, its
// keys and rows; row 0's board and input by board; the three fields read
// again at each opening and each return from an editor, also when something
// else wrote them meanwhile; the board's editor going on to the input's list
// (never for no board), each board's own inputs offered and the choice
// written to the register; the threshold's editor in the volume unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_list_screen.h"
#include "gui/screens/services/waste_oil_setup.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using namespace Frame::Pages;
namespace R = Screens::WasteOilRows;
namespace No = Application::ScreenNo;

constexpr int kF1 = 0, kF3 = 2, kF4 = 3, kF5 = 4;

class WasteOilRig : public PageRig {
protected:
    void PrepareRecords() override
    {
        calibrationMode = true;
        ReadyRig::PrepareRecords();
        RigRecords::securityLevel = 3;
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_WasteOilThreshold, "250"), 0);
        RigRecords::ResetSelections();
    }

    // The setup opened as the services page opens it, over what is on top.
    Screens::WasteOilSetup& OpenSetup()
    {
        XPtr<Core::Group> screen = Application::ScreenTable::NewUnnumbered(No::WasteOilSetupAfter);
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(4);
        return TopPage<Screens::WasteOilSetup>();
    }
    // The interlock as the register holds it.
    static void Interlock(const std::string& board, const std::string& input)
    {
        ASSERT_EQ(SetRecord(QVRF_WasteOilInterlockBoard, board), 0) << board;
        ASSERT_EQ(SetRecord(QVRF_WasteOilInterlockIX, input), 0) << input;
    }
    // What row 0 should show: the board's name, and for a board, its input.
    std::string BoardAndInput(int boardNo, const std::string& input)
    {
        const std::string name = Option(QVRF_WasteOilInterlockBoard, boardNo);
        return boardNo == 0 ? name : name + " - " + input;
    }
    std::string TopList()
    {
        auto* editor = EwCastObject<Widgets::FieldListScreen>(TopScreenGroup());
        return editor && editor->QVRField ? std::to_string(editor->QVRField->FieldNum) : TopName();
    }
};

// The setup has no number of its own: it holds its place after the water
// sensor's setup. Heading, F1-F3 only, 16 rows of which only 0 and 1 show
// anything; Left and Right do nothing; F3 closes it and leaves the fields as
// they are.
TEST_F(WasteOilRig, TheUnnumberedSetupItsKeysAndRows)
{
    BootReadyOnTop();
    Interlock("1", "3");
    const std::vector<std::string> below = Stack();
    Screens::WasteOilSetup& page = OpenSetup();
    EXPECT_EQ(Application::ScreenTable::NumberOf(&page), -1);
    EXPECT_EQ(ClassName(&page), "WasteOilSetup");
    const auto& defs = Definitions();
    EXPECT_NE(std::find(defs.begin(), defs.end(), &Screens::WasteOilSetupDefinition()), defs.end());
    EXPECT_EQ(Heading(page), Text(QVRStringsWasteOilSetup));
    EXPECT_EQ(page.RowCount(), 16);
    EXPECT_EQ(Utf8(page.LR.Buttons[kF1].OnGetString()), Text(QVRStringsHomeButton));
    EXPECT_EQ(Utf8(page.LR.Buttons[kF3].OnGetString()), Text(QVRStringsCloseButton));
    EXPECT_TRUE(KeyShown(page, kF3));
    EXPECT_FALSE(KeyShown(page, kF4));
    EXPECT_FALSE(KeyShown(page, kF5));

    EXPECT_EQ(RowView(page, R::kInterlock).FieldNum, QVRF_WasteOilInterlockBoard);
    EXPECT_EQ(Label(page, R::kInterlock), FieldLabel(GUIF_WasteOilInterlockIX) + ":");
    EXPECT_EQ(Shown(page, R::kInterlock), BoardAndInput(1, "D-In4"));
    EXPECT_EQ(RowView(page, R::kThreshold).FieldNum, QVRF_WasteOilThreshold);
    EXPECT_EQ(Label(page, R::kThreshold), FieldLabel(QVRF_WasteOilThreshold) + ":");
    EXPECT_NE(Shown(page, R::kThreshold).find("250"), std::string::npos) << Shown(page, R::kThreshold);
    EXPECT_EQ(RowView(page, R::kThreshold).UnitOfMeasureField, QVRF_VolumeUOM);
    for (int32_t item = 2; item < 16; ++item) {
        EXPECT_EQ(RowView(page, item).FieldNum, -1) << item;
        EXPECT_EQ(Label(page, item), "") << item;
        EXPECT_EQ(Shown(page, item), "") << item;
    }

    const std::vector<std::string> stack = Stack();
    for (const char* key : {"Left", "Right"}) {
        Press(key);
        EXPECT_EQ(Stack(), stack) << key;
    }
    Press("F3");
    EXPECT_EQ(Stack(), below) << "F3 closes the setup";
    EXPECT_EQ(Record(QVRF_WasteOilInterlockBoard), "1");
    EXPECT_EQ(Record(QVRF_WasteOilInterlockIX), "3");
}

// Row 0 by board: no board shows its name alone; a board shows its name and
// the input the register holds, from that board's own list. Each opening
// reads the three fields again, so what another path wrote while the setup
// was closed shows (the input's name is on no row of its own).
TEST_F(WasteOilRig, EachOpeningShowsTheBoardAndInputTheRegisterHolds)
{
    struct Case {
        const char* board;
        const char* input;
        const char* threshold;
        std::string shown;
    };
    BootReadyOnTop();
    const std::vector<std::string> below = Stack();
    const Case cases[] = {
        {"0", "0", "100", BoardAndInput(0, "")},      {"1", "3", "250", BoardAndInput(1, "D-In4")},
        {"1", "5", "250", BoardAndInput(1, "D-In6")}, {"2", "2", "75", BoardAndInput(2, "D-SDXIn13")},
        {"0", "0", "75", BoardAndInput(0, "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("board ") + c.board + ", input " + c.input);
        Interlock(c.board, c.input);
        ASSERT_EQ(SetRecord(QVRF_WasteOilThreshold, c.threshold), 0);
        Screens::WasteOilSetup& page = OpenSetup();
        EXPECT_EQ(Shown(page, R::kInterlock), c.shown);
        EXPECT_EQ(Shown(GUIF_WasteOilInterlockIX), c.input);
        EXPECT_NE(Shown(page, R::kThreshold).find(c.threshold), std::string::npos) << Shown(page, R::kThreshold);
        Press("F3");
        ASSERT_EQ(Stack(), below);
    }
}

// The board's editor offers no board, the I/O board and the configured
// sensor board. No board writes 0 and asks nothing more; a board goes on at
// once to its inputs' list (the I/O board's six, the sensor board's four),
// and the input chosen is written to the register as its number on the
// board (the bit of the board's input word the register tests); back
// on the setup, row 0 shows both. The threshold's editor shows the volume
// unit.
TEST_F(WasteOilRig, TheBoardsEditorGoesOnToThatBoardsInputs)
{
    BootReadyOnTop();
    Interlock("1", "3");
    Screens::WasteOilSetup& page = OpenSetup();

    OkOn(page, R::kInterlock);
    EXPECT_EQ(TopList(), std::to_string(QVRF_WasteOilInterlockBoard));
    EXPECT_EQ(Options(),
              (std::vector<std::string>{Option(QVRF_WasteOilInterlockBoard, 0), Option(QVRF_WasteOilInterlockBoard, 1),
                                        Option(QVRF_WasteOilInterlockBoard, 2)}));
    Choose(Option(QVRF_WasteOilInterlockBoard, 0));
    BackOn(page);
    EXPECT_EQ(Record(QVRF_WasteOilInterlockBoard), "0");
    EXPECT_EQ(Shown(page, R::kInterlock), BoardAndInput(0, ""));

    const struct {
        int board;
        std::vector<std::string> inputs;
        const char* chosen;
        const char* written;
    } boards[] = {
        {2, {"D-SDXIn11", "D-SDXIn12", "D-SDXIn13", "D-SDXIn14"}, "D-SDXIn14", "3"},
        {1, {"D-In1", "D-In2", "D-In3", "D-In4", "D-In5", "D-In6"}, "D-In2", "1"},
    };
    for (const auto& b : boards) {
        SCOPED_TRACE("board " + std::to_string(b.board));
        OkOn(page, R::kInterlock);
        Choose(Option(QVRF_WasteOilInterlockBoard, b.board));
        ASSERT_TRUE(RunUntil([&] { return TopList() == std::to_string(GUIF_WasteOilInterlockIX); }, 100)) << TopList();
        EXPECT_EQ(Options(), b.inputs);
        Choose(b.chosen);
        BackOn(page);
        EXPECT_EQ(Record(QVRF_WasteOilInterlockBoard), std::to_string(b.board));
        EXPECT_EQ(Record(QVRF_WasteOilInterlockIX), b.written);
        EXPECT_EQ(Shown(page, R::kInterlock), BoardAndInput(b.board, b.chosen));
    }

    OkOn(page, R::kThreshold);
    EXPECT_EQ(EditorField(), QVRF_WasteOilThreshold);
    EXPECT_EQ(EditorUnit(), QVRF_VolumeUOM);
}

}  // namespace
}  // namespace guitest
