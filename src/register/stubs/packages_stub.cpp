/*
 * Traces the package calls with their arguments and returns 0 without opening or installing the
 * package.
 */
#include "register/stubs/packages_stub.h"

#include "register/stubs/stub_trace.h"

uint8_t VerifyKD7000(const char* upgradeFile)
{
    stub_trace("VerifyKD7000 %s", upgradeFile);
    return 0;
}

uint8_t UpgradeKD7000(const char* upgradeFile, bool allowReboot)
{
    stub_trace("UpgradeKD7000 %s %d", upgradeFile, allowReboot ? 1 : 0);
    return 0;
}
