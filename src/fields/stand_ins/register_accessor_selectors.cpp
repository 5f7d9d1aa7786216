// Stands in for the selectors of fields/access/register_accessors.h.
// Until the accessors that use them are built, they hold their start values.
#include "fields/access/register_accessors.h"

uint8_t HeaderIX = 0;
uint8_t LinearIX = 0;
bool LinearProverQtyEntered = false;
bool MeterQtyEntered = false;
