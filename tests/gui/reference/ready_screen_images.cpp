// The ready screen as drawn, against its reference images: no home fields
// (the quantity at its largest), two columns of home fields with values, a
// tank gauge in place of column 1, the split display of the total sale,
// three active errors in the status line, and the night style.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fields/field_numbers.h"
#include "gui/screens/delivery/detailed_pump_and_print.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

constexpr int32_t kCustomProfile = 15;

class ReadyScreenImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        for (const std::string& service : services) {
            ASSERT_EQ(SetRecord(QVRF_ServiceIX, service), 0);
            ASSERT_EQ(SetRecord(QVRF_ServiceActivated, "0"), 0);
        }
        for (size_t t = 0; t < tankProducts.size(); ++t) {
            ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, std::to_string(tankProducts.size())), 0);
            ASSERT_EQ(SetRecord(QVRF_TankIndex, std::to_string(t)), 0);
            ASSERT_EQ(SetRecord(QVRF_TankName, "Tank " + std::to_string(t + 1)), 0);
            ASSERT_EQ(SetRecord(QVRF_TankProduct, tankProducts[t]), 0);
        }
        ASSERT_EQ(SetRecord(QVRF_TankIndex, "0"), 0);
        ASSERT_EQ(SetRecord(QVRF_Profile, std::to_string(kCustomProfile)), 0);
        for (const auto& [slot, field] : homeSlots) {
            ASSERT_EQ(SetRecord(QVRF_ProfileHomeFieldIX, std::to_string(slot)), 0);
            ASSERT_EQ(SetRecord(QVRF_ProfileHomeField, field), 0);
        }
        for (const auto& [field, text] : fields)
            ASSERT_EQ(SetRecord(field, text), 0) << field;
    }
    // Boots and brings the ready screen back to the top, laid out over the
    // loaded fields, with the product's name set.
    void ShowReady()
    {
        Boot();
        XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
        harness->RunPasses(2);
        global->CloseModalScreen(cover.get());
        harness->RunPasses(4);
        ASSERT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
    }

    std::vector<std::string> services;
    std::vector<std::string> tankProducts;
    std::vector<std::pair<int, std::string>> homeSlots;
    std::vector<std::pair<uint16_t, std::string>> fields = {{QVRF_ProductName, "Diesel"}};
};

TEST_F(ReadyScreenImages, NoHomeFields)
{
    ShowReady();
    ExpectScreen("ready_no_home_fields");
}

TEST_F(ReadyScreenImages, TwoColumnsWithValues)
{
    // No date or time: the images must not follow the clock.
    homeSlots = {{0, "17"}, {1, "22"}, {2, "23"}, {6, "18"}, {7, "5"}};
    ReadyScreenImages::PrepareRecords();
    ShowReady();
    ExpectScreen("ready_two_columns");
}

TEST_F(ReadyScreenImages, ATankGaugeInColumn1)
{
    services = {"11"};
    tankProducts = {"0", "1"};
    homeSlots = {{0, std::to_string(QVRF_DeliveryTank)}, {6, "22"}, {7, "23"}};
    ReadyScreenImages::PrepareRecords();
    ShowReady();
    ExpectScreen("ready_tank_gauge");
}

TEST_F(ReadyScreenImages, SplitDisplayOfTheTotalSale)
{
    fields.push_back({QVRF_SplitScreenDataDisplay, std::to_string(QVRF_TotalPrice)});
    ReadyScreenImages::PrepareRecords();
    ShowReady();
    ExpectScreen("ready_split_total_sale");
}

TEST_F(ReadyScreenImages, ThreeActiveErrors)
{
    ShowReady();
    for (uint16_t code : {250, 251, 252})
        global->AddToCurrentErrors(code);
    harness->RunPasses(3);
    ExpectScreen("ready_three_errors");
}

TEST_F(ReadyScreenImages, NightStyle)
{
    homeSlots = {{0, "17"}, {6, "22"}};
    ReadyScreenImages::PrepareRecords();
    ShowReady();
    ASSERT_TRUE(harness->RunKeyScript("Backspace pass:3"));
    ExpectScreen("ready_night");
}

}  // namespace
}  // namespace guitest
