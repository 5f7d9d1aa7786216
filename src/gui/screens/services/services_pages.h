// The services pages: the optional services, switched on and off, each
// opening its own setup.
#pragma once

#include <memory>

#include "gui/kit/kit.h"

namespace Screens {

class ServicesScreen0 : public Core::Group {
public:
    ServicesScreen0();
    ~ServicesScreen0() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Screens
