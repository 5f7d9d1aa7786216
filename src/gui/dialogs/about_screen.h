// The about screen: the installed software's versions and checksums (the
// register program, the operating system, the I/O board, the sensor boards
// while any is configured, the branding package and the database server)
// with the fixed notice lines. The software-update page and the first
// diagnostics page open it with F5. Every time it gains the focus it reads
// its rows afresh and asks the poller to keep the board versions current;
// F3 or Ok closes it, F1 returns home (or, opened from an active delivery's
// diagnostics, only closes it) and F2 opens the active-errors list.
//
// Its title bar carries the status icons of the log screens (StatusScreen);
// a delivery the GUI already knows of (the diagnostics pages were opened
// from it) only hides the errors key.
#pragma once

#include <memory>

#include "gui/dialogs/log_dialogs.h"
#include "gui/kit/kit.h"
#include "gui/widgets/field_widgets.h"

namespace Application {

class AboutScreen : public StatusScreen {
public:
    AboutScreen();
    ~AboutScreen() override;
    void __ReInit() override;
    void UpdateViewState(int32_t state) override;

    // Shows the version after the version prefix when it differs.
    void OnSetSWVersion(const XString& value);
    XString SWVersion;

protected:
    // The screen holds no native view.
    void ReleaseNative() override { }
    void OnKnownDelivery() override;

private:
    // The views, the key handler and the keys' pressed look.
    struct Parts;
    std::unique_ptr<Parts> parts_;
    void FocusGained();
    void SetPolled(bool active);
    bool focused_ = false;
};

}  // namespace Application
