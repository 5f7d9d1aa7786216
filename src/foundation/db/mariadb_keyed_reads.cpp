// QVMDB keyed reads: a record by the values of one of its table's keys, the
// walk through a table in key order, the one record of a table without keys,
// and the record count.
//
// A read command is "SELECT * FROM t WHERE (...) ORDER BY ... LIMIT 0,1". A
// search in order (GE, GT, LT, NX) tries the comparison on all key members
// first and then on fewer, one member less each time, until a record is found;
// on a key that allows duplicates the record identifier is compared as one
// more member, so records with equal key values are walked in recIX order.
// Reading a record also reads every element of its sub-tables, by the
// sub-table's first key (the parent's first-key values and the element index).
#include "foundation/db/mariadb_internal.h"

#include <cstdarg>
#include <cstring>

namespace qvmdb {
namespace {

// The values double as row numbers of ReadDetail, so the two must keep the same order: ReadGE is 2
// and picks the row with " >= ". A mode added or moved here needs the same change in the table,
// otherwise reads silently use another mode's operators.
enum ReadMode : uint8_t { ReadPlain, ReadEQ, ReadGE, ReadGT, ReadHI, ReadLE, ReadLO, ReadLT, ReadNX, ReadPV };
// AllEqual compares every key member for equality whatever member count is asked for. Ordered is
// the kind that can be shortened to fewer members or extended by recIX.
enum CompareKind : uint8_t { NoCondition, AllEqual, Ordered };

// One mode's operators. Main goes on the key's last member, strict on the last compared member of
// a shortened comparison and on recIX, and equal on the members before them. With GE on members a
// and b, the full comparison is "a = 1 AND b >= 5" and the shortened one is "a > 1": records with
// a = 1 were already covered by the first.
struct ReadDetailRow {
    CompareKind kind;
    const char* main;
    const char* strict;
    const char* equal;
    // Appended after each column of the ORDER BY. It ends in a comma and a space, which
    // BuildReadCommand cuts off after the last column.
    const char* order;
};

const ReadDetailRow ReadDetail[10] = {
    {NoCondition, "", "", "", ""},
    {AllEqual, " = ", " = ", " = ", " ASC, "},
    {Ordered, " >= ", " > ", " = ", " ASC, "},
    {Ordered, " > ", " > ", " = ", " ASC, "},
    {NoCondition, "", "", "", " DESC, "},
    {Ordered, " <= ", " < ", " = ", " DESC, "},
    {NoCondition, "", "", "", " ASC, "},
    {Ordered, " < ", " < ", " = ", " DESC, "},
    {Ordered, " > ", " > ", " = ", " ASC, "},
    {Ordered, " < ", " < ", " = ", " DESC, "},
};

// Appends one comparison to out, with the value taken from the record and quoted for use in SQL.
// If the value cannot be converted, out is left as it was.
uint8_t Term(const Connection& c, const TableDefinition& t, uint16_t column, const void* rec, const char* op,
             std::string& out)
{
    std::string value;
    if (uint8_t rc = FieldToASCIIZ(c, t, column, rec, true, value))
        return rc;
    out += std::string(t.Field[column].name) + op + value;
    return QVMDB_OK;
}

// Builds the read command comparing the first m members of key `key`.
uint8_t BuildReadCommand(const Connection& c, const TableHandle& h, ReadMode mode, uint16_t key, unsigned m,
                         const void* rec, bool limit, std::string& out)
{
    const TableDefinition& t = c.def(h.tx);
    const ReadDetailRow& d = ReadDetail[mode];
    out = std::string(QVMDBCmd_Select) + QVMDBCmd_All + QVMDBCmd_From + t.name;
    // A plain read has no key, so it gets no ordering and no LIMIT, and the key argument is not
    // looked at.
    const TableKeyDefinition* k = mode == ReadPlain ? nullptr : &t.Key[key];
    const unsigned n = k ? k->numMembers : 0;
    // m counts the compared members, with recIX as one more after the key's own. For a key of two
    // members, m = 3 adds recIX, m = 2 compares both members and m = 1 only the first.
    const bool comparesRecIX = d.kind == Ordered && m == n + 1;
    if (d.kind != NoCondition) {
        out += std::string(QVMDBCmd_Where) + QVMDBCmd_BeginFieldList;
        const unsigned count = d.kind == AllEqual ? n : (m > n ? n : m);
        for (unsigned i = 0; i < count; ++i) {
            const char* op = d.equal;
            if (d.kind == Ordered) {
                const bool lastCompared = i + 1 == m;
                const bool keysLast = i + 1 == n;
                // NX must stay among the records with equal key values while recIX is compared, so
                // the last member also gets "=". At a = 1, b = 5, recIX 7 the condition is "a = 1
                // AND b = 5 AND recIX > 7". GE and GT keep their main operator here, because their
                // recIX bound of 0 is only a starting value.
                if (comparesRecIX && (mode == ReadNX || mode == ReadPV))
                    op = d.equal;
                else if (keysLast)
                    op = d.main;
                else if (lastCompared)
                    op = d.strict;
            }
            if (i)
                out += QVMDBCmd_And;
            if (uint8_t rc = Term(c, t, k->Member[i].fieldNum, rec, op, out))
                return rc;
        }
        if (comparesRecIX)
            out += std::string(QVMDBCmd_And) + QVMDBCmd_RecIX + d.strict + std::to_string(h.recIX);
        out += QVMDBCmd_EndList;
    }
    if (k) {
        std::string order;
        for (unsigned i = 0; i < n; ++i)
            order += std::string(t.Field[k->Member[i].fieldNum].name) + d.order;
        // Records with equal values of a key with duplicates always come in
        // identifier order, so a walk with NX neither skips nor repeats one.
        if (mode == ReadHI || mode == ReadLO || comparesRecIX || k->type == QVMDB_KEY_DUPLICATES)
            order += std::string(QVMDBCmd_RecIX) + d.order;
        // Drops the two characters of the trailing separator, so "a ASC, b ASC, " becomes "a ASC,
        // b ASC".
        if (!order.empty())
            out += QVMDBCmd_OrderBy + order.substr(0, order.size() - 2);
        if (limit)
            out += std::string(QVMDBCmd_Limit) + "0" + QVMDBCmd_LimitOne;
    }
    out += QVMDBCmd_End;
    return QVMDB_OK;
}

// ReadOne and ReadSubTables call each other, so sub-tables of sub-tables are read too. The
// recursion ends even if the catalogue refers back to itself: SubTableKeyFits demands one key
// member more at each level, which no circle of tables can satisfy.
uint8_t ReadSubTables(Connection& c, uint16_t tx, void* rec);

// Runs a read command and fills the record from its one row.
uint8_t ReadOne(Connection& c, uint16_t tx, const std::string& command, void* rec, uint32_t* recIX)
{
    if (command.empty())
        return QVMDB_NO_CURRENT;
    Result result;
    if (!IssueSQLQuery(c, command, &result) || !result)
        return QVMDB_QUERY_FAILED;
    const auto rows = mysql_num_rows(result.get());
    // An empty result returns before the record is touched, so SearchInOrder can build its next,
    // shorter comparison from the key values still in it.
    if (rows == 0)
        return QVMDB_NO_RECORD;
    // Commands with a LIMIT return one row at most. This catches a plain read of a table that
    // holds more than one record.
    if (rows > 1)
        return QVMDB_UNEXPECTED;
    MYSQL_ROW row = mysql_fetch_row(result.get());
    unsigned long* lengths = mysql_fetch_lengths(result.get());
    const unsigned fields = mysql_num_fields(result.get());
    if (!row || !lengths)
        return QVMDB_QUERY_FAILED;
    const TableDefinition& t = c.def(tx);
    unsigned j = 0;
    // i walks the catalogue fields and j the result columns. They drift apart at each sub-table
    // field, which has no column of its own: with fields A, sub-table, B, field 2 is read from
    // column 1. The database columns must therefore stand in catalogue order.
    for (uint16_t i = 0; i < t.numFields; ++i) {
        if (t.Field[i].type == QVMDB_SUBTABLE)
            continue;
        if (j >= fields)
            return QVMDB_BAD_VALUE;
        if (uint8_t rc = ASCIIZToField(t, i, rec, row[j], lengths[j]))
            return rc;
        ++j;
    }
    // After the loop j is the column behind the last catalogue field, where recIX is expected. The
    // text is checked first because strtoul would turn an invalid one into a number without
    // complaint.
    if (j >= fields || !row[j] || !ValidIntegerText(QVMDB_INT_U, row[j]))
        return QVMDB_BAD_VALUE;
    *recIX = static_cast<uint32_t>(std::strtoul(row[j], nullptr, 10));
    // The identifier is already stored when a sub-table read fails, which is why callers pass a
    // local variable and copy it to the handle only on success.
    return ReadSubTables(c, tx, rec);
}

// Fills the sub-table arrays inside rec, with one query per element. The parent's first-key
// members must already be in rec, since the element keys are composed from them. The first element
// that cannot be read ends the whole read with its code, leaving rec partly filled.
uint8_t ReadSubTables(Connection& c, uint16_t tx, void* rec)
{
    const TableDefinition& t = c.def(tx);
    for (uint16_t i = 0; i < t.numFields; ++i) {
        const TableFieldDefinition& f = t.Field[i];
        if (f.type != QVMDB_SUBTABLE)
            continue;
        if (f.param1 >= c.numTables || !SubTableKeyFits(c, tx, f.param1))
            return QVMDB_BAD_ARGUMENT;
        const TableDefinition& s = c.def(f.param1);
        // Only the first subtableSize bytes of a sub-table record are copied into the parent, so
        // that size must not exceed the record read.
        if (f.subtableSize > s.recSize)
            return QVMDB_BAD_ARGUMENT;
        std::vector<char> sub(s.recSize);
        // A temporary handle supplies the table number to BuildReadCommand, so the caller's handle
        // keeps its own command and position.
        TableHandle probe;
        probe.tx = f.param1;
        for (unsigned e = 0; e < f.param2; ++e) {
            // Clears what the previous element left, since ComposeSubKey writes the key members
            // and nothing else.
            std::memset(sub.data(), 0, sub.size());
            if (uint8_t rc = ComposeSubKey(c, tx, rec, f.param1, sub.data(), e))
                return rc;
            std::string command;
            if (uint8_t rc = BuildReadCommand(c, probe, ReadEQ, 0, s.Key[0].numMembers, sub.data(), true, command))
                return rc;
            uint32_t ignored = 0;
            if (uint8_t rc = ReadOne(c, f.param1, command, sub.data(), &ignored))
                return rc;
            // Elements lie one after the other from the field's offset. With offset 16 and
            // subtableSize 12, element 2 starts at byte 40.
            std::memcpy(static_cast<char*>(rec) + f.offset + e * f.subtableSize, sub.data(), f.subtableSize);
        }
    }
    return QVMDB_OK;
}

// Writes one key value argument into its member of the record.
uint8_t PutKeyValue(const TableFieldDefinition& f, void* rec, va_list* args)
{
    // Wider values are copied with memcpy below, so a member's offset need not be aligned for its
    // type.
    char* p = static_cast<char*>(rec) + f.offset;
    auto fits = [](long long v, long long lo, long long hi) { return v >= lo && v <= hi; };
    switch (f.type) {
    case QVMDB_VARCHAR: {
        const char* text = va_arg(*args, const char*);
        if (!text)
            return QVMDB_BAD_ARGUMENT;
        // The field occupies param1 + 1 bytes. Clearing all of them keeps the text terminated and
        // removes remains of a longer one; text beyond param1 is cut without an error, so
        // "abcdefg" in a field of 5 becomes "abcde".
        std::memset(p, 0, f.param1 + 1u);
        std::memcpy(p, text, strnlen(text, f.param1));
        return QVMDB_OK;
    }
    case QVMDB_BIT: *reinterpret_cast<uint8_t*>(p) = va_arg(*args, int) != 0; return QVMDB_OK;
    case QVMDB_TINYINT_U:
    case QVMDB_TINYINT_S:
    case QVMDB_SMALLINT_U:
    case QVMDB_SMALLINT_S:
    case QVMDB_INT_U:
    case QVMDB_INT_S: {
        // Types narrower than int arrive promoted to int in a variable argument list. The range
        // checks refuse a value that does not fit instead of wrapping it: 256 for an unsigned
        // TINYINT gives QVMDB_BAD_VALUE, not 0.
        const int v = va_arg(*args, int);
        switch (f.type) {
        case QVMDB_TINYINT_U:
            if (!fits(v, 0, UINT8_MAX))
                return QVMDB_BAD_VALUE;
            *reinterpret_cast<uint8_t*>(p) = static_cast<uint8_t>(v);
            break;
        case QVMDB_TINYINT_S:
            if (!fits(v, INT8_MIN, INT8_MAX))
                return QVMDB_BAD_VALUE;
            *reinterpret_cast<int8_t*>(p) = static_cast<int8_t>(v);
            break;
        case QVMDB_SMALLINT_U:
            if (!fits(v, 0, UINT16_MAX))
                return QVMDB_BAD_VALUE;
            {
                const uint16_t u = static_cast<uint16_t>(v);
                std::memcpy(p, &u, 2);
            }
            break;
        case QVMDB_SMALLINT_S:
            if (!fits(v, INT16_MIN, INT16_MAX))
                return QVMDB_BAD_VALUE;
            {
                const int16_t s = static_cast<int16_t>(v);
                std::memcpy(p, &s, 2);
            }
            break;
        // An int argument carries the full 32 bits of an unsigned member.
        case QVMDB_INT_U: {
            // 3000000000 is read as the int -1294967296, and the cast restores it. A range check
            // would wrongly refuse it.
            const uint32_t u = static_cast<uint32_t>(v);
            std::memcpy(p, &u, 4);
        } break;
        default: std::memcpy(p, &v, 4); break;
        }
        return QVMDB_OK;
    }
    case QVMDB_BIGINT_U:
    case QVMDB_BIGINT_S: {
        // Reads a full 64-bit argument, so the caller must pass one. A plain int literal such as 5
        // has to be cast, otherwise the behaviour is undefined.
        const int64_t v = va_arg(*args, int64_t);
        std::memcpy(p, &v, 8);
        return QVMDB_OK;
    }
    case QVMDB_FLOAT: {
        // A float argument is promoted to double on the way in and has to be fetched as one.
        const float v = static_cast<float>(va_arg(*args, double));
        std::memcpy(p, &v, 4);
        return QVMDB_OK;
    }
    case QVMDB_DOUBLE: {
        const double v = va_arg(*args, double);
        std::memcpy(p, &v, 8);
        return QVMDB_OK;
    }
    default: return QVMDB_BAD_ARGUMENT;
    }
}

// Common checks of the record calls; fills *c and *h.
uint8_t EnterHandle(uint16_t th, const void* rec, Connection** c, TableHandle** h)
{
    if (uint8_t rc = EnterConnection(c))
        return rc;
    *h = FindTableHandle(**c, th);
    if (!*h || (*h)->tx >= (*c)->numTables || !rec)
        return QVMDB_BAD_ARGUMENT;
    return QVMDB_OK;
}

// Makes `key` the active key with the values of the record just read.
uint8_t Activate(Connection& c, TableHandle& h, uint16_t key, const void* rec)
{
    // The values are kept as unquoted text, the form in which QVMDBReadRecNX puts them back into a
    // record. They are collected in a local vector first, so a failed conversion leaves the handle
    // unchanged. rec must span the table's full recSize, as all of it is copied.
    const TableDefinition& t = c.def(h.tx);
    const TableKeyDefinition& k = t.Key[key];
    std::vector<std::string> values(k.numMembers);
    for (unsigned i = 0; i < k.numMembers; ++i)
        if (uint8_t rc = FieldToASCIIZ(c, t, k.Member[i].fieldNum, rec, false, values[i]))
            return rc;
    h.keyValues = std::move(values);
    h.activeKey = key;
    h.found = true;
    const char* bytes = static_cast<const char*>(rec);
    h.current.assign(bytes, bytes + t.recSize);
    return QVMDB_OK;
}

// Runs the comparisons from longest to shortest and stops at the first record or at an error other
// than QVMDB_NO_RECORD. With NX on a key (a, b) with duplicates, standing at 1, 5 and recIX 7, it
// tries "a = 1 AND b = 5 AND recIX > 7", then "a = 1 AND b > 5", then "a > 1". This order yields
// the nearest record; a shorter comparison run earlier would skip some.
uint8_t SearchInOrder(Connection& c, TableHandle& h, ReadMode mode, uint16_t key, void* rec)
{
    const TableKeyDefinition& k = c.def(h.tx).Key[key];
    const unsigned n = k.numMembers + (k.type == QVMDB_KEY_DUPLICATES ? 1u : 0u);
    uint8_t rc = QVMDB_NO_RECORD;
    for (unsigned m = n; m >= 1 && rc == QVMDB_NO_RECORD; --m) {
        rc = BuildReadCommand(c, h, mode, key, m, rec, true, h.readCommand);
        if (rc == QVMDB_OK) {
            // The handle's recIX must stay at the starting position until a record is found,
            // because the longest comparison is built from it.
            uint32_t recIX = h.recIX;
            rc = ReadOne(c, h.tx, h.readCommand, rec, &recIX);
            if (rc == QVMDB_OK)
                h.recIX = recIX;
        }
    }
    return rc;
}

uint8_t KeyedRead(uint16_t th, uint16_t key, void* rec, ReadMode mode, va_list* args)
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    TableHandle* h = nullptr;
    if (uint8_t rc = EnterHandle(th, rec, &c, &h))
        return rc;
    const TableDefinition& t = c->def(h->tx);
    // A bad key is refused before the handle is changed, so a walk already in progress can go on.
    if (key >= t.numKeys || t.Key[key].numMembers == 0)
        return SetLast(*c, h->tx, QVMDB_BAD_KEY);
    // The old position is dropped before the arguments are taken. If this read fails from here on,
    // a following QVMDBReadRecNX gets QVMDB_BAD_KEY and cannot continue from a stale record.
    h->found = false;
    h->activeKey = t.numKeys;
    h->keyValues.clear();
    // The search values go straight into rec, where the read command takes them from, so rec is
    // changed even when nothing is found. HI has no search values and passes a null argument list,
    // which must not be touched.
    if (mode != ReadHI)
        for (unsigned i = 0; i < t.Key[key].numMembers; ++i)
            if (uint8_t rc = PutKeyValue(t.Field[t.Key[key].Member[i].fieldNum], rec, args))
                return SetLast(*c, h->tx, rc);
    uint8_t rc;
    if (mode == ReadEQ || mode == ReadHI) {
        rc = BuildReadCommand(*c, *h, mode, key, t.Key[key].numMembers, rec, true, h->readCommand);
        uint32_t recIX = h->recIX;
        if (rc == QVMDB_OK)
            rc = ReadOne(*c, h->tx, h->readCommand, rec, &recIX);
        if (rc == QVMDB_OK)
            h->recIX = recIX;
    } else {
        // A new search must not be limited by the identifier of an earlier record. On a key with
        // duplicates the first comparison includes recIX, so it starts at 0 for "recIX > 0" and at
        // the largest value for LT, which asks for "recIX < 4294967295".
        h->recIX = mode == ReadLT ? UINT32_MAX : 0;
        rc = SearchInOrder(*c, *h, mode, key, rec);
    }
    if (rc == QVMDB_OK)
        rc = Activate(*c, *h, key, rec);
    return SetLast(*c, h->tx, rc);
}

}  // namespace

// Compares types and param1 position by position; column names do not matter. A parent key of an
// INT and a VARCHAR of 10 needs a sub-table key of an INT, a VARCHAR of 10 and one more member for
// the index. The type of that last member is not compared.
bool SubTableKeyFits(const Connection& c, uint16_t parent, uint16_t sx)
{
    const TableDefinition& p = c.def(parent);
    const TableDefinition& s = c.def(sx);
    const unsigned pn = p.numKeys ? p.Key[0].numMembers : 0;
    if (s.numKeys == 0 || s.Key[0].numMembers != pn + 1)
        return false;
    for (unsigned i = 0; i < pn; ++i) {
        const TableFieldDefinition& a = p.Field[p.Key[0].Member[i].fieldNum];
        const TableFieldDefinition& b = s.Field[s.Key[0].Member[i].fieldNum];
        if (a.type != b.type || a.param1 != b.param1)
            return false;
    }
    return true;
}

uint8_t ComposeSubKey(const Connection& c, uint16_t parent, const void* parentRecord, uint16_t sx, void* subRecord,
                      unsigned element)
{
    if (!SubTableKeyFits(c, parent, sx))
        return QVMDB_BAD_ARGUMENT;
    const TableDefinition& p = c.def(parent);
    const TableDefinition& s = c.def(sx);
    const unsigned pn = p.numKeys ? p.Key[0].numMembers : 0;
    // Values pass through text, so the members may lie at different offsets in the two records.
    for (unsigned i = 0; i < pn; ++i) {
        std::string value;
        if (uint8_t rc = FieldToASCIIZ(c, p, p.Key[0].Member[i].fieldNum, parentRecord, false, value))
            return rc;
        if (uint8_t rc = ASCIIZToField(s, s.Key[0].Member[i].fieldNum, subRecord, value.c_str(), value.size()))
            return rc;
    }
    const std::string index = std::to_string(element);
    // The index is the member after the parent's pn members. For a parent key of two members,
    // element 3 puts "3" into member 2, counted from 0.
    return ASCIIZToField(s, s.Key[0].Member[pn].fieldNum, subRecord, index.c_str(), index.size());
}

uint8_t FirstKeyCondition(const Connection& c, uint16_t tx, const void* record, std::string& out)
{
    const TableDefinition& t = c.def(tx);
    out.clear();
    // Without a key the condition is empty and the call still succeeds, so a statement that uses
    // it applies to the whole table.
    if (t.numKeys == 0)
        return QVMDB_OK;
    out = std::string(QVMDBCmd_Where) + QVMDBCmd_BeginFieldList;
    for (unsigned i = 0; i < t.Key[0].numMembers; ++i) {
        if (i)
            out += QVMDBCmd_And;
        if (uint8_t rc = Term(c, t, t.Key[0].Member[i].fieldNum, record, QVMDBCmd_Equals, out))
            return rc;
    }
    out += QVMDBCmd_EndList;
    return QVMDB_OK;
}

// Reads a row with the unique-key check of an insert: 0 none, 15 one, 16 more.
uint8_t UniqueKeyTaken(Connection& c, uint16_t tx, uint16_t key, const void* rec)
{
    // The check runs on a handle of its own, so the calling code's current record and last read
    // command are not disturbed. The key number is used unchecked and must be valid.
    TableHandle probe;
    probe.tx = tx;
    std::string command;
    // No LIMIT here, since it would hide a second row and the case of a key taken twice could not
    // be told apart.
    if (uint8_t rc = BuildReadCommand(c, probe, ReadEQ, key, c.def(tx).Key[key].numMembers, rec, false, command))
        return rc;
    Result result;
    if (!IssueSQLQuery(c, command, &result) || !result)
        return QVMDB_QUERY_FAILED;
    const auto rows = mysql_num_rows(result.get());
    return rows == 0 ? QVMDB_OK : rows == 1 ? QVMDB_KEY_EXISTS : QVMDB_UNEXPECTED;
}

// Reads the one record of a table without keys into rec; sets the handle's current record.
uint8_t ReadOnlyRecord(Connection& c, TableHandle& h, void* rec)
{
    if (uint8_t rc = BuildReadCommand(c, h, ReadPlain, 0, 0, rec, false, h.readCommand))
        return rc;
    uint32_t recIX = 0;
    const uint8_t rc = ReadOne(c, h.tx, h.readCommand, rec, &recIX);
    // On failure the handle keeps its previous recIX and record copy; only the stored read command
    // has changed.
    if (rc == QVMDB_OK) {
        h.recIX = recIX;
        h.found = true;
        const char* bytes = static_cast<const char*>(rec);
        h.current.assign(bytes, bytes + c.def(h.tx).recSize);
    }
    return rc;
}

}  // namespace qvmdb

using namespace qvmdb;

// The arguments after rec are the key's member values, one for each member in key order and in the
// member's type. Nothing can check their number or types, so a missing one is undefined behaviour.
// On a key with duplicates the matching record with the lowest recIX is returned, and
// QVMDBReadRecNX goes on from there.
uint8_t QVMDBReadRecEQ(uint16_t th, uint16_t key, void* rec, ...)
{
    va_list args;
    va_start(args, rec);
    const uint8_t rc = KeyedRead(th, key, rec, ReadEQ, &args);
    va_end(args);
    return rc;
}

// Finds the record with the given values or the next one in key order. Looking for (1, 9) among
// (1, 3) and (2, 4), "a = 1 AND b >= 9" finds nothing and "a > 1" then returns (2, 4).
uint8_t QVMDBReadRecGE(uint16_t th, uint16_t key, void* rec, ...)
{
    va_list args;
    va_start(args, rec);
    const uint8_t rc = KeyedRead(th, key, rec, ReadGE, &args);
    va_end(args);
    return rc;
}

uint8_t QVMDBReadRecGT(uint16_t th, uint16_t key, void* rec, ...)
{
    va_list args;
    va_start(args, rec);
    const uint8_t rc = KeyedRead(th, key, rec, ReadGT, &args);
    va_end(args);
    return rc;
}

// Searches downwards: for (2, 1) among (1, 3) and (2, 4), "a = 2 AND b < 1" finds nothing and "a <
// 2" in descending order returns (1, 3). A following QVMDBReadRecNX walks upwards again.
uint8_t QVMDBReadRecLT(uint16_t th, uint16_t key, void* rec, ...)
{
    va_list args;
    va_start(args, rec);
    const uint8_t rc = KeyedRead(th, key, rec, ReadLT, &args);
    va_end(args);
    return rc;
}

// Takes the first record in descending order of the key and recIX, so among equal highest keys the
// one with the largest identifier is returned.
uint8_t QVMDBReadRecHI(uint16_t th, uint16_t key, void* rec) { return KeyedRead(th, key, rec, ReadHI, nullptr); }

uint8_t QVMDBReadRecNX(uint16_t th, void* rec)
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    TableHandle* h = nullptr;
    if (uint8_t rc = EnterHandle(th, rec, &c, &h))
        return rc;
    const TableDefinition& t = c->def(h->tx);
    const uint16_t key = h->activeKey;
    if (key >= t.numKeys || t.Key[key].numMembers == 0)
        return SetLast(*c, h->tx, QVMDB_BAD_KEY);
    if (h->keyValues.size() != t.Key[key].numMembers)
        return SetLast(*c, h->tx, QVMDB_NO_CURRENT);
    // The position is restored from the handle, so the caller may alter rec between calls or pass
    // another buffer.
    for (unsigned i = 0; i < t.Key[key].numMembers; ++i) {
        const std::string& v = h->keyValues[i];
        if (ASCIIZToField(t, t.Key[key].Member[i].fieldNum, rec, v.c_str(), v.size()) != QVMDB_OK)
            return SetLast(*c, h->tx, QVMDB_BAD_ARGUMENT);
    }
    h->found = false;
    uint8_t rc = SearchInOrder(*c, *h, ReadNX, key, rec);
    if (rc == QVMDB_OK)
        rc = Activate(*c, *h, key, rec);
    else {
        // Reaching the end closes the walk: the call returns QVMDB_NO_RECORD once, and further
        // ones return QVMDB_BAD_KEY until a keyed read sets a new position.
        h->activeKey = t.numKeys;
        h->keyValues.clear();
    }
    return SetLast(*c, h->tx, rc);
}

uint8_t QVMDBReadRec(uint16_t th, void* rec)
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    TableHandle* h = nullptr;
    if (uint8_t rc = EnterHandle(th, rec, &c, &h))
        return rc;
    // A table with keys has to be read through one of them.
    if (c->def(h->tx).numKeys != 0)
        return SetLast(*c, h->tx, QVMDB_BAD_KEY);
    h->found = false;
    return SetLast(*c, h->tx, ReadOnlyRecord(*c, *h, rec));
}

uint8_t QVMDBNumRecords(uint16_t th, unsigned long* count)
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    TableHandle* h = nullptr;
    // count is passed in place of a record to get the same null check. It is written only on
    // success, so the caller's value survives a failure.
    if (uint8_t rc = EnterHandle(th, count, &c, &h))
        return rc;
    const std::string query =
        std::string(QVMDBCmd_Select) + QVMDBCmd_Count + QVMDBCmd_From + c->def(h->tx).name + QVMDBCmd_End;
    Result result;
    if (!IssueSQLQuery(*c, query, &result) || !result)
        return SetLast(*c, h->tx, QVMDB_QUERY_FAILED);
    if (mysql_num_rows(result.get()) != 1)
        return SetLast(*c, h->tx, QVMDB_UNEXPECTED);
    MYSQL_ROW row = mysql_fetch_row(result.get());
    if (!row || !row[0] || !ValidIntegerText(QVMDB_BIGINT_U, row[0]))
        return SetLast(*c, h->tx, QVMDB_QUERY_FAILED);
    *count = std::strtoul(row[0], nullptr, 10);
    return SetLast(*c, h->tx, QVMDB_OK);
}
