// What the dialogs tell the screens they open through the screen table
// (gui/bridge/screen_table.h). The screens sit above the dialogs; a screen's
// class implements the interface that fits it.
#pragma once

#include "gui/global/field_views.h"
#include "gui/widgets/field_widgets.h"

namespace Application {

// The security page, opened from the dP shutdown screen that stays beneath it.
class ShutdownOpenedScreen {
public:
    virtual void OnSetFromShutdownScreen(bool value) = 0;

protected:
    ~ShutdownOpenedScreen() = default;
};

// The analog calibration's steps (AnalogStepScreen) are opened by the list
// editors too, below the dialogs: their interface is in field_views.h.

}  // namespace Application
