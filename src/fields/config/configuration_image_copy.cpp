// The record image copied whole to a drive's Import folder and back.
//
// To the drive: the RAM disk's image, under DBmutex so that no save is
// between its renames, goes to a temporary name in the Import folder and
// replaces the copy there only once complete, so a full drive keeps the
// copy it held. Back: the drive's copy comes to a hidden name on the RAM disk
// (the supervisor's copy to flash passes it over), must be a whole image,
// and then takes the place of a complete new image on the RAM disk
// (QVRKxCal.new), which the start-up load makes the image, reads and checks;
// the image is then saved to flash.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fields/config/configuration_file.h"
#include "fields/records/persistent_records.h"
#include "foundation/system/removable_drive.h"
#include "foundation/system/shell_command.h"
#include "link/protocol/board_link_requests.h"
#include "platform/root_prefix.h"

namespace {

constexpr uint8_t kFlash = 0;
constexpr uint8_t kRamDisk = 1;
constexpr const char* kDone = "Done";
constexpr const char* kStaging = "/mnt/ramdisk/.QVRKxCal.load";
// %s stands for the drive's folder, wherever it appears.
constexpr const char* SaveConfigurationCommand =
    "mkdir -p %s/Import && cp -f -v -r -p /mnt/ramdisk/QVRKxCal.bin %s/Import/.QVRKxCal.part"
    " && mv -f %s/Import/.QVRKxCal.part %s/Import/QVRKxCal.bin && echo Done";
constexpr const char* RemovePartCommand = "rm -f %s/Import/.QVRKxCal.part";
constexpr const char* LoadConfigurationCommand =
    "cp -f -v -r %s/Import/QVRKxCal.bin /mnt/ramdisk/.QVRKxCal.load && echo Done";

std::string Command(const char* pattern, const char* folder)
{
    std::string command = pattern;
    for (size_t at = command.find("%s"); at != std::string::npos; at = command.find("%s", at + 1))
        command.replace(at, 2, folder);
    return command;
}

// The drive's folder, mounted; 212 for a drive above 1, or the mount's
// error.
uint8_t MountForCopy(uint8_t drive, const char** folder)
{
    *folder = RemovableDriveFolder(drive);
    if (*folder == nullptr)
        return configrc::CopyFailed;
    return MountRemovableDrive(drive);
}

bool WholeImage(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) == QVRKX_CAL_FILE_SIZE;
}

}  // namespace

uint8_t SaveConfiguration(uint8_t drive)
{
    const char* folder = nullptr;
    if (const uint8_t mounted = MountForCopy(drive, &folder); mounted != 0)
        return mounted;
    uint8_t rc = configrc::Ok;
    {
        std::lock_guard lock(DBmutex);
        rc = ExecSysCommand(Command(SaveConfigurationCommand, folder).c_str(), kDone, nullptr, 0);
    }
    if (rc != configrc::Ok)
        (void)ExecSysCommand(Command(RemovePartCommand, folder).c_str(), nullptr, nullptr, 0);
    const uint8_t unmounted = UnmountRemovableDrive(drive);
    return rc != configrc::Ok ? rc : unmounted;
}

uint8_t LoadConfiguration(uint8_t drive)
{
    const char* folder = nullptr;
    if (const uint8_t mounted = MountForCopy(drive, &folder); mounted != 0)
        return mounted;
    const uint8_t copied = ExecSysCommand(Command(LoadConfigurationCommand, folder).c_str(), kDone, nullptr, 0);
    (void)UnmountRemovableDrive(drive);

    const std::string staging = qv_path(kStaging);
    // Only a whole image replaces the records; the register keeps its own
    // otherwise.
    if (copied != 0 || !WholeImage(staging)) {
        ::unlink(staging.c_str());
        return configrc::CopyFailed;
    }
    std::lock_guard lock(DBmutex);
    const std::string next = qv_path(std::string(QVRKxDBRAMPath) + "/" + QVRKxCalNew);
    if (::rename(staging.c_str(), next.c_str()) != 0) {
        ::unlink(staging.c_str());
        return configrc::CopyFailed;
    }
    (void)ReadActiveDataStructures(kRamDisk);
    // An image that could not be read whole is not saved (and the records
    // are to be cleared): the copy did not come back.
    if (!ImageInMemorySound())
        return configrc::CopyFailed;
    WriteCalibrationData(kFlash);
    ResetPorts = true;
    SkipPollUpdate = true;
    return configrc::Ok;
}
