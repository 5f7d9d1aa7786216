// The screens' log pages, transaction file list, disk and directory figures,
// directory listings and configuration files. All run on the GUI thread and
// block its pass while they run.
//
// Texts go into the caller's buffers of the sizes given here; a text that
// does not fit is cut and terminated.
#pragma once

#include <cstdint>
#include <dirent.h>

// ---- Log pages ----
// A first page opens a view of one log; a next page moves on. 0 when a page
// is ready, 1 otherwise (no such log, no file, no further page, no memory).
uint8_t EWAuditLogGetFirstScreen(uint32_t maxBuffer, uint32_t maxLines);
uint8_t EWAuditLogGetNextScreen();
uint8_t EWMessageLogGetFirstScreen(const char* startDate, const char* startTime, const char* endDate,
                                   const char* endTime, uint32_t messageType, uint32_t maxBuffer, uint32_t maxLines);
uint8_t EWMessageLogGetNextScreen();
// The file of row index (0-7) of the current transaction list page; 1 for
// another index or a row without a file.
uint8_t EWTransactionLogGetFirstScreen(uint8_t index, uint32_t maxBuffer, uint32_t maxLines);
uint8_t EWTransactionLogGetNextScreen();
uint8_t EWWaterLogGetFirstScreen(uint32_t maxBuffer, uint32_t maxLines);
uint8_t EWWaterLogGetNextScreen();
uint8_t EWSmartLogGetFirstScreen(uint32_t maxBuffer, uint32_t maxLines);
uint8_t EWSmartLogGetNextScreen();
uint8_t EWdPLogGetFirstScreen(uint32_t maxBuffer, uint32_t maxLines);
uint8_t EWdPLogGetNextScreen();
uint8_t EWGetPreviousLogScreen();
uint8_t EWCloseLogScreen();
// The page's text into buffer, which holds kDisplayBufferSize bytes: copied
// up to its terminator, the rest zero-filled.
inline constexpr unsigned kDisplayBufferSize = 1096;
void EWGetDisplayBuffer(char* buffer);
bool EWIsFirstLogScreen();
bool EWIsLastLogScreen();
// Prints the whole log being viewed: 0 queued or no printer, 1 failed.
uint8_t EWPrintLogData();
// Discards a prepared printout; 0.
uint8_t EWAbortPrintLogData();

// ---- Transaction file list ----
uint8_t EWGetFirstListTrans(uint32_t maxLineWidth, uint32_t maxLines);
uint8_t EWGetNextListTrans();
uint8_t EWGetPreviousListTrans();
uint8_t EWCloseTransList();
// The display text of row index (0-7) into buffer (kTransTextSize bytes);
// empty for another index.
inline constexpr unsigned kTransTextSize = 33;
void EWGetTransFileBuffer(uint8_t index, char* buffer);
bool EWIsFirstTransactionList();
bool EWIsLastTransactionList();

// ---- Disk and directory figures ----
// The root file system's size, available and used space in KiB and the used
// percentage, as decimal texts in buffers of kFigureTextSize bytes.
inline constexpr unsigned kFigureTextSize = 65;
void EWGetDiskStatistics(char* driveSize, char* available, char* used, char* usePercent);
// The bytes of the files directly in a directory (logical path), as a
// decimal text in out (kDirectorySizeText bytes: any 64-bit size, its sign
// and the terminator).
inline constexpr unsigned kDirectorySizeText = 21;
void EWGetDirectorySize(const char* path, char* out);

// ---- Directory listing ----
// Lists the regular files of a directory (logical path; a device name /dev/X
// is the drive mounted at "/media/X") whose name ends in ".gz", ".tar" or
// fileExtension, in alphabetical order; the USB stick and, unless the
// register booted from it, the SD card are mounted for the listing; the
// watchdog credit is renewed at least every second while it runs. Returns
// the number of entries.
uint32_t EWGetDirectoryContents(const char* directoryName, const char* fileExtension);
// The name of entry fileIndex of the last listing, valid until the next
// listing; empty beyond it.
const char* EWGetFileName(uint32_t fileIndex);
// The listing's filter: 1 to keep an entry.
int parseExt(const struct dirent* entry);

// ---- Configuration and upload ----
// The JSON configuration file of a drive (0 the USB stick, 1 the SD card):
// loaded, after a Clear All with clearAll, or saved (dataSet 0 the whole,
// 1 the reduced set). Loading may hand back an error text listing the
// refused entries, which the caller frees; the result is then not 0.
uint8_t EWLoadJSONConfiguration(const char* fileName, uint8_t drive, bool clearAll, char** errorText);
uint8_t EWSaveJSONConfiguration(const char* fileName, uint8_t dataSet, uint8_t drive);
// Starts the upload of the exported transaction file when a port has the FTP
// service. False when the settings it needs (a user name and a destination)
// are not there: the upload then ends at once, and only the message log
// says why.
bool EWSendCompTranViaFTP();
