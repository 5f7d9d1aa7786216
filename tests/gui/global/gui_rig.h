// A GUI over the register's own field layer, for the GUI logic tests: the
// real root with the ready screen in the headless harness, the device and
// global objects, and under them the bridge's natives, the field catalogue,
// field access with its instance selections and side effects, and the
// records, read from a record image in a sandbox root of the case's own.
//
// Every case starts from the same state, however many cases a program runs:
// - the records: a sandbox root with cleared records is made once per
//   process (sim/sandbox, then Clear All); each case copies that tree into a
//   root of its own, points QV_ROOT at it and reads the image from there
//   (the start-up load), so what a case writes stays in its own image and
//   its own logs. The instance selections go back to 0 as at start-up, and
//   the calls handed down to the field layer are the rig's (the security
//   level is `securityLevel`);
// - the kit, the device object and the global object: the harness of the
//   case makes them and drops them at its end (auto objects included), with
//   the kit's clock, language and styles back to their start.
// The board link is opened only for a case that calls AttachBoard(): the
// board simulator (the I/O board at node 250) on a pseudo-terminal in the
// case's root, and the register's board link thread in this process, in an
// IPC namespace of the case's own (the link's queue has a fixed name); both
// end with the case, before its GUI and records go. No worker thread runs,
// and nothing here starts or reads the MariaDB server.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fields/records/persistent_records.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_root.h"
#include "gui/global/lr_global.h"
#include "gui/kit/harness/gui_harness.h"
#include "tests/gui/global/gui_rig_records.h"
#include "tests/link/protocol/link_test_support.h"

namespace guitest {

// A screen of a test's own for widgets: 800 x 480 px on a plain background.
inline XPtr<Core::Group> PlainScreen(XColor background)
{
    XPtr<Core::Group> screen = EwNewObject<Core::Group>();
    screen->OnSetBounds({0, 0, 800, 480});
    auto fill = EwNewObject<Views::Rectangle>();
    fill->SetName("Background");
    fill->OnSetBounds({0, 0, 800, 480});
    fill->OnSetColor(background);
    screen->Add(fill.get());
    return screen;
}

class GuiRig : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs after the case's image is read and before the GUI is made: a
    // fixture sets the records its cases need here (through the field layer,
    // so that the image holds them).
    virtual void PrepareRecords() { }

    // Boot texts end, the first load runs and the poller starts.
    void Boot();
    // The boot display over without the first load and its poller: field
    // reads reach the register, over the ranges the first load widens to.
    void EndBootDisplay();
    // From now on each notification of the device object for these fields
    // is logged into `notified`, in order.
    void Watch(const std::vector<int32_t>& fields);
    std::vector<uint32_t> notified;
    // Polls as the device's timer does, with two GUI passes after each poll,
    // until the condition holds; false after a generous deadline. For what
    // reaches the screen from a worker job (the drive footer's figures): the
    // first poll after the job has ended shows it.
    template <class F>
    bool PollUntil(F condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            Poll();
            harness->RunPasses(2);
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    template <class F>
    bool RunUntil(F condition, int n = 200)
    {
        for (int i = 0; i < n; ++i) {
            if (condition())
                return true;
            harness->RunPasses(1);
        }
        return condition();
    }
    // Starts the board simulator and opens the board link on it, so that a
    // native that asks the I/O board gets its answer (fatal failure when
    // either does not come up). `board` then drives the simulator.
    void AttachBoard();

    // The register's words from the I/O board (delivery state, status,
    // feature, inputs and outputs, smart pump), changed as the board link
    // changes them: under the records' lock. The natives and the poller
    // read them from there.
    template <class F>
    static void SetBoardWords(F change)
    {
        std::lock_guard lock(DBmutex);
        change(IOBoardDataRW);
    }

    // One poll pass now.
    void Poll() { device->onFieldUpdateTimer(nullptr); }

    // Whether the field layer's checks see the level that SecurityLevel
    // sets, as on the register, or keep the one they have (the factory's 4
    // unless the case set another), for a case on the GUI's own checks.
    enum class FieldChecks { Follow, Keep };
    // The register at a security level as the operator gets it there: 1 with
    // the seal closed, 2 with the user's key entered as well, 3 with the seal
    // open (calibration mode), 4 with the factory key accepted and the seal
    // as `sealOpen` says. The poller's report of the level and of the seal
    // (in the delivery state) is awaited, then three passes run. Bit 7 of
    // the level (at 1 and 2) is a ticket owed, which the case arranges
    // itself: the level awaited is the whole value.
    void SecurityLevel(int level, bool sealOpen, FieldChecks checks = FieldChecks::Follow);
    // The seal open at level 3 alone.
    void SecurityLevel(int level, FieldChecks checks = FieldChecks::Follow)
    {
        SecurityLevel(level, (level & 0x7F) == 3, checks);
    }
    // The seal as the board reports it (calibration mode with it), and the
    // poller's delivery state once it has seen it, then three passes; the
    // keys are left as they are.
    void Seal(bool open);
    // The register reports a delivery open (or none), and the poller's
    // delivery state once it has seen it, then two passes.
    void DeliveryOpen(bool open);

    // Keys to the open drop-down list one by one, each once the list on top
    // takes keys (not in its first 250 ms, nor while it slides shut), then
    // two passes and the list on top settled again. Harness words
    // ("wait:300") may stand among the keys.
    void ListKeys(const std::string& keys);
    // The options the list editor on top offers (an open list counts as its
    // editor), once its list takes keys; none without a list editor.
    std::vector<std::string> Options();
    // The open list's highlight moved to an option by its text, by Down or
    // Up (a fatal failure when it is not offered or not reached).
    void Highlight(const std::string& option);
    // The option highlighted and taken with Ok, and the editor past its
    // 250 ms close (the next editor it opened, settled).
    void Choose(const std::string& option);
    // The modal groups from the bottom up, by class.
    std::vector<std::string> Stack();
    // The top modal group.
    Core::Group* Top() { return harness->Root().GetModalGroup(); }
    // The top screen: the top modal group, an open drop-down list counted as
    // the editor under it (the list is a modal group of its own).
    Core::Group* TopScreenGroup();
    // The class of a kit object without its namespace ("ConfirmationScreen").
    static std::string ClassName(const XObject* object);

    // A field through the global object as the screens read it; the native's
    // code goes to *rc.
    std::string Read(int32_t field, uint16_t* rc = nullptr);
    // A field written through the global object from text: its code.
    uint8_t Write(int32_t field, const std::string& text);
    // The text the device's field object holds (what the poller keeps).
    std::string Shown(int32_t field);
    // A field written through the field layer from text, persisted, as a
    // fixture's PrepareRecords does it (no GUI involved): its code.
    static uint8_t SetRecord(uint16_t field, const std::string& text);
    // A field's text as the field layer gives it to the natives (no GUI
    // involved), "" when the read fails; its code goes to *rc.
    static std::string Record(uint16_t field, uint8_t* rc = nullptr);
    // Three calibrated products, 2 Diesel, 5 Petrol and 9 Kerosene (a
    // K-factor of 100 each, which the I/O board takes when it is attached),
    // and 5 selected with the liquefied gas type.
    static void ThreeProducts();
    // Marks a record damaged (or whole again), as a failed check at start-up
    // leaves it: its fields then read as failing.
    static void MarkDamaged(RecordHeaderStructure& header, bool damaged);

    // A view below the root by name or path of names (GuiTest::FindView);
    // the facts of a view that must be there.
    Core::View* View(const std::string& path);
    GuiTest::ViewFacts Facts(const std::string& path);

    std::unique_ptr<RigRecords> records;
    Application::DeviceClass* device = nullptr;
    Application::LRGlobal* global = nullptr;
    std::unique_ptr<GuiTest::Harness> harness;
    std::unique_ptr<qvtest::BoardSim> board;

private:
    void DetachBoard();
    // Polls until the poller's delivery state has `bit` set (or clear, as
    // `set` says): false after RunUntil's passes.
    bool AwaitStateBit(uint32_t bit, bool set);
    bool linkOpen_ = false;
    std::vector<XPtr<XObject>> watchers_;
};

// The rig booted before each case: the fields loaded and two passes run, the
// ready screen on top.
class BootedRig : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        if (HasFatalFailure())
            return;
        Boot();
        if (HasFatalFailure())
            return;
        harness->RunPasses(2);
    }
};

}  // namespace guitest
