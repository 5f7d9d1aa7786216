// The weights-and-measures (seal) switch lines. The register claims them at
// start-up and releases the enable line at shutdown; the switch state itself
// reaches the register through the I/O board's status word, not from here.
//
//   GPIO 140  output  switch circuit enable: "1" while the register runs
//   GPIO 142  input   the switch; low means active
#pragma once

// 0 started, 1 already started (nothing is touched then).
unsigned wm_switch_start();
// 0 stopped (line 140 driven low), 1 not started.
unsigned wm_switch_shutdown();
