// The walk's engine: passes, keys, stops, opening and closing screens, the
// windows of rows of the set-up pages, and the order of the parts.
#include "tests/gui/walk/screen_walk.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <typeinfo>

#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/editors/drop_down.h"
#include "gui/global/lr_global.h"
#include "gui/kit/harness/gui_harness.h"
#include "gui/screens/frame/setup_page.h"

namespace guiwalk {

Walk::Walk(GuiTest::Harness& harness, Application::LRGlobal& global, Application::DeviceClass& device)
    : harness_(harness)
    , global_(global)
    , device_(device)
{ }

void Walk::Run(const Visit& visit)
{
    // The machine tools the screens run (mount for a drive's pages) are the
    // sandbox's stand-ins, which play the drives in the case's root.
    const char* was = std::getenv("PATH");
    const std::string path = was ? was : "";
    const char* source = std::getenv("QV_SOURCE_DIR");
    setenv("PATH", ((source ? std::string(source) : std::string(".")) + "/sim/fakebin:" + path).c_str(), 1);
    visit_ = &visit;
    problems_.clear();
    stops_.clear();
    pagesShown_.clear();
    paged_.clear();
    // The seal closed: the ready screen on top when nothing else is, the
    // screens over it as a driver sees them.
    boardState(0);
    closeAll();
    readyStatuses();
    dialogs();
    messages();
    errors();
    editors();
    fieldEditors();
    deliveries();
    // The seal open: every row of every page may be edited, as a service
    // engineer sees them (the main menu opens over the ready screen by
    // itself then).
    boardState(REG_CALIBRATION_MODE);
    closeAll();
    screenTable();
    calibrationDeliveries();
    wirelessStatuses();
    states();
    boardState(0);
    closeAll();
    visit_ = nullptr;
    setenv("PATH", path.c_str(), 1);
}

std::vector<std::string> Walk::PagesMissed() const
{
    std::vector<std::string> missed;
    for (const Frame::Pages::Definition* def : Frame::Pages::Definitions())
        if (!pagesShown_.count(def))
            missed.push_back("page " + std::to_string(def->number) + " \""
                             + (def->heading ? EwStringToUtf8(EwLoadString(*def->heading)) : std::string()) + "\"");
    return missed;
}

Core::Group* Walk::Top() const { return harness_.Root().GetModalGroup(); }

Core::Group* Walk::UnderList() const
{
    Core::Root& root = harness_.Root();
    Core::Group* top = root.GetModalGroup();
    if (!EwCastObject<Widgets::EventCatcher>(top))
        return nullptr;
    for (int32_t i = root.CountViews() - 1; i >= 0; --i) {
        auto* group = dynamic_cast<Core::Group*>(root.GetViewAtIndex(i));
        if (group && group != top && root.IsOnModalStack(group))
            return group;
    }
    return nullptr;
}

void Walk::pass(int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        if (timer_) {
            const auto start = std::chrono::steady_clock::now();
            (void)harness_.Pass();
            const auto end = std::chrono::steady_clock::now();
            timer_(current_, std::chrono::duration<double, std::nano>(end - start).count() + carriedNs_);
            carriedNs_ = 0;
        } else {
            (void)harness_.Pass();
        }
        harness_.Step(50);
    }
}

void Walk::key(int32_t code)
{
    harness_.Key(code, true);
    pass();
    harness_.Key(code, false);
    pass();
}

void Walk::stop(const std::string& name)
{
    // Whatever waits to be drawn is drawn before the visitor looks.
    for (int32_t i = 0; i < 5 && harness_.Pass(); ++i)
        harness_.Step(50);
    if (auto* page = EwCastObject<Frame::Pages::Page>(Top()))
        pagesShown_.insert(&page->Def());
    stops_.push_back(name);
    if (visit_ && *visit_)
        (*visit_)(name);
}

void Walk::problem(const std::string& what) { problems_.push_back(what); }

std::string Walk::ClassName(const XObject* object)
{
    if (!object)
        return "nothing";
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : typeid(*object).name();
    std::free(name);
    return text.substr(text.rfind("::") == std::string::npos ? 0 : text.rfind("::") + 2);
}

void Walk::closeAll()
{
    (void)global_.PopAllModalDialogs();
    pass(3);
}

void Walk::boardState(uint32_t registerState)
{
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState = registerState;
    }
    (void)passUntil([&] { return device_.DeliveryStatus == registerState; });
}

bool Walk::setField(int32_t field, const std::string& value)
{
    return EWSetQVRFieldValue(uint16_t(field), value.c_str()) == 0;
}

std::string Walk::field(int32_t field)
{
    char text[257] = {};
    return EWGetQVRFieldValue(uint16_t(field), text, 256) == 0 ? std::string(text) : std::string();
}

void Walk::open(XPtr<Core::Group> screen, const std::string& name, bool close)
{
    current_ = name;
    if (!screen) {
        problem(name + ": no screen made");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = global_.LoadNewScreen(global_.GetRootScreen(), screen.get());
    carriedNs_ += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (!loaded) {
        problem(name + ": not loaded");
        return;
    }
    (void)passUntil([&] { return Top() == screen.get(); }, 20);
    pass(6);
    if (Top() != screen.get() && UnderList() != screen.get())
        problem(name + ": " + ClassName(Top()) + " on top of " + ClassName(screen.get()));
    stop(name);
    auto* page = EwCastObject<Frame::Pages::Page>(screen.get());
    if (page && Top() == page) {
        pageWindows(name);
        // A page that only its neighbour's paging reaches (the fourth meter
        // page of a two-stage valve) is made by that neighbour.
        for (Frame::Pages::Neighbour neighbour : {page->Def().left, page->Def().right}) {
            XPtr<Core::Group> next = neighbour ? neighbour(*page) : nullptr;
            auto* nextPage = EwCastObject<Frame::Pages::Page>(next.get());
            if (nextPage && !pagesShown_.count(&nextPage->Def()) && !paged_.count(&nextPage->Def())) {
                paged_.insert(&nextPage->Def());
                open(next, name + (neighbour == page->Def().left ? "_left" : "_right"), false);
            }
        }
    }
    if (close)
        closeAll();
}

void Walk::pageWindows(const std::string& name)
{
    auto* page = EwCastObject<Frame::Pages::Page>(Top());
    if (!page)
        return;
    Core::VerticalList& list = page->LR.VerticalList;
    const int32_t items = list.OnGetNoOfItems();
    const int32_t height = list.OnGetItemHeight();
    if (items <= 0 || height <= 0)
        return;
    const int32_t shown = std::max(1, list.OnGetBounds().H() / height);
    // Each further window of rows as the operator's Down brings it in: the
    // list scrolled so that its next rows fill it, the last window ending
    // with the last row.
    for (int32_t first = shown; first < items + shown - 1 && items > shown; first += shown) {
        const int32_t top = std::min(first, items - shown);
        current_ = name + "_row" + std::to_string(top);
        list.OnSetScrollOffset(-top * height);
        pass(2);
        stop(current_);
        if (top == items - shown)
            break;
    }
}

}  // namespace guiwalk
