// Runs the register's database start-up as the program does: start the
// database on this thread, give the watchdog its credit, validate the tables
// and migrate them when they differ, then stop the database. The tests drive
// it in a sandbox root and check the tables from outside with the mariadb client.
//
//   db_start_tool             the start-up and the stop
//   db_start_tool --columns   prints every catalogue column as "table column"
#include "foundation/db/register_database.h"
#include "foundation/os/watchdog_credit.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--columns") == 0) {
        for (const auto& t : DBTable)
            for (uint16_t i = 0; i < t.numFields; ++i)
                if (t.Field[i].type != QVMDB_SUBTABLE)
                    std::printf("%s %s\n", t.name, t.Field[i].name);
        return 0;
    }
    const uint8_t rc = StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable);
    std::printf("StartDatabase rc = %u\n", rc);
    if (rc != 0 && rc != 25)
        std::printf("\x1b[31m\x1b[47mStartDatabase error; rc = %u.\x1b[0m\n", rc);
    (void)WDTkick(240000);
    ValidateDatabaseTables();
    TraceSQLCommands = false;
    (void)WDTrestart(5000);
    std::printf("StopDatabase rc = %u\n", StopDatabase());
    return 0;
}
