// The list-selection editor as drawn, against its reference images: the
// compensation type's editor opened by the edit dialog with its list open on
// the stored option, and the same editor with its information page (F1).
#include <string>

#include "fields/field_numbers.h"
#include "gui/editors/field_list_screen.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

TEST_F(ReferenceImages, CompensationTypeListOpenAndItsInformation)
{
    Boot();
    ASSERT_TRUE(global->OpenEditDialog(global->GetRootScreen(), QVRF_CompensationType, -1, XString()));
    harness->RunPasses(3);
    ExpectScreen("list_editor_open");
    ASSERT_TRUE(harness->RunKeyScript("F1 pass:3"));
    ExpectScreen("list_editor_information");
}

}  // namespace
}  // namespace guitest
