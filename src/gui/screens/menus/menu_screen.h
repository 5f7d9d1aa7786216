// The main menu screen.
#pragma once

#include "gui/kit/kit.h"

namespace Screens {

class MenuScreen : public Core::Group {
public:
    MenuScreen();
    ~MenuScreen() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Screens
