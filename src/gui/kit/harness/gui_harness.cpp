// Headless harness: passes, key scripts, dumps.
#include "gui/kit/harness/gui_harness.h"

#include <cxxabi.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace GuiTest {

// Drives real GUI passes from scripts and reads the outcome back from the view tree. Script words
// queue keys in keys_, and Pass hands RunGuiPass the nested Input, which takes one key from that
// queue or else asks the outer input. RunPasses moves the clock after each pass, so time advances
// only when the harness says so. Clock, signal queue and language belong to the process, not to
// the harness, so construction and destruction must bracket a test. The dump, find and inspect
// functions work on any view tree without a harness.
Harness::Harness(XPtr<Core::Root> root, int32_t stepMs, Core::PassInput* input)
    : stepMs_(stepMs)
    , input_(*this, input)
{
    // Comes before the root is made, so a root created here starts under stepped time; a root
    // handed in already exists.
    EwUseSteppedClock(0);
    root_ = root ? root : EwNewObject<Core::Root>();
    // Stays locked until the destructor's EwUnlockObject; the two calls must remain paired.
    EwLockObject(root_.get());
    const XRect b = root_->OnGetBounds();
    display_ = std::make_unique<Graphics::MemoryDisplay>(b.W(), b.H());
    // Leaves dirty areas behind, which Input::ProcessData reports as data, so the first pass
    // draws.
    root_->InvalidateAll();
}

Harness::~Harness()
{
    EwUnlockObject(root_.get());
    root_ = nullptr;
    EwReleaseAutoObjects();
    // What is still queued belongs to this harness: it neither runs in the
    // next one nor keeps an event's context alive into it.
    EwDropPendingSignals();
    // Runs after the lock, the reference, the auto objects and the queued signals are gone,
    // because it frees only what is no longer referenced.
    EwReclaimMemory();
    // The next harness of the process starts with the kit as a program does.
    EwResetLanguageAndStyles();
    EwUseSystemClock();
}

bool Harness::Input::ProcessData()
{
    // Asked before the dirty areas are looked at: inside the || below, a dirty root would
    // short-circuit the call and the outer data would wait.
    const bool outer = outer_ && outer_->ProcessData();
    return !harness_.root_->DirtyAreas().empty() || outer;
}

int32_t Harness::Input::ReadKey(bool* down)
{
    // The outer input is not read while scripted keys wait, so its keys stay with it until keys_
    // is empty.
    if (harness_.keys_.empty())
        return outer_ ? outer_->ReadKey(down) : CoreKeyCodeNoKey;
    // Copied, since the erase below destroys the element.
    const KeyEvent k = harness_.keys_.front();
    harness_.keys_.erase(harness_.keys_.begin());
    *down = k.down;
    return k.code;
}

void Harness::Input::ProcessMailboxes()
{
    if (outer_)
        outer_->ProcessMailboxes();
}

bool Harness::Pass()
{
    last_ = Core::RunGuiPass(*root_, *display_, input_);
    // Counts key events, not keystrokes: a press and a release that are both taken add 2.
    if (last_.KeyHandled)
        ++keysHandled_;
    return last_.Drew;
}

void Harness::RunPasses(int32_t n)
{
    // The pass comes before the step. With 50 ms, three passes run at +0, +50 and +100 and leave
    // the clock at +150, so a timer due at +150 waits for the next pass.
    for (int32_t i = 0; i < n; ++i) {
        Pass();
        EwStepClock(stepMs_);
    }
}

void Harness::Key(int32_t code, bool down) { keys_.push_back({code, down}); }

// Names match exactly, including case; 0 can mean unknown because it is the no-key code.
int32_t KeyCodeOfName(const std::string& name)
{
    static const struct {
        const char* name;
        int32_t code;
    } table[] = {
        {"Ok", CoreKeyCodeOk},         {"Up", CoreKeyCodeUp},         {"Down", CoreKeyCodeDown},
        {"Left", CoreKeyCodeLeft},     {"Right", CoreKeyCodeRight},   {"F1", CoreKeyCodeF1},
        {"F2", CoreKeyCodeF2},         {"F3", CoreKeyCodeF3},         {"F4", CoreKeyCodeF4},
        {"F5", CoreKeyCodeF5},         {"Delete", CoreKeyCodeDelete}, {"Backspace", CoreKeyCodeBackspace},
        {"Period", CoreKeyCodePeriod}, {".", CoreKeyCodePeriod},
    };
    for (const auto& t : table)
        if (name == t.name)
            return t.code;
    // The digit codes are consecutive, so "7" gives 10 + 7 = 17.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return CoreKeyCodeKey0 + (name[0] - '0');
    return 0;
}

// Words run as they are read, so everything before a failing word has already taken effect. The
// error text is written only on failure.
bool Harness::RunKeyScript(const std::string& script, std::string* error)
{
    std::istringstream words(script);
    std::string w;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    // Accepts a word only if all of it is a non-negative decimal number. For "pass:3x" the parse
    // stops at the x, the verb branch is skipped and the word is reported as unknown.
    auto number = [](const std::string& s, int64_t* out) {
        char* end = nullptr;
        *out = std::strtoll(s.c_str(), &end, 10);
        return !s.empty() && *end == 0 && *out >= 0;
    };
    while (words >> w) {
        const size_t colon = w.find(':');
        if (colon != std::string::npos) {
            const std::string verb = w.substr(0, colon), arg = w.substr(colon + 1);
            int64_t n = 0;
            if (verb == "pass" && number(arg, &n)) {
                RunPasses(int32_t(n));
            } else if (verb == "wait" && number(arg, &n)) {
                // Rounds up to whole steps: wait:120 with a 50 ms step passes at t = 0, 50 and
                // 100, which moves the clock by 150 ms. wait:0 runs no pass.
                for (int64_t t = 0; t < n; t += stepMs_)
                    RunPasses(1);
            } else if (verb == "png" && !arg.empty()) {
                if (!DumpPng(arg))
                    return fail("cannot write " + arg);
            } else if (verb == "tree" && !arg.empty()) {
                if (!WriteTreeDump(arg))
                    return fail("cannot write " + arg);
            } else {
                return fail("unknown script word: " + w);
            }
            continue;
        }
        // Extraction by >> never yields an empty word, so w[0] exists. A lone "+" or "-" leaves an
        // empty name, which fails as an unknown key.
        const bool pressOnly = w[0] == '+', releaseOnly = w[0] == '-';
        const int32_t code = KeyCodeOfName(pressOnly || releaseOnly ? w.substr(1) : w);
        if (code == 0)
            return fail("unknown key: " + w);
        // Press and release each get a pass of their own because a pass reads at most one key.
        if (!releaseOnly) {
            Key(code, true);
            RunPasses(1);
        }
        if (!pressOnly) {
            Key(code, false);
            RunPasses(1);
        }
    }
    return true;
}

bool Harness::DumpPng(const std::string& path)
{
    // What is shown is what the last update drew; bring it up to date first.
    if (root_->DoesNeedUpdate())
        display_->Present(root_->Update(display_->BackBuffer()));
    return Graphics::WritePng(display_->BackBuffer(), path);
}

std::string Harness::DumpTree() { return DumpViewTree(*root_); }

bool Harness::WriteTreeDump(const std::string& path)
{
    std::ofstream out(path);
    out << DumpTree();
    // A failed open or write leaves the stream in a failed state, so this one test covers opening,
    // writing and flushing.
    return bool(out.flush());
}

namespace {

std::string className(const Core::View& v)
{
    const char* mangled = typeid(v).name();
    int status = 0;
    // The buffer returned is malloc memory owned by the caller, hence the copy into name before
    // std::free. If demangling fails, the raw name is used.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

// Appends one line for the view and then its children, one level deeper. A hidden view returns at
// once, so its whole subtree is left out.
void dump(Core::View& v, int depth, std::string& out)
{
    if (!v.OnGetVisible())
        return;
    const XRect b = v.OnGetBounds();
    out.append(size_t(depth) * 2, ' ');
    out += className(v);
    if (!v.Name().empty())
        out += " \"" + v.Name() + "\"";
    out += " (" + std::to_string(b.Point1.X) + "," + std::to_string(b.Point1.Y) + "," + std::to_string(b.Point2.X) + ","
        + std::to_string(b.Point2.Y) + ")";
    const int32_t s = v.GetViewState();
    std::string flags;
    if (s & CoreViewStateFocused)
        flags += " focused";
    if (s & CoreViewStateSelected)
        flags += " selected";
    if (s & CoreViewStateModal)
        flags += " modal";
    // Inverted on purpose: the usual enabled state prints nothing.
    if (!(s & CoreViewStateEnabled))
        flags += " disabled";
    // Each flag starts with a blank; substr(1) drops the first, so " focused selected" prints as
    // [focused selected].
    if (!flags.empty())
        out += " [" + flags.substr(1) + "]";
    v.Describe(out);
    out += '\n';
    if (auto* g = dynamic_cast<Core::Group*>(&v)) {
        // Views of a hidden outline are not shown.
        const Core::Outline* outline = nullptr;
        // An embedded view is judged by the nearest outline before it in this order, so the order
        // of views matters. Embedded views ahead of any outline are dumped.
        for (int32_t i = 0; i < g->CountViews(); ++i) {
            Core::View* c = g->GetViewAtIndex(i);
            if (auto* o = dynamic_cast<const Core::Outline*>(c))
                outline = o;
            if (c->OnGetEmbedded() && outline && !outline->OnGetVisible())
                continue;
            dump(*c, depth + 1, out);
        }
    }
}

}  // namespace

namespace {

// Adds a match before searching below it, which gives the depth-first order. With firstOnly, out
// must be empty on entry, since a non-empty out is what stops the outer levels of the recursion.
void collect(Core::Group& group, const std::string& name, bool firstOnly, std::vector<Core::View*>& out)
{
    for (int32_t i = 0; i < group.CountViews(); ++i) {
        Core::View* c = group.GetViewAtIndex(i);
        if (!c)
            continue;
        if (c->Name() == name) {
            out.push_back(c);
            if (firstOnly)
                return;
        }
        if (auto* g = dynamic_cast<Core::Group*>(c)) {
            collect(*g, name, firstOnly, out);
            if (firstOnly && !out.empty())
                return;
        }
    }
}

}  // namespace

// Takes the first match for each name and never backtracks: if the first Menu holds no Caption, a
// later Menu is not tried.
Core::View* FindView(Core::Group& below, const std::string& path)
{
    Core::View* found = nullptr;
    Core::Group* group = &below;
    size_t at = 0;
    while (at <= path.size()) {
        // Without a further slash, find gives npos and min turns it into the path's end. For
        // "Menu/Caption" the names span 0-4 and 5-12, then at becomes 13 and the loop ends. An
        // empty path or a trailing slash gives an empty name and so null.
        const size_t slash = std::min(path.find('/', at), path.size());
        const std::string name = path.substr(at, slash - at);
        if (!group || name.empty())
            return nullptr;
        std::vector<Core::View*> views;
        collect(*group, name, true, views);
        if (views.empty())
            return nullptr;
        found = views.front();
        // Null for a view that is not a group, which matters only if another name follows.
        group = dynamic_cast<Core::Group*>(found);
        at = slash + 1;
    }
    return found;
}

std::vector<Core::View*> FindViews(Core::Group& below, const std::string& name)
{
    std::vector<Core::View*> views;
    collect(below, name, false, views);
    return views;
}

ViewFacts InspectView(Core::View& view)
{
    ViewFacts f;
    f.className = className(view);
    f.name = view.Name();
    // The first matching type wins. Where hasColor stays false, color is just its default and
    // means nothing.
    if (auto* t = dynamic_cast<Views::Text*>(&view)) {
        f.text = EwStringToUtf8(t->OnGetString());
        f.hasColor = true;
        f.color = t->OnGetColor();
    } else if (auto* a = dynamic_cast<Views::AttributedText*>(&view)) {
        f.text = EwStringToUtf8(a->OnGetString());
    } else if (auto* r = dynamic_cast<Views::Rectangle*>(&view)) {
        f.hasColor = true;
        f.color = r->OnGetColor();
    } else if (auto* b = dynamic_cast<Views::Border*>(&view)) {
        f.hasColor = true;
        f.color = b->OnGetColor();
    } else if (auto* l = dynamic_cast<Views::Line*>(&view)) {
        f.hasColor = true;
        f.color = l->OnGetColor();
    }
    f.bounds = view.OnGetBounds();
    f.absoluteBounds = view.GetAbsoluteBounds();
    f.visible = view.OnGetVisible();
    f.shown = true;
    // Starts at the view itself and climbs the owners, so one hidden level clears shown for good.
    for (Core::View* v = &view; v; v = v->OnGetOwner())
        f.shown = f.shown && v->OnGetVisible();
    const int32_t s = view.GetViewState();
    f.enabled = (s & CoreViewStateEnabled) != 0;
    f.focused = (s & CoreViewStateFocused) != 0;
    f.selected = (s & CoreViewStateSelected) != 0;
    return f;
}

std::string DumpViewTree(Core::View& view)
{
    std::string out;
    dump(view, 0, out);
    return out;
}

}  // namespace GuiTest
