// The security page (96) and the factory setup page (97), pages of the set-up
// page engine.
//
// The security page holds the access settings and the two weights-and-
// measures identifiers: date format and date, calibration number and serial
// identification, the maintenance key, the user key and lock, the language,
// the menu access protection, the register reset and the factory key. F4
// (seal open only) leads to the software-update page, F5 to the audit trail.
// Opened from an alarm screen (the dP or water-sensor shutdown) it is in
// shutdown mode for its whole life: no Home and no audit key, F3 reads as
// the way back to the alarm, and while it has the focus the device's
// dPShutdownInEffect is set; F3 clears it.
//
// The factory setup page is opened by the factory-key editor once the
// register accepted the day's key (the register's level 4). It shows the
// configured user key, the I/O board's name, the smart-pump shutdown value,
// the live temperature and probe value, and starts the probe and the 4-20 mA
// loop calibrations, which act only at level 4 exactly with the seal open.
// However the page goes (F1, F3, a delivery or Home from a screen above), it
// writes an empty factory key, so that the factory level never outlives it.
//
// - Security page (security_page.cpp): its definition, the shutdown mode, the
//   keys, registration of both pages.
// - Factory page (factory_page.cpp): its definition, the action rows, the
//   factory key written when it goes.
//
// GUI thread only.
#pragma once

#include <memory>

#include "gui/dialogs/opened_screens.h"
#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens {

const Frame::Pages::Definition& SecurityDefinition();
const Frame::Pages::Definition& FactoryDefinition();

class SecurityScreen0 : public Frame::Pages::Page, public Application::ShutdownOpenedScreen {
public:
    SecurityScreen0();
    ~SecurityScreen0() override;
    void OnSetFromShutdownScreen(bool value) override { FromShutdownScreen = value; }

    // Opened from an alarm screen, which stays beneath it; written by the
    // opener before the page is shown.
    bool FromShutdownScreen = false;

    // The key handler's release: the engine's, and F3 ends the shutdown mode.
    void onPageKeyRelease(XObject* sender);
    // The keys of the shutdown mode: F3 back to the alarm, no Home, no audit
    // trail; the device told the alarm's shutdown is being looked into.
    void ShowShutdownMode();

protected:
    // After a language change: F3's label back to the alarm in shutdown
    // mode.
    void ApplyOwnTexts() override;

private:
    void showAlarmKeyLabel();
};

class SecurityScreen1 : public Frame::Pages::Page {
public:
    SecurityScreen1();
    ~SecurityScreen1() override;

    // Notices the page leaving the screen stack (its modal state ends).
    void UpdateViewState(int32_t state) override;
    // The key handler's release: F3 resets the analog-input selection first.
    void onPageKeyRelease(XObject* sender);

private:
    bool modal_ = false;
};

}  // namespace Screens
