// The Bluetooth page (111): its table of the wireless pages' machinery
// (gui/screens/logs_wireless/wireless_page.h). The devices of the
// connection table's lower half with a name, and a hint row under them;
// Bluetooth switched on and off on the header row (locked by the Bluetooth
// operation mode 1); pair, unpair, connect and disconnect, the first two on
// F4; a search that ends by itself after 60 refreshes.
#include "fields/field_numbers.h"
#include "gui/bridge/can_wireless_natives.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/logs_wireless/wireless_page.h"
#include "gui/screens/logs_wireless/wireless_screens.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

using namespace Wireless;

// Fills the table member by member; what is not assigned here stays as the declaration of
// WirelessTable leaves it. BluetoothTable runs this once, and the one result feeds both
// MakeDefinition and the page's constructor, so a change here reaches the definition and the page
// alike.
WirelessTable make_table()
{
    WirelessTable t;
    t.number = Application::ScreenNo::WirelessScreen1;
    t.heading = &QVRStringsBluetoothSetup;
    t.ring = Ring::Bluetooth;
    t.upperHalf = false;
    t.typeBit = 0x2;
    t.capacity = kMaxListed;
    t.hint = &QVRStringsBluetoothInfoText;
    t.rssiNumber = true;
    // The natives are only named here, not called, so building the table does not touch the radio.
    // The initialisers must stand in the order in which the struct declares its members, or the
    // code does not compile.
    t.radio = {.inUseField = QVRF_BluetoothInUse,
               .lockField = QVRF_BTOperationMode,
               .start = EWBLStart,
               .shutdown = EWBLShutdown,
               .enabling = &QVRStringsEnablingBLWait,
               .disabling = &QVRStringsDisablingBLWait,
               .enabled = &QVRStringsEnablingBLSuccess,
               .enableFailed = &QVRStringsEnablingBLFailed,
               .byCheckBox = false,
               .label = &QVRStringsBluetooth,
               .image = QVRResources::BluetoothSettings,
               .turnOn = &QVRStringsTurnOnBluetooth};
    t.search = {.scan = EWBLScan,
                .results = EWBLScanResults,
                .startLabel = &QVRStringsScan,
                .stopLabel = &QVRStringsStopScan,
                .starting = &QVRStringsStartingScanPleaseWait,
                .running = &QVRStringsScanningPleaseWait,
                .stopping = &QVRStringsStoppingScanPleaseWait,
                .watched = true,
                .blocksPaging = true};
    // Each operation is stored at the index of its own Op value, so the order of these four blocks
    // does not matter. Connect and Pair carry a prompt and share the password description;
    // Disconnect and Unpair name no prompt.
    t.ops[size_t(Op::Connect)] = {.request = EWBLConnect,
                                  .wait = &QVRStringsConnectingPleaseWait,
                                  .success = &QVRStringsConnectionSuccessful,
                                  .failure = &QVRStringsConnectionFailed,
                                  .prompt = &ConnectPrompt,
                                  .promptDescription = &QVRStringsBluetoothPasswordDesc};
    // A request takes two texts, but EWBLDisconnect takes the address alone. The lambda drops the
    // second one and captures nothing; Unpair below is adapted the same way.
    t.ops[size_t(Op::Disconnect)] = {
        .request = [](const char* address, const char*) { return EWBLDisconnect(address); },
        .wait = &QVRStringsDisconnectingPleaseWait,
        .success = &QVRStringsDisconnectSuccess,
        .failure = &QVRStringsDisconnectFailed};
    t.ops[size_t(Op::Pair)] = {.request = EWBLPair,
                               .wait = &QVRStringsPairingPleaseWait,
                               .success = &QVRStringsPairingSuccess,
                               .failure = &QVRStringsPairingFailed,
                               .prompt = &PairPrompt,
                               .promptDescription = &QVRStringsBluetoothPasswordDesc};
    t.ops[size_t(Op::Unpair)] = {.request = [](const char* address, const char*) { return EWBLUnpair(address); },
                                 .wait = &QVRStringsUnpairingPleaseWait,
                                 .success = &QVRStringsUnpairingSuccess,
                                 .failure = &QVRStringsUnpairingFailed};
    t.rowKeys = RowKeys::PairOrConnect;
    t.firstF5 = &QVRStringsConnect;
    t.markerHidesF5 = true;
    t.cancelShowsSearch = true;
    t.refreshOnFocus = true;
    t.readModesOnFocus = true;
    // Boxes are left, top, right, bottom. The scanning strip, the list title and the status box
    // share the band above the list: the lowest of them ends at 137 and the list starts at 138, so
    // a taller box there would run into the first row.
    t.layout = {.headingBox = {278, 10, 515, 43},
                .leftArrowBox = {253, 7, 283, 47},
                .rightArrowBox = {509, 7, 539, 47},
                .listBounds = {10, 138, 790, 438},
                .initialRows = 5,
                .initialSelection = 0,
                .scanningRect = {0, 106, 800, 136},
                .listTitleBox = {11, 105, 198, 135},
                .listTitleName = "Devices",
                .listTitle = &QVRStringsAvailableDevices,
                .listTitleShown = false,
                .statusBox = {300, 100, 790, 137},
                .headerLabelName = "BluetoothDevices",
                .turnOnName = "TurnOnBluetooth"};
    return t;
}

}  // namespace

// The table is built at the first call and stays for the rest of the program, so the reference may
// be kept. Later calls return the same object.
const WirelessTable& BluetoothTable()
{
    static const WirelessTable t = make_table();
    return t;
}

// Calling BluetoothTable here makes sure the table exists before the definition is made from it,
// whichever of the two functions is called first.
const Frame::Pages::Definition& BluetoothDefinition()
{
    static const Frame::Pages::Definition d = MakeDefinition(BluetoothTable());
    return d;
}

WirelessScreen1::WirelessScreen1()
    : WirelessPage(BluetoothDefinition(), BluetoothTable())
{ }

WirelessScreen1::~WirelessScreen1() = default;

// Registers the page class under its screen number and then the definition, whose own number is
// set to the same WirelessScreen1 in make_table; the two must stay equal. Unless something asked
// for them earlier, this call also builds the table and the definition.
void RegisterBluetoothPage()
{
    (void)Application::ScreenTable::Register<WirelessScreen1>(Application::ScreenNo::WirelessScreen1);
    Frame::Pages::RegisterDefinition(BluetoothDefinition());
}

}  // namespace Screens
