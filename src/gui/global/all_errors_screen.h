// The list of every active error, opened by the Error help key of the
// screens.
#pragma once

#include <memory>

#include "gui/kit/kit.h"

namespace Application {

class AllErrorsScreen : public Core::Group {
public:
    AllErrorsScreen();
    ~AllErrorsScreen() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Application
