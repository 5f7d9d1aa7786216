// The setup menu, which the board update after a software upgrade leaves
// under the security pages.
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

}  // namespace Screens
