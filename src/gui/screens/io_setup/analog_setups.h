// The analog input setups the inputs pages open: the I/O board's (35) and
// the sensor board's (92).
#pragma once

#include <memory>

#include "gui/kit/kit.h"

namespace Screens {

class AnalogInputSetup : public Core::Group {
public:
    AnalogInputSetup();
    ~AnalogInputSetup() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class SDXAnalogInputSetup : public Core::Group {
public:
    SDXAnalogInputSetup();
    ~SDXAnalogInputSetup() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Screens
