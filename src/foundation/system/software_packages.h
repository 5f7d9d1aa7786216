// Software packages: the signature check of a package file that an operator
// copied into /home/user/Import, and its installation.
#pragma once

#include <cstdint>

// Checks the signature of upgradeFile, a name inside /home/user/Import,
// against the software keyring: 0 when it is valid, 1 for a Debian package
// that fails its check, 212 for a signed archive that fails.
uint8_t VerifyKD7000(const char* upgradeFile);

// Installs a file that VerifyKD7000 found valid and, when allowReboot is set,
// saves the data and restarts the register: 0 when done.
uint8_t UpgradeKD7000(const char* upgradeFile, bool allowReboot);
