// Stand-ins for the register database library. To be replaced by
// src/foundation/db.
#pragma once

#include <cstdint>

struct TableDefinition {
    const char* name;
};

// Must match the entries of DBTable: with fewer the last names would be null, with more the table
// does not compile.
enum { DB_TABLE_COUNT = 57 };
extern const TableDefinition DBTable[DB_TABLE_COUNT];
extern bool TraceSQLCommands;

uint8_t StartDatabase(const char* server, const char* database, const char* user, const char* password,
                      uint16_t numTables, const TableDefinition* dbTable);
uint8_t StopDatabase();
bool QVMDBValidateTableDescription();
bool QVMDBUpdateTableDescription(void** defaults);
// The return value covers the lookup only; the table's own result goes to *rc.
uint8_t QVMDBGetLastReturnCode(uint16_t tx, uint8_t* rc);
