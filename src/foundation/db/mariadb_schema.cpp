// QVMDB schema: the comparison of the stored tables with the catalogue, the
// migration that brings them in line, the parsing of the server's column type
// texts, and the administrator connection through which the database and its
// user are tested and created.
//
// The migration of one table runs in five steps:
//   1. a missing table is created (with its sub-tables);
//   2. every catalogue column is moved to its place, or added there;
//   3. stored values that the catalogue's type could not hold are replaced
//      (the rows are addressed by recIX, so rows with equal keys each get
//      their own fix);
//   4. every column gets the catalogue's type;
//   5. columns the catalogue no longer has are dropped and the record
//      identifier is repaired; the catalogue keys are indexed.
// A step that fails ends the table's update with its result; the tables that
// follow are still updated.
#include "foundation/db/mariadb_internal.h"
#include "foundation/util/text_validators.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace qvmdb {
namespace {

// Pairs a base type name of the server with two type codes, one for a text that ends in unsigned
// and one for a text without it. ParseFieldType searches the table by name and answers
// QVMDB_UNEXPECTED for a name that is not in it.
struct BaseFieldTypeRow {
    const char* name;
    uint8_t withUnsigned;
    uint8_t withoutUnsigned;
};

// Types without a signed and an unsigned form carry the same code twice. For the others
// "smallint(5) unsigned" gives 4 and "smallint(6)" gives 5. The codes are compared directly with
// the catalogue's field types, so they must stay equal to the QVMDB_ type constants.
const BaseFieldTypeRow BaseFieldType[7] = {
    {"varchar", 0, 0}, {"bit", 1, 1},    {"tinyint", 2, 3},  {"smallint", 4, 5},
    {"int", 6, 7},     {"bigint", 8, 9}, {"double", 11, 11},
};

// Replacement values for stored values that do not fit their new type.
const char* const MinimumDefault[2] = {"\"\"", "0"};

struct ColumnRow {
    std::string name, type, null, key, extra;
};

// Holds the library mutex and a connection as the administrator for one
// administrative exchange; the calling thread's own connection is untouched.
class AdminConnection {
public:
    // A constructor cannot return a code, so the outcome is left in rc_, and callers must look at
    // result() before they use conn() or literal(). The mutex is taken first, so the test of
    // QVMDBinitialized and the connecting both happen under it.
    AdminConnection()
        : lock_(QVMDBmutex)
    {
        if (!QVMDBinitialized) {
            rc_ = QVMDB_NOT_INITIALIZED;
            return;
        }
        c_.server = "localhost";
        c_.user = AdminUser;
        c_.password = AdminPassword;
        if (!ConnectClient(c_)) {
            std::fputs(c_.connectError.c_str(), stdout);
            rc_ = QVMDB_CONNECT_FAILED;
        }
    }
    // Also runs when connecting failed, hence the test of the pointer. The connection is closed
    // while the mutex is still held, because lock_ is released only after this body.
    ~AdminConnection()
    {
        if (c_.mysql)
            mysql_close(c_.mysql);
    }
    AdminConnection(const AdminConnection&) = delete;
    AdminConnection& operator=(const AdminConnection&) = delete;

    uint8_t result() const { return rc_; }
    Connection& conn() { return c_; }
    // A text literal between single quotes, escaped for this connection.
    std::string literal(const char* text)
    {
        // Escaping can double every byte and a terminating zero is written too, hence twice the
        // length plus one. The string is then cut to the length really used: it's has 4 bytes,
        // gets a buffer of 9 and ends with 5.
        std::string escaped(2 * std::strlen(text) + 1, '\0');
        escaped.resize(mysql_real_escape_string(c_.mysql, escaped.data(), text, std::strlen(text)));
        return QVMDBCmd_StringDelimiter + escaped + QVMDBCmd_StringDelimiter;
    }

private:
    std::lock_guard<std::recursive_mutex> lock_;
    Connection c_;
    uint8_t rc_ = QVMDB_OK;
};

// Tests a name that goes into a statement bare, where the escaping of literal() does not apply.
// ASCII letters, digits and the underscore pass, 1 to 64 of them; null and empty fail.
bool PlainName(const char* name)
{
    if (!name || !*name || std::strlen(name) > 64)
        return false;
    for (const char* p = name; *p; ++p)
        if (!((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '_'))
            return false;
    return true;
}

// Turns a number of rows into a result: one row is QVMDB_OK, no row gives the caller's own code,
// more than one is QVMDB_UNEXPECTED. A query that fails or brings no result set also ends in the
// caller's code.
uint8_t RowCount(Connection& c, const std::string& query, uint8_t none, uint8_t* rc)
{
    Result result;
    if (!IssueSQLQuery(c, query, &result) || !result)
        return *rc = none;
    const auto rows = mysql_num_rows(result.get());
    return *rc = rows == 1 ? uint8_t{QVMDB_OK} : rows == 0 ? none : uint8_t{QVMDB_UNEXPECTED};
}

uint8_t Describe(Connection& c, const std::string& table, std::vector<ColumnRow>& rows)
{
    rows.clear();
    Result result;
    if (!IssueSQLQuery(c, std::string(QVMDBCmd_Describe) + table + QVMDBCmd_End, &result) || !result)
        return QVMDB_QUERY_FAILED;
    // The cells are taken by position: name, type, null, key, default, extra. Another number of
    // fields would mean another layout, so it is refused before a cell is read. Position 4, the
    // default, is not kept.
    if (mysql_num_fields(result.get()) != 6)
        return QVMDB_UNEXPECTED;
    while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
        auto text = [&](int i) { return std::string(row[i] ? row[i] : ""); };
        rows.push_back({text(0), text(1), text(2), text(3), text(5)});
    }
    return QVMDB_OK;
}

struct ParsedType {
    uint8_t type = 0;
    uint16_t width = 0;
    uint8_t decimals = 0;
};

uint8_t Parse(const std::string& text, ParsedType& out)
{
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back('\0');
    return ParseFieldType(buf.data(), &out.type, &out.width, &out.decimals);
}

bool IsFloating(uint8_t type) { return type == QVMDB_FLOAT || type == QVMDB_DOUBLE; }

// Counts characters and not bytes, since the width of a varchar column is given in characters.
// Bytes of the form 10xxxxxx continue a character and are skipped: the bytes 61 C3 A9 have length
// 2.
size_t Utf8Length(const char* text, unsigned long bytes)
{
    size_t n = 0;
    for (unsigned long i = 0; i < bytes; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++n;
    return n;
}

// The limits are inclusive. For a type that is no integer the answer is false and lo and hi stay
// unset, so the caller must test the answer before it reads them.
bool IntegerRange(uint8_t type, double* lo, double* hi)
{
    switch (type) {
    case QVMDB_BIT:
        *lo = 0;
        *hi = 1;
        return true;
    case QVMDB_TINYINT_U:
        *lo = 0;
        *hi = 255;
        return true;
    case QVMDB_TINYINT_S:
        *lo = -128;
        *hi = 127;
        return true;
    case QVMDB_SMALLINT_U:
        *lo = 0;
        *hi = 65535;
        return true;
    case QVMDB_SMALLINT_S:
        *lo = -32768;
        *hi = 32767;
        return true;
    case QVMDB_INT_U:
    case QVMDB_BIGINT_U:
        *lo = 0;
        *hi = 4294967295.0;
        return true;
    case QVMDB_INT_S:
    case QVMDB_BIGINT_S:
        *lo = -2147483648.0;
        *hi = 2147483647.0;
        return true;
    default: return false;
    }
}

// Whether a stored value (of the stored type) fits the catalogue's column.
bool ValueFits(const TableFieldDefinition& f, uint8_t storedType, const char* value, unsigned long length)
{
    // A NULL does not fit, so FixValuesAndTypes replaces it in a column it tests.
    if (!value)
        return false;
    std::string text(value, length);
    if (storedType == QVMDB_BIT)  // the server returns a bit value as raw bytes
        text = (length > 0 && value[length - 1] != 0) ? "1" : "0";
    // For a text column only the length counts, whatever the stored type: the integer 12345 fits a
    // varchar(5) but not a varchar(4).
    if (f.type == QVMDB_VARCHAR)
        return Utf8Length(text.data(), text.size()) <= f.param1;
    // The text of a floating value can carry a fraction or an exponent, so it is compared as a
    // number. For an unsigned tinyint 3.0 fits, 3.5 fails the floor test and 300 fails the range.
    if (IsFloating(storedType)) {
        if (IsFloating(f.type))
            return true;
        double lo, hi;
        const double v = std::strtod(text.c_str(), nullptr);
        return IntegerRange(f.type, &lo, &hi) && v == std::floor(v) && v >= lo && v <= hi;
    }
    // What is left was stored as an integer, a bit or a text, so the text itself must be readable
    // as the new type. For a bit the match is exact: "1" fits, "01" does not.
    if (f.type == QVMDB_BIT)
        return text == "0" || text == "1";
    if (IsIntegerType(f.type))
        return ValidIntegerText(f.type, text.c_str());
    return IsFloatingPoint(text.c_str()) == 1;
}

uint8_t Alter(Connection& c, const TableDefinition& t, const std::string& rest)
{
    const std::string query = std::string(QVMDBCmd_AlterTable) + t.name + rest + QVMDBCmd_End;
    return IssueSQLQuery(c, query, nullptr) ? QVMDB_OK : QVMDB_STATEMENT_FAILED;
}

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Step 2: every catalogue column at its place, in catalogue order.
uint8_t PlaceColumns(Connection& c, const TableDefinition& t)
{
    std::vector<ColumnRow> stored;
    if (uint8_t rc = Describe(c, t.name, stored))
        return rc;
    // Follows the column order as the statements below change it, so the table has to be described
    // only once.
    std::vector<std::string> order;
    for (const auto& row : stored)
        order.push_back(row.name);
    std::string position = " FIRST";
    size_t place = 0;
    for (uint16_t i = 0; i < t.numFields; ++i) {
        const TableFieldDefinition& f = t.Field[i];
        // An array column has no column in this table. It takes no place and must not become the
        // anchor of the next AFTER.
        if (f.type == QVMDB_SUBTABLE)
            continue;
        size_t at = 0;
        while (at < order.size() && !SameName(order[at], f.name))
            ++at;
        if (at < order.size()) {
            // With stored columns b, a and catalogue columns a, b, a is found at 1 while place is
            // 0, so it is moved FIRST and order becomes a, b. Then b is found at 1, equal to
            // place, and needs no statement.
            if (at != place) {
                const ColumnRow* row = nullptr;
                for (const auto& r : stored)
                    if (SameName(r.name, f.name))
                        row = &r;
                // The column moves with the type it is stored with now. The catalogue's type given
                // here would convert values before FixValuesAndTypes has replaced those that do
                // not fit.
                std::string rest = std::string(QVMDBCmd_Modify) + f.name + QVMDBCmd_Space + row->type;
                if (!f.nullField)
                    rest += QVMDBCmd_NotNull;
                if (uint8_t rc = Alter(c, t, rest + position))
                    return rc;
                order.erase(order.begin() + static_cast<long>(at));
                order.insert(order.begin() + static_cast<long>(place), f.name);
            }
        } else {
            std::string type;
            if (uint8_t rc = GetFieldTypeString(f, type))
                return rc;
            if (BadColumnName(f.name))
                return QVMDB_BAD_VALUE;
            if (uint8_t rc = Alter(c, t, std::string(QVMDBCmd_Add) + f.name + type + position))
                return rc;
            order.insert(order.begin() + static_cast<long>(place), f.name);
        }
        ++place;
        position = std::string(" AFTER ") + f.name;
    }
    return QVMDB_OK;
}

// Steps 3 and 4: values that would not fit replaced, then the catalogue's types.
uint8_t FixValuesAndTypes(Connection& c, uint16_t tx)
{
    const TableDefinition& t = c.def(tx);
    std::vector<ColumnRow> stored;
    if (uint8_t rc = Describe(c, t.name, stored))
        return rc;
    if (stored.empty())
        return QVMDB_UNEXPECTED;
    // Both vectors are indexed by catalogue field, array columns included, while j counts only
    // real columns. For the fields a, an array and b, the last has i = 2 but j = 1.
    std::vector<ParsedType> storedType(t.numFields);
    std::vector<bool> test(t.numFields, false);
    bool any = false;
    size_t j = 0;
    for (uint16_t i = 0; i < t.numFields; ++i) {
        const TableFieldDefinition& f = t.Field[i];
        if (f.type == QVMDB_SUBTABLE)
            continue;
        // Relies on PlaceColumns having run: the catalogue's columns then stand first, in
        // catalogue order.
        if (j >= stored.size() || stored[j].name != f.name)
            return QVMDB_UNEXPECTED;
        if (uint8_t rc = Parse(stored[j].type, storedType[i]))
            return rc;
        // Values are examined where the type code changes or a varchar gets shorter. From
        // varchar(40) to varchar(20) is tested, from 20 to 40 is not. A change of sign is a change
        // of type code.
        test[i] = storedType[i].type != f.type || (f.type == QVMDB_VARCHAR && f.param1 < storedType[i].width);
        any = any || test[i];
        ++j;
    }
    if (any) {
        // The updates inside the loop go over the same connection as this result, so its rows must
        // already be held by the client: the client library refuses a new statement while rows are
        // still being fetched.
        Result result;
        const std::string query = std::string(QVMDBCmd_Select) + QVMDBCmd_All + QVMDBCmd_From + t.name + QVMDBCmd_End;
        if (!IssueSQLQuery(c, query, &result) || !result)
            return QVMDB_QUERY_FAILED;
        const unsigned fields = mysql_num_fields(result.get());
        MYSQL_FIELD* meta = mysql_fetch_fields(result.get());
        int recIXColumn = -1;
        for (unsigned k = 0; k < fields; ++k)
            if (SameName(meta[k].name, QVMDBCmd_RecIX))
                recIXColumn = static_cast<int>(k);
        while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
            // The lengths belong to the current row. They are needed because a value may contain
            // zero bytes, as a bit value of 0 does.
            unsigned long* lengths = mysql_fetch_lengths(result.get());
            std::string where;
            j = 0;
            for (uint16_t i = 0; i < t.numFields; ++i) {
                const TableFieldDefinition& f = t.Field[i];
                if (f.type == QVMDB_SUBTABLE)
                    continue;
                // The increment stands before the test so that j stays in step with the selected
                // columns when a column is skipped.
                const unsigned col = static_cast<unsigned>(j++);
                if (!test[i] || ValueFits(f, storedType[i].type, row[col], lengths[col]))
                    continue;
                if (where.empty()) {
                    if (recIXColumn >= 0 && row[recIXColumn]) {
                        where = std::string(QVMDBCmd_Where) + QVMDBCmd_BeginFieldList + QVMDBCmd_RecIX + QVMDBCmd_Equals
                            + row[recIXColumn] + QVMDBCmd_EndList;
                    } else if (t.numKeys > 0) {
                        // Without its identifier a row is found by its first-key values.
                        where = std::string(QVMDBCmd_Where) + QVMDBCmd_BeginFieldList;
                        for (unsigned m = 0; m < t.Key[0].numMembers; ++m) {
                            const unsigned k = t.Key[0].Member[m].fieldNum;
                            unsigned kcol = 0;
                            // A key member names a catalogue field, but the row has no cell for an
                            // array column. With one array column before field 3, its value stands
                            // in cell 2.
                            for (unsigned q = 0; q < k; ++q)
                                kcol += t.Field[q].type != QVMDB_SUBTABLE;
                            std::string escaped(2 * lengths[kcol] + 1, '\0');
                            escaped.resize(mysql_real_escape_string(c.mysql, escaped.data(), row[kcol] ? row[kcol] : "",
                                                                    lengths[kcol]));
                            where += std::string(m ? QVMDBCmd_And : "") + t.Field[k].name + QVMDBCmd_Equals
                                + QVMDBCmd_StringDelimiter + escaped + QVMDBCmd_StringDelimiter;
                        }
                        where += QVMDBCmd_EndList;
                    } else {
                        where = " ";
                    }
                }
                // The replacement is written into the column as it is stored now and
                // must then survive the change to the catalogue's type: an empty text
                // only where the column is a text before and after, otherwise 0, which
                // a number column takes and a text column keeps as "0".
                const bool textToText = storedType[i].type == QVMDB_VARCHAR && f.type == QVMDB_VARCHAR;
                const char* replacement = MinimumDefault[textToText ? 0 : 1];
                (void)IssueSQLQuery(c,
                                    std::string(QVMDBCmd_Update) + t.name + QVMDBCmd_Set + f.name + QVMDBCmd_Equals
                                        + replacement + (where == " " ? "" : where) + QVMDBCmd_End,
                                    nullptr);
            }
        }
    }
    j = 0;
    for (uint16_t i = 0; i < t.numFields; ++i) {
        const TableFieldDefinition& f = t.Field[i];
        if (f.type == QVMDB_SUBTABLE)
            continue;
        const ParsedType& s = storedType[i];
        // A column that already agrees gets no ALTER, which could make the server rebuild the
        // table. Decimals are compared only for floating types. stored is still valid here, as the
        // updates above change values and no column definitions.
        const bool sameType = s.type == f.type && s.width == f.param1 && (!IsFloating(f.type) || s.decimals == f.param2)
            && SameName(stored[j].null, f.nullField ? "YES" : "NO");
        ++j;
        if (sameType)
            continue;
        std::string type;
        if (uint8_t rc = GetFieldTypeString(f, type))
            return rc;
        if (uint8_t rc = Alter(c, t, std::string(QVMDBCmd_Modify) + f.name + type))
            return rc;
    }
    return QVMDB_OK;
}

// Step 5: columns the catalogue no longer has, the record identifier, the key indexes.
uint8_t DropExtraAndRepairRecIX(Connection& c, uint16_t tx)
{
    const TableDefinition& t = c.def(tx);
    std::vector<ColumnRow> stored;
    if (uint8_t rc = Describe(c, t.name, stored))
        return rc;
    // The first loop confirms that the catalogue's columns stand in front and leaves j at the
    // first column behind them. From there on a column is either recIX, which is kept, or an extra
    // to drop.
    size_t j = 0;
    const char* last = nullptr;
    for (uint16_t i = 0; i < t.numFields; ++i) {
        if (t.Field[i].type == QVMDB_SUBTABLE)
            continue;
        if (j >= stored.size() || stored[j].name != t.Field[i].name)
            return QVMDB_UNEXPECTED;
        last = t.Field[i].name;
        ++j;
    }
    const ColumnRow* recIX = nullptr;
    for (; j < stored.size(); ++j) {
        if (SameName(stored[j].name, QVMDBCmd_RecIX)) {
            recIX = &stored[j];
            continue;
        }
        if (uint8_t rc = Alter(c, t, std::string(QVMDBCmd_DropColumn) + stored[j].name))
            return rc;
    }
    // With the extras gone, recIX belongs directly behind the last catalogue column, where
    // ValidateTable looks for it.
    const std::string after = last ? std::string(" AFTER ") + last : std::string(" FIRST");
    const std::string recIXType = std::string(QVMDBCmd_RecIX) + QVMDBCmd_Space + QVMDBCmd_RecIXFieldType;
    if (!recIX) {
        // When an auto-increment column is added, the server numbers the existing rows itself, so
        // they have identifiers at once.
        if (uint8_t rc = Alter(c, t,
                               QVMDBCmd_Add + recIXType + QVMDBCmd_RecIXFieldPrimaryKey
                                   + QVMDBCmd_RecIXFieldAutoIncrement + after))
            return rc;
    } else if (!SameName(recIX->type, QVMDBCmd_RecIXFieldType) || !SameName(recIX->null, "NO")
               || !SameName(recIX->key, "PRI") || !SameName(recIX->extra, "auto_increment")) {
        // An auto-increment column must be a key: a lost primary key comes back with it.
        const char* key = SameName(recIX->key, "PRI") ? "" : QVMDBCmd_RecIXFieldPrimaryKey;
        if (uint8_t rc = Alter(c, t, QVMDBCmd_Modify + recIXType + key + QVMDBCmd_RecIXFieldAutoIncrement + after))
            return rc;
    }
    return AddKeyIndexes(c, tx, true);
}

// A missing table needs no further step, since CreateTable writes the columns, recIX and the
// indexes itself. Otherwise the order of the steps matters: the last two stop with
// QVMDB_UNEXPECTED unless the catalogue's columns already stand in front and in order.
uint8_t UpdateTable(Connection& c, uint16_t tx)
{
    uint8_t rc = TableExists(c, tx);
    if (rc == QVMDB_TABLE_MISSING)
        return CreateTable(c, tx);
    if (rc == QVMDB_OK)
        rc = PlaceColumns(c, c.def(tx));
    if (rc == QVMDB_OK)
        rc = FixValuesAndTypes(c, tx);
    if (rc == QVMDB_OK)
        rc = DropExtraAndRepairRecIX(c, tx);
    return rc;
}

// Checks without changing anything. Stored and catalogue columns are walked side by side, and the
// first difference in name, order, type or varchar width ends the check. Widths of other types are
// not compared, so int(10) and int(11) count as equal. recIX must follow right behind.
uint8_t ValidateTable(Connection& c, uint16_t tx)
{
    if (uint8_t rc = TableExists(c, tx))
        return rc;
    const TableDefinition& t = c.def(tx);
    std::vector<ColumnRow> stored;
    if (uint8_t rc = Describe(c, t.name, stored))
        return rc;
    size_t j = 0;
    for (uint16_t i = 0; i < t.numFields; ++i) {
        const TableFieldDefinition& f = t.Field[i];
        if (f.type == QVMDB_SUBTABLE)
            continue;
        if (j >= stored.size() || stored[j].name != f.name)
            return QVMDB_UNEXPECTED;
        ParsedType s;
        if (uint8_t rc = Parse(stored[j].type, s))
            return rc;
        if (s.type != f.type || stored[j].null != "NO" || (f.type == QVMDB_VARCHAR && s.width != f.param1))
            return QVMDB_UNEXPECTED;
        ++j;
    }
    if (j >= stored.size())
        return QVMDB_UNEXPECTED;
    const ColumnRow& r = stored[j];
    const bool recIXOk = SameName(r.name, QVMDBCmd_RecIX) && SameName(r.type, QVMDBCmd_RecIXFieldType)
        && SameName(r.null, "NO") && SameName(r.key, "PRI") && SameName(r.extra, "auto_increment");
    return recIXOk ? QVMDB_OK : QVMDB_UNEXPECTED;
}

}  // namespace
}  // namespace qvmdb

using namespace qvmdb;

// Splits a type text into name, numbers and sign. "int(10) unsigned" gives the unsigned int code
// and width 10, "double(10,2)" gives width 10 and decimals 2, and a plain "double" gives 0 for
// both. The outputs are written only together with QVMDB_OK.
uint8_t ParseFieldType(char* text, uint8_t* type, uint16_t* width, uint8_t* decimals)
{
    if (!text || !type || !width || !decimals)
        return QVMDB_BAD_ARGUMENT;
    std::string s(text);
    std::string name, numbers, rest;
    const size_t open = s.find('(');
    if (open != std::string::npos) {
        const size_t close = s.find(')', open);
        if (close == std::string::npos)
            return QVMDB_UNEXPECTED;
        name = s.substr(0, open);
        numbers = s.substr(open + 1, close - open - 1);
        rest = s.substr(close + 1);
    } else {
        // Without numbers the sign follows the name, as in "bigint unsigned". The blank stays in
        // rest, so that both forms pass the same test below. With no blank at all, substr takes
        // the whole text as the name.
        const size_t blank = s.find(' ');
        name = s.substr(0, blank);
        if (blank != std::string::npos)
            rest = s.substr(blank);
    }
    bool isUnsigned = false;
    if (!rest.empty()) {
        // Only one blank and the word unsigned may follow. A further attribute such as zerofill is
        // refused, not ignored.
        if (rest[0] != ' ' || strcasecmp(rest.c_str() + 1, "unsigned") != 0)
            return QVMDB_UNEXPECTED;
        isUnsigned = true;
    }
    uint16_t w = 0;
    uint8_t d = 0;
    if (!numbers.empty()) {
        const size_t comma = numbers.find(',');
        const std::string first = numbers.substr(0, comma);
        // Tested before the conversion, because std::stoul throws on a text that is no number and
        // the cast would cut a larger value to 16 bits.
        if (!ValidIntegerText(QVMDB_SMALLINT_U, first.c_str()))
            return QVMDB_UNEXPECTED;
        w = static_cast<uint16_t>(std::stoul(first));
        if (comma != std::string::npos) {
            const std::string second = numbers.substr(comma + 1);
            if (!ValidIntegerText(QVMDB_TINYINT_U, second.c_str()))
                return QVMDB_UNEXPECTED;
            d = static_cast<uint8_t>(std::stoul(second));
        }
    }
    for (const auto& row : BaseFieldType)
        if (strcasecmp(row.name, name.c_str()) == 0) {
            *type = isUnsigned ? row.withUnsigned : row.withoutUnsigned;
            *width = w;
            *decimals = d;
            return QVMDB_OK;
        }
    return QVMDB_UNEXPECTED;
}

bool QVMDBValidateTableDescription()
{
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (EnterConnection(&c) != QVMDB_OK)
        return false;
    bool ok = true;
    // The call stands left of the &&, so a table is still checked and gets its own result after an
    // earlier one has failed. With ok written first, the first failure would skip the rest.
    for (uint16_t tx = 0; tx < c->numTables; ++tx)
        ok = SetLast(*c, tx, ValidateTable(*c, tx)) == QVMDB_OK && ok;
    return ok;
}

bool QVMDBUpdateTableDescription(void** defaults)
{
    (void)defaults;  // the register passes none
    // The mutex stays held until the last table is done, so library calls of other threads that
    // need it wait for the whole migration.
    std::lock_guard lock(QVMDBmutex);
    Connection* c = nullptr;
    if (EnterConnection(&c) != QVMDB_OK)
        return false;
    bool ok = true;
    for (uint16_t tx = 0; tx < c->numTables; ++tx)
        ok = SetLast(*c, tx, UpdateTable(*c, tx)) == QVMDB_OK && ok;
    return ok;
}

uint8_t QVMDBDatabaseExists(const char* name)
{
    AdminConnection admin;
    if (admin.result())
        return admin.result();
    if (!name || !*name)
        return QVMDB_BAD_ARGUMENT;
    // In a LIKE pattern '_' and '%' are wildcards; the name is meant as it is.
    std::string pattern;
    // Two layers of escaping work together. a_b becomes a\_b here, literal() doubles the
    // backslash, the server's reading of the literal takes one away again, and LIKE then sees \_,
    // a plain underscore.
    for (const char* p = name; *p; ++p) {
        if (*p == '_' || *p == '%' || *p == '\\')
            pattern += '\\';
        pattern += *p;
    }
    uint8_t rc;
    return RowCount(admin.conn(), std::string(QVMDBCmd_ShowDatabases) + admin.literal(pattern.c_str()) + QVMDBCmd_End,
                    QVMDB_NO_DATABASE, &rc);
}

uint8_t QVMDBCreateDatabase(const char* name)
{
    AdminConnection admin;
    if (admin.result())
        return admin.result();
    // A database name is an identifier and goes into the statement unquoted, so it is restricted
    // here instead of being escaped by literal().
    if (!PlainName(name))
        return QVMDB_BAD_ARGUMENT;
    return IssueSQLQuery(admin.conn(), std::string(QVMDBCmd_CreateDatabase) + name + QVMDBCmd_End, nullptr)
        ? QVMDB_OK
        : QVMDB_STATEMENT_FAILED;
}

uint8_t QVMDBUserExists(const char* user)
{
    AdminConnection admin;
    if (admin.result())
        return admin.result();
    if (!user || !*user)
        return QVMDB_BAD_ARGUMENT;
    uint8_t rc;
    return RowCount(admin.conn(),
                    std::string(QVMDBCmd_Select) + QVMDBCmd_User + QVMDBCmd_From + QVMDBCmd_MySQLUser + QVMDBCmd_Where
                        + QVMDBCmd_Space + QVMDBCmd_User + QVMDBCmd_Equals + admin.literal(user) + QVMDBCmd_End,
                    QVMDB_NO_USER, &rc);
}

// Sends up to two statements, and account is built once so that both name the same user and host.
// Without a database there is no grant. QVMDB_STATEMENT_FAILED can come from either statement; if
// it was the grant, the user already exists.
uint8_t QVMDBCreateUser(const char* user, const char* password, const char* host, const char* database)
{
    AdminConnection admin;
    if (admin.result())
        return admin.result();
    if (!user || !*user || !host || !*host)
        return QVMDB_BAD_ARGUMENT;
    // Tested before the first statement, so that a bad database name does not leave a user without
    // its grant.
    if (database && *database && !PlainName(database))
        return QVMDB_BAD_ARGUMENT;
    const std::string account = admin.literal(user) + QVMDBCmd_At + admin.literal(host);
    std::string query = std::string(QVMDBCmd_CreateUser) + account;
    if (password && *password)
        query += QVMDBCmd_IdentifiedBy + admin.literal(password);
    query += QVMDBCmd_End;
    if (!IssueSQLQuery(admin.conn(), query, nullptr))
        return QVMDB_STATEMENT_FAILED;
    if (database && *database
        && !IssueSQLQuery(admin.conn(),
                          std::string(QVMDBCmd_GrantAllPrivileges) + database + QVMDBCmd_WildCard + QVMDBCmd_To
                              + account + QVMDBCmd_End,
                          nullptr))
        return QVMDB_STATEMENT_FAILED;
    return QVMDB_OK;
}
