// Stands in for the digital I/O rules (delivery/digital_io_rules.h): no
// output is driven; the last settings start as every output on.
#include "delivery/digital_io_rules.h"

uint32_t LastIOdOutSetting = 0x3F;
uint32_t LastSDXdOutSetting = 0x0F;
