// The first diagnostics page, which the error-help page leads to, and the
// CAN receive monitor, which the services page opens too.
#pragma once

#include <memory>

#include "gui/kit/kit.h"

namespace Screens {

class DiagScreen0 : public Core::Group {
public:
    DiagScreen0();
    ~DiagScreen0() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class DiagScreen8 : public Core::Group {
public:
    DiagScreen8();
    ~DiagScreen8() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Registers the diagnostics pages in the screen table; once at start-up.
void RegisterDiagnosticsScreens();

}  // namespace Screens
