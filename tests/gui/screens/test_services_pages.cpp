// The services pages (105 and the unnumbered second page) and the register
// network setup (76) on the rig over the real field layer: the service rows
// with the records' names and activations, a service switched on and off by
// Ok (the disable question, the row, F5, the tank icon and what the register
// clears), the same in another language, the keys (Home applies the ports,
// Close does not, the ring of two, F5's setups, F4's CAN monitor on the CAN
// row only), and the network setup's rows by role.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_list_screen.h"
#include "gui/screens/services/services_pages.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "link/services/upper_service_calls.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using namespace Frame::Pages;
namespace No = Application::ScreenNo;

constexpr int kF4 = 3, kF5 = 4;
constexpr int32_t kTankRow = 11;
constexpr int32_t kCANRow = 12;

// How often the port services were started again (each restart starts the
// densitometer's service, assigned or not).
int restarts = 0;

class ServicesRig : public PageRig {
protected:
    void PrepareRecords() override
    {
        calibrationMode = true;
        ReadyRig::PrepareRecords();
        RigRecords::securityLevel = 3;
        // Tanks with a trigger set, for the tank service's removal.
        ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, "4"), 0);
        ASSERT_EQ(SetRecord(QVRF_TankIndex, "3"), 0);
        ASSERT_EQ(SetRecord(QVRF_InventoryTriggerIX, "2"), 0);
        ASSERT_EQ(SetRecord(QVRF_InventoryTriggerActivate, "1"), 0);
        RigRecords::ResetSelections();
        restarts = 0;
        UpperServiceCalls calls{};
        calls.SetupDensity = [] { ++restarts; };
        SetUpperServiceCalls(calls);
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) {
            w.registerState = 0;
            w.status = 0;
        });
        SetUpperServiceCalls(UpperServiceCalls{});
        PageRig::TearDown();
    }

    std::string Name(Page& page, int32_t item) { return Utf8(RowView(page, item).LeftLabelText.OnGetString()); }
    std::string Activation(Page& page, int32_t item) { return Utf8(RowView(page, item).RightValueText.OnGetString()); }
    // A service's activation as the register holds it.
    static std::string ActivationOf(int service)
    {
        EXPECT_EQ(SetRecord(QVRF_ServiceIX, std::to_string(service)), 0);
        return Record(QVRF_ServiceActivated);
    }
    // The names of the delivered records (the register's own).
    static std::string NameOf(int service)
    {
        EXPECT_EQ(SetRecord(QVRF_ServiceIX, std::to_string(service)), 0);
        return Record(QVRF_ServiceName);
    }

    // Down pressed until a row is selected (at most one round).
    void DownTo(Page& page, int32_t item)
    {
        for (int i = 0; i < 16 && Selected(page) != item; ++i)
            Press("Down");
        ASSERT_EQ(Selected(page), item);
    }

    // Switches the tank service on, then off by the disable question, as
    // the operator does: the row, F5 and the register follow each step.
    void TankServiceOnAndOff(Page& page)
    {
        const std::string yes = Option(QVRF_ServiceActivated, 0);
        const std::string no = Option(QVRF_ServiceActivated, 1);
        DownTo(page, kTankRow);
        EXPECT_FALSE(KeyShown(page, kF5)) << "the service is off";
        Press("Ok");
        ASSERT_EQ(EditorOnTop(), QVRF_ServiceActivated);
        Choose(yes);
        ASSERT_EQ(Top(), &page);
        EXPECT_EQ(Activation(page, kTankRow), yes);
        EXPECT_EQ(Selected(page), kTankRow) << "the selection stays";
        EXPECT_TRUE(KeyShown(page, kF5));
        EXPECT_EQ(Utf8(page.LR.Buttons[kF5].OnGetString()), Text(QVRStringsTankSetup));
        EXPECT_EQ(ActivationOf(kTankRow), "0");
        EXPECT_TRUE(page.LR.Icons.TankGauge.OnGetVisible()) << "the title bar's tank icon";

        // Off asks first; No keeps it.
        Press("Ok");
        Choose(no);
        ASSERT_EQ(TopScreen(), "ConfirmationScreen 49");
        Press("F1");
        ASSERT_EQ(Top(), &page);
        EXPECT_EQ(Activation(page, kTankRow), yes);
        EXPECT_EQ(ActivationOf(kTankRow), "0");
        EXPECT_TRUE(KeyShown(page, kF5));

        // Yes clears it: the row, F5, and in the register the service, its
        // tanks and their triggers.
        Press("Ok");
        Choose(no);
        ASSERT_EQ(TopScreen(), "ConfirmationScreen 49");
        Press("Ok");
        ASSERT_EQ(Top(), &page);
        EXPECT_EQ(Activation(page, kTankRow), no);
        EXPECT_FALSE(KeyShown(page, kF5));
        EXPECT_FALSE(page.LR.Icons.TankGauge.OnGetVisible());
        EXPECT_EQ(ActivationOf(kTankRow), "1");
        EXPECT_EQ(Record(QVRF_NumberOfTanks), "0");
        ASSERT_EQ(SetRecord(QVRF_TankIndex, "3"), 0);
        ASSERT_EQ(SetRecord(QVRF_InventoryTriggerIX, "2"), 0);
        EXPECT_EQ(Record(QVRF_InventoryTriggerActivate), "0");
        RigRecords::ResetSelections();
    }
};

// ---- The rows ----

// Page 1 lists services 2-15 with the records' names and activations, each
// row standing for its own service; Left and Right reach service 16 on page
// 2 and come back.
TEST_F(ServicesRig, ThePagesListTheServicesWithTheirNamesAndActivations)
{
    BootReadyOnTop();
    for (const auto& [number, name] :
         {std::pair{No::ServicesScreen0, "ServicesScreen0"}, std::pair{No::QVRKxNetworkSetup, "QVRKxNetworkSetup"}}) {
        XPtr<Core::Group> screen = Application::ScreenTable::New(number);
        ASSERT_NE(screen, nullptr) << number;
        EXPECT_EQ(ClassName(screen.get()), name);
    }
    XPtr<Core::Group> second = Application::ScreenTable::NewUnnumbered(No::ServicesScreen1After);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ClassName(second.get()), "ServicesScreen1");
    for (const Definition* def : {&Screens::ServicesPageDefinition(2), &Screens::ServicesPageDefinition(16),
                                  &Screens::NetworkSetupDefinition()}) {
        EXPECT_NE(std::find(Definitions().begin(), Definitions().end(), def), Definitions().end());
        EXPECT_EQ(def->rows.size(), 16u);
    }

    Page& page = OpenPage(No::ServicesScreen0);
    EXPECT_EQ(Heading(page), Text(QVRStringsServicesHeading));
    EXPECT_TRUE(RowView(page, 0).IsLabelItem);
    EXPECT_EQ(Name(page, 0), Text(QVRStringsService));
    EXPECT_EQ(Activation(page, 0), Text(QVRStringsActivated));
    EXPECT_EQ(Label(page, 1), "");
    const std::string yes = Option(QVRF_ServiceActivated, 0);
    const std::string no = Option(QVRF_ServiceActivated, 1);
    for (int32_t item = 2; item < 16; ++item) {
        Widgets::LRListItem& row = RowView(page, item);
        EXPECT_EQ(row.FieldNum, QVRF_ServiceActivated) << item;
        EXPECT_EQ(row.ServiceNumber, item);
        EXPECT_EQ(Name(page, item), NameOf(item));
        EXPECT_EQ(Activation(page, item), ActivationOf(item) == "0" ? yes : no) << item;
        EXPECT_EQ(Utf8(row.ValueText.OnGetString()), "") << item;
    }
    RigRecords::ResetSelections();
    EXPECT_EQ(Name(page, 11), "Tank Inventory");
    EXPECT_EQ(Activation(page, 2), yes) << "the printer, as delivered";
    EXPECT_EQ(Activation(page, 11), no);
    EXPECT_FALSE(KeyShown(page, kF5));
    EXPECT_FALSE(KeyShown(page, kF4));

    for (const char* key : {"Right", "Left"}) {
        SCOPED_TRACE(key);
        OpenPage(No::ServicesScreen0);
        const size_t depth = Stack().size();
        Press(key);
        Page& two = TopPage();
        EXPECT_EQ(TopName(), "ServicesScreen1");
        EXPECT_EQ(Stack().size(), depth) << "the page replaced";
        EXPECT_EQ(Application::ScreenTable::NumberOf(&two), -1);
        EXPECT_EQ(Heading(two), Text(QVRStringsServicesHeading2of2));
        EXPECT_EQ(RowView(two, 2).ServiceNumber, 16);
        EXPECT_EQ(Name(two, 2), "Line Flushing");
        EXPECT_EQ(Activation(two, 2), no);
        for (int32_t item = 3; item < 16; ++item)
            EXPECT_EQ(RowView(two, item).FieldNum, -1) << item;
        Press("Down");
        EXPECT_EQ(Selected(two), 2) << "the only row";
        EXPECT_FALSE(KeyShown(two, kF5));
        Press(key);
        EXPECT_EQ(TopName(), "ServicesScreen0");
        EXPECT_EQ(Stack().size(), depth);
        global->CloseModalScreen(Top());
        harness->RunPasses(3);
    }
}

// ---- Switching a service ----

// Tank Inventory on: the row reads activated and F5 comes without moving the
// selection; off asks (49): No keeps it, Yes clears it, and the register
// takes the service off with its tanks' triggers.
TEST_F(ServicesRig, TankInventorySwitchedOnAndOffUpdatesItsRowAndF5)
{
    BootReadyOnTop();
    Seal(true);
    Page& page = OpenPage(No::ServicesScreen0);
    TankServiceOnAndOff(page);
}

// In another language the service row still follows its activation: the row
// stands for its number, whatever its name reads.
TEST_F(ServicesRig, AfterALanguageChangeTheSameStepsStillUpdateTheRow)
{
    BootReadyOnTop();
    Seal(true);
    Page& page = OpenPage(No::ServicesScreen0);
    // The register's language field: 3 French.
    ASSERT_EQ(global->SetQVRFieldValue(QVRF_Language, u"3"), 0);
    ASSERT_TRUE(RunUntil([&] { return Option(QVRF_ServiceActivated, 0) != "Yes"; }, 20));
    harness->RunPasses(3);
    ASSERT_EQ(Activation(page, 2), Option(QVRF_ServiceActivated, 0)) << "the rows are worded anew";
    TankServiceOnAndOff(page);
    ASSERT_EQ(global->SetQVRFieldValue(QVRF_Language, u"0"), 0);
}

// A notification of the activation or the type redraws only the row of the
// service opened for editing, by the row's number; a number the register
// refuses (above 16) leaves the row's texts as they were.
TEST_F(ServicesRig, OnlyTheCurrentServicesRowRedrawsAndNumbersAbove16AreRefused)
{
    BootReadyOnTop();
    Page& page = OpenPage(No::ServicesScreen0);
    const std::string yes = Option(QVRF_ServiceActivated, 0);
    const std::string no = Option(QVRF_ServiceActivated, 1);
    ASSERT_EQ(Activation(page, 5), no);
    ASSERT_EQ(Activation(page, 9), no);
    // Services 5 and 9 switched on behind the page's back; 5 is the current.
    for (const char* service : {"5", "9"}) {
        ASSERT_EQ(SetRecord(QVRF_ServiceIX, service), 0);
        ASSERT_EQ(SetRecord(QVRF_ServiceActivated, "0"), 0);
    }
    RigRecords::ResetSelections();
    device->OnSetCurrentService(u"5");
    for (const int32_t field : {QVRF_ServiceActivated, QVRF_ServiceType}) {
        SCOPED_TRACE(field);
        EwNotifyObjObservers(device, uint32_t(field));
        harness->RunPasses(2);
        EXPECT_EQ(Activation(page, 5), yes);
        EXPECT_EQ(Activation(page, 9), no) << "not the current service";
    }

    // A row made to stand for service 17, the current one: the register
    // refuses the number and the row keeps its texts.
    Widgets::LRListItem& row = RowView(page, 9);
    const std::string name = Name(page, 9);
    row.OnSetServiceNumber(17);
    device->OnSetCurrentService(u"17");
    EwNotifyObjObservers(device, uint32_t(QVRF_ServiceActivated));
    harness->RunPasses(2);
    EXPECT_EQ(Name(page, 9), name);
    EXPECT_EQ(Activation(page, 9), no);
    EXPECT_NE(Shown(QVRF_ServiceIX), "17");
}

// ---- Keys ----

// Home applies the port assignments, Close does not; F5 opens the selected
// service's setup over the page and F4 the CAN monitor on the CAN row only,
// whatever that service's activation.
TEST_F(ServicesRig, TheKeysOpenTheSetupsAndTheMonitorAndOnlyHomeAppliesThePorts)
{
    BootReadyOnTop();
    Seal(true);
    ASSERT_EQ(SetRecord(QVRF_ServiceIX, "7"), 0);
    ASSERT_EQ(SetRecord(QVRF_ServiceActivated, "0"), 0);
    RigRecords::ResetSelections();
    OpenPage(No::IOScreen0);
    Page& page = OpenPage(No::ServicesScreen0);
    const std::vector<std::string> below = Stack();

    DownTo(page, 7);
    EXPECT_TRUE(KeyShown(page, kF5));
    EXPECT_EQ(Utf8(page.LR.Buttons[kF5].OnGetString()), Text(QVRStringsSetupNetwork));
    EXPECT_FALSE(KeyShown(page, kF4));
    Press("F5");
    EXPECT_EQ(TopName(), "QVRKxNetworkSetup");
    Press("F3");
    ASSERT_EQ(Top(), &page);
    EXPECT_EQ(Selected(page), 7);
    EXPECT_TRUE(KeyShown(page, kF5)) << "evaluated again at the focus";

    DownTo(page, kCANRow);
    EXPECT_EQ(ActivationOf(12), "1") << "the CAN service is off";
    RigRecords::ResetSelections();
    EXPECT_TRUE(KeyShown(page, kF4));
    EXPECT_EQ(Utf8(page.LR.Buttons[kF4].OnGetString()), Text(QVRStringsCANMonitor));
    EXPECT_FALSE(KeyShown(page, kF5));
    Press("F4");
    EXPECT_EQ(TopName(), "DiagScreen8");
    CloseAbove(page);
    Press("Down");
    EXPECT_FALSE(KeyShown(page, kF4));
    Press("F4");
    EXPECT_EQ(Top(), &page) << "a hidden F4 does nothing";

    Press("F3");
    EXPECT_EQ(TopName(), "IOScreen0") << "back to the ports page";
    EXPECT_EQ(restarts, 0) << "Close applies nothing";
    OpenPage(No::ServicesScreen0);
    Press("Right");
    Seal(false);
    Press("F1");
    EXPECT_EQ(Stack(), StackWith({}));
    EXPECT_EQ(restarts, 1) << "Home from page 2 applies the ports";
}

// ---- The register network setup ----

// A slave shows the role, the features' heading and the ticket printing; a
// master its slaves, the selected slave's node address and the
// pass-through too, as soon as the role's editor closes.
TEST_F(ServicesRig, TheNetworkSetupShowsTheMastersRowsByRole)
{
    BootReadyOnTop();
    Seal(true);
    ASSERT_EQ(SetRecord(QVRF_QVRKxNetRole, "1"), 0);
    Page& page = OpenPage(No::QVRKxNetworkSetup);
    EXPECT_EQ(Heading(page), Text(QVRStringsQVRKxNetworkSetup));
    EXPECT_EQ(Utf8(page.LR.Buttons[2].OnGetString()), Text(QVRStringsCloseButton));
    EXPECT_FALSE(page.LR.LeftArrow.OnGetVisible());
    auto bound = [&] {
        std::vector<int32_t> shown;
        for (int32_t item = 0; item < 16; ++item)
            shown.push_back(RowView(page, item).FieldNum);
        return shown;
    };
    const std::vector<int32_t> slave = {QVRF_QVRKxNetRole,           -1, -1, -1, -1, -1, -1, -1,
                                        QVRF_QVRKxNetTicketPrinting, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(bound(), slave);
    EXPECT_EQ(Utf8(RowView(page, 7).LabelText.OnGetString()), Text(QVRStringsFeaturesSupported));
    EXPECT_TRUE(RowView(page, 7).IsLabelItem);
    EXPECT_EQ(Label(page, 0), FieldLabel(QVRF_QVRKxNetRole) + ":");
    EXPECT_EQ(Shown(page, 0), Option(QVRF_QVRKxNetRole, 1));
    EXPECT_EQ(Label(page, 2), "");
    EXPECT_TRUE(Facts("FeaturesLine").visible);

    // The role to master in its editor: the master's rows come back.
    page.LR.VerticalList.OnSetSelectedItem(0);
    Press("Ok");
    ASSERT_EQ(EditorOnTop(), QVRF_QVRKxNetRole);
    Choose(Option(QVRF_QVRKxNetRole, 0));
    ASSERT_EQ(Top(), &page);
    const std::vector<int32_t> master = {QVRF_QVRKxNetRole,
                                         -1,
                                         QVRF_QVRKxNetNumSlaves,
                                         -1,
                                         QVRF_QVRKxNetSlaveDeviceIX,
                                         QVRF_QVRKxNetSlaveNode,
                                         -1,
                                         -1,
                                         QVRF_QVRKxNetTicketPrinting,
                                         QVRF_QVRKxNetPassThroughQVP,
                                         -1,
                                         -1,
                                         -1,
                                         -1,
                                         -1,
                                         -1};
    EXPECT_EQ(bound(), master);
    EXPECT_EQ(Label(page, 5), FieldLabel(QVRF_QVRKxNetSlaveNode) + ":");

    // Slave 2 at node 17 behind the page's back: row 5 shows it at the next
    // focus gain.
    ASSERT_EQ(SetRecord(QVRF_QVRKxNetNumSlaves, "2"), 0);
    ASSERT_EQ(SetRecord(QVRF_QVRKxNetSlaveDeviceIX, "2"), 0);
    ASSERT_EQ(SetRecord(QVRF_QVRKxNetSlaveNode, "17"), 0);
    Refocus();
    ASSERT_TRUE(RunUntil([&] { return Shown(page, 5) == "17"; }, 50)) << Shown(page, 5);
    EXPECT_EQ(Shown(page, 2), "2");

    // Ok on the heading does nothing; Left and Right neither; Home applies
    // no ports.
    page.LR.VerticalList.OnSetSelectedItem(7);
    Press("Ok");
    EXPECT_EQ(Top(), &page);
    Press("Left");
    Press("Right");
    EXPECT_EQ(Top(), &page);
    Seal(false);
    Press("F1");
    EXPECT_EQ(Stack(), StackWith({}));
    EXPECT_EQ(restarts, 0);
}

}  // namespace
}  // namespace guitest
