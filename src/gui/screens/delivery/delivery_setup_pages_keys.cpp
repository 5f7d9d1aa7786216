// The delivery-details pages' keys: placeholder.
#include "gui/screens/delivery/delivery_setup_pages.h"
