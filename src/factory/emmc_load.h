// The production load of the board's eMMC from a board booted from its SD
// card: the operating-system installer of the SD-card system is run against
// the eMMC, and the eMMC's clock drift file (/etc/adjtime) is kept across the
// re-install. Also the update of the register's package, which no menu
// offers.
#pragma once

#include "factory/factory_test_support.h"

#include <cstdint>

// 1 when the installer reported success, else 0. Whatever the mode, it waits
// for Backspace at the end: the operator has to power the board down.
uint8_t LoadEMMCFirmware(unsigned mode);
// Installs the register's package from /root/Import; the result carries no
// meaning.
void UpdateKD7000Service();

namespace factory {

// The shell steps of the load and the update, one row each.
extern const ShellStep kMountMmcblk0p1Step;
extern const ShellStep kUnmountMmcblk0p1Step;
extern const ShellStep kBackupAdjtimeFromEmmcStep;
extern const ShellStep kRestoreAdjtimeToEmmcStep;
extern const ShellStep kRunInstallScriptStep;
extern const ShellStep kRunDpkgUpdateStep;
extern const ShellStep kRunDpkgListKD7000Step;

}  // namespace factory
