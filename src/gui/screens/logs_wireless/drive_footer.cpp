// The drive footer (gui/screens/logs_wireless/drive_footer.h).
#include "gui/screens/logs_wireless/drive_footer.h"

namespace Screens::Logs {

DriveFooter::DriveFooter() = default;
DriveFooter::~DriveFooter() = default;

void DriveFooter::AddTo(Core::Group&) { }
void DriveFooter::ApplyTexts() { }
void DriveFooter::UpdatePercentage(XObject*) { }
void DriveFooter::Follow(bool) { }

}  // namespace Screens::Logs
