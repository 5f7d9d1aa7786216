// The drop-down list on the rig (tests/gui/global/gui_rig.h): a drop-down in
// a page of a test screen pushed on the real root, entries from a plain item
// source, keys as harness key words in 50 ms passes, and what is shown read
// from the views (the open list's rows, its scroll offset and bounds, the
// head's texts).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/bridge/device_class.h"
#include "gui/editors/drop_down.h"
#include "gui/global/lr_global.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

using Widgets::DDItem;
using Widgets::DDItemList;
using Widgets::DropDown;

std::string Utf8(const XString& s) { return EwStringToUtf8(s); }

// Entries "Entry 0", "Entry 1" ... or given texts.
class Entries : public Widgets::DDData {
public:
    std::vector<XString> texts;
    XString GetStrDataByIndex(int32_t aIndex) override
    {
        return aIndex >= 0 && size_t(aIndex) < texts.size() ? texts[size_t(aIndex)] : XString();
    }
    int32_t GetNoOfItems() override { return int32_t(texts.size()); }
};

// The page: the drop-down and the row it holds (its Outlet).
class Page : public Core::Group {
public:
    Page()
    {
        OnSetBounds({0, 0, 800, 480});
        DropDownList.SetName("DropDownList");
        DropDownList.OnSetBounds({100, 100, 500, 140});
        Add(&DropDownList);
        DropDownList.OnSetOutlet(EwNewRef(this, &Page::OnGetSelectedItem, &Page::OnSetSelectedItem));
    }
    int32_t OnGetSelectedItem() const { return SelectedItem; }
    void OnSetSelectedItem(int32_t value) { SelectedItem = value; }
    DropDown DropDownList;
    int32_t SelectedItem = 0;
};

// A screen that embeds the page: a list editor (it hears of keys and
// closes), or, with `editor` false, any other screen.
class Screen : public Core::Group, public Widgets::ListEditorOwner {
public:
    Screen()
    {
        OnSetBounds({0, 0, 800, 480});
        KeyHandler.OnSetFilter(CoreKeyCodeAnyKey);
        KeyHandler.OnRelease = EwNewSlot(this, &Screen::onKeyRelease);
        Add(&PageView);
    }
    Core::KeyPressHandler& ListKeyHandler() override { return KeyHandler; }
    void onKeyRelease(XObject*) override { released.push_back(KeyHandler.Code); }
    void DropDownListClose(XObject*) override
    {
        closes.push_back(PageView.SelectedItem);
        if (reopenOnClose)
            PageView.DropDownList.ShowList();
    }

    // With reopenOnFocus, the screen opens its list again the moment it
    // regains the focus (inside the close of the list's layer).
    void UpdateViewState(int32_t state) override
    {
        if ((state & CoreViewStateFocused) && reopenOnFocus)
            PageView.DropDownList.ShowList();
    }

    Core::KeyPressHandler KeyHandler{this};
    Page PageView;
    bool reopenOnFocus = false;
    std::vector<int32_t> released;
    std::vector<int32_t> closes;  // the page's row at each close
    bool reopenOnClose = false;
};

class OtherScreen : public Core::Group {
public:
    OtherScreen()
    {
        OnSetBounds({0, 0, 800, 480});
        Add(&PageView);
    }
    Page PageView;
};

class DropDownList : public BootedRig {
protected:
    void SetUp() override
    {
        BootedRig::SetUp();
        if (HasFatalFailure())
            return;
        home = Top();
        screen = EwNewObject<Screen>();
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(1);
    }

    DropDown& Drop() { return screen->PageView.DropDownList; }
    // n entries, or the texts given.
    void Give(int n)
    {
        XPtr<Entries> source = EwNewObject<Entries>();
        for (int i = 0; i < n; ++i)
            source->texts.push_back(EwNewStringUtf8("Entry " + std::to_string(i)));
        Drop().OnSetData(source.get());
        harness->RunPasses(1);
    }
    void Give(const std::vector<std::string>& texts)
    {
        XPtr<Entries> source = EwNewObject<Entries>();
        for (const std::string& t : texts)
            source->texts.push_back(EwNewStringUtf8(t));
        Drop().OnSetData(source.get());
        harness->RunPasses(1);
    }
    // Opened and let slide until it takes keys.
    void Open()
    {
        Drop().ShowList();
        ASSERT_TRUE(RunUntil([&] { return ListSettled(harness->Root()) && ListOnTop(harness->Root()); }, 20));
        harness->RunPasses(1);
    }
    DDItemList* List() { return ListOnTop(harness->Root()); }
    // The items of the rows on the screen, top to bottom.
    std::vector<int32_t> RowsShown()
    {
        std::vector<int32_t> items;
        DDItemList* list = List();
        const XRect area = list ? list->VerticalList.OnGetBounds() : XRect();
        for (int32_t i = 0; list && i < list->VerticalList.CountViews(); ++i) {
            Core::View* row = list->VerticalList.GetViewAtIndex(i);
            const XRect b = row->OnGetBounds();
            // Wholly inside the list's area.
            if (b.Point1.Y >= 0 && b.Point2.Y <= area.H())
                items.push_back(list->VerticalList.GetItemOfView(row));
        }
        return items;
    }
    void Keys(const std::string& keys) { ASSERT_TRUE(harness->RunKeyScript(keys + " pass:1")) << keys; }

    XPtr<Screen> screen;
    Core::Group* home = nullptr;
};

// ---- Opening ----

TEST_F(DropDownList, TheSelectedRowDecidesWhatTheOpenListShows)
{
    struct Case {
        int selected;
        std::vector<int32_t> shown;
        int32_t offset;
    };
    for (const Case& c : {Case{5, {5, 6, 7, 8}, -100}, Case{8, {6, 7, 8, 9}, -120}, Case{2, {0, 1, 2, 3}, 0},
                          Case{3, {0, 1, 2, 3}, 0}, Case{9, {6, 7, 8, 9}, -120}}) {
        SCOPED_TRACE(c.selected);
        Give(10);
        screen->PageView.SelectedItem = c.selected;
        Open();
        ASSERT_NE(List(), nullptr);
        EXPECT_EQ(List()->OnGetSelectedItem(), c.selected);
        EXPECT_EQ(List()->VerticalList.OnGetScrollOffset(), c.offset);
        EXPECT_EQ(RowsShown(), c.shown);
        // More than four rows: the scroll bar shows.
        EXPECT_TRUE(List()->Scrollbar.OnGetVisible() && List()->ScrollBorder.OnGetVisible());
        Drop().ShowList();
        ASSERT_TRUE(RunUntil([&] { return !Drop().List; }, 20));
    }
}

TEST_F(DropDownList, AShortListOpensToItsRowsAndKeepsThatHeight)
{
    Give(3);
    EXPECT_EQ(Drop().ListHeight, 80);
    Drop().ShowList();
    // It slides: part of the way after one pass, all of it after 250 ms.
    harness->RunPasses(2);
    ASSERT_NE(List(), nullptr);
    EXPECT_GT(List()->OnGetBounds().H(), 0);
    EXPECT_LT(List()->OnGetBounds().H(), 60);
    harness->RunPasses(5);
    // Below the head, as wide as the head.
    EXPECT_EQ(List()->OnGetBounds(), XRect(100, 140, 500, 200));
    EXPECT_EQ(Drop().ListHeight, 60);
    EXPECT_EQ(RowsShown(), (std::vector<int32_t>{0, 1, 2}));
    // Four rows or fewer: no scroll bar.
    EXPECT_FALSE(List()->Scrollbar.OnGetVisible() || List()->ScrollBorder.OnGetVisible());
    Drop().ShowList();
    ASSERT_TRUE(RunUntil([&] { return !Drop().List; }, 20));
    EXPECT_EQ(Drop().ListHeight, 60);
    EXPECT_EQ(Top(), screen.get());
}

TEST_F(DropDownList, AListThatWouldLeaveTheScreenIsCutAtItsBottom)
{
    Drop().OnSetBounds({100, 420, 500, 460});
    Give(10);
    Open();
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->OnGetBounds(), XRect(100, 460, 500, 480));
    // Opening upwards instead: above the head, whole.
    Drop().ShowList();
    ASSERT_TRUE(RunUntil([&] { return !Drop().List; }, 20));
    Drop().TopDown = false;
    Open();
    EXPECT_EQ(List()->OnGetBounds(), XRect(100, 340, 500, 420));
}

TEST_F(DropDownList, NothingOpensWithoutAnItemSourceOrARoot)
{
    Drop().ShowList();
    harness->RunPasses(2);
    EXPECT_EQ(Drop().List, nullptr);
    EXPECT_EQ(Top(), screen.get());

    Give(4);
    const XWeak<Core::Root> root = device->RootScreen;
    device->RootScreen = XWeak<Core::Root>();
    Drop().ShowList();
    Drop().showHideList(nullptr);
    device->RootScreen = root;
    harness->RunPasses(2);
    EXPECT_EQ(Drop().List, nullptr);
    EXPECT_EQ(Top(), screen.get());
    EXPECT_TRUE(screen->closes.empty());
}

// ---- Keys ----

TEST_F(DropDownList, UpAndDownWrapAround)
{
    Give(6);
    Open();
    Keys("Up");
    EXPECT_EQ(List()->OnGetSelectedItem(), 5);
    EXPECT_EQ(RowsShown(), (std::vector<int32_t>{2, 3, 4, 5}));
    Keys("Down");
    EXPECT_EQ(List()->OnGetSelectedItem(), 0);
    EXPECT_EQ(RowsShown(), (std::vector<int32_t>{0, 1, 2, 3}));
    Keys("Down Down");
    EXPECT_EQ(List()->OnGetSelectedItem(), 2);
    // Moving the highlight chooses nothing.
    EXPECT_EQ(screen->PageView.SelectedItem, 0);
}

TEST_F(DropDownList, TheListTakesNoKeyInItsFirst250ms)
{
    Give(6);
    Drop().ShowList();
    // 200 ms after it was built: Down and Ok are not the list's.
    Keys("Down Ok");
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->OnGetSelectedItem(), 0);
    EXPECT_TRUE(screen->released.empty());
    EXPECT_EQ(screen->ListKeyPressed, 0);
    Keys("pass:1 Down");
    EXPECT_EQ(List()->OnGetSelectedItem(), 1);
}

TEST_F(DropDownList, OkAndF5GoToTheEditorWithTheListOpen)
{
    Give(6);
    Open();
    Keys("Down Ok");
    EXPECT_EQ(screen->released, (std::vector<int32_t>{CoreKeyCodeOk}));
    EXPECT_EQ(screen->ListKeyPressed, CoreKeyCodeOk);
    EXPECT_EQ(screen->KeyHandler.Code, CoreKeyCodeOk);
    EXPECT_TRUE(Drop().IsListOpen());
    EXPECT_EQ(screen->PageView.SelectedItem, 0) << "Ok chooses nothing itself";
    EXPECT_TRUE(screen->closes.empty());
    Keys("F5");
    EXPECT_EQ(screen->released, (std::vector<int32_t>{CoreKeyCodeOk, CoreKeyCodeF5}));
    EXPECT_EQ(screen->ListKeyPressed, CoreKeyCodeF5);
    EXPECT_TRUE(Drop().IsListOpen());
}

TEST_F(DropDownList, TheSoftKeysChooseTheRowAndCloseTheList)
{
    struct Case {
        const char* key;
        int32_t listKey;  // what the editor's ListKeyPressed holds after
    };
    for (const Case& c : {Case{"F1", CoreKeyCodeF1}, Case{"F2", 0}, Case{"F3", 0}, Case{"F4", 0}}) {
        SCOPED_TRACE(c.key);
        screen->ListKeyPressed = 0;
        screen->closes.clear();
        screen->PageView.SelectedItem = 1;
        Give(6);
        Open();
        Keys(std::string("Down ") + c.key);
        // The editor hears of the close at once, the row already chosen;
        // the list slides shut and goes.
        EXPECT_EQ(screen->closes, (std::vector<int32_t>{2}));
        EXPECT_EQ(screen->PageView.SelectedItem, 2);
        EXPECT_EQ(screen->ListKeyPressed, c.listKey);
        EXPECT_FALSE(Drop().IsListOpen());
        ASSERT_TRUE(RunUntil([&] { return !Drop().List; }, 20));
        EXPECT_EQ(Top(), screen.get());
        EXPECT_TRUE(screen->released.empty());
        // The head shows the row chosen.
        EXPECT_EQ(Utf8(Drop().ListText.OnGetString()), "Entry 2");
    }
}

TEST_F(DropDownList, UnderAnotherScreenOkIsDroppedAndTheSoftKeysChoose)
{
    XPtr<OtherScreen> other = EwNewObject<OtherScreen>();
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), other.get()));
    DropDown& drop = other->PageView.DropDownList;
    XPtr<Entries> source = EwNewObject<Entries>();
    source->texts = {u"a", u"b", u"c"};
    drop.OnSetData(source.get());
    drop.ShowList();
    ASSERT_TRUE(RunUntil([&] { return ListSettled(harness->Root()) && ListOnTop(harness->Root()); }, 20));
    Keys("Down Ok F5");
    EXPECT_TRUE(drop.IsListOpen());
    EXPECT_EQ(other->PageView.SelectedItem, 0);
    Keys("F3");
    EXPECT_FALSE(drop.IsListOpen());
    EXPECT_EQ(other->PageView.SelectedItem, 1);
}

// ---- Closing ----

TEST_F(DropDownList, AListOpenedAgainWhileItSlidesShutStaysAndIsNotAnsweredTwice)
{
    screen->reopenOnClose = true;
    Give(6);
    Open();
    Keys("Down F2");
    EXPECT_EQ(screen->closes, (std::vector<int32_t>{1}));
    // The editor opened it again as it closed: it slides open and stays.
    harness->RunPasses(8);
    ASSERT_NE(Drop().List, nullptr);
    EXPECT_TRUE(Drop().IsListOpen());
    EXPECT_EQ(List()->OnGetBounds().H(), 80);
    EXPECT_EQ(List()->OnGetSelectedItem(), 1);
    // An action of a list sliding shut is no choice.
    screen->reopenOnClose = false;
    Drop().ShowList();
    Drop().onActionDropDown(nullptr);
    Drop().onActionDropDown(nullptr);
    EXPECT_EQ(screen->closes, (std::vector<int32_t>{1}));
    ASSERT_TRUE(RunUntil([&] { return !Drop().List; }, 20));
}

TEST_F(DropDownList, AListOpenedAsTheEditorRegainsTheFocusIsKept)
{
    Give(6);
    Open();
    screen->reopenOnFocus = true;
    const DDItemList* first = List();
    Keys("F2");
    // Slid shut, its layer gone, and the new list open on the screen.
    harness->RunPasses(12);
    ASSERT_NE(Drop().List, nullptr);
    EXPECT_NE(Drop().List.get(), first);
    EXPECT_EQ(List(), Drop().List.get());
    EXPECT_TRUE(Drop().IsListOpen());
    EXPECT_EQ(Stack(), (std::vector<std::string>{ClassName(home), "Screen", "EventCatcher"}));
    // It closes as any list does.
    screen->reopenOnFocus = false;
    Drop().ShowList();
    ASSERT_TRUE(RunUntil([&] { return !Drop().List; }, 20));
    EXPECT_EQ(Top(), screen.get());
}

TEST_F(DropDownList, ADropDownThatGoesTakesItsListWithIt)
{
    Give(6);
    Open();
    global->CloseModalScreen(screen.get());
    screen = nullptr;
    harness->RunPasses(3);
    EXPECT_EQ(ListOnTop(harness->Root()), nullptr);
    EXPECT_EQ(Top(), home);
}

// ---- Wide entries ----

TEST_F(DropDownList, AWideEntryShowsThreeColumnsInItsRowAndInTheHead)
{
    Drop().isWideArray = true;
    Give({"3\x1F"
          "Diesel\x1F"
          "Fuel Oil",
          "6\x1F"
          "Petrol\x1F"
          "LPG",
          "10\x1F\x1F"});
    Open();
    auto* row = EwCastObject<DDItem>(List()->VerticalList.GetViewForItem(1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Utf8(row->Text1.OnGetString()), "6");
    EXPECT_EQ(Utf8(row->Text2.OnGetString()), "Petrol");
    EXPECT_EQ(Utf8(row->Text3.OnGetString()), "LPG");
    EXPECT_EQ(Utf8(row->Text.OnGetString()), "");
    auto* last = EwCastObject<DDItem>(List()->VerticalList.GetViewForItem(2));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Utf8(last->Text1.OnGetString()), "10");
    EXPECT_EQ(Utf8(last->Text2.OnGetString()) + Utf8(last->Text3.OnGetString()), "");
    Keys("Down F2");
    EXPECT_EQ(Utf8(Drop().ListText1.OnGetString()), "6");
    EXPECT_EQ(Utf8(Drop().ListText2.OnGetString()), "Petrol");
    EXPECT_EQ(Utf8(Drop().ListText3.OnGetString()), "LPG");
    EXPECT_EQ(Utf8(Drop().ListText.OnGetString()), "");
}

}  // namespace
}  // namespace guitest
