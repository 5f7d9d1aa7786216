// The menu row on the rig (gui_rig.h): five rows in a kit vertical list on a
// screen of its own, its selection moved by Up and Down through the
// harness's keys as a menu screen moves it. Checked: what a row shows of the
// texts it is given, the selection look by day and by night (the view tree
// and the pixels drawn) and the text view's wrap rule.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gui/global/qvr_resources.h"
#include "gui/widgets/menu_list_item.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

using Widgets::MenuListItem;
using Widgets::MenuRowDefaultText;

constexpr int32_t kRows = 5;
constexpr int32_t kRowHeight = 50;
constexpr int32_t kListLeft = 5, kListTop = 60;
constexpr uint32_t kNightStyle = 1u << 1;

std::string Utf8(const XString& s) { return EwStringToUtf8(s); }

// A menu screen: a background in the style's colour, the list, and a key
// handler that moves the list's selection with Up and Down.
class MenuScreen : public Core::Group {
public:
    MenuScreen()
    {
        OnSetBounds({0, 0, 800, 480});
        Background.OnSetBounds({0, 0, 800, 480});
        Background.OnSetColor(EwGetVariantOf(QVRResources::ColorRect2Day));
        List.SetName("Menu");
        List.OnSetBounds({kListLeft, kListTop, kListLeft + 790, kListTop + kRows * kRowHeight});
        List.OnSetItemHeight(kRowHeight);
        List.OnSetNoOfItems(kRows);
        List.OnSetItemClass(EwClassOf<MenuListItem>());
        List.OnSetSelectedItem(1);
        Keys.OnSetFilter(CoreKeyCodeAnyKey);
        Keys.OnPress = EwNewSlot(this, &MenuScreen::onKey);
        Add(&Background);
        Add(&List);
        List.OnSetOnLoadItem(EwNewSlot(this, &MenuScreen::onLoadItem));
    }

    void onLoadItem(XObject*)
    {
        auto* row = EwCastObject<MenuListItem>(List.View);
        if (!row)
            return;
        row->itemNo = List.Item;
        row->OnSetMenuString(EwNewStringUtf8("Entry " + std::to_string(List.Item + 1)));
    }

    void onKey(XObject*)
    {
        const int32_t at = List.OnGetSelectedItem();
        if (Keys.Code == CoreKeyCodeDown && at < kRows - 1)
            List.OnSetSelectedItem(at + 1);
        else if (Keys.Code == CoreKeyCodeUp && at > 0)
            List.OnSetSelectedItem(at - 1);
    }

    Views::Rectangle Background;
    Core::VerticalList List;
    Core::KeyPressHandler Keys{this};
};

class MenuRows : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        EndBootDisplay();
    }

    void TearDown() override
    {
        screen = nullptr;
        GuiRig::TearDown();
    }

    // The screen made and shown in the style set now.
    void Open()
    {
        screen = EwNewObject<MenuScreen>();
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(2);
    }

    // Keys through the harness, then a pass for the view states they leave.
    void Keys(const std::string& script)
    {
        ASSERT_TRUE(harness->RunKeyScript(script));
        harness->RunPasses(1);
    }

    MenuListItem* Row(int32_t item) { return EwCastObject<MenuListItem>(screen->List.GetViewForItem(item)); }

    // Each row as "text:marked:colour", marked when its rectangle is shown.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int32_t item = 0; item < kRows; ++item) {
            MenuListItem* row = Row(item);
            if (!row) {
                rows.push_back("(no row)");
                continue;
            }
            const GuiTest::ViewFacts marker = GuiTest::InspectView(row->BlueRectangle);
            const GuiTest::ViewFacts text = GuiTest::InspectView(row->Header);
            rows.push_back(text.text + ":" + (marker.shown ? "marked" : "plain") + ":"
                           + Views::DescribeColor(text.color));
        }
        return rows;
    }

    // The pixel drawn inside the left end of an item's rectangle, where no
    // text reaches, as 0xRRGGBB.
    uint32_t MarkerPixel(int32_t item)
    {
        harness->RunPasses(1);
        const int32_t x = kListLeft + 190;
        const int32_t y = kListTop + item * kRowHeight + 12;
        return harness->Screen().Row(y)[x] & 0xFFFFFFu;
    }

    static uint32_t Rgb(XColor c) { return uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue; }

    XPtr<MenuScreen> screen;
};

// ---- Texts ----

TEST_F(MenuRows, ARowMadeByTheListHasTheRowsLayoutAndShowsItsItem)
{
    Open();
    MenuListItem* row = Row(2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->OnGetBounds(), XRect(0, 100, 790, 150));
    const GuiTest::ViewFacts marker = GuiTest::InspectView(row->BlueRectangle);
    EXPECT_EQ(marker.absoluteBounds, XRect(5 + 184, 160 + 8, 5 + 590, 160 + 42));
    EXPECT_EQ(Views::DescribeColor(marker.color), "#3A3A3AFF");
    const GuiTest::ViewFacts text = GuiTest::InspectView(row->Header);
    EXPECT_EQ(text.absoluteBounds, XRect(5 + 152, 160 - 3, 5 + 622, 160 + 50));
    EXPECT_EQ(row->Header.OnGetAlignment(), ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter);
    EXPECT_EQ(row->Header.OnGetFont(), &QVRResources::FontL());
    EXPECT_EQ(text.text, "Entry 3");
    EXPECT_EQ(row->Header.QVRField, -1) << "the row's text is never bound to a field";
}

TEST_F(MenuRows, TheDefaultTextBeforeAnyOtherLeavesTheRowEmpty)
{
    auto row = EwNewObject<MenuListItem>();
    const XString fallback = EwLoadString(MenuRowDefaultText);
    EXPECT_EQ(Utf8(row->MenuString), Utf8(fallback));
    EXPECT_EQ(Utf8(row->Header.OnGetString()), "") << "a new row shows nothing";
    row->OnSetMenuString(fallback);
    EXPECT_EQ(Utf8(row->Header.OnGetString()), "");
    // Once another text has been shown, the default is a text like any other.
    row->OnSetMenuString(u"Setup");
    EXPECT_EQ(Utf8(row->Header.OnGetString()), "Setup");
    row->OnSetMenuString(fallback);
    EXPECT_EQ(Utf8(row->Header.OnGetString()), Utf8(fallback));
    EXPECT_EQ(Utf8(row->MenuString), Utf8(fallback));
}

TEST_F(MenuRows, TheSameTextAgainDoesNotTouchTheTextView)
{
    Open();
    MenuListItem* row = Row(0);
    ASSERT_NE(row, nullptr);
    // What the view shows now is not the row's text; setting the row's own
    // text again must leave it alone, a new text replaces it.
    row->Header.OnSetString(u"Put here by the screen");
    row->OnSetMenuString(u"Entry 1");
    EXPECT_EQ(Utf8(row->Header.OnGetString()), "Put here by the screen");
    row->OnSetMenuString(u"Entry 1b");
    EXPECT_EQ(Utf8(row->Header.OnGetString()), "Entry 1b");
    EXPECT_EQ(Utf8(row->MenuString), "Entry 1b");
    // The list reloading the row sets the text again from its loader.
    screen->List.InvalidateItems(0, 0);
    EXPECT_EQ(Utf8(row->Header.OnGetString()), "Entry 1");
}

// The text view's wrap rule applies to the row's text: a text wider than the
// row's text view that holds the wrap mark is wrapped in the extra-small
// font; anything else keeps the row's font on one line.
struct WrapCase {
    const char* name;
    const char16_t* text;
    bool wrapped;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class MenuRowWrap : public MenuRows, public ::testing::WithParamInterface<WrapCase> { };

TEST_P(MenuRowWrap, TheRowsTextFollowsTheTextViewsWrapRule)
{
    Open();
    MenuListItem* row = Row(1);
    ASSERT_NE(row, nullptr);
    const WrapCase& c = GetParam();
    row->OnSetMenuString(c.text);
    harness->RunPasses(1);
    EXPECT_EQ(row->Header.OnGetFont(), c.wrapped ? &QVRResources::FontXS1() : &QVRResources::FontL());
    if (c.wrapped)
        EXPECT_GE(row->Header.GetNoOfRows(), 2);
    else
        EXPECT_EQ(row->Header.GetNoOfRows(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MenuRowWrap,
    ::testing::Values(
        WrapCase{"ShortWithMark", u"Print~Setup", false},
        WrapCase{"WideWithMark",
                 u"Configuration of the header lines of the delivery ticket~and of the footer lines printed at its end",
                 true},
        WrapCase{"WideWithoutMark", u"Configuration of the delivery ticket header and footer lines", false}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- Selection, by day and by night ----

struct StyleCase {
    const char* name;
    uint32_t styles;
    const char* plainText;  // the main text colour of the style
    XColor marker;          // the selection rectangle's colour of the style
};
void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class MenuRowSelection : public MenuRows, public ::testing::WithParamInterface<StyleCase> { };

TEST_P(MenuRowSelection, TheSelectedRowIsMarkedWithWhiteTextAndTheOthersFollowTheStyle)
{
    const StyleCase& c = GetParam();
    EwSetStyles(c.styles);
    Open();
    const std::string plain = std::string(":plain:") + c.plainText;
    const std::string marked = ":marked:#FFFFFFFF";
    const uint32_t background = Rgb(EwGetVariantOf(QVRResources::ColorRect2Day));
    const auto expectSelected = [&](int32_t selected) {
        std::vector<std::string> want;
        for (int32_t item = 0; item < kRows; ++item)
            want.push_back("Entry " + std::to_string(item + 1) + (item == selected ? marked : plain));
        EXPECT_EQ(Rows(), want);
        for (int32_t item = 0; item < kRows; ++item)
            EXPECT_EQ(MarkerPixel(item), item == selected ? Rgb(c.marker) : background) << "row " << item;
    };
    expectSelected(1);
    Keys("Down Down");
    EXPECT_EQ(screen->List.OnGetSelectedItem(), 3);
    expectSelected(3);
    Keys("Up Up Up");
    expectSelected(0);
}

INSTANTIATE_TEST_SUITE_P(Styles, MenuRowSelection,
                         ::testing::Values(StyleCase{"Day", 0, "#000000FF", XColor::Rgb(0x3A3A3A)},
                                           StyleCase{"Night", kNightStyle, "#FFFFFFFF", XColor::Rgb(0x475A67)}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MenuRows, ARowLosingTheSelectionTakesTheTextColourOfTheStyleInForce)
{
    Open();
    ASSERT_EQ(Rows()[1], "Entry 2:marked:#FFFFFFFF");
    // Night falls while the menu is open: the row the selection leaves
    // shows the night's text colour, not the day's it was made with.
    harness->Root().OnSetStyles(kNightStyle);
    Keys("Down");
    EXPECT_EQ(Rows()[1], "Entry 2:plain:#FFFFFFFF");
    EXPECT_EQ(Rows()[2], "Entry 3:marked:#FFFFFFFF");
    // And day again.
    harness->Root().OnSetStyles(0);
    Keys("Up");
    EXPECT_EQ(Rows()[2], "Entry 3:plain:#000000FF");
    EXPECT_EQ(Rows()[1], "Entry 2:marked:#FFFFFFFF");
}

}  // namespace
}  // namespace guitest
