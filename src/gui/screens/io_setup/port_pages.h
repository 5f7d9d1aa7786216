// The serial ports page (67) and the network ports page (68), the first two
// pages of the I/O ring.
//
// The serial ports page lists COM0-COM4 with the service assigned to each and
// the line settings that service uses, the node address, the effect of a host
// and the number of sensor boards; it counts the sensor boards at each focus
// gain, which fixes the ring's four or seven pages for every page, and its F5
// opens the services page. The network ports page lists the Bluetooth, WiFi
// and Ethernet ports the same way with the network settings below them; F4
// opens the wireless page the ports' services call for and F5 applies the
// network settings to the operating system. A WiFi operation mode chosen and
// not applied goes back to the last one applied when the page is left.
//
// Each port row stands for the port its definition names (the row's index),
// whatever its label says; the label keeps the port's digit where the row
// widget reads it back (COM2 and ETH0 at index 3, WF1 at index 2).
//
// - Serial ports page and what both pages share (port_pages.cpp).
// - Network ports page (network_page.cpp).
//
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"

namespace Widgets {
class LRListItem;
}

namespace Screens {

const Frame::Pages::Definition& SerialPortsDefinition();
const Frame::Pages::Definition& NetworkPortsDefinition();

class IOScreen0 : public Frame::Pages::Page {
public:
    IOScreen0();
    ~IOScreen0() override;

protected:
    // The ring's heading in the current language.
    void ApplyOwnTexts() override;
};

class IOScreen1 : public Frame::Pages::Page {
public:
    IOScreen1();
    ~IOScreen1() override;

    // The WiFi operation mode put back when the page is left: the mode found
    // when the page was made, then the last one applied; -1 while unknown
    // (nothing is put back then).
    int32_t WiFiMode = -1;

protected:
    void ApplyOwnTexts() override;
};

}  // namespace Screens

// What the two ports pages share: the port rows and their column titles, and
// the ring's heading.
namespace Screens::PortRows {

// The columns a port row fills: a serial port's type and baud rate, the
// Bluetooth port's time-out and retries only, a WiFi or Ethernet port's
// WiFi port.
enum class PortKind : uint8_t { Serial, Bluetooth, Network };

// Selects a port (its index, 0-9) in the port fields and reads it into their
// objects; false, with the objects as they were, when the register refused
// the selection or could not read the port's service.
bool SelectPort(int32_t port);

// Fills a port row: its name, the service and the settings the service uses,
// in the port columns' fonts and alignments. A port that cannot be selected
// keeps the columns the row showed.
void FillPortRow(Widgets::LRListItem& row, int32_t port, PortKind kind, const XString& name);

// The titles of a header row, one for each of the six columns (null: none).
using ColumnTitles = std::array<const XStringConstant*, 6>;
void FillTitles(Widgets::LRListItem& row, const ColumnTitles& titles);

// Ok on a port row: the port becomes the one the editors work on and its
// settings are kept for a cancelled edit; false when it cannot be selected
// (nothing is kept then, and no editor may open).
bool TakePortForEditing(int32_t port);

// The heading of a ring page: of four pages, or of seven with sensor boards.
void ShowRingHeading(Frame::Pages::Page& page, const XStringConstant& ofFour, const XStringConstant& ofSeven);

}  // namespace Screens::PortRows
