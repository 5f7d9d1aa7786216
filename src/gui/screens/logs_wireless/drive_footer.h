// The drive footer of the log pages: four boxes under the list with the
// size, the used and the available space of the register's file system in
// KiB and its use percentage over a bar, each text bound to its field of the
// device (32781-32784) and redrawn when the field changes. The two log
// setup pages, the copy selection and the delete page show it.
//
// While a page that shows the footer has the focus, the device's timer
// refreshes the drive figures and the sizes of the five log folders (the
// nine field objects made live by Follow).
//
// GUI thread only.
#pragma once

#include "gui/kit/kit.h"

namespace Screens::Logs {

class DriveFooter {
public:
    DriveFooter();
    ~DriveFooter();
    DriveFooter(const DriveFooter&) = delete;
    DriveFooter& operator=(const DriveFooter&) = delete;

    // Adds the footer's views to a page's part, over what it holds.
    void AddTo(Core::Group& part);
    // The captions' texts in the current language.
    void ApplyTexts();
    // Places the bar's cover and the percentage text for the use percentage
    // the device holds (the percentage text's update slot).
    void UpdatePercentage(XObject* sender);

    // The drive figures and the five folder sizes refreshed by the device's
    // timer (their field objects live) or not.
    static void Follow(bool on);
};

}  // namespace Screens::Logs
