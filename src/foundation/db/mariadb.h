// QVMDB: the register's access library over the MariaDB client.
//
// Fixed C records are stored in the tables of a local MariaDB database. A
// static catalogue of TableDefinition rows describes every table: its columns
// (where each column's member lies in the record and its SQL type) and its
// keys. The library creates the tables from the catalogue, converts each
// member to and from SQL text, gives every table an automatic record
// identifier recIX, and reads records in the order of the catalogue's keys.
//
// Every thread that uses the database opens its own connection; every call
// acts on the calling thread's connection. One recursive mutex serialises all
// calls. Results are one-byte codes (QVMDBReturnCode), 0 for success.
#pragma once

#include <cstdint>

// Column type codes.
enum QVMDBFieldType : uint8_t {
    QVMDB_VARCHAR = 0,    // char[param1 + 1]
    QVMDB_BIT = 1,        // uint8_t, 0 or 1
    QVMDB_TINYINT_U = 2,  // uint8_t
    QVMDB_TINYINT_S = 3,  // int8_t
    QVMDB_SMALLINT_U = 4,
    QVMDB_SMALLINT_S = 5,
    QVMDB_INT_U = 6,
    QVMDB_INT_S = 7,
    QVMDB_BIGINT_U = 8,
    QVMDB_BIGINT_S = 9,
    QVMDB_FLOAT = 10,  // float stored as double(param1, param2)
    QVMDB_DOUBLE = 11,
    QVMDB_SUBTABLE = 12,  // array of param2 elements stored in catalogue table param1
};

// Key types and the member flag every key member of the catalogue carries.
enum : uint8_t {
    QVMDB_KEY_UNIQUE = 0x00,
    QVMDB_KEY_DUPLICATES = 0x80,
    QVMDB_KEY_MEMBER = 0x40,
};

enum QVMDBReturnCode : uint8_t {
    QVMDB_OK = 0,
    QVMDB_BAD_ARGUMENT = 1,
    QVMDB_CREATE_TABLE_FAILED = 2,
    QVMDB_DROP_TABLE_FAILED = 3,
    QVMDB_OPEN_NO_TABLE = 4,
    QVMDB_NO_HANDLE = 5,
    QVMDB_QUERY_FAILED = 6,
    QVMDB_STATEMENT_FAILED = 7,
    QVMDB_BAD_VALUE = 8,
    QVMDB_TABLE_MISSING = 9,
    QVMDB_NO_RECORD = 10,
    QVMDB_NO_DATABASE = 11,
    QVMDB_NO_USER = 12,
    QVMDB_DUPLICATE = 13,
    QVMDB_BAD_KEY = 14,
    QVMDB_KEY_EXISTS = 15,
    QVMDB_UNEXPECTED = 16,
    QVMDB_NO_MEMORY = 17,
    QVMDB_NO_FREE_ENTRY = 18,
    QVMDB_NO_CURRENT = 19,
    QVMDB_NO_TRANSACTION = 20,
    QVMDB_NOT_INITIALIZED = 21,
    QVMDB_ALREADY_INITIALIZED = 22,
    QVMDB_SHUTDOWN_NOT_INITIALIZED = 23,
    QVMDB_SERVER_NOT_RUNNING = 24,
    QVMDB_CONNECT_FAILED = 25,
    QVMDB_CONNECTION_OPEN = 26,
    QVMDB_NO_CONNECTION = 27,
};

struct TableFieldDefinition {
    const char* name;
    uint32_t offset;        // where the column's member lies in the record
    uint8_t type;           // QVMDBFieldType
    uint16_t param1;        // text or display width; sub-table: its catalogue index
    uint8_t param2;         // decimals; sub-table: number of elements
    uint32_t subtableSize;  // size of one element of a sub-table column
    bool nullField;         // column may be NULL (false in the whole catalogue)
};

struct TableKeyMemberDefinition {
    uint16_t fieldNum;  // column index in Field
    uint8_t type;       // QVMDB_KEY_MEMBER
};

struct TableKeyDefinition {
    uint8_t type;  // QVMDB_KEY_UNIQUE or QVMDB_KEY_DUPLICATES
    uint16_t numMembers;
    const TableKeyMemberDefinition* Member;
};

struct TableDefinition {
    const char* name;
    uint16_t numFields;
    const TableFieldDefinition* Field;
    uint16_t numKeys;
    const TableKeyDefinition* Key;
    uint32_t recSize;
};

// When true, every statement is printed on standard output before it is sent.
extern bool TraceSQLCommands;

// Library and connections.
uint8_t QVMDBInitialize();
uint8_t QVMDBShutdown();
uint8_t QVMDBStartDB(const char* server, const char* database, const char* user, const char* password,
                     uint16_t numTables, const TableDefinition* dbTable);
uint8_t QVMDBStopDB();

// Tables.
uint8_t QVMDBOpenTable(uint16_t tx, uint16_t* th);
uint8_t QVMDBCloseTable(uint16_t th);
uint8_t QVMDBCloseAllTables();
uint8_t QVMDBCreateTable(uint16_t tx);
uint8_t QVMDBCreateOpenTable(uint16_t tx, uint16_t* th);
uint8_t QVMDBDeleteTable(uint16_t tx);
uint8_t QVMDBTableExists(uint16_t tx);

// Transactions; the library opens one around each insert and each delete.
uint8_t QVMDBBeginTransaction();
uint8_t QVMDBEndTransaction();
uint8_t QVMDBAbortTransaction();

// The calling connection's last result of catalogue table tx.
uint8_t QVMDBGetLastReturnCode(uint16_t tx, uint8_t* rc);
uint8_t QVMDBSetLastReturnCode(uint16_t tx, uint8_t rc);

// Version texts; both return buf.
char* QVMDBGetMDBVersion(char* buf, unsigned len);
char* QVMDBGetSDKVersion(char* buf, unsigned len);

// Keyed reads. The key values follow the record buffer, one per key member in
// member order: a text as const char*, bit and integers up to 32 bits as int,
// bigint as int64_t, float and double as double.
uint8_t QVMDBReadRecEQ(uint16_t th, uint16_t key, void* rec, ...);
uint8_t QVMDBReadRecGE(uint16_t th, uint16_t key, void* rec, ...);
uint8_t QVMDBReadRecGT(uint16_t th, uint16_t key, void* rec, ...);
uint8_t QVMDBReadRecLT(uint16_t th, uint16_t key, void* rec, ...);
uint8_t QVMDBReadRecHI(uint16_t th, uint16_t key, void* rec);
uint8_t QVMDBReadRecNX(uint16_t th, void* rec);
uint8_t QVMDBReadRec(uint16_t th, void* rec);
uint8_t QVMDBNumRecords(uint16_t th, unsigned long* count);

// Inserts and deletes, each with its sub-table records, all or nothing.
uint8_t QVMDBCreateRec(uint16_t th, void* rec);
uint8_t QVMDBDeleteRec(uint16_t th);

// Schema validation and update of every catalogue table of the connection.
bool QVMDBValidateTableDescription();
bool QVMDBUpdateTableDescription(void** defaults);

// Database and user administration, through the administrator account.
uint8_t QVMDBDatabaseExists(const char* name);
uint8_t QVMDBCreateDatabase(const char* name);
uint8_t QVMDBUserExists(const char* user);
uint8_t QVMDBCreateUser(const char* user, const char* password, const char* host, const char* database);

// Reads a column type text as the server reports it ("int(10) unsigned").
uint8_t ParseFieldType(char* text, uint8_t* type, uint16_t* width, uint8_t* decimals);
