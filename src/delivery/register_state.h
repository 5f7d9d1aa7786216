// The register state process: the register's supervisory step, run once per
// main-loop pass. It applies the I/O rules, supervises the running delivery,
// saves the record image when a record changed, keeps the watchdog credit up
// and plays the main loop's part in the shutdown handshake.
#pragma once

// One pass; called by the main loop only.
void RegisterStateProcess();
