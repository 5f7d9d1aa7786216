// Views, the modal stack, focus, key routing, the vertical list and the
// dirty-area bookkeeping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/kit/harness/gui_harness.h"

namespace {

// Checks how a root hands focus, keys, scrolling and repaints to the views added to it. Test
// screens write their focus changes and key events to one shared log of strings, so a test can
// compare the exact order across several screens. The fixture empties that log and supplies a
// harness whose root the tests either drive directly or step through timed passes. The list,
// outline, drawing and layout tests look instead at loaded items, bounds, dirty areas and pixels.
std::vector<std::string>& log()
{
    // One list for the whole process, so entries outlive a test until the fixture clears them.
    static std::vector<std::string> l;
    return l;
}

// A screen that logs its focus changes and key slots.
class Screen : public Core::Group {
public:
    // Members are built in declaration order, so tag_ is ready before Keys and is destroyed after
    // it.
    explicit Screen(std::string tag = "s")
        : tag_(std::move(tag))
        , Keys(this)
    {
        OnSetBounds({0, 0, 800, 480});
        Keys.OnPress = EwNewSlot(this, &Screen::Press);
        Keys.OnRelease = EwNewSlot(this, &Screen::Release);
    }
    // Logs transitions, not calls: the new focus bit is compared with focused_, so a repeated
    // update with the same focus adds no entry.
    void UpdateViewState(int32_t state) override
    {
        const bool focused = state & CoreViewStateFocused;
        if (focused != focused_)
            log().push_back(tag_ + (focused ? "+focus" : "-focus"));
        // Stored before the self-close below, so that a focus loss arriving while EndModal runs
        // finds focused_ already true and gets logged.
        focused_ = focused;
        modal_ = state & CoreViewStateModal;
        if (focused && closeOnFocus) {
            // Closes itself from inside its own focus change.
            if (Core::Root* root = GetRoot()) {
                root->EndModal(this);
                root->Remove(this);
            }
        }
    }
    void Press(XObject* sender)
    {
        // The handler passes itself as sender. The cast is unchecked, so this slot may be
        // connected to a KeyPressHandler and nothing else.
        auto* h = static_cast<Core::KeyPressHandler*>(sender);
        log().push_back(tag_ + ".press" + std::to_string(h->Code) + (h->Repetition ? "r" : ""));
        if (openOnPress) {
            openOnPress->OnSetBounds({0, 0, 800, 480});
            GetRoot()->Add(openOnPress);
            GetRoot()->BeginModal(openOnPress);
        }
    }
    void Release(XObject* sender)
    {
        log().push_back(tag_ + ".release" + std::to_string(static_cast<Core::KeyPressHandler*>(sender)->Code));
    }
    bool focused_ = false;
    bool modal_ = false;
    bool closeOnFocus = false;
    // Not owned: the group must stay alive for as long as a press may open it.
    Core::Group* openOnPress = nullptr;

private:
    std::string tag_;

public:
    Core::KeyPressHandler Keys;
};

class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override { log().clear(); }
    // Must stay declared above root, whose initialiser calls h.Root().
    GuiTest::Harness h;
    Core::Root& root = h.Root();
    // The root gets a plain pointer, so the caller keeps the screen alive while it is shown.
    // Adding comes first, so the group is already in the tree when it turns modal.
    void push(Screen& s)
    {
        root.Add(&s);
        root.BeginModal(&s);
    }
};

TEST_F(ViewsTest, RemovingAModalGroupFromUnderTheTopKeepsTheFocusOnTop)
{
    Screen a("a"), b("b"), c("c");
    push(a);
    push(b);
    push(c);
    EXPECT_EQ(log(), (std::vector<std::string>{"a+focus", "a-focus", "b+focus", "b-focus", "c+focus"}));
    log().clear();
    // b sits between a and c on the modal stack, so taking it out must not disturb the focus c
    // holds.
    root.EndModal(&b);
    root.Remove(&b);
    EXPECT_TRUE(log().empty()) << "the top did not change";
    EXPECT_FALSE(b.modal_);
    EXPECT_EQ(root.GetModalGroup(), &c);
    // With b gone, the next group down is a, which is why b never shows up in the log here.
    root.EndModal(&c);
    EXPECT_EQ(log(), (std::vector<std::string>{"c-focus", "a+focus"})) << "refocused at once, loss first";
    EXPECT_EQ(root.GetModalGroup(), &a);
}

TEST_F(ViewsTest, AScreenThatClosesItselfOnRegainingFocusHandsItOnAtOnce)
{
    Screen a("a"), b("b"), c("c");
    push(a);
    push(b);
    push(c);
    // Set after the pushes; otherwise b would already close on its first focus, before c covers
    // it.
    b.closeOnFocus = true;
    log().clear();
    root.EndModal(&c);
    root.Remove(&c);
    // The first two entries come from c ending. b then closes itself within its own focus change,
    // which adds the last two, and the later removal of c adds none.
    EXPECT_EQ(log(), (std::vector<std::string>{"c-focus", "b+focus", "b-focus", "a+focus"}));
    EXPECT_EQ(root.GetModalGroup(), &a);
    EXPECT_EQ(b.OnGetOwner(), nullptr);
}

TEST_F(ViewsTest, KeysGoInnermostFirstAndAReleaseFollowsItsPress)
{
    Screen outer("outer");
    XPtr<Screen> inner = EwNewObject<Screen>("inner");
    // With this filter the inner screen takes Ok alone, so Up passes it by and reaches the outer
    // one although the inner has the focus.
    inner->Keys.OnSetFilter(CoreKeyCodeOk);
    inner->OnSetFocusable(true);
    outer.Add(inner.get());  // becomes the outer group's focus
    push(outer);
    Screen dialog("dialog");
    inner->openOnPress = &dialog;

    EXPECT_TRUE(root.DriveKeyboardHitting(CoreKeyCodeUp, 0, true));
    EXPECT_TRUE(root.DriveKeyboardHitting(CoreKeyCodeUp, 0, false));
    EXPECT_TRUE(root.DriveKeyboardHitting(CoreKeyCodeOk, 0, true));  // opens the dialog
    EXPECT_EQ(root.GetModalGroup(), &dialog);
    EXPECT_TRUE(root.DriveKeyboardHitting(CoreKeyCodeOk, 0, false));
    // Up is logged as 4 and Ok as 1. The inner press is written before the dialog opens, so the
    // focus changes follow it, and the release still goes to inner after the dialog has taken the
    // focus.
    EXPECT_EQ(log(),
              (std::vector<std::string>{"outer+focus", "inner+focus", "outer.press4", "outer.release4", "inner.press1",
                                        "outer-focus", "inner-focus", "dialog+focus", "inner.release1"}))
        << "the dialog opened by the press does not see its release";

    log().clear();
    EXPECT_FALSE(root.DriveKeyboardHitting(CoreKeyCodeF1, 0, false)) << "a release without a press is dropped";
    root.BeginAnimation();
    EXPECT_FALSE(root.DriveKeyboardHitting(CoreKeyCodeF1, 0, true)) << "keys are dropped while animating";
    // Ended before the next check, so that the refusal there is due to the disabled dialog and not
    // to the animation.
    root.EndAnimation();
    dialog.OnSetEnabled(false);
    EXPECT_FALSE(root.DriveKeyboardHitting(CoreKeyCodeF1, 0, true)) << "a disabled group takes no keys";
    EXPECT_TRUE(log().empty());
}

TEST_F(ViewsTest, AHeldKeyRepeatsToTheSameHandlerAndDigitsCarryTheirCharacter)
{
    Screen s("s");
    push(s);
    h.Key(CoreKeyCodeKey0 + 7, true);
    // Each pass stands for 50 ms. The repeats at 500 and 600 ms give the two "r" entries expected
    // below; one at 700 ms is not reached before the release.
    h.RunPasses(14);  // 700 ms held: the first repeat after 500 ms, then every 100 ms
    h.Key(CoreKeyCodeKey0 + 7, false);
    h.RunPasses(1);
    EXPECT_EQ(s.Keys.CharCode, u'7');
    EXPECT_EQ(log(), (std::vector<std::string>{"s+focus", "s.press17", "s.press17r", "s.press17r", "s.release17"}));
}

TEST_F(ViewsTest, APressWhoseReleaseNeverCameHoldsNoKeyOnceItsScreenHasGone)
{
    // A press taken by a screen that then closed, its release lost: the next
    // press of that key goes to the screen on top, not to the gone screen's
    // repeats, and its release follows it.
    Screen s("s");
    push(s);
    XPtr<Screen> gone = EwNewObject<Screen>("gone");
    push(*gone);
    EXPECT_TRUE(root.DriveKeyboardHitting(CoreKeyCodeF1, 0, true));
    root.EndModal(gone.get());
    root.Remove(gone.get());
    // Dropping the handle lets the reclaim destroy the screen itself, beyond taking it out of the
    // tree.
    gone = nullptr;
    (void)EwReclaimMemory();
    // The key still counts as held because no release came, even though its screen is gone.
    EXPECT_EQ(root.HeldKeys(), 1u);
    log().clear();
    EXPECT_TRUE(root.DriveKeyboardHitting(CoreKeyCodeF1, 0, true));
    EXPECT_TRUE(root.DriveKeyboardHitting(CoreKeyCodeF1, 0, false));
    // No "r" follows the code: the second press counts as new, not as a repeat of the lost one.
    EXPECT_EQ(log(), (std::vector<std::string>{"s.press26", "s.release26"}));
    EXPECT_EQ(root.HeldKeys(), 0u);
}

// A row that counts its loads.
class Row : public Core::Group {
public:
    // Shared by all rows and never reset by the class, so a test zeroes it before counting.
    static inline int made = 0;
    Row() { ++made; }
    int loads = 0;
    int item = -1;
    int32_t lastState = 0;
    void UpdateViewState(int32_t state) override { lastState = state; }
};

// Stands in for the list's user: the list names the item and its row through Item and View, and
// Load fills that row in. It derives from XObject so that a slot can point at it.
class ListOwner : public XObject {
public:
    Core::VerticalList list;
    std::vector<int> loaded;
    void Load(XObject*)
    {
        // Yields a row because the test sets Row as the item class.
        auto* row = EwCastObject<Row>(list.View);
        ++row->loads;
        row->item = list.Item;
        loaded.push_back(list.Item);
    }
};

TEST_F(ViewsTest, AVerticalListMakesRowsOnlyForVisibleItemsAndReusesThem)
{
    Row::made = 0;
    ListOwner o;
    o.list.OnSetBounds({0, 0, 200, 100});
    o.list.OnSetItemHeight(20);
    o.list.OnSetItemClass(EwClassOf<Row>());
    o.list.OnSetNoOfItems(1000);
    // Connected before the list joins the root, so the first loads are recorded too.
    o.list.OnSetOnLoadItem(EwNewSlot(&o, &ListOwner::Load));
    root.Add(&o.list);
    // A height of 100 over rows of 20 shows five items.
    EXPECT_EQ(o.list.CountViews(), 5);
    EXPECT_EQ(o.loaded, (std::vector<int>{0, 1, 2, 3, 4}));

    o.loaded.clear();
    // 40 / 20 moves two rows up. Items 2 to 4 keep their rows, so 5 and 6 are the ones to load.
    o.list.OnSetScrollOffset(-40);  // items 2..6
    EXPECT_EQ(o.loaded, (std::vector<int>{5, 6}));
    EXPECT_EQ(Row::made, 5) << "the rows of items 0 and 1 were reused";
    EXPECT_EQ(EwCastObject<Row>(o.list.GetViewAtIndex(0))->item, 2) << "children in item order";
    EXPECT_EQ(o.list.GetViewForItem(0), nullptr);

    o.loaded.clear();
    o.list.InvalidateItems(5, 5000);  // clamped to the visible rows
    EXPECT_EQ(o.loaded, (std::vector<int>{5, 6}));

    o.list.OnSetSelectedItem(3);
    auto* selected = EwCastObject<Row>(o.list.GetViewForItem(3));
    EXPECT_TRUE(selected->lastState & CoreViewStateSelected);
    o.list.OnSetSelectedItem(-1);
    EXPECT_FALSE(selected->lastState & CoreViewStateSelected);
    // Past the end the selection is clamped to the last item, 999, while -1 above clears it.
    o.list.OnSetSelectedItem(5000);
    EXPECT_EQ(o.list.OnGetSelectedItem(), 999);

    o.list.EnsureVisible(999);
    // The content is 20000 high and the view 100, so the offset is -19900, with the last item at
    // the bottom edge.
    EXPECT_EQ(o.list.OnGetScrollOffset(), -(1000 * 20 - 100));
    EXPECT_NE(o.list.GetViewForItem(999), nullptr);
    o.list.OnSetNoOfItems(0);
    EXPECT_EQ(o.list.CountViews(), 0);
    // The list is a member of a local object, so it leaves the root before that object is
    // destroyed.
    root.Remove(&o.list);
}

TEST_F(ViewsTest, AnOutlineScrollsItsEmbeddedViewsAndWalksThem)
{
    Core::Group part;
    part.OnSetBounds({0, 0, 800, 480});
    Core::Outline outline;
    outline.OnSetBounds({0, 50, 800, 440});
    Views::Text a, b, loose, c;
    // loose is left out of the embedding below, so the walk from a must skip it to reach b.
    for (auto* t : {&a, &b, &c})
        t->OnSetEmbedded(true);
    a.OnSetBounds({0, 60, 100, 90});
    part.Add(&outline);
    part.Add(&a);
    part.Add(&loose);
    part.Add(&b);
    Core::Outline second;
    part.Add(&second);
    part.Add(&c);
    root.Add(&part);
    // The order of the Add calls decides ownership: an outline has the embedded views that follow
    // it, up to the next outline.
    EXPECT_EQ(outline.FindNextView(nullptr, CoreViewStateEmbedded), &a);
    EXPECT_EQ(outline.FindNextView(&a, CoreViewStateEmbedded), &b);
    EXPECT_EQ(outline.FindNextView(&b, CoreViewStateEmbedded), nullptr) << "c belongs to the second outline";
    outline.OnSetScrollOffset({0, -20});
    // The scroll of -20 moves the top from 60 to 40 and the bottom from 90 to 70.
    EXPECT_EQ(a.GetAbsoluteBounds(), XRect(0, 40, 100, 70));
    root.Remove(&part);
}

TEST_F(ViewsTest, ChangesInvalidateOnlyTheirAreaAndAnIdlePassDrawsNothing)
{
    Views::Rectangle r1, r2;
    r1.OnSetBounds({10, 10, 20, 20});
    r2.OnSetBounds({100, 100, 120, 110});
    root.Add(&r1);
    root.Add(&r2);
    // Draws the areas dirtied by adding the rectangles, so that the checks below start from a
    // clean root.
    h.RunPasses(1);
    EXPECT_FALSE(root.DoesNeedUpdate());
    EXPECT_FALSE(h.Pass()) << "nothing changed, nothing drawn";

    r1.OnSetColor(r1.OnGetColor());
    EXPECT_FALSE(root.DoesNeedUpdate()) << "a setter with the same value changes nothing";
    // Hiding dirties the area once; the colour set afterwards must add no second one.
    r2.OnSetVisible(false);
    r2.OnSetColor(XColor::Rgb(0xFF0000));
    ASSERT_EQ(root.DirtyAreas().size(), 1u) << "a hidden view's change is not drawn";
    EXPECT_EQ(root.DirtyAreas()[0], XRect(100, 100, 120, 110));
    r1.OnSetColor(XColor::Rgb(0x00FF00));
    EXPECT_TRUE(h.Pass());
    EXPECT_EQ(h.Screen().Row(15)[15], 0xFF00FF00u);
    EXPECT_EQ(h.Screen().Row(105)[105], 0xFF000000u) << "the hidden rectangle left the root's background";

    // Many small changes stay within the bounded list. Each rectangle has a
    // colour of its own, none of them the root's black, so a rectangle whose
    // area the merging of dirty areas lost shows on the screen.
    auto colorOf = [](int i) { return 0x204060u + uint32_t(i) * 0x030507u; };
    std::vector<std::unique_ptr<Views::Rectangle>> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back(std::make_unique<Views::Rectangle>());
        // Each rectangle has its own 20-pixel column, so none covers another; number 39 starts at
        // x 780, y 1443 % 400 = 243.
        many.back()->OnSetBounds({i * 20, (i * 37) % 400, i * 20 + 5, (i * 37) % 400 + 5});
        many.back()->OnSetColor(XColor::Rgb(colorOf(i)));
        root.Add(many.back().get());
    }
    EXPECT_LE(root.DirtyAreas().size(), size_t(Core::Root::kMaxDirtyAreas));
    h.Pass();
    // Samples the middle of each 5 by 5 square, two pixels in from its corner.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(h.Screen().Row((i * 37) % 400 + 2)[i * 20 + 2], 0xFF000000u | colorOf(i))
            << "every rectangle was drawn: rectangle " << i;
    root.Remove(&r1);
    root.Remove(&r2);
    for (auto& r : many)
        root.Remove(r.get());
}

TEST_F(ViewsTest, InvalidateViewStateRunsUpdateViewStateInTheSignalPhase)
{
    Screen s("s");
    push(s);
    log().clear();
    int32_t calls = 0;
    class Counting : public Core::Group {
    public:
        int32_t* calls;
        void UpdateViewState(int32_t) override { ++*calls; }
    } g;
    // Set before the Add, since any state update dereferences this pointer.
    g.calls = &calls;
    s.Add(&g);
    // Joining the tree may itself update the state, so counting starts afresh here.
    calls = 0;
    g.InvalidateViewState();
    g.InvalidateViewState();
    EXPECT_EQ(calls, 0);
    // Both requests are still pending at this point and collapse into a single call.
    EwProcessSignals();
    EXPECT_EQ(calls, 1) << "forced once, even though nothing changed";
    s.Remove(&g);
}

TEST_F(ViewsTest, GroupsLayTheirChildrenOutByTheLayoutFlags)
{
    Core::Group g;
    g.OnSetBounds({0, 0, 100, 50});
    Views::Rectangle stretch, right, fixed;
    stretch.OnSetBounds({0, 0, 100, 50});
    stretch.OnSetLayout(63);
    right.OnSetBounds({90, 0, 100, 10});
    right.OnSetLayout(CoreLayoutAlignToRight | CoreLayoutAlignToTop);
    fixed.OnSetBounds({0, 0, 10, 10});
    fixed.OnSetLayout(CoreLayoutAlignToLeft | CoreLayoutAlignToTop);
    g.Add(&stretch);
    g.Add(&right);
    g.Add(&fixed);
    // The group grows by 100 across and 30 down. The right-aligned child keeps its width and moves
    // from 90 to 190, the stretched one takes up the growth, and the left-aligned one stays put.
    g.OnSetBounds({0, 0, 200, 80});
    EXPECT_EQ(stretch.OnGetBounds(), XRect(0, 0, 200, 80));
    EXPECT_EQ(right.OnGetBounds(), XRect(190, 0, 200, 10));
    EXPECT_EQ(fixed.OnGetBounds(), XRect(0, 0, 10, 10));
}

}  // namespace
