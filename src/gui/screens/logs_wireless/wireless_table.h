// The table of one wireless page's differences (wireless_page.h): which half
// of the connection table it lists and which entries, its radio switch, its
// search, the operations it offers on a listed device or network, how the
// soft keys follow the selection, its texts and the places of its views.
// The machinery reads nothing else of a page; each page's file holds one.
#pragma once

#include <array>
#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/screens/logs_wireless/wireless_links.h"

namespace Screens::Wireless {

// The operations on a listed device or network, by index into the table's
// `ops`.
enum class Op : uint8_t { Connect, Disconnect, Pair, Unpair };
inline constexpr size_t kOps = 4;

// One operation of a page.
struct Operation {
    // The bridge's request for the entry with this address (8-bit texts);
    // `secret` is the PIN or pass phrase where the operation takes one.
    // 0 done, 255 not answered yet, any other value failed. Null: the page
    // does not offer the operation.
    uint8_t (*request)(const char* address, const char* secret) = nullptr;
    const XStringConstant* wait = nullptr;
    const XStringConstant* success = nullptr;
    const XStringConstant* failure = nullptr;
    // The text before the device's name in the label of the PIN or pass
    // phrase editor, and the editor's description. An operation with a
    // prompt asks for the secret first, and its first answer opens the
    // error dialog when it is a failure.
    const XStringConstant* prompt = nullptr;
    const XStringConstant* promptDescription = nullptr;
};

// How the soft keys follow the selected row.
enum class RowKeys : uint8_t {
    // F4 pairs or unpairs, F5 connects or disconnects; a connected device
    // offers no F4 (the Bluetooth page).
    PairOrConnect,
    // F5 disconnects a connected peer and hides otherwise; F4 is the search
    // alone (the WiFi Direct page).
    Disconnect,
    // F5 connects or disconnects; F4 stays the search (the WiFi page).
    Connect,
};

// The radio's on/off switch on the header row. A page without one has no
// header row.
struct Radio {
    // The Yes/No field that says the radio is in use (0 Yes); -1: no switch.
    int32_t inUseField = -1;
    // The operation mode field whose value 1 locks the switch (the header
    // row greyed and never selected); -1: none.
    int32_t lockField = -1;
    uint8_t (*start)() = nullptr;
    uint8_t (*shutdown)() = nullptr;
    const XStringConstant* enabling = nullptr;
    const XStringConstant* disabling = nullptr;
    const XStringConstant* enabled = nullptr;
    const XStringConstant* enableFailed = nullptr;
    // F5 on the header switches by the check box (else by the field).
    bool byCheckBox = false;
    // The header row's label and image, and the text shown instead of the
    // list while the radio is off.
    const XStringConstant* label = nullptr;
    Resources::Bitmap& (*image)() = nullptr;
    const XStringConstant* turnOn = nullptr;
};

// The search for devices or networks, on F4.
struct Search {
    uint8_t (*scan)(bool begin) = nullptr;
    uint8_t (*results)() = nullptr;
    // F4's labels while no search runs and while one does.
    const XStringConstant* startLabel = nullptr;
    const XStringConstant* stopLabel = nullptr;
    const XStringConstant* starting = nullptr;
    const XStringConstant* running = nullptr;
    const XStringConstant* stopping = nullptr;
    // A search holds WirelessOpInProgress from its request to its stop, and
    // one that nobody stops ends after 60 refreshes, by restarting the
    // wireless manager.
    bool watched = false;
    // While F4 offers the stop, Left and Right do nothing.
    bool blocksPaging = false;
};

// The places and names of the page's own views.
struct Layout {
    XRect headingBox{};
    XRect leftArrowBox{};
    XRect rightArrowBox{};
    XRect listBounds{};
    // The rows the list has before the first refresh, and the first
    // selection (-1: the header row).
    int32_t initialRows = 0;
    int32_t initialSelection = 0;
    XRect scanningRect{};
    XRect listTitleBox{};
    const char* listTitleName = "";
    const XStringConstant* listTitle = nullptr;
    bool listTitleShown = false;
    XRect statusBox{};
    // The header row's label and the radio-off text, by name.
    const char* headerLabelName = "";
    const char* turnOnName = "";
    // The band of the MAC and IP addresses from this y (-1: none).
    int32_t addressBandTop = -1;
};

struct WirelessTable {
    // The screen number (-1: none) and the heading.
    int16_t number = -1;
    const XStringConstant* heading = nullptr;
    // The page's place in the ring of the wireless pages (Left and Right).
    Ring ring = Ring::Bluetooth;
    // The entries listed: the connection table's upper half (else the
    // lower), those whose type has the bit, with a name, and connected only
    // when asked; at most `capacity`.
    bool upperHalf = false;
    uint32_t typeBit = 0;
    bool connectedOnly = false;
    int32_t capacity = 0;
    // The last row's text under the listed devices (null: no such row).
    const XStringConstant* hint = nullptr;
    // The signal strength: as a number after the status text, and as the
    // icon of four strengths (else the icon says connected or active).
    bool rssiNumber = false;
    bool rssiIcon = false;

    Radio radio;
    Search search;
    std::array<Operation, kOps> ops{};
    RowKeys rowKeys = RowKeys::PairOrConnect;

    // F5's first label and whether it starts hidden.
    const XStringConstant* firstF5 = nullptr;
    bool f5Hidden = false;
    // The wait marker in a status text hides F5 too (it always hides F1
    // and F3). F5 comes back with a status text without it only while the
    // list shows, where `f5NeedsList`.
    bool markerHidesF5 = true;
    bool f5NeedsList = false;
    // While the selection is the row after the last listed network, neither
    // F4 nor (with a status text) F5 comes back (the WiFi page).
    bool pastListHidesKeys = false;
    // A cancelled PIN or pass phrase entry shows F4 again.
    bool cancelShowsSearch = true;
    // At a focus gain: the refresh posted at once (else it waits for the
    // lock observer), and the network modes read into their field objects.
    bool refreshOnFocus = false;
    bool readModesOnFocus = false;
    // While the page has the focus the device refreshes the IP addresses.
    bool followsIPAddress = false;

    Layout layout;
};

}  // namespace Screens::Wireless
