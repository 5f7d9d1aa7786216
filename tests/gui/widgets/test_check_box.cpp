// The check box of the list rows (screen 17 of the screen table) on the rig
// (gui_rig.h), in a screen group of its own on the root: its layout at its
// height, the colours of its view states as the view tree and the screen
// show them, and its press-release step.
//
// The display has no touch source, so a finger is played by hand: the touch
// handler's state (Down, Inside) is set as a finger would leave it and the
// handler's slots are signalled as its events would be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/bridge/screen_table.h"
#include "gui/widgets/check_box.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

using Widgets::CheckBox;

constexpr XColor kBackground = XColor::Rgb(0xE8E8E8);
constexpr uint32_t kWhite = 0xFFFFFF, kGreen = 0x7FBF00, kGrey = 0x6B6F80;

// What the box's owner sees: its OnChange, and the bool property its outlet
// refers to, with every write and every notification of the outlet's
// observers.
class Owner : public XObject {
public:
    void Changed(XObject*) { ++changes; }
    void OutletNotified(XObject*) { ++notes; }
    bool OnGetValue() const { return value; }
    void OnSetValue(bool v)
    {
        value = v;
        writes.push_back(v);
    }
    bool value = false;
    std::vector<bool> writes;
    int changes = 0;
    int notes = 0;
};

// The colour an image view is tinted with, from the tree dump's details.
std::string TintOf(Core::View* view)
{
    if (!view)
        return "(no view)";
    std::string details;
    view->Describe(details);
    const auto at = details.find("color=");
    return at == std::string::npos ? "#FFFFFFFF" : details.substr(at + 6, 9);
}

std::string Hex(XColor c) { return Views::DescribeColor(c); }

class CheckBoxes : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        EndBootDisplay();
        owner = EwNewObject<Owner>();
        screen = PlainScreen(kBackground);
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
    }

    void TearDown() override
    {
        screen = nullptr;
        owner = nullptr;
        GuiRig::TearDown();
    }

    // A check box as the list rows make it (screen 17), named, at `bounds`,
    // with its change and outlet going to `owner`.
    CheckBox* Place(XRect bounds, const std::string& name = "Box")
    {
        XPtr<Core::Group> made = Application::ScreenTable::New(17);
        auto* box = EwCastObject<CheckBox>(made);
        EXPECT_NE(box, nullptr) << "screen 17 is the check box";
        if (!box)
            return nullptr;
        box->SetName(name);
        box->OnSetBounds(bounds);
        box->OnSetCaption(u"Print totals");
        box->OnChange = EwNewSlot(owner.get(), &Owner::Changed);
        box->Outlet = EwNewRef(owner.get(), &Owner::OnGetValue, &Owner::OnSetValue);
        EwAttachRefObserver(EwNewSlot(owner.get(), &Owner::OutletNotified), box->Outlet);
        screen->Add(box);
        harness->RunPasses(2);
        return box;
    }

    // A finger on the box's touch handler: the state it leaves, then the
    // event's slot.
    static void Finger(CheckBox& box, bool down, bool inside, const XSlot& event)
    {
        box.TouchHandler.Down = down;
        box.TouchHandler.Inside = inside;
        EwSignal(event, &box.TouchHandler);
    }

    // A pixel of the screen as last drawn, 0xRRGGBB.
    uint32_t Pixel(int32_t x, int32_t y) { return harness->Screen().Row(y)[x] & 0xFFFFFFu; }

    XPtr<Core::Group> screen;
    XPtr<Owner> owner;
};

// ---- Layout ----

struct LayoutCase {
    int32_t width;
    int32_t height;
};

class CheckBoxLayout : public CheckBoxes, public ::testing::WithParamInterface<LayoutCase> { };

TEST_P(CheckBoxLayout, BoxIsASquareOfTheHeightAndTheCaptionFillsTheRest)
{
    const auto [w, h] = GetParam();
    ASSERT_NE(Place({100, 50, 100 + w, 50 + h}), nullptr);
    EXPECT_EQ(Facts("Box/BoxImage").bounds, XRect(0, 0, h, h));
    EXPECT_EQ(Facts("Box/CheckImage").bounds, XRect(0, 0, h, h));
    EXPECT_EQ(Facts("Box/CaptionText").bounds, XRect(h, 0, w, h));
    EXPECT_EQ(Facts("Box/TouchHandler").bounds, XRect(0, 0, w, h)) << "the touch handler follows the box";
    EXPECT_EQ(Facts("Box/CaptionText").text, "Print totals");
    // The frame of the list rows' check box lies over the box.
    EXPECT_EQ(Facts("Box/Border").absoluteBounds, XRect(105, 54, 125, 76));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CheckBoxLayout,
                         ::testing::Values(LayoutCase{300, 30}, LayoutCase{140, 30}, LayoutCase{200, 40}),
                         [](const auto& c) {
                             return "W" + std::to_string(c.param.width) + "H" + std::to_string(c.param.height);
                         });

// ---- State from code ----

TEST_F(CheckBoxes, CheckedFromCodeShowsTheMarkAndSignalsNothing)
{
    CheckBox* box = Place({100, 50, 400, 80});
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(Facts("Box/CheckImage").visible);
    box->OnSetChecked(true);
    harness->RunPasses(3);
    EXPECT_TRUE(Facts("Box/CheckImage").visible);
    // The mark in its colour (black) inside the white box.
    EXPECT_EQ(Pixel(100 + 13, 50 + 19), 0x000000u);
    box->OnSetChecked(false);
    harness->RunPasses(3);
    EXPECT_FALSE(Facts("Box/CheckImage").visible);
    EXPECT_EQ(Pixel(100 + 13, 50 + 19), kWhite);
    EXPECT_EQ(owner->changes, 0);
    EXPECT_TRUE(owner->writes.empty());
    EXPECT_EQ(owner->notes, 0);
}

// ---- Disabled ----

// Disabled by its own flag or by the group it lies in.
class CheckBoxDisabled : public CheckBoxes, public ::testing::WithParamInterface<bool> { };

TEST_P(CheckBoxDisabled, BoxAndCaptionTurnGreyAndTheMarkStillFollowsChecked)
{
    const bool byGroup = GetParam();
    CheckBox* box = Place({100, 50, 400, 80});
    ASSERT_NE(box, nullptr);
    box->OnSetChecked(true);
    (byGroup ? static_cast<Core::View*>(screen.get()) : box)->OnSetEnabled(false);
    harness->RunPasses(3);
    EXPECT_EQ(TintOf(View("Box/BoxImage")), Hex(Widgets::FlatColorOfDisabled));
    EXPECT_EQ(Hex(Facts("Box/CaptionText").color), Hex(Widgets::FlatColorOfDisabled));
    EXPECT_EQ(Pixel(100 + 8, 50 + 8), kGrey) << "the box drawn grey";
    EXPECT_TRUE(Facts("Box/CheckImage").visible);
    box->OnSetChecked(false);
    harness->RunPasses(3);
    EXPECT_FALSE(Facts("Box/CheckImage").visible);
    EXPECT_EQ(TintOf(View("Box/BoxImage")), Hex(Widgets::FlatColorOfDisabled));

    (byGroup ? static_cast<Core::View*>(screen.get()) : box)->OnSetEnabled(true);
    harness->RunPasses(3);
    EXPECT_EQ(TintOf(View("Box/BoxImage")), "#FFFFFFFF");
    EXPECT_EQ(Hex(Facts("Box/CaptionText").color), "#000000FF") << "the list rows' black caption";
    EXPECT_EQ(Pixel(100 + 8, 50 + 8), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Ways, CheckBoxDisabled, ::testing::Bool(),
                         [](const auto& c) { return c.param ? "ByItsGroup" : "ByItsOwnFlag"; });

// ---- Touch ----

TEST_F(CheckBoxes, ReleaseInsideTogglesWritesTheOutletAndSignalsAfterTheEvent)
{
    CheckBox* box = Place({100, 50, 400, 80});
    ASSERT_NE(box, nullptr);
    owner->value = true;
    Finger(*box, true, true, box->TouchHandler.OnEnter);
    Finger(*box, true, true, box->TouchHandler.OnPress);
    harness->RunPasses(3);
    EXPECT_FALSE(box->Checked) << "a press alone does nothing";
    EXPECT_EQ(Pixel(100 + 8, 50 + 8), kGreen) << "the box pressed with the finger inside";

    Finger(*box, false, true, box->TouchHandler.OnRelease);
    EXPECT_TRUE(box->Checked);
    EXPECT_EQ(owner->writes, std::vector<bool>{true});
    EXPECT_EQ(owner->changes, 0) << "OnChange runs after the event";
    harness->RunPasses(3);
    EXPECT_EQ(owner->changes, 1);
    EXPECT_EQ(owner->notes, 1);
    EXPECT_TRUE(Facts("Box/CheckImage").visible);

    // And back: every release inside toggles once.
    Finger(*box, true, true, box->TouchHandler.OnPress);
    Finger(*box, false, true, box->TouchHandler.OnRelease);
    harness->RunPasses(3);
    EXPECT_FALSE(box->Checked);
    EXPECT_EQ(owner->writes, (std::vector<bool>{true, false}));
    EXPECT_EQ(owner->changes, 2);
    EXPECT_EQ(owner->notes, 2);
    EXPECT_FALSE(Facts("Box/CheckImage").visible);
}

TEST_F(CheckBoxes, PressMoveOutReleaseDoesNotToggle)
{
    CheckBox* box = Place({100, 50, 400, 80});
    ASSERT_NE(box, nullptr);
    Finger(*box, true, true, box->TouchHandler.OnEnter);
    Finger(*box, true, true, box->TouchHandler.OnPress);
    harness->RunPasses(3);
    EXPECT_EQ(TintOf(View("Box/BoxImage")), Hex(Widgets::FlatColorOfTheme));
    EXPECT_EQ(Pixel(100 + 8, 50 + 8), kGreen);

    Finger(*box, true, false, box->TouchHandler.OnLeave);
    harness->RunPasses(3);
    EXPECT_EQ(TintOf(View("Box/BoxImage")), "#FFFFFFFF") << "the box back to ItemColor as the finger leaves";
    EXPECT_EQ(Pixel(100 + 8, 50 + 8), kWhite);

    Finger(*box, false, false, box->TouchHandler.OnRelease);
    harness->RunPasses(3);
    EXPECT_FALSE(box->Checked);
    EXPECT_FALSE(Facts("Box/CheckImage").visible);
    EXPECT_TRUE(owner->writes.empty());
    EXPECT_EQ(owner->changes, 0);
    EXPECT_EQ(owner->notes, 0);
}

}  // namespace
}  // namespace guitest
