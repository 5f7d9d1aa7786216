// A walk over every screen the register can show, for the checks and the
// benchmarks that must see them all: every screen of the screen table (each
// window of rows of a set-up page), the dialogs with each of their forms,
// the field editors and their lists, the ready screen with each status, the
// delivery screens in each state, and the states of the records that bring
// screens or rows of their own (services, tanks, boards, wireless devices).
//
// The walk drives a booted GUI over the register's own field layer (the
// rig's, tests/gui/global/gui_rig_records.h): it opens each screen over the
// ready screen, runs the GUI passes the screen needs, stops there, and
// closes it again. At each stop it hands the stop's name to the visitor,
// with the screen drawn on top. Every pass it runs goes through one place,
// so that a benchmark can time them all (OnPass).
//
// The walk sets the records it needs as it goes (through the field layer)
// and the board's words the poller reads (the delivery state); it needs the
// I/O board on line (the board simulator on the link) for the pages that ask
// the board. It does not switch the language or the colour scheme: the
// caller sets them before, and every screen opens in them. While it runs,
// the machine tools the screens call are the sandbox's stand-ins
// (sim/fakebin of QV_SOURCE_DIR), first on the PATH.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gui/kit/kit.h"

namespace GuiTest {
class Harness;
}
namespace Application {
class DeviceClass;
class LRGlobal;
}  // namespace Application

namespace guiwalk {

class Walk {
public:
    // At every stop, the screen on top drawn.
    using Visit = std::function<void(const std::string& stop)>;
    // After every pass the walk runs: the stop it leads to and the pass's
    // time in nanoseconds. A screen's load (its focus, its first reads)
    // counts in the first pass after it, as it would in the pass of the key
    // that opens it.
    using PassTimer = std::function<void(const std::string& stop, double ns)>;

    Walk(GuiTest::Harness& harness, Application::LRGlobal& global, Application::DeviceClass& device);

    void OnPass(PassTimer timer) { timer_ = std::move(timer); }
    // The board simulator's control (a command line in, its reply out), for
    // the states that need the sensor board to answer; without it the
    // sensor board stays off line.
    void OnBoard(std::function<std::string(const std::string&)> command) { board_ = std::move(command); }

    // Walks every screen, calling `visit` at each stop; the ready screen
    // alone on the stack at the end.
    void Run(const Visit& visit);

    // What the walk could not do (a screen that did not come on top where
    // it must), one line each; empty after a whole walk.
    const std::vector<std::string>& Problems() const { return problems_; }
    // The set-up page definitions (by heading and number) no stop showed.
    std::vector<std::string> PagesMissed() const;
    // The names of the stops of the last run, in order.
    const std::vector<std::string>& Stops() const { return stops_; }

    // The screen the stop shows: the top modal group, or while a drop-down
    // list is open the list's layer (the editor under it shows beside it).
    Core::Group* Top() const;
    // The modal group under the top one, when the top one is a drop-down
    // list's layer; null otherwise.
    Core::Group* UnderList() const;
    // The class of a kit object without its namespace ("ErrorScreen").
    static std::string ClassName(const XObject* object);

private:
    // ---- The engine (screen_walk.cpp) ----
    void pass(int32_t n = 1);
    void key(int32_t code);
    template <class F>
    bool passUntil(F condition, int32_t most = 200)
    {
        for (int32_t i = 0; i < most; ++i) {
            if (condition())
                return true;
            pass();
        }
        return condition();
    }
    void stop(const std::string& name);
    void problem(const std::string& what);
    // Every screen above the ready screen closed, and the passes after.
    void closeAll();
    // A screen loaded over the ready screen, the passes it needs, and a
    // stop (each window of rows for a set-up page); closed again after.
    void open(XPtr<Core::Group> screen, const std::string& name, bool close = true);
    // The windows of rows of the page on top past its first, a stop each.
    void pageWindows(const std::string& name);
    // The delivery state the board reports, as the poller takes it.
    void boardState(uint32_t registerState);
    // A field written and read through the field layer (as the records
    // hold it, no GUI involved); a read that fails gives "".
    bool setField(int32_t field, const std::string& value);
    static std::string field(int32_t field);

    // ---- The parts (screen_walk_parts.cpp, screen_walk_states.cpp) ----
    // The screens of the screen table, their stops' names after `prefix`.
    void screenTable(const std::string& prefix = "");
    void dialogs();
    void messages();
    void errors();
    void editors();
    void fieldEditors();
    void readyStatuses();
    void deliveries();
    void calibrationDeliveries();
    void wirelessStatuses();
    void states();
    void readyFields();
    void fullRegister();
    void alarms();
    void tickets();
    void wizard();
    void wirelessDevices();
    // The ready screen covered and uncovered: laid out again over the
    // records.
    void refocusReady();

    GuiTest::Harness& harness_;
    Application::LRGlobal& global_;
    Application::DeviceClass& device_;
    const Visit* visit_ = nullptr;
    PassTimer timer_;
    // Work done outside a pass that the next timed pass takes on.
    double carriedNs_ = 0;
    std::function<std::string(const std::string&)> board_;
    std::string current_;
    std::vector<std::string> problems_;
    std::vector<std::string> stops_;
    std::set<const void*> pagesShown_;
    // The pages opened as a neighbour's page (each once).
    std::set<const void*> paged_;
};

}  // namespace guiwalk
