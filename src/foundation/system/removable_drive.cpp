// Removable-drive operations on top of the shell command runner.
//
// The USB stick's first partition is sda1, or sdb1 when the kernel named it
// so; the hot-plug watch tells which. The choice is made once per operation
// and every command of that operation (mount, copies, unmount) uses the same
// mount folder, so a stick mounted on /media/sdb1 is also written there.
//
// Every "a; echo Done" step of the board's original command set is written
// "a && echo Done": a failed copy must not print the word that reports it
// done. A copy's own list of what it copied goes to the console (">&2"), so
// that no file name on a drive can pose as that word.
//
// The import of upgrade files never leaves the import folder half filled:
// the drive's Import folder is copied into a staging folder beside it, which
// takes the import folder's place in one step once the copy is whole. A
// failed mount or copy leaves the import folder as it was.
#include "foundation/system/removable_drive.h"

#include "foundation/drivers/usb_watch.h"
#include "foundation/log/audit_log.h"
#include "foundation/log/message_log.h"
#include "foundation/system/shell_command.h"
#include "platform/root_prefix.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>

namespace {

constexpr const char* DoneRspSysCommand = "Done";

// Per drive: USB stick first, SD card second.
constexpr const char* MkdirSda1SysCommand[2] = {"mkdir -p /media/sda1 && echo Done",
                                                "mkdir -p /media/mmcblk1p1 && echo Done"};
constexpr const char* MkdirSdb1SysCommand[2] = {"mkdir -p /media/sdb1 && echo Done",
                                                "mkdir -p /media/mmcblk1p1 && echo Done"};
constexpr const char* MountSda1SysCommand[2] = {
    "mount -v -o shortname=winnt /dev/sda1 /media/sda1 && echo Done",
    "mount -v -o shortname=winnt /dev/mmcblk1p1 /media/mmcblk1p1 && echo Done"};
constexpr const char* MountSdb1SysCommand[2] = {
    "mount -v -o shortname=winnt /dev/sdb1 /media/sdb1 && echo Done",
    "mount -v -o shortname=winnt /dev/mmcblk1p1 /media/mmcblk1p1 && echo Done"};
constexpr const char* MountSda1RspSysCommand[2] = {"mount: /dev/sda1 mounted", "mount: /dev/mmcblk1p1 mounted"};
constexpr const char* MountSdb1RspSysCommand[2] = {"mount: /dev/sdb1 mounted", "mount: /dev/mmcblk1p1 mounted"};
constexpr const char* MountPointSda1SysCommand[2] = {"mountpoint /media/sda1", "mountpoint /media/mmcblk1p1"};
constexpr const char* MountPointSdb1SysCommand[2] = {"mountpoint /media/sdb1", "mountpoint /media/mmcblk1p1"};
constexpr const char* MountPointSda1RspSysCommand[2] = {"/media/sda1 is a mountpoint",
                                                        "/media/mmcblk1p1 is a mountpoint"};
constexpr const char* MountPointSdb1RspSysCommand[2] = {"/media/sdb1 is a mountpoint",
                                                        "/media/mmcblk1p1 is a mountpoint"};
constexpr const char* SyncSysCommand = "sync && echo Done";
constexpr const char* UmountSda1SysCommand[2] = {"umount -v /dev/sda1 2>&1", "umount -v /dev/mmcblk1p1 2>&1"};
constexpr const char* UmountSdb1SysCommand[2] = {"umount -v /dev/sdb1 2>&1", "umount -v /dev/mmcblk1p1 2>&1"};
constexpr const char* UmountSda1RspSysCommand[2] = {"umount: /media/sda1 (/dev/sda1) unmounted",
                                                    "umount: /media/mmcblk1p1 (/dev/mmcblk1p1) unmounted"};
constexpr const char* UmountSdb1RspSysCommand[2] = {"umount: /media/sdb1 (/dev/sdb1) unmounted",
                                                    "umount: /media/mmcblk1p1 (/dev/mmcblk1p1) unmounted"};
constexpr const char* RmdirSda1SysCommand[2] = {"rmdir /media/sda1 && echo Done",
                                                "rmdir /media/mmcblk1p1 && echo Done"};
constexpr const char* RmdirSdb1SysCommand[2] = {"rmdir /media/sdb1 && echo Done",
                                                "rmdir /media/mmcblk1p1 && echo Done"};

// The import folder of the upgrade files and its staging folder, on the same
// file system so that one rename puts the staged copy in its place.
constexpr const char* ImportFolder = "/home/user/Import";
constexpr const char* ImportStaging = "/home/user/Import.new";
constexpr const char* ImportAside = "/home/user/Import.old";
constexpr const char* ClearStagingSysCommand = "rm -rf /home/user/Import.new /home/user/Import.old && echo Done";

// Commands on the mounted drive; %s is the mount folder chosen for the operation.
constexpr const char* ImportSysCommand = "cp -f -v -r %s/Import /home/user/Import.new >&2 && echo Done";
constexpr const char* MakeExportDirectorySysCommand = "mkdir -p %s/Export";

struct LogFolder {
    unsigned char bit;
    const char* exportCommand;  // %s is the mount folder
    const char* deleteCommand;  // null: never deleted
};

// In the order the logs are copied and deleted.
constexpr LogFolder LogFolders[] = {
    {LOG_SELECT_TRANS, "cp -f -v -r /root/Trans_Log %s/Export && echo Done",
     "rm -f -v -r /root/Trans_Log && echo Done"},
    {LOG_SELECT_MESSAGE, "cp -f -v -r /root/Message_Log %s/Export && echo Done",
     "rm -f -v -r /root/Message_Log && echo Done"},
    {LOG_SELECT_AUDIT, "cp -f -v -r /root/Audit_Log %s/Export && echo Done", nullptr},
    {LOG_SELECT_WATER, "cp -f -v -r /root/Water_Log %s/Export && echo Done",
     "rm -f -v -r /root/Water_Log && echo Done"},
    {LOG_SELECT_SMART, "cp -f -v -r /root/Smart_Log %s/Export && echo Done",
     "rm -f -v -r /root/Smart_Log && echo Done"},
    {LOG_SELECT_DP, "cp -f -v -r /root/dP_Log %s/Export && echo Done", "rm -f -v -r /root/dP_Log/ && echo Done"},
};
constexpr unsigned char kExportableLogs = 0x3F;
constexpr unsigned char kDeletableLogs = 0x3B;

// The commands of one drive, in the partition variant chosen for it.
struct DriveVariant {
    const char* mountFolder;
    const char* mkdir;
    const char* mount;
    const char* mountRsp;
    const char* mountPoint;
    const char* mountPointRsp;
    const char* umount;
    const char* umountRsp;
    const char* rmdir;
};

constexpr const char* MountFolders[2][2] = {{"/media/sda1", "/media/mmcblk1p1"}, {"/media/sdb1", "/media/mmcblk1p1"}};

// The stick uses sdb1 only while the hot-plug watch runs and found sdb1.
DriveVariant choose_variant(unsigned char drive)
{
    long disk = USB_DISK_NOT_PROBED;
    (void)GetUSBDiskStatus(&disk);
    const bool sdb1 = GetOSNotifyStatus() == OS_NOTIFY_RUNNING && disk == USB_DISK_SDB1;
    if (sdb1)
        return {MountFolders[1][drive],        MkdirSdb1SysCommand[drive],      MountSdb1SysCommand[drive],
                MountSdb1RspSysCommand[drive], MountPointSdb1SysCommand[drive], MountPointSdb1RspSysCommand[drive],
                UmountSdb1SysCommand[drive],   UmountSdb1RspSysCommand[drive],  RmdirSdb1SysCommand[drive]};
    return {MountFolders[0][drive],        MkdirSda1SysCommand[drive],      MountSda1SysCommand[drive],
            MountSda1RspSysCommand[drive], MountPointSda1SysCommand[drive], MountPointSda1RspSysCommand[drive],
            UmountSda1SysCommand[drive],   UmountSda1RspSysCommand[drive],  RmdirSda1SysCommand[drive]};
}

// Runs a command pattern with its %s replaced by the mount folder. The
// folder names are our own constants, so nothing from outside reaches the
// command text.
unsigned char exec_on_drive(const char* pattern, const DriveVariant& variant, const char* suc)
{
    std::string command = pattern;
    const size_t at = command.find("%s");
    if (at != std::string::npos)
        command.replace(at, 2, variant.mountFolder);
    return ExecSysCommand(command.c_str(), suc, nullptr, 0);
}

unsigned char mount_drive(const DriveVariant& variant)
{
    unsigned char rc = ExecSysCommand(variant.mkdir, DoneRspSysCommand, nullptr, 0);
    if (rc == 0)
        rc = ExecSysCommand(variant.mount, variant.mountRsp, nullptr, 0);
    if (rc == 0)
        rc = ExecSysCommand(variant.mountPoint, variant.mountPointRsp, nullptr, 0);
    return rc;
}

unsigned char unmount_drive(const DriveVariant& variant)
{
    if (ExecSysCommand(variant.mountPoint, variant.mountPointRsp, nullptr, 0) != 0)
        return SYS_COMMAND_OK;  // not mounted: nothing to do
    unsigned char rc = ExecSysCommand(SyncSysCommand, DoneRspSysCommand, nullptr, 0);
    if (rc == 0) {
        char response[48];
        rc = ExecSysCommand(variant.umount, variant.umountRsp, response, sizeof response);
    }
    if (rc == 0)
        rc = ExecSysCommand(variant.rmdir, DoneRspSysCommand, nullptr, 0);
    return rc;
}

// Puts the staged copy in the import folder's place: one exchange of the two
// names, after which the old contents stand at the staging name; a plain
// rename when there is no import folder yet. A file system that cannot
// exchange gets two renames (the old folder set aside first), the first
// undone when the second fails. False when the import folder is as it was.
bool swap_in_staging()
{
    const std::string staged = qv_path(ImportStaging);
    const std::string import = qv_path(ImportFolder);
    struct stat st { };
    if (::stat(staged.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, import.c_str(), RENAME_EXCHANGE) == 0)
        return true;
    if (errno == ENOENT)
        return ::rename(staged.c_str(), import.c_str()) == 0;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    const std::string aside = qv_path(ImportAside);
    if (::rename(import.c_str(), aside.c_str()) != 0)
        return false;
    if (::rename(staged.c_str(), import.c_str()) != 0) {
        (void)::rename(aside.c_str(), import.c_str());
        return false;
    }
    return true;
}

// No log file may be written while its folder is copied or deleted.
void stop_loggers()
{
    audit_log_shutdown();
    dp_log_shutdown();
    message_log_shutdown();
    smart_log_shutdown();
    water_log_shutdown();
}

void start_loggers()
{
    audit_log_startup();
    dp_log_startup();
    message_log_startup();
    smart_log_startup();
    water_log_startup();
}

}  // namespace

const char* RemovableDriveFolder(unsigned char drive)
{
    if (drive > REMOVABLE_DRIVE_SD)
        return nullptr;
    return choose_variant(drive).mountFolder;
}

unsigned char MountRemovableDrive(unsigned char drive)
{
    if (drive > REMOVABLE_DRIVE_SD)
        return REMOVABLE_DRIVE_BAD_MOUNT;
    return mount_drive(choose_variant(drive));
}

unsigned char UnmountRemovableDrive(unsigned char drive)
{
    if (drive > REMOVABLE_DRIVE_SD)
        return SYS_COMMAND_FAILED;
    return unmount_drive(choose_variant(drive));
}

unsigned char ImportKD7000UpgradeFiles(unsigned char drive)
{
    if (drive > REMOVABLE_DRIVE_SD)
        return SYS_COMMAND_FAILED;
    const DriveVariant variant = choose_variant(drive);
    unsigned char rc = mount_drive(variant);
    if (rc != 0)
        return rc;
    // A staging folder left by an import that was cut short goes first: the
    // copy must not land inside it.
    rc = ExecSysCommand(ClearStagingSysCommand, DoneRspSysCommand, nullptr, 0);
    if (rc == 0)
        rc = exec_on_drive(ImportSysCommand, variant, DoneRspSysCommand);
    (void)unmount_drive(variant);
    if (rc == 0 && !swap_in_staging())
        rc = SYS_COMMAND_FAILED;
    // What stands at the staging names now is a failed copy or the old
    // import folder: neither is kept.
    (void)ExecSysCommand(ClearStagingSysCommand, DoneRspSysCommand, nullptr, 0);
    return rc;
}

unsigned char ExportLogFiles(unsigned char drive, unsigned char logType)
{
    if (drive > REMOVABLE_DRIVE_SD)
        return SYS_COMMAND_FAILED;
    if ((logType & kExportableLogs) == 0)
        return SYS_COMMAND_OK;

    stop_loggers();
    const DriveVariant variant = choose_variant(drive);
    unsigned char rc = mount_drive(variant);
    if (rc == 0) {
        (void)exec_on_drive(MakeExportDirectorySysCommand, variant, nullptr);
        for (const LogFolder& log : LogFolders)
            if (rc == 0 && (logType & log.bit) != 0)
                rc = exec_on_drive(log.exportCommand, variant, DoneRspSysCommand);
        const unsigned char unmounted = unmount_drive(variant);
        if (rc == 0)
            rc = unmounted;
    }
    start_loggers();
    return rc;
}

unsigned char DeleteLogFiles(unsigned char logType)
{
    if ((logType & kDeletableLogs) == 0)
        return SYS_COMMAND_OK;

    stop_loggers();
    unsigned char rc = SYS_COMMAND_OK;
    for (const LogFolder& log : LogFolders)
        if (rc == 0 && log.deleteCommand && (logType & log.bit) != 0)
            rc = ExecSysCommand(log.deleteCommand, DoneRspSysCommand, nullptr, 0);
    start_loggers();
    return rc;
}
