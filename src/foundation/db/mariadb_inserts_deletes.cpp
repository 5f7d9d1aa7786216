// QVMDB inserts and deletes. A record and its sub-table records are written
// or removed in one transaction, so a failure anywhere leaves the tables as
// they were: never a record without its elements, nor elements without it.
//
// Sub-table records are written with one multi-row INSERT per sub-table and
// removed with one DELETE per sub-table: a system record with its tanks and
// strap tables has well over a thousand elements, and one statement each
// would make every save a long series of round trips.
#include "foundation/db/mariadb_internal.h"

#include <cstring>

namespace qvmdb {
namespace {

// Inserts the records (each recSize bytes of table tx) and, below them, the
// records of their sub-tables.
uint8_t InsertRows(Connection& c, uint16_t tx, const std::vector<const char*>& rows)
{
    // Without rows the statement would have an empty value list, which the server refuses.
    if (rows.empty())
        return QVMDB_OK;
    const TableDefinition& t = c.def(tx);
    // Builds one statement such as INSERT INTO T (a, b) VALUES (1, 2), (3, 4); for all rows.
    // Sub-table members are left out because their elements are stored in another table, and recIX
    // is not listed, so the server numbers the rows itself.
    std::string query = std::string(QVMDBCmd_InsertRecord) + t.name + QVMDBCmd_BeginFieldList;
    bool first = true;
    for (uint16_t i = 0; i < t.numFields; ++i) {
        if (t.Field[i].type == QVMDB_SUBTABLE)
            continue;
        if (!first)
            query += QVMDBCmd_FieldSeparator;
        query += t.Field[i].name;
        first = false;
    }
    query += QVMDBCmd_BeginValuesList;
    std::string value;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r)
            query += std::string(QVMDBCmd_EndList) + QVMDBCmd_FieldSeparator + "(";
        first = true;
        // Must skip the same fields as the column list above, or values would land under the wrong
        // columns.
        for (uint16_t i = 0; i < t.numFields; ++i) {
            if (t.Field[i].type == QVMDB_SUBTABLE)
                continue;
            if (uint8_t rc = FieldToASCIIZ(c, t, i, rows[r], true, value))
                return rc;
            if (!first)
                query += QVMDBCmd_FieldSeparator;
            query += value;
            first = false;
        }
    }
    query += std::string(QVMDBCmd_EndList) + QVMDBCmd_End;
    // 1062 is the server's duplicate-entry error, which IssueSQLQuery reports through lastError
    // without printing.
    if (!IssueSQLQuery(c, query, nullptr))
        return c.lastError == 1062 ? QVMDB_DUPLICATE : QVMDB_STATEMENT_FAILED;

    // The second pass descends into the sub-tables once this table's own rows are in. An error at
    // any depth travels back up to InTransaction, which rolls back the levels already written.
    for (uint16_t i = 0; i < t.numFields; ++i) {
        const TableFieldDefinition& f = t.Field[i];
        if (f.type != QVMDB_SUBTABLE)
            continue;
        if (f.param1 >= c.numTables || !SubTableKeyFits(c, tx, f.param1) || f.param2 == 0)
            return QVMDB_BAD_ARGUMENT;
        const TableDefinition& s = c.def(f.param1);
        // An element larger than the sub-table's record would be copied past the end of its slot.
        if (f.subtableSize > s.recSize)
            return QVMDB_BAD_ARGUMENT;
        // One zeroed slot per element of every row, allocated at full size so that the pointers
        // gathered in subRows stay valid. With 2 rows of 3 elements there are 6 slots, and element
        // 2 of row 1 takes slot 1 * 3 + 2 = 5.
        std::vector<char> buffer(rows.size() * f.param2 * s.recSize, 0);
        std::vector<const char*> subRows;
        for (size_t r = 0; r < rows.size(); ++r)
            for (unsigned e = 0; e < f.param2; ++e) {
                char* sub = buffer.data() + (r * f.param2 + e) * s.recSize;
                // The copy comes before ComposeSubKey, which is given the same slot; the other way
                // round it could overwrite the key.
                std::memcpy(sub, rows[r] + f.offset + e * f.subtableSize, f.subtableSize);
                if (uint8_t rc = ComposeSubKey(c, tx, rows[r], f.param1, sub, e))
                    return rc;
                subRows.push_back(sub);
            }
        // The elements of all rows go down together, so the number of statements depends on the
        // catalogue and not on the number of records.
        if (uint8_t rc = InsertRows(c, f.param1, subRows))
            return rc;
    }
    return QVMDB_OK;
}

// Removes the records of every table below tx whose leading key members equal
// the first-key values of the parent record (all of them below a parent
// without keys, which holds one record).
uint8_t DeleteBelow(Connection& c, uint16_t top, const void* record, uint16_t tx, unsigned depth)
{
    // While tx moves down the levels, top and record stay the same: the keys of deeper tables
    // begin with those of the top record, so its values select the rows at every level.
    const TableDefinition& t = c.def(tx);
    // Ends the descent if the catalogue's sub-tables lead back to themselves; the first call comes
    // in at depth 0.
    if (depth > 8)
        return QVMDB_BAD_ARGUMENT;
    const TableDefinition& p = c.def(top);
    const unsigned pn = p.numKeys ? p.Key[0].numMembers : 0;
    for (uint16_t i = 0; i < t.numFields; ++i) {
        const TableFieldDefinition& f = t.Field[i];
        if (f.type != QVMDB_SUBTABLE)
            continue;
        if (f.param1 >= c.numTables || !SubTableKeyFits(c, tx, f.param1))
            return QVMDB_BAD_ARGUMENT;
        const TableDefinition& s = c.def(f.param1);
        std::string query = std::string(QVMDBCmd_Delete) + QVMDBCmd_From + s.name;
        if (pn > 0) {
            query += std::string(QVMDBCmd_Where) + QVMDBCmd_BeginFieldList;
            for (unsigned m = 0; m < pn; ++m) {
                std::string value;
                if (uint8_t rc = FieldToASCIIZ(c, p, p.Key[0].Member[m].fieldNum, record, true, value))
                    return rc;
                if (m)
                    query += QVMDBCmd_And;
                // Pairs key members by position, member m of the sub-table's first key with member
                // m of the top table's, as in (a = 1 AND b = 2). The column names may differ.
                query += std::string(s.Field[s.Key[0].Member[m].fieldNum].name) + QVMDBCmd_Equals + value;
            }
            query += QVMDBCmd_EndList;
        }
        query += QVMDBCmd_End;
        if (!IssueSQLQuery(c, query, nullptr))
            return QVMDB_STATEMENT_FAILED;
        // Going down after this level's rows are gone is fine, since the condition comes from the
        // record in memory and not from the deleted rows.
        if (uint8_t rc = DeleteBelow(c, top, record, f.param1, depth + 1))
            return rc;
    }
    return QVMDB_OK;
}

// Runs work between begin and commit and rolls back if either work or the commit fails. The caller
// gets the error that caused the rollback; the result of the rollback itself is dropped.
uint8_t InTransaction(Connection& c, uint8_t (*work)(Connection&, void*), void* arg)
{
    if (uint8_t rc = BeginTransaction(c))
        return rc;
    const uint8_t rc = work(c, arg);
    if (rc != QVMDB_OK) {
        (void)AbortTransaction(c);
        return rc;
    }
    if (uint8_t end = EndTransaction(c)) {
        (void)AbortTransaction(c);
        return end;
    }
    return QVMDB_OK;
}

// Carries the arguments through the void pointer of InTransaction, whose plain function pointer
// allows no captures. It only borrows the caller's record.
struct InsertJob {
    uint16_t tx;
    const char* record;
};

// Its record pointer refers to the local copy in QVMDBDeleteRec, which lives until the transaction
// has ended.
struct DeleteJob {
    uint16_t tx;
    uint32_t recIX;
    bool byRecIX;
    const char* record;
};

}  // namespace

}  // namespace qvmdb

using namespace qvmdb;

uint8_t QVMDBCreateRec(uint16_t th, void* rec)
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (uint8_t rc = EnterConnection(&c))
        return rc;
    TableHandle* h = FindTableHandle(*c, th);
    // Returned without SetLast, because no table index is known to be valid yet.
    if (!h || h->tx >= c->numTables || !rec)
        return QVMDB_BAD_ARGUMENT;
    const uint16_t tx = h->tx;
    const TableDefinition& t = c->def(tx);
    // A table without keys holds at most one record, and no key could refuse a second one, so the
    // rows are counted first.
    if (t.numKeys == 0) {
        const std::string query = std::string(QVMDBCmd_Select) + QVMDBCmd_Count + QVMDBCmd_From + t.name + QVMDBCmd_End;
        Result result;
        if (!IssueSQLQuery(*c, query, &result) || !result)
            return SetLast(*c, tx, QVMDB_QUERY_FAILED);
        MYSQL_ROW row = mysql_fetch_row(result.get());
        if (!row || !row[0])
            return SetLast(*c, tx, QVMDB_QUERY_FAILED);
        if (std::strtoul(row[0], nullptr, 10) >= 1)
            return SetLast(*c, tx, QVMDB_DUPLICATE);
    }
    h->recIX = 0;
    // Looks for a clash before the transaction starts. Keys that allow duplicates or have no
    // members are passed over.
    for (uint16_t k = 0; k < t.numKeys; ++k)
        if (t.Key[k].type == QVMDB_KEY_UNIQUE && t.Key[k].numMembers > 0)
            if (uint8_t rc = UniqueKeyTaken(*c, tx, k, rec))
                return SetLast(*c, tx, rc);
    InsertJob job{tx, static_cast<const char*>(rec)};
    const uint8_t rc = InTransaction(
        *c,
        [](Connection& conn, void* arg) {
            auto* j = static_cast<InsertJob*>(arg);
            // The braces make a list of one row; sub-table rows are gathered inside InsertRows.
            return InsertRows(conn, j->tx, {j->record});
        },
        &job);
    return SetLast(*c, tx, rc);
}

uint8_t QVMDBDeleteRec(uint16_t th)
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (uint8_t rc = EnterConnection(&c))
        return rc;
    TableHandle* h = FindTableHandle(*c, th);
    if (!h || h->tx >= c->numTables)
        return QVMDB_BAD_ARGUMENT;
    const uint16_t tx = h->tx;
    const TableDefinition& t = c->def(tx);
    std::vector<char> record(t.recSize, 0);
    // A keyless table needs no earlier read, as its only record is fetched here. A keyed table
    // deletes the handle's current record, so a read must have found one.
    if (t.numKeys == 0) {
        if (uint8_t rc = ReadOnlyRecord(*c, *h, record.data()))
            return SetLast(*c, tx, rc);
    } else if (!h->found || h->current.size() != t.recSize) {
        return SetLast(*c, tx, QVMDB_NO_CURRENT);
    } else {
        // Taken from the handle, not from the caller, so the key values used below are those that
        // were read.
        record = h->current;
    }
    // Cleared before the work starts, so even after a failed delete a keyed table must be read
    // again first.
    h->found = false;
    DeleteJob job{tx, h->recIX, h->recIX != 0, record.data()};
    const uint8_t rc = InTransaction(
        *c,
        [](Connection& conn, void* arg) -> uint8_t {
            auto* j = static_cast<DeleteJob*>(arg);
            std::string query = std::string(QVMDBCmd_Delete) + QVMDBCmd_From + conn.def(j->tx).name;
            if (j->byRecIX)
                query += std::string(QVMDBCmd_Where) + QVMDBCmd_BeginFieldList + QVMDBCmd_RecIX + QVMDBCmd_Equals
                    + std::to_string(j->recIX) + QVMDBCmd_EndList;
            query += QVMDBCmd_End;
            if (!IssueSQLQuery(conn, query, nullptr))
                return QVMDB_STATEMENT_FAILED;
            // Runs in the same transaction as the delete above, so both take effect or neither
            // does.
            return DeleteBelow(conn, j->tx, j->record, j->tx, 0);
        },
        &job);
    return SetLast(*c, tx, rc);
}
