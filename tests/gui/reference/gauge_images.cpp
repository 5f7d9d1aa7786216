// The tank gauges and the slider as drawn, against their reference images:
// four gauges on one screen (tanks at 10, 50, 80 and 100 %: the first with
// the red band, the third in error with its cross, the fourth shown in
// percentages), the brightness dialog's slider at 55 % over the ready
// screen, and a progress slider alone as a band. The tanks are set through
// the field layer after the boot; each gauge reads its tank when it is set.
#include <mutex>
#include <string>

#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/device_class.h"
#include "gui/dialogs/brightness.h"
#include "gui/global/qvr_resources.h"
#include "gui/widgets/horz_slider.h"
#include "gui/widgets/tank_level.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

// A plain screen in the screens' background colour.
class BackedScreen : public Core::Group {
public:
    BackedScreen()
    {
        OnSetBounds({0, 0, 800, 480});
        Background.OnSetBounds({0, 0, 800, 480});
        Background.OnSetColor(EwGetVariantOf(QVRResources::ColorRect2Day));
        Add(&Background);
    }
    Views::Rectangle Background;
};

class FourGauges : public BackedScreen {
public:
    FourGauges()
    {
        for (size_t i = 0; i < 4; ++i) {
            Gauges[i].OnSetBounds(XRect{0, 0, 210, 400}.Move({5 + 195 * int32_t(i), 40}));
            Add(&Gauges[i]);
        }
    }
    Widgets::TankLevel Gauges[4];
};

class ProgressAlone : public BackedScreen {
public:
    ProgressAlone()
    {
        Slider.OnSetBounds({302, 230, 502, 265});
        Slider.IsLoadProgress = true;
        Slider.IsAnimation = true;
        Slider.OnSetCurrentValue(60);
        Add(&Slider);
    }
    Widgets::HorzSlider Slider;
};

TEST_F(ReferenceImages, TankGaugesFourLevels)
{
    struct Tank {
        const char* name;
        const char* inventory;
        const char* presentation;
        uint8_t status;
    };
    const Tank tanks[4] = {
        {"Front", "100", "1", 0},
        {"Middle", "500", "1", 0},
        {"Rear", "800", "1", 3},
        {"Trailer", "1000", "0", 0},
    };
    ASSERT_EQ(SetRecord(QVRF_ProductName, "Diesel"), 0);
    Boot();
    for (int t = 0; t < 4; ++t) {
        ASSERT_EQ(SetRecord(QVRF_TankIndex, std::to_string(t)), 0);
        ASSERT_EQ(SetRecord(QVRF_TankName, tanks[t].name), 0);
        ASSERT_EQ(SetRecord(QVRF_TankProduct, "0"), 0);
        ASSERT_EQ(SetRecord(QVRF_TankCapacity, "1000"), 0);
        ASSERT_EQ(SetRecord(QVRF_TankInventory, tanks[t].inventory), 0);
        ASSERT_EQ(SetRecord(QVRF_TankDataPresentation, tanks[t].presentation), 0);
        std::lock_guard lock(DBmutex);
        SystemDataRW.Tank[t].status = tanks[t].status;
    }
    XPtr<FourGauges> screen = EwNewObject<FourGauges>();
    for (uint8_t t = 0; t < 4; ++t)
        screen->Gauges[t].OnSetTankIX(t);
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
    harness->RunPasses(2);
    ExpectScreen("tank_gauges_four_levels");
}

TEST_F(ReferenceImages, SliderInTheBrightnessDialog)
{
    Boot();
    XPtr<Application::Brightness> dialog = EwNewObject<Application::Brightness>();
    device->BrightnessPercent = 55;
    dialog->SettingsSlider.OnSetCurrentValue(55);
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), dialog.get()));
    harness->RunPasses(2);
    ExpectScreen("slider_brightness_55");
}

TEST_F(ReferenceImages, SliderAloneAsAProgressBand)
{
    Boot();
    XPtr<ProgressAlone> screen = EwNewObject<ProgressAlone>();
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
    harness->RunPasses(2);
    ExpectScreen("slider_progress_band");
}

}  // namespace
}  // namespace guitest
