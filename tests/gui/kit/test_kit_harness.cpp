// The headless harness: key scripts, PNG and tree dumps.
#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

#include "gui/kit/harness/gui_harness.h"
#include "platform/font_location.h"
#include "tests/support/sandbox_root.h"

namespace {

// A small screen: a text that shows the last key and a counter of presses.
class KeyScreen : public Core::Group {
public:
    // The font is declared first: members go in reverse order, and a view
    // must not outlive the resource it shows.
    Resources::Font Font{"Sans", font_path("DejaVuSans.ttf"), 20};
    Views::Rectangle Back;
    Views::Text Last;
    // The handler is bound to this group, so a key that reaches the group fills in Code and then
    // signals OnPress.
    Core::KeyPressHandler Keys{this};
    int32_t presses = 0;

    KeyScreen()
    {
        OnSetBounds({0, 0, 800, 480});
        Back.SetName("Back");
        Back.OnSetBounds({0, 0, 800, 480});
        Back.OnSetColor(XColor::Rgb(0x203040));
        Last.SetName("Last");
        Last.OnSetBounds({0, 0, 800, 480});
        Last.OnSetFont(&Font);
        Last.OnSetColor(XColor::Rgb(0xFFFFFF));
        // Back goes in before Last because later views are drawn over earlier ones; the other way
        // round the opaque rectangle would cover the text.
        Add(&Back);
        Add(&Last);
        Keys.OnPress = EwNewSlot(this, &KeyScreen::Press);
    }
    void Press(XObject*)
    {
        ++presses;
        // The slot receives only an XObject, so the key is read from the handler, which still
        // holds the code of the press being signalled.
        Last.OnSetString(u"key " + EwNewStringInt(Keys.Code));
    }
};

TEST(KitHarness, RunsAKeyScriptAndDumpsWhatIsShown)
{
    GuiTest::Harness h;
    KeyScreen s;
    h.Root().Add(&s);
    h.Root().BeginModal(&s);
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/kit_harness_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string png = std::string(dir) + "/screen.png", tree = std::string(dir) + "/tree.txt";

    std::string error;
    ASSERT_TRUE(h.RunKeyScript("Down 5 +Ok -Ok F5 pass:2 wait:200 png:" + png + " tree:" + tree, &error)) << error;
    // Down, 5, Ok and F5 are one press each. Handled keys count releases too: a plain word is a
    // press and a release, +Ok and -Ok are one half each, so 2 + 2 + 1 + 1 + 2 = 8.
    EXPECT_EQ(s.presses, 4);
    EXPECT_EQ(h.KeysHandled(), 8);
    const std::string dump = qvtest::read_file(tree);
    EXPECT_NE(dump.find("Views::Text \"Last\" (0,0,800,480) text=\"key 30\" color=#FFFFFFFF font=Sans"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("KeyScreen (0,0,800,480) [focused selected modal]"), std::string::npos) << dump;

    Resources::Bitmap shot("Shot", png);
    ASSERT_EQ(shot.FrameSize(), (XPoint{800, 480}));
    EXPECT_EQ(shot.FrameRow(0, 5)[5], 0xFF203040u);

    s.Last.OnSetVisible(false);
    EXPECT_EQ(h.DumpTree().find("\"Last\""), std::string::npos) << "hidden views are not in the dump";

    EXPECT_FALSE(h.RunKeyScript("Ok Jump", &error));
    EXPECT_EQ(error, "unknown key: Jump");
    EXPECT_FALSE(h.RunKeyScript("pass:x", &error));
    EXPECT_EQ(error, "unknown script word: pass:x");
    EXPECT_FALSE(h.RunKeyScript("png:/no/such/dir/x.png", &error));
    // The screen is declared after the harness and so is destroyed first; it has to leave the
    // modal state and the root before that.
    h.Root().EndModal(&s);
    h.Root().Remove(&s);
    std::system(("rm -rf " + std::string(dir)).c_str());
}

TEST(KitHarness, IdleSignalsRunAfterTheScreenShowsTheChange)
{
    class Job : public Core::Group {
    public:
        Views::Text Wait;
        bool ran = false;
        bool waitVisibleWhenRun = false;
        Graphics::Canvas* screen = nullptr;
        void Start(XObject*)
        {
            ran = true;
            // The alpha byte is masked off. Pixel (10, 10) lies inside the 20 by 20 marker, so
            // white there means the marker was drawn before this slot ran.
            waitVisibleWhenRun = (screen->Row(10)[10] & 0xFFFFFF) == 0xFFFFFF;
        }
    };
    GuiTest::Harness h;
    Job job;
    job.screen = &h.Screen();
    Views::Rectangle marker;
    marker.OnSetBounds({0, 0, 20, 20});
    marker.OnSetColor(XColor::Rgb(0xFFFFFF));
    h.Root().Add(&job);
    // Draws one frame without the marker, so that white at (10, 10) can only come from a later
    // pass.
    h.RunPasses(1);
    h.Root().Add(&marker);  // the "wait text"
    EwIdleSignal(EwNewSlot(&job, &Job::Start), nullptr);
    h.Pass();  // draws the marker; the job waits
    EXPECT_FALSE(job.ran);
    h.Pass();
    EXPECT_TRUE(job.ran);
    EXPECT_TRUE(job.waitVisibleWhenRun);
    h.Root().Remove(&marker);
    h.Root().Remove(&job);
}

TEST(KitHarness, TheFrameBufferFileIsMappedUnderTheSandboxRoot)
{
    qvtest::SandboxRoot root;
    std::string error;
    std::remove(root.at("/dev/fb0").c_str());  // the sandbox makes one; start without
    EXPECT_EQ(Graphics::FrameBufferDisplay::Open("/dev/fb0", &error), nullptr);
    // A match at position 0 makes this a prefix test: the message names the path the caller gave,
    // not the one under the sandbox root.
    EXPECT_EQ(error.rfind("cannot open /dev/fb0", 0), 0u) << error;
    std::system(("mkdir -p " + root.at("/dev") + " && : > " + root.at("/dev/fb0")).c_str());
    auto fb = Graphics::FrameBufferDisplay::Open("/dev/fb0", &error);
    ASSERT_NE(fb, nullptr) << error;
    EXPECT_FALSE(fb->IsDoubleBuffered());
    fb->BackBuffer().FillRect(fb->BackBuffer().Area(), {0, 0, 1, 1}, XColor::Rgb(0x112233));
    fb->Present({0, 0, 1, 1});
    const std::string bytes = qvtest::read_file(root.at("/dev/fb0"));
    ASSERT_EQ(bytes.size(), 800u * 480u * 4u) << "an empty file is sized to one frame";
    // The pixel 0xFF112233 is stored low byte first, hence 33 22 11 FF.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x33\x22\x11\xFF", 4)) << "B, G, R, A";
}

}  // namespace
