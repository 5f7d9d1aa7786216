// The services pages: the optional services, switched on and off, each
// opening its own setup; and the register network setup.
//
// The two services pages are one list of the services 2-16: the first page
// shows services 2-15 on rows 2-15, the second service 16 on row 2; Left and
// Right replace one page by the other. Each service row stands for the
// service its definition names (the row's index), and the row widget shows
// the new activation of that service once Ok has opened it for editing. On
// the first page F5 opens the selected service's setup while the service is
// activated, and F4 on the CAN communication row opens the monitor of the
// received CAN messages. Home applies the edited port assignments; Close
// does not.
//
// The register network setup (76) shows the register's role, and for a
// master its slaves, their node addresses and the pass-through, below them
// the ticket printing; the master's rows come and go with the role at each
// focus gain.
//
// - Services pages (services_pages.cpp).
// - Register network setup (network_setup.cpp).
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens {

// The services page whose first row shows `firstService` (2: the first page,
// 16: the second).
const Frame::Pages::Definition& ServicesPageDefinition(int32_t firstService);
const Frame::Pages::Definition& NetworkSetupDefinition();

// What both services pages share: the row whose setup F5 opens now (-1:
// none), and its label.
class ServicesPage : public Frame::Pages::Page {
public:
    explicit ServicesPage(const Frame::Pages::Definition& def);
    ~ServicesPage() override;

    int32_t SetupRow = -1;

protected:
    // F5's label follows the selected service.
    void ApplyOwnTexts() override;
};

class ServicesScreen0 : public ServicesPage {
public:
    ServicesScreen0();
    ~ServicesScreen0() override;
};

class ServicesScreen1 : public ServicesPage {
public:
    ServicesScreen1();
    ~ServicesScreen1() override;
};

class QVRKxNetworkSetup : public Frame::Pages::Page {
public:
    QVRKxNetworkSetup();
    ~QVRKxNetworkSetup() override;

    // Underlines the heading of the features' rows.
    Views::Line FeaturesLine;
};

}  // namespace Screens
