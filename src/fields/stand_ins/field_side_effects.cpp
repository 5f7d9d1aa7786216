// Stands in for the event counters of fields/access/field_side_effects.h:
// no counter is advanced yet.
#include "fields/access/field_side_effects.h"

uint8_t UpdateCalibEventCounter() { return 0; }

uint8_t UpdateConfigEventCounter() { return 0; }
