/*
 * Gives a test case its own directory of register records and starts the GUI over it. TemplateRoot
 * prepares one cleared record tree for the process; the RigRecords constructor copies it, points
 * QV_ROOT at the copy and loads the image from there, and the destructor takes this down again.
 * The environment variable, the handed-down calls, the selections and the record image are shared
 * by the whole process, so two RigRecords must not be alive together. BootedRigGui puts the
 * harness, the device and the global object on top.
 */
#include "tests/gui/global/gui_rig_records.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/record_reset.h"
#include "fields/access/register_accessors.h"
#include "fields/access/register_analog_port_accessors.h"
#include "fields/access/register_flow_pump_valve_accessors.h"
#include "fields/access/register_tank_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_root.h"
#include "gui/global/lr_global.h"
#include "gui/screens/gui_modules.h"
#include "platform/root_prefix.h"
#include "tests/support/sandbox_root.h"

namespace guitest {

namespace fs = std::filesystem;

int8_t RigRecords::securityLevel = 4;

namespace {

// The register network's status word, as the start-up hands it down.
uint32_t NetStatus = 0;

void point_root_at(const std::string& root)
{
    // Replaces a root left by an earlier call; the variable changes first so that the reload sees
    // it.
    setenv("QV_ROOT", root.c_str(), 1);
    qv_root_reload();
}

std::string make_temp_root()
{
    // mkdtemp writes the generated name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/qvroot.XXXXXX";
    if (!mkdtemp(tmpl))
        throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

void hand_down_calls()
{
    UpperLayerCalls calls{};
    // The lambda reads the static at call time, so a case can change securityLevel after
    // construction.
    calls.GetSecurityLevel = [] { return RigRecords::securityLevel; };
    calls.QVRKxNetStatus = &NetStatus;
    SetUpperLayerCalls(calls);
}

}  // namespace

void RigRecords::ResetSelections()
{
    // The constructor calls this before it takes DBmutex itself, so the two locks do not nest.
    std::lock_guard lock(DBmutex);
    PortIX = 0;
    IODINix = IODOUTix = IOSOUTix = 0;
    SDXDINix = SDXDOUTix = SDXSOUTix = 0;
    ProfileHomeFieldIX = ProfileSetupFieldIX = 0;
    QVRKxNetSlaveDeviceIX = 0;
    LogIX = 0;
    HeaderIX = LinearIX = 0;
    TankIX = SDKTankIX = InventoryTriggerIX = 0;
    SDXAnalogPortIX = 0;
    DeliveryPromptIX = 0;
    NetStatus = 0;
}

const std::string& TemplateRoot()
{
    // Runs once. The string is never deleted, so the exit handler can still read the path.
    static const std::string* root = [] {
        auto* made = new std::string(make_temp_root());
        qvtest::make_sandbox(*made);
        point_root_at(*made);
        hand_down_calls();
        AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
        // The register saves the image from its main loop; here it is saved
        // at once, to flash, which the start-up load reads.
        WriteCalibrationData(0);
        SaveDatabase = false;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(TemplateRoot(), ec);
        });
        return made;
    }();
    return *root;
}

RigRecords::RigRecords()
{
    // Must come first: making the template points QV_ROOT at the template's own root.
    const std::string& from = TemplateRoot();
    root_ = make_temp_root();
    fs::copy(from, root_, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    point_root_at(root_);
    // The level is static, so a value set by an earlier case would otherwise carry over.
    securityLevel = 4;
    hand_down_calls();
    ResetSelections();
    message_log_startup();
    AccessDBInit();
    std::lock_guard lock(DBmutex);
    (void)ReadActiveDataStructures();
}

RigRecords::~RigRecords()
{
    // The log is closed while its root still exists and QV_ROOT still points there.
    message_log_shutdown();
    SetUpperLayerCalls(UpperLayerCalls{});
    unsetenv("QV_ROOT");
    qv_root_reload();
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::unique_ptr<GuiTest::Harness> StartRigGui()
{
    Gui::InstallModules();
    auto harness = std::make_unique<GuiTest::Harness>(EwNewObject<Idle::IdleScreen>());
    (void)EwGetAutoObject<Application::DeviceClass>();
    (void)EwGetAutoObject<Application::LRGlobal>();
    harness->RunPasses(1);
    return harness;
}

bool LoadRigFields(GuiTest::Harness& harness)
{
    Application::DeviceClass* device = EwGetAutoObject<Application::DeviceClass>();
    device->BootCompleteTriggerEvent();
    device->InitializeQVP02TriggerEvent();
    // Stops at the first pass that finds the timer running; after 200 passes without it the load
    // counts as failed.
    for (int i = 0; i < 200 && !device->FieldUpdateTimerActive; ++i)
        harness.RunPasses(1);
    return device->FieldUpdateTimerActive;
}

void BootedRigGui::CloseSeal()
{
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.registerState &= ~REG_CALIBRATION_MODE;
}

bool BootedRigGui::Start()
{
    harness = StartRigGui();
    // On failure the harness exists, but device and global stay null.
    if (!LoadRigFields(*harness))
        return false;
    device = EwGetAutoObject<Application::DeviceClass>();
    global = EwGetAutoObject<Application::LRGlobal>();
    return true;
}

int BootedRigGui::DrawUntilStill(int mostPasses)
{
    int drawn = 0;
    // The pass that draws nothing ends the loop uncounted: if the third draws nothing, the result
    // is 2. A result equal to mostPasses does not prove the screen is still.
    for (int pass = 0; pass < mostPasses && harness->Pass(); ++pass)
        ++drawn;
    (void)EwReclaimMemory();
    return drawn;
}

}  // namespace guitest
