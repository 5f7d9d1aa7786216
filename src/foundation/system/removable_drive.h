// Removable drives: the USB stick (drive 0) and the SD card (drive 1),
// mounted under /media for exports, configuration files and upgrades. Each
// operation runs its steps through the shell command runner and stops at the
// first step that does not report success.
#pragma once

enum : unsigned char {
    REMOVABLE_DRIVE_USB = 0,
    REMOVABLE_DRIVE_SD = 1,
    REMOVABLE_DRIVE_BAD_MOUNT = 254,  // a bad drive number for the mount
};

// Log selection bits of ExportLogFiles and DeleteLogFiles.
enum : unsigned char {
    LOG_SELECT_TRANS = 0x01,    // /root/Trans_Log
    LOG_SELECT_MESSAGE = 0x02,  // /root/Message_Log
    LOG_SELECT_AUDIT = 0x04,    // /root/Audit_Log (never deleted)
    LOG_SELECT_WATER = 0x08,    // /root/Water_Log
    LOG_SELECT_SMART = 0x10,    // /root/Smart_Log
    LOG_SELECT_DP = 0x20,       // /root/dP_Log
};

// The folder the drive is mounted on by the next operation ("/media/sda1",
// "/media/sdb1" when the hot-plug watch found the stick there, or
// "/media/mmcblk1p1"); null for a drive above 1. Files written to the drive
// go below it.
const char* RemovableDriveFolder(unsigned char drive);
// Creates the mount folder, mounts the drive and checks the mount; 0, 212,
// or 254 for a drive above 1. A drive that is already mounted gives 212.
unsigned char MountRemovableDrive(unsigned char drive);
// When the drive is mounted: syncs, unmounts and removes the mount folder;
// 0 (also when it was not mounted) or 212 when a step failed or the drive
// number is above 1.
unsigned char UnmountRemovableDrive(unsigned char drive);
// Replaces /home/user/Import by a copy of the drive's Import folder, made
// beside it and put in its place once whole; 0 or the failing step's code
// (212 for a drive above 1). A failed mount or copy leaves the import folder
// as it was.
unsigned char ImportKD7000UpgradeFiles(unsigned char drive);
// Copies the selected log folders into the drive's Export folder with the
// logs stopped meanwhile; 0 or the first failing step's code.
unsigned char ExportLogFiles(unsigned char drive, unsigned char logType);
// Deletes the selected log folders (never the audit log); 0 or 212.
unsigned char DeleteLogFiles(unsigned char logType);
