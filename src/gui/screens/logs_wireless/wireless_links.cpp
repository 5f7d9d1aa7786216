#include "gui/screens/logs_wireless/wireless_links.h"

#include <array>

#include "fields/field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/frame/screen_frame.h"

namespace Screens::Wireless {

namespace {

namespace No = Application::ScreenNo;

// The network operation modes of the WiFi page (station, static address);
// every other mode is WiFi Direct.
constexpr int32_t kStationMode = 0;
constexpr int32_t kStaticAddressMode = 2;

// The network operation mode as the register holds it now; the field
// object's value when the register cannot be read.
int32_t network_mode()
{
    Application::LRGlobal& g = Frame::global();
    XPtr<QVRFields::QVRReturnInfo> read = g.GetQVRFieldValue(QVRF_NetworkOperationMode);
    if (read && read->ReturnCode == 0)
        return g.StringToInt32(read->FieldValue);
    return Frame::FieldNumber(QVRF_NetworkOperationMode);
}

bool set_up(Ring page)
{
    Application::LRGlobal& g = Frame::global();
    switch (page) {
    case Ring::Bluetooth: return g.IsBluetoothSetup();
    case Ring::WiFi: return g.IsWiFiSetup();
    case Ring::Ftp: return g.GetFTPStatus();
    }
    return false;
}

XPtr<Core::Group> new_page(Ring page)
{
    switch (page) {
    case Ring::Bluetooth: return Application::ScreenTable::New(No::WirelessScreen1);
    case Ring::WiFi: {
        const int32_t mode = network_mode();
        if (mode == kStationMode || mode == kStaticAddressMode)
            return Application::ScreenTable::NewUnnumbered(No::WirelessScreen4After);
        return Application::ScreenTable::New(No::WirelessScreen2);
    }
    case Ring::Ftp: return Application::ScreenTable::New(No::WirelessScreen3);
    }
    return nullptr;
}

}  // namespace

XPtr<Core::Group> RingNeighbour(Ring from, bool right)
{
    constexpr std::array<Ring, 3> kRing{Ring::Bluetooth, Ring::WiFi, Ring::Ftp};
    const size_t at = size_t(from);
    for (size_t step = 1; step < kRing.size(); ++step) {
        const Ring page = kRing[(right ? at + step : at + kRing.size() - step) % kRing.size()];
        if (set_up(page))
            return new_page(page);
    }
    return nullptr;
}

}  // namespace Screens::Wireless
