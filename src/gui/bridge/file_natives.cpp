// Log pages, the transaction file list, disk and directory figures and the
// directory listing of the screens.
#include "gui/bridge/file_natives.h"

#include "delivery/logs_exports/export_upload.h"
#include "delivery/logs_exports/log_printouts.h"
#include "delivery/logs_exports/log_views.h"
#include "delivery/printing/printer_status.h"
#include "fields/access/field_utilities.h"
#include "fields/config/configuration_file.h"
#include "foundation/drivers/board_nodes.h"
#include "foundation/os/watchdog_credit.h"
#include "foundation/system/removable_drive.h"
#include "foundation/util/string_helpers.h"
#include "platform/root_prefix.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr uint32_t kWatchdogMs = 5000;
// A long scan of a drive renews the watchdog credit this often (a renewal
// at every entry would cost more than the scan).
constexpr auto kRenewalPeriod = std::chrono::seconds(1);
// The folders the screens name the drives by. The stick is mounted on
// /media/sdb1 instead when the hot-plug watch found it there.
constexpr const char* USBDrive = "/media/sda1";
constexpr const char* USBDriveSdb1 = "/media/sdb1";
constexpr const char* SDDrive = "/media/mmcblk1p1";

// The last listing, in alphabetical order; its extension, and the machine
// path of the folder it listed (for entries whose kind the folder does not
// tell).
std::vector<std::string> FileList;
std::string FileExtension;
std::string ListedFolder;
// When the listing last renewed the watchdog credit.
std::chrono::steady_clock::time_point LastRenewal;

// The log views answer 0 or 1 as an int.
uint8_t result(int rc) { return static_cast<uint8_t>(rc); }

bool begins_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool is_regular_file(const struct dirent* entry)
{
    if (entry->d_type != DT_UNKNOWN)
        return entry->d_type == DT_REG;
    struct stat st { };
    return ::lstat((ListedFolder + "/" + entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Which drive a listing of path mounts: 0 the USB stick, 1 the SD card
// unless the register booted from it (only a listing of the card asks, as
// the question costs a shell step), -1 none.
int drive_for(const std::string& path)
{
    if (begins_with(path, USBDrive) || begins_with(path, USBDriveSdb1))
        return REMOVABLE_DRIVE_USB;
    if (begins_with(path, SDDrive) && !CheckSDCardBoot())
        return REMOVABLE_DRIVE_SD;
    return -1;
}

// The path on the folder the drive was mounted on: a listing of the stick's
// folder must scan the folder the stick is mounted on, whichever the caller
// named it by.
std::string on_mounted_folder(const std::string& path, int drive)
{
    const char* mounted = RemovableDriveFolder(static_cast<unsigned char>(drive));
    if (!mounted)
        return path;
    const char* named = drive == REMOVABLE_DRIVE_SD ? SDDrive
        : begins_with(path, USBDriveSdb1)           ? USBDriveSdb1
                                                    : USBDrive;
    return mounted + path.substr(std::strlen(named));
}

void renew_watchdog()
{
    (void)WDTkick(kWatchdogMs);
    LastRenewal = std::chrono::steady_clock::now();
}

}  // namespace

// ---- Log pages ----

uint8_t EWAuditLogGetFirstScreen(uint32_t maxBuffer, uint32_t maxLines)
{
    return result(AuditLogGetFirstScreen(maxBuffer, maxLines));
}
uint8_t EWAuditLogGetNextScreen() { return result(AuditLogGetNextScreen()); }
uint8_t EWMessageLogGetFirstScreen(const char* startDate, const char* startTime, const char* endDate,
                                   const char* endTime, uint32_t messageType, uint32_t maxBuffer, uint32_t maxLines)
{
    return result(MessageLogGetFirstScreen(startDate, startTime, endDate, endTime, messageType, maxBuffer, maxLines));
}
uint8_t EWMessageLogGetNextScreen() { return result(MessageLogGetNextScreen()); }

uint8_t EWTransactionLogGetFirstScreen(uint8_t index, uint32_t maxBuffer, uint32_t maxLines)
{
    // Only the rows of the list name a file.
    if (index >= kTransListRows)
        return 1;
    char name[sizeof TransactionList[0].transactionID];
    strncpy0(name, TransactionList[index].transactionID, sizeof name);
    return result(TransactionLogGetFirstScreen(name, maxBuffer, maxLines));
}
uint8_t EWTransactionLogGetNextScreen() { return result(TransactionLogGetNextScreen()); }
uint8_t EWWaterLogGetFirstScreen(uint32_t maxBuffer, uint32_t maxLines)
{
    return result(WaterLogGetFirstScreen(maxBuffer, maxLines));
}
uint8_t EWWaterLogGetNextScreen() { return result(WaterLogGetNextScreen()); }
uint8_t EWSmartLogGetFirstScreen(uint32_t maxBuffer, uint32_t maxLines)
{
    return result(SmartLogGetFirstScreen(maxBuffer, maxLines));
}
uint8_t EWSmartLogGetNextScreen() { return result(SmartLogGetNextScreen()); }
uint8_t EWdPLogGetFirstScreen(uint32_t maxBuffer, uint32_t maxLines)
{
    return result(dPLogGetFirstScreen(maxBuffer, maxLines));
}
uint8_t EWdPLogGetNextScreen() { return result(dPLogGetNextScreen()); }
uint8_t EWGetPreviousLogScreen() { return result(GetPreviousLogScreen()); }
uint8_t EWCloseLogScreen() { return result(CloseLogScreen()); }

void EWGetDisplayBuffer(char* buffer)
{
    static_assert(kDisplayBufferSize == kLogDisplayBufferSize);
    std::strncpy(buffer, DisplayLogDataBuffer, kDisplayBufferSize);
    buffer[kDisplayBufferSize - 1] = '\0';
}

bool EWIsFirstLogScreen() { return CurrentScreen == FirstScreen; }
bool EWIsLastLogScreen() { return CurrentScreen == LastScreen; }

uint8_t EWPrintLogData() { return PrintLogData(); }

uint8_t EWAbortPrintLogData()
{
    EndPrintLog();
    return 0;
}

// ---- Transaction file list ----

uint8_t EWGetFirstListTrans(uint32_t maxLineWidth, uint32_t maxLines)
{
    return result(GetFirstListTrans(maxLineWidth, maxLines));
}
uint8_t EWGetNextListTrans() { return result(GetNextListTrans()); }
uint8_t EWGetPreviousListTrans() { return result(GetPreviousListTrans()); }
uint8_t EWCloseTransList() { return result(CloseTransList()); }

void EWGetTransFileBuffer(uint8_t index, char* buffer)
{
    buffer[0] = '\0';
    if (index < kTransListRows)
        strncpy0(buffer, TransactionList[index].displayTransID, kTransTextSize);
}

bool EWIsFirstTransactionList() { return CurrentTransList == FirstTransList; }
bool EWIsLastTransactionList() { return CurrentTransList == LastTransList; }

// ---- Disk and directory figures ----

void EWGetDiskStatistics(char* driveSize, char* available, char* used, char* usePercent)
{
    DiskStatistics ds{};
    (void)GetDiskStatistics(&ds);
    std::snprintf(driveSize, kFigureTextSize, "%lu", static_cast<unsigned long>(ds.driveSize));
    std::snprintf(available, kFigureTextSize, "%lu", static_cast<unsigned long>(ds.available));
    std::snprintf(used, kFigureTextSize, "%lu", static_cast<unsigned long>(ds.used));
    std::snprintf(usePercent, kFigureTextSize, "%u", unsigned(ds.usePercent));
}

void EWGetDirectorySize(const char* path, char* out)
{
    std::snprintf(out, kDirectorySizeText, "%lld", static_cast<long long>(GetDirectorySize(path)));
}

// ---- Directory listing ----

int parseExt(const struct dirent* entry)
{
    if (!entry)
        return 0;
    if (std::chrono::steady_clock::now() - LastRenewal >= kRenewalPeriod)
        renew_watchdog();
    if (!is_regular_file(entry))
        return 0;
    const char* dot = std::strrchr(entry->d_name, '.');
    if (!dot)
        return 0;
    const std::string_view extension(dot);
    if (extension == ".gz" || extension == ".tar")
        return 1;
    return extension == FileExtension && dot != entry->d_name;
}

uint32_t EWGetDirectoryContents(const char* directoryName, const char* fileExtension)
{
    FileList.clear();
    renew_watchdog();

    std::string path = directoryName ? directoryName : "";
    if (begins_with(path, BoardNodes::kDeviceFolder))
        path = "/media/" + path.substr(std::strlen(BoardNodes::kDeviceFolder));

    const int drive = drive_for(path);
    renew_watchdog();
    if (drive >= 0) {
        path = on_mounted_folder(path, drive);
        (void)MountRemovableDrive(static_cast<unsigned char>(drive));
    }

    FileExtension = fileExtension ? fileExtension : "";
    ListedFolder = qv_path(path);
    struct dirent** entries = nullptr;
    const int count = ::scandir(ListedFolder.c_str(), &entries, parseExt, alphasort);
    for (int i = 0; i < count; ++i) {
        FileList.emplace_back(entries[i]->d_name);
        std::free(entries[i]);
    }
    std::free(entries);

    if (drive >= 0)
        (void)UnmountRemovableDrive(static_cast<unsigned char>(drive));
    renew_watchdog();
    return static_cast<uint32_t>(FileList.size());
}

const char* EWGetFileName(uint32_t fileIndex) { return fileIndex < FileList.size() ? FileList[fileIndex].c_str() : ""; }

// ---- Configuration and upload ----

uint8_t EWLoadJSONConfiguration(const char* fileName, uint8_t drive, bool clearAll, char** errorText)
{
    return LoadJSONConfiguration(fileName, drive, clearAll, errorText);
}

uint8_t EWSaveJSONConfiguration(const char* fileName, uint8_t dataSet, uint8_t drive)
{
    return SaveJSONConfiguration(fileName, dataSet, drive);
}

bool EWSendCompTranViaFTP()
{
    const bool complete = FTPSettingsComplete();
    SendCompTranViaFTP();
    return complete;
}
