// The GUI probe of kd7000_probe, a test build of the register program: the
// real program (the spine, qv_register) with one more object, which lets a
// system test open the system dialogs whose openers (the menus and pages) are
// not built yet, see from outside which screen is on top, and dump the
// screen. Keys reach it only as they reach kd7000: as keypad frames from the
// keypad controller (sim/keypad in the tests) through the keypad driver; the
// probe injects none.
//
// Commands, one per line in $QV_ROOT/var/run/gui_probe.cmd (the probe takes
// the file away once read, and only once its last line is whole: a file that
// does not end in a newline is still being written); PATH is a path of the
// register's file system, under $QV_ROOT like every file the register writes:
//   about                  pushes the about screen, as the software-update
//                          and diagnostics pages do on F5
//   loading NAME [FLAGS]   pushes a loading screen with the wait text of the
//                          constant QVRStrings<NAME> and FileFlags FLAGS (for
//                          FirmwareWait, the FirmwareIndex of the package to
//                          install), as the screens that start a long job do
//   dump [PATH [TAG]]      writes the modal stack and the visible view tree
//                          to PATH, by default /var/run/gui_probe.tree:
//                            [dump TAG]   (the TAG given, when one is)
//                            modal stack, bottom first:
//                              <screen number> <class> [top]
//                            ...
//                            views:
//                            <the harness's text dump of the root>
//                          The stack lists the screens on the root's modal
//                          stack in the root's stacking order (the order in
//                          which they were pushed), each with its number in
//                          the screen table (-1 for a class without one).
//   png PATH               writes the frame buffer as it is shown as a PNG
//   home                   removes every screen above the ready screen (the
//                          stand-ins of the message boxes take no keys)
//   edit FIELD             opens the editor of a field through the edit
//                          dialog, as a row of a setup page does
//   set FIELD TEXT [FIELD TEXT...]
//                          writes the fields in order through the global
//                          object, as the setup pages' editors do (a list's
//                          TEXT is its option's index); an index field first
//                          selects the instance that the next field writes
//                          ("set 32733 11 32736 1": the tank inventory
//                          switched off). A refused write ends the command
//                          with an error line.
//   save NAME              saves the configuration as NAME on the USB stick
//                          under the loading screen, as the save page does
//   load NAME [CLEAR]      loads configuration NAME from the USB stick under
//                          the loading screen, as the load page does, with
//                          Clear All first when CLEAR is 1
// A dump or PNG appears at its path whole (it is written beside it and
// renamed). Whether the register takes keys is kept, whole, in
// /var/run/gui_probe.keys, written on every change before the log line of a
// new top screen:
//   events <key events driven> held <keys held> queued 0|1 keys taken|dropped
// (queued 1 while the keypad driver holds key events the screens have not
// taken yet)
// "dropped" while an animation runs or no enabled key handler is on the
// focus path of the top screen (a list that opened a moment ago). Every
// change of the top screen is a line of $QV_ROOT/var/log/gui_probe.log (a
// new screen of the class of the one it replaced too):
//   <class> [<command> | <rc> | "<info>" <percent text, or - when hidden>
//            | "<the first line of the configuration-load errors>"]
// and so is every progress report the device passes on to its observers:
//   flash <percentage>
// and every command the probe could not carry out, after which it goes on:
//   error: <what> (a command it does not know, a file it cannot write ...)
// The probe runs on the GUI thread, in the kit's timer step, every 50 ms
// once the boot display has ended.
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/drivers/board_nodes.h"
#include "foundation/drivers/keypad_driver.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/about_screen.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/kit/graphics_display.h"
#include "gui/kit/harness/gui_harness.h"
#include "gui/texts/texts.h"
#include "platform/frame_buffer_mapping.h"
#include "platform/root_prefix.h"
#include "register/register_main.h"

namespace {

using namespace Application;

constexpr const char* kCommandFile = "/var/run/gui_probe.cmd";
constexpr const char* kDefaultTree = "/var/run/gui_probe.tree";
constexpr const char* kLogFile = "/var/log/gui_probe.log";
constexpr const char* kKeysFile = "/var/run/gui_probe.keys";

std::string class_of(const XObject* object)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : typeid(*object).name();
    std::free(name);
    const auto colon = text.rfind("::");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

std::string describe(Core::Group* top)
{
    std::string line = class_of(top);
    if (auto* c = EwCastObject<ConfirmationScreen>(top))
        line += " " + std::to_string(c->Command);
    else if (auto* e = EwCastObject<ErrorScreen>(top))
        line += " " + std::to_string(e->rc);
    else if (auto* list = EwCastObject<LoadConfigErrorsScreen>(top))
        line += " \"" + EwStringToUtf8(list->ErrorText).substr(0, EwStringToUtf8(list->ErrorText).find('\n')) + "\"";
    else if (auto* l = EwCastObject<LoadingScreen>(top))
        line += " \"" + EwStringToUtf8(l->Info.OnGetString()) + "\" "
            + (l->Percent.OnGetVisible() ? EwStringToUtf8(l->Percent.OnGetString()) : std::string("-"));
    return line;
}

const XStringConstant* wait_text(const std::string& name)
{
    struct Row {
        const char* name;
        const XStringConstant* text;
    };
    static const Row rows[] = {
        {"ClearAllWait", &QVRStringsClearAllWait},         {"USBExportWait", &QVRStringsUSBExportWait},
        {"SDCardExportWait", &QVRStringsSDCardExportWait}, {"DeleteLogsWait", &QVRStringsDeleteLogsWait},
        {"USBMountWait", &QVRStringsUSBMountWait},         {"ApplyWirelessWait", &QVRStringsApplyWirelessWait},
        {"FirmwareWait", &QVRStringsFirmwareWait},         {"FlashingKD7010Wait", &QVRStringsFlashingKD7010Wait},
    };
    for (const Row& row : rows)
        if (name == row.name)
            return row.text;
    return nullptr;
}

// The screens on the root's modal stack, bottom first, with their numbers.
std::string describe_modal_stack(Core::Root& root)
{
    std::string out = "modal stack, bottom first:\n";
    Core::Group* top = root.GetModalGroup();
    for (int32_t i = 0; i < root.CountViews(); ++i) {
        auto* screen = EwCastObject<Core::Group>(root.GetViewAtIndex(i));
        if (!screen || !root.IsOnModalStack(screen))
            continue;
        out += "  " + std::to_string(ScreenTable::NumberOf(screen)) + " " + class_of(screen);
        out += screen == top ? " top\n" : "\n";
    }
    return out;
}

// Writes a file whole: beside its place first, then renamed there. False
// when it could not be written.
bool write_whole(const std::string& machinePath, const std::string& text)
{
    const std::string temporary = machinePath + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !(out << text) || !(out.flush()))
            return false;
    }
    return std::rename(temporary.c_str(), machinePath.c_str()) == 0;
}

// The frame buffer as it is shown, as a PNG at a machine path. False with
// the reason when it could not be written.
bool write_frame_buffer_png(const std::string& machinePath, std::string* error)
{
    FrameBufferMapping mapping;
    if (mapping.map(BoardNodes::kFrameBuffer, {}) != FrameBufferMapping::Failure::None) {
        *error = "the frame buffer cannot be mapped";
        return false;
    }
    const Graphics::Canvas shown(mapping.pixels(), mapping.width(), mapping.height(), mapping.stride());
    const std::string temporary = machinePath + ".new";
    if (!Graphics::WritePng(shown, temporary)) {
        std::remove(temporary.c_str());
        *error = "cannot write " + temporary;
        return false;
    }
    if (std::rename(temporary.c_str(), machinePath.c_str()) != 0) {
        std::remove(temporary.c_str());
        *error = "cannot rename " + temporary;
        return false;
    }
    return true;
}

class Probe : public XObject {
public:
    Probe()
    {
        Tick.OnSetPeriod(50);
        Tick.OnTrigger = EwNewSlot(this, &Probe::OnTick);
        Tick.OnSetEnabled(true);
    }

private:
    void OnTick(XObject*)
    {
        DeviceClass* device = EwGetAutoObject<DeviceClass>();
        Core::Root* root = EwGetAutoObject<LRGlobal>()->GetRootScreen();
        if (!device->OnGetBootComplete() || !root)
            return;
        if (!observing_) {
            observing_ = true;
            EwAttachRefObserver(
                EwNewSlot(this, &Probe::OnFlashPercentage),
                EwNewRef(device, &DeviceClass::OnGetFlashPercentage, &DeviceClass::OnSetFlashPercentage));
        }
        TakeCommands(*root);
        const std::string keys = "events " + std::to_string(root->KeyEventsDriven()) + " held "
            + std::to_string(root->HeldKeys()) + " queued " + (keypad_kbhit() ? "1" : "0") + " keys "
            + (root->TakesKeys() ? "taken" : "dropped") + "\n";
        if (keys != keys_ && write_whole(qv_path(kKeysFile), keys))
            keys_ = keys;
        if (Core::Group* top = root->GetModalGroup()) {
            // A new screen of the same class as the one it replaced (a list
            // that an editor opens as the last one closes) is a change too.
            const std::string now = describe(top);
            if (now != last_ || top != lastTop_.get()) {
                last_ = now;
                lastTop_ = XWeak<Core::Group>(top);
                Log(now);
            }
        }
    }

    void OnFlashPercentage(XObject*)
    {
        Log("flash " + std::to_string(EwGetAutoObject<DeviceClass>()->OnGetFlashPercentage()));
    }

    static void Log(const std::string& line) { std::ofstream(qv_path(kLogFile), std::ios::app) << line << "\n"; }

    void TakeCommands(Core::Root& root)
    {
        const std::string path = qv_path(kCommandFile);
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return;
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        const std::string whole = text.str();
        if (whole.empty() || whole.back() != '\n')
            return;
        std::remove(path.c_str());
        std::string line;
        std::vector<std::string> lines;
        for (std::istringstream read(whole); std::getline(read, line);)
            lines.push_back(line);
        for (const std::string& command : lines)
            Take(root, command);
    }

    void Take(Core::Root& root, const std::string& command)
    {
        std::istringstream words(command);
        std::string verb, name;
        words >> verb;
        if (verb.empty())
            return;
        words >> name;
        uint32_t flags = 0;
        words >> flags;
        LRGlobal& global = *EwGetAutoObject<LRGlobal>();
        if (verb == "about") {
            XPtr<AboutScreen> about = EwNewObject<AboutScreen>();
            (void)global.LoadNewScreen(&root, about.get());
        } else if (verb == "loading") {
            if (!wait_text(name)) {
                Log("error: loading: no wait text \"" + name + "\"");
                return;
            }
            XPtr<LoadingScreen> loading = EwNewObject<LoadingScreen>();
            loading->OnSetMessageInfo(EwGetVariantOfString(*wait_text(name)));
            loading->FileFlags = flags;
            loading->FirmwareIndex = uint16_t(flags);
            (void)global.LoadNewScreen(&root, loading.get());
        } else if ((verb == "save" || verb == "load") && !name.empty()) {
            // The pages' choices: the file, the whole data set, the USB
            // stick, Clear All or not (0 is Yes).
            DeviceClass& d = *EwGetAutoObject<DeviceClass>();
            const XString file = EwNewStringUtf8(name);
            d.EWF_Drive.OnSetFieldValue(u"0");
            d.EWF_ConfigStyle.OnSetFieldValue(u"0");
            d.EWF_SrcConfigFileName.OnSetFieldValue(file);
            d.EWF_DestConfigFileName.ActiveListItems.Set(0, file);
            d.EWF_DestConfigFileName.OnSetFieldValue(u"0");
            d.EWF_PerformClearAll.OnSetFieldValue(flags == 1 ? u"0" : u"1");
            XPtr<LoadingScreen> loading = EwNewObject<LoadingScreen>();
            loading->OnSetMessageInfo(
                EwGetVariantOfString(verb == "save" ? QVRStringsSavingConfiguration : QVRStringsLoadingConfiguration));
            (void)global.LoadNewScreen(&root, loading.get());
        } else if (verb == "home") {
            (void)global.PopAllModalDialogs();
        } else if (verb == "set" && !name.empty()) {
            Set(global, command);
        } else if (verb == "edit" && !name.empty()) {
            (void)global.OpenEditDialog(&root, std::atoi(name.c_str()), -1, XString());
        } else if (verb == "dump") {
            const std::string logical = name.empty() ? kDefaultTree : name;
            std::istringstream again(command);
            std::string tag;
            again >> verb >> name >> tag;
            const std::string first = tag.empty() ? std::string() : "dump " + tag + "\n";
            if (!write_whole(qv_path(logical),
                             first + describe_modal_stack(root) + "views:\n" + GuiTest::DumpViewTree(root)))
                Log("error: dump: cannot write " + logical);
        } else if (verb == "png" && !name.empty()) {
            std::string error;
            if (!write_frame_buffer_png(qv_path(name), &error))
                Log("error: png " + name + ": " + error);
        } else {
            Log("error: unknown command \"" + command + "\"");
        }
    }

    // "set FIELD TEXT [FIELD TEXT...]": the pairs written in order, up to the
    // first refusal; a field without its text writes nothing.
    static void Set(LRGlobal& global, const std::string& command)
    {
        std::istringstream in(command);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        if (words.size() % 2 == 0) {
            Log("error: set: a field without its value: \"" + command + "\"");
            return;
        }
        for (size_t i = 1; i + 1 < words.size(); i += 2) {
            const uint8_t rc = global.SetQVRFieldValue(std::atoi(words[i].c_str()), EwNewStringUtf8(words[i + 1]));
            if (rc != 0) {
                Log("error: set " + words[i] + " " + words[i + 1] + ": rc " + std::to_string(rc));
                return;
            }
        }
    }

    Core::Timer Tick;
    std::string last_;
    XWeak<Core::Group> lastTop_;
    std::string keys_;
    bool observing_ = false;
};

}  // namespace

// The register program with the probe: made before the register starts (the
// kit needs nothing started for an object and a timer), it lives as long as
// the process.
int main(int argc, char** argv)
{
    const XPtr<Probe> probe = EwNewObject<Probe>();
    RegisterMain(argc, argv);
}
