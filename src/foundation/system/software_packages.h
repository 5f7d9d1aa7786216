// Software packages: the signature check of a package file that an operator
// copied into /home/user/Import, and its installation.
#pragma once

#include <cstdint>

// Checks the signature of upgradeFile, a name inside /home/user/Import,
// against the software keyring: 0 when it is valid, 1 for a Debian package
// that fails its check, 212 for a signed archive that fails. A name holding
// anything but letters, digits and ". _ + -" fails.
uint8_t VerifyKD7000(const char* upgradeFile);

// Installs a file that VerifyKD7000 found valid and, when allowReboot is set,
// saves the data and restarts the register: 0 when done, 212 when a shell
// step failed, 215 when an installation step failed or the kind of file is
// not supported.
uint8_t UpgradeKD7000(const char* upgradeFile, bool allowReboot);

// What the installation needs of the field layer for the restart after an
// upgrade: the field access, the number of the UIState pseudo field and the
// save of the record image. The start-up hands these down; without them an
// upgrade that asks for a restart ends with 215 before it restarts anything.
struct SoftwarePackageCalls {
    uint8_t (*GetFieldValue)(uint16_t fieldNum, void* value, bool sdk);
    uint8_t (*SetFieldValue)(uint16_t fieldNum, void* value, bool writeToDB, bool sdk);
    bool (*WriteCalibrationData)(uint8_t drive);
    uint16_t uiStateField;
    // Takes (true) or gives back (false) the records' lock, which every save
    // of the image holds.
    void (*HoldRecords)(bool hold);
};
void SetSoftwarePackageCalls(const SoftwarePackageCalls& calls);

// The UIState bit that tells the screens after the restart that the
// application was upgraded.
inline constexpr uint32_t UI_APPLICATION_UPGRADED = 0x80000000u;
