/*
 * Runs a case's GUI over real records: SetUp reads the record image, lets the fixture change it
 * and then starts the GUI, and TearDown drops the GUI, the board link and the records in that
 * order. Helpers that change the board's words do so under the record lock, then poll until the
 * device object reports the change, so that a case goes on from a settled state. The list helpers
 * build on one another: Choose calls Highlight, which sends arrow keys through ListKeys, which
 * waits for the list before each key.
 */
#include "tests/gui/global/gui_rig.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <typeinfo>

#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/drop_down.h"
#include "gui/editors/field_list_screen.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_link_thread.h"
#include "link/services/board_polling.h"
#include "tests/gui/editors/drop_down_probe.h"

namespace guitest {

namespace {

// The seal in the board's words: its status bit, and calibration mode with
// it.
void SetSealWords(IOBoardDataRWStructure& words, bool open)
{
    if (open) {
        words.status |= IOB_WM_SEAL_OPEN;
        words.registerState |= REG_CALIBRATION_MODE;
    } else {
        words.status &= ~IOB_WM_SEAL_OPEN;
        words.registerState &= ~REG_CALIBRATION_MODE;
    }
}

}  // namespace

void GuiRig::SetUp()
{
    records = std::make_unique<RigRecords>();
    // The seal closed, as a register in service has it (the cleared records
    // leave it open): in calibration mode the ready screen opens the main
    // menu over itself as the GUI starts. A fixture opens it again in
    // PrepareRecords.
    SetBoardWords([](auto& words) { words.registerState &= ~REG_CALIBRATION_MODE; });
    PrepareRecords();
    // A fatal assertion in PrepareRecords only returns from that function, so without this check
    // the GUI would start on half-prepared records.
    if (HasFatalFailure())
        return;
    RigRecords::ResetSelections();
    harness = StartRigGui();
    // Fetched once the harness exists, because these auto objects are made and dropped with it.
    device = EwGetAutoObject<Application::DeviceClass>();
    global = EwGetAutoObject<Application::LRGlobal>();
}

void GuiRig::TearDown()
{
    // The watchers are kit objects, so they are released before the harness goes. The factory key
    // flag is a global that SecurityLevel may have set, and the next case must not inherit it.
    watchers_.clear();
    FactoryKeyMatched = false;
    harness.reset();
    device = nullptr;
    global = nullptr;
    DetachBoard();
    records.reset();
}

void GuiRig::AttachBoard()
{
    ASSERT_FALSE(board) << "the board is attached already";
    ASSERT_TRUE(qvtest::own_ipc_namespace()) << "the board link needs an IPC namespace of its own (root)";
    // The simulator takes its root from QV_ROOT, the case's.
    board = std::make_unique<qvtest::BoardSim>(records->path(), "/dev/ttyUSB0");
    SetupQVP02IO();
    ASSERT_NE(QVP02IOmh, nullptr) << "the board link's queue did not open";
    // Set before the open is tried, so that DetachBoard still closes the link and shuts its thread
    // down when the open fails.
    linkOpen_ = true;
    // A second's time-out and two retries: on a busy machine the simulator's
    // answer to the open may come late.
    ASSERT_EQ(QVP02IOOpen(QVP02IOmh, QVP02HostNode, 0, 5, QVP02TxEnable, 1000, 2, false, nullptr, 250, 250), 0)
        << "the board link did not open on the simulator";
}

void GuiRig::MarkDamaged(RecordHeaderStructure& header, bool damaged)
{
    std::lock_guard lock(DBmutex);
    // Only the flag changes, not the record's bytes, so a second call with false makes the record
    // whole again.
    header.crcError = damaged ? 1 : 0;
}

void GuiRig::DetachBoard()
{
    if (linkOpen_) {
        // Every board counts as off line again, and the thread and its
        // queue are gone before the next case. A case flags the link
        // installed as its polling would (no polling thread runs here); the
        // link closed, the flag goes too, as the polling's stop clears it:
        // the link stop then finds nothing left to close, and the next case
        // starts without a link, as a new process would.
        (void)QVP02IOClose(QVP02IOmh);
        QVP02IOInstalled = false;
        (void)ShutdownQVP02IOThread();
        linkOpen_ = false;
    }
    // Outside the condition, since the simulator already runs when the link's queue did not open.
    board.reset();
}

void GuiRig::EndBootDisplay()
{
    device->BootComplete = true;
    device->MaxQVRKxFields = 445;
    device->NumQVRPsuedoFields = 106;
}

namespace {

// Logs the field number it watches each time it is told.
struct Notified : XObject {
    // Not owned: it points at the rig's `notified`, which has to outlive the watcher.
    std::vector<uint32_t>* log = nullptr;
    uint32_t field = 0;
    void Hit(XObject*) { log->push_back(field); }
};

}  // namespace

void GuiRig::Watch(const std::vector<int32_t>& fields)
{
    for (int32_t n : fields) {
        // Each field gets a watcher of its own, because the slot's call passes an object and no
        // field number.
        XPtr<Notified> watcher = EwNewObject<Notified>();
        watcher->log = &notified;
        watcher->field = uint32_t(n);
        EwAttachObjObserver(EwNewSlot(watcher.get(), &Notified::Hit), device, uint32_t(n));
        watchers_.push_back(watcher);
    }
}

void GuiRig::Boot() { ASSERT_TRUE(LoadRigFields(*harness)); }

std::vector<std::string> GuiRig::Stack()
{
    std::vector<std::string> names;
    Core::Root& root = harness->Root();
    for (int32_t i = 0; i < root.CountViews(); ++i) {
        auto* group = dynamic_cast<Core::Group*>(root.GetViewAtIndex(i));
        if (!group || !root.IsOnModalStack(group))
            continue;
        names.push_back(ClassName(group));
    }
    return names;
}

Core::Group* GuiRig::TopScreenGroup()
{
    Core::Group* top = Top();
    // An open list is the event catcher on top. With an editor below it, the search down from the
    // highest view finds that editor; with no other modal group, the catcher itself is returned.
    if (!EwCastObject<Widgets::EventCatcher>(top))
        return top;
    Core::Root& root = harness->Root();
    for (int32_t i = root.CountViews() - 1; i >= 0; --i) {
        auto* group = dynamic_cast<Core::Group*>(root.GetViewAtIndex(i));
        if (group && group != top && root.IsOnModalStack(group))
            return group;
    }
    return top;
}

std::string GuiRig::ClassName(const XObject* object)
{
    if (!object)
        return "null";
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status);
    // The demangled name is allocated by the library and freed here; when demangling fails, the
    // raw type name stands in and freeing null does nothing.
    std::string text = status == 0 && name ? name : typeid(*object).name();
    std::free(name);
    const size_t colon = text.rfind("::");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

std::string GuiRig::Read(int32_t field, uint16_t* rc)
{
    XPtr<QVRFields::QVRReturnInfo> info = global->GetQVRFieldValue(field);
    if (rc)
        *rc = info->ReturnCode;
    // The text is returned whatever the code says, unlike Record, which gives "" on a failure.
    return EwStringToUtf8(info->FieldValue);
}

uint8_t GuiRig::Write(int32_t field, const std::string& text)
{
    return global->SetQVRFieldValue(field, EwNewStringUtf8(text));
}

std::string GuiRig::Shown(int32_t field)
{
    QVRFields::QVRField* object = global->GetQVRField(field);
    return object ? EwStringToUtf8(object->FieldValue) : std::string("(no field object)");
}

uint8_t GuiRig::SetRecord(uint16_t field, const std::string& text) { return EWSetQVRFieldValue(field, text.c_str()); }

std::string GuiRig::Record(uint16_t field, uint8_t* rc)
{
    // One byte longer than the length passed and filled with zeros, so the text stays terminated
    // even if all 256 bytes are written.
    char text[257] = {};
    const uint8_t code = EWGetQVRFieldValue(field, text, 256);
    if (rc)
        *rc = code;
    return code == 0 ? std::string(text) : std::string();
}

void GuiRig::SecurityLevel(int level, bool sealOpen, FieldChecks checks)
{
    // Bit 7 is dropped to find the level to arrange: 0x81 gives base 1, while the wait below
    // compares the whole value as int8_t, -127.
    const int base = level & 0x7F;
    if (checks == FieldChecks::Follow)
        RigRecords::securityLevel = int8_t(level);
    // Both keys are set on every call, so going from level 4 to 2 takes the factory key away and
    // enters the user's.
    FactoryKeyMatched = base == 4;
    ASSERT_EQ(SetRecord(QVRF_UserSecurity, base == 2 ? "1" : "0"), 0);
    SetBoardWords([sealOpen](IOBoardDataRWStructure& w) { SetSealWords(w, sealOpen); });
    // The seal is awaited as well as the level, because level 4 can stand with the seal open or
    // closed.
    ASSERT_TRUE(RunUntil([&] {
        Poll();
        return device->SystemSecurity == int8_t(level)
            && ((device->DeliveryStatus & REG_CALIBRATION_MODE) != 0) == sealOpen;
    })) << "the poller reports level "
        << int(device->SystemSecurity) << ", not " << level;
    harness->RunPasses(3);
}

void GuiRig::Seal(bool open)
{
    SetBoardWords([open](IOBoardDataRWStructure& w) { SetSealWords(w, open); });
    ASSERT_TRUE(AwaitStateBit(REG_CALIBRATION_MODE, open))
        << "the poller reports the seal " << (open ? "open" : "closed");
    harness->RunPasses(3);
}

void GuiRig::DeliveryOpen(bool open)
{
    SetBoardWords([open](IOBoardDataRWStructure& w) {
        w.registerState = open ? (w.registerState | REG_DELIVERY_ACTIVE) : (w.registerState & ~REG_DELIVERY_ACTIVE);
    });
    ASSERT_TRUE(AwaitStateBit(REG_DELIVERY_ACTIVE, open))
        << "the poller reports a delivery " << (open ? "open" : "closed");
    harness->RunPasses(2);
}

bool GuiRig::AwaitStateBit(uint32_t bit, bool set)
{
    // The poll sits inside the condition, so the board's words are read afresh before every check,
    // including the last one after the passes run out.
    return RunUntil([&] {
        Poll();
        return ((device->DeliveryStatus & bit) != 0) == set;
    });
}

void GuiRig::ListKeys(const std::string& keys)
{
    // Split at white space, so "wait:300 pass:1" is two words, each sent only once the list has
    // settled.
    std::istringstream words(keys);
    for (std::string word; words >> word;) {
        ASSERT_TRUE(RunUntil([&] { return ListSettled(harness->Root()); }, 40)) << word << " in " << keys;
        ASSERT_TRUE(harness->RunKeyScript(word)) << word << " in " << keys;
    }
    harness->RunPasses(2);
    ASSERT_TRUE(RunUntil([&] { return ListSettled(harness->Root()); }, 40)) << keys;
}

std::vector<std::string> GuiRig::Options()
{
    // A non-fatal check, since a fatal one cannot be used in a function that returns a value.
    EXPECT_TRUE(RunUntil([&] { return ListSettled(harness->Root()); }, 40));
    auto* editor = EwCastObject<Widgets::FieldListScreen>(TopScreenGroup());
    return editor ? PageTexts(editor->DDTestPage) : std::vector<std::string>{};
}

void GuiRig::Highlight(const std::string& option)
{
    auto* editor = EwCastObject<Widgets::FieldListScreen>(TopScreenGroup());
    ASSERT_NE(editor, nullptr) << ClassName(Top());
    const std::vector<std::string> offered = Options();
    // With equal texts the first one is taken. Without a list editor Options is empty, but the
    // assertion above has already ended the call.
    const auto at = std::find(offered.begin(), offered.end(), option);
    ASSERT_NE(at, offered.end()) << option << " is not offered";
    const int32_t position = int32_t(at - offered.begin());
    auto highlighted = [&] {
        const auto& list = editor->DDTestPage.DropDownList.List;
        return list ? list->OnGetSelectedItem() : -1;
    };
    // The highlight is read again before each key: from item 0 to item 2 it takes two Downs. The
    // count of options bounds the loop, so a list that does not move ends in the assertion below
    // instead of looping forever.
    for (size_t i = 0; i < offered.size() && highlighted() != position; ++i)
        ListKeys(highlighted() < position ? "Down" : "Up");
    ASSERT_EQ(highlighted(), position) << option;
}

void GuiRig::Choose(const std::string& option)
{
    // Fatal failures in a helper return only from that helper, so they are checked here; otherwise
    // Ok would take whichever option happened to be highlighted.
    ASSERT_NO_FATAL_FAILURE(Highlight(option));
    ASSERT_NO_FATAL_FAILURE(ListKeys("Ok"));
    // The 300 ms outlast the editor's 250 ms close, and ListKeys then waits for whatever list is
    // on top to settle.
    ListKeys("wait:300 pass:1");
}

void GuiRig::ThreeProducts()
{
    for (const auto& [product, name] : {std::pair{2, "Diesel"}, {5, "Petrol"}, {9, "Kerosene"}}) {
        // The product number comes first because it selects the product that the K-factor and name
        // are then written to.
        ASSERT_EQ(SetRecord(QVRF_ProductNumber, std::to_string(product)), 0);
        ASSERT_EQ(SetRecord(QVRF_kFactor, "100"), 0);
        ASSERT_EQ(SetRecord(QVRF_ProductName, name), 0);
    }
    // The loop leaves 9 selected, so 5 is selected again before the type is written; the second
    // "5" is a product type, not a product number.
    ASSERT_EQ(SetRecord(QVRF_ProductNumber, "5"), 0);
    ASSERT_EQ(SetRecord(QVRF_ProductType, "5"), 0);
}

Core::View* GuiRig::View(const std::string& path) { return GuiTest::FindView(harness->Root(), path); }

GuiTest::ViewFacts GuiRig::Facts(const std::string& path)
{
    Core::View* view = View(path);
    // Non-fatal, so a missing view is reported and the caller gets default facts rather than a
    // null dereference.
    EXPECT_NE(view, nullptr) << "no view " << path;
    return view ? GuiTest::InspectView(*view) : GuiTest::ViewFacts{};
}

}  // namespace guitest
