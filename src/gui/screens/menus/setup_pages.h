// The pages the setup menu opens in this folder: the first register page,
// the first meter page and the home-screen customisation.
#pragma once

#include <memory>

#include "gui/kit/kit.h"

namespace Screens {

class RegisterScreen0 : public Core::Group {
public:
    RegisterScreen0();
    ~RegisterScreen0() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class MeterScreen0 : public Core::Group {
public:
    MeterScreen0();
    ~MeterScreen0() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class CustomHomeScreen : public Core::Group {
public:
    CustomHomeScreen();
    ~CustomHomeScreen() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Registers the register, meter and customisation pages in the screen table;
// once at start-up.
void RegisterSetupPages();

}  // namespace Screens
