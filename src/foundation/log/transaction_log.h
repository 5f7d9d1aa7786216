// Transaction log files: one text file per completed delivery in
// /root/Trans_Log, named after the local time of its opening and the caller's
// name tag; the purge of old files and the listing for the log view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <dirent.h>
#include <string>
#include <vector>

// Opens a new file "/root/Trans_Log/YYYYmmdd_HHMMSS_<nameTag>_Trans_Log.log".
// While a previous file is still open, its lines keep going there.
void trans_log_startup(const char* nameTag);
// Closes the open file; nothing happens when none is open.
void trans_log_shutdown();

// One line each: " label value uom". Always 0; dropped while no file is open.
unsigned trans_log_add_string(const char* value, const char* label, const char* uom);
unsigned trans_log_add_signed_int(int value, const char* label, const char* uom);
unsigned trans_log_add_unsigned_int(unsigned value, const char* label, const char* uom);
unsigned trans_log_add_list(uint8_t value, const char* label, const char* uom);
unsigned trans_log_add_double(double value, unsigned precision, const char* label, const char* uom);
unsigned trans_log_add_flow_rate(long value, uint8_t decimals, const char* label, const char* uom);
unsigned trans_log_add_volume(long value, uint8_t decimals, const char* label, const char* uom);

// The name tags of the files in the folder, in no particular order: of each
// file named as trans_log_startup names it, the part between the time of its
// opening and "_Trans_Log.log". Other names are passed over.
std::vector<std::string> trans_log_tags();

// Deletes the files whose name begins with a date more than days days before
// today (both counted in local time); files whose name does not begin with a
// valid date are kept. Always 0.
unsigned trans_log_purge(unsigned days);

// The folder listing shared with the transaction log view.
struct LogDirList {
    int currentFileInDir = 0;
    int numFilesInDir = 0;  // entries of nameList, "." and ".." included; negative when listing failed
    unsigned maxLines = 0;
    size_t maxLineWidth = 0;
    DIR* dirPtr = nullptr;
    struct dirent** nameList = nullptr;
};
extern LogDirList TransList;

// Opens /root/Trans_Log into TransList.dirPtr and lists it by name into
// TransList.nameList; 0, or 1 when it cannot be opened or listed. The open
// folder and the list are the caller's to close and free.
unsigned GetTransactionLogDir();
// Opens /root/Trans_Log/<transFileName> read-only into *fdTrans; 0, or 1
// when the name is empty or the file cannot be opened.
unsigned GetTransactionLogFile(const char* transFileName, int* fdTrans);
