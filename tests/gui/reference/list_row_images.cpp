// The wide rows of the wireless screens and the simple rows of the ticket
// look-up list as drawn, against their reference images: on a screen of
// their own, a list of wide rows and a list of simple rows with one row
// selected in each, by day and by night.
#include <string>

#include "gui/global/qvr_resources.h"
#include "gui/widgets/simple_list_item.h"
#include "gui/widgets/wide_list_item.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class ListRowImages : public ReferenceImages, public ::testing::WithParamInterface<bool> { };

TEST_P(ListRowImages, WideAndSimpleRows)
{
    const bool night = GetParam();
    EndBootDisplay();
    // The style first: the rows take their colours as they are made.
    EwSetStyles(night ? 1u << 1 : 0u);
    XPtr<Core::Group> screen = PlainScreen(EwGetVariantOf(QVRResources::ColorRect2Day));

    auto wide = EwNewObject<Core::VerticalList>();
    wide->OnSetBounds({5, 10, 795, 190});
    wide->OnSetItemHeight(60);
    wide->OnSetItemClass(EwClassOf<Widgets::LRWideListItem>());
    wide->OnSetNoOfItems(3);
    wide->OnSetSelectedItem(1);
    screen->Add(wide.get());
    const char16_t* names[] = {u"Depot office", u"Truck 12 tablet", u"Yard printer"};
    const char16_t* states[] = {u"Paired", u"Connected", u"Unknown"};
    for (int32_t item = 0; item < 3; ++item) {
        auto* row = EwCastObject<Widgets::LRWideListItem>(wide->GetViewForItem(item));
        ASSERT_NE(row, nullptr);
        row->NetworkNameText.OnSetString(names[item]);
        row->NetworkStatusText.OnSetString(states[item]);
    }

    auto simple = EwNewObject<Core::VerticalList>();
    simple->OnSetBounds({5, 220, 795, 470});
    simple->OnSetItemHeight(24);
    simple->OnSetItemClass(EwClassOf<Widgets::SimpleListItem>());
    simple->OnSetNoOfItems(8);
    simple->OnSetSelectedItem(2);
    screen->Add(simple.get());
    for (int32_t item = 0; item < 8; ++item) {
        auto* row = EwCastObject<Widgets::SimpleListItem>(simple->GetViewForItem(item));
        ASSERT_NE(row, nullptr);
        row->OnSetLeftLabel(u"Ticket " + EwNewStringInt(1201 + item));
        row->OnSetRightLabel(u"2024-05-0" + EwNewStringInt(1 + item % 9));
        row->OnSetSelected(item == 2);
    }

    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
    harness->RunPasses(3);
    ExpectScreen(night ? "list_rows_night" : "list_rows_day");
}

INSTANTIATE_TEST_SUITE_P(Styles, ListRowImages, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Night" : "Day"; });

}  // namespace
}  // namespace guitest
