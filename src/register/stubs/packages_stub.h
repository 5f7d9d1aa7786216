// Stand-ins for the software-package checks and installation. To be replaced
// by src/foundation/system.
#pragma once

#include <cstdint>

uint8_t VerifyKD7000(const char* upgradeFile);
uint8_t UpgradeKD7000(const char* upgradeFile, bool allowReboot);
