// The device object's observed properties, each through its reference, and
// the first field load with a language other than English configured: the
// lists built from field labels carry that language's labels at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/gui_root.h"
#include "gui/global/lr_global.h"
#include "gui/kit/harness/gui_harness.h"
#include "gui/kit/kit.h"
#include "gui/screens/gui_modules.h"
#include "tests/support/sandbox_root.h"

namespace {

using Application::DeviceClass;

// Counts the notifications of one property.
struct Counter : XObject {
    int32_t count = 0;
    void Told(XObject*) { ++count; }
};

// One property: its name, a reference to it, whether its setter tells its
// observers of a change, how to set through the reference a value other
// than the current one (or the current one again), and whether the
// reference reads the value last set.
struct Property {
    std::string name;
    XRef ref;
    bool tells;
    std::function<void(bool other)> set;
    std::function<bool()> holds;
};

template <class T>
Property property(const std::string& name, XRef ref, bool tells, T a, T b)
{
    // The other value is a or b, whichever the reference does not read now.
    Property p{name, ref, tells, nullptr, nullptr};
    auto last = std::make_shared<T>(EwOnGet<T>(ref));
    p.set = [ref, a, b, last](bool other) {
        const T now = EwOnGet<T>(ref);
        *last = other ? (now == a ? b : a) : now;
        EwOnSet<T>(ref, *last);
    };
    p.holds = [ref, last] { return EwOnGet<T>(ref) == *last; };
    return p;
}

std::vector<Property> properties(DeviceClass* d)
{
    const XString one = u"1", two = u"2";
#define REF(name) EwNewRef(d, &DeviceClass::OnGet##name, &DeviceClass::OnSet##name)
    return {
        property<bool>("CalibDelivJustEnded", REF(CalibDelivJustEnded), true, false, true),
        property<bool>("WirelessOpInProgress", REF(WirelessOpInProgress), true, false, true),
        property<uint8_t>("WirelessPasswordStatus", REF(WirelessPasswordStatus), false, 0, 3),
        property<bool>("StatusTextSeen", REF(StatusTextSeen), true, false, true),
        property<XString>("CurrentPortNumber", REF(CurrentPortNumber), false, one, two),
        property<XString>("CurrentService", REF(CurrentService), false, one, two),
        property<XString>("CurrentInput", REF(CurrentInput), false, one, two),
        property<XString>("CurrentOutput", REF(CurrentOutput), false, one, two),
        property<XString>("CurrentSolenoid", REF(CurrentSolenoid), false, one, two),
        property<XString>("CurrentSDXAnalogInput", REF(CurrentSDXAnalogInput), false, one, two),
        property<XString>("CurrentAnalogTriggerIndex", REF(CurrentAnalogTriggerIndex), false, one, two),
        property<XString>("CurrentTankIndex", REF(CurrentTankIndex), false, one, two),
        property<XString>("CurrentSDXInput", REF(CurrentSDXInput), false, one, two),
        property<XString>("CurrentSDXOutput", REF(CurrentSDXOutput), false, one, two),
        property<XString>("CurrentSDXSolenoid", REF(CurrentSDXSolenoid), false, one, two),
        property<XString>("CurrentSondrixBoard", REF(CurrentSondrixBoard), false, one, two),
        property<XString>("CurrentInventoryTriggerIndex", REF(CurrentInventoryTriggerIndex), false, one, two),
    };
#undef REF
}

class DeviceProperties : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gui::InstallModules();
        device = EwGetAutoObject<DeviceClass>();
        while (EwProcessSignals()) { }
    }
    void TearDown() override { EwReleaseAutoObjects(); }

    DeviceClass* device = nullptr;
};

// The flags tell their observers of a change only; the password outcome and
// the pages' selections are read when needed and tell nobody.
TEST_F(DeviceProperties, EveryPairRoundTripsAndTellsOnlyAChange)
{
    for (const Property& p : properties(device)) {
        SCOPED_TRACE(p.name);
        XPtr<Counter> counter = EwNewObject<Counter>();
        EwAttachRefObserver(EwNewSlot(counter.get(), &Counter::Told), p.ref);
        // Each property keeps its own observers: the others' changes below
        // are not counted here.
        for (const Property& q : properties(device))
            if (q.name != p.name)
                q.set(true);
        while (EwProcessSignals()) { }
        ASSERT_EQ(counter->count, 0);

        const int32_t told = p.tells ? 1 : 0;
        p.set(true);
        while (EwProcessSignals()) { }
        EXPECT_TRUE(p.holds());
        EXPECT_EQ(counter->count, told) << "a change is told once, if at all";
        p.set(false);
        while (EwProcessSignals()) { }
        EXPECT_TRUE(p.holds());
        EXPECT_EQ(counter->count, told) << "an equal value is not told";
        p.set(true);
        while (EwProcessSignals()) { }
        EXPECT_TRUE(p.holds());
        EXPECT_EQ(counter->count, 2 * told) << "the change back is told, if changes are";
        EwDetachRefObserver(EwNewSlot(counter.get(), &Counter::Told), p.ref);
    }
}

TEST_F(DeviceProperties, ValuesReadBackThroughTheReference)
{
#define REF(name) EwNewRef(device, &DeviceClass::OnGet##name, &DeviceClass::OnSet##name)
    EwOnSet<bool>(REF(CalibDelivJustEnded), true);
    EXPECT_TRUE(device->CalibDelivJustEnded);
    EXPECT_TRUE(EwOnGet<bool>(REF(CalibDelivJustEnded)));
    EwOnSet<bool>(REF(WirelessOpInProgress), true);
    EXPECT_TRUE(device->WirelessOpInProgress);
    EXPECT_TRUE(EwOnGet<bool>(REF(WirelessOpInProgress)));
    EwOnSet<uint8_t>(REF(WirelessPasswordStatus), 7);
    EXPECT_EQ(device->WirelessPasswordStatus, 7);
    EXPECT_EQ(EwOnGet<uint8_t>(REF(WirelessPasswordStatus)), 7);
    EXPECT_TRUE(EwOnGet<bool>(REF(StatusTextSeen))) << "set from the start";
    EwOnSet<bool>(REF(StatusTextSeen), false);
    EXPECT_FALSE(device->StatusTextSeen);
    EwOnSet<XString>(REF(CurrentTankIndex), u"4");
    EXPECT_EQ(device->CurrentTankIndex, u"4");
    EXPECT_EQ(EwOnGet<XString>(REF(CurrentTankIndex)), u"4");
    EwOnSet<XString>(REF(CurrentInventoryTriggerIndex), u"9");
    EXPECT_EQ(EwOnGet<XString>(REF(CurrentInventoryTriggerIndex)), u"9");

    // The getters beside setters that were there already.
    device->OnSetScreenUpdateNeeded(true);
    EXPECT_TRUE(EwOnGet<bool>(REF(ScreenUpdateNeeded)));
    device->OnSetNumActiveErrors(3);
    EXPECT_EQ(EwOnGet<int32_t>(REF(NumActiveErrors)), 3);
    EXPECT_TRUE(EwOnGet<bool>(REF(PrinterConnected))) << "set from the start";
    device->OnSetPrinterConnected(false);
    EXPECT_FALSE(EwOnGet<bool>(REF(PrinterConnected)));
    device->OnSetPrinterPauseNeeded(true);
    EXPECT_TRUE(EwOnGet<bool>(REF(PrinterPauseNeeded)));
#undef REF
}

// A stored status text is not seen yet: the flag is cleared as a plain
// store, which tells nobody (the delivery screens set it again when they
// show the line).
TEST_F(DeviceProperties, StoringAStatusTextClearsTheSeenFlagQuietly)
{
    XPtr<Counter> counter = EwNewObject<Counter>();
    const XRef seen = EwNewRef(device, &DeviceClass::OnGetStatusTextSeen, &DeviceClass::OnSetStatusTextSeen);
    EwAttachRefObserver(EwNewSlot(counter.get(), &Counter::Told), seen);
    device->OnSetDeliveryStatusText(u"Printer error");
    while (EwProcessSignals()) { }
    EXPECT_FALSE(device->StatusTextSeen);
    EXPECT_EQ(counter->count, 0);
}

// ---- The first load in another language ----

std::string utf8(const XString& s) { return EwStringToUtf8(s); }

class FirstLoadLanguage : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Gui::InstallModules(); }
    void SetUp() override
    {
        EwSetLanguage(0);
        AccessDBInit();
        harness = std::make_unique<GuiTest::Harness>(EwNewObject<Idle::IdleScreen>());
        device = EwGetAutoObject<DeviceClass>();
        global = EwGetAutoObject<Application::LRGlobal>();
        harness->RunPasses(1);
    }
    void TearDown() override
    {
        harness.reset();
        EwSetLanguage(0);
        EwReleaseAutoObjects();
    }

    // Starts the GUI as the start-up does once the boards answer, and runs
    // passes until polling has begun.
    void Boot()
    {
        device->BootCompleteTriggerEvent();
        device->InitializeQVP02TriggerEvent();
        for (int32_t i = 0; i < 500 && !device->FieldUpdateTimerActive; ++i)
            harness->RunPasses(1);
        ASSERT_TRUE(device->FieldUpdateTimerActive);
    }

    // The entries of a field-choice list that differ from the current label
    // of the field they name, as "entry: shown / label".
    std::vector<std::string> StaleEntries(const QVRFields::QVRField& list, const int32_t* fields)
    {
        std::vector<std::string> stale;
        for (int32_t i = 0; i < list.ListSize; ++i) {
            QVRFields::QVRField* field = global->GetQVRField(fields[i]);
            const XString label = field && fields[i] != 65535 ? field->FieldLabel : XString();
            if (list.ListItems[i] != label || list.ActiveListItems[i] != label)
                stale.push_back(std::to_string(i) + ": " + utf8(list.ListItems[i]) + " / " + utf8(label));
        }
        return stale;
    }

    // How many entries of a list differ from the labels it had in English.
    static int32_t Relabelled(const QVRFields::QVRField& list, const std::vector<XString>& english)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < list.ListSize && i < int32_t(english.size()); ++i)
            n += list.ListItems[i] != english[size_t(i)];
        return n;
    }

    static std::vector<XString> Items(const QVRFields::QVRField& list)
    {
        std::vector<XString> items;
        for (int32_t i = 0; i < list.ListSize; ++i)
            items.push_back(list.ListItems[i]);
        return items;
    }

    qvtest::SandboxRoot root;
    std::unique_ptr<GuiTest::Harness> harness;
    DeviceClass* device = nullptr;
    Application::LRGlobal* global = nullptr;
};

TEST_F(FirstLoadLanguage, TheVeryFirstLoadListsTheFieldChoicesInTheConfiguredLanguage)
{
    // English first, to learn the English labels of the choices.
    ASSERT_EQ(EWSetQVRFieldValue(QVRF_Language, "0"), 0);
    Boot();
    ASSERT_EQ(EwGetLanguage(), 0);
    ASSERT_GT(device->QVRF_ProfileHomeFieldIX_EW.ListSize, 0);
    const std::vector<XString> homeEnglish = Items(device->QVRF_ProfileHomeFieldIX_EW);
    const std::vector<XString> setupEnglish = Items(device->QVRF_ProfileSetupFieldIX_EW);
    harness.reset();
    EwReleaseAutoObjects();

    // A fresh GUI on a register configured for Spanish.
    ASSERT_EQ(EWSetQVRFieldValue(QVRF_Language, "1"), 0);
    harness = std::make_unique<GuiTest::Harness>(EwNewObject<Idle::IdleScreen>());
    device = EwGetAutoObject<DeviceClass>();
    global = EwGetAutoObject<Application::LRGlobal>();
    harness->RunPasses(1);
    ASSERT_EQ(EwGetLanguage(), 0);
    Boot();
    ASSERT_EQ(EwGetLanguage(), 2);  // Spanish
    EXPECT_EQ(StaleEntries(device->QVRF_ProfileHomeFieldIX_EW, device->HomeFields.data()), std::vector<std::string>{});
    EXPECT_EQ(StaleEntries(device->QVRF_ProfileSetupFieldIX_EW, device->SetupFields.data()),
              std::vector<std::string>{});
    EXPECT_GT(Relabelled(device->QVRF_ProfileHomeFieldIX_EW, homeEnglish), 0);
    EXPECT_GT(Relabelled(device->QVRF_ProfileSetupFieldIX_EW, setupEnglish), 0);
}

TEST_F(FirstLoadLanguage, ALaterLanguageChangeListsTheFieldChoicesAgain)
{
    ASSERT_EQ(EWSetQVRFieldValue(QVRF_Language, "0"), 0);
    Boot();
    const std::vector<XString> homeEnglish = Items(device->QVRF_ProfileHomeFieldIX_EW);
    ASSERT_EQ(global->SetQVRFieldValue(QVRF_Language, u"1"), 0);
    harness->RunPasses(2);
    ASSERT_EQ(EwGetLanguage(), 2);  // Spanish
    EXPECT_EQ(StaleEntries(device->QVRF_ProfileHomeFieldIX_EW, device->HomeFields.data()), std::vector<std::string>{});
    EXPECT_EQ(StaleEntries(device->QVRF_ProfileSetupFieldIX_EW, device->SetupFields.data()),
              std::vector<std::string>{});
    EXPECT_GT(Relabelled(device->QVRF_ProfileHomeFieldIX_EW, homeEnglish), 0);
}

}  // namespace
