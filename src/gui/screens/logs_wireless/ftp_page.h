// The FTP page (113): the user name, password and destination of the
// upload of the transaction export, and its Transmit key, which starts one
// upload at once. Left and Right lead on to the Bluetooth and WiFi pages
// that are set up.
//
// GUI thread only.
#pragma once

#include "gui/screens/frame/setup_page.h"

namespace Screens {

const Frame::Pages::Definition& FtpPageDefinition();

class WirelessScreen3 : public Frame::Pages::Page {
public:
    WirelessScreen3();
    ~WirelessScreen3() override;
};

}  // namespace Screens
