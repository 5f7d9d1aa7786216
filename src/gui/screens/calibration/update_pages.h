// The software-update page (100), over which the board update after a
// software upgrade leaves the operator on the security page. (Being built:
// the page stands in until then.)
#pragma once

#include <memory>

#include "gui/kit/kit.h"

namespace Screens {

class SecurityScreen4 : public Core::Group {
public:
    SecurityScreen4();
    ~SecurityScreen4() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Screens
