// Stands in for the software packages (foundation/system/software_packages.h).
//
// No signature is checked yet, so no package counts as verified: the check
// answers as a failed one would, and nothing signed is ever installed.
#include "foundation/system/software_packages.h"

#include "foundation/stand_ins/stand_in_support.h"

#include <cstring>

namespace {

constexpr uint8_t kDebianPackageNotValid = 1;
constexpr uint8_t kSignedArchiveNotValid = 212;

// A file's kind is the part of its name from the first "." on.
bool is_debian_package(const char* name)
{
    const char* kind = std::strchr(name, '.');
    return kind && std::strstr(kind, "deb");
}

}  // namespace

uint8_t VerifyKD7000(const char* upgradeFile)
{
    stand_in_trace("VerifyKD7000 %s", upgradeFile);
    return is_debian_package(upgradeFile) ? kDebianPackageNotValid : kSignedArchiveNotValid;
}

uint8_t UpgradeKD7000(const char* upgradeFile, bool allowReboot)
{
    stand_in_trace("UpgradeKD7000 %s %d", upgradeFile, allowReboot ? 1 : 0);
    return 0;
}
