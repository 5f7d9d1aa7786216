// The field edit screen as drawn, against its reference image: the editor
// of the flow rate (field 4) opened by the edit dialog, in litres per
// minute, with its information shown (the value lines above, the field's
// description below with the scroll bar of a text longer than its area).
#include <string>

#include "fields/field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/field_edit_screen.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

TEST_F(ReferenceImages, FlowRateEditorWithItsInformation)
{
    Boot();
    ASSERT_EQ(Write(QVRF_VolumeUOM, "1"), 0);
    ASSERT_EQ(Write(QVRF_FlowRateBase, "1"), 0);
    // A description three times as tall as its area.
    std::string description;
    for (int line = 1; line <= 15; ++line)
        description += "Line " + std::to_string(line) + " of the flow rate's description.\n";
    global->GetQVRField(QVRF_FlowRate)->OnSetFieldDescription(EwNewStringUtf8(description));
    global->GetQVRField(QVRF_FlowRate)->OnSetFieldValue(u"12.5");
    ASSERT_TRUE(global->OpenEditDialog(global->GetRootScreen(), QVRF_FlowRate, -1, XString()));
    harness->RunPasses(2);
    auto* editor = EwCastObject<Widgets::FieldEditScreen>(harness->Root().GetModalGroup());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(harness->RunKeyScript("F1 pass:3"));
    ASSERT_TRUE(editor->ScrollBar.OnGetVisible());
    // A blinking caret would make the picture depend on the pass it is
    // taken in.
    editor->FieldValue.blinkEffect.OnSetEnabled(false);
    editor->FieldValue.Caret.OnSetVisible(true);
    harness->RunPasses(2);
    ExpectScreen("field_edit_screen_flow_rate");
}

}  // namespace
}  // namespace guitest
