// Shared state and helpers of the QVMDB library's source files. Nothing here is
// visible outside the library.
//
// Design notes:
// - The registry holds one entry per connection. An entry belongs to the
//   thread that opened it; every public call finds the calling thread's entry
//   under QVMDBmutex and acts on it alone.
// - Every statement goes through IssueSQLQuery, which owns the one reconnection
//   after the server went away (2006) or the connection was lost (2013). It is
//   never attempted inside an open transaction: the statements before it would
//   be lost silently, so the caller gets the error and rolls back instead.
// - Result sets are held by Result (unique_ptr), so no exit path leaks one.
#pragma once

#include "foundation/db/mariadb.h"

#include <mysql.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

namespace qvmdb {

struct ResultFree {
    void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
};
using Result = std::unique_ptr<MYSQL_RES, ResultFree>;

struct TableHandle {
    uint16_t number = 0;
    uint16_t tx = 0;
    std::string readCommand;             // the last read command; empty before the first read
    uint32_t recIX = 0;                  // identifier of the current record, 0 for none
    uint16_t activeKey = 0;              // the table's key count when no key is active
    std::vector<std::string> keyValues;  // texts of the active key's member values
    bool found = false;                  // the last read produced a record
    std::vector<char> current;           // the record last read, for the sub-table deletes
};

struct Connection {
    MYSQL* mysql = nullptr;
    const TableDefinition* table = nullptr;
    uint16_t numTables = 0;
    std::vector<TableHandle> handles;  // sorted by handle number
    std::vector<uint8_t> lastRC;       // one per catalogue table
    std::string server, database, user, password;
    int16_t transactionDepth = 0;
    pthread_t owner{};
    bool inUse = false;
    unsigned lastError = 0;    // client error number of the last failed statement
    std::string connectError;  // console line of the last failed connection attempt

    const TableDefinition& def(uint16_t tx) const { return table[tx]; }
};

// Transaction depth limit; deeper nesting is refused with 17.
constexpr int16_t MaxTransactionDepth = 1000;

extern std::recursive_mutex QVMDBmutex;
extern bool QVMDBinitialized;

// The administrator account and the client socket (a logical path).
extern const char* const AdminUser;
extern const char* const AdminPassword;
extern const char* const ClientSocket;

// Console colours.
extern const char* const ColourRed;
extern const char* const ColourOnWhite;
extern const char* const ColourGreen;
extern const char* const ColourYellow;
extern const char* const ColourCyan;
extern const char* const ColourReset;

// SQL fragments.
extern const char* const QVMDBCmd_Add;
extern const char* const QVMDBCmd_All;
extern const char* const QVMDBCmd_AlterTable;
extern const char* const QVMDBCmd_And;
extern const char* const QVMDBCmd_At;
extern const char* const QVMDBCmd_AutoCommitOff;
extern const char* const QVMDBCmd_AutoCommitOn;
extern const char* const QVMDBCmd_BeginFieldList;
extern const char* const QVMDBCmd_BeginValuesList;
extern const char* const QVMDBCmd_CommitTransaction;
extern const char* const QVMDBCmd_Count;
extern const char* const QVMDBCmd_CreateDatabase;
extern const char* const QVMDBCmd_CreateTable;
extern const char* const QVMDBCmd_CreateUser;
extern const char* const QVMDBCmd_Delete;
extern const char* const QVMDBCmd_Describe;
extern const char* const QVMDBCmd_DropColumn;
extern const char* const QVMDBCmd_DropTable;
extern const char* const QVMDBCmd_End;
extern const char* const QVMDBCmd_EndCreateTable;
extern const char* const QVMDBCmd_EndFieldList;
extern const char* const QVMDBCmd_EndList;
extern const char* const QVMDBCmd_Equals;
extern const char* const QVMDBCmd_FieldSeparator;
extern const char* const QVMDBCmd_From;
extern const char* const QVMDBCmd_GrantAllPrivileges;
extern const char* const QVMDBCmd_IdentifiedBy;
extern const char* const QVMDBCmd_InsertRecord;
extern const char* const QVMDBCmd_Limit;
extern const char* const QVMDBCmd_LimitOne;
extern const char* const QVMDBCmd_Modify;
extern const char* const QVMDBCmd_MySQLUser;
extern const char* const QVMDBCmd_NotNull;
extern const char* const QVMDBCmd_OrderBy;
extern const char* const QVMDBCmd_Quote;
extern const char* const QVMDBCmd_RecIX;
extern const char* const QVMDBCmd_RecIXFieldAutoIncrement;
extern const char* const QVMDBCmd_RecIXFieldPrimaryKey;
extern const char* const QVMDBCmd_RecIXFieldType;
extern const char* const QVMDBCmd_RollbackTransaction;
extern const char* const QVMDBCmd_Select;
extern const char* const QVMDBCmd_Set;
extern const char* const QVMDBCmd_ShowDatabases;
extern const char* const QVMDBCmd_ShowTables;
extern const char* const QVMDBCmd_Space;
extern const char* const QVMDBCmd_StartTransaction;
extern const char* const QVMDBCmd_StringDelimiter;
extern const char* const QVMDBCmd_To;
extern const char* const QVMDBCmd_Update;
extern const char* const QVMDBCmd_User;
extern const char* const QVMDBCmd_Version;
extern const char* const QVMDBCmd_Where;
extern const char* const QVMDBCmd_WildCard;

// Registry (mariadb_connection.cpp).
Connection* CurrentConnection();
// Common entry of the calls that act on the calling thread's connection:
// 21 when the library is not initialised, 27 when the thread has none.
uint8_t EnterConnection(Connection** c);
// Opens the client handle of an entry and prepares the session (character set,
// InnoDB strict mode off). On failure the handle is closed again.
bool ConnectClient(Connection& c);
bool IssueSQLQuery(Connection& c, const std::string& query, Result* result);
// Stores rc as the last result of table tx and returns it.
uint8_t SetLast(Connection& c, uint16_t tx, uint8_t rc);
TableHandle* FindTableHandle(Connection& c, uint16_t th);
void PrintStatementError(const char* text);

// Tables (mariadb_tables.cpp).
uint8_t TableExists(Connection& c, uint16_t tx);
bool BadColumnName(const char* name);
uint8_t CreateTable(Connection& c, uint16_t tx);
// The catalogue keys as indexes, so keyed reads use an index instead of a scan.
uint8_t AddKeyIndexes(Connection& c, uint16_t tx, bool ifNotExists);
uint8_t BeginTransaction(Connection& c);
uint8_t EndTransaction(Connection& c);
uint8_t AbortTransaction(Connection& c);

// Values (mariadb_values.cpp).
uint8_t FieldToASCIIZ(const Connection& c, const TableDefinition& t, uint16_t column, const void* record, bool quoted,
                      std::string& out);
uint8_t ASCIIZToField(const TableDefinition& t, uint16_t column, void* record, const char* text, unsigned long length);
// The SQL type text of a column (" int(10) UNSIGNED NOT NULL"): 0, 17 when it
// would not fit 35 characters, 8 for a sub-table column, 1 for an unknown type.
uint8_t GetFieldTypeString(const TableFieldDefinition& field, std::string& out);
unsigned FieldASCIIZSize(const TableFieldDefinition& field, bool quoted);
bool IsReservedWord(const char* name);
unsigned ReservedWordCount();
bool IsIntegerType(uint8_t type);
// Text validators for the value texts the server returns.
bool ValidIntegerText(uint8_t type, const char* text);

// Key helpers (mariadb_keyed_reads.cpp).
// True when sub-table sx's first key is the parent's first key plus one member
// of the same types and widths (or the index alone for a parent without keys).
bool SubTableKeyFits(const Connection& c, uint16_t parent, uint16_t sx);
// Fills the key members of a sub-table record from the parent record's first
// key and the element index.
uint8_t ComposeSubKey(const Connection& c, uint16_t parent, const void* parentRecord, uint16_t sx, void* subRecord,
                      unsigned element);
// The unique-key check of an insert: 0 when free, 15 taken, 16 taken twice.
uint8_t UniqueKeyTaken(Connection& c, uint16_t tx, uint16_t key, const void* rec);
// Reads the one record of a table without keys; it becomes the current record.
uint8_t ReadOnlyRecord(Connection& c, TableHandle& h, void* rec);
// A WHERE condition on all members of the first key of table tx.
uint8_t FirstKeyCondition(const Connection& c, uint16_t tx, const void* record, std::string& out);

}  // namespace qvmdb
