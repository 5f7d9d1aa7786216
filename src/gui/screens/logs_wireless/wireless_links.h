// The ring of the wireless pages: the Bluetooth page, the WiFi page (the
// WiFi Direct page in the network's operation mode 1, the WiFi page in the
// others) and the FTP page. Right walks it in that order and Left backwards,
// passing over the pages that are not set up (the Bluetooth port or a WiFi
// port with a service, the FTP service on a network port), as the register
// says at the key press.
//
// GUI thread only.
#pragma once

#include "gui/kit/kit.h"

namespace Screens::Wireless {

enum class Ring { Bluetooth, WiFi, Ftp };

// A new page of the ring after (Right) or before (Left) `from`, the first
// that is set up; null when neither other page is.
XPtr<Core::Group> RingNeighbour(Ring from, bool right);

}  // namespace Screens::Wireless
