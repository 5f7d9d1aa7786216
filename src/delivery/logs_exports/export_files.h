// The transaction export files in the export folder, and what the exports and
// their upload share.
//
// An export appends the finished transaction to the file of its format; the
// upload sends that file to the operator's server. Both hold ExportFilesLock
// while they touch a file: the upload only to move the file aside (renamed,
// so the next export starts a new file), the export for the whole append. So
// a transaction is in exactly one of the files, is never cut in two by the
// move, and is sent once.
//
// The aside file stays until the server holds all of it. Beside it the
// upload keeps the size the server's file had before the first attempt, so a
// later attempt (also after a restart) sends only the bytes the server does
// not hold yet.
#pragma once

#include <cstdint>
#include <mutex>

inline constexpr const char* ExportDirectory = "/home/user/Export";

struct ExportFileNames {
    const char* path;       // the file the exports append to
    const char* shortName;  // its name in the server folder
    const char* asidePath;  // where the upload moves it to send it
    const char* sizePath;   // the server file's size before the first attempt
};

// The files of the formats JSON, XML and CSV.
inline constexpr int kExportFormats = 3;
extern const ExportFileNames ExportFiles[kExportFormats];

// The file of a FileFormatCompTran value: 2 XML, 3 CSV, anything else JSON.
const ExportFileNames& ExportFileOfFormat(uint8_t fileFormat);

std::mutex& ExportFilesLock();
