// The screen frame on the rig: a press offered up to sixteen times to the
// parts in their order while none takes it, a release to each part once, the
// soft keys' pressed look (a hidden or disabled caption neither moves nor
// acts), and the observers declared as data attached once per focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/global/qvr_resources.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/screens/frame/status_observers.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

// A part that logs every key it is offered and takes a press when told.
class LoggingPart : public Frame::Part {
public:
    LoggingPart(std::vector<std::string>& log, const char* name)
        : log_(log)
        , name_(name)
    { }
    bool onKeyPress(int32_t code) override
    {
        log_.push_back(std::string(name_) + " press " + std::to_string(code));
        return takes;
    }
    bool onKeyRelease(int32_t code) override
    {
        log_.push_back(std::string(name_) + " release " + std::to_string(code));
        return takes;
    }
    bool takes = false;

private:
    std::vector<std::string>& log_;
    const char* name_;
};

class TestScreen : public Frame::Screen {
public:
    explicit TestScreen(Frame::KeyRouting routing)
        : Frame::Screen(routing)
    {
        Compose(NLR, LR);
        Observers.Watch(Frame::LineFlushStateRef(), EwNewSlot(this, &TestScreen::Seen), true);
        Observers.WatchField(11, EwNewSlot(this, &TestScreen::Seen), false);
    }
    void Seen(XObject*) { ++seen; }
    std::vector<std::string> log;
    LoggingPart NLR{log, "NLR"};
    LoggingPart LR{log, "LR"};
    int seen = 0;
};

class Frames : public GuiRig {
protected:
    TestScreen& Open(Frame::KeyRouting routing)
    {
        screen_ = EwNewObject<TestScreen>(routing);
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen_.get()));
        harness->RunPasses(2);
        return *screen_;
    }
    XPtr<TestScreen> screen_;
};

TEST_F(Frames, APressNobodyTakesIsOfferedSixteenTimesInThePartsOrder)
{
    EndBootDisplay();
    TestScreen& s = Open(Frame::KeyRouting::LRThenNLR);
    ASSERT_TRUE(harness->RunKeyScript("Down pass:2"));
    std::vector<std::string> expected;
    for (int i = 0; i < Frame::kPressOffers; ++i) {
        expected.push_back("LR press 5");
        expected.push_back("NLR press 5");
    }
    expected.push_back("LR release 5");
    expected.push_back("NLR release 5");
    EXPECT_EQ(s.log, expected);
    // Taken by the NLR part: one offer.
    s.log.clear();
    s.NLR.takes = true;
    ASSERT_TRUE(harness->RunKeyScript("Up pass:2"));
    EXPECT_EQ(s.log, (std::vector<std::string>{"LR press 4", "NLR press 4", "LR release 4", "NLR release 4"}));
    // The LR part taking a press does not end the offers of a delivery
    // screen: only the NLR part's answer counts.
    s.log.clear();
    s.NLR.takes = false;
    s.LR.takes = true;
    ASSERT_TRUE(harness->RunKeyScript("Ok pass:2"));
    EXPECT_EQ(s.log.size(), size_t(2 * Frame::kPressOffers + 2));
}

TEST_F(Frames, AListScreenOffersItsKeysToTheLRPartOnly)
{
    EndBootDisplay();
    TestScreen& s = Open(Frame::KeyRouting::LROnly);
    ASSERT_TRUE(harness->RunKeyScript("Down pass:2"));
    std::vector<std::string> expected(Frame::kPressOffers, "LR press 5");
    expected.push_back("LR release 5");
    EXPECT_EQ(s.log, expected);
}

TEST_F(Frames, FocusingTwiceLeavesOneAttachmentPerObserverAndRunsTheFocusSlotsOnce)
{
    EndBootDisplay();
    TestScreen& s = Open(Frame::KeyRouting::LRThenNLR);
    EXPECT_EQ(s.seen, 1) << "the line-flush slot runs at the focus gain, the field's does not";
    // The ready screen below has let go of its own observers: the counts
    // now hold this screen's one attachment each.
    const int32_t flush = EwCountRefObservers(Frame::LineFlushStateRef());
    const int32_t field = EwCountObjObservers(device, 11);
    for (int k = 0; k < 2; ++k) {
        XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
        harness->RunPasses(2);
        EXPECT_EQ(EwCountRefObservers(Frame::LineFlushStateRef()), flush - 1) << "covered, detached";
        EXPECT_EQ(EwCountObjObservers(device, 11), field - 1);
        global->CloseModalScreen(cover.get());
        harness->RunPasses(2);
        EXPECT_EQ(EwCountRefObservers(Frame::LineFlushStateRef()), flush) << "focused again, once";
        EXPECT_EQ(EwCountObjObservers(device, 11), field);
    }
    EXPECT_EQ(s.seen, 3);
    EXPECT_TRUE(device->ScreenUpdateNeeded);
}

TEST_F(Frames, AHiddenOrDisabledCaptionNeitherMovesNorActs)
{
    EndBootDisplay();
    Frame::SoftKeys keys;
    Widgets::QVRTextField caption;
    caption.OnSetBounds({0, 440, 160, 480});
    caption.OnSetColor(EwGetVariantOf(QVRResources::ColorButtonText));
    keys.Set(0, caption);
    ASSERT_EQ(keys.CaptionOf(26), &caption);
    EXPECT_EQ(keys.CaptionOf(25), nullptr);
    EXPECT_EQ(keys.CaptionOf(31), nullptr);
    EXPECT_TRUE(keys.Press(&caption));
    EXPECT_EQ(caption.OnGetBounds(), (XRect{5, 445, 160, 480}));
    EXPECT_TRUE(keys.Release(&caption));
    EXPECT_EQ(caption.OnGetBounds(), (XRect{0, 440, 160, 480}));
    struct Case {
        const char* name;
        bool visible;
        XColor colour;
    };
    for (const Case& c : {Case{"hidden", false, EwGetVariantOf(QVRResources::ColorButtonText)},
                          Case{"disabled", true, EwGetVariantOf(QVRResources::ColorButtonTextDisabled)}}) {
        caption.OnSetVisible(c.visible);
        caption.OnSetColor(c.colour);
        EXPECT_FALSE(keys.Press(&caption)) << c.name;
        EXPECT_EQ(caption.OnGetBounds(), (XRect{0, 440, 160, 480})) << c.name;
        EXPECT_FALSE(keys.Release(&caption)) << c.name;
        EXPECT_EQ(caption.OnGetBounds(), (XRect{0, 440, 160, 480})) << c.name;
    }
    // Hidden between press and release: it goes back, and does not act.
    caption.OnSetVisible(true);
    caption.OnSetColor(EwGetVariantOf(QVRResources::ColorButtonText));
    EXPECT_TRUE(keys.Press(&caption));
    caption.OnSetVisible(false);
    EXPECT_FALSE(keys.Release(&caption));
    EXPECT_EQ(caption.OnGetBounds(), (XRect{0, 440, 160, 480}));
}

}  // namespace
}  // namespace guitest
