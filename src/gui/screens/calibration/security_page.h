// The security page, which the dP shutdown screen opens: only its stand-in
// exists yet.
#pragma once

#include <memory>

#include "gui/global/dialogs/opened_screens.h"
#include "gui/kit/kit.h"

namespace Screens {

class SecurityScreen0 : public Core::Group, public Application::ShutdownOpenedScreen {
public:
    SecurityScreen0();
    ~SecurityScreen0() override;
    void OnSetFromShutdownScreen(bool value) override { FromShutdownScreen = value; }

    // Opened from the dP shutdown screen, which stays beneath it.
    bool FromShutdownScreen = false;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Screens
