// Stands in for the software packages (foundation/system/software_packages.h).
// Every package counts as verified, and installing it does nothing.
#include "foundation/system/software_packages.h"

#include "foundation/stand_ins/stand_in_support.h"

uint8_t VerifyKD7000(const char* upgradeFile)
{
    stand_in_trace("VerifyKD7000 %s", upgradeFile);
    return 0;
}

uint8_t UpgradeKD7000(const char* upgradeFile, bool allowReboot)
{
    stand_in_trace("UpgradeKD7000 %s %d", upgradeFile, allowReboot ? 1 : 0);
    return 0;
}
