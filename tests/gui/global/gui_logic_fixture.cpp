/*
 * Sets up and drops the GUI a logic test runs in, over fake natives, and names screens by their
 * dynamic class. Boot and Stack go through the harness and device that SetUp fills in, so they
 * work only between SetUp and TearDown.
 */
#include "tests/gui/global/gui_logic_fixture.h"

#include <cxxabi.h>

#include "gui/screens/gui_modules.h"
#include <cstdlib>

namespace guitest {

std::string ClassOf(const XObject* object)
{
    if (!object)
        return "null";
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : typeid(*object).name();
    std::free(name);
    // Cut after the last "::", so "Core::Group" gives "Group"; a name without a namespace is
    // returned whole.
    const auto colon = text.rfind("::");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

void GuiLogic::SetUp()
{
    Gui::InstallModules();
    nativefake::Reset();
    harness = std::make_unique<GuiTest::Harness>(EwNewObject<Idle::IdleScreen>());
    device = EwGetAutoObject<Application::DeviceClass>();
    global = EwGetAutoObject<Application::LRGlobal>();
    harness->RunPasses(1);
}

void GuiLogic::TearDown() { harness.reset(); }

void GuiLogic::Boot()
{
    device->BootCompleteTriggerEvent();
    device->InitializeQVP02TriggerEvent();
    // Passes run until the poller's timer is active, at most 200 of them.
    ASSERT_TRUE(RunUntil([&] { return device->FieldUpdateTimerActive; }));
}

std::vector<std::string> GuiLogic::Stack()
{
    std::vector<std::string> names;
    Core::Root& root = harness->Root();
    for (int32_t i = 0; i < root.CountViews(); ++i) {
        auto* group = dynamic_cast<Core::Group*>(root.GetViewAtIndex(i));
        if (group && root.IsOnModalStack(group))
            names.push_back(ClassOf(group));
    }
    return names;
}

}  // namespace guitest
