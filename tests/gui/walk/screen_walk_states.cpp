// The walk's states of the records that bring screens or rows of their own:
// the ready screen with every home field, unit and split display; a register
// with every board, service and tank (the screen table walked again over
// it); the alarms and the print dialog; the start-of-delivery wizard; the
// wireless pages with devices listed.
#include "tests/gui/walk/screen_walk.h"

#include <cstring>
#include <mutex>
#include <tuple>

#include "connectivity/connection_table.h"
#include "delivery/printing/printer_driver.h"
#include "delivery/printing/printer_status.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/kit/harness/gui_harness.h"
#include "link/protocol/board_link_requests.h"

namespace guiwalk {

namespace {

constexpr int32_t kCustomProfile = 15;
constexpr int32_t kHomeSlots = 12;
constexpr uint8_t kSensorNode = 249;

}  // namespace

void Walk::refocusReady()
{
    XPtr<Core::Group> cover = EwNewObject<Core::Group>();
    cover->OnSetBounds({0, 0, 800, 480});
    (void)global_.LoadNewScreen(global_.GetRootScreen(), cover.get());
    pass(2);
    global_.CloseModalScreen(cover.get());
    pass(4);
}

void Walk::states()
{
    readyFields();
    tickets();
    wizard();
    // The alarms need the inputs the full register puts in service.
    fullRegister();
    alarms();
    wirelessDevices();
}

void Walk::readyFields()
{
    // The ready screen alone: the seal closed.
    boardState(0);
    closeAll();
    const std::string profile = field(QVRF_Profile);
    (void)setField(QVRF_Profile, std::to_string(kCustomProfile));
    // Every home field the operator may choose, twelve at a time.
    std::vector<int32_t> choices;
    for (int32_t i = 0; i < device_.MaxDynamicHomeFields && i < int32_t(device_.HomeFields.size()); ++i)
        if (device_.HomeFields[size_t(i)] >= 0)
            choices.push_back(device_.HomeFields[size_t(i)]);
    for (size_t first = 0; first < choices.size(); first += kHomeSlots) {
        for (int32_t slot = 0; slot < kHomeSlots; ++slot) {
            const size_t i = first + size_t(slot);
            (void)setField(QVRF_ProfileHomeFieldIX, std::to_string(slot));
            (void)setField(QVRF_ProfileHomeField, i < choices.size() ? std::to_string(choices[i]) : "-1");
        }
        current_ = "ready_home_fields_" + std::to_string(first / kHomeSlots + 1);
        refocusReady();
        stop(current_);
    }
    for (int32_t slot = 0; slot < kHomeSlots; ++slot) {
        (void)setField(QVRF_ProfileHomeFieldIX, std::to_string(slot));
        (void)setField(QVRF_ProfileHomeField, "-1");
    }
    // Every unit of volume under the quantity, with the volume corrected to
    // its base temperature.
    const std::string unit = field(QVRF_VolumeUOM), compensation = field(QVRF_CompensationType),
                      net = field(QVRF_NetForReferenceOnly);
    (void)setField(QVRF_CompensationType, "1");
    (void)setField(QVRF_NetForReferenceOnly, "1");
    for (int32_t u = 0; u < 9; ++u) {
        if (!setField(QVRF_VolumeUOM, std::to_string(u)))
            continue;
        current_ = "ready_unit_" + std::to_string(u);
        refocusReady();
        stop(current_);
    }
    (void)setField(QVRF_VolumeUOM, unit);
    (void)setField(QVRF_CompensationType, compensation);
    (void)setField(QVRF_NetForReferenceOnly, net);
    // The total sale in the split display.
    const std::string split = field(QVRF_SplitScreenDataDisplay);
    (void)setField(QVRF_SplitScreenDataDisplay, std::to_string(QVRF_TotalPrice));
    current_ = "ready_split_total_sale";
    refocusReady();
    stop(current_);
    (void)setField(QVRF_SplitScreenDataDisplay, split);
    (void)setField(QVRF_Profile, profile);
    refocusReady();
}

void Walk::fullRegister()
{
    // A register with a sensor board, every service activated, twelve named
    // tanks with their inventories, the two-stage valve and the analog
    // inputs in service, loaded again as after a configuration load.
    if (board_ && board_("sensor on") == "ok")
        QVP02IOStatus[kSensorNode] |= QVP02IO_NODE_ONLINE;
    const std::pair<int32_t, std::string> records[] = {
        {QVRF_NumSDXBoards, "1"},      {QVRF_NumberOfTanks, "12"},        {284, "2"},  // the valve logic: two-stage
        {QVRF_AnalogPortService, "8"}, {QVRF_AnalogPortName, "Water IO"},
    };
    for (const auto& [f, value] : records)
        (void)setField(f, value);
    for (int32_t service = 0; service <= 16; ++service) {
        (void)setField(QVRF_ServiceIX, std::to_string(service));
        (void)setField(QVRF_ServiceActivated, "0");
    }
    for (int32_t t = 0; t < 12; ++t) {
        (void)setField(QVRF_TankIndex, std::to_string(t));
        (void)setField(QVRF_TankName, "Tank " + std::to_string(t + 1));
        (void)setField(QVRF_TankCapacity, "1000");
        (void)setField(QVRF_TankInventory, std::to_string(80 * (t + 1)));
    }
    (void)setField(QVRF_TankIndex, "0");
    for (int32_t p = 0; p < 6; ++p) {
        (void)setField(QVRF_SDXAnalogPortIX, std::to_string(p));
        (void)setField(QVRF_SDXAnalogPortService, p < 2 ? "8" : (p < 4 ? "4" : "11"));
    }
    (void)setField(QVRF_SDXAnalogPortIX, "0");
    // Half the tanks measured by hand, half by a sensor: the inventory
    // setup has a page for each.
    for (int32_t t = 0; t < 12; ++t) {
        (void)setField(QVRF_TankIndex, std::to_string(t));
        (void)setField(QVRF_TankInputMethod, t < 6 ? "1" : "2");
    }
    (void)setField(QVRF_TankIndex, "0");
    device_.ReInitialize();
    pass(6);
    boardState(REG_CALIBRATION_MODE);
    closeAll();
    screenTable("full_");
    device_.OnSetCurrentTankIndex(EwNewStringInt(6));
    open(Application::ScreenTable::New(Application::ScreenNo::InventorySetupScreen), "full_inventory_sensor_tank");
}

void Walk::alarms()
{
    namespace No = Application::ScreenNo;
    // The smart pump's shutdown as the board reports it: the poller opens
    // the alarm form of the error screen.
    current_ = "alarm_smart_pump";
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.smartPumpState = 4;
    }
    device_.onFieldUpdateTimer(nullptr);
    pass(4);
    stop(current_);
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.smartPumpState = 0;
    }
    device_.onFieldUpdateTimer(nullptr);
    closeAll();

    // The dP shutdown, while the UI state word says so.
    const std::string uiState = field(QVRF_UIState);
    (void)setField(QVRF_UIState, "1");
    device_.QVRF_UIState_EW.OnSetFieldValue(u"1");
    open(Application::ScreenTable::New(No::dPShutDownScreen), "alarm_dp_shutdown");
    (void)setField(QVRF_UIState, uiState);
    device_.QVRF_UIState_EW.OnSetFieldValue(EwNewStringUtf8(uiState.c_str()));

    // The print dialog of a ticket printed through the register network's
    // master, whose printer is not ready, so that the print pauses: before
    // the dialog looks at the printer, asking to check it, and printing on
    // once it is ready again.
    QVRKxNetPrinter = true;
    QVRKxNetMasterOnline = true;
    QVRKxNetPRNStatus = PRN_NOT_READY;
    PauseOnError = true;
    device_.onFieldUpdateTimer(nullptr);
    pass(2);
    for (const bool check : {false, true}) {
        XPtr<Core::Group> screen = Application::ScreenTable::New(No::PrintInProgress);
        auto* print = EwCastObject<Application::PrintInProgress>(screen.get());
        if (print)
            print->CheckPrinterStatus = check;
        device_.PrintInProgressScreen = screen;
        open(screen, check ? "print_not_ready" : "print_wait", !check);
        if (check && print && Top() == print) {
            QVRKxNetPRNStatus = 0;
            device_.onFieldUpdateTimer(nullptr);
            key(CoreKeyCodeOk);
            current_ = "print_printing";
            pass(2);
            stop(current_);
        }
    }
    PauseOnError = false;
    QVRKxNetPrinter = false;
    QVRKxNetMasterOnline = false;
    QVRKxNetPRNStatus = 0x60;
    device_.onFieldUpdateTimer(nullptr);
    pass(3);
    closeAll();
    device_.PrintInProgressScreen = nullptr;

    // The water sensor's alarm as the poller raises it: a sensor-board
    // input whose trigger ended the delivery (the maintenance key asked
    // for), two inputs at once, and the I/O board's input below 4 mA and
    // above 20 mA.
    struct Alarm {
        uint32_t ioWord, sensorWord;
        const char* adc;  // the loop current of the I/O board's input, mA
    };
    const Alarm alarms[] = {
        {0, 0x4 | 0x4000, nullptr},
        {0x2 | 0x1000, 0x4 | 0x4000, nullptr},
        {0x8, 0, "3.5"},
        {0x8, 0, "21"},
    };
    // The alarms stay silent while the seal is open.
    boardState(0);
    closeAll();
    int32_t i = 0;
    for (const auto& [ioWord, sensorWord, adc] : alarms) {
        current_ = "alarm_water_" + std::to_string(++i);
        if (adc && (!board_ || board_(std::string("adc ") + adc) != "ok")) {
            problem(current_ + ": the board simulator took no loop current");
            continue;
        }
        {
            std::lock_guard lock(DBmutex);
            IOBoardDataRW.analogPortStatus = ioWord;
            SDXDataRW.analogPortStatus[0] = sensorWord;
        }
        device_.onFieldUpdateTimer(nullptr);
        pass(3);
        if (!device_.WaterSensorShutDownScreen || Top() != device_.WaterSensorShutDownScreen.get())
            problem(current_ + ": no water sensor alarm on top");
        else
            stop(current_);
        {
            std::lock_guard lock(DBmutex);
            IOBoardDataRW.analogPortStatus = 0;
            SDXDataRW.analogPortStatus[0] = 0;
        }
        device_.onFieldUpdateTimer(nullptr);
        closeAll();
    }
    if (board_)
        (void)board_("adc 12");
    boardState(REG_CALIBRATION_MODE);
    closeAll();
}

void Walk::tickets()
{
    namespace No = Application::ScreenNo;
    // The ticket screens over the ready screen, without a stored ticket.
    boardState(0);
    closeAll();
    for (int16_t n : {No::TicketLookUp, No::SaleNumberSelect, No::SaleNumberSelectQR})
        open(Application::ScreenTable::New(n), "ticket_" + std::to_string(n));
    boardState(REG_CALIBRATION_MODE);
    closeAll();
}

void Walk::wizard()
{
    // The start-of-delivery wizard over four setup fields (the product, the
    // gross preset, the no-flow timer and the price) with two calibrated
    // products, opened by the ready screen's F1: each step after Next, and
    // the first step's information.
    boardState(0);
    closeAll();
    const std::string profile = field(QVRF_Profile);
    (void)setField(QVRF_Profile, std::to_string(kCustomProfile));
    const char* const setup[] = {"0", "5", "25", "61"};
    for (int32_t slot = 0; slot < 4; ++slot) {
        (void)setField(QVRF_ProfileSetupFieldIX, std::to_string(slot));
        (void)setField(QVRF_ProfileSetupField, setup[slot]);
    }
    for (const auto& [product, name] : {std::pair{3, "Heating oil"}, {1, "Diesel"}}) {
        (void)setField(QVRF_ProductNumber, std::to_string(product));
        (void)setField(QVRF_kFactor, "100");
        (void)setField(QVRF_ProductName, name);
    }
    (void)global_.UpdateKFactorProdArray();
    refocusReady();
    current_ = "wizard_1";
    key(CoreKeyCodeF1);
    pass(12);
    stop(current_);
    key(CoreKeyCodeF3);
    pass(12);
    stop("wizard_1_information");
    key(CoreKeyCodeF3);
    for (int32_t step = 2; step <= 5 && Top() != device_.OnGetIdleScreen(); ++step) {
        current_ = "wizard_" + std::to_string(step);
        key(CoreKeyCodeF2);
        pass(12);
        stop(current_);
    }
    closeAll();
    for (int32_t slot = 0; slot < 4; ++slot) {
        (void)setField(QVRF_ProfileSetupFieldIX, std::to_string(slot));
        (void)setField(QVRF_ProfileSetupField, "-1");
    }
    (void)setField(QVRF_Profile, profile);
    boardState(REG_CALIBRATION_MODE);
    closeAll();
}

void Walk::wirelessDevices()
{
    namespace No = Application::ScreenNo;
    // The wireless pages with devices and networks listed as a search
    // leaves them, the radios on: each row selected in turn (a connected,
    // a paired and an unknown device), the soft keys following it.
    struct Entry {
        int index;
        uint32_t type, status;
        const char* name;
    };
    const Entry entries[] = {
        {0, CONNECTION_BLUETOOTH | CONNECTION_BL_PRINTER, CONNECTION_PAIRED | CONNECTION_CONNECTED, "TP-58 Printer"},
        {1, CONNECTION_BLUETOOTH | CONNECTION_BL_OTHER, CONNECTION_PAIRED, "Handheld HT-400"},
        {2, CONNECTION_BLUETOOTH | CONNECTION_BL_OTHER, 0, "Galaxy A52"},
        {256, CONNECTION_WIFI | CONNECTION_WIFI_INFRASTRUCTURE, CONNECTION_CONNECTED | CONNECTION_SECURED,
         "Fleet-Yard"},
        {257, CONNECTION_WIFI | CONNECTION_WIFI_INFRASTRUCTURE, CONNECTION_SECURED, "Depot-Office"},
        {258, CONNECTION_WIFI | CONNECTION_WIFI_INFRASTRUCTURE, 0, "Guest"},
    };
    for (const Entry& e : entries) {
        (void)SetConnectionType(e.index, e.type);
        (void)SetConnectionName(e.index, e.name);
        (void)SetConnectionAddress(e.index, "00:1B:35:0C:7A:21");
        (void)SetConnectionStatus(e.index, e.status);
        (void)SetConnectionRSSI(e.index, -60.0f);
    }
    const std::string bluetooth = field(QVRF_BluetoothInUse), wifi = field(QVRF_WiFiInUse);
    (void)setField(QVRF_BluetoothInUse, "0");
    (void)setField(QVRF_WiFiInUse, "0");
    const std::pair<XPtr<Core::Group> (*)(), const char*> pages[] = {
        {[] { return Application::ScreenTable::New(No::WirelessScreen1); }, "bluetooth_devices"},
        {[] { return Application::ScreenTable::New(No::WirelessScreen2); }, "wifi_direct_peers"},
        {[] { return Application::ScreenTable::NewUnnumbered(No::WirelessScreen4After); }, "wifi_networks"},
    };
    for (const auto& [make, name] : pages) {
        open(make(), name, false);
        for (int32_t row = 1; row <= 3; ++row) {
            current_ = std::string(name) + "_row" + std::to_string(row);
            key(CoreKeyCodeDown);
            pass(3);
            stop(current_);
        }
        closeAll();
    }
    (void)setField(QVRF_BluetoothInUse, bluetooth);
    (void)setField(QVRF_WiFiInUse, wifi);
    std::lock_guard lock(ConnectionsTableMutex);
    std::memset(ConnectionsTable, 0, sizeof ConnectionsTable);
}

}  // namespace guiwalk
