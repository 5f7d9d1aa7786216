// The start-of-delivery wizard's overlay editors as drawn, against their
// reference images, each held by a bare screen as the wizard holds them: the
// gross preset's text overlay, and with its information view (F3); the
// compensation type's list overlay with its list open on the stored option.
#include <string>

#include "fields/field_numbers.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/editors/overlay_host.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class OverlayImages : public ReferenceImages {
protected:
    void TearDown() override
    {
        host = nullptr;
        ReferenceImages::TearDown();
    }
    template <class Overlay>
    void Show(int32_t field)
    {
        Boot();
        host = EwNewObject<OverlayHost>();
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), host.get()));
        harness->RunPasses(2);
        ASSERT_NE(host->Show<Overlay>(global->GetQVRField(field)), nullptr);
        harness->RunPasses(2);
        ASSERT_TRUE(RunUntil([&] { return ListSettled(harness->Root()); }, 20));
    }
    XPtr<OverlayHost> host;
};

TEST_F(OverlayImages, TheGrossPresetsTextOverlayAndItsInformation)
{
    Show<Widgets::FieldEditOverlayScreen>(QVRF_GrossPreset);
    ExpectScreen("overlay_text");
    ASSERT_TRUE(harness->RunKeyScript("F3 wait:300 pass:2"));
    ExpectScreen("overlay_text_information");
}

TEST_F(OverlayImages, TheCompensationTypesListOverlayOpen)
{
    Show<Widgets::FieldShortListOverlayScreen>(QVRF_CompensationType);
    ASSERT_NE(ListOnTop(harness->Root()), nullptr);
    ExpectScreen("overlay_list_open");
}

}  // namespace
}  // namespace guitest
