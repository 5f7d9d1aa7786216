// The register's use of its database: the start and stop of a thread's
// connection, the start-up validation and migration of the tables, and the
// sensor-board tables that hold one record per configured sensor board.
#include "foundation/db/register_database.h"

#include "foundation/os/watchdog_credit.h"

#include <atomic>
#include <cstdio>
#include <vector>

const char* const DBServer = "localhost";
const char* const DBDatabase = "KD7000";
const char* const DBUser = "QVRdb";
const char* const DBPassword = "BGHst";

namespace {

const char* const Red = "\x1b[31m";
const char* const OnWhite = "\x1b[47m";
const char* const Green = "\x1b[32m";
const char* const Reset = "\x1b[0m";

// Catalogue indexes of the sensor-board tables.
constexpr uint16_t SDXFactTable = 12;
constexpr uint16_t SDXRWTable = 13;
constexpr uint16_t SDXWMTable = 14;

// The records a new sensor board starts with: all zero except the factory
// calibration of the temperature input (100.0 ohms and 128.6 ohms at the
// converter counts 1677889 and 2158028). Each keeps the last board index
// written into it.
SDXFactRecord DefaultSDXFact = [] {
    SDXFactRecord r{};
    r.rtdResist1 = 100.0;
    r.rtdResist2 = 128.6;
    r.rtdADC1 = 1677889;
    r.rtdADC2 = 2158028;
    return r;
}();
SDXRWRecord DefaultSDXRW{};
SDXWMRecord DefaultSDXWM{};

// Set once a start of this process has created the database: its tables are
// all still to be made, and their absence is the normal first start, not a
// fault.
std::atomic<bool> databaseCreated{false};

// Whether every table the last check failed is one that is missing, on a
// database this process created.
bool OnlyNewTablesMissing()
{
    if (!databaseCreated)
        return false;
    for (uint16_t tx = 0; tx < DBTableCount; ++tx) {
        uint8_t code = 0;
        if (QVMDBGetLastReturnCode(tx, &code) != QVMDB_OK || (code != QVMDB_OK && code != QVMDB_TABLE_MISSING))
            return false;
    }
    return true;
}

// Lists the tables whose last result is not 0, in red: each is a difference
// from the catalogue or a failed migration. With newTablesPlain, a table
// missing from a database this process created is listed as plain progress.
void ListTableResults(const char* function, bool newTablesPlain)
{
    for (uint16_t tx = 0; tx < DBTableCount; ++tx) {
        uint8_t code = 0;
        if (uint8_t rc = QVMDBGetLastReturnCode(tx, &code))
            std::printf("%sQVMDBGetLastReturnCode; rc = %u.%s\n", Red, rc, Reset);
        else if (code == QVMDB_TABLE_MISSING && newTablesPlain && databaseCreated)
            std::printf("%s; %-8s rc = %u.\n", function, DBTable[tx].name, code);
        else if (code != 0)
            std::printf("%s%s; %-8s rc = %u.%s\n", Red, function, DBTable[tx].name, code, Reset);
    }
}

// Brings one sensor-board table to numSDXBoards records.
bool SetupSondrixTable(uint16_t tx, uint8_t numSDXBoards, void* defaultRecord, uint8_t* kxIX)
{
    bool ok = true;
    (void)WDTkick(5000);
    uint16_t th = 0;
    if (QVMDBCreateOpenTable(tx, &th) != QVMDB_OK)
        return true;
    unsigned long count = 0;
    if (QVMDBNumRecords(th, &count) != QVMDB_OK)
        ok = false;
    else if (count > numSDXBoards) {
        std::vector<char> record(DBTable[tx].recSize);
        for (unsigned long board = numSDXBoards; board < count; ++board) {
            if (QVMDBReadRecEQ(th, 0, record.data(), static_cast<int>(board)) == QVMDB_OK)
                (void)QVMDBDeleteRec(th);
            (void)WDTkick(5000);
        }
    } else {
        for (unsigned long board = count; board < numSDXBoards; ++board) {
            *kxIX = static_cast<uint8_t>(board);
            (void)QVMDBCreateRec(th, defaultRecord);
            (void)WDTkick(5000);
        }
    }
    if (QVMDBCloseTable(th) != QVMDB_OK)
        ok = false;
    return ok;
}

}  // namespace

uint8_t StartDatabase(const char* server, const char* database, const char* user, const char* password,
                      uint16_t numTables, const TableDefinition* dbTable)
{
    uint8_t rc = QVMDBInitialize();
    if (rc != QVMDB_OK && rc != QVMDB_ALREADY_INITIALIZED)
        return rc;
    rc = QVMDBDatabaseExists(database);
    if (rc == QVMDB_NO_DATABASE) {
        rc = QVMDBCreateDatabase(database);
        if (rc == QVMDB_OK)
            databaseCreated = true;
    }
    if (rc != QVMDB_OK)
        return rc;
    rc = QVMDBUserExists(user);
    if (rc == QVMDB_NO_USER)
        rc = QVMDBCreateUser(user, password, server, database);
    if (rc != QVMDB_OK)
        return rc;
    return QVMDBStartDB(server, database, user, password, numTables, dbTable);
}

uint8_t StopDatabase()
{
    uint8_t rc = QVMDBStopDB();
    if (rc == QVMDB_NOT_INITIALIZED || rc == QVMDB_NO_CONNECTION)
        rc = QVMDB_OK;
    const uint8_t shutdown = QVMDBShutdown();
    if (rc == QVMDB_OK && shutdown != QVMDB_OK && shutdown != QVMDB_SHUTDOWN_NOT_INITIALIZED
        && shutdown != QVMDB_CONNECTION_OPEN)
        rc = shutdown;
    return rc;
}

bool PerformSetupSondrix(uint8_t numSDXBoards)
{
    bool ok = SetupSondrixTable(SDXFactTable, numSDXBoards, &DefaultSDXFact, &DefaultSDXFact.kxIX);
    ok = SetupSondrixTable(SDXRWTable, numSDXBoards, &DefaultSDXRW, &DefaultSDXRW.kxIX) && ok;
    ok = SetupSondrixTable(SDXWMTable, numSDXBoards, &DefaultSDXWM, &DefaultSDXWM.kxIX) && ok;
    return ok;
}

void ValidateDatabaseTables()
{
    if (QVMDBValidateTableDescription())
        return;
    // A new database has none of its tables yet; they are made below. Its
    // first start shows the same lines without the error colours, so that it
    // does not look like a failing one. Any other difference stays in red.
    if (OnlyNewTablesMissing())
        std::printf("QVMDBValidateTableDescription error.\n");
    else
        std::printf("%s%sQVMDBValidateTableDescription error.%s\n", Red, OnWhite, Reset);
    ListTableResults("QVMDBValidateTableDescription", true);
    std::printf("%sCalling QVMDBUpdateTableDescription.%s\n", Green, Reset);
    (void)WDTkick(240000);
    if (!QVMDBUpdateTableDescription(nullptr)) {
        std::printf("%s%sQVMDBUpdateTableDescription error.%s\n", Red, OnWhite, Reset);
        ListTableResults("QVMDBUpdateTableDescription", false);
    }
    TraceSQLCommands = false;
    (void)WDTkick(240000);
    if (!QVMDBValidateTableDescription())
        std::printf("%s%sQVMDBValidateTableDescription error.%s\n", Red, OnWhite, Reset);
}
