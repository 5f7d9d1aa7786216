// The field rows of a legally relevant list as drawn, against their
// reference images, on the list test screen (tests/gui/widgets) of a sealed
// register (level 1), by day and by night: a label row, rows that may be
// edited and grey rows that may not, a menu row and a check-box row; first
// with a plain row selected, then with the right side of a split row.
#include <string>

#include "fields/field_numbers.h"
#include "tests/gui/reference/reference_rig.h"
#include "tests/gui/widgets/lr_test_screen.h"

namespace guitest {
namespace {

class LRRowImages : public ReferenceImages, public ::testing::WithParamInterface<bool> { };

TEST_P(LRRowImages, SelectedGreyLabelMenuAndSplitRows)
{
    const bool night = GetParam();
    Boot();
    // The style first: the rows take their colours as they are made.
    EwSetStyles(night ? 1u << 1 : 0u);
    XPtr<LRTestScreen> screen = EwNewObject<LRTestScreen>();
    LRItem split{QVRF_SecondaryUnitMultiplier, "Aux|Multiplier", LRItem::Split};
    split.right = true;
    screen->SetItems({{-1, "Meter settings", LRItem::Label},
                      {QVRF_EnableLowPowerMode, "Low power mode"},
                      {QVRF_SecondaryUnitMultiplier, "Aux multiplier"},
                      {QVRF_TemperatureUOM, "Temperature scale"},
                      {QVRF_SupplyVoltage, "Supply voltage"},
                      split,
                      {-1, "Product setup", LRItem::Menu},
                      {QVRF_SecondaryUOM, "Aux unit", LRItem::Check},
                      {QVRF_TicketHeader, "7:"},
                      {QVRF_TicketHeader, "11:"},
                      {QVRF_ProductName, "Product name"},
                      {QVRF_kFactor, "Pulses per unit"}});
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
    harness->RunPasses(2);
    ASSERT_EQ(device->SystemSecurity, 1);
    screen->List.OnSetSelectedItem(1);
    ASSERT_TRUE(harness->RunKeyScript("Down pass:3"));
    ASSERT_EQ(screen->Selected(), 2);
    ExpectScreen(night ? "lr_rows_night" : "lr_rows_day");
    ASSERT_TRUE(harness->RunKeyScript("Down pass:3"));
    ASSERT_EQ(screen->Selected(), 5);
    ExpectScreen(night ? "lr_rows_split_night" : "lr_rows_split_day");
}

INSTANTIATE_TEST_SUITE_P(Styles, LRRowImages, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Night" : "Day"; });

}  // namespace
}  // namespace guitest
