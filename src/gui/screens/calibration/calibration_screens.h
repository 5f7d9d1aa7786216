// The calibration pages: the first of them, which the setup menu opens.
#pragma once

#include <memory>

#include "gui/kit/kit.h"

namespace Screens {

class CalibrationScreen0 : public Core::Group {
public:
    CalibrationScreen0();
    ~CalibrationScreen0() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Screens
