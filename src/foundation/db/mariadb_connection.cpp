// QVMDB connections: the library's start and shutdown, the registry of
// per-thread connections, the statement runner with its one reconnection,
// the per-table last results and the version texts.
#include "foundation/db/mariadb_internal.h"

#include "platform/root_prefix.h"

#include <cstdio>
#include <ctime>
#include <errmsg.h>
#include <mysqld_error.h>
#include <unistd.h>

namespace qvmdb {

// Gives each thread its own database session and sends its SQL through one statement runner.
// QVMDBInitialize must come first; QVMDBStartDB then claims a registry entry, connects it and
// marks it with the calling thread, and later calls find it again through EnterConnection.
// QVMDBStopDB frees the calling thread's entry, and QVMDBShutdown succeeds only when no entry is
// in use. The public calls that touch this shared state hold QVMDBmutex, which is recursive, so
// one of them may call another.
std::recursive_mutex QVMDBmutex;
// Read and changed under QVMDBmutex; EnterConnection turns every call away while it is false.
bool QVMDBinitialized = false;

const char* const AdminUser = "root";
const char* const AdminPassword = "TWM7KaZ";
const char* const ClientSocket = "/var/run/mysqld/mysqld.sock";

// ANSI terminal escapes. Each coloured line ends with ColourReset, or the colour would run on into
// later output.
const char* const ColourRed = "\x1b[31m";
const char* const ColourOnWhite = "\x1b[47m";
const char* const ColourGreen = "\x1b[32m";
const char* const ColourYellow = "\x1b[33m";
const char* const ColourCyan = "\x1b[36m";
const char* const ColourReset = "\x1b[0m";

// The fragments carry their own spaces, so statements are built by plain joining: "DELETE", " FROM
// ", a table name and ";" need nothing between them. Changing a space here changes every statement
// that uses the fragment.
const char* const QVMDBCmd_Add = " ADD ";
const char* const QVMDBCmd_All = "*";
const char* const QVMDBCmd_AlterTable = "ALTER TABLE ";
const char* const QVMDBCmd_And = " AND ";
const char* const QVMDBCmd_At = "@";
const char* const QVMDBCmd_AutoCommitOff = "SET AUTOCOMMIT=OFF;";
const char* const QVMDBCmd_AutoCommitOn = "SET AUTOCOMMIT=ON;";
const char* const QVMDBCmd_BeginFieldList = " (";
// Closes the column list and opens the first row of values in one piece.
const char* const QVMDBCmd_BeginValuesList = ") VALUES (";
const char* const QVMDBCmd_CommitTransaction = "COMMIT;";
const char* const QVMDBCmd_Count = "COUNT(*)";
const char* const QVMDBCmd_CreateDatabase = "CREATE DATABASE IF NOT EXISTS ";
const char* const QVMDBCmd_CreateTable = "CREATE TABLE IF NOT EXISTS ";
const char* const QVMDBCmd_CreateUser = "CREATE USER ";
const char* const QVMDBCmd_Delete = "DELETE";
const char* const QVMDBCmd_Describe = "DESCRIBE ";
const char* const QVMDBCmd_DropColumn = " DROP COLUMN ";
const char* const QVMDBCmd_DropTable = "DROP TABLE IF EXISTS ";
const char* const QVMDBCmd_End = ";";
const char* const QVMDBCmd_EndCreateTable = ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;";
const char* const QVMDBCmd_EndFieldList = "), ";
const char* const QVMDBCmd_EndList = ")";
const char* const QVMDBCmd_Equals = " = ";
const char* const QVMDBCmd_FieldSeparator = ", ";
const char* const QVMDBCmd_From = " FROM ";
const char* const QVMDBCmd_GrantAllPrivileges = "GRANT ALL PRIVILEGES ON ";
const char* const QVMDBCmd_IdentifiedBy = " IDENTIFIED BY ";
const char* const QVMDBCmd_InsertRecord = "INSERT INTO ";
const char* const QVMDBCmd_Limit = " LIMIT ";
const char* const QVMDBCmd_LimitOne = ",1";
const char* const QVMDBCmd_Modify = " MODIFY ";
const char* const QVMDBCmd_MySQLUser = "mysql.user";
const char* const QVMDBCmd_NotNull = " NOT NULL";
const char* const QVMDBCmd_OrderBy = " ORDER BY ";
const char* const QVMDBCmd_Quote = "\"";
const char* const QVMDBCmd_RecIX = "recIX";
const char* const QVMDBCmd_RecIXFieldAutoIncrement = " AUTO_INCREMENT";
const char* const QVMDBCmd_RecIXFieldPrimaryKey = " PRIMARY KEY";
const char* const QVMDBCmd_RecIXFieldType = "INT(10) UNSIGNED";
const char* const QVMDBCmd_RollbackTransaction = "ROLLBACK;";
const char* const QVMDBCmd_Select = "SELECT ";
const char* const QVMDBCmd_Set = " SET ";
const char* const QVMDBCmd_ShowDatabases = "SHOW DATABASES LIKE ";
// Needs the database name joined on directly, because the server calls the result column
// Tables_in_ followed by that name.
const char* const QVMDBCmd_ShowTables = "SHOW TABLES WHERE Tables_in_";
const char* const QVMDBCmd_Space = " ";
const char* const QVMDBCmd_StartTransaction = "START TRANSACTION;";
const char* const QVMDBCmd_StringDelimiter = "'";
const char* const QVMDBCmd_To = " TO ";
const char* const QVMDBCmd_Update = "UPDATE ";
const char* const QVMDBCmd_User = "User";
const char* const QVMDBCmd_Version = "VERSION()";
// Has no trailing space, since the " (" that opens the bracketed condition brings one.
const char* const QVMDBCmd_Where = " WHERE";
const char* const QVMDBCmd_WildCard = ".*";

namespace {

const char* const QVMDBVersion = "QVMDB v1.02";

// The file the server check writes; relative, as the check has always run.
const char* const ServerCheckFile = "./SQLServer.tmp";

// The name of this source file without its folder, for the console lines.
constexpr const char* SourceName(const char* path)
{
    // Keeps the position after the last slash seen, so "a/b/c.cpp" gives "c.cpp" and a path
    // without a slash comes back whole. Being constexpr, it can be worked out at compile time.
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/')
            name = p + 1;
    return name;
}
constexpr const char* ThisSource = SourceName(__FILE__);

// The registry of connections; an entry is reused before the array grows.
std::vector<std::unique_ptr<Connection>> DBConnection;

// The server check succeeds once per process; after that it is not repeated.
bool SQLServerRunning = false;

bool ServerIsRunning()
{
    // Only success is remembered. After a failed check the next QVMDBStartDB asks again, so a
    // server that starts late is still found.
    if (SQLServerRunning)
        return true;
    char command[256];
    std::snprintf(command, sizeof command, "systemctl status mysql | grep \"Active: active (running)\" > %s ; touch %s",
                  ServerCheckFile, ServerCheckFile);
    // The shell returns the status of the closing touch, not of grep, so 0 means only that the
    // file exists. The answer lies in its content: grep writes the matching line when the service
    // is active and leaves the file empty otherwise, hence the test for one readable byte.
    const int status = std::system(command);
    if (status == 0) {
        if (FILE* f = std::fopen(ServerCheckFile, "r")) {
            char byte;
            SQLServerRunning = std::fread(&byte, 1, 1, f) == 1;
            std::fclose(f);
        }
    }
    (void)std::remove(ServerCheckFile);
    return SQLServerRunning;
}

void ShrinkRegistry()
{
    // Drops free entries from the end only. With used, free, used nothing goes, and the middle
    // entry waits for reuse; with used, free, free one entry is left.
    while (!DBConnection.empty() && !DBConnection.back()->inUse)
        DBConnection.pop_back();
}

void CloseEntry(Connection& c)
{
    // Returns the entry to its unused state, whether it was open or had just failed to connect.
    // Emptying lastRC along with numTables keeps the two in step, so no table index is valid until
    // the next start.
    c.handles.clear();
    c.lastRC.clear();
    if (c.mysql)
        mysql_close(c.mysql);
    c.mysql = nullptr;
    c.server.clear();
    c.database.clear();
    c.user.clear();
    c.password.clear();
    c.table = nullptr;
    c.numTables = 0;
    c.transactionDepth = 0;
    c.inUse = false;
    c.owner = pthread_t{};
}

// Keeps the connection error line; it is printed only when the connection
// finally fails, not for an attempt that a retry then mends.
void KeepConnectionError(Connection& c, unsigned line)
{
    // Must run before the client handle is closed, because the error number, state and text are
    // read from it. Longer text is cut to fit the buffer.
    char text[768];
    std::snprintf(text, sizeof text, "%s%s%s:(%u) %s: Error(%d) [%s] \"%s\"%s\n", ColourRed, ColourOnWhite, ThisSource,
                  line, "OpenConnection", c.mysql ? static_cast<int>(mysql_errno(c.mysql)) : 0,
                  c.mysql ? mysql_sqlstate(c.mysql) : "HY000", c.mysql ? mysql_error(c.mysql) : "out of memory",
                  ColourReset);
    c.connectError = text;
}

void TraceStatement(const std::string& query)
{
    // Prints local time, month first; tm_mon counts from 0 and tm_year from 1900, hence the
    // additions.
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::printf("%s%s:(%u) %s: %02d-%02d-%02d %02d:%02d:%02d Query: %s\"%s\"%s\n", ColourCyan, ThisSource, __LINE__,
                "IssueSQLQuery", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec,
                ColourYellow, query.c_str(), ColourReset);
}

}  // namespace

Connection* CurrentConnection()
{
    // Matches on owner and inUse together, as a free entry's owner means nothing. The pointer
    // stays good while the registry grows, since the vector moves only the unique_ptr and not the
    // Connection.
    const pthread_t self = pthread_self();
    for (auto& c : DBConnection)
        if (c->inUse && pthread_equal(c->owner, self))
            return c.get();
    return nullptr;
}

uint8_t EnterConnection(Connection** c)
{
    // Tested before the search so that a caller can tell a library that was not started from a
    // thread that has no connection.
    if (!QVMDBinitialized)
        return QVMDB_NOT_INITIALIZED;
    *c = CurrentConnection();
    return *c ? QVMDB_OK : QVMDB_NO_CONNECTION;
}

bool ConnectClient(Connection& c)
{
    // Leaves c.mysql either fully set up or null, never half connected. It is used for the first
    // connection and for the reconnection, so the session settings below are made again each time;
    // they would otherwise be lost with the old session.
    c.mysql = mysql_init(nullptr);
    if (!c.mysql)
        return false;
    // In seconds; without a limit of its own a start could wait much longer on a server that does
    // not answer.
    const unsigned timeout = 10;
    (void)mysql_options(c.mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    const std::string socket = qv_path(ClientSocket);
    // A null name connects without choosing a database, which an entry with an empty database name
    // relies on.
    const char* database = c.database.empty() ? nullptr : c.database.c_str();
    bool ok = mysql_real_connect(c.mysql, c.server.c_str(), c.user.c_str(), c.password.c_str(), database, 0,
                                 socket.c_str(), 0)
        != nullptr;
    // The register's texts are single-byte ISO-8859-1: the connection says so,
    // and the server converts them to and from the tables' utf8mb4, so every
    // byte of a text comes back as it went in (as UTF-8 bytes they would be
    // refused whenever one is above 0x7F). The stored-ticket table's row is
    // wider than InnoDB's strict mode allows.
    ok = ok && mysql_set_character_set(c.mysql, "latin1") == 0
        && mysql_query(c.mysql, "SET SESSION innodb_strict_mode=0;") == 0;
    // The error text is saved first, because closing the handle destroys it.
    if (!ok) {
        KeepConnectionError(c, __LINE__);
        mysql_close(c.mysql);
        c.mysql = nullptr;
    }
    return ok;
}

void PrintStatementError(const char* text) { std::printf("%s%s%s\n", ColourRed, text, ColourReset); }

bool IssueSQLQuery(Connection& c, const std::string& query, Result* result)
{
    // Traced once per call, before the loop, so a statement repeated after a reconnection appears
    // a single time.
    if (TraceSQLCommands)
        TraceStatement(query);
    c.lastError = 0;
    // At most two attempts: the second runs only after the first found the session gone and
    // ConnectClient made a new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (c.mysql && mysql_real_query(c.mysql, query.data(), query.size()) == 0) {
            if (result) {
                // The whole result is fetched to the client, which leaves the connection free for
                // the next statement while the caller still reads rows.
                result->reset(mysql_store_result(c.mysql));
                // A null result is normal for a statement that yields no columns, such as an
                // INSERT. With a column count above 0 it means that the rows could not be fetched,
                // and this is not retried.
                if (!*result && mysql_field_count(c.mysql) != 0) {
                    c.lastError = mysql_errno(c.mysql);
                    break;
                }
            }
            return true;
        }
        // A missing handle counts as a lost server. After a failed reconnection the next statement
        // outside a transaction therefore tries to connect again.
        c.lastError = c.mysql ? mysql_errno(c.mysql) : CR_SERVER_GONE_ERROR;
        const bool gone = c.lastError == CR_SERVER_GONE_ERROR || c.lastError == CR_SERVER_LOST;
        // Inside a transaction the statements already sent would be lost with
        // the old session, so the caller gets the error and rolls back.
        if (!gone || attempt > 0 || c.transactionDepth > 0)
            break;
        if (c.mysql)
            mysql_close(c.mysql);
        // Cleared before reconnecting so that the closed handle cannot be used or closed a second
        // time.
        c.mysql = nullptr;
        if (!ConnectClient(c)) {
            std::fputs(c.connectError.c_str(), stdout);
            break;
        }
        std::printf("%sConnection with MariaDB was reestablished.%s\n", ColourYellow, ColourReset);
    }
    // Nothing is printed for a duplicate key, since it is an ordinary outcome that callers
    // recognise by lastError and turn into their own code.
    if (c.lastError == ER_DUP_ENTRY)
        return false;
    std::printf("%sError %u: %s\n%s%s\n", ColourRed, c.lastError, c.mysql ? mysql_error(c.mysql) : "no connection",
                query.c_str(), ColourReset);
    return false;
}

uint8_t SetLast(Connection& c, uint16_t tx, uint8_t rc)
{
    // Hands rc back so that a caller can record and return it in one statement. An index beyond
    // the table list is ignored.
    if (tx < c.lastRC.size())
        c.lastRC[tx] = rc;
    return rc;
}

TableHandle* FindTableHandle(Connection& c, uint16_t th)
{
    // A handle is a number to be searched for, not a position in the list; null means that this
    // connection has no such handle.
    for (auto& h : c.handles)
        if (h.number == th)
            return &h;
    return nullptr;
}

}  // namespace qvmdb

using namespace qvmdb;

bool TraceSQLCommands = false;

uint8_t QVMDBInitialize()
{
    std::lock_guard lock(QVMDBmutex);
    // A second start changes nothing and is reported, so only one caller gets QVMDB_OK.
    if (QVMDBinitialized)
        return QVMDB_ALREADY_INITIALIZED;
    QVMDBinitialized = true;
    return QVMDB_OK;
}

uint8_t QVMDBShutdown()
{
    std::lock_guard lock(QVMDBmutex);
    if (!QVMDBinitialized)
        return QVMDB_SHUTDOWN_NOT_INITIALIZED;
    // Looks at the entries of all threads, not just the caller's, so one thread cannot pull the
    // registry away from another.
    for (auto& c : DBConnection)
        if (c->inUse)
            return QVMDB_CONNECTION_OPEN;
    DBConnection.clear();
    QVMDBinitialized = false;
    return QVMDB_OK;
}

uint8_t QVMDBStartDB(const char* server, const char* database, const char* user, const char* password,
                     uint16_t numTables, const TableDefinition* dbTable)
{
    std::lock_guard lock(QVMDBmutex);
    if (!QVMDBinitialized)
        return QVMDB_NOT_INITIALIZED;
    if (!server || !database || !user || !password || !dbTable || numTables == 0)
        return QVMDB_BAD_ARGUMENT;
    // Comes before any entry is claimed, so a stopped server leaves the registry untouched.
    if (!ServerIsRunning())
        return QVMDB_SERVER_NOT_RUNNING;
    if (CurrentConnection())
        return QVMDB_CONNECTION_OPEN;

    // The first free entry is reused. It stays marked as free until the connection stands, so
    // CurrentConnection cannot return it half built; the mutex held here keeps other threads from
    // claiming it meanwhile.
    Connection* c = nullptr;
    for (auto& e : DBConnection)
        if (!e->inUse) {
            c = e.get();
            break;
        }
    if (!c) {
        if (DBConnection.size() >= static_cast<size_t>(INT32_MAX))
            return QVMDB_NO_FREE_ENTRY;
        DBConnection.push_back(std::make_unique<Connection>());
        c = DBConnection.back().get();
    }
    c->server = server;
    c->database = database;
    c->user = user;
    c->password = password;
    // One result per table, so any tx below numTables is a valid index. QVMDB_NO_CURRENT stands
    // until a call records something else.
    c->lastRC.assign(numTables, QVMDB_NO_CURRENT);
    // Only the pointer is kept, so the catalogue must outlive the connection.
    c->table = dbTable;
    c->numTables = numTables;

    bool connected = ConnectClient(*c);
    if (!connected) {
        // The user may be missing (a database restored without its accounts):
        // create it and try once more.
        uint8_t rc = QVMDBUserExists(user);
        if (rc == QVMDB_NO_USER)
            rc = QVMDBCreateUser(user, password, server, database);
        // The second try also follows when the user did exist; any other code from the two calls
        // ends the attempt.
        if (rc == QVMDB_OK)
            connected = ConnectClient(*c);
    }
    if (!connected) {
        // Printed before ShrinkRegistry, which may free the entry together with this text.
        std::fputs(c->connectError.c_str(), stdout);
        CloseEntry(*c);
        ShrinkRegistry();
        return QVMDB_CONNECT_FAILED;
    }
    // Set last: from here on the entry belongs to this thread and blocks QVMDBShutdown.
    c->owner = pthread_self();
    c->inUse = true;
    return QVMDB_OK;
}

uint8_t QVMDBStopDB()
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (uint8_t rc = EnterConnection(&c))
        return rc;
    // Ends only the calling thread's session. The entry may be freed by the next line, so c must
    // not be used after it.
    CloseEntry(*c);
    ShrinkRegistry();
    return QVMDB_OK;
}

uint8_t QVMDBGetLastReturnCode(uint16_t tx, uint8_t* rc)
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (uint8_t r = EnterConnection(&c))
        return r;
    // This check is not recorded as a result, so asking for a code never alters the stored ones.
    if (!rc || tx >= c->numTables)
        return QVMDB_BAD_ARGUMENT;
    *rc = c->lastRC[tx];
    return QVMDB_OK;
}

uint8_t QVMDBSetLastReturnCode(uint16_t tx, uint8_t rc)
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (uint8_t r = EnterConnection(&c))
        return r;
    if (tx >= c->numTables)
        return QVMDB_BAD_ARGUMENT;
    // Stores the value as given, without comparing it with the known codes.
    c->lastRC[tx] = rc;
    return QVMDB_OK;
}

char* QVMDBGetMDBVersion(char* buf, unsigned len)
{
    if (!buf || len == 0)
        return buf;
    // Emptied first, so every failure below returns an empty text rather than old content.
    buf[0] = '\0';
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (EnterConnection(&c) != QVMDB_OK)
        return buf;
    Result result;
    if (!IssueSQLQuery(*c, std::string(QVMDBCmd_Select) + QVMDBCmd_Version + QVMDBCmd_End, &result) || !result)
        return buf;
    MYSQL_ROW row = mysql_fetch_row(result.get());
    if (row && row[0]) {
        std::string version = row[0];
        // Cuts at the first hyphen: "1.2.3-abc" becomes "1.2.3". Without a hyphen, find returns
        // npos and the whole text stays.
        version = version.substr(0, version.find('-'));
        std::snprintf(buf, len, "%s", version.c_str());
    }
    return buf;
}

char* QVMDBGetSDKVersion(char* buf, unsigned len)
{
    // Needs neither a connection nor the mutex, as the text is a constant.
    if (buf && len > 0)
        std::snprintf(buf, len, "%s", QVMDBVersion);
    return buf;
}
