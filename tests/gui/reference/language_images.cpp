// Four screens in every kit language: the ready screen, the main menu, a
// set-up page and the error screen.
#include "tests/gui/reference/reference_rig.h"
