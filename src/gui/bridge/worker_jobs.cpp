// The worker jobs and the maintenance natives.
//
// An upgrade is installed only when its file passes its signature check
// again on the job's own thread: the file the operator had checked may have
// been replaced since (another import, a file swapped while the dialogs
// asked), and a signed archive is unwrapped anew by that check, so what is
// installed is what the check found signed.
//
// The signature check the browser asks for runs on the GUI thread and may
// take longer than one watchdog credit (gpg on a large archive): while it
// runs, the credit is renewed every second.
//
// A drive walk hands its figures over in one slot under a mutex of its own:
// the walk fills it when it ends, the device's poll empties it. At most one
// walk runs at a time, so a page that stays open walks the drive again as
// soon as the poll has taken the last figures, never two walks at once.
#include "gui/bridge/worker_jobs.h"

#include "fields/access/pseudo_system_information.h"
#include "foundation/db/mariadb.h"
#include "foundation/db/register_database.h"
#include "foundation/os/threads.h"
#include "foundation/os/ticks.h"
#include "foundation/os/watchdog_credit.h"
#include "foundation/system/removable_drive.h"
#include "foundation/system/software_packages.h"
#include "foundation/util/string_helpers.h"
#include "gui/bridge/file_natives.h"
#include "gui/bridge/native_entry_points.h"
#include "link/services/firmware_transfer.h"
#include "platform/root_prefix.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>

namespace {

constexpr const char* kThreadName = "EWWorkerThread";
constexpr int kThreadPriority = 10;
constexpr size_t kThreadStack = 32768;
constexpr unsigned kStartPauseMs = 50;
constexpr uint8_t kCannotStart = 216;
constexpr uint8_t kNotListed = 113;
constexpr uint8_t kConnectionOpen = 26;
constexpr const char* kUpgradeScriptOutput = "/home/user/Import/kx_update/custom_script.txt";
constexpr unsigned kScriptLine = 256;  // 255 characters and the terminator
// The watchdog credit kept up during a signature check on the GUI thread.
constexpr uint32_t kWatchdogMs = 5000;

// A job as its thread gets it. The upgrade file's name is taken from the
// listing when the job is asked for: the listing belongs to the GUI thread,
// which may list another folder while the job runs.
struct Job {
    EWWorkerOperationDetail detail;
    std::string fileName;
};

// One job at a time: a job asked for while another runs waits for it.
std::mutex JobMutex;

constexpr const char* kWalkThreadName = "EWDriveWalk";

// A drive walk as its thread gets it.
struct DriveWalk {
    bool disk;
    uint32_t count;
    std::string folders[kDriveWalkFolders];
};

// The hand-over of the drive walks. Plain data, so that a walk still running
// when the program ends finds it in place.
std::mutex WalkMutex;
bool WalkRunning = false;
bool WalkEnded = false;
DriveWalkFigures WalkFigures{};

// A program that ends with a walk still running waits for it (a few
// seconds at most) before its static objects go, the root prefix the walk
// reads among them. The register itself ends with _exit, which runs no exit
// handlers: its walk ends with the process.
constexpr unsigned kExitWaitMs = 5000;
bool ExitWaitRegistered = false;

void WaitForWalkAtExit()
{
    for (unsigned waited = 0; waited < kExitWaitMs; ++waited) {
        {
            std::lock_guard lock(WalkMutex);
            if (!WalkRunning)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void* EWDriveWalkThread(void* arg)
{
    std::unique_ptr<DriveWalk> walk(static_cast<DriveWalk*>(arg));
    DriveWalkFigures figures{};
    {
        std::lock_guard lock(JobMutex);
        figures.disk = walk->disk;
        if (walk->disk)
            EWGetDiskStatistics(figures.drive[0], figures.drive[1], figures.drive[2], figures.drive[3]);
        figures.folders = walk->count;
        for (uint32_t i = 0; i < walk->count; ++i)
            EWGetDirectorySize(walk->folders[i].c_str(), figures.sizes[i]);
    }
    walk.reset();
    std::lock_guard lock(WalkMutex);
    WalkFigures = figures;
    WalkEnded = true;
    WalkRunning = false;
    return nullptr;
}

// Installs an upgrade file that passes its signature check now; a file that
// fails it is refused with the check's code and nothing is installed.
uint8_t install(const std::string& fileName)
{
    const uint8_t verified = VerifyKD7000(fileName.c_str());
    if (verified != 0)
        return verified;
    return UpgradeKD7000(fileName.c_str(), true);
}

uint8_t run(const Job& job)
{
    const uint8_t logType = static_cast<uint8_t>(job.detail.logType);
    switch (job.detail.workID) {
    case EW_WORK_DELETE_LOGS: return DeleteLogFiles(logType);
    // A number that names no listed file installs nothing, and says so.
    case EW_WORK_UPGRADE: return job.fileName.empty() ? kNotListed : install(job.fileName);
    case EW_WORK_IMPORT: return ImportKD7000UpgradeFiles(job.detail.drive);
    case EW_WORK_EXPORT_LOGS: return ExportLogFiles(job.detail.drive, logType);
    default: return 0;
    }
}

void* EWWorkerThread(void* arg)
{
    // The job belongs to this thread, whatever way it ends.
    std::unique_ptr<Job> job(static_cast<Job*>(arg));
    uint8_t result = 0;
    {
        std::lock_guard lock(JobMutex);
        result = run(*job);
    }
    job.reset();
    ew_async_return(result);
    return nullptr;
}

void start(uint8_t workID, uint32_t fileNum, uint32_t logType, uint8_t drive)
{
    EWWorkerOperationDetail detail{};
    detail.workID = workID;
    detail.fileNum = fileNum;
    detail.logType = logType;
    detail.drive = drive;
    (void)EWStartWorkThread(&detail);
}

}  // namespace

uint8_t EWStartWorkThread(const EWWorkerOperationDetail* detail)
{
    if (!detail)
        return 0;
    std::unique_ptr<Job> job(new (std::nothrow) Job{*detail, {}});
    if (!job) {
        // The screen waiting for this job hears that it never started.
        ew_async_return(kCannotStart);
        return 0;
    }
    if (detail->workID == EW_WORK_UPGRADE)
        job->fileName = EWGetFileName(detail->fileNum);
    qv_thread_handle_t thread;
    if (qv_thread_create(&thread, EWWorkerThread, kThreadName, kThreadPriority, kThreadStack, job.get()) != 0) {
        ew_async_return(kCannotStart);
        return 0;
    }
    (void)job.release();
    qv_ticks_delay_msec(kStartPauseMs);
    return 0;
}

void EWDeleteLogFiles(uint8_t logType) { start(EW_WORK_DELETE_LOGS, 0, logType, 0); }

void EWUpgradeKD7000(uint32_t fileNum) { start(EW_WORK_UPGRADE, fileNum, 0, 0); }

void EWMountDrive(uint8_t drive) { start(EW_WORK_IMPORT, 0, 0, drive); }

void EWExportLogFiles(uint8_t drive, uint32_t logType) { start(EW_WORK_EXPORT_LOGS, 0, logType, drive); }

bool EWStartDriveWalk(bool disk, const char* const* folders, uint32_t count)
{
    if (count > kDriveWalkFolders || (count != 0 && !folders) || (!disk && count == 0))
        return false;
    std::unique_ptr<DriveWalk> walk(new (std::nothrow) DriveWalk{disk, count, {}});
    if (!walk)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        walk->folders[i] = folders[i] ? folders[i] : "";
    std::lock_guard lock(WalkMutex);
    if (WalkRunning)
        return false;
    if (!ExitWaitRegistered)
        ExitWaitRegistered = std::atexit(WaitForWalkAtExit) == 0;
    qv_thread_handle_t thread;
    if (qv_thread_create(&thread, EWDriveWalkThread, kWalkThreadName, kThreadPriority, kThreadStack, walk.get()) != 0)
        return false;
    (void)walk.release();
    WalkRunning = true;
    return true;
}

bool EWTakeDriveWalk(DriveWalkFigures* figures)
{
    if (!figures)
        return false;
    std::lock_guard lock(WalkMutex);
    if (!WalkEnded)
        return false;
    *figures = WalkFigures;
    WalkEnded = false;
    return true;
}

uint8_t EWVerifyKD7000(uint32_t fileNum)
{
    const std::string name = EWGetFileName(fileNum);
    if (name.empty())
        return kNotListed;
    const WatchdogCreditKeeper credit(kWatchdogMs);
    return VerifyKD7000(name.c_str());
}

uint8_t EWCheckKD7010Upgrade() { return CheckKD7010Upgrade(); }

uint8_t EWCheckKD7011Upgrade(uint8_t sdxIX) { return CheckKD7011Upgrade(sdxIX); }

void EWLoadKD7010FactoryImage(bool mustLoad) { (void)LoadKD7010FactoryImage(mustLoad, ew_flash_progress); }

void EWLoadKD7011FactoryImage(uint8_t sdxIX, bool mustLoad)
{
    (void)LoadKD7011FactoryImage(sdxIX, mustLoad, ew_flash_progress);
}

uint8_t EWKD7010TransferResult() { return KD7010TransferResult(); }
uint8_t EWKD7011TransferResult() { return KD7011TransferResult(); }

bool EWUpgradeErrorMessage(char* buffer)
{
    if (!buffer)
        return false;
    FILE* file = std::fopen(qv_path(kUpgradeScriptOutput).c_str(), "re");
    if (!file)
        return false;
    bool found = false;
    char line[kScriptLine];
    while (std::fgets(line, sizeof line, file)) {
        if (std::strstr(line, "failed")) {
            // One line end, the message's own: the line's is dropped.
            line[std::strcspn(line, "\r\n")] = '\0';
            std::snprintf(buffer, kUpgradeErrorSize, "Error:%s\n", line);
            found = true;
        }
    }
    std::fclose(file);
    return found;
}

uint8_t GetMariaDBVersion(char* buffer, bool)
{
    const uint8_t rc = StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable);
    if (rc != 0 && rc != kConnectionOpen) {
        strncpy0(buffer, "Not Installed", kVersionTextSize);
        return rc;
    }
    (void)QVMDBGetMDBVersion(buffer, kVersionTextSize);
    if (rc == kConnectionOpen)
        return kConnectionOpen;
    (void)StopDatabase();
    return 0;
}

uint8_t GetBrandNewVersion(char* buffer, bool sdk) { return GetBrandVersion(buffer, sdk); }
