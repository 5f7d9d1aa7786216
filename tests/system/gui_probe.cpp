// The GUI probe of kd7000_probe, a test build of the register program: the
// real program with one more object, which lets a system test open the
// system dialogs whose openers (the menus and pages) are not built yet, and
// see from outside which screen is on top.
//
// Commands, one per line in $QV_ROOT/var/run/gui_probe.cmd (the probe takes
// the file away once read):
//   about                  pushes the about screen, as the software-update
//                          and diagnostics pages do on F5
//   loading NAME [FLAGS]   pushes a loading screen with the wait text of the
//                          constant QVRStrings<NAME> and FileFlags FLAGS, as
//                          the screens that start a long job do
//   dump                   writes the visible view tree (the harness's text
//                          dump) to $QV_ROOT/var/run/gui_probe.tree
//   home                   removes every screen above the ready screen (the
//                          stand-ins of the message boxes take no keys)
//   save NAME              saves the configuration as NAME on the USB stick
//                          under the loading screen, as the save page does
//   load NAME [CLEAR]      loads configuration NAME from the USB stick under
//                          the loading screen, as the load page does, with
//                          Clear All first when CLEAR is 1
// Every change of the top screen is a line of $QV_ROOT/var/log/gui_probe.log:
//   <class> [<command> | <rc> | "<info>" <percent text, or - when hidden>
//            | "<the first line of the configuration-load errors>"]
// and so is every progress report the device passes on to its observers:
//   flash <percentage>
// The probe runs on the GUI thread, in the kit's timer step, every 50 ms
// once the boot display has ended.
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>

#include "gui/bridge/device_class.h"
#include "gui/global/dialogs/about_screen.h"
#include "gui/global/dialogs/dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/kit/harness/gui_harness.h"
#include "gui/texts/texts.h"
#include "platform/root_prefix.h"

namespace {

using namespace Application;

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
    };
    for (const Row& row : rows)
        if (name == row.name)
            return row.text;
    return nullptr;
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
        TakeCommand(*root);
        if (Core::Group* top = root->GetModalGroup()) {
            const std::string now = describe(top);
            if (now != last_) {
                last_ = now;
                Log(now);
            }
        }
    }

    void OnFlashPercentage(XObject*)
    {
        Log("flash " + std::to_string(EwGetAutoObject<DeviceClass>()->OnGetFlashPercentage()));
    }

    static void Log(const std::string& line)
    {
        std::ofstream(qv_path("/var/log/gui_probe.log"), std::ios::app) << line << "\n";
    }

    void TakeCommand(Core::Root& root)
    {
        const std::string path = qv_path("/var/run/gui_probe.cmd");
        std::ifstream in(path);
        if (!in)
            return;
        std::string verb, name;
        uint32_t flags = 0;
        in >> verb >> name >> flags;
        in.close();
        std::remove(path.c_str());
        LRGlobal& global = *EwGetAutoObject<LRGlobal>();
        if (verb == "about") {
            XPtr<AboutScreen> about = EwNewObject<AboutScreen>();
            (void)global.LoadNewScreen(&root, about.get());
        } else if (verb == "loading" && wait_text(name)) {
            XPtr<LoadingScreen> loading = EwNewObject<LoadingScreen>();
            loading->OnSetMessageInfo(EwGetVariantOfString(*wait_text(name)));
            loading->FileFlags = flags;
            (void)global.LoadNewScreen(&root, loading.get());
        } else if (verb == "save" || verb == "load") {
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
        } else if (verb == "dump") {
            const std::string tree = qv_path("/var/run/gui_probe.tree");
            {
                std::ofstream(tree + ".new") << GuiTest::DumpViewTree(root);
            }
            std::rename((tree + ".new").c_str(), tree.c_str());
        }
    }

    Core::Timer Tick;
    std::string last_;
    bool observing_ = false;
};

// Made before main; the kit needs nothing started for an object and a timer.
const XPtr<Probe> probe = EwNewObject<Probe>();

}  // namespace
