/*
 * Sets up the records a case asks for, boots the GUI over them and gives the cases their common
 * steps. PrepareRecords has to run before the GUI starts, since it turns the rig's lists into
 * records. The state setters then change the board's data, not the device object, and wait until
 * the poller has carried the value over, so the tests cover that path too. The remaining helpers
 * name what is on top of the screen stack.
 */
#include "tests/gui/screens/ready_rig.h"

#include "delivery/printing/printer_driver.h"
#include "fields/access/pseudo_fields.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/dialogs/dialogs.h"
#include "gui/editors/edit_screen.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/editors/text_editor.h"
#include "gui/screens/frame/status_observers.h"

namespace guitest {

namespace {

constexpr int32_t kCustomProfile = 15;

}  // namespace

void ReadyRig::PrepareRecords()
{
    for (const std::string& service : services) {
        // The index record selects the service that the next write activates, so the two writes
        // must stay together in this order.
        ASSERT_EQ(SetRecord(QVRF_ServiceIX, service), 0);
        ASSERT_EQ(SetRecord(QVRF_ServiceActivated, "0"), 0) << "service " << service;
    }
    if (!tankProducts.empty()) {
        ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, std::to_string(tankProducts.size())), 0);
        // Two products give a count of 2, then "Tank 0" with the first product and "Tank 1" with
        // the second; the index goes back to 0 afterwards.
        for (size_t t = 0; t < tankProducts.size(); ++t) {
            ASSERT_EQ(SetRecord(QVRF_TankIndex, std::to_string(t)), 0);
            ASSERT_EQ(SetRecord(QVRF_TankName, "Tank " + std::to_string(t)), 0);
            ASSERT_EQ(SetRecord(QVRF_TankProduct, tankProducts[t]), 0) << t;
        }
        ASSERT_EQ(SetRecord(QVRF_TankIndex, "0"), 0);
    }
    // Chosen before the slots below, which are written to the profile in use.
    ASSERT_EQ(SetRecord(QVRF_Profile, std::to_string(kCustomProfile)), 0);
    for (const auto& [slot, field] : homeSlots) {
        ASSERT_EQ(SetRecord(QVRF_ProfileHomeFieldIX, std::to_string(slot)), 0);
        ASSERT_EQ(SetRecord(QVRF_ProfileHomeField, field), 0) << "home slot " << slot;
    }
    for (size_t slot = 0; slot < setupSlots.size(); ++slot) {
        ASSERT_EQ(SetRecord(QVRF_ProfileSetupFieldIX, std::to_string(slot)), 0);
        ASSERT_EQ(SetRecord(QVRF_ProfileSetupField, setupSlots[slot]), 0) << "setup slot " << slot;
    }
    // Written after the services, tanks and slots, so an entry here can override what those steps
    // stored.
    for (const auto& [field, text] : fields)
        ASSERT_EQ(SetRecord(field, text), 0) << "field " << field;
    // The rig starts with the seal closed; open, the ready screen opens the
    // main menu over itself as the GUI starts.
    if (calibrationMode)
        SetBoardWords([](auto& words) { words.registerState |= REG_CALIBRATION_MODE; });
}

void ReadyRig::BootReady()
{
    Boot();
    Refocus();
}

void ReadyRig::BootWithEveryStatusIcon()
{
    services = {"11"};
    // The qualified call passes by an override in a derived rig, whose own records are not set
    // here.
    ReadyRig::PrepareRecords();
    BootReady();
    ASSERT_EQ(SetRecord(QVRF_PortNumber, "8"), 0);
    ASSERT_EQ(SetRecord(QVRF_Service, "2"), 0);
}

void ReadyRig::ShowEveryStatusIcon()
{
    ASSERT_EQ(Write(QVRF_NetworkOperationMode, "0"), 0);
    ASSERT_EQ(Write(QVRF_WiFiInUse, "0"), 0);
    ASSERT_EQ(Write(QVRF_BluetoothInUse, "0"), 0);
    device->OnSetWirelessStatusBits(0);
    // Told outright, so the observers run even if the bits were 0 before.
    EwNotifyRefObservers(Frame::WirelessStatusBitsRef());
    harness->RunPasses(2);
    ASSERT_EQ(Write(QVRF_DisplayPrinterIcon, "0"), 0);
}

Screens::DetailedPumpAndPrint& ReadyRig::Ready()
{
    // Holds only while the device's idle screen is of this class, so call it after the boot.
    auto* ready = EwCastObject<Screens::DetailedPumpAndPrint>(device->OnGetIdleScreen());
    EXPECT_NE(ready, nullptr);
    return *ready;
}

void ReadyRig::Refocus()
{
    XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0x000000));
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
    // The passes let the loss of focus take effect before the cover goes; without them the ready
    // screen might not see a change of focus.
    harness->RunPasses(2);
    global->CloseModalScreen(cover.get());
    harness->RunPasses(3);
}

void ReadyRig::Press(const std::string& key) { ASSERT_TRUE(harness->RunKeyScript(key + " pass:3")); }

void ReadyRig::SetDeliveryStatus(uint32_t status)
{
    // Replaces the whole word, unlike the OR in PrepareRecords: a calibration bit set there is
    // lost unless status holds it too.
    SetBoardWords([status](auto& words) { words.registerState = status; });
    EXPECT_TRUE(RunUntil([&] { return device->DeliveryStatus == status; })) << "the poller reports the state";
    harness->RunPasses(3);
}

void ReadyRig::SetLineFlushState(uint8_t state)
{
    {
        // The block releases DBmutex before the wait, so that whatever reports the state can take
        // the lock meanwhile.
        std::lock_guard lock(DBmutex);
        LineFlushingState = state;
    }
    EXPECT_TRUE(RunUntil([&] { return device->LineFlushState == state; })) << "the poller reports the state";
    harness->RunPasses(3);
}

void ReadyRig::TellDeliveryStatusText()
{
    EwNotifyRefObservers(EwNewRef(device, &Application::DeviceClass::OnGetDeliveryStatusText,
                                  &Application::DeviceClass::OnSetDeliveryStatusText));
    harness->RunPasses(2);
}

int32_t ReadyRig::EditorField()
{
    Core::Group* top = TopScreenGroup();
    // The two editor kinds keep their field in different places, the second inside its FieldValue.
    // An editor without a field gives -1, the same as no editor.
    if (auto* editor = EwCastObject<Widgets::FieldEditScreen>(top))
        return editor->QVRField ? editor->QVRField->FieldNum : -1;
    if (auto* editor = EwCastObject<Widgets::EditScreen>(top))
        return editor->FieldValue.QVRField ? editor->FieldValue.QVRField->FieldNum : -1;
    return -1;
}

int32_t ReadyRig::EditorUnit()
{
    auto* editor = EwCastObject<Widgets::FieldEditScreen>(TopScreenGroup());
    return editor ? editor->UnitOfMeasureField : -1;
}

std::string ReadyRig::TopName() { return ClassName(Top()); }

std::string ReadyRig::TopScreen()
{
    // Both editor kinds come out under the one name, so field 12 gives "FieldEditScreen 12" for
    // either. An editor without a field falls through to its class name.
    if (const int32_t field = EditorField(); field >= 0)
        return "FieldEditScreen " + std::to_string(field);
    if (auto* box = EwCastObject<Application::ConfirmationScreen>(Top()))
        return "ConfirmationScreen " + std::to_string(box->Command);
    return TopName();
}

std::vector<std::string> ReadyRig::StackWith(std::initializer_list<const char*> above)
{
    // Bottom first: {"ErrorScreen"} gives {"DetailedPumpAndPrint", "ErrorScreen"}.
    std::vector<std::string> s{"DetailedPumpAndPrint"};
    s.insert(s.end(), above.begin(), above.end());
    return s;
}

}  // namespace guitest
