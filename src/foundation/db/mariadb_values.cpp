// QVMDB values: a record member to its SQL value text and back, the SQL type
// text of a column, and the reserved words no column may be named after.
//
// Text values are escaped with the client's own escaping, so a quote or a
// backslash in a text is stored as it is and never changes the statement.
// A value that a column cannot hold (a bit above 1, a double that is not a
// number or too large for its width) is refused with 8 before any statement
// is sent, so nothing is half-written.
#include "foundation/db/mariadb_internal.h"
#include "foundation/util/text_validators.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace qvmdb {
namespace {

// IsReservedWord compares a name with the entries one by one, so their order does not change the
// answer. ReservedWordCount takes its number from the array and follows any entry added or
// removed.
const char* const ReservedWords[] = {
    "ACCESSIBLE",
    "ADD",
    "ALL",
    "ALTER",
    "ANALYZE",
    "AND",
    "AS",
    "ASC",
    "ASENSITIVE",
    "BEFORE",
    "BETWEEN",
    "BIGINT",
    "BINARY",
    "BLOB",
    "BOTH",
    "BY",
    "CALL",
    "CASCADE",
    "CASE",
    "CHANGE",
    "CHAR",
    "CHARACTER",
    "CHECK",
    "COLLATE",
    "COLUMN",
    "CONDITION",
    "CONSTRAINT",
    "CONTINUE",
    "CONVERT",
    "CREATE",
    "CROSS",
    "CURRENT_DATE",
    "CURRENT_ROLE",
    "CURRENT_TIME",
    "CURRENT_TIMESTAMP",
    "CURRENT_USER",
    "CURSOR",
    "DATABASE",
    "DATABASES",
    "DAY_HOUR",
    "DAY_MICROSECOND",
    "DAY_MINUTE",
    "DAY_SECOND",
    "DEC",
    "DECIMAL",
    "DECLARE",
    "DEFAULT",
    "DELAYED",
    "DELETE",
    "DELETE_DOMAIN_ID",
    "DESC",
    "DESCRIBE",
    "DETERMINISTIC",
    "DISTINCT",
    "DISTINCTROW",
    "DIV",
    "DO_DOMAIN_IDS",
    "DOUBLE",
    "DROP",
    "DUAL",
    "EACH",
    "ELSE",
    "ELSEIF",
    "ENCLOSED",
    "ESCAPED",
    "EXCEPT",
    "EXISTS",
    "EXIT",
    "EXPLAIN",
    "FALSE",
    "FETCH",
    "FLOAT",
    "FLOAT4",
    "FLOAT8",
    "FOR",
    "FORCE",
    "FOREIGN",
    "FROM",
    "FULLTEXT",
    "GENERAL",
    "GRANT",
    "GROUP",
    "HAVING",
    "HIGH_PRIORITY",
    "HOUR_MICROSECOND",
    "HOUR_MINUTE",
    "HOUR_SECOND",
    "IF",
    "IGNORE",
    "IGNORE_DOMAIN_IDS",
    "IGNORE_SERVER_IDS",
    "IN",
    "INDEX",
    "INFILE",
    "INNER",
    "INOUT",
    "INSENSITIVE",
    "INSERT",
    "INT",
    "INT1",
    "INT2",
    "INT3",
    "INT4",
    "INT8",
    "INTEGER",
    "INTERSECT",
    "INTERVAL",
    "INTO",
    "IS",
    "ITERATE",
    "JOIN",
    "KEY",
    "KEYS",
    "KILL",
    "LEADING",
    "LEAVE",
    "LEFT",
    "LIKE",
    "LIMIT",
    "LINEAR",
    "LINES",
    "LOAD",
    "LOCALTIME",
    "LOCALTIMESTAMP",
    "LOCK",
    "LONG",
    "LONGBLOB",
    "LONGTEXT",
    "LOOP",
    "LOW_PRIORITY",
    "MASTER_HEARTBEAT_PERIOD",
    "MASTER_SSL_VERIFY_SERVER_CERT",
    "MATCH",
    "MAXVALUE",
    "MEDIUMBLOB",
    "MEDIUMINT",
    "MEDIUMTEXT",
    "MIDDLEINT",
    "MINUTE_MICROSECOND",
    "MINUTE_SECOND",
    "MOD",
    "MODIFIES",
    "NATURAL",
    "NOT",
    "NO_WRITE_TO_BINLOG",
    "NULL",
    "NUMERIC",
    "OFFSET",
    "ON",
    "OPTIMIZE",
    "OPTION",
    "OPTIONALLY",
    "OR",
    "ORDER",
    "OUT",
    "OUTER",
    "OUTFILE",
    "OVER",
    "PAGE_CHECKSUM",
    "PARSE_VCOL_EXPR",
    "PARTITION",
    "POSITION",
    "PRECISION",
    "PRIMARY",
    "PROCEDURE",
    "PURGE",
    "RANGE",
    "READ",
    "READS",
    "READ_WRITE",
    "REAL",
    "RECURSIVE",
    "RECIX",
    "REF_SYSTEM_ID",
    "REFERENCES",
    "REGEXP",
    "RELEASE",
    "RENAME",
    "REPEAT",
    "REPLACE",
    "REQUIRE",
    "RESIGNAL",
    "RESTRICT",
    "RETURN",
    "RETURNING",
    "REVOKE",
    "RIGHT",
    "RLIKE",
    "ROWS",
    "SCHEMA",
    "SCHEMAS",
    "SECOND_MICROSECOND",
    "SELECT",
    "SENSITIVE",
    "SEPARATOR",
    "SET",
    "SHOW",
    "SIGNAL",
    "SLOW",
    "SMALLINT",
    "SPATIAL",
    "SPECIFIC",
    "SQL",
    "SQLEXCEPTION",
    "SQLSTATE",
    "SQLWARNING",
    "SQL_BIG_RESULT",
    "SQL_CALC_FOUND_ROWS",
    "SQL_SMALL_RESULT",
    "SSL",
    "STARTING",
    "STATS_AUTO_RECALC",
    "STATS_PERSISTENT",
    "STATS_SAMPLE_PAGES",
    "STRAIGHT_JOIN",
    "TABLE",
    "TERMINATED",
    "THEN",
    "TINYBLOB",
    "TINYINT",
    "TINYTEXT",
    "TO",
    "TRAILING",
    "TRIGGER",
    "TRUE",
    "UNDO",
    "UNION",
    "UNIQUE",
    "UNLOCK",
    "UNSIGNED",
    "UPDATE",
    "USAGE",
    "USE",
    "USING",
    "UTC_DATE",
    "UTC_TIME",
    "UTC_TIMESTAMP",
    "VALUES",
    "VARBINARY",
    "VARCHAR",
    "VARCHARACTER",
    "VARYING",
    "WHEN",
    "WHERE",
    "WHILE",
    "WINDOW",
    "WITH",
    "WRITE",
    "XOR",
    "YEAR_MONTH",
    "ZEROFILL",
};

// Digits allowed in the small integer texts (the wide ones are limited by
// their range alone, leading zeros not counted).
bool Signed(uint8_t type)
{
    // True for the four signed integer codes. GetFieldTypeString asks this only after
    // IsIntegerType, so false means unsigned there, although it is also the answer for text, bit
    // and double.
    return type == QVMDB_TINYINT_S || type == QVMDB_SMALLINT_S || type == QVMDB_INT_S || type == QVMDB_BIGINT_S;
}

// The largest magnitude a double(width, decimals) column holds.
double DoubleLimit(const TableFieldDefinition& f)
{
    // Digits left before the decimal point: double(32,16) gives 16, so the limit is 10^16. The
    // subtraction is done in int, so more decimals than width gives a negative count.
    const int integral = static_cast<int>(f.param1) - static_cast<int>(f.param2);
    // Without digits before the point only fractions fit, so double(4,4) gets the limit 1.0.
    return integral > 0 ? std::pow(10.0, integral) : 1.0;
}

// On a refused value, out keeps its old content.
uint8_t FormatDouble(const TableFieldDefinition& f, double v, std::string& out)
{
    // NaN compares false with everything, so the range test alone would let it through. The limit
    // itself is refused too: 100 does not fit double(4,2), whose largest value is 99.99.
    if (!std::isfinite(v) || std::fabs(v) >= DoubleLimit(f))
        return QVMDB_BAD_VALUE;
    char buf[400];
    // Fixed notation keeps an exponent out of the text. With 16 decimals, 1.5 becomes
    // 1.5000000000000000.
    std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(f.param2), v);
    out = buf;
    return QVMDB_OK;
}

// The client's escaping when a handle is at hand, otherwise the same rules by hand.
std::string Escape(const Connection& c, const char* text, size_t n)
{
    // mysql_real_escape_string needs 2 * n + 1 bytes, because each byte can become two and an
    // ending null is added.
    std::string escaped(2 * n + 1, '\0');
    if (c.mysql) {
        // The client returns the length without the ending null, so the resize cuts off that null
        // and the unused rest.
        escaped.resize(mysql_real_escape_string(c.mysql, escaped.data(), text, n));
        return escaped;
    }
    // The string still holds 2 * n + 1 null bytes, which would otherwise stand before the text.
    escaped.clear();
    for (size_t i = 0; i < n; ++i) {
        switch (text[i]) {
        case '\0': escaped += "\\0"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        case '\x1a': escaped += "\\Z"; break;
        // These three are kept and get a backslash in front: O'Neil becomes O\'Neil. The cases
        // above replace the byte by a letter or digit instead.
        case '\\':
        case '\'':
        case '"':
            escaped += '\\';
            escaped += text[i];
            break;
        default: escaped += text[i];
        }
    }
    return escaped;
}

// Copies bytes instead of casting the pointer, so p needs no alignment for T. T must have the size
// of the record member.
template <typename T>
T Load(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Writes sizeof(T) bytes, so T must match the member: a double stored into a float member would
// overwrite the four bytes after it.
template <typename T>
void StoreValue(char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

}  // namespace

// Relies on the eight integer codes following each other without a gap; ValidIntegerText indexes
// its table on the same condition.
bool IsIntegerType(uint8_t type) { return type >= QVMDB_TINYINT_U && type <= QVMDB_BIGINT_S; }

// A value read back as text must fit the column's C type; the register's
// validators decide, one per integer type.
bool ValidIntegerText(uint8_t type, const char* text)
{
    using Check = int (*)(const char*);
    // The order must follow the type codes, unsigned before signed for each size, because the
    // code's distance from QVMDB_TINYINT_U is the index.
    static constexpr Check checks[] = {Isuint8, Isint8, Isuint16, Isint16, Isuint32, Isint32, Isuint64, Isint64};
    // Has to come before the lookup: a type outside the integer range would index past the table.
    if (!text || !IsIntegerType(type))
        return false;
    return checks[type - QVMDB_TINYINT_U](text) == 1;
}

// Writes one record member as text. quoted matters for text columns only, where it adds both the
// quotes and the escaping; the other types come out the same either way.
uint8_t FieldToASCIIZ(const Connection& c, const TableDefinition& t, uint16_t column, const void* record, bool quoted,
                      std::string& out)
{
    if (!record || column >= t.numFields)
        return QVMDB_BAD_ARGUMENT;
    const TableFieldDefinition& f = t.Field[column];
    const char* p = static_cast<const char*>(record) + f.offset;
    switch (f.type) {
    case QVMDB_VARCHAR: {
        // Stops at the column width, so a member filled to the last byte without an ending null is
        // not read beyond it.
        const size_t n = strnlen(p, f.param1);
        // The plain form is not escaped, so it is for display or comparison and not for building a
        // statement.
        if (!quoted) {
            out.assign(p, n);
            return QVMDB_OK;
        }
        out.assign(QVMDBCmd_Quote);
        out.append(Escape(c, p, n));
        out.append(QVMDBCmd_Quote);
        return QVMDB_OK;
    }
    case QVMDB_BIT: {
        const uint8_t v = Load<uint8_t>(p);
        if (v > 1)
            return QVMDB_BAD_VALUE;
        out.assign(1, v ? '1' : '0');
        return QVMDB_OK;
    }
    // std::to_string has no overload for one-byte types; the value is promoted to int, so 65 gives
    // "65" and not "A".
    case QVMDB_TINYINT_U: out = std::to_string(Load<uint8_t>(p)); return QVMDB_OK;
    case QVMDB_TINYINT_S: out = std::to_string(Load<int8_t>(p)); return QVMDB_OK;
    case QVMDB_SMALLINT_U: out = std::to_string(Load<uint16_t>(p)); return QVMDB_OK;
    case QVMDB_SMALLINT_S: out = std::to_string(Load<int16_t>(p)); return QVMDB_OK;
    case QVMDB_INT_U: out = std::to_string(Load<uint32_t>(p)); return QVMDB_OK;
    case QVMDB_INT_S: out = std::to_string(Load<int32_t>(p)); return QVMDB_OK;
    case QVMDB_BIGINT_U: out = std::to_string(Load<uint64_t>(p)); return QVMDB_OK;
    case QVMDB_BIGINT_S: out = std::to_string(Load<int64_t>(p)); return QVMDB_OK;
    // The float is widened to double first, which shows its rounding: 0.1f with 16 decimals gives
    // 0.1000000014901161.
    case QVMDB_FLOAT: return FormatDouble(f, Load<float>(p), out);
    case QVMDB_DOUBLE: return FormatDouble(f, Load<double>(p), out);
    case QVMDB_SUBTABLE: return QVMDB_BAD_VALUE;
    default: return QVMDB_BAD_ARGUMENT;
    }
}

// The way back from a result row into the record. Each refusal returns before the member is
// written, so the member keeps its old value.
uint8_t ASCIIZToField(const TableDefinition& t, uint16_t column, void* record, const char* text, unsigned long length)
{
    if (!record || column >= t.numFields)
        return QVMDB_BAD_ARGUMENT;
    const TableFieldDefinition& f = t.Field[column];
    char* p = static_cast<char*>(record) + f.offset;
    // The client hands over SQL NULL as a null pointer; it is refused here, not turned into 0 or
    // an empty text.
    if (!text)
        return QVMDB_BAD_VALUE;
    switch (f.type) {
    case QVMDB_VARCHAR: {
        const size_t n = length < f.param1 ? length : f.param1;
        // Clears width + 1 bytes, so the member must be that large. This ends the text with a null
        // and removes the rest of a longer earlier one.
        std::memset(p, 0, f.param1 + 1u);
        std::memcpy(p, text, n);
        return QVMDB_OK;
    }
    // A bit column arrives as a raw byte, not as a digit, so the test is against the value 0; the
    // character '0' would count as set.
    case QVMDB_BIT: StoreValue<uint8_t>(p, length > 0 && text[0] != 0); return QVMDB_OK;
    case QVMDB_FLOAT:
    case QVMDB_DOUBLE: {
        // strtod gives 0 for text it cannot read, so the text is checked first.
        if (!IsFloatingPoint(text))
            return QVMDB_BAD_VALUE;
        const double v = std::strtod(text, nullptr);
        if (f.type == QVMDB_FLOAT)
            StoreValue<float>(p, static_cast<float>(v));
        else
            StoreValue<double>(p, v);
        return QVMDB_OK;
    }
    case QVMDB_SUBTABLE: return QVMDB_BAD_VALUE;
    default: break;
    }
    if (!IsIntegerType(f.type))
        return QVMDB_BAD_ARGUMENT;
    // With the range checked here, the narrowing casts below lose nothing.
    if (!ValidIntegerText(f.type, text))
        return QVMDB_BAD_VALUE;
    // Both readings are needed: 18446744073709551615 fits only the unsigned one, -5 only the
    // signed one. The switch uses the one that suits the type.
    const long long s = std::strtoll(text, nullptr, 10);
    const unsigned long long u = std::strtoull(text, nullptr, 10);
    switch (f.type) {
    case QVMDB_TINYINT_U: StoreValue(p, static_cast<uint8_t>(u)); break;
    case QVMDB_TINYINT_S: StoreValue(p, static_cast<int8_t>(s)); break;
    case QVMDB_SMALLINT_U: StoreValue(p, static_cast<uint16_t>(u)); break;
    case QVMDB_SMALLINT_S: StoreValue(p, static_cast<int16_t>(s)); break;
    case QVMDB_INT_U: StoreValue(p, static_cast<uint32_t>(u)); break;
    case QVMDB_INT_S: StoreValue(p, static_cast<int32_t>(s)); break;
    case QVMDB_BIGINT_U: StoreValue(p, static_cast<uint64_t>(u)); break;
    // Only QVMDB_BIGINT_S is left at this point, as other types returned earlier.
    default: StoreValue(p, static_cast<int64_t>(s)); break;
    }
    return QVMDB_OK;
}

// Builds the type part of a column definition with a leading space, ready to follow the column
// name: U8 of the catalogue starts as " tinyint(3) UNSIGNED".
uint8_t GetFieldTypeString(const TableFieldDefinition& f, std::string& out)
{
    char buf[64];
    switch (f.type) {
    case QVMDB_VARCHAR: std::snprintf(buf, sizeof buf, " varchar(%u)", f.param1); break;
    case QVMDB_BIT: std::snprintf(buf, sizeof buf, " bit(%u)", f.param1); break;
    case QVMDB_TINYINT_U:
    case QVMDB_TINYINT_S: std::snprintf(buf, sizeof buf, " tinyint(%u)", f.param1); break;
    case QVMDB_SMALLINT_U:
    case QVMDB_SMALLINT_S: std::snprintf(buf, sizeof buf, " smallint(%u)", f.param1); break;
    case QVMDB_INT_U:
    case QVMDB_INT_S: std::snprintf(buf, sizeof buf, " int(%u)", f.param1); break;
    case QVMDB_BIGINT_U:
    case QVMDB_BIGINT_S: std::snprintf(buf, sizeof buf, " bigint(%u)", f.param1); break;
    case QVMDB_FLOAT:
    // A float member is stored in a double column too; only Load and StoreValue treat the two
    // types differently.
    case QVMDB_DOUBLE: std::snprintf(buf, sizeof buf, " double(%u,%u)", f.param1, f.param2); break;
    case QVMDB_SUBTABLE: return QVMDB_BAD_VALUE;
    default: return QVMDB_BAD_ARGUMENT;
    }
    out = buf;
    if (IsIntegerType(f.type))
        out += Signed(f.type) ? " SIGNED" : " UNSIGNED";
    if (!f.nullField)
        out += QVMDBCmd_NotNull;
    // out is already filled when the text is longer than 35 characters, so the caller must look at
    // the return code.
    return out.size() <= 35 ? QVMDB_OK : QVMDB_NO_MEMORY;
}

unsigned FieldASCIIZSize(const TableFieldDefinition& f, bool quoted)
{
    switch (f.type) {
    // One byte for the ending null and, when quoted, two for the quotes: width 16 gives 17 or 19.
    case QVMDB_VARCHAR: return f.param1 + (quoted ? 3u : 1u);
    case QVMDB_BIT: return 2;
    // Integer sizes are the longest text plus the ending null: "255" needs 4 and "-128" needs 5.
    case QVMDB_TINYINT_U: return 4;
    case QVMDB_TINYINT_S: return 5;
    case QVMDB_SMALLINT_U: return 6;
    case QVMDB_SMALLINT_S: return 7;
    case QVMDB_INT_U: return 11;
    case QVMDB_INT_S: return 12;
    case QVMDB_BIGINT_U:
    // Both 64-bit types need 21: 18446744073709551615 has 20 digits, and -9223372036854775808 has
    // 19 and a sign.
    case QVMDB_BIGINT_S: return 21;
    case QVMDB_FLOAT:
    case QVMDB_DOUBLE: return f.param1 + 1u;
    default: return 0;
    }
}

bool IsReservedWord(const char* name)
{
    // Case is ignored and the whole name must match: "Order" is reserved, "orderNo" is not. name
    // must not be null.
    for (const char* word : ReservedWords)
        if (strcasecmp(word, name) == 0)
            return true;
    return false;
}

unsigned ReservedWordCount() { return static_cast<unsigned>(std::size(ReservedWords)); }

}  // namespace qvmdb
