// (being built)
#include "gui/screens/io_setup/io_screens.h"

namespace Screens {
void RegisterTriggerSetups() { }
}  // namespace Screens
