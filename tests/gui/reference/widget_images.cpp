// The check boxes and the QR-code view as drawn, against their reference
// image: on a screen of their own, three check boxes as the list rows make
// them (screen 17 of the screen table: checked, unchecked, disabled and
// checked) and a QR code of a ticket text.
#include <string>

#include "gui/bridge/screen_table.h"
#include "gui/widgets/check_box.h"
#include "gui/widgets/qr_code.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

TEST_F(ReferenceImages, WidgetsCheckBoxesAndQrCode)
{
    EndBootDisplay();
    XPtr<Core::Group> screen = PlainScreen(XColor::Rgb(0xE8E8E8));

    struct BoxCase {
        const char16_t* caption;
        bool checked;
        bool enabled;
    };
    const BoxCase boxes[] = {{u"Checked", true, true}, {u"Unchecked", false, true}, {u"Disabled", true, false}};
    int32_t y = 80;
    for (const BoxCase& b : boxes) {
        XPtr<Core::Group> made = Application::ScreenTable::New(17);
        auto* box = EwCastObject<Widgets::CheckBox>(made);
        ASSERT_NE(box, nullptr);
        box->OnSetBounds({60, y, 360, y + 30});
        box->OnSetCaption(b.caption);
        box->OnSetChecked(b.checked);
        box->OnSetEnabled(b.enabled);
        screen->Add(box);
        y += 50;
    }

    auto code = EwNewObject<QRCode::QRCode>();
    code->OnSetBounds({420, 60, 740, 380});
    code->OnSetText(u"TICKET 000123 2024-05-01 1500.0 L");
    screen->Add(code.get());

    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
    harness->RunPasses(3);
    ExpectScreen("widgets_check_boxes_and_qr_code");
}

}  // namespace
}  // namespace guitest
