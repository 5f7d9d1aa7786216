#include "gui/screens/services/services_screens.h"

namespace Screens {

}  // namespace Screens
