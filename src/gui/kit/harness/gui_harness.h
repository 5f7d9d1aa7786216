// The headless harness: runs the kit with a memory display and a stepped
// clock, feeds keys, and dumps what is shown (PNG, text tree) so that screen
// tests assert on the picture and on the visible views without OCR.
//
// A pass is the program's GUI pass (gui/kit/gui_pass.h): one key event, the
// expired timers and effects, the posted signals and system events, a screen
// update when something waits to be drawn (then the idle signals may run in
// the next pass), and the freeing of unreferenced objects. Views a test
// changes between passes count as the pass's device data, so they are drawn
// in the next pass as the program draws what its screens change. A test may
// hand the harness a pass input of its own (the bridge's keypad bytes and
// mailboxes); the harness's scripted keys come first.
//
// Key scripts are words separated by blanks:
//   Ok Up Down Left Right F1..F5 Delete Backspace Period 0..9
//                  a press in one pass and its release in the next
//   +Ok  -Ok       only the press, only the release
//   pass:N         N passes
//   wait:MS        passes until MS milliseconds have gone by
//   png:FILE       a PNG dump of the screen     tree:FILE   a text dump
// Every pass moves the clock by the step (50 ms, the main loop's rhythm).
// Paths in scripts are machine paths (test output, not register files).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/kit/gui_pass.h"
#include "gui/kit/kit.h"

namespace GuiTest {

class Harness {
public:
    // A fresh kit: stepped clock at 0, a memory display of the root's size.
    // With no root given, a plain Core::Root of 800x480 is made; with no
    // input given, only the harness's own keys come in.
    explicit Harness(XPtr<Core::Root> root = nullptr, int32_t stepMs = 50, Core::PassInput* input = nullptr);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Core::Root& Root() { return *root_; }
    Graphics::Canvas& Screen() { return display_->BackBuffer(); }

    // One GUI pass without moving the clock; true when it drew something.
    bool Pass();
    // n passes, each followed by one clock step.
    void RunPasses(int32_t n);
    void Step(int64_t ms) { EwStepClock(ms); }
    // Delivers a key in the next pass (in the order given).
    void Key(int32_t code, bool down);
    // Runs a script; false with a message for a word it does not know.
    bool RunKeyScript(const std::string& script, std::string* error = nullptr);

    bool DumpPng(const std::string& path);
    std::string DumpTree();
    bool WriteTreeDump(const std::string& path);

    int32_t KeysHandled() const { return keysHandled_; }
    // What the last pass did.
    const Core::PassReport& LastPass() const { return last_; }

private:
    class Input : public Core::PassInput {
    public:
        Input(Harness& harness, Core::PassInput* outer)
            : harness_(harness)
            , outer_(outer)
        { }
        bool ProcessData() override;
        int32_t ReadKey(bool* down) override;
        void ProcessMailboxes() override;

    private:
        Harness& harness_;
        Core::PassInput* outer_;
    };
    XPtr<Core::Root> root_;
    std::unique_ptr<Graphics::MemoryDisplay> display_;
    int32_t stepMs_;
    struct KeyEvent {
        int32_t code;
        bool down;
    };
    std::vector<KeyEvent> keys_;
    Input input_;
    Core::PassReport last_;
    int32_t keysHandled_ = 0;
};

// The visible view tree below a view, one line per view, indented by depth:
//   Class "name" (x1,y1,x2,y2) [focused selected modal disabled] details
std::string DumpViewTree(Core::View& view);

// Views found by name (the name the view-tree dump shows, usually the
// member name). A path is names separated by '/': each name is looked for
// below the view the one before it found, however deep, so "Menu/Caption"
// is the first view named Caption anywhere below the first view named Menu.
// The walk is depth-first in stacking order and includes hidden views and
// the rows a vertical list has made; null when there is none.
Core::View* FindView(Core::Group& below, const std::string& path);
// Every view of that name below the group, in the same order.
std::vector<Core::View*> FindViews(Core::Group& below, const std::string& name);

// What a test reads of one view.
struct ViewFacts {
    std::string className;  // with its namespace ("Views::Text")
    std::string name;
    // The string of a text or attributed text as UTF-8; empty for others.
    std::string text;
    // The colour of a text, rectangle, border or line.
    bool hasColor = false;
    XColor color;
    XRect bounds;          // in its group's coordinates
    XRect absoluteBounds;  // in the root's (empty when not placed)
    bool visible = false;  // its own flag
    bool shown = false;    // it and every group above it visible
    bool enabled = false;  // the computed state: its flag and its groups'
    bool focused = false;
    bool selected = false;
};
ViewFacts InspectView(Core::View& view);

// The kit key code of a key name of the script language (0 when unknown).
int32_t KeyCodeOfName(const std::string& name);

}  // namespace GuiTest
