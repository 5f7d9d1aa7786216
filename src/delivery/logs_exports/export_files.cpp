// The export files' names and lock (delivery/logs_exports/export_files.h).
#include "delivery/logs_exports/export_files.h"

// Keeps the export paths in one table, ordered JSON, XML, CSV, with a lookup by format value and
// the single mutex that exports and upload share.
const ExportFileNames ExportFiles[kExportFormats] = {
    {"/home/user/Export/KxTransaction.json", "KxTransaction.json", "/home/user/Export/KxTransaction.json.sending",
     "/home/user/Export/KxTransaction.json.sending.size"},
    {"/home/user/Export/KxTransaction.xml", "KxTransaction.xml", "/home/user/Export/KxTransaction.xml.sending",
     "/home/user/Export/KxTransaction.xml.sending.size"},
    {"/home/user/Export/KxTransaction.csv", "KxTransaction.csv", "/home/user/Export/KxTransaction.csv.sending",
     "/home/user/Export/KxTransaction.csv.sending.size"},
};

const ExportFileNames& ExportFileOfFormat(uint8_t fileFormat)
{
    switch (fileFormat) {
    // Format values run one above the table rows: 2 is row 1, while 0, 1 or 9 give row 0.
    case 2: return ExportFiles[1];
    case 3: return ExportFiles[2];
    default: return ExportFiles[0];
    }
}

std::mutex& ExportFilesLock()
{
    // Built on the first call, which C++ makes thread-safe.
    static std::mutex lock;
    return lock;
}
