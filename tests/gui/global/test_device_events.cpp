// The device object's passes over the fake natives: the boot display, the
// first load, the poller's notifications and reloads, the active errors it
// keeps, and the dialogs the status words call for.
#include "gui/bridge/qvr_field.h"
#include "gui/global/dialogs/boot_screens.h"
#include "gui/global/dialogs/dialogs.h"
#include "tests/gui/global/gui_logic_fixture.h"

namespace guitest {
namespace {

using DeviceEvents = GuiLogic;

std::vector<uint16_t> active_errors(const Application::DeviceClass& device)
{
    return {device.ActiveErrorCodes.begin(), device.ActiveErrorCodes.begin() + device.NumActiveErrors};
}

// Counts the notifications of one field of the device.
struct Counter : XObject {
    int hits = 0;
    void Hit(XObject*) { ++hits; }
};

TEST_F(DeviceEvents, ActiveErrorsAddAndRemove)
{
    struct Step {
        bool add;
        uint16_t code;
        std::vector<uint16_t> after;
    };
    const Step steps[] = {
        {true, 250, {250}},           {true, 0, {250}},         {true, 251, {250, 251}},  {true, 250, {250, 251}},
        {true, 252, {250, 251, 252}}, {false, 251, {250, 252}}, {false, 999, {250, 252}}, {false, 0, {250, 252}},
        {false, 250, {252}},
    };
    for (const Step& s : steps) {
        if (s.add)
            global->AddToCurrentErrors(s.code);
        else
            global->RemoveFromCurrentErrors(s.code);
        EXPECT_EQ(active_errors(*device), s.after) << (s.add ? "add " : "remove ") << s.code;
    }
    // A full list ignores a 51st code.
    for (uint16_t code = 1; device->NumActiveErrors < 50; ++code)
        global->AddToCurrentErrors(code);
    global->AddToCurrentErrors(299);
    EXPECT_EQ(device->NumActiveErrors, 50);
    EXPECT_EQ(std::count(device->ActiveErrorCodes.begin(), device->ActiveErrorCodes.end(), 299), 0);
}

TEST_F(DeviceEvents, BootTextsRunTogetherThenTheOverlayCloses)
{
    device->BootStartTriggerEvent(u"KD7000 v1.19.00\n");
    device->BootStartTriggerEvent(u"I/O board ");
    device->BootStartTriggerEvent(u"v2.04\n");
    ASSERT_TRUE(RunUntil([&] { return EwCastObject<Application::BootInfo>(Top()) != nullptr; }));
    harness->RunPasses(2);
    auto* boot = EwCastObject<Application::BootInfo>(Top());
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(boot->InfoText.OnGetString(), u"KD7000 v1.19.00\nI/O board v2.04\n");
    Boot();
    EXPECT_TRUE(device->BootComplete);
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
}

TEST_F(DeviceEvents, DamagedRecordsShowTheNoticeAndPollingOnlyRechecks)
{
    nativefake::Fake().crcErrors = true;
    nativefake::Fake().values[0] = "1";
    Boot();
    EXPECT_TRUE(device->IsMemoryCorrupt);
    ASSERT_NE(EwCastObject<Application::ClearAllInfo>(Top()), nullptr);
    nativefake::Fake().reads.clear();
    Poll();
    EXPECT_TRUE(nativefake::Fake().reads.empty());  // no field read
    EXPECT_TRUE(device->FieldErrorStatus);
    // Records that pass again make the next pass reload every field.
    nativefake::Fake().crcErrors = false;
    Poll();
    EXPECT_FALSE(device->IsMemoryCorrupt);
    EXPECT_TRUE(device->HasQVPFieldChanged);
    // Ok acknowledges the notice and takes every dialog above home with it.
    harness->RunKeyScript("Ok");
    harness->RunPasses(2);
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
    EXPECT_EQ(device->ClearAllInfo.get(), nullptr);
}

TEST_F(DeviceEvents, AChangedValueIsNotifiedOnceAtTheNextPass)
{
    nativefake::Fake().values[1] = "100.0";
    Boot();
    ::QVRFields::QVRField& gross = *global->GetQVRField(1);
    gross.OnSetIsActive(true);
    ASSERT_TRUE(gross.IsLive);
    XPtr<Counter> counter = EwNewObject<Counter>();
    EwAttachObjObserver(EwNewSlot(counter.get(), &Counter::Hit), device, 1);
    harness->RunPasses(3);
    EXPECT_EQ(counter->hits, 0);
    nativefake::Fake().values[1] = "101.5";
    Poll();
    EXPECT_EQ(gross.FieldValue, u"101.5");
    Poll();
    harness->RunPasses(2);
    EXPECT_EQ(counter->hits, 1);
    // Not active: not read.
    gross.OnSetIsActive(false);
    nativefake::Fake().values[1] = "102.0";
    Poll();
    EXPECT_EQ(gross.FieldValue, u"101.5");
}

TEST_F(DeviceEvents, AHostWriteReloadsEveryFieldAtTheNextPass)
{
    nativefake::Fake().values[258] = "Meter";
    Boot();
    EXPECT_EQ(global->GetQVRField(258)->FieldValue, u"Meter");
    nativefake::Fake().values[258] = "Meter A";  // not active, not live
    Poll();
    EXPECT_NE(global->GetQVRField(258)->FieldValue, u"Meter A");
    nativefake::Fake().hostChanged = true;
    Poll();  // sees the host's change
    EXPECT_TRUE(device->HasQVPFieldChanged);
    Poll();  // reloads
    EXPECT_EQ(global->GetQVRField(258)->FieldValue, u"Meter A");
    EXPECT_FALSE(device->HasQVPFieldChanged);
}

TEST_F(DeviceEvents, BoardStatusBitsBecomeActiveErrors)
{
    Boot();
    nativefake::Fake().deliveryStatusBits = 0x1 | 0x2 | 0x4;
    Poll();
    EXPECT_EQ(active_errors(*device), (std::vector<uint16_t>{250, 251, 252}));
    nativefake::Fake().deliveryStatusBits = 0x2;
    Poll();
    EXPECT_EQ(active_errors(*device), (std::vector<uint16_t>{251}));
}

TEST_F(DeviceEvents, SmartPumpShutdownAsksOnce)
{
    Boot();
    nativefake::Fake().smartPumpState = 4;
    Poll();
    Poll();
    int screens = 0;
    for (const std::string& name : Stack())
        screens += name == "ErrorScreen";
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(EwCastObject<Application::ErrorScreen>(Top())->rc, 288);
    EXPECT_EQ(active_errors(*device), (std::vector<uint16_t>{288}));
    EXPECT_EQ(nativefake::Fake().values[32759], "16");  // smart-pump state shown
}

TEST_F(DeviceEvents, HostTimeoutAsksOnceUntilItEnds)
{
    nativefake::Fake().values[32759] = "268435456";  // a waiting board update (bit 28)
    Boot();
    nativefake::Fake().featureStatusBits = 0x800;
    Poll();
    EXPECT_EQ(EwCastObject<Application::ErrorScreen>(Top())->rc, 284);
    EXPECT_EQ(nativefake::Fake().values[32759], std::to_string(0x10000000 | 0x100));
    // The same time-out seen again, and another feature bit with it: no
    // second screen.
    nativefake::Fake().featureStatusBits = 0x800 | 0x8;
    Poll();
    int screens = 0;
    for (const std::string& name : Stack())
        screens += name == "ErrorScreen";
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(active_errors(*device), (std::vector<uint16_t>{284, 292}));
    // It ends: the state clears, the bits native code set stay.
    nativefake::Fake().featureStatusBits = 0;
    Poll();
    EXPECT_EQ(nativefake::Fake().values[32759], std::to_string(0x10000000));
    EXPECT_TRUE(active_errors(*device).empty());
}

TEST_F(DeviceEvents, DisplayTestAtADeliveryStart)
{
    Boot();
    nativefake::Fake().deliveryStatus = 0x1 | 0x2 | 0x10000;
    Poll();
    EXPECT_NE(EwCastObject<Application::BlackScreen>(Top()), nullptr);
    EXPECT_EQ(device->FieldUpdateTimer.OnGetPeriod(), 10);
    ASSERT_TRUE(RunUntil([&] { return EwCastObject<Application::WhiteScreen>(Top()) != nullptr; }, 40));
    EXPECT_EQ(nativefake::Fake().highFlowStarts, 0);
    ASSERT_TRUE(RunUntil([&] { return nativefake::Fake().highFlowStarts == 1; }, 40));
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
}

}  // namespace
}  // namespace guitest

namespace guitest {
namespace {

TEST_F(DeviceEvents, ALanguageChangeLoadsAgainAndKeepsTheValues)
{
    nativefake::Fake().values[258] = "Meter A";
    nativefake::Fake().values[32709] = "0";
    Boot();
    nativefake::Fake().reads.clear();
    EXPECT_EQ(global->SetQVRFieldValue(32709, u"1"), 0);  // Spanish
    harness->RunPasses(2);
    EXPECT_EQ(EwGetLanguage(), 2);
    EXPECT_EQ(global->GetQVRField(258)->FieldValue, u"Meter A");
    // The first load ran again: every field was read.
    EXPECT_GT(std::count(nativefake::Fake().reads.begin(), nativefake::Fake().reads.end(), uint16_t(258)), 0);
}

}  // namespace
}  // namespace guitest
