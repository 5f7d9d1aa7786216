// The I/O setup pages: the first of them, which the setup menu opens.
#pragma once

#include <memory>

#include "gui/kit/kit.h"

namespace Screens {

class IOScreen0 : public Core::Group {
public:
    IOScreen0();
    ~IOScreen0() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Registers the I/O setup pages in the screen table; once at start-up.
void RegisterIOSetupScreens();

}  // namespace Screens
