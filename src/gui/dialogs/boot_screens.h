// The four full-screen overlays the device object puts over everything
// else:
// - BootInfo shows the start-up's progress texts, run together as they come;
// - ClearAllInfo is the notice shown after start-up when the persistent
//   records failed their check; Ok or F5 acknowledges it;
// - BlackScreen and WhiteScreen are the display test at a delivery's start,
//   one second each; a delivery that is neither open nor new ends a step at
//   once.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/bridge/screen_table.h"
#include "gui/kit/kit.h"
#include "gui/parts/screen_parts.h"
#include "gui/widgets/field_widgets.h"

namespace Application {

class BootInfo : public Core::Group, public BootTextScreen {
public:
    BootInfo();
    ~BootInfo() override;
    void __ReInit() override;
    // Runs the text on after the texts shown so far.
    void AppendBootText(const XString& text) override;

    Views::Rectangle Rectangle;
    Views::Rectangle TitleRect;
    Views::Image QVImage;
    Widgets::QVRTextField Title;
    Views::Text InfoText;
};

class ClearAllInfo : public Core::Group {
public:
    ClearAllInfo();
    ~ClearAllInfo() override;
    void __ReInit() override;
    void UpdateViewState(int32_t state) override;

    void onKeyPress(XObject* sender);
    void onKeyRelease(XObject* sender);
    void OnDeliveryUpdate(XObject* sender);

    Views::Rectangle Rectangle;
    Views::Rectangle TitleRect;
    Views::Image QVImage;
    Widgets::QVRTextField Title;
    Views::Text InfoText;
    Core::KeyPressHandler CAKeyHandler{this};
    Views::Rectangle AbortButton;
    Widgets::QVRTextField Button5;
    Views::Line Line7;

private:
    ScreenParts::PressedLook look_;
    bool focused_ = false;
};

// Black and white alike: a full-screen image, and the observer that ends the
// step early when the delivery is gone.
class DisplayTestScreen : public Core::Group {
public:
    void UpdateViewState(int32_t state) override;
    void OnDeliveryUpdate(XObject* sender);

    Views::Image Image;

protected:
    DisplayTestScreen(Resources::Bitmap& bitmap, bool white);

private:
    bool white_;
    bool focused_ = false;
};

class BlackScreen : public DisplayTestScreen {
public:
    BlackScreen();
};

class WhiteScreen : public DisplayTestScreen {
public:
    WhiteScreen();
};

}  // namespace Application
