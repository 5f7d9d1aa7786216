// The device object's passes over the register's field layer and state
// words (the rig): the boot display, the first load, the poller's
// notifications and reloads, the active errors it keeps, and the dialogs the
// register's words call for.
#include <algorithm>
#include <mutex>

#include "delivery/control/delivery_control.h"
#include "delivery/control/presets_and_timers.h"
#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/qvr_field.h"
#include "gui/dialogs/boot_screens.h"
#include "gui/dialogs/dialogs.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

// A calibrated register at rest: cleared records leave it in calibration
// mode (bit 31 of the register state), which the poller acts on.
class DeviceEvents : public GuiRig {
protected:
    void PrepareRecords() override
    {
        SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState = 0; });
    }
};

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
    GuiRig::MarkDamaged(SystemDataRW.Header, true);
    Boot();
    EXPECT_TRUE(device->IsMemoryCorrupt);
    ASSERT_NE(EwCastObject<Application::ClearAllInfo>(Top()), nullptr);
    // No field is read: a live field of a sound record keeps its text.
    ::QVRFields::QVRField& code = *global->GetQVRField(1);
    code.OnSetIsActive(true);
    ASSERT_TRUE(code.IsLive);
    const XString before = code.FieldValue;
    ASSERT_EQ(SetRecord(1, "777"), 0);
    Poll();
    EXPECT_EQ(code.FieldValue, before) << "a field was read";
    EXPECT_TRUE(device->FieldErrorStatus);
    // Records that pass again make the next pass reload every field.
    GuiRig::MarkDamaged(SystemDataRW.Header, false);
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
    ASSERT_EQ(SetRecord(1, "100.0"), 0);
    Boot();
    ::QVRFields::QVRField& gross = *global->GetQVRField(1);
    gross.OnSetIsActive(true);
    ASSERT_TRUE(gross.IsLive);
    XPtr<Counter> counter = EwNewObject<Counter>();
    EwAttachObjObserver(EwNewSlot(counter.get(), &Counter::Hit), device, 1);
    harness->RunPasses(3);
    EXPECT_EQ(counter->hits, 0);
    ASSERT_EQ(SetRecord(1, "101.5"), 0);
    Poll();
    EXPECT_EQ(gross.FieldValue, u"101.5");
    Poll();
    harness->RunPasses(2);
    EXPECT_EQ(counter->hits, 1);
    // Not active: not read.
    gross.OnSetIsActive(false);
    ASSERT_EQ(SetRecord(1, "102.0"), 0);
    Poll();
    EXPECT_EQ(gross.FieldValue, u"101.5");
}

TEST_F(DeviceEvents, AHostWriteReloadsEveryFieldAtTheNextPass)
{
    ASSERT_EQ(SetRecord(QVRF_BoardName, "Meter"), 0);
    Boot();
    EXPECT_EQ(global->GetQVRField(QVRF_BoardName)->FieldValue, u"Meter");
    ASSERT_EQ(SetRecord(QVRF_BoardName, "Meter A"), 0);  // not active, not live
    Poll();
    EXPECT_NE(global->GetQVRField(QVRF_BoardName)->FieldValue, u"Meter A");
    // A host's write sets the changed flag, as the host link does.
    {
        std::lock_guard lock(DBmutex);
        QVPFieldChanged = true;
    }
    Poll();  // sees the host's change
    EXPECT_TRUE(device->HasQVPFieldChanged);
    Poll();  // reloads
    EXPECT_EQ(global->GetQVRField(QVRF_BoardName)->FieldValue, u"Meter A");
    EXPECT_FALSE(device->HasQVPFieldChanged);
}

TEST_F(DeviceEvents, BoardStatusBitsBecomeActiveErrors)
{
    Boot();
    SetBoardWords([](IOBoardDataRWStructure& w) { w.status = 0x1 | 0x2 | 0x4; });
    Poll();
    EXPECT_EQ(active_errors(*device), (std::vector<uint16_t>{250, 251, 252}));
    SetBoardWords([](IOBoardDataRWStructure& w) { w.status = 0x2; });
    Poll();
    EXPECT_EQ(active_errors(*device), (std::vector<uint16_t>{251}));
}

TEST_F(DeviceEvents, SmartPumpShutdownAsksOnce)
{
    Boot();
    SetBoardWords([](IOBoardDataRWStructure& w) { w.smartPumpState = 4; });
    Poll();
    Poll();
    int screens = 0;
    for (const std::string& name : Stack())
        screens += name == "ErrorScreen";
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(EwCastObject<Application::ErrorScreen>(Top())->rc, 288);
    EXPECT_EQ(active_errors(*device), (std::vector<uint16_t>{288}));
    EXPECT_EQ(Record(QVRF_UIState), "16");  // smart-pump state shown
}

TEST_F(DeviceEvents, HostTimeoutAsksOnceUntilItEnds)
{
    ASSERT_EQ(SetRecord(QVRF_UIState, "268435456"), 0);  // a waiting board update (bit 28)
    Boot();
    SetBoardWords([](IOBoardDataRWStructure& w) { w.featureState = 0x800; });
    Poll();
    auto* screen = EwCastObject<Application::ErrorScreen>(Top());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->rc, 284);
    EXPECT_EQ(Record(QVRF_UIState), std::to_string(0x10000000 | 0x100));
    // The same time-out seen again, and another feature bit with it: no
    // second screen.
    SetBoardWords([](IOBoardDataRWStructure& w) { w.featureState = 0x800 | 0x8; });
    Poll();
    int screens = 0;
    for (const std::string& name : Stack())
        screens += name == "ErrorScreen";
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(active_errors(*device), (std::vector<uint16_t>{284, 292}));
    // It ends: the state clears, the bits native code set stay.
    SetBoardWords([](IOBoardDataRWStructure& w) { w.featureState = 0; });
    Poll();
    EXPECT_EQ(Record(QVRF_UIState), std::to_string(0x10000000));
    EXPECT_TRUE(active_errors(*device).empty());
}

TEST_F(DeviceEvents, DisplayTestAtADeliveryStart)
{
    // The valves open after the start delay: a delivery started with the
    // pump-control service (as the start sets it); the high-flow start then
    // sets the delay timer from the delay's record.
    ASSERT_EQ(SetRecord(QVRF_ValveStartDelay, "3"), 0);
    auto delayTimer = [] {
        std::lock_guard lock(DBmutex);
        return ValveDelayTimer;
    };
    const uint8_t pumpControl = PumpControlEnabled;
    {
        std::lock_guard lock(DBmutex);
        ValveDelayTimer = 0;
        PumpControlEnabled = 0;  // the pump-control service active
    }
    Boot();
    SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState = 0x1 | 0x2 | 0x10000; });
    Poll();
    EXPECT_NE(EwCastObject<Application::BlackScreen>(Top()), nullptr);
    {
        std::lock_guard lock(DBmutex);
        EXPECT_EQ(IOBoardDataRW.registerState & 0x10000, 0u) << "the read did not take the unread bit";
    }
    ASSERT_TRUE(RunUntil([&] { return EwCastObject<Application::WhiteScreen>(Top()) != nullptr; }, 40));
    EXPECT_EQ(delayTimer(), 0);
    ASSERT_TRUE(RunUntil([&] { return delayTimer() != 0; }, 40));
    EXPECT_EQ(delayTimer(), 3 * 2 + 1);
    // The delivery shows: the ready screen has opened the two delivery
    // screens over itself, and the poller runs fast while it is open (the
    // ready screen, covered by the display test, slowed it down: while the
    // test hides the delivery, none is open as the GUI sees it).
    EXPECT_EQ(Stack(),
              (std::vector<std::string>{"DetailedPumpAndPrint", "DetailedPumpAndPrintDelivery", "FullDelivery"}));
    EXPECT_EQ(device->FieldUpdateTimer.OnGetPeriod(), 10);
    std::lock_guard lock(DBmutex);
    PumpControlEnabled = pumpControl;
    ValveDelayTimer = 0;
}

}  // namespace
}  // namespace guitest

namespace guitest {
namespace {

TEST_F(DeviceEvents, ALanguageChangeLoadsAgainAndKeepsTheValues)
{
    ASSERT_EQ(SetRecord(QVRF_BoardName, "Meter A"), 0);
    ASSERT_EQ(SetRecord(QVRF_Language, "0"), 0);
    Boot();
    EXPECT_EQ(global->GetQVRField(QVRF_BoardName)->FieldValue, u"Meter A");
    // Changed behind the GUI's back (not active, not live): only a load
    // reads it.
    ASSERT_EQ(SetRecord(QVRF_BoardName, "Meter B"), 0);
    Poll();
    ASSERT_EQ(global->GetQVRField(QVRF_BoardName)->FieldValue, u"Meter A");
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_Language, u"1"), 0);  // Spanish
    harness->RunPasses(2);
    EXPECT_EQ(EwGetLanguage(), 2);
    // The first load ran again: every field was read, and keeps its value.
    EXPECT_EQ(global->GetQVRField(QVRF_BoardName)->FieldValue, u"Meter B");
}

}  // namespace
}  // namespace guitest
