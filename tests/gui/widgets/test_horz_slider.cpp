// The horizontal slider on the rig (gui_rig.h): the filled part laid out in
// steps of 10 px for the value on the slider's own width, the band of the
// progress display, and the brightness keys down to what is stored (Record)
// and to the backlight file of the case's root, whose maximum is set to 100
// so that the file holds the percentage the register set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "gui/widgets/horz_slider.h"
#include "tests/gui/global/gui_rig.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

// A dialog that holds a slider with the focus, as the brightness dialog does.
class SliderDialog : public Core::Group {
public:
    SliderDialog()
    {
        OnSetBounds({0, 0, 800, 480});
        Slider.SetName("Slider");
        Add(&Slider);
        Slider.OnSetFocusable(true);
        OnSetFocus(&Slider);
    }
    Widgets::HorzSlider Slider;
};

class HorzSlider : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        qvtest::write_file(records->at("/sys/class/backlight/backlight/max_brightness"), "100\n");
        Boot();
        // What the start-up set is overwritten: any value the file holds
        // later was set by the slider.
        qvtest::write_file(Backlight(), "none");
    }

    std::string Backlight() const { return records->at("/sys/class/backlight/backlight/brightness"); }

    // A slider dialog on top: the slider at `bounds` with the scale min-max,
    // the device's brightness and the slider's value at `value`.
    Widgets::HorzSlider& Open(XRect bounds, int8_t min, int8_t max, int32_t value)
    {
        XPtr<SliderDialog> dialog = EwNewObject<SliderDialog>();
        dialog->Slider.OnSetBounds(bounds);
        dialog->Slider.OnSetMinValue(min);
        dialog->Slider.OnSetMaxValue(max);
        dialog->Slider.OnSetCurrentValue(value);
        device->BrightnessPercent = int8_t(value);
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), dialog.get()));
        harness->RunPasses(2);
        dialog_ = dialog.get();
        return dialog->Slider;
    }

    void Press(const std::string& keys)
    {
        ASSERT_TRUE(harness->RunKeyScript(keys));
        harness->RunPasses(1);
    }

    XRect Fill() { return Facts("Slider/Foreground").bounds; }

    Core::Group* dialog_ = nullptr;
};

TEST_F(HorzSlider, RightAndLeftStepByFifteenStoreTheDayBrightnessAndKeepTheBacklightAtFifteen)
{
    struct Step {
        int brightness;  // the device's, and what is stored
        int backlight;   // the percentage in the backlight file
        int value;       // the slider's, on the scale 10-100
    };
    Widgets::HorzSlider& slider = Open({290, 357, 503, 392}, 10, 100, 50);
    const std::string night = Record(QVRF_NightBrightness);
    std::vector<Step> expected = {{65, 65, 65}, {80, 80, 80}, {95, 95, 95}, {100, 100, 100}, {100, 100, 100}};
    for (const Step& step : expected) {
        Press("Right");
        EXPECT_EQ(device->BrightnessPercent, step.brightness);
        EXPECT_EQ(Record(QVRF_DayBrightness), std::to_string(step.brightness));
        EXPECT_EQ(qvtest::read_file(Backlight()), std::to_string(step.backlight));
        EXPECT_EQ(slider.CurrentValue, step.value);
    }
    expected = {{85, 85, 85}, {70, 70, 70}, {55, 55, 55}, {40, 40, 40},
                {25, 25, 25}, {10, 15, 10}, {0, 15, 10},  {0, 15, 10}};
    for (const Step& step : expected) {
        Press("Left");
        EXPECT_EQ(device->BrightnessPercent, step.brightness);
        EXPECT_EQ(Record(QVRF_DayBrightness), std::to_string(step.brightness));
        EXPECT_EQ(qvtest::read_file(Backlight()), std::to_string(step.backlight));
        EXPECT_EQ(slider.CurrentValue, step.value);
    }
    // At the scale's lower end the bar stays a bar of its minimum.
    EXPECT_EQ(Fill(), (XRect{0, 0, 0, 35}));
    EXPECT_EQ(Record(QVRF_NightBrightness), night);
}

TEST_F(HorzSlider, InTheNightStyleTheNightBrightnessIsStored)
{
    EwSetStyles(1u << 1);
    Open({290, 357, 503, 392}, 10, 100, 40);
    const std::string day = Record(QVRF_DayBrightness);
    Press("Right");
    EXPECT_EQ(Record(QVRF_NightBrightness), "55");
    Press("Left Left Left Left");
    EXPECT_EQ(Record(QVRF_NightBrightness), "0");
    EXPECT_EQ(qvtest::read_file(Backlight()), "15");
    EXPECT_EQ(Record(QVRF_DayBrightness), day);
    EwSetStyles(0);
}

TEST_F(HorzSlider, TheFilledPartMovesInStepsOfTenOnTheSlidersWidth)
{
    struct Case {
        int width;
        int8_t min, max;
        int32_t value;
        bool band;
        int left, right;
    };
    const Case cases[] = {
        {213, 10, 100, 50, false, 0, 90},    // 40 * 213 / 90 = 94
        {213, 10, 100, 100, false, 0, 210},  // 213
        {213, 10, 100, 0, false, 0, 0},      // raised to 10
        {213, 10, 100, 55, false, 0, 110},   // 106
        {200, 0, 100, 43, false, 0, 90},     // 86
        {200, 0, 100, 42, false, 0, 80},     // 84
        {200, 0, 100, 150, false, 0, 200},   // lowered to 100
        {200, 50, 50, 50, false, 0, 0},      // equal ends: nothing filled
        {200, 0, 100, 50, true, 60, 100},    // a band 40 px wide
        {200, 0, 100, 10, true, -20, 20},   {213, 10, 100, 100, true, 170, 210},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " px " + std::to_string(c.min) + "-" + std::to_string(c.max) + " value "
                     + std::to_string(c.value) + (c.band ? " band" : ""));
        Widgets::HorzSlider& slider = Open({300, 200, 300 + c.width, 235}, c.min, c.max, 77);
        slider.IsAnimation = c.band;
        slider.OnSetCurrentValue(c.value);
        slider.InvalidateViewState();
        harness->RunPasses(1);
        EXPECT_EQ(Fill(), (XRect{c.left, 0, c.right, 35}));
        (void)global->PopAllModalDialogs();
        harness->RunPasses(1);
    }
}

TEST_F(HorzSlider, AProgressBarIgnoresEveryKeyAndOkOrF4CloseTheSlidersDialog)
{
    Widgets::HorzSlider& slider = Open({302, 230, 502, 265}, 0, 100, 40);
    slider.IsLoadProgress = true;
    const std::string day = Record(QVRF_DayBrightness);
    Press("Right Left Ok F4");
    EXPECT_EQ(Top(), dialog_);
    EXPECT_EQ(device->BrightnessPercent, 40);
    EXPECT_EQ(slider.CurrentValue, 40);
    EXPECT_EQ(Record(QVRF_DayBrightness), day);
    EXPECT_EQ(qvtest::read_file(Backlight()), "none");

    // As a slider: other keys do nothing, Ok closes, and so does F4.
    slider.IsLoadProgress = false;
    Press("Up Down F1 F5 3");
    EXPECT_EQ(Top(), dialog_);
    EXPECT_EQ(qvtest::read_file(Backlight()), "none");
    Press("Ok");
    EXPECT_NE(Top(), dialog_);
    Open({302, 230, 502, 265}, 0, 100, 40);
    Press("F4");
    EXPECT_NE(Top(), dialog_);
    // The loading screen closes itself through its slider.
    Widgets::HorzSlider& progress = Open({302, 230, 502, 265}, 0, 100, 40);
    progress.CloseWidget();
    harness->RunPasses(1);
    EXPECT_NE(Top(), dialog_);
}

}  // namespace
}  // namespace guitest
