#include "tests/gui/global/gui_rig.h"

#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/qvr_field.h"

namespace guitest {

void GuiRig::SetUp()
{
    records = std::make_unique<RigRecords>();
    PrepareRecords();
    if (HasFatalFailure())
        return;
    RigRecords::ResetSelections();
    harness = StartRigGui();
    device = EwGetAutoObject<Application::DeviceClass>();
    global = EwGetAutoObject<Application::LRGlobal>();
}

void GuiRig::TearDown()
{
    harness.reset();
    device = nullptr;
    global = nullptr;
    records.reset();
}

void GuiRig::Boot()
{
    device->BootCompleteTriggerEvent();
    device->InitializeQVP02TriggerEvent();
    ASSERT_TRUE(RunUntil([&] { return device->FieldUpdateTimerActive; }));
}

std::vector<std::string> GuiRig::Stack()
{
    std::vector<std::string> names;
    Core::Root& root = harness->Root();
    for (int32_t i = 0; i < root.CountViews(); ++i) {
        auto* group = dynamic_cast<Core::Group*>(root.GetViewAtIndex(i));
        if (!group || !root.IsOnModalStack(group))
            continue;
        const std::string name = GuiTest::InspectView(*group).className;
        const size_t colon = name.rfind("::");
        names.push_back(colon == std::string::npos ? name : name.substr(colon + 2));
    }
    return names;
}

std::string GuiRig::Read(int32_t field, uint16_t* rc)
{
    XPtr<QVRFields::QVRReturnInfo> info = global->GetQVRFieldValue(field);
    if (rc)
        *rc = info->ReturnCode;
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

Core::View* GuiRig::View(const std::string& path) { return GuiTest::FindView(harness->Root(), path); }

GuiTest::ViewFacts GuiRig::Facts(const std::string& path)
{
    Core::View* view = View(path);
    EXPECT_NE(view, nullptr) << "no view " << path;
    return view ? GuiTest::InspectView(*view) : GuiTest::ViewFacts{};
}

}  // namespace guitest
