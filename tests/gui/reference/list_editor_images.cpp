// The list editors as drawn, against their reference images: the
// compensation type's editor opened by the edit dialog with its list open on
// the stored option, and the same editor with its information page (F1); the
// I/O board's digital input function with ten functions offered, its list
// scrolled to its last four rows; and the product
// list editor, whose rows and head show a product's number, name and type in
// three columns.
#include <string>

#include "fields/field_numbers.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/editors/field_list_screen.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

// The open list slides open in 250 ms.
constexpr const char* kListOpened = "wait:300";

TEST_F(ReferenceImages, CompensationTypeListOpenAndItsInformation)
{
    Boot();
    ASSERT_TRUE(global->OpenEditDialog(global->GetRootScreen(), QVRF_CompensationType, -1, XString()));
    harness->RunPasses(3);
    ASSERT_TRUE(harness->RunKeyScript(kListOpened));
    ExpectScreen("list_editor_open");
    ASSERT_TRUE(harness->RunKeyScript("F1 wait:300 pass:2"));
    ExpectScreen("list_editor_information");
}

TEST_F(ReferenceImages, TenDigitalInputFunctionsScrolledToTheEnd)
{
    Boot();
    // The recovery and pressure relief services on, smart pump and line
    // flushing off: ten of the fourteen functions are offered.
    for (int service : {15, 13}) {
        ASSERT_EQ(SetRecord(QVRF_ServiceIX, std::to_string(service)), 0);
        ASSERT_EQ(SetRecord(QVRF_ServiceActivated, "0"), 0);
    }
    ASSERT_EQ(SetRecord(QVRF_DigitalInputIX, "0"), 0);
    ASSERT_TRUE(global->OpenEditDialog(global->GetRootScreen(), QVRF_DigitalInput, -1, XString()));
    harness->RunPasses(3);
    ASSERT_TRUE(harness->RunKeyScript(std::string(kListOpened) + " Down Down Down Down Down Down Down Down pass:2"));
    ExpectScreen("list_editor_ten_functions");
}

TEST_F(ReferenceImages, ProductListInThreeColumns)
{
    Boot();
    AttachBoard();
    ASSERT_NO_FATAL_FAILURE(ThreeProducts());
    global->GetQVRField(QVRF_ProductNumber)->OnSetFieldValue(u"5");
    ASSERT_TRUE(global->OpenEditDialog(global->GetRootScreen(), GUIF_ProductNumType, -1, XString()));
    harness->RunPasses(3);
    ASSERT_TRUE(harness->RunKeyScript(kListOpened));
    ExpectScreen("list_editor_products_open");
    // Kerosene chosen with F2: the head shows its three columns, and the
    // list opens again.
    ASSERT_TRUE(harness->RunKeyScript("Down F2 wait:800"));
    ExpectScreen("list_editor_products_chosen");
}

}  // namespace
}  // namespace guitest
