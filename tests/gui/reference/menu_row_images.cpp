// The menu rows as drawn, against their reference images: on a screen of
// their own, a menu list of five rows with the second selected, by day and
// by night.
#include <string>

#include "gui/global/qvr_resources.h"
#include "gui/widgets/menu_list_item.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class MenuRowImages : public ReferenceImages, public ::testing::WithParamInterface<bool> { };

TEST_P(MenuRowImages, FiveRowsTheSecondSelected)
{
    const bool night = GetParam();
    EndBootDisplay();
    // The style first (style 1 is the night): the rows take the colour of
    // their rectangle as they are made.
    EwSetStyles(night ? 1u << 1 : 0u);
    XPtr<Core::Group> screen = PlainScreen(EwGetVariantOf(QVRResources::ColorRect2Day));

    auto menu = EwNewObject<Core::VerticalList>();
    menu->OnSetBounds({5, 80, 795, 330});
    menu->OnSetItemHeight(50);
    menu->OnSetItemClass(EwClassOf<Widgets::MenuListItem>());
    menu->OnSetNoOfItems(5);
    menu->OnSetSelectedItem(1);
    screen->Add(menu.get());
    const char16_t* entries[] = {u"Delivery", u"Transactions", u"Setup", u"Diagnostics", u"Calibration"};
    for (int32_t item = 0; item < 5; ++item) {
        auto* row = EwCastObject<Widgets::MenuListItem>(menu->GetViewForItem(item));
        ASSERT_NE(row, nullptr);
        row->itemNo = item;
        row->OnSetMenuString(entries[item]);
    }

    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
    harness->RunPasses(3);
    ExpectScreen(night ? "menu_rows_night" : "menu_rows_day");
}

INSTANTIATE_TEST_SUITE_P(Styles, MenuRowImages, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Night" : "Day"; });

}  // namespace
}  // namespace guitest
