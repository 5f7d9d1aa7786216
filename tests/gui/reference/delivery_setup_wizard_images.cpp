// The start-of-delivery wizard as drawn, against its reference images,
// opened by the ready screen's F1 over four setup fields (product, gross
// preset, no-flow timer, price): the product list open by itself beside the
// field window, Start grey since prompts are required; the gross preset's
// text overlay with an entry typed; and Start yellow where prompts are not
// required.
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "gui/screens/delivery/delivery_setup_screen.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class WizardImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        const std::vector<std::string> setup{"0", "5", "25", "61"};
        for (size_t slot = 0; slot < setup.size(); ++slot) {
            ASSERT_EQ(SetRecord(QVRF_ProfileSetupFieldIX, std::to_string(slot)), 0);
            ASSERT_EQ(SetRecord(QVRF_ProfileSetupField, setup[slot]), 0);
        }
        ASSERT_EQ(SetRecord(QVRF_PromptsRequired, promptsRequired), 0);
    }
    // Boots, brings the ready screen back to the top laid out over the
    // loaded fields, and presses F1.
    void OpenWizard()
    {
        Boot();
        // Products 1 and 3 calibrated, product 1 in use (a product is
        // selected through the board).
        AttachBoard();
        for (const auto& [product, name] :
             std::vector<std::pair<int, std::string>>{{3, "Heating oil"}, {1, "Diesel"}}) {
            ASSERT_EQ(SetRecord(QVRF_ProductNumber, std::to_string(product)), 0);
            ASSERT_EQ(SetRecord(QVRF_kFactor, "100"), 0);
            ASSERT_EQ(SetRecord(QVRF_ProductName, name), 0);
        }
        (void)global->UpdateKFactorProdArray();
        XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
        harness->RunPasses(2);
        global->CloseModalScreen(cover.get());
        harness->RunPasses(4);
        ASSERT_TRUE(harness->RunKeyScript("F1 pass:3"));
        Settle();
    }
    void Settle()
    {
        harness->RunPasses(8);
        ASSERT_TRUE(RunUntil([&] { return ListSettled(harness->Root()); }, 20));
        harness->RunPasses(2);
    }
    std::string promptsRequired = "0";
};

TEST_F(WizardImages, TheProductListBesideTheFieldWindowThenThePresetsTextOverlay)
{
    OpenWizard();
    ASSERT_NE(ListOnTop(harness->Root()), nullptr) << "the product list opens by itself";
    ExpectScreen("wizard_product_list");
    ASSERT_TRUE(harness->RunKeyScript("Down pass:2 Ok pass:3"));
    Settle();
    ASSERT_TRUE(harness->RunKeyScript("1 5 0 pass:3"));
    ExpectScreen("wizard_text_overlay");
}

TEST_F(WizardImages, StartYellowWithoutPromptsRequired)
{
    promptsRequired = "1";
    WizardImages::PrepareRecords();
    OpenWizard();
    ASSERT_TRUE(harness->RunKeyScript("Ok pass:3"));
    Settle();
    ExpectScreen("wizard_start_yellow");
}

}  // namespace
}  // namespace guitest
