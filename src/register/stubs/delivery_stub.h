// Stand-ins for the delivery-processing services the start-up, the main loop
// and the shutdown call. To be replaced by src/delivery.
#pragma once

// One register-state pass: renews the watchdog credit and runs the main
// loop's side of the shutdown handshake.
void RegisterStateProcess();
void CheckForShutdown();
void RegLogInitHelpers();
// Copies the log settings into the logging library and marks them loaded.
void InitializeLogs();
void PurgeLogFiles();
void SetupRegister();
