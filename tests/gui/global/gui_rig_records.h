// The rig of the GUI logic tests without the test framework (gui_rig.h has
// the whole story): a case's records in a root of its own, and the GUI made
// over them. The benchmark of the rig uses these too.
#pragma once

#include <memory>
#include <string>

#include "gui/kit/harness/gui_harness.h"

namespace Application {
class DeviceClass;
class LRGlobal;
}  // namespace Application

namespace guitest {

// The records' part of the rig, usable without a GUI (the bench times it).
class RigRecords {
public:
    // A fresh root with the cleared records, QV_ROOT at it, the image read
    // and the message log open there.
    RigRecords();
    ~RigRecords();
    RigRecords(const RigRecords&) = delete;
    RigRecords& operator=(const RigRecords&) = delete;

    const std::string& path() const { return root_; }
    // The machine path of a logical path inside the case's root.
    std::string at(const std::string& logical) const { return root_ + logical; }

    // The security level the field layer's checks see (4, the factory's,
    // allows every write).
    static int8_t securityLevel;
    // The instance selections back to the first instance of each, as at
    // start-up.
    static void ResetSelections();

private:
    std::string root_;
};

// The root of the process's cleared records that every case copies (made on
// the first call).
const std::string& TemplateRoot();

// The GUI of a case over records already in place: the kit's modules, the
// harness with the real root, the device and global objects made, one pass
// run. Dropping the harness drops them all.
std::unique_ptr<GuiTest::Harness> StartRigGui();
// The boot display ended and the device object's first field load run in
// that GUI, as at the register's start: true once its field timer runs.
bool LoadRigFields(GuiTest::Harness& harness);

// A case's records with the GUI started over them and the fields loaded, for
// the benches that time a screen of the booted GUI.
struct BootedRigGui {
    RigRecords records;
    std::unique_ptr<GuiTest::Harness> harness;
    Application::DeviceClass* device = nullptr;
    Application::LRGlobal* global = nullptr;

    // The seal closed in the records, before Start: in calibration mode the
    // ready screen opens the main menu over itself.
    void CloseSeal();
    // Starts the GUI and loads the fields: false when the load fails.
    bool Start();
    // GUI passes until one draws nothing more (at most `mostPasses`), the
    // kit's memory reclaimed after them: the passes that drew.
    int DrawUntilStill(int mostPasses = 5);
};

}  // namespace guitest
