// The wireless connections for the wireless pages: one connection of the
// wireless module's table read into a record, and the text of a connection's
// status bits.
#include "gui/global/lr_global.h"

#include <array>

#include "gui/bridge/can_wireless_natives.h"
#include "gui/bridge/qvr_field.h"
#include "gui/texts/text_tables.h"

namespace Application {

namespace {

// Room for any text of the table (at most 64 bytes) and its terminating zero.
constexpr std::size_t kTextBufferSize = 100;

}  // namespace

XPtr<QVRFields::WirelessNetwork> LRGlobal::GetWirelessNetwork(uint32_t index)
{
    XPtr<QVRFields::WirelessNetwork> network = EwNewObject<QVRFields::WirelessNetwork>();
    network->OnSetIndex(index);
    const int32_t entry = int32_t(index);
    uint32_t type = 0;
    uint8_t rc = EWGetConnectionType(entry, &type);
    if (rc == 0) {
        uint32_t status = 0;
        float rssi = 0.0f;
        (void)EWGetConnectionStatus(entry, &status);
        (void)EWGetConnectionRSSI(entry, &rssi);
        network->OnSetType(type);
        network->OnSetStatus(status);
        network->OnSetRSSI(rssi);

        using Read = uint8_t (*)(int32_t, char*);
        using Store = void (QVRFields::WirelessNetwork::*)(const XString&);
        struct Text {
            Read read;
            Store store;
        };
        static constexpr Text kTexts[] = {
            {EWGetConnectionAddress, &QVRFields::WirelessNetwork::OnSetAddress},
            {EWGetConnectionName, &QVRFields::WirelessNetwork::OnSetName},
            {EWGetConnectionPort, &QVRFields::WirelessNetwork::OnSetPort},
            {EWGetConnectionPassword, &QVRFields::WirelessNetwork::OnSetPassword},
            {EWGetConnectionIPAddress, &QVRFields::WirelessNetwork::OnSetIPAddress},
        };
        for (const Text& text : kTexts) {
            std::array<char, kTextBufferSize> buffer{};
            const uint8_t textRc = text.read(entry, buffer.data());
            buffer.back() = '\0';
            if (textRc == 0)
                (network.get()->*text.store)(EwNewStringAnsi(buffer.data()));
            // A text that could not be read keeps its code, though a later
            // one succeeds: the record never passes for complete when a text
            // is missing.
            else if (rc == 0)
                rc = textRc;
        }
    }
    network->OnSetrc(rc);
    return network;
}

XString LRGlobal::GetWirelessStatusText(uint32_t status)
{
    if (status == 0)
        return WirelessStatusArray[0];
    // Connected first: a connected device is paired too.
    for (uint32_t bit : {4u, 1u, 2u, 8u, 16u})
        if (status & bit)
            return WirelessStatusArray[bit];
    return XString();
}

}  // namespace Application
