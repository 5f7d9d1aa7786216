// Stands in for the list of active errors until it is built; traces
//   AllErrorsScreen
#include "gui/global/all_errors_screen.h"

#include "gui/global/stand_ins/dialog_stand_in.h"

namespace Application {

QV_PLAIN_STAND_IN_DIALOG(AllErrorsScreen)

}  // namespace Application
