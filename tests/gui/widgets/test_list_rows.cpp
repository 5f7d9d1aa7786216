// The base row, the vertical list of the legally relevant screens and the
// wide and simple rows on the rig (gui_rig.h), in a screen group of their own
// on the root: the split-column flags, the current item, the step that keeps
// the selection on an editable row (over the real edit rights of real
// fields), and the backgrounds and text colours of the rows as the view tree
// and the screen show them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/field_views.h"
#include "gui/global/qvr_resources.h"
#include "gui/widgets/list_item.h"
#include "gui/widgets/lr_vertical_list.h"
#include "gui/widgets/simple_list_item.h"
#include "gui/widgets/wide_list_item.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

using Widgets::ListItem;
using Widgets::LRVerticalList;
using Widgets::LRWideListItem;
using Widgets::SimpleListItem;

constexpr int32_t kNoField = -1;
// A field the operator may always edit, and one nobody may.
constexpr int32_t kEditable = QVRF_EnableLowPowerMode;
constexpr int32_t kLocked = QVRF_R100_0;

std::string Hex(XColor c) { return Views::DescribeColor(c); }

// A row of a legally relevant list as the field rows are to the global
// object: a base row with the field it shows (kNoField: a label row).
class FieldRow : public ListItem, public Application::LegallyRelevantRow {
public:
    int32_t ItemNumber() const override { return itemNo; }
    int32_t BoundField() const override { return field; }
    XString LabelString() const override { return XString(); }
    void UpdateViewState(int32_t state) override { ListItem::UpdateViewState(state); }
    int32_t field = kNoField;
};

// The screen's item loader: each row gets its item number and the field of
// its item.
class Loader : public XObject {
public:
    void Load(XObject* sender)
    {
        auto* list = EwCastObject<Core::VerticalList>(sender);
        auto* row = EwCastObject<FieldRow>(list->View);
        row->itemNo = list->Item;
        const auto at = fields.find(list->Item);
        row->field = at == fields.end() ? kNoField : at->second;
    }
    std::map<int32_t, int32_t> fields;
};

// Moves the selection of a kit list with Up and Down, as the list screens do.
class Mover : public XObject {
public:
    void Press(XObject* sender)
    {
        auto* handler = EwCastObject<Core::KeyPressHandler>(sender);
        const int32_t step = handler->Code == CoreKeyCodeDown ? 1 : handler->Code == CoreKeyCodeUp ? -1 : 0;
        list->OnSetSelectedItem(list->OnGetSelectedItem() + step);
    }
    Core::VerticalList* list = nullptr;
};

class ListRows : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        if (HasFatalFailure())
            return;
        EndBootDisplay();
        screen = PlainScreen(XColor::Rgb(0xE8E8E8));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
    }

    void TearDown() override
    {
        handler = nullptr;
        mover = nullptr;
        loader = nullptr;
        screen = nullptr;
        GuiRig::TearDown();
    }

    // A legally relevant list of `count` field rows of 24 px at the list
    // screens' place, the field of each item from `fields` (the others are
    // label rows).
    LRVerticalList* FieldList(int32_t count, std::map<int32_t, int32_t> fields)
    {
        auto list = EwNewObject<LRVerticalList>();
        loader = EwNewObject<Loader>();
        loader->fields = std::move(fields);
        list->SetName("List");
        list->OnSetBounds({10, 55, 790, 440});
        list->OnSetItemHeight(24);
        list->OnSetItemClass(EwClassOf<FieldRow>());
        list->OnSetOnLoadItem(EwNewSlot(loader.get(), &Loader::Load));
        list->OnSetNoOfItems(count);
        screen->Add(list.get());
        harness->RunPasses(2);
        return list.get();
    }

    // A kit list of `count` rows of class T, `height` px each, at `bounds`,
    // whose selection Up and Down move.
    template <class T>
    Core::VerticalList* KitList(XRect bounds, int32_t height, int32_t count)
    {
        auto list = EwNewObject<Core::VerticalList>();
        list->SetName("List");
        list->OnSetBounds(bounds);
        list->OnSetItemHeight(height);
        list->OnSetItemClass(EwClassOf<T>());
        list->OnSetNoOfItems(count);
        list->OnSetSelectedItem(0);
        screen->Add(list.get());
        mover = EwNewObject<Mover>();
        mover->list = list.get();
        handler = std::make_unique<Core::KeyPressHandler>(screen.get());
        handler->OnPress = EwNewSlot(mover.get(), &Mover::Press);
        return list.get();
    }

    // The row of an item.
    template <class T>
    static T* Row(Core::VerticalList* list, int32_t item)
    {
        return EwCastObject<T>(list->GetViewForItem(item));
    }

    // A pixel of the screen as last drawn, 0xRRGGBB.
    uint32_t Pixel(int32_t x, int32_t y) { return harness->Screen().Row(y)[x] & 0xFFFFFFu; }
    static uint32_t Rgb(XColor c) { return (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue; }

    XPtr<Core::Group> screen;
    XPtr<Loader> loader;
    XPtr<Mover> mover;
    std::unique_ptr<Core::KeyPressHandler> handler;
};

// ---- The base row ----

TEST_F(ListRows, BaseRowStartsAsABare300By200Row)
{
    XPtr<ListItem> row = EwNewObject<ListItem>();
    EXPECT_EQ(row->OnGetBounds(), XRect(0, 0, 300, 200));
    EXPECT_FALSE(row->IsSplitItem || row->IsMenuItem || row->IsLabelItem || row->IsCheckedItem
                 || row->IsLeftSplitItemSelected || row->IsRightSplitItemSelected);
    row->OnSetIsSplitItem(true);
    row->OnSetIsMenuItem(true);
    row->OnSetIsLabelItem(true);
    row->OnSetIsCheckedItem(true);
    EXPECT_TRUE(row->IsSplitItem && row->IsMenuItem && row->IsLabelItem && row->IsCheckedItem);
    row->OnSetIsLabelItem(false);
    EXPECT_FALSE(row->IsLabelItem);
    EXPECT_TRUE(row->IsSplitItem && row->IsMenuItem && row->IsCheckedItem);
}

struct SplitCase {
    const char* name;
    bool left, right;  // before
    bool setLeft;      // which side is set
    bool value;
    bool leftAfter, rightAfter;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitSides : public ListRows, public ::testing::WithParamInterface<SplitCase> { };

TEST_P(SplitSides, AtMostOneSideIsSelected)
{
    const SplitCase& c = GetParam();
    XPtr<ListItem> row = EwNewObject<ListItem>();
    row->OnSetIsSplitItem(true);
    row->IsLeftSplitItemSelected = c.left;
    row->IsRightSplitItemSelected = c.right;
    if (c.setLeft)
        row->OnSetIsLeftSplitItemSelected(c.value);
    else
        row->OnSetIsRightSplitItemSelected(c.value);
    EXPECT_EQ(row->IsLeftSplitItemSelected, c.leftAfter);
    EXPECT_EQ(row->IsRightSplitItemSelected, c.rightAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitSides,
                         ::testing::Values(SplitCase{"LeftClearsRight", false, true, true, true, true, false},
                                           SplitCase{"RightClearsLeft", true, false, false, true, false, true},
                                           SplitCase{"LeftFromNone", false, false, true, true, true, false},
                                           SplitCase{"LeftAgainKeepsIt", true, false, true, true, true, false},
                                           SplitCase{"LeftOffLeavesRight", false, true, true, false, false, true},
                                           SplitCase{"RightOffLeavesLeft", true, false, false, false, true, false},
                                           SplitCase{"LeftOffWhenSelected", true, false, true, false, false, false},
                                           SplitCase{"RightOffWhenSelected", false, true, false, false, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- The legally relevant list ----

TEST_F(ListRows, CurrentItemSelectsOnlyWhenItChanges)
{
    XPtr<LRVerticalList> bare = EwNewObject<LRVerticalList>();
    EXPECT_EQ(bare->OnGetBounds(), XRect(0, 0, 300, 200));
    EXPECT_EQ(bare->CurrentItem, -1);

    LRVerticalList* list = FieldList(16, {});
    EXPECT_EQ(list->OnGetSelectedItem(), -1);
    list->OnSetCurrentItem(3);
    EXPECT_EQ(list->CurrentItem, 3);
    EXPECT_EQ(list->OnGetSelectedItem(), 3);
    harness->RunPasses(2);
    EXPECT_TRUE(GuiTest::InspectView(*list->GetViewForItem(3)).selected);

    // The selection moves on without the screen's current item (keys, the
    // editable-row step); the same current item again leaves it there.
    list->OnSetSelectedItem(5);
    list->OnSetCurrentItem(3);
    EXPECT_EQ(list->OnGetSelectedItem(), 5);
    harness->RunPasses(2);
    EXPECT_TRUE(GuiTest::InspectView(*list->GetViewForItem(5)).selected);
    EXPECT_FALSE(GuiTest::InspectView(*list->GetViewForItem(3)).selected);

    list->OnSetCurrentItem(7);
    EXPECT_EQ(list->OnGetSelectedItem(), 7);
    list->OnSetCurrentItem(-1);
    EXPECT_EQ(list->CurrentItem, -1);
    EXPECT_EQ(list->OnGetSelectedItem(), -1);
}

struct UpdateCase {
    const char* name;
    std::map<int32_t, int32_t> fields;  // item -> field; the others are label rows
    int32_t current;                    // the screen's current item
    int32_t selectedAfter;
};

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class UpdateSelection : public ListRows, public ::testing::WithParamInterface<UpdateCase> { };

TEST_P(UpdateSelection, KeepsTheSelectionOnAnEditableRow)
{
    const UpdateCase& c = GetParam();
    ASSERT_TRUE(global->IsFieldEditable(kEditable)) << "the rig's rights changed";
    ASSERT_FALSE(global->IsFieldEditable(kLocked)) << "the rig's rights changed";
    LRVerticalList* list = FieldList(16, c.fields);
    list->OnSetCurrentItem(c.current);
    list->Update();
    EXPECT_EQ(list->OnGetSelectedItem(), c.selectedAfter);
    EXPECT_EQ(list->CurrentItem, c.current) << "the screen's current item is the screen's";
    harness->RunPasses(2);
    for (int32_t item = 0; item < 16; ++item)
        EXPECT_EQ(GuiTest::InspectView(*list->GetViewForItem(item)).selected, item == c.selectedAfter) << item;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateSelection,
    ::testing::Values(
        // The current row shows only a label: on to the first editable row.
        UpdateCase{"LabelRowMovesToFirstEditable", {{2, kLocked}, {4, kEditable}, {9, kEditable}}, 1, 4},
        // Its field may not be edited: the same.
        UpdateCase{"LockedRowMovesToFirstEditable", {{2, kLocked}, {4, kEditable}, {9, kEditable}}, 2, 4},
        // No row shows the current item: the same.
        UpdateCase{"NoRowMovesToFirstEditable", {{2, kLocked}, {4, kEditable}, {9, kEditable}}, -1, 4},
        // An editable current row keeps the selection, even below another.
        UpdateCase{"EditableRowStays", {{2, kLocked}, {4, kEditable}, {9, kEditable}}, 9, 9},
        // Nothing may be edited: the selection stays where it is.
        UpdateCase{"NothingEditableStays", {{2, kLocked}, {6, kLocked}}, 1, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// The rights are the register's: the same rows follow the security level.
TEST_F(ListRows, UpdateFollowsTheSecurityLevel)
{
    QVRFields::QVRField* guarded = global->GetQVRField(QVRF_TicketHeader);
    ASSERT_NE(guarded, nullptr);
    const int32_t needed = guarded->FieldSecurity;
    ASSERT_GE(needed, 1) << "a field any level may edit proves nothing";
    ASSERT_LT(needed, 8);
    LRVerticalList* list = FieldList(16, {{3, QVRF_TicketHeader}, {8, kEditable}});
    device->SystemSecurity = int8_t(needed);
    list->OnSetCurrentItem(3);
    list->Update();
    EXPECT_EQ(list->OnGetSelectedItem(), 3) << "level " << needed << " may edit it";
    device->SystemSecurity = int8_t(needed - 1);
    list->Update();
    EXPECT_EQ(list->OnGetSelectedItem(), 8) << "level " << needed - 1 << " may not";
}

// ---- The simple row ----

TEST_F(ListRows, SimpleRowIsDarkWhileSelectedAndLightOtherwise)
{
    Core::VerticalList* list = KitList<SimpleListItem>({5, 60, 795, 300}, 24, 5);
    auto* first = Row<SimpleListItem>(list, 0);
    auto* second = Row<SimpleListItem>(list, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->LeftLabel, EwLoadString(Widgets::RowInitialText));
    EXPECT_EQ(first->RightLabel, EwLoadString(Widgets::RowInitialText));
    first->OnSetLeftLabel(u"000123");
    first->OnSetRightLabel(u"2024-05-01");
    harness->RunPasses(3);
    const std::vector<Core::View*> lefts = GuiTest::FindViews(*screen, "LeftLabelText");
    const std::vector<Core::View*> rights = GuiTest::FindViews(*screen, "RightLabelText");
    ASSERT_EQ(lefts.size(), 5u);
    ASSERT_EQ(rights.size(), 5u);
    EXPECT_EQ(GuiTest::InspectView(*lefts[0]).text, "000123");
    EXPECT_EQ(GuiTest::InspectView(*rights[0]).text, "2024-05-01");
    EXPECT_EQ(GuiTest::InspectView(*lefts[1]).text, "Text");

    // A point of each row's background clear of its texts, on its top edge
    // (the rectangles shade down to the blue of their bottom corners).
    const uint32_t light = Rgb(EwGetVariantOf(QVRResources::ColorLightMenuRectDay));
    const uint32_t dark = Rgb(EwGetVariantOf(QVRResources::ColorDarkMenuRectDay));
    auto background = [&](int32_t item) { return Pixel(5 + 780, 60 + 24 * item); };
    // The kit's selection does not darken the row: only Selected does.
    EXPECT_EQ(background(0), light);
    EXPECT_EQ(background(1), light);
    for (bool selected : {true, false, true}) {
        SCOPED_TRACE(selected);
        second->OnSetSelected(selected);
        harness->RunPasses(3);
        EXPECT_EQ(GuiTest::InspectView(second->LightGreyRectangle).visible, !selected);
        EXPECT_TRUE(GuiTest::InspectView(second->DarkGreyRectangle).visible);
        EXPECT_EQ(background(1), selected ? dark : light);
        EXPECT_EQ(background(0), light);
        EXPECT_EQ(background(2), light);
    }
}

// ---- The wide row ----

TEST_F(ListRows, WideRowIsHighlightedWithWhiteTextsWhileSelected)
{
    Core::VerticalList* list = KitList<LRWideListItem>({5, 60, 795, 360}, 60, 5);
    for (int32_t item = 0; item < 5; ++item) {
        auto* row = Row<LRWideListItem>(list, item);
        ASSERT_NE(row, nullptr);
        row->NetworkNameText.OnSetString(u"Network");
        row->NetworkStatusText.OnSetString(u"Paired");
        row->InfoText.OnSetString(u"Info");
    }
    harness->RunPasses(3);
    const std::string white = Hex(Widgets::WideRowSelectedTextColor);
    const std::string black = Hex(EwGetVariantOf(QVRResources::ColorMainText));
    const uint32_t blue = Rgb(EwGetVariantOf(QVRResources::ColorHighlightMenuRectDay));
    const uint32_t light = Rgb(EwGetVariantOf(QVRResources::ColorLightMenuRectDay));
    // What the tree and the screen show of each row: highlighted or not.
    auto expectRows = [&](int32_t selected) {
        for (int32_t item = 0; item < 5; ++item) {
            SCOPED_TRACE("item " + std::to_string(item));
            auto* row = Row<LRWideListItem>(list, item);
            const bool on = item == selected;
            EXPECT_EQ(GuiTest::InspectView(row->BlueRectangle).visible, on);
            for (Core::View* text :
                 std::vector<Core::View*>{&row->NetworkNameText, &row->NetworkStatusText, &row->InfoText})
                EXPECT_EQ(Hex(GuiTest::InspectView(*text).color), on ? white : black) << text->Name();
            EXPECT_EQ(Pixel(5 + 600, 60 + 60 * item), on ? blue : light);
        }
        // The bottom edge of the last row near the blue of the corners.
        const uint32_t bottom = Pixel(5 + 600, 60 + 60 * 4 + 59);
        EXPECT_LT(bottom >> 16, 0x60u) << std::hex << bottom;
        EXPECT_GT(bottom & 0xFFu, 0xF0u) << std::hex << bottom;
    };
    expectRows(0);
    ASSERT_TRUE(harness->RunKeyScript("Down Down pass:2"));
    EXPECT_EQ(list->OnGetSelectedItem(), 2);
    expectRows(2);
    ASSERT_TRUE(harness->RunKeyScript("Up pass:2"));
    expectRows(1);
}

}  // namespace
}  // namespace guitest
