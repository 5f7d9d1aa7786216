// The start-of-delivery setup wizard's keys: placeholder.
#include "gui/screens/delivery/delivery_setup_screen.h"
