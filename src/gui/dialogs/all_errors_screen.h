// The error-help page: a scrollable list of every active error code and of
// every field whose value is in error, each with its text and help, with
// keys to dismiss them all (F3) or go to the diagnostics (F1).
//
// The list is built when the page takes the focus and again whenever the
// device's status text changes; an empty list closes the page. Codes and
// fields dismissed with F3 stay out of the list afterwards.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/parts/screen_parts.h"
#include "gui/widgets/field_widgets.h"

namespace Application {

class AllErrorsScreen : public Core::Group {
public:
    // More rows than this scroll.
    static constexpr int32_t kVisibleRows = 14;

    AllErrorsScreen();
    ~AllErrorsScreen() override;
    void UpdateViewState(int32_t state) override;

    void OnDeliveryStatusUpdate(XObject* sender);
    void onKeyPress(XObject* sender);
    void onKeyRelease(XObject* sender);
    // Scrolls by n px, positive towards the beginning.
    void ScrollText(int32_t n);
    void onUpdate(XObject* sender);
    void onFinishScrollEffect(XObject* sender);
    void CloseDialog(XObject* sender);

    Views::Rectangle Rectangle;
    Views::Rectangle TitleRect;
    Views::Image QVImage;
    Widgets::QVRTextField Title;
    Views::Text InfoText;
    Core::KeyPressHandler KeyHandler{this};
    Views::Rectangle ScrollBar;
    Effects::PointEffect ScrollEffect;
    Views::Rectangle Rectangle6;
    Views::Rectangle StartButton4;
    Views::Rectangle StartButton3;
    Views::Rectangle StartButton2;
    Views::Rectangle StartButton1;
    Views::Rectangle StartButton;
    Widgets::QVRTextField Button1;
    Views::Line Line6;
    Widgets::QVRTextField Button3;
    Views::Line Line8;
    Widgets::QVRTextField Button5;
    Views::Line Line7;

private:
    ScreenParts::ScrolledText scroll_{InfoText, ScrollBar, ScrollEffect};
    ScreenParts::PressedLook look_;
    bool focused_ = false;
};

}  // namespace Application
