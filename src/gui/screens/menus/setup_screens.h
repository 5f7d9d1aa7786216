// The setup menu and the security pages that the board update after a
// software upgrade leaves the operator on (page 4 is the software-update
// page).
#pragma once

#include <memory>

#include "gui/kit/kit.h"

namespace Screens {

class SetupScreen : public Core::Group {
public:
    SetupScreen();
    ~SetupScreen() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class SecurityScreen0 : public Core::Group {
public:
    SecurityScreen0();
    ~SecurityScreen0() override;

    // Opened from the dP shutdown screen, which stays beneath it.
    bool FromShutdownScreen = false;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class SecurityScreen4 : public Core::Group {
public:
    SecurityScreen4();
    ~SecurityScreen4() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Screens
