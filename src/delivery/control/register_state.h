// The register state process: the register's supervisory step, run once per
// main-loop pass on the main thread. It applies the I/O rules and writes the
// boards' outputs, supervises the running delivery, turns pause and end
// requests into delivery control's operations, records the shift totals and
// runs the end-of-delivery bookkeeping, follows the seal switch into and out
// of calibration mode, serves the remote inputs, stamps the record image with
// the time, saves the image when a record changed, keeps the watchdog credit
// up and plays the main loop's part in the shutdown handshake.
#pragma once

// One pass; called by the main loop only.
void RegisterStateProcess();

// The last periodic data-log line (ticks); a new delivery restarts it.
extern unsigned LastLogTicks;
