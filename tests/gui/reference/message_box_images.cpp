// The scrolling message box as drawn, against its reference images: the
// price-preset warning (it fits: Ok alone), and a text of 15 rows at its top
// and scrolled to its end. The box is opened as its openers open it: screen
// 12 of the screen table, given its command.
#include <string>

#include "gui/bridge/screen_table.h"
#include "gui/dialogs/scrolling_confirmation_screen.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

using Application::ScrollingConfirmationScreen;

// Opens the box as its openers do and lets it take the focus.
ScrollingConfirmationScreen* OpenBox(Application::LRGlobal& global, GuiTest::Harness& harness, uint8_t command)
{
    XPtr<Core::Group> screen = Application::ScreenTable::New(12);
    auto* box = EwCastObject<ScrollingConfirmationScreen>(screen);
    EXPECT_NE(box, nullptr);
    if (!box)
        return nullptr;
    box->OnSetCommand(command);
    EXPECT_TRUE(global.LoadNewScreen(global.GetRootScreen(), screen.get()));
    harness.RunPasses(2);
    EXPECT_EQ(harness.Root().GetModalGroup(), box);
    return box;
}

// The warning's box with a text of 15 numbered rows of its own.
ScrollingConfirmationScreen* OpenFifteenRows(Application::LRGlobal& global, GuiTest::Harness& harness)
{
    ScrollingConfirmationScreen* box = OpenBox(global, harness, 58);
    if (!box)
        return nullptr;
    std::string text;
    for (int i = 1; i <= 15; ++i)
        text += (i > 1 ? "\n" : "") + std::string("Row ") + std::to_string(i) + " of 15";
    box->InfoText.OnSetString(EwNewStringUtf8(text));
    harness.RunPasses(2);
    EXPECT_EQ(box->InfoText.GetNoOfRows(), 15);
    return box;
}

TEST_F(ReferenceImages, MessageBoxPriceWarning)
{
    Boot();
    ASSERT_NE(OpenBox(*global, *harness, 58), nullptr);
    ExpectScreen("message_box_58");
}

TEST_F(ReferenceImages, MessageBoxFifteenRowsAtTheTop)
{
    Boot();
    ASSERT_NE(OpenFifteenRows(*global, *harness), nullptr);
    ExpectScreen("message_box_15_top");
}

TEST_F(ReferenceImages, MessageBoxFifteenRowsAtTheEnd)
{
    Boot();
    ScrollingConfirmationScreen* box = OpenFifteenRows(*global, *harness);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(harness->RunKeyScript("F5 pass:2"));
    ASSERT_EQ(box->ScrolledLines, 4);
    ExpectScreen("message_box_15_end");
}

}  // namespace
}  // namespace guitest
