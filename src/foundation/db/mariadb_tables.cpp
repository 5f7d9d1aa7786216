// QVMDB tables: handles on catalogue tables, table creation (with the
// sub-tables of its array columns), removal and the existence test, and the
// transactions the record operations run in.
//
// Every table gets the record identifier recIX after its catalogue columns.
// The catalogue's keys are also created as (non-unique) indexes: the library
// reads through keys with ORDER BY and LIMIT 1, which without an index makes
// the server scan and sort the whole table for every read. Uniqueness stays
// the library's own check, as the catalogue defines it.
#include "foundation/db/mariadb_internal.h"

#include <algorithm>

namespace qvmdb {
namespace {

// Takes letters, digits and underscores, at most 64 of them, and asks for at least one character
// that is not a digit: 2nd passes, 123 does not, since the server would read it as a number. The
// underscore counts as a letter. Null and empty are refused.
bool ValidIdentifier(const char* name)
{
    if (!name || !*name)
        return false;
    size_t n = 0;
    bool letter = false;
    for (const char* p = name; *p; ++p, ++n) {
        const bool alpha = (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || *p == '_';
        if (!alpha && !(*p >= '0' && *p <= '9'))
            return false;
        letter = letter || alpha;
    }
    return letter && n <= 64;
}

// Builds the index part of a statement from the catalogue's keys. An index is named after its
// key's number, k0, k1 and so on. A key without members gets no index but keeps its number, so
// behind an empty key 1 the next index is still k2. IF NOT EXISTS goes by these names.
std::string IndexList(const TableDefinition& t, bool ifNotExists)
{
    std::string list;
    for (uint16_t k = 0; k < t.numKeys; ++k) {
        const TableKeyDefinition& key = t.Key[k];
        if (key.numMembers == 0)
            continue;
        // In CREATE TABLE the list follows recIX and must begin with a separator. In ALTER TABLE
        // the first entry follows the table name and must not.
        if (!ifNotExists || !list.empty())
            list.append(QVMDBCmd_FieldSeparator);
        list.append(ifNotExists ? "ADD INDEX IF NOT EXISTS k" : "INDEX k");
        list.append(std::to_string(k));
        list.append(QVMDBCmd_BeginFieldList);
        for (uint16_t m = 0; m < key.numMembers; ++m) {
            if (m)
                list += QVMDBCmd_FieldSeparator;
            list += t.Field[key.Member[m].fieldNum].name;
        }
        list += QVMDBCmd_EndList;
    }
    return list;
}

}  // namespace

// A column name must be a plain identifier and not a word the server reserves.
bool BadColumnName(const char* name) { return !ValidIdentifier(name) || IsReservedWord(name); }

uint8_t TableExists(Connection& c, uint16_t tx)
{
    const std::string query = std::string(QVMDBCmd_ShowTables) + c.database + QVMDBCmd_Equals + QVMDBCmd_Quote
        + c.def(tx).name + QVMDBCmd_Quote + QVMDBCmd_End;
    Result result;
    if (!IssueSQLQuery(c, query, &result) || !result)
        return SetLast(c, tx, QVMDB_TABLE_MISSING);
    const auto rows = mysql_num_rows(result.get());
    return SetLast(c, tx, rows == 1 ? QVMDB_OK : rows == 0 ? QVMDB_TABLE_MISSING : QVMDB_UNEXPECTED);
}

// Creates the table in one statement, then walks the fields again for the array columns, whose
// param1 is the catalogue number of their sub-table. The call is recursive, so sub-tables of
// sub-tables are made too. Nothing is undone on failure: tables created before it stay.
uint8_t CreateTable(Connection& c, uint16_t tx)
{
    const TableDefinition& t = c.def(tx);
    std::string query = std::string(QVMDBCmd_CreateTable) + t.name + QVMDBCmd_BeginFieldList;
    for (uint16_t i = 0; i < t.numFields; ++i) {
        const TableFieldDefinition& f = t.Field[i];
        if (f.type == QVMDB_SUBTABLE)
            continue;
        if (BadColumnName(f.name))
            return SetLast(c, tx, QVMDB_BAD_VALUE);
        std::string type;
        if (uint8_t rc = GetFieldTypeString(f, type))
            return SetLast(c, tx, rc);
        // The trailing separator is right because the recIX column always follows.
        query += std::string(f.name) + type + QVMDBCmd_FieldSeparator;
    }
    query += std::string(QVMDBCmd_RecIX) + QVMDBCmd_Space + QVMDBCmd_RecIXFieldType + QVMDBCmd_RecIXFieldPrimaryKey
        + QVMDBCmd_RecIXFieldAutoIncrement + IndexList(t, false) + QVMDBCmd_EndCreateTable;
    if (!IssueSQLQuery(c, query, nullptr))
        return SetLast(c, tx, QVMDB_CREATE_TABLE_FAILED);
    for (uint16_t i = 0; i < t.numFields; ++i) {
        const TableFieldDefinition& f = t.Field[i];
        if (f.type != QVMDB_SUBTABLE)
            continue;
        if (f.param1 >= c.numTables)
            return SetLast(c, tx, QVMDB_BAD_ARGUMENT);
        // The inner call has set its result for the sub-table. It is set again under this table's
        // number, the one the caller asked for.
        if (uint8_t rc = CreateTable(c, f.param1))
            return SetLast(c, tx, rc);
    }
    return SetLast(c, tx, QVMDB_OK);
}

uint8_t AddKeyIndexes(Connection& c, uint16_t tx, bool ifNotExists)
{
    const std::string list = IndexList(c.def(tx), ifNotExists);
    if (list.empty())
        return QVMDB_OK;
    const std::string query = std::string(QVMDBCmd_AlterTable) + c.def(tx).name + QVMDBCmd_Space + list + QVMDBCmd_End;
    return IssueSQLQuery(c, query, nullptr) ? QVMDB_OK : QVMDB_STATEMENT_FAILED;
}

// Transactions nest by counting: the outermost level sends the statements, inner levels only raise
// the depth. The depth rises only once the server has accepted both statements, so a failed begin
// needs no matching end.
uint8_t BeginTransaction(Connection& c)
{
    if (c.transactionDepth >= MaxTransactionDepth)
        return QVMDB_NO_MEMORY;
    if (c.transactionDepth == 0
        && (!IssueSQLQuery(c, QVMDBCmd_AutoCommitOff, nullptr)
            || !IssueSQLQuery(c, QVMDBCmd_StartTransaction, nullptr)))
        return QVMDB_STATEMENT_FAILED;
    ++c.transactionDepth;
    return QVMDB_OK;
}

// Only the end that matches the outermost begin commits. At depth 2 a call goes to 1 without a
// statement, and the next one sends the commit.
uint8_t EndTransaction(Connection& c)
{
    if (c.transactionDepth == 0)
        return QVMDB_NO_TRANSACTION;
    if (c.transactionDepth > 1) {
        --c.transactionDepth;
        return QVMDB_OK;
    }
    // The commit is sent while the depth still counts the transaction, so a
    // lost session makes it fail instead of committing on a new session.
    const bool ok = IssueSQLQuery(c, QVMDBCmd_CommitTransaction, nullptr);
    // Cleared even when the commit failed, so the library counts the transaction as over either
    // way and the next begin is an outermost one.
    c.transactionDepth = 0;
    (void)IssueSQLQuery(c, QVMDBCmd_AutoCommitOn, nullptr);
    return ok ? QVMDB_OK : QVMDB_STATEMENT_FAILED;
}

// Ends all levels at once: at depth 3 one call rolls everything back and sets the depth to 0. Ends
// of outer levels that still follow get QVMDB_NO_TRANSACTION.
uint8_t AbortTransaction(Connection& c)
{
    if (c.transactionDepth == 0)
        return QVMDB_NO_TRANSACTION;
    const bool ok = IssueSQLQuery(c, QVMDBCmd_RollbackTransaction, nullptr);
    c.transactionDepth = 0;
    (void)IssueSQLQuery(c, QVMDBCmd_AutoCommitOn, nullptr);
    return ok ? QVMDB_OK : QVMDB_STATEMENT_FAILED;
}

}  // namespace qvmdb

using namespace qvmdb;

uint8_t QVMDBOpenTable(uint16_t tx, uint16_t* th)
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (uint8_t rc = EnterConnection(&c))
        return rc;
    if (!th || tx >= c->numTables)
        return QVMDB_BAD_ARGUMENT;
    if (TableExists(*c, tx) != QVMDB_OK)
        return SetLast(*c, tx, QVMDB_OPEN_NO_TABLE);
    // The smallest number from 1 up that no handle uses; handles stay sorted.
    uint16_t number = 1;
    // With the handles 1, 2 and 4 the loop stops at 4 with number 3, and it marks the place before
    // 4, where the insert keeps the order. Without a gap it runs to the end.
    auto it = c->handles.begin();
    for (; it != c->handles.end() && it->number == number; ++it) {
        // Without this test the increment would wrap to 0, a number QVMDBCloseTable refuses.
        if (number == UINT16_MAX)
            return SetLast(*c, tx, QVMDB_NO_FREE_ENTRY);
        ++number;
    }
    TableHandle h;
    h.number = number;
    h.tx = tx;
    h.activeKey = 0;
    c->handles.insert(it, std::move(h));
    *th = number;
    return SetLast(*c, tx, QVMDB_OK);
}

uint8_t QVMDBCloseTable(uint16_t th)
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (uint8_t rc = EnterConnection(&c))
        return rc;
    if (th == 0)
        return QVMDB_BAD_ARGUMENT;
    auto it = std::find_if(c->handles.begin(), c->handles.end(), [th](const TableHandle& h) { return h.number == th; });
    if (it == c->handles.end())
        return QVMDB_NO_HANDLE;
    // The remaining handles stay sorted, and the freed number can be given out again by the next
    // open.
    c->handles.erase(it);
    return QVMDB_OK;
}

uint8_t QVMDBCloseAllTables()
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (uint8_t rc = EnterConnection(&c))
        return rc;
    c->handles.clear();
    return QVMDB_OK;
}

uint8_t QVMDBCreateTable(uint16_t tx)
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (uint8_t rc = EnterConnection(&c))
        return rc;
    if (tx >= c->numTables)
        return QVMDB_BAD_ARGUMENT;
    return CreateTable(*c, tx);
}

uint8_t QVMDBCreateOpenTable(uint16_t tx, uint16_t* th)
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (uint8_t rc = EnterConnection(&c))
        return rc;
    if (!th || tx >= c->numTables)
        return QVMDB_BAD_ARGUMENT;
    // Only a table reported as missing is created. After another result QVMDBOpenTable makes its
    // own test and reports the outcome.
    if (TableExists(*c, tx) == QVMDB_TABLE_MISSING)
        if (uint8_t rc = CreateTable(*c, tx))
            return rc;
    // QVMDBOpenTable locks QVMDBmutex again in the same thread, which works only because the mutex
    // is recursive.
    return QVMDBOpenTable(tx, th);
}

uint8_t QVMDBDeleteTable(uint16_t tx)
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (uint8_t rc = EnterConnection(&c))
        return rc;
    if (tx >= c->numTables)
        return QVMDB_BAD_ARGUMENT;
    // The statement names just this table. Sub-tables of its array columns are catalogue tables of
    // their own and need their own call.
    const std::string query = std::string(QVMDBCmd_DropTable) + c->def(tx).name + QVMDBCmd_End;
    return SetLast(*c, tx, IssueSQLQuery(*c, query, nullptr) ? QVMDB_OK : QVMDB_DROP_TABLE_FAILED);
}

uint8_t QVMDBTableExists(uint16_t tx)
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (uint8_t rc = EnterConnection(&c))
        return rc;
    if (tx >= c->numTables)
        return QVMDB_BAD_ARGUMENT;
    return TableExists(*c, tx);
}

uint8_t QVMDBBeginTransaction()
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (uint8_t rc = EnterConnection(&c))
        return rc;
    return BeginTransaction(*c);
}

uint8_t QVMDBEndTransaction()
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (uint8_t rc = EnterConnection(&c))
        return rc;
    return EndTransaction(*c);
}

uint8_t QVMDBAbortTransaction()
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (uint8_t rc = EnterConnection(&c))
        return rc;
    return AbortTransaction(*c);
}
