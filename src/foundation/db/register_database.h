// The register database: its connection per thread, the catalogue of its 57
// tables (DBTable) with their record structures, the start-up check of the
// stored tables against the catalogue, and the sensor-board table set-up.
#pragma once

#include "foundation/db/mariadb.h"
#include "foundation/db/register_table_records.h"

#include <cstdint>

constexpr uint16_t DBTableCount = 57;

// The table names, in catalogue order, and the catalogue itself.
extern const char* const TableName[DBTableCount];
extern const TableDefinition DBTable[DBTableCount];

// The server, database, user and password the register always starts with.
extern const char* const DBServer;
extern const char* const DBDatabase;
extern const char* const DBUser;
extern const char* const DBPassword;

// Opens the calling thread's connection, creating the database and its user
// when they are missing. 25 when the server cannot be reached; 26 when the
// thread already has its connection (which stays open).
uint8_t StartDatabase(const char* server, const char* database, const char* user, const char* password,
                      uint16_t numTables, const TableDefinition* dbTable);
// Closes the calling thread's connection and shuts the library down when no
// connection is left. A thread without a connection gets 0.
uint8_t StopDatabase();

// Makes each of the three sensor-board tables hold one record per configured
// sensor board; false when a table could not be counted or closed.
bool PerformSetupSondrix(uint8_t numSDXBoards);

// The start-up check of the tables on the calling thread's connection: when
// the stored tables differ from the catalogue, lists the tables that differ,
// migrates them and checks again. Reports on the console; start-up goes on in
// every case. The caller gives the watchdog its 240000 ms credit before.
void ValidateDatabaseTables();
