// The water-sensor alarm screen: the analog inputs whose triggers paused or
// ended a delivery, or whose current left the 4-20 mA range.
#pragma once

#include <memory>

#include "gui/global/field_views.h"
#include "gui/kit/kit.h"

namespace Application {

class WaterSensorShutDownScreen : public Core::Group, public LanguageTexts {
public:
    WaterSensorShutDownScreen();
    ~WaterSensorShutDownScreen() override;
    // On top: follows the analog status words and rebuilds its list of
    // inputs in alarm; covered or closed: stops following them and polling
    // its values.
    void UpdateViewState(int32_t state) override;
    // After a language change: the title, the value labels and the warning
    // put together again for the input shown.
    void ReapplyTexts() override;
    // Rebuilds the list of inputs in alarm from the device's analog status
    // words and shows the first; an empty list closes the screen.
    void AnalogStatusBitUpdate(XObject* sender);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Application
