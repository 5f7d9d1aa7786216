// Delivery control: the start, pause and end of deliveries, and the set-up of
// the register at start-up and after a register reset.
#pragma once

// Sets the register up: a delivery interrupted by a power loss is resumed or
// ended.
void SetupRegister();
