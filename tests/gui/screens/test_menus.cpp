// The main menu and the setup menu on the rig over the register's own field
// layer, entered as the operator enters them (the ready screen's menu key,
// the setup menu's row): the rows by the tank inventory service, the rows'
// targets, Home, error help, the end of the shift down to the message log,
// the brightness keys down to the stored field and the backlight file, the
// day/night key, the wireless row by the ports' services, the lock, and the
// user-key prompt as one table over menu-access protection, security level
// and menu, followed by the roads through the key editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/brightness.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/log_dialogs.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/menus/menu_screen.h"
#include "gui/texts/texts.h"
#include "gui/widgets/menu_list_item.h"
#include "tests/gui/screens/ready_rig.h"
#include "tests/gui/screens/status_icons_apart.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

std::string Utf8(const XString& text) { return EwStringToUtf8(text); }
std::string Text(const XStringConstant& text) { return Utf8(EwGetVariantOfString(text)); }

// Services by their index in the register's table.
constexpr const char* kTankInventory = "11";
constexpr const char* kPrinterService = "2";
constexpr const char* kQVPService = "3";
constexpr const char* kFtpService = "6";
// The network ports: Bluetooth, the two WiFi ports, the two Ethernet ports.
constexpr const char* kBluetoothPort = "5";
constexpr const char* kWiFiPort = "6";
constexpr const char* kSecondWiFiPort = "7";
constexpr const char* kEthernetPort = "8";
constexpr const char* kSecondEthernetPort = "9";

constexpr int32_t kNightStyle = 1;
// An error code the register raises (a board's fault).
constexpr uint16_t kAnError = 251;

// The configured user key of the cases that set one.
const std::string kKey = "918273";

class MenuRig : public ReadyRig {
protected:
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        EwSetStyles(0);
        ReadyRig::TearDown();
    }

    // The main menu from the ready screen's menu key (the ready screen opens
    // it itself in calibration mode).
    void EnterMainMenu()
    {
        if (!calibrationMode)
            Press("F3");
        ASSERT_TRUE(RunUntil([&] { return TopName() == "MenuScreen" || EditorField() == GUIF_UserKeyPassword; }, 20))
            << TopName();
    }
    // The menu on top. A case that finds none fails there (the exception
    // ends the case) rather than going on with no screen.
    Menus::Menu& TopMenu()
    {
        auto* menu = EwCastObject<Menus::Menu>(Top());
        if (!menu)
            throw std::runtime_error("no menu on top but " + TopScreen());
        return *menu;
    }
    Menus::Menu& MainMenu()
    {
        if (!EwCastObject<Screens::MenuScreen>(Top()))
            throw std::runtime_error("no main menu on top but " + TopScreen());
        return TopMenu();
    }
    // The selected row, the shown rows' texts.
    static int32_t Selected(Menus::Menu& menu) { return menu.NLR.VerticalList.OnGetSelectedItem(); }
    static void Select(Menus::Menu& menu, int32_t row) { menu.NLR.VerticalList.OnSetSelectedItem(row); }
    static std::vector<std::string> Rows(Menus::Menu& menu)
    {
        std::vector<std::string> rows;
        Core::VerticalList& list = menu.NLR.VerticalList;
        for (int32_t item = 0; item < list.OnGetNoOfItems(); ++item) {
            auto* row = EwCastObject<Widgets::MenuListItem>(list.GetViewForItem(item));
            rows.push_back(row ? Utf8(row->MenuString) : "<no row view>");
        }
        return rows;
    }
    // The row showing a text; -1 for none.
    static int32_t RowOf(Menus::Menu& menu, const XStringConstant& text)
    {
        const std::vector<std::string> rows = Rows(menu);
        const auto at = std::find(rows.begin(), rows.end(), Text(text));
        return at == rows.end() ? -1 : int32_t(at - rows.begin());
    }
    // Ok on a menu's row.
    void OkOn(Menus::Menu& menu, const XStringConstant& row)
    {
        const int32_t at = RowOf(menu, row);
        ASSERT_GE(at, 0) << Text(row);
        Select(menu, at);
        Press("Ok");
    }
    // The setup menu from the main menu's row.
    void EnterSetupMenu()
    {
        ASSERT_EQ(TopName(), "MenuScreen");
        OkOn(TopMenu(), QVRStringsSetupMenuMenu);
        ASSERT_TRUE(RunUntil([&] { return TopName() == "SetupScreen" || EditorField() == GUIF_UserKeyPassword; }, 20))
            << TopName();
    }

    // What Ok on a row opens: its class and its screen number.
    struct Target {
        const XStringConstant* row;
        const char* screen;
        int16_t number;
    };
    // Ok on each row opens its target over the menu and clears the menu's
    // prompt flag (armed before each Ok); the target closed, the menu is on
    // top again.
    void ExpectEachRowOpens(Menus::Menu& menu, bool& promptFlag, const std::vector<Target>& targets)
    {
        const std::vector<std::string> below = Stack();
        for (const Target& t : targets) {
            SCOPED_TRACE(Text(*t.row));
            promptFlag = true;
            OkOn(menu, *t.row);
            std::vector<std::string> expected = below;
            expected.emplace_back(t.screen);
            EXPECT_EQ(Stack(), expected);
            EXPECT_EQ(Application::ScreenTable::NumberOf(Top()), t.number);
            EXPECT_FALSE(promptFlag) << "Ok disarms the menu's prompt";
            ClosePage();
            ASSERT_EQ(Top(), &menu) << TopName();
        }
    }

    // A page the menus opened closed as its own close key closes it.
    void ClosePage()
    {
        global->CloseModalScreen(Top());
        harness->RunPasses(3);
    }

    // The key editor's entry as the operator types it, digit by digit (each
    // digit taken when the next key may no longer change it), and then Ok.
    static std::string Typing(const std::string& key)
    {
        std::string script;
        for (char c : key)
            script += std::string(1, c) + " wait:1100 ";
        return script;
    }
    void TypeKey(const std::string& key) { ASSERT_TRUE(harness->RunKeyScript(Typing(key) + "Ok pass:4")) << key; }
    // The editor's entry as the field edit tests set it, and Ok.
    void AnswerKey(const std::string& key)
    {
        auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
        ASSERT_NE(editor, nullptr) << TopName();
        editor->FieldValue.Password = EwNewStringUtf8(key);
        Press("Ok");
        harness->RunPasses(2);
    }
    std::string EditorError()
    {
        Core::View* view = Top() ? GuiTest::FindView(*Top(), "ErrorMessage") : nullptr;
        return view ? GuiTest::InspectView(*view).text : "<no error line>";
    }
};

// ---- Rows ----

struct RowsCase {
    const char* name;
    bool inventory;
    std::vector<const XStringConstant*> rows;
};

class MenuRows : public MenuRig, public ::testing::WithParamInterface<RowsCase> {
protected:
    void PrepareRecords() override
    {
        if (GetParam().inventory)
            services = {kTankInventory};
        ReadyRig::PrepareRecords();
    }
};

TEST_P(MenuRows, TheTankInventoryServiceDecidesTheFirstRow)
{
    BootReady();
    EnterMainMenu();
    Menus::Menu& menu = MainMenu();
    EXPECT_EQ(Utf8(menu.NLR.Heading.OnGetString()), Text(QVRStringsMainMenuHeading));
    std::vector<std::string> expected;
    for (const XStringConstant* row : GetParam().rows)
        expected.push_back(Text(*row));
    EXPECT_EQ(Rows(menu), expected);
    EXPECT_EQ(Selected(menu), 0);
    // Ok on the first row opens its target over the menu.
    Press("Ok");
    EXPECT_EQ(Stack(), StackWith({"MenuScreen", GetParam().inventory ? "TankLevelScreen" : "DeliverySetupScreen0"}));
    EXPECT_EQ(Application::ScreenTable::NumberOf(Top()), GetParam().inventory ? 107 : 49);
}

INSTANTIATE_TEST_SUITE_P(
    Inventory, MenuRows,
    ::testing::Values(RowsCase{"On",
                               true,
                               {&QVRStringsInventory, &QVRStringsDeliveryDetails, &QVRStringsWirelessConnectivity,
                                &QVRStringsTransactionData, &QVRStringsDiagnosticsMenu, &QVRStringsSetupMenuMenu}},
                      RowsCase{"Off",
                               false,
                               {&QVRStringsDeliveryDetails, &QVRStringsWirelessConnectivity, &QVRStringsTransactionData,
                                &QVRStringsDiagnosticsMenu, &QVRStringsSetupMenuMenu}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MenuRig, TheLastRowSelectedStaysTheLastWhenTheInventoryServiceIsSwitchedOffMeanwhile)
{
    services = {kTankInventory};
    ReadyRig::PrepareRecords();
    BootReady();
    EnterMainMenu();
    Menus::Menu& menu = MainMenu();
    ASSERT_EQ(Rows(menu).size(), 6u);
    Press("Up");
    ASSERT_EQ(Selected(menu), 5) << "Up on the first row selects the last";
    Press("Down");
    EXPECT_EQ(Selected(menu), 0) << "Down on the last row selects the first";
    Press("Up");
    // The operator goes into the setup menu on the last row and switches
    // the service off there; back in the main menu the list has shrunk.
    Press("Ok");
    ASSERT_EQ(TopName(), "SetupScreen");
    ASSERT_EQ(Write(QVRF_ServiceIX, kTankInventory), 0);
    ASSERT_EQ(Write(QVRF_ServiceActivated, "1"), 0);
    Press("F3");
    ASSERT_EQ(Top(), &menu) << TopName();
    EXPECT_EQ(Rows(menu).size(), 5u);
    EXPECT_EQ(Selected(menu), 4);
    EXPECT_EQ(RowOf(menu, QVRStringsSetupMenuMenu), 4);
    EXPECT_EQ(RowOf(menu, QVRStringsInventory), -1);
    Press("Ok");
    EXPECT_EQ(TopName(), "SetupScreen") << "the selected row still opens what it shows";
}

TEST_F(MenuRig, OkOnEachRowOpensItsTargetOverTheMenuAndDisarmsTheMenusPrompt)
{
    services = {kTankInventory};
    ReadyRig::PrepareRecords();
    BootReady();
    EnterMainMenu();
    // The transaction data box is a dialog: no screen number of a screen.
    const int16_t transaction = Application::ScreenTable::NumberOf(EwNewObject<Application::TransactionScreen>().get());
    ExpectEachRowOpens(MainMenu(), device->PromptMenuPassword,
                       {{&QVRStringsInventory, "TankLevelScreen", 107},
                        {&QVRStringsDeliveryDetails, "DeliverySetupScreen0", 49},
                        {&QVRStringsTransactionData, "TransactionScreen", transaction},
                        {&QVRStringsDiagnosticsMenu, "DiagScreen0", 55},
                        {&QVRStringsSetupMenuMenu, "SetupScreen", 106}});
}

// ---- Soft keys ----

TEST_F(MenuRig, HomeClosesTheMenuAndDoesNothingWhileHiddenInCalibrationMode)
{
    BootReady();
    EnterMainMenu();
    Menus::Menu& menu = MainMenu();
    EXPECT_EQ(Utf8(menu.NLR.Buttons[0].OnGetString()), Text(QVRStringsHomeButton));
    EXPECT_TRUE(menu.NLR.Buttons[0].OnGetVisible());
    EXPECT_EQ(menu.NLR.Icons.Security.OnGetBitmap(), &QVRResources::Lock());
    SetDeliveryStatus(REG_CALIBRATION_MODE);
    EXPECT_EQ(menu.NLR.Icons.Security.OnGetBitmap(), &QVRResources::UnLock());
    EXPECT_FALSE(menu.NLR.Buttons[0].OnGetVisible());
    EXPECT_FALSE(menu.NLR.Lines[0].OnGetVisible());
    Press("F1");
    EXPECT_EQ(Stack(), StackWith({"MenuScreen"})) << "a hidden Home does nothing";
    // Closing the seal brings Home back without reopening the menu.
    SetDeliveryStatus(0);
    EXPECT_TRUE(menu.NLR.Buttons[0].OnGetVisible());
    Press("F1");
    EXPECT_EQ(Stack(), StackWith({}));
}

TEST_F(MenuRig, TheStatusIconsStandApartWithAndWithoutThePrinter)
{
    // The main menu with every icon it can show: the printer (or not), the
    // padlock closed and open, the tank gauge, Ethernet, WiFi and Bluetooth.
    BootWithEveryStatusIcon();
    ShowEveryStatusIcon();
    ASSERT_FALSE(HasFatalFailure());
    EnterMainMenu();
    Menus::Menu& menu = MainMenu();
    for (uint32_t seal : {0u, uint32_t(REG_CALIBRATION_MODE)}) {
        SetDeliveryStatus(seal);
        for (bool printer : {true, false}) {
            SCOPED_TRACE(std::string(seal ? "seal open" : "sealed") + (printer ? ", a printer" : ", no printer"));
            // The handlers at once: the rig's poller keeps its own printer
            // state.
            device->PrinterConnected = printer;
            menu.OnPrinterStatusUpdate(nullptr);
            menu.OnWirelessStatusUpdate(nullptr);
            ASSERT_EQ(menu.NLR.Icons.Security.OnGetBitmap(), seal ? &QVRResources::UnLock() : &QVRResources::Lock());
            ASSERT_TRUE(menu.NLR.Icons.TankGauge.OnGetVisible());
            ExpectStatusIconsDrawnApart(*harness, menu.NLR.Icons, printer ? 6 : 5);
        }
    }
}

TEST_F(MenuRig, TheLockIsToldAtTheFocusGainWhatChangedWhileTheMenuWasCovered)
{
    BootReady();
    EnterMainMenu();
    Menus::Menu& menu = MainMenu();
    OkOn(menu, QVRStringsDeliveryDetails);
    ASSERT_EQ(TopName(), "DeliverySetupScreen0");
    // The seal opens while the page covers the menu, which is not told.
    SetDeliveryStatus(REG_CALIBRATION_MODE);
    ASSERT_EQ(menu.NLR.Icons.Security.OnGetBitmap(), &QVRResources::Lock()) << "covered: not told";
    ClosePage();
    ASSERT_EQ(Top(), &menu);
    EXPECT_EQ(menu.NLR.Icons.Security.OnGetBitmap(), &QVRResources::UnLock());
    EXPECT_FALSE(menu.NLR.Buttons[0].OnGetVisible());
    EXPECT_FALSE(menu.NLR.Lines[0].OnGetVisible());
}

TEST_F(MenuRig, ErrorHelpShowsWithErrorsAndAFieldErrorRelabelsItInRedForTheMenusLife)
{
    // With the board there every polled field reads: no field error.
    AttachBoard();
    BootReady();
    ASSERT_TRUE(RunUntil([&] { return !device->FieldErrorStatus; }));
    ASSERT_EQ(device->NumActiveErrors, 0);
    EnterMainMenu();
    Menus::Menu& menu = MainMenu();
    Widgets::QVRTextField& f2 = menu.NLR.Buttons[1];
    EXPECT_FALSE(f2.OnGetVisible());
    EXPECT_FALSE(menu.NLR.Lines[1].OnGetVisible());
    Press("F2");
    EXPECT_EQ(Stack(), StackWith({"MenuScreen"})) << "a hidden key does nothing";

    // An error raised: the device tells its observers.
    global->AddToCurrentErrors(kAnError);
    harness->RunPasses(2);
    ASSERT_EQ(device->NumActiveErrors, 1);
    ASSERT_TRUE(f2.OnGetVisible()) << "told by the device";
    EXPECT_TRUE(menu.NLR.Lines[1].OnGetVisible());
    EXPECT_EQ(Utf8(f2.OnGetString()), Text(QVRStringsErrorHelp));
    Press("F2");
    EXPECT_EQ(TopName(), "AllErrorsScreen");
    ClosePage();
    ASSERT_EQ(Top(), &menu);

    // A field error without an active error: the field-error caption in red.
    // The handler is run at once: the poller finds every field readable
    // and would clear the flag on its next pass.
    global->RemoveFromCurrentErrors(kAnError);
    harness->RunPasses(2);
    ASSERT_EQ(device->NumActiveErrors, 0);
    EXPECT_FALSE(f2.OnGetVisible());
    device->FieldErrorStatus = true;
    menu.OnDeliveryStatusUpdate(nullptr);
    const XColor red = EwGetVariantOf(QVRResources::ColorRed);
    EXPECT_TRUE(f2.OnGetVisible());
    EXPECT_EQ(Utf8(f2.OnGetString()), Text(QVRStringsFieldErrorButton));
    EXPECT_EQ(f2.OnGetColor(), red);
    EXPECT_EQ(menu.NLR.Lines[1].OnGetColor(), red);
    // The caption stays for the rest of the menu's life.
    device->FieldErrorStatus = false;
    global->AddToCurrentErrors(kAnError);
    harness->RunPasses(2);
    EXPECT_TRUE(f2.OnGetVisible());
    EXPECT_EQ(Utf8(f2.OnGetString()), Text(QVRStringsFieldErrorButton));
    global->RemoveFromCurrentErrors(kAnError);
    harness->RunPasses(2);
    EXPECT_FALSE(f2.OnGetVisible());
}

TEST_F(MenuRig, EndShiftAsksAndYesEndsTheShiftInTheMessageLog)
{
    BootReady();
    EnterMainMenu();
    auto shift_lines = [&] {
        std::vector<std::string> lines;
        std::ifstream in(records->at("/root/Message_Log/Message_Log.log"));
        for (std::string line; std::getline(in, line);)
            if (const size_t at = line.find("[SHIFT],"); at != std::string::npos)
                lines.push_back(line.substr(line.find_first_not_of(' ', at + 8)));
        return lines;
    };
    const std::vector<std::string> before = shift_lines();
    EXPECT_EQ(Utf8(MainMenu().NLR.Buttons[2].OnGetString()), Text(QVRStringsEndShift));
    Press("F3");
    ASSERT_EQ(TopScreen(), "ConfirmationScreen 2");
    EXPECT_EQ(shift_lines(), before) << "nothing before the answer";
    Press("Ok");
    EXPECT_EQ(Stack(), StackWith({"MenuScreen"}));
    std::vector<std::string> after = before;
    after.push_back("Current shift is ending.");
    after.push_back("New shift is beginning.");
    EXPECT_EQ(shift_lines(), after);
    EXPECT_EQ(Record(QVRF_ClearShift), "1") << "idle again";
}

class MenuBrightness : public MenuRig {
protected:
    void SetUp() override
    {
        MenuRig::SetUp();
        qvtest::write_file(records->at("/sys/class/backlight/backlight/max_brightness"), "100\n");
        BootReady();
        EnterMainMenu();
        // What the start-up set is overwritten: any value the file holds
        // later was set by the brightness keys.
        qvtest::write_file(Backlight(), "none");
    }
    std::string Backlight() const { return records->at("/sys/class/backlight/backlight/brightness"); }
    Application::Brightness* Dialog() { return EwCastObject<Application::Brightness>(Top()); }
    XRect Fill() { return Facts("SettingsSlider/Foreground").bounds; }
};

TEST_F(MenuBrightness, AStoredFifteenOpensTheSliderEmptyLeftStoresZeroRightThirty)
{
    ASSERT_EQ(Write(QVRF_DayBrightness, "15"), 0);
    device->BrightnessPercent = 70;
    Press("F4");
    ASSERT_NE(Dialog(), nullptr) << TopName();
    EXPECT_EQ(Stack(), StackWith({"MenuScreen", "Brightness"}));
    EXPECT_EQ(device->BrightnessPercent, 15) << "read from the stored day brightness";
    EXPECT_EQ(Fill().W(), 0) << "the slider at its lowest";
    Press("Left");
    EXPECT_EQ(Record(QVRF_DayBrightness), "0");
    EXPECT_EQ(qvtest::read_file(Backlight()), "15") << "the backlight never below 15 %";
    Press("Ok");
    ASSERT_EQ(TopName(), "MenuScreen");

    ASSERT_EQ(Write(QVRF_DayBrightness, "15"), 0);
    Press("F4");
    ASSERT_NE(Dialog(), nullptr) << TopName();
    Press("Right");
    EXPECT_EQ(Record(QVRF_DayBrightness), "30");
    EXPECT_EQ(qvtest::read_file(Backlight()), "30");
    EXPECT_GT(Fill().W(), 0);
    Press("F4");
    EXPECT_EQ(TopName(), "MenuScreen");
}

TEST_F(MenuBrightness, InTheNightLookTheNightBrightnessIsReadAndStored)
{
    EwSetStyles(1u << kNightStyle);
    ASSERT_EQ(Write(QVRF_DayBrightness, "85"), 0);
    ASSERT_EQ(Write(QVRF_NightBrightness, "40"), 0);
    Press("F4");
    ASSERT_NE(Dialog(), nullptr) << TopName();
    EXPECT_EQ(device->BrightnessPercent, 40);
    EXPECT_EQ(Dialog()->SettingsSlider.CurrentValue, 40);
    Press("Right");
    EXPECT_EQ(Record(QVRF_NightBrightness), "55");
    EXPECT_EQ(Record(QVRF_DayBrightness), "85");
}

TEST_F(MenuBrightness, ABrightnessThatCannotBeReadLeavesTheOneKnown)
{
    ASSERT_EQ(Write(QVRF_DayBrightness, "85"), 0);
    device->BrightnessPercent = 40;
    // The record of the brightness fails its check: its fields cannot be
    // read.
    MarkDamaged(SystemDataRW.Header, true);
    uint8_t rc = 0;
    (void)Record(QVRF_DayBrightness, &rc);
    ASSERT_NE(rc, 0) << "the read fails";
    Press("F4");
    MarkDamaged(SystemDataRW.Header, false);
    ASSERT_NE(Dialog(), nullptr) << TopName();
    EXPECT_EQ(device->BrightnessPercent, 40);
    EXPECT_EQ(Dialog()->SettingsSlider.CurrentValue, 40);
}

TEST_F(MenuRig, DayNightTwiceGivesTwoFreshMenusInTheNightThenTheDayLook)
{
    BootReady();
    EnterMainMenu();
    XPtr<Menus::Menu> first(&TopMenu());
    Select(*first, 2);
    ASSERT_FALSE(EwStylesContains(EwGetStyles(), kNightStyle));
    const XColor dayBackground = first->NLR.Background.OnGetColor();

    Press("F5");
    XPtr<Menus::Menu> second(&TopMenu());
    EXPECT_NE(second.get(), first.get()) << "a new menu";
    EXPECT_EQ(Stack(), StackWith({"MenuScreen"})) << "the old one closed";
    EXPECT_EQ(Selected(*second), 0);
    EXPECT_TRUE(EwStylesContains(EwGetStyles(), kNightStyle));
    EXPECT_EQ(Record(QVRF_DayNightMode), "0");
    const XColor nightBackground = second->NLR.Background.OnGetColor();
    EXPECT_NE(nightBackground, dayBackground);
    EXPECT_EQ(nightBackground, EwGetVariantOf(QVRResources::ColorRect2Day));

    Select(*second, 3);
    Press("F5");
    XPtr<Menus::Menu> third(&TopMenu());
    EXPECT_NE(third.get(), second.get());
    EXPECT_NE(third.get(), first.get());
    EXPECT_EQ(Stack(), StackWith({"MenuScreen"}));
    EXPECT_EQ(Selected(*third), 0);
    EXPECT_FALSE(EwStylesContains(EwGetStyles(), kNightStyle));
    EXPECT_EQ(Record(QVRF_DayNightMode), "1");
    EXPECT_EQ(third->NLR.Background.OnGetColor(), dayBackground);
}

// ---- The wireless row ----

struct WirelessCase {
    const char* name;
    const char* bluetoothService;  // null: the port has none
    const char* wifiService;
    const char* ethernetService;
    const char* networkMode;
    const char* top;
    int16_t number;  // of the top screen
    bool menuStays;
};

class MenuWireless : public MenuRig, public ::testing::WithParamInterface<WirelessCase> {
protected:
    void PrepareRecords() override
    {
        const WirelessCase& c = GetParam();
        // Every port that the row looks at is set: the cleared records give
        // a WiFi port a service.
        using PortService = std::pair<const char*, const char*>;
        for (const auto& [port, service] :
             {PortService{kBluetoothPort, c.bluetoothService}, PortService{kWiFiPort, c.wifiService},
              PortService{kSecondWiFiPort, nullptr}, PortService{kEthernetPort, c.ethernetService},
              PortService{kSecondEthernetPort, nullptr}}) {
            fields.emplace_back(QVRF_PortNumber, port);
            fields.emplace_back(QVRF_Service, service ? service : "0");
        }
        fields.emplace_back(QVRF_NetworkOperationMode, c.networkMode);
        ReadyRig::PrepareRecords();
    }
};

TEST_P(MenuWireless, TheRowOpensThePageOfThePortsServices)
{
    const WirelessCase& c = GetParam();
    BootReady();
    EnterMainMenu();
    OkOn(MainMenu(), QVRStringsWirelessConnectivity);
    EXPECT_EQ(TopScreen(), c.top);
    EXPECT_EQ(Application::ScreenTable::NumberOf(Top()), c.number);
    const std::vector<std::string> s = Stack();
    EXPECT_EQ(std::count(s.begin(), s.end(), "MenuScreen"), c.menuStays ? 1 : 0) << ::testing::PrintToString(s);
    EXPECT_EQ(s.size(), c.menuStays ? 3u : 2u) << ::testing::PrintToString(s);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, MenuWireless,
    ::testing::Values(WirelessCase{"Bluetooth", kPrinterService, nullptr, nullptr, "1", "WirelessScreen1", 111, true},
                      WirelessCase{"BluetoothBeforeWiFiAndFtp", kPrinterService, kQVPService, kFtpService, "0",
                                   "WirelessScreen1", 111, true},
                      WirelessCase{"WiFiMode0", nullptr, kQVPService, nullptr, "0", "WirelessScreen4", -1, false},
                      WirelessCase{"WiFiMode2", nullptr, kQVPService, nullptr, "2", "WirelessScreen4", -1, false},
                      WirelessCase{"WiFiMode1", nullptr, kQVPService, nullptr, "1", "WirelessScreen2", 112, false},
                      WirelessCase{"FtpOnEthernet", nullptr, nullptr, kFtpService, "0", "WirelessScreen3", 113, false},
                      WirelessCase{"Nothing", nullptr, nullptr, nullptr, "0", "ConfirmationScreen 45", 6, true},
                      // A service that is no FTP on the network port: still nothing.
                      WirelessCase{"PrinterOnEthernet", nullptr, nullptr, kPrinterService, "0", "ConfirmationScreen 45",
                                   6, true}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- The setup menu ----

TEST_F(MenuRig, TheSetupMenusRowsOpenTheirPagesOverIt)
{
    BootReady();
    EnterMainMenu();
    EnterSetupMenu();
    ASSERT_EQ(TopName(), "SetupScreen");
    Menus::Menu& setup = TopMenu();
    EXPECT_EQ(Utf8(setup.NLR.Heading.OnGetString()), Text(QVRStringsSetupMenuHeading));
    const std::vector<Target> targets = {
        {&QVRStringsRegister, "RegisterScreen0", 87},       {&QVRStringsMeter, "MeterScreen0", 83},
        {&QVRStringsCalibration, "CalibrationScreen0", 38}, {&QVRStringsSecurity, "SecurityScreen0", 96},
        {&QVRStringsConfigureIOSetup, "IOScreen0", 67},     {&QVRStringsSetupHomeScreen, "CustomHomeScreen", 46}};
    std::vector<std::string> rows;
    for (const Target& t : targets)
        rows.push_back(Text(*t.row));
    EXPECT_EQ(Rows(setup), rows);
    ExpectEachRowOpens(setup, device->PromptSetupPassword, targets);
}

TEST_F(MenuRig, TheSetupMenusF3ReturnsToTheMainMenuAndHomeToTheReadyScreen)
{
    BootReady();
    EnterMainMenu();
    EnterSetupMenu();
    Menus::Menu& setup = TopMenu();
    EXPECT_EQ(Utf8(setup.NLR.Buttons[2].OnGetString()), Text(QVRStringsMainMenu));
    Press("F3");
    EXPECT_EQ(Stack(), StackWith({"MenuScreen"}));
    EnterSetupMenu();
    Press("F1");
    EXPECT_EQ(Stack(), StackWith({}));
}

// A language change while the setup menu is on top: its rows and its keys
// take the new language's texts at once (French has its own words for the
// meter and security rows and for the main menu's key).
TEST_F(MenuRig, ALanguageChangeRewordsTheMenuOnTop)
{
    BootReady();
    EnterMainMenu();
    EnterSetupMenu();
    Menus::Menu& setup = TopMenu();
    const std::string englishMeter = Rows(setup)[1];
    // The register's language field: 3 French, 0 English.
    ASSERT_EQ(global->SetQVRFieldValue(QVRF_Language, u"3"), 0);
    ASSERT_TRUE(RunUntil([&] { return Rows(setup)[1] != englishMeter; }, 20));
    const std::vector<std::string> rows = Rows(setup);
    const std::string f3 = Utf8(setup.NLR.Buttons[2].OnGetString());
    ASSERT_EQ(global->SetQVRFieldValue(QVRF_Language, u"0"), 0);
    ASSERT_TRUE(RunUntil([&] { return Rows(setup)[1] == englishMeter; }, 20));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1], "Compteur");
    EXPECT_EQ(rows[3], "Sécurité");
    EXPECT_EQ(f3, "Menu princ.");
    EXPECT_EQ(TopMenu().Def().number, Application::ScreenNo::SetupScreen) << "the same menu, reworded";
}

// ---- The user-key prompt ----

// Whether entering each menu asks for the user key, by the menu-access
// protection and the security level (3: calibration mode, the seal open).
struct PromptCase {
    int protection;
    int8_t level;
    bool mainAsks;
    bool setupAsks;
};

class UserKeyPrompt : public MenuRig, public ::testing::WithParamInterface<PromptCase> {
protected:
    void PrepareRecords() override
    {
        const PromptCase& c = GetParam();
        fields = {{QVRF_UserSetKey, kKey}, {QVRF_MenuAccessProtection, std::to_string(c.protection)}};
        // The register at the level as the operator gets it there: 2 with
        // the user lock opened by the user key, 3 in calibration mode (the
        // seal open), 4 with the factory key accepted. The field layer's
        // checks see the same level.
        if (c.level == 2)
            fields.emplace_back(QVRF_UserKey, kKey);
        calibrationMode = c.level == 3;
        ReadyRig::PrepareRecords();
        FactoryKeyMatched = c.level == 4;
        RigRecords::securityLevel = c.level;
    }
};

TEST_P(UserKeyPrompt, AsksByProtectionLevelAndMenu)
{
    const PromptCase& c = GetParam();
    BootReady();
    ASSERT_EQ(device->SystemSecurity, c.level);
    EnterMainMenu();
    EXPECT_EQ(TopScreen(), c.mainAsks ? "FieldEditScreen 32769" : "MenuScreen");
    if (c.mainAsks) {
        EXPECT_EQ(Stack(), StackWith({"MenuScreen", "FieldEditScreen"}));
        AnswerKey(kKey);
        ASSERT_EQ(TopName(), "MenuScreen");
    }
    EnterSetupMenu();
    EXPECT_EQ(TopScreen(), c.setupAsks ? "FieldEditScreen 32769" : "SetupScreen");
    if (c.setupAsks) {
        EXPECT_EQ(Stack(), StackWith({"MenuScreen", "SetupScreen", "FieldEditScreen"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UserKeyPrompt,
    ::testing::Values(PromptCase{0, 1, false, false}, PromptCase{0, 2, false, false}, PromptCase{0, 3, false, false},
                      PromptCase{0, 4, false, false}, PromptCase{1, 1, true, false}, PromptCase{1, 2, false, false},
                      PromptCase{1, 3, false, false}, PromptCase{1, 4, true, false}, PromptCase{2, 1, false, true},
                      PromptCase{2, 2, false, false}, PromptCase{2, 3, false, false}, PromptCase{2, 4, false, true}),
    [](const auto& param) {
        return "Protection" + std::to_string(param.param.protection) + "Level" + std::to_string(param.param.level);
    });

class UserKeyRoads : public MenuRig {
protected:
    void Protect(int protection, const std::string& key = kKey)
    {
        fields = {{QVRF_UserSetKey, key}, {QVRF_MenuAccessProtection, std::to_string(protection)}};
        ReadyRig::PrepareRecords();
    }
};

TEST_F(UserKeyRoads, TheRightKeyOpensTheSetupMenuAPageDoesNotAskAgainTheMainMenuRearmsIt)
{
    Protect(2);
    BootReady();
    EnterMainMenu();
    ASSERT_EQ(TopScreen(), "MenuScreen");
    EnterSetupMenu();
    ASSERT_EQ(TopScreen(), "FieldEditScreen 32769");
    TypeKey(kKey);
    ASSERT_EQ(TopName(), "SetupScreen");
    Menus::Menu& menu = TopMenu();
    EXPECT_FALSE(device->PromptSetupPassword);
    EXPECT_FALSE(menu.Prompt.PasswordPrompt);
    Press("Down");
    EXPECT_EQ(Selected(menu), 1) << "usable";
    // A page and back: not asked again.
    OkOn(menu, QVRStringsRegister);
    ASSERT_EQ(TopName(), "RegisterScreen0");
    ClosePage();
    EXPECT_EQ(TopScreen(), "SetupScreen");
    // Back in the main menu and in again: asked again.
    Press("F3");
    ASSERT_EQ(TopName(), "MenuScreen");
    EnterSetupMenu();
    EXPECT_EQ(TopScreen(), "FieldEditScreen 32769");
}

TEST_F(UserKeyRoads, TheRightKeyOpensTheMainMenuAndAPageDoesNotAskAgain)
{
    Protect(1);
    BootReady();
    EnterMainMenu();
    ASSERT_EQ(TopScreen(), "FieldEditScreen 32769");
    TypeKey(kKey);
    ASSERT_EQ(TopName(), "MenuScreen");
    EXPECT_FALSE(device->PromptMenuPassword);
    EXPECT_FALSE(TopMenu().Prompt.PasswordPrompt);
    OkOn(TopMenu(), QVRStringsDeliveryDetails);
    ASSERT_EQ(TopName(), "DeliverySetupScreen0");
    ClosePage();
    EXPECT_EQ(TopScreen(), "MenuScreen");
}

TEST_F(UserKeyRoads, AProtectionSetOnAPageDoesNotAskWhenTheOperatorComesBack)
{
    // The operator protects the setup menu on the security page it opened:
    // coming back to the setup menu, and to the main menu after protecting
    // that, asks for nothing.
    Protect(0);
    BootReady();
    EnterMainMenu();
    EnterSetupMenu();
    OkOn(TopMenu(), QVRStringsSecurity);
    ASSERT_EQ(TopName(), "SecurityScreen0");
    ASSERT_EQ(Write(QVRF_MenuAccessProtection, "2"), 0);
    ClosePage();
    ASSERT_EQ(TopScreen(), "SetupScreen");
    OkOn(TopMenu(), QVRStringsSecurity);
    ASSERT_EQ(Write(QVRF_MenuAccessProtection, "1"), 0);
    ClosePage();
    Press("F3");
    EXPECT_EQ(TopScreen(), "MenuScreen");
}

TEST_F(UserKeyRoads, AWrongKeyStaysInTheEditorAndCancelClosesTheMenuSilently)
{
    Protect(1);
    BootReady();
    EnterMainMenu();
    ASSERT_EQ(TopScreen(), "FieldEditScreen 32769");
    TypeKey("1234");
    EXPECT_EQ(TopScreen(), "FieldEditScreen 32769");
    EXPECT_EQ(EditorError(), Text(QVRStringsInvalidEntry));
    EXPECT_EQ(Stack(), StackWith({"MenuScreen", "FieldEditScreen"}));
    Press("F5");
    ASSERT_TRUE(RunUntil([&] { return Stack() == StackWith({}); }, 20)) << ::testing::PrintToString(Stack());
    harness->RunPasses(3);
    EXPECT_EQ(Stack(), StackWith({})) << "no message";
    EXPECT_FALSE(device->PasswordCancelled);
}

TEST_F(UserKeyRoads, WithAnEmptyKeyConfiguredCancelLetsTheOperatorIn)
{
    Protect(2, "");
    BootReady();
    ASSERT_EQ(Record(QVRF_UserSetKey), "");
    EnterMainMenu();
    EnterSetupMenu();
    ASSERT_EQ(TopScreen(), "FieldEditScreen 32769");
    Press("F5");
    EXPECT_EQ(TopScreen(), "SetupScreen");
    EXPECT_FALSE(device->PasswordCancelled);
    EXPECT_FALSE(device->PromptSetupPassword);
}

TEST_F(UserKeyRoads, AnyOtherCloseOfTheEditorClosesTheMenuWithThePasswordMessage)
{
    Protect(2);
    BootReady();
    EnterMainMenu();
    EnterSetupMenu();
    ASSERT_EQ(TopScreen(), "FieldEditScreen 32769");
    global->CloseModalScreen(Top());
    ASSERT_TRUE(RunUntil([&] { return TopScreen() == "ConfirmationScreen 7"; }, 20)) << TopScreen();
    EXPECT_EQ(Stack(), StackWith({"MenuScreen", "ConfirmationScreen"}));
    Press("Ok");
    EXPECT_EQ(TopScreen(), "MenuScreen");
}

TEST_F(UserKeyRoads, TheConfiguredKeyIsNeverShown)
{
    Protect(1);
    BootReady();
    EnterMainMenu();
    ASSERT_EQ(TopScreen(), "FieldEditScreen 32769");
    auto never_shown = [&](const char* when) {
        EXPECT_EQ(harness->DumpTree().find(kKey), std::string::npos) << when;
        EXPECT_NE(Shown(QVRF_UserKey), kKey) << when;
    };
    never_shown("editor open");
    TypeKey("1234");
    never_shown("after a wrong key");
    ASSERT_TRUE(harness->RunKeyScript(Typing(kKey)));
    never_shown("typed, not yet confirmed");
    Press("Ok");
    ASSERT_EQ(TopName(), "MenuScreen");
    never_shown("the menu open");
}

TEST_F(UserKeyRoads, ADeliveryOpeningWhileTheEditorIsUpRemovesBoth)
{
    Protect(1);
    BootReady();
    EnterMainMenu();
    ASSERT_EQ(TopScreen(), "FieldEditScreen 32769");
    SetDeliveryStatus(REG_DELIVERY_ACTIVE);
    auto gone = [&] {
        const std::vector<std::string> s = Stack();
        for (const char* name : {"MenuScreen", "FieldEditScreen", "ConfirmationScreen"})
            if (std::find(s.begin(), s.end(), name) != s.end())
                return false;
        return true;
    };
    EXPECT_TRUE(RunUntil(gone)) << ::testing::PrintToString(Stack());
    harness->RunPasses(4);
    EXPECT_TRUE(gone()) << ::testing::PrintToString(Stack());
}

}  // namespace
}  // namespace guitest
