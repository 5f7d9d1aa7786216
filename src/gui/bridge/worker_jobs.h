// Long jobs of the screens and the maintenance natives: deleting and
// exporting log folders, importing upgrade files from a drive and installing
// an upgrade run on a worker thread, whose result code reaches the GUI
// through ew_async_return; the board firmware loads run on the board link
// and report their progress through ew_flash_progress. Beside them: the
// firmware version checks, the signature check of a listed upgrade file, the
// upgrade script's error, and the version texts of the database server and
// the branding package.
//
// Jobs run one at a time, in the order they were asked for, each on a
// thread of its own, and each reports its result when it ends; a job that
// cannot be started reports 216.
//
// The drive walk is a job of its own kind: the figures of the drive footer
// (the root file system's and the log folders' sizes), which a walk of
// thousands of files makes too slow for the GUI thread's poll. It takes its
// turn with the other jobs, reports nothing through ew_async_return (a
// screen may be waiting there for a log export), and leaves its figures for
// the device's poll to take.
#pragma once

#include <cstdint>

#include "gui/bridge/file_natives.h"

// The jobs.
enum : uint8_t {
    EW_WORK_DELETE_LOGS = 0,
    EW_WORK_UPGRADE = 1,
    EW_WORK_IMPORT = 2,
    EW_WORK_EXPORT_LOGS = 3,
};

// A job as the screens ask for it. logType holds log folders as bits (0x01
// transaction, 0x02 message, 0x04 audit (export only), 0x08 water, 0x10
// smart pump, 0x20 differential pressure); drive 0 is the USB stick, 1 the
// SD card; fileNum indexes the last directory listing.
struct EWWorkerOperationDetail {
    uint32_t fileNum;
    uint8_t workID;
    uint32_t logType;
    uint8_t drive;
    uint8_t ioIX;
    uint8_t calibration;
};

// Starts a job; always 0 (the result comes later).
uint8_t EWStartWorkThread(const EWWorkerOperationDetail* detail);
void EWDeleteLogFiles(uint8_t logType);
// Installs listed upgrade file fileNum and restarts the register; a number
// outside the listing installs nothing and reports 113. The file's signature
// is checked again first: a file that fails it now reports the check's code
// and is not installed.
void EWUpgradeKD7000(uint32_t fileNum);
// Imports the upgrade files of a drive.
void EWMountDrive(uint8_t drive);
void EWExportLogFiles(uint8_t drive, uint32_t logType);

// The figures of one drive walk: the root file system's size, available and
// used space and use percentage as EWGetDiskStatistics gives them (when
// disk is set), and the sizes of the folders asked for, in their order, as
// EWGetDirectorySize gives them.
inline constexpr unsigned kDriveWalkFolders = 5;
struct DriveWalkFigures {
    bool disk;
    char drive[4][kFigureTextSize];
    uint32_t folders;
    char sizes[kDriveWalkFolders][kDirectorySizeText];
};
// Starts a walk of the drive figures (disk) and of up to kDriveWalkFolders
// folders (logical paths, copied), on a thread of its own. False, and
// nothing started, while the last walk has not ended, when nothing is asked
// for, or when the thread cannot be started.
bool EWStartDriveWalk(bool disk, const char* const* folders, uint32_t count);
// The figures of the last walk that ended, once: false while no walk has
// ended since the last call.
bool EWTakeDriveWalk(DriveWalkFigures* figures);

// The signature check of listed upgrade file fileNum: 0 valid, 113 outside
// the listing. The watchdog credit is renewed every second while it runs.
uint8_t EWVerifyKD7000(uint32_t fileNum);
// 201 when the board's firmware is not this program's version, 0 when it is,
// or the version read's code.
uint8_t EWCheckKD7010Upgrade();
uint8_t EWCheckKD7011Upgrade(uint8_t sdxIX);
// Starts a board's firmware load (when needed, or always with mustLoad);
// the progress comes through ew_flash_progress.
void EWLoadKD7010FactoryImage(bool mustLoad);
void EWLoadKD7011FactoryImage(uint8_t sdxIX, bool mustLoad);
// The outcome of the board's last firmware load: 0 while nothing failed,
// else the code of the step that failed (a load that could not start, or an
// image that did not go over whole). Set before the load is reported done.
uint8_t EWKD7010TransferResult();
uint8_t EWKD7011TransferResult();
// The last line of the upgrade script's output that reports a failure, as
// "Error:<line>\n" (the line without its own line end) in buffer
// (kUpgradeErrorSize bytes); false, with the buffer untouched, when there is
// none.
inline constexpr unsigned kUpgradeErrorSize = 263;
bool EWUpgradeErrorMessage(char* buffer);
// The database server's version, cut at its first '-', in buffer
// (kVersionTextSize bytes); "Not Installed" and the start's code when the
// database cannot be reached, 26 when this thread's connection was open
// already, else 0.
inline constexpr unsigned kVersionTextSize = 49;
uint8_t GetMariaDBVersion(char* buffer, bool sdk);
// The branding package's version text (17 bytes).
uint8_t GetBrandNewVersion(char* buffer, bool sdk);
