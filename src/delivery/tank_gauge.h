// The tank-level gauge: the gauges on the port with the tank-inventory or the
// recovery service report the tanks' levels.
#pragma once

// Starts the gauge's threads on its port; stops them.
void SetupTLF2();
void ShutdownTLF2();
