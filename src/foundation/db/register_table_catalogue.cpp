// The catalogue of the register database: 57 tables, each with its columns in
// order and its keys. Tables 0-20 are the main tables, 21-56 the sub-tables
// that hold the elements of array members. The indexes are fixed: other
// modules address tables by index (the log tables 0, 5, 9, 15, 19 and 20, the
// stored tickets 4, the sensor-board tables 12, 13 and 14).
//
// One row per column: QV_COL(record, member, type) stores the member of that
// name; QV_ECOL stores a member of a sub-table record's element; QV_SUB and
// QV_ESUB store an array member as the records of the sub-table whose index
// follows; QV_LINE(N) is the stored ticket's column lineTextN. Key members
// are column indexes, with the column's name beside them.
#include "foundation/db/register_database.h"

#include <cstddef>
#include <iterator>
#include <type_traits>

// Tables: one row per line, as wide as a row needs.
// clang-format off

namespace {

// The SQL side of a plain column: type code, width and decimals. Column copies the three into a
// TableFieldDefinition. Sub-table columns do not use this type, because SubTable puts other values
// into the same two parameters.
struct ColumnType {
    // The code also decides how many bytes FieldToASCIIZ reads from the record, so it must match
    // the C type of the member.
    uint8_t type;
    // The first number in brackets of the SQL type, such as 17 in varchar(17). For text it also
    // limits the bytes copied from and to the record.
    uint16_t param1;
    // Digits after the decimal point. Only the double type uses it; the others leave it 0.
    uint8_t param2;
};

// Gives bit(1). The member is one byte that must hold 0 or 1: FieldToASCIIZ refuses 2 and above,
// and ASCIIZToField stores nothing but 0 or 1.
constexpr ColumnType Bit{QVMDB_BIT, 1, 0};
// The integer widths are the length of the longest text of the type: 255 has three digits, hence
// tinyint(3). In MariaDB this is a display width; the range comes from the type and UNSIGNED.
constexpr ColumnType U8{QVMDB_TINYINT_U, 3, 0};
// 65535 has five digits. The member must be a two-byte unsigned integer, since that is what is
// loaded and stored.
constexpr ColumnType U16{QVMDB_SMALLINT_U, 5, 0};
// The signed widths count the minus sign: -32768 is six characters long.
constexpr ColumnType S16{QVMDB_SMALLINT_S, 6, 0};
// 4294967295 has ten digits. A value such as 3000000000 fits here but not in S32, which ends at
// 2147483647.
constexpr ColumnType U32{QVMDB_INT_U, 10, 0};
// -2147483648 is eleven characters with its sign.
constexpr ColumnType S32{QVMDB_INT_S, 11, 0};
// Of the 32 digits 16 are decimals, which leaves 16 before the point, so FormatDouble refuses
// magnitudes from 10^16 upward. The member must be a double, as eight bytes are loaded.
constexpr ColumnType Dbl{QVMDB_DOUBLE, 32, 16};
// The width leaves out the ending null. ASCIIZToField clears width + 1 bytes, so the member behind
// Txt(17) needs at least 18 bytes; a smaller one would have its neighbour overwritten when a
// record is read.
constexpr ColumnType Txt(uint16_t width)
{
    return {QVMDB_VARCHAR, width, 0};
}

// Builds the row of a plain column. The offset is later added to the address of a record, so it
// must come from the same structure that the table's DBTable row names.
constexpr TableFieldDefinition Column(const char* name, size_t offset, ColumnType t)
{
    // The 0 stands where a sub-table row has its element size. The closing false is nullField, so
    // GetFieldTypeString adds QVMDBCmd_NotNull to the columns made here.
    return {name, static_cast<uint32_t>(offset), t.type, t.param1, t.param2, 0, false};
}

// Builds the row of an array member kept in another table. The parameters change their meaning:
// param1 carries the index of the sub-table and param2 the number of elements. Such a row has no
// SQL type or value of its own; the conversion functions answer it with QVMDB_BAD_VALUE.
constexpr TableFieldDefinition SubTable(const char* name, size_t offset, uint16_t tx, size_t count, size_t size)
{
    // The count is kept in eight bits, so an array can have at most 255 elements; 256 would be
    // stored as 0. Offset and element size together give the place of an element: element 2 lies
    // at offset + 2 * size.
    return {name, static_cast<uint32_t>(offset), QVMDB_SUBTABLE, tx, static_cast<uint8_t>(count),
            static_cast<uint32_t>(size), false};
}

// The spelling of the member becomes the column name, so renaming a member also renames the column
// expected in the database, and the stored table then differs from the catalogue. Moving a member
// inside the structure is harmless to the offset, which offsetof works out again.
#define QV_COL(R, m, T) Column(#m, offsetof(R, m), T)
// For members of e, the element inside a sub-table record. The column name leaves out the prefix:
// e.flowRate becomes flowRate. The columns that say which element it is lie outside e and use
// QV_COL.
#define QV_ECOL(R, m, T) Column(#m, offsetof(R, e.m), T)
// Count and element size come from the declared type, so enlarging an array needs no edit here.
// For an array of texts only the first dimension is counted, and one element is a whole text. The
// member must be an array, as std::extent_v gives 0 for a plain one. A wrong tx still compiles.
#define QV_SUB(R, m, tx) \
    SubTable(#m, offsetof(R, m), tx, std::extent_v<decltype(R::m)>, sizeof(std::remove_extent_t<decltype(R::m)>))
// The same for an array inside an element, which adds a level: SystemRW keeps its Tank elements in
// table 49, and each of those keeps its StrapTable in table 50. The inner decltype is needed
// because the array is declared in the type of e, not in R.
#define QV_ESUB(R, m, tx)                                                             \
    SubTable(#m, offsetof(R, e.m), tx, std::extent_v<decltype(decltype(R::e)::m)>, \
             sizeof(std::remove_extent_t<decltype(decltype(R::e)::m)>))
// Columns count from 1 and the array from 0: QV_LINE(1) is lineText[0], and QV_LINE(82) lies 81
// elements further on. N must be a plain number, because its spelling also ends the column name.
// Each element needs 38 bytes, 37 characters and the ending null.
#define QV_LINE(N) \
    Column("lineText" #N, offsetof(DLTicketRecord, lineText) + (N - 1) * sizeof(DLTicketRecord::lineText[0]), Txt(37))
// The member count is taken from the array, so a key can gain a column without a second edit.
// members must name an array, since std::size does not compile for a pointer. The definition
// refers to that array, which therefore has to live as long as the catalogue.
#define QV_KEY(type, members) TableKeyDefinition{type, std::size(members), members}
// At most one record may hold a given value; for a key of several columns, the combination counts
// and not each column alone.
#define QV_UNIQUE QVMDB_KEY_UNIQUE
// For keys that serve searching and order only: several records may share a value, such as two log
// entries of the same moment.
#define QV_DUPLICATES QVMDB_KEY_DUPLICATES

// 0 AuditLog
const TableFieldDefinition AuditLogFields[] = {
    QV_COL(AuditLogRecord, dateTime, Txt(17)),
    QV_COL(AuditLogRecord, text, Txt(166)),
};
// The first number is the column's position in the field list above, counted from 0. The compiler
// does not check it against the name beside it, so a column inserted before a key column means
// raising the number too. The second value is 0x40 in each key member of this catalogue.
const TableKeyMemberDefinition AuditLogKey0[] = {{0, 0x40} /* dateTime */};
// Two entries can carry the same dateTime, and a unique key would refuse the second one.
const TableKeyDefinition AuditLogKeys[] = {QV_KEY(QV_DUPLICATES, AuditLogKey0)};

// 1 CalibRO
const TableFieldDefinition CalibROFields[] = {
    QV_COL(CalibRORecord, meterQty, Dbl),
    QV_COL(CalibRORecord, delsThisShift, U32),
    QV_COL(CalibRORecord, grossOSFlowRate, S32),
    QV_COL(CalibRORecord, netOSFlowRate, S32),
    QV_COL(CalibRORecord, grossOSQty, S32),
    QV_COL(CalibRORecord, grossQty, S32),
    QV_COL(CalibRORecord, grossShift, S32),
    QV_COL(CalibRORecord, grossStartQty, S32),
    QV_COL(CalibRORecord, grossTotal, S32),
    QV_COL(CalibRORecord, lastDeliveryQty, S32),
    QV_COL(CalibRORecord, lastGrossQty, S32),
    QV_COL(CalibRORecord, lastNetQty, S32),
    QV_COL(CalibRORecord, netOSQty, S32),
    QV_COL(CalibRORecord, netQty, S32),
    QV_COL(CalibRORecord, netShift, S32),
    QV_COL(CalibRORecord, netStartQty, S32),
    QV_COL(CalibRORecord, netTotal, S32),
    QV_COL(CalibRORecord, calibration, U8),
    QV_COL(CalibRORecord, deliveryFinish, Txt(17)),
    QV_COL(CalibRORecord, deliveryStart, Txt(17)),
};
// Seventeen columns stand before calibration, from meterQty at 0 to netTotal at 16.
const TableKeyMemberDefinition CalibROKey0[] = {{17, 0x40} /* calibration */};
// One record per calibration. Tables 1, 2 and 3 are all keyed by this column, so the same value
// finds the matching record in each.
const TableKeyDefinition CalibROKeys[] = {QV_KEY(QV_UNIQUE, CalibROKey0)};

// 2 CalibRW
const TableFieldDefinition CalibRWFields[] = {
    QV_COL(CalibRWRecord, auxiliaryMultiplier, Dbl),
    QV_COL(CalibRWRecord, percentTax, Dbl),
    QV_COL(CalibRWRecord, priceIncludingTaxes, Dbl),
    QV_COL(CalibRWRecord, pricePerUnit, Dbl),
    QV_COL(CalibRWRecord, pricePreset, Dbl),
    QV_COL(CalibRWRecord, pricePresetRemaining, Dbl),
    QV_COL(CalibRWRecord, pulseOutputFreq, Dbl),
    QV_COL(CalibRWRecord, taxPerUnit, Dbl),
    QV_COL(CalibRWRecord, aux1ToggleFlowRate, S32),
    QV_COL(CalibRWRecord, aux2ToggleFlowRate, S32),
    QV_COL(CalibRWRecord, massPreset, S32),
    QV_COL(CalibRWRecord, grossPreset, S32),
    QV_COL(CalibRWRecord, netPreset, S32),
    QV_COL(CalibRWRecord, aux1Usage, U8),
    QV_COL(CalibRWRecord, aux2Usage, U8),
    QV_COL(CalibRWRecord, auxiliaryUOM, U8),
    QV_COL(CalibRWRecord, calibration, U8),
    QV_COL(CalibRWRecord, fuelingScreenColor, U8),
    QV_COL(CalibRWRecord, pulseOutputEdge, U8),
    QV_COL(CalibRWRecord, code, Txt(5)),
    QV_COL(CalibRWRecord, name, Txt(25)),
};
// The same column as in CalibRO but at 16, because a position belongs to the table's own list. Key
// numbers cannot be copied from one table to another.
const TableKeyMemberDefinition CalibRWKey0[] = {{16, 0x40} /* calibration */};
// A second record with a calibration already present is refused, so a lookup cannot meet two
// candidates.
const TableKeyDefinition CalibRWKeys[] = {QV_KEY(QV_UNIQUE, CalibRWKey0)};

// 3 CalibWM
const TableFieldDefinition CalibWMFields[] = {
    QV_SUB(CalibWMRecord, Linear, 21),
    QV_COL(CalibWMRecord, baseTemp, Dbl),
    QV_COL(CalibWMRecord, compParam, Dbl),
    QV_COL(CalibWMRecord, kFactor, Dbl),
    QV_COL(CalibWMRecord, maxDeltaLinearError, Dbl),
    QV_COL(CalibWMRecord, s1Close, S32),
    QV_COL(CalibWMRecord, calibration, U8),
    QV_COL(CalibWMRecord, compType, U8),
    QV_COL(CalibWMRecord, linearize, U8),
    QV_COL(CalibWMRecord, productType, U8),
    QV_COL(CalibWMRecord, transmitterType, U8),
};
// Linear at position 0 is counted although it is a sub-table without a value of its own; leaving
// it out would give 5 and put the key on s1Close.
const TableKeyMemberDefinition CalibWMKey0[] = {{6, 0x40} /* calibration */};
// The value also links a record to its Linear elements, which table 21 stores under the same
// calibration. Two records with one value could not be told apart there, so the key has to be
// unique.
const TableKeyDefinition CalibWMKeys[] = {QV_KEY(QV_UNIQUE, CalibWMKey0)};

// 4 DLTicket
const TableFieldDefinition DLTicketFields[] = {
    QV_COL(DLTicketRecord, saleNumber, S32),
    QV_COL(DLTicketRecord, lineNum, U8),
    QV_COL(DLTicketRecord, date, Txt(8)),
    QV_COL(DLTicketRecord, time, Txt(8)),
    QV_LINE(1),
    QV_LINE(2),
    QV_LINE(3),
    QV_LINE(4),
    QV_LINE(5),
    QV_LINE(6),
    QV_LINE(7),
    QV_LINE(8),
    QV_LINE(9),
    QV_LINE(10),
    QV_LINE(11),
    QV_LINE(12),
    QV_LINE(13),
    QV_LINE(14),
    QV_LINE(15),
    QV_LINE(16),
    QV_LINE(17),
    QV_LINE(18),
    QV_LINE(19),
    QV_LINE(20),
    QV_LINE(21),
    QV_LINE(22),
    QV_LINE(23),
    QV_LINE(24),
    QV_LINE(25),
    QV_LINE(26),
    QV_LINE(27),
    QV_LINE(28),
    QV_LINE(29),
    QV_LINE(30),
    QV_LINE(31),
    QV_LINE(32),
    QV_LINE(33),
    QV_LINE(34),
    QV_LINE(35),
    QV_LINE(36),
    QV_LINE(37),
    QV_LINE(38),
    QV_LINE(39),
    QV_LINE(40),
    QV_LINE(41),
    QV_LINE(42),
    QV_LINE(43),
    QV_LINE(44),
    QV_LINE(45),
    QV_LINE(46),
    QV_LINE(47),
    QV_LINE(48),
    QV_LINE(49),
    QV_LINE(50),
    QV_LINE(51),
    QV_LINE(52),
    QV_LINE(53),
    QV_LINE(54),
    QV_LINE(55),
    QV_LINE(56),
    QV_LINE(57),
    QV_LINE(58),
    QV_LINE(59),
    QV_LINE(60),
    QV_LINE(61),
    QV_LINE(62),
    QV_LINE(63),
    QV_LINE(64),
    QV_LINE(65),
    QV_LINE(66),
    QV_LINE(67),
    QV_LINE(68),
    QV_LINE(69),
    QV_LINE(70),
    QV_LINE(71),
    QV_LINE(72),
    QV_LINE(73),
    QV_LINE(74),
    QV_LINE(75),
    QV_LINE(76),
    QV_LINE(77),
    QV_LINE(78),
    QV_LINE(79),
    QV_LINE(80),
    QV_LINE(81),
    QV_LINE(82),
};
// Finds the records of a sale without knowing lineNum.
const TableKeyMemberDefinition DLTicketKey0[] = {{0, 0x40} /* saleNumber */};
// Date and time are separate columns of eight characters, so a moment needs both. With date first,
// the records of one day lie together.
const TableKeyMemberDefinition DLTicketKey1[] = {{2, 0x40} /* date */, {3, 0x40} /* time */};
// lineNum tells the records of one sale apart: (1200, 1) and (1200, 2) can stand together, a
// second (1200, 1) cannot.
const TableKeyMemberDefinition DLTicketKey2[] = {{0, 0x40} /* saleNumber */, {1, 0x40} /* lineNum */};
// Column 1 comes last although it stands before date and time in the record: the order of members
// in a key is free and need not follow the field list.
const TableKeyMemberDefinition DLTicketKey3[] = {{2, 0x40} /* date */, {3, 0x40} /* time */, {1, 0x40} /* lineNum */};
// The order gives the keys their numbers 0 to 3, so a new key belongs at the end. The two keys
// without lineNum allow duplicates, because records of one ticket can share them. A new record
// must satisfy both unique keys: a fresh sale number does not help if its date, time and lineNum
// are already taken.
const TableKeyDefinition DLTicketKeys[] = {QV_KEY(QV_DUPLICATES, DLTicketKey0), QV_KEY(QV_DUPLICATES, DLTicketKey1), QV_KEY(QV_UNIQUE, DLTicketKey2), QV_KEY(QV_UNIQUE, DLTicketKey3)};

// 5 dPLog
const TableFieldDefinition dPLogFields[] = {
    QV_COL(dPLogRecord, dateTime, Txt(17)),
    QV_COL(dPLogRecord, text, Txt(63)),
};
// The text column is left out of the key, so equal texts at different moments, or at the same one,
// make no difference to it.
const TableKeyMemberDefinition dPLogKey0[] = {{0, 0x40} /* dateTime */};
// Arranged like AuditLog: one key by time, with repeated times allowed.
const TableKeyDefinition dPLogKeys[] = {QV_KEY(QV_DUPLICATES, dPLogKey0)};

// 6 IOBFact
const TableFieldDefinition IOBFactFields[] = {
    QV_COL(IOBFactRecord, rtdResist1, Dbl),
    QV_COL(IOBFactRecord, rtdResist2, Dbl),
    QV_COL(IOBFactRecord, rtdADC1, U32),
    QV_COL(IOBFactRecord, rtdADC2, U32),
    QV_COL(IOBFactRecord, rtdOffset, Dbl),
    QV_COL(IOBFactRecord, rtdSlope, Dbl),
    QV_COL(IOBFactRecord, ioIX, U8),
};

// 7 IOBRW
const TableFieldDefinition IOBRWFields[] = {
    QV_COL(IOBRWRecord, avgDensity, Dbl),
    QV_COL(IOBRWRecord, avgFlowRate, Dbl),
    QV_COL(IOBRWRecord, avgTemperature, Dbl),
    QV_COL(IOBRWRecord, avgAnalogPortValue, Dbl),
    QV_COL(IOBRWRecord, highAnalogPortValue, Dbl),
    QV_COL(IOBRWRecord, lowAnalogPortValue, Dbl),
    QV_COL(IOBRWRecord, density, Dbl),
    QV_COL(IOBRWRecord, linearError, Dbl),
    QV_COL(IOBRWRecord, linearizationProverQty, Dbl),
    QV_COL(IOBRWRecord, maxdP, Dbl),
    QV_COL(IOBRWRecord, proverQty, Dbl),
    QV_COL(IOBRWRecord, VCF, Dbl),
    QV_COL(IOBRWRecord, analogPortStatus, U32),
    QV_COL(IOBRWRecord, avgCount, U32),
    QV_COL(IOBRWRecord, digitalIn, U32),
    QV_COL(IOBRWRecord, digitalOut, U32),
    QV_COL(IOBRWRecord, featureState, U32),
    QV_COL(IOBRWRecord, registerState, U32),
    QV_COL(IOBRWRecord, status, U32),
    QV_COL(IOBRWRecord, pulserReversals, S32),
    QV_COL(IOBRWRecord, compFlowRate, S32),
    QV_COL(IOBRWRecord, maxdPFlowRate, S32),
    QV_COL(IOBRWRecord, massPresetRemaining, S32),
    QV_COL(IOBRWRecord, massPresetTarget, S32),
    QV_COL(IOBRWRecord, auxiliaryQty, S32),
    QV_COL(IOBRWRecord, grossPresetRemaining, S32),
    QV_COL(IOBRWRecord, grossPresetTarget, S32),
    QV_COL(IOBRWRecord, hPPreset, S32),
    QV_COL(IOBRWRecord, hPreset, S32),
    QV_COL(IOBRWRecord, lastAvgVolume, S32),
    QV_COL(IOBRWRecord, netPresetRemaining, S32),
    QV_COL(IOBRWRecord, netPresetTarget, S32),
    QV_COL(IOBRWRecord, noFlowStartQty, S32),
    QV_COL(IOBRWRecord, startHighFlowTime, U32),
    QV_COL(IOBRWRecord, startLowFlowTime, U32),
    QV_COL(IOBRWRecord, startNoFlowTime, U32),
    QV_COL(IOBRWRecord, startResetPulseTime, U32),
    QV_COL(IOBRWRecord, timeWithNoFlow, S16),
    QV_COL(IOBRWRecord, activeCalibration, U8),
    QV_COL(IOBRWRecord, defaultCalibration, U8),
    QV_COL(IOBRWRecord, densityState, U8),
    QV_COL(IOBRWRecord, densityUOM, U8),
    QV_COL(IOBRWRecord, massUOM, U8),
    QV_COL(IOBRWRecord, multipleSiteDelivery, U8),
    QV_COL(IOBRWRecord, remoteDisplayValue, U8),
    QV_COL(IOBRWRecord, useAdditive, U8),
    QV_COL(IOBRWRecord, ioIX, U8),
    QV_COL(IOBRWRecord, smartPumpState, U8),
    QV_COL(IOBRWRecord, highFlowTimerActive, Bit),
    QV_COL(IOBRWRecord, lowFlowTimerActive, Bit),
    QV_COL(IOBRWRecord, noFlowTimerActive, Bit),
    QV_COL(IOBRWRecord, startNoFlowTimer, Bit),
};

// 8 IOBWM
const TableFieldDefinition IOBWMFields[] = {
    QV_SUB(IOBWMRecord, AnalogPort, 24),
    QV_SUB(IOBWMRecord, DeadmanDetail, 26),
    QV_SUB(IOBWMRecord, DigitalValve, 29),
    QV_SUB(IOBWMRecord, PumpControl, 36),
    QV_COL(IOBWMRecord, densityOffset, Dbl),
    QV_COL(IOBWMRecord, dPShutdownPressure, Dbl),
    QV_COL(IOBWMRecord, maxFilterFlowRate, Dbl),
    QV_COL(IOBWMRecord, temperatureOffset, Dbl),
    QV_COL(IOBWMRecord, airSolenoid, U32),
    QV_COL(IOBWMRecord, aux1, U32),
    QV_COL(IOBWMRecord, aux2, U32),
    QV_COL(IOBWMRecord, deadmanInputs, U32),
    QV_COL(IOBWMRecord, pulserChA, U32),
    QV_COL(IOBWMRecord, pulserChB, U32),
    QV_COL(IOBWMRecord, pulserChC, U32),
    QV_COL(IOBWMRecord, pulseOutput, U32),
    QV_COL(IOBWMRecord, reverseFlow, U32),
    QV_COL(IOBWMRecord, smartPumpInput, U32),
    QV_COL(IOBWMRecord, solenoid1, U32),
    QV_COL(IOBWMRecord, solenoid2, U32),
    QV_COL(IOBWMRecord, xlDisplayA, U32),
    QV_COL(IOBWMRecord, xlDisplayB, U32),
    QV_COL(IOBWMRecord, densityMinFlowRate, S32),
    QV_COL(IOBWMRecord, Qmax, S32),
    QV_COL(IOBWMRecord, Qmin, S32),
    QV_COL(IOBWMRecord, highFlowTimer, S16),
    QV_COL(IOBWMRecord, lowFlowTimer, S16),
    QV_COL(IOBWMRecord, airShutdownValue, U16),
    QV_COL(IOBWMRecord, decimals, U8),
    QV_SUB(IOBWMRecord, digitalInput, 27),
    QV_COL(IOBWMRecord, digitalInput7, U8),
    QV_SUB(IOBWMRecord, digitalOutput, 28),
    QV_COL(IOBWMRecord, hepcvInUse, U8),
    QV_COL(IOBWMRecord, flowDirection, U8),
    QV_COL(IOBWMRecord, pulserBehavior, U8),
    QV_COL(IOBWMRecord, pulserType, U8),
    QV_SUB(IOBWMRecord, solenoidOutput, 30),
    QV_COL(IOBWMRecord, valveLogicType, U8),
    QV_COL(IOBWMRecord, ioIX, U8),
    QV_COL(IOBWMRecord, ioBoardName, Txt(16)),
    QV_COL(IOBWMRecord, meterID, Txt(10)),
};

// 9 MsgLog
const TableFieldDefinition MsgLogFields[] = {
    QV_COL(MsgLogRecord, type, U8),
    QV_COL(MsgLogRecord, dateTime, Txt(24)),
    QV_COL(MsgLogRecord, text, Txt(511)),
};
// type stands first in this table, so dateTime is at 1 and not at 0 as in AuditLog.
const TableKeyMemberDefinition MsgLogKey0[] = {{1, 0x40} /* dateTime */};
// type leads, so the messages of one type lie together in order of dateTime. The other way round,
// the key would add little to key 0.
const TableKeyMemberDefinition MsgLogKey1[] = {{0, 0x40} /* type */, {1, 0x40} /* dateTime */};
// Key 0 runs over all messages, key 1 over those of one type. Neither is unique, so equal messages
// of the same moment can all be stored.
const TableKeyDefinition MsgLogKeys[] = {QV_KEY(QV_DUPLICATES, MsgLogKey0), QV_KEY(QV_DUPLICATES, MsgLogKey1)};

// 10 Profile
const TableFieldDefinition ProfileFields[] = {
    QV_SUB(ProfileRecord, homeField, 34),
    QV_COL(ProfileRecord, profileIX, U16),
    QV_SUB(ProfileRecord, setupField, 35),
    QV_COL(ProfileRecord, editable, U8),
    QV_COL(ProfileRecord, name, Txt(64)),
};
// homeField at 0 is a sub-table and still takes a position, which puts profileIX at 1.
const TableKeyMemberDefinition ProfileKey0[] = {{1, 0x40} /* profileIX */};
// profileIX is repeated in the records of ProHome and ProSetup. It must name exactly one profile,
// or the homeField and setupField elements of two profiles would mix.
const TableKeyDefinition ProfileKeys[] = {QV_KEY(QV_UNIQUE, ProfileKey0)};

// 11 Service
const TableFieldDefinition ServiceFields[] = {
    QV_COL(ServiceRecord, serviceIX, U16),
    QV_COL(ServiceRecord, activated, U8),
    QV_COL(ServiceRecord, type, U8),
    QV_COL(ServiceRecord, portSettings, U8),
    QV_COL(ServiceRecord, name, Txt(50)),
};
const TableKeyMemberDefinition ServiceKey0[] = {{0, 0x40} /* serviceIX */};
// A lookup by serviceIX gives at most one service. IOBAna, SDXAna and Port have a serviceIX column
// too, but there it is plain data outside their keys, so several ports may name the same service.
const TableKeyDefinition ServiceKeys[] = {QV_KEY(QV_UNIQUE, ServiceKey0)};

// 12 SDXFact
const TableFieldDefinition SDXFactFields[] = {
    QV_COL(SDXFactRecord, rtdResist1, Dbl),
    QV_COL(SDXFactRecord, rtdResist2, Dbl),
    QV_COL(SDXFactRecord, rtdADC1, U32),
    QV_COL(SDXFactRecord, rtdADC2, U32),
    QV_COL(SDXFactRecord, rtdOffset, Dbl),
    QV_COL(SDXFactRecord, rtdSlope, Dbl),
    QV_COL(SDXFactRecord, kxIX, U8),
};
// kxIX holds the board index, which SetupSondrixTable writes into the default record before it
// creates a board's record.
const TableKeyMemberDefinition SDXFactKey0[] = {{6, 0x40} /* kxIX */};
// The board set-up finds surplus records by their board index before deleting them. With three
// records and one configured board it reads and deletes 1 and 2 and leaves 0, which works only
// while an index names a single record.
const TableKeyDefinition SDXFactKeys[] = {QV_KEY(QV_UNIQUE, SDXFactKey0)};

// 13 SDXRW
const TableFieldDefinition SDXRWFields[] = {
    QV_COL(SDXRWRecord, avgFlowRate, Dbl),
    QV_COL(SDXRWRecord, avgTemperature, Dbl),
    QV_SUB(SDXRWRecord, avgAnalogPortValue, 38),
    QV_SUB(SDXRWRecord, lowAnalogPortValue, 40),
    QV_SUB(SDXRWRecord, highAnalogPortValue, 39),
    QV_COL(SDXRWRecord, linearError, Dbl),
    QV_COL(SDXRWRecord, linearizationProverQty, Dbl),
    QV_COL(SDXRWRecord, maxdP, Dbl),
    QV_COL(SDXRWRecord, proverQty, Dbl),
    QV_COL(SDXRWRecord, VCF, Dbl),
    QV_SUB(SDXRWRecord, analogPortStatus, 41),
    QV_COL(SDXRWRecord, avgCount, U32),
    QV_COL(SDXRWRecord, digitalIn, U32),
    QV_COL(SDXRWRecord, digitalOut, U32),
    QV_COL(SDXRWRecord, registerState, U32),
    QV_COL(SDXRWRecord, status, U32),
    QV_COL(SDXRWRecord, pulserReversals, S32),
    QV_COL(SDXRWRecord, compFlowRate, S32),
    QV_COL(SDXRWRecord, maxdPFlowRate, S32),
    QV_COL(SDXRWRecord, massPresetRemaining, S32),
    QV_COL(SDXRWRecord, massPresetTarget, S32),
    QV_COL(SDXRWRecord, auxiliaryQty, S32),
    QV_COL(SDXRWRecord, grossPresetRemaining, S32),
    QV_COL(SDXRWRecord, grossPresetTarget, S32),
    QV_COL(SDXRWRecord, hPPreset, S32),
    QV_COL(SDXRWRecord, hPreset, S32),
    QV_SUB(SDXRWRecord, lastAvgVolume, 48),
    QV_COL(SDXRWRecord, netPresetRemaining, S32),
    QV_COL(SDXRWRecord, netPresetTarget, S32),
    QV_COL(SDXRWRecord, noFlowStartQty, S32),
    QV_COL(SDXRWRecord, startHighFlowTime, U32),
    QV_COL(SDXRWRecord, startLowFlowTime, U32),
    QV_COL(SDXRWRecord, startNoFlowTime, U32),
    QV_COL(SDXRWRecord, startResetPulseTime, U32),
    QV_COL(SDXRWRecord, timeWithNoFlow, S16),
    QV_COL(SDXRWRecord, activeCalibration, U8),
    QV_COL(SDXRWRecord, defaultCalibration, U8),
    QV_COL(SDXRWRecord, massUOM, U8),
    QV_COL(SDXRWRecord, multipleSiteDelivery, U8),
    QV_COL(SDXRWRecord, remoteDisplayValue, U8),
    QV_COL(SDXRWRecord, apIX, U8),
    QV_COL(SDXRWRecord, kxIX, U8),
    QV_COL(SDXRWRecord, highFlowTimerActive, Bit),
    QV_COL(SDXRWRecord, lowFlowTimerActive, Bit),
    QV_COL(SDXRWRecord, noFlowTimerActive, Bit),
    QV_COL(SDXRWRecord, startNoFlowTimer, Bit),
};
// Forty-one columns stand before kxIX, five of them sub-tables. apIX at 40 has the same type, so a
// number one too small would compile and put the key on the wrong column.
const TableKeyMemberDefinition SDXRWKey0[] = {{41, 0x40} /* kxIX */};
// The set-up adds boards from the present record count upward: with one record and three
// configured boards it creates kxIX 1 and 2. An index that is already there is refused by this
// key.
const TableKeyDefinition SDXRWKeys[] = {QV_KEY(QV_UNIQUE, SDXRWKey0)};

// 14 SDXWM
const TableFieldDefinition SDXWMFields[] = {
    QV_SUB(SDXWMRecord, AnalogPort, 37),
    QV_SUB(SDXWMRecord, DeadmanDetail, 43),
    QV_COL(SDXWMRecord, densityOffset, Dbl),
    QV_COL(SDXWMRecord, dPShutdownPressure, Dbl),
    QV_COL(SDXWMRecord, maxFilterFlowRate, Dbl),
    QV_COL(SDXWMRecord, temperatureOffset, Dbl),
    QV_COL(SDXWMRecord, airSolenoid, U32),
    QV_COL(SDXWMRecord, aux1, U32),
    QV_COL(SDXWMRecord, aux2, U32),
    QV_COL(SDXWMRecord, deadmanInputs, U32),
    QV_COL(SDXWMRecord, pulseOutput, U32),
    QV_COL(SDXWMRecord, reverseFlow, U32),
    QV_COL(SDXWMRecord, smartPumpInput, U32),
    QV_COL(SDXWMRecord, solenoid1, U32),
    QV_COL(SDXWMRecord, solenoid2, U32),
    QV_COL(SDXWMRecord, xlDisplayA, U32),
    QV_COL(SDXWMRecord, xlDisplayB, U32),
    QV_COL(SDXWMRecord, densityMinFlowRate, S32),
    QV_COL(SDXWMRecord, Qmax, S32),
    QV_COL(SDXWMRecord, Qmin, S32),
    QV_COL(SDXWMRecord, highFlowTimer, S16),
    QV_COL(SDXWMRecord, lowFlowTimer, S16),
    QV_COL(SDXWMRecord, decimals, U8),
    QV_SUB(SDXWMRecord, digitalInput, 44),
    QV_COL(SDXWMRecord, digitalInput5, U8),
    QV_SUB(SDXWMRecord, digitalOutput, 45),
    QV_COL(SDXWMRecord, hepcvInUse, U8),
    QV_COL(SDXWMRecord, flowDirection, U8),
    QV_COL(SDXWMRecord, pulserBehavior, U8),
    QV_COL(SDXWMRecord, pulserType, U8),
    QV_SUB(SDXWMRecord, solenoidOutput, 47),
    QV_COL(SDXWMRecord, valveLogicType, U8),
    QV_COL(SDXWMRecord, kxIX, U8),
    QV_COL(SDXWMRecord, sdxBoardName, Txt(16)),
    QV_COL(SDXWMRecord, meterID, Txt(10)),
};
// The position counts all five sub-table columns of this record, which stand before kxIX.
const TableKeyMemberDefinition SDXWMKey0[] = {{32, 0x40} /* kxIX */};
// kxIX is repeated in the sub-tables 37, 43, 44, 45 and 47, and in 42 below 37, so the elements of
// a board are found by the same value as its main record.
const TableKeyDefinition SDXWMKeys[] = {QV_KEY(QV_UNIQUE, SDXWMKey0)};

// 15 SmartLog
const TableFieldDefinition SmartLogFields[] = {
    QV_COL(SmartLogRecord, saleNumber, S32),
    QV_COL(SmartLogRecord, dateTime, Txt(17)),
    QV_COL(SmartLogRecord, text, Txt(63)),
};
// saleNumber comes first in the record, so dateTime is at 1.
const TableKeyMemberDefinition SmartLogKey0[] = {{1, 0x40} /* dateTime */};
const TableKeyMemberDefinition SmartLogKey1[] = {{0, 0x40} /* saleNumber */};
// Unlike the other logs with a text column, this one limits its entries: a sale number may occur
// once, and a second entry for the same sale is refused even with a new dateTime.
const TableKeyDefinition SmartLogKeys[] = {QV_KEY(QV_DUPLICATES, SmartLogKey0), QV_KEY(QV_UNIQUE, SmartLogKey1)};

// 16 SystemF
const TableFieldDefinition SystemFFields[] = {
    QV_COL(SystemFRecord, calibrationEvent, U32),
    QV_COL(SystemFRecord, calibrationNumber, U32),
    QV_COL(SystemFRecord, configurationEvent, U32),
};

// 17 SystemRW
const TableFieldDefinition SystemRWFields[] = {
    QV_SUB(SystemRWRecord, Log, 32),
    QV_SUB(SystemRWRecord, Port, 33),
    QV_SUB(SystemRWRecord, Tank, 49),
    QV_COL(SystemRWRecord, lastTime, S32),
    QV_COL(SystemRWRecord, featuresActivated, U32),
    QV_COL(SystemRWRecord, featuresLogFrequency, U32),
    QV_COL(SystemRWRecord, featuresOnline, U32),
    QV_COL(SystemRWRecord, uiState, U32),
    QV_COL(SystemRWRecord, displayedSaleNumber, S32),
    QV_COL(SystemRWRecord, saleNumber, S32),
    QV_COL(SystemRWRecord, ticketNumber, S32),
    QV_COL(SystemRWRecord, lastInventoryQty, S32),
    QV_COL(SystemRWRecord, splitScreenDisplay, U16),
    QV_COL(SystemRWRecord, qvpNode, S16),
    QV_COL(SystemRWRecord, noFlowTimer, S16),
    QV_COL(SystemRWRecord, affectOfQVRHost, U8),
    QV_COL(SystemRWRecord, avgFlowUOM, U8),
    QV_COL(SystemRWRecord, btOperationMode, U8),
    QV_COL(SystemRWRecord, dateFormat, U8),
    QV_COL(SystemRWRecord, dayNightMode, U8),
    QV_COL(SystemRWRecord, fileFormatCompTran, U8),
    QV_COL(SystemRWRecord, grossPresetsAllowed, U8),
    QV_COL(SystemRWRecord, inventoryDecimals, U8),
    QV_COL(SystemRWRecord, KxNetPassThroughQVP, U8),
    QV_COL(SystemRWRecord, KxNetRole, U8),
    QV_COL(SystemRWRecord, KxNetTicketPrinting, U8),
    QV_COL(SystemRWRecord, language, U8),
    QV_COL(SystemRWRecord, lowLevelShutdown, U8),
    QV_COL(SystemRWRecord, massPresetsAllowed, U8),
    QV_COL(SystemRWRecord, menuAccessProtection, U8),
    QV_COL(SystemRWRecord, netPresetsAllowed, U8),
    QV_COL(SystemRWRecord, presetsAllowed, U8),
    QV_COL(SystemRWRecord, presetRequired, U8),
    QV_COL(SystemRWRecord, presetType, U8),
    QV_COL(SystemRWRecord, pricePresetsAllowed, U8),
    QV_COL(SystemRWRecord, recirculation, U8),
    QV_COL(SystemRWRecord, securityLevel, U8),
    QV_COL(SystemRWRecord, timeFormat, U8),
    QV_COL(SystemRWRecord, useCustomerID, U8),
    QV_COL(SystemRWRecord, useShiftPassword, U8),
    QV_COL(SystemRWRecord, networkOperationMode, U8),
    QV_COL(SystemRWRecord, blankLinesAfterTicket, U8),
    QV_COL(SystemRWRecord, blankLinesBeforeTicket, U8),
    QV_COL(SystemRWRecord, dayBrightness, U8),
    QV_COL(SystemRWRecord, dbmNode, U8),
    QV_COL(SystemRWRecord, defaultSDXix, U8),
    QV_COL(SystemRWRecord, deliveryTank, U8),
    QV_SUB(SystemRWRecord, KxNetSlaveNode, 31),
    QV_COL(SystemRWRecord, KxNetNumSlaves, U8),
    QV_COL(SystemRWRecord, nightBrightness, U8),
    QV_COL(SystemRWRecord, numTanks, U8),
    QV_COL(SystemRWRecord, customerID, Txt(16)),
    QV_SUB(SystemRWRecord, deliveryPrompt, 54),
    QV_SUB(SystemRWRecord, endDeliveryPrompt, 53),
    QV_SUB(SystemRWRecord, endPromptName, 55),
    QV_SUB(SystemRWRecord, footerText, 22),
    QV_COL(SystemRWRecord, ftpPassword, Txt(32)),
    QV_COL(SystemRWRecord, ftpURL, Txt(50)),
    QV_COL(SystemRWRecord, ftpUserName, Txt(20)),
    QV_SUB(SystemRWRecord, headerText, 23),
    QV_COL(SystemRWRecord, liveNetworkIPAddress, Txt(15)),
    QV_COL(SystemRWRecord, maintenanceKey, Txt(10)),
    QV_SUB(SystemRWRecord, promptName, 56),
    QV_COL(SystemRWRecord, shiftPassword, Txt(16)),
    QV_COL(SystemRWRecord, shiftStart, Txt(17)),
    QV_COL(SystemRWRecord, networkName, Txt(32)),
    QV_COL(SystemRWRecord, networkPassword, Txt(32)),
    QV_COL(SystemRWRecord, unitID, Txt(10)),
    QV_COL(SystemRWRecord, userKey, Txt(10)),
    QV_COL(SystemRWRecord, userSetKey, Txt(10)),
    QV_COL(SystemRWRecord, networkIPAddress, Txt(15)),
    QV_COL(SystemRWRecord, manualInventory, Bit),
};

// 18 SystemWM
const TableFieldDefinition SystemWMFields[] = {
    QV_COL(SystemWMRecord, deadmanToggleTime, Dbl),
    QV_COL(SystemWMRecord, profileIX, U16),
    QV_COL(SystemWMRecord, deadmanTotalTimeout, S16),
    QV_COL(SystemWMRecord, deadmanWarningTimeout, S16),
    QV_COL(SystemWMRecord, bluetoothInUse, U8),
    QV_COL(SystemWMRecord, deliveryTicket, U8),
    QV_COL(SystemWMRecord, displayPrinterIcon, U8),
    QV_COL(SystemWMRecord, flowRateUOM, U8),
    QV_COL(SystemWMRecord, hoseStuffingOption, U8),
    QV_COL(SystemWMRecord, jurisdiction, U8),
    QV_COL(SystemWMRecord, monetaryPrecision, U8),
    QV_COL(SystemWMRecord, netForReference, U8),
    QV_COL(SystemWMRecord, pricePresetsTarget, U8),
    QV_COL(SystemWMRecord, printAverageDensity, U8),
    QV_COL(SystemWMRecord, printAverageFlowRate, U8),
    QV_COL(SystemWMRecord, printAverageTemperature, U8),
    QV_COL(SystemWMRecord, printCompParam, U8),
    QV_COL(SystemWMRecord, printerType, U8),
    QV_COL(SystemWMRecord, printGrossAndParam, U8),
    QV_COL(SystemWMRecord, printGrossQty, U8),
    QV_COL(SystemWMRecord, printMass, U8),
    QV_COL(SystemWMRecord, printMultipleDeliveries, U8),
    QV_COL(SystemWMRecord, printVolumeCorrected, U8),
    QV_COL(SystemWMRecord, residual, U8),
    QV_COL(SystemWMRecord, tempUOM, U8),
    QV_COL(SystemWMRecord, ticketRequired, U8),
    QV_COL(SystemWMRecord, useStandbyMode, U8),
    QV_COL(SystemWMRecord, volumeUOM, U8),
    QV_COL(SystemWMRecord, wiFiInUse, U8),
    QV_COL(SystemWMRecord, ioNode, U8),
    QV_COL(SystemWMRecord, numSDXBoards, U8),
    QV_SUB(SystemWMRecord, sdxNode, 46),
    QV_COL(SystemWMRecord, calibrationDate, Txt(17)),
    QV_COL(SystemWMRecord, monetaryUOM, Txt(3)),
};

// 19 TransLog
const TableFieldDefinition TransLogFields[] = {
    QV_SUB(QVRKxTranRecord, SDX, 52),
    QV_COL(QVRKxTranRecord, analogUOM, U8),
    QV_COL(QVRKxTranRecord, auxUOM, U8),
    QV_COL(QVRKxTranRecord, calibration, U8),
    QV_COL(QVRKxTranRecord, decimals, U8),
    QV_COL(QVRKxTranRecord, massUOM, U8),
    QV_COL(QVRKxTranRecord, monetaryPrecision, U8),
    QV_COL(QVRKxTranRecord, uom, U8),
    QV_COL(QVRKxTranRecord, rateUnit, U8),
    QV_COL(QVRKxTranRecord, tempUnit, U8),
    QV_COL(QVRKxTranRecord, useAdditive, U8),
    QV_COL(QVRKxTranRecord, saleNumber, S32),
    QV_COL(QVRKxTranRecord, avgFlowRate, S32),
    QV_COL(QVRKxTranRecord, maxdPFlowRate, S32),
    QV_COL(QVRKxTranRecord, mass, S32),
    QV_COL(QVRKxTranRecord, auxQty, S32),
    QV_COL(QVRKxTranRecord, grossQty, S32),
    QV_COL(QVRKxTranRecord, startGrossTotal, S32),
    QV_COL(QVRKxTranRecord, endGrossTotal, S32),
    QV_COL(QVRKxTranRecord, netQty, S32),
    QV_COL(QVRKxTranRecord, startNetTotal, S32),
    QV_COL(QVRKxTranRecord, endNetTotal, S32),
    QV_COL(QVRKxTranRecord, analogAverage, Dbl),
    QV_COL(QVRKxTranRecord, analogHigh, Dbl),
    QV_COL(QVRKxTranRecord, analogLow, Dbl),
    QV_COL(QVRKxTranRecord, avgTemp, Dbl),
    QV_COL(QVRKxTranRecord, maxCorrecteddP, Dbl),
    QV_COL(QVRKxTranRecord, maxRawdP, Dbl),
    QV_COL(QVRKxTranRecord, percentTax, Dbl),
    QV_COL(QVRKxTranRecord, pricePerUnit, Dbl),
    QV_COL(QVRKxTranRecord, subTotalPrice, Dbl),
    QV_COL(QVRKxTranRecord, taxPerUnit, Dbl),
    QV_COL(QVRKxTranRecord, totalCombinedTax, Dbl),
    QV_COL(QVRKxTranRecord, totalPercentTax, Dbl),
    QV_COL(QVRKxTranRecord, totalPrice, Dbl),
    QV_COL(QVRKxTranRecord, totalTaxPerUnit, Dbl),
    QV_COL(QVRKxTranRecord, analogName, Txt(10)),
    QV_COL(QVRKxTranRecord, customerID, Txt(16)),
    QV_COL(QVRKxTranRecord, deliveryFinish, Txt(17)),
    QV_COL(QVRKxTranRecord, deliveryStart, Txt(17)),
    QV_COL(QVRKxTranRecord, deliveryPrompt, Txt(16)),
    QV_COL(QVRKxTranRecord, promptName, Txt(18)),
    QV_COL(QVRKxTranRecord, endDeliveryPrompt, Txt(16)),
    QV_COL(QVRKxTranRecord, endPromptName, Txt(18)),
    QV_COL(QVRKxTranRecord, meterNumber, Txt(10)),
    QV_COL(QVRKxTranRecord, monetaryUOM, Txt(3)),
    QV_COL(QVRKxTranRecord, productCode, Txt(5)),
    QV_COL(QVRKxTranRecord, productName, Txt(25)),
    QV_COL(QVRKxTranRecord, smartPumpState, Txt(10)),
    QV_COL(QVRKxTranRecord, unitID, Txt(10)),
};
// The SDX sub-table takes position 0 and ten one-byte columns take 1 to 10, which puts saleNumber
// at 11.
const TableKeyMemberDefinition TransLogKey0[] = {{11, 0x40} /* saleNumber */};
// deliveryFinish is listed before deliveryStart, at 38 and 39. Both are texts of 17 characters, so
// mixing them up would go unnoticed by the compiler.
const TableKeyMemberDefinition TransLogKey1[] = {{38, 0x40} /* deliveryFinish */};
// A sale is stored once, and its SDX elements in table 52 carry the same saleNumber. Deliveries
// may finish at the same moment, so key 1 allows duplicates.
const TableKeyDefinition TransLogKeys[] = {QV_KEY(QV_UNIQUE, TransLogKey0), QV_KEY(QV_DUPLICATES, TransLogKey1)};

// 20 WaterLog
const TableFieldDefinition WaterLogFields[] = {
    QV_COL(WaterLogRecord, dateTime, Txt(17)),
    QV_COL(WaterLogRecord, text, Txt(127)),
};
const TableKeyMemberDefinition WaterLogKey0[] = {{0, 0x40} /* dateTime */};
// The key gives no order between entries of equal dateTime, and the table has no other column that
// could.
const TableKeyDefinition WaterLogKeys[] = {QV_KEY(QV_DUPLICATES, WaterLogKey0)};

// 21 CalibWML
const TableFieldDefinition CalibWMLFields[] = {
    QV_ECOL(CalibWMLRecord, error, Dbl),
    QV_ECOL(CalibWMLRecord, flowRate, Dbl),
    QV_COL(CalibWMLRecord, calibration, U8),
    QV_COL(CalibWMLRecord, ix0, U8),
};
// The pattern of the sub-tables whose parent has a key: the parent's key column first, then ix0
// for the element. Element 3 of calibration 2 is (2, 3), and the elements of one calibration lie
// together.
const TableKeyMemberDefinition CalibWMLKey0[] = {{2, 0x40} /* calibration */, {3, 0x40} /* ix0 */};
// Neither column is unique alone: calibration repeats for each of its elements, and ix0 repeats in
// each calibration.
const TableKeyDefinition CalibWMLKeys[] = {QV_KEY(QV_UNIQUE, CalibWMLKey0)};

// 22 Footer
const TableFieldDefinition FooterFields[] = {
    QV_ECOL(FooterRecord, footerText, Txt(35)),
    QV_COL(FooterRecord, ix0, U8),
};
// The parent, SystemRW, has no key, so there is no parent column to repeat and ix0 alone names the
// element.
const TableKeyMemberDefinition FooterKey0[] = {{1, 0x40} /* ix0 */};
// Unique, so one line of the footer cannot have two texts.
const TableKeyDefinition FooterKeys[] = {QV_KEY(QV_UNIQUE, FooterKey0)};

// 23 Header
const TableFieldDefinition HeaderFields[] = {
    QV_ECOL(HeaderRecord, headerText, Txt(35)),
    QV_COL(HeaderRecord, ix0, U8),
};
// Laid out like Footer but in a table of its own, so the same ix0 may stand in both without a
// clash.
const TableKeyMemberDefinition HeaderKey0[] = {{1, 0x40} /* ix0 */};
const TableKeyDefinition HeaderKeys[] = {QV_KEY(QV_UNIQUE, HeaderKey0)};

// 24 IOBAna
const TableFieldDefinition IOBAnaFields[] = {
    QV_ESUB(IOBAnaRecord, Trigger, 25),
    QV_ECOL(IOBAnaRecord, maxReading, Dbl),
    QV_ECOL(IOBAnaRecord, minReading, Dbl),
    QV_ECOL(IOBAnaRecord, valueAt20mA, Dbl),
    QV_ECOL(IOBAnaRecord, valueAt4mA, Dbl),
    QV_ECOL(IOBAnaRecord, serviceIX, U16),
    QV_ECOL(IOBAnaRecord, actionAbove20mA, U8),
    QV_ECOL(IOBAnaRecord, actionBelow4mA, U8),
    QV_ECOL(IOBAnaRecord, printAvgAnalogValue, U8),
    QV_ECOL(IOBAnaRecord, printHighAnalogValue, U8),
    QV_ECOL(IOBAnaRecord, printLowAnalogValue, U8),
    QV_ECOL(IOBAnaRecord, UOM, U8),
    QV_ECOL(IOBAnaRecord, errorThreshold, U8),
    QV_ECOL(IOBAnaRecord, state, U8),
    QV_ECOL(IOBAnaRecord, triggerDelay, U8),
    QV_ECOL(IOBAnaRecord, name, Txt(10)),
    QV_COL(IOBAnaRecord, ix0, U8),
};
// The Trigger sub-table at 0 and fifteen plain columns stand before ix0.
const TableKeyMemberDefinition IOBAnaKey0[] = {{16, 0x40} /* ix0 */};
// ix0 is enough because the parent, IOBWM, has no key. Table 37 holds the same kind of element for
// the sensor boards and needs kxIX in addition.
const TableKeyDefinition IOBAnaKeys[] = {QV_KEY(QV_UNIQUE, IOBAnaKey0)};

// 25 IOBAnaTr
const TableFieldDefinition IOBAnaTrFields[] = {
    QV_ECOL(IOBAnaTrRecord, threshold, Dbl),
    QV_ECOL(IOBAnaTrRecord, action, U8),
    QV_ECOL(IOBAnaTrRecord, activate, U8),
    QV_ECOL(IOBAnaTrRecord, digitalOutput, U8),
    QV_ECOL(IOBAnaTrRecord, dOUTBoard, U8),
    QV_ECOL(IOBAnaTrRecord, status, U8),
    QV_COL(IOBAnaTrRecord, ix0, U8),
    QV_COL(IOBAnaTrRecord, ix1, U8),
};
// Two levels of index: ix0 is that of the AnalogPort element in table 24, ix1 that of the Trigger
// within it.
const TableKeyMemberDefinition IOBAnaTrKey0[] = {{6, 0x40} /* ix0 */, {7, 0x40} /* ix1 */};
// Trigger 1 of port 0 and trigger 1 of port 2 are (0, 1) and (2, 1). A key on ix1 alone would let
// only one of them in.
const TableKeyDefinition IOBAnaTrKeys[] = {QV_KEY(QV_UNIQUE, IOBAnaTrKey0)};

// 26 IOBDead
const TableFieldDefinition IOBDeadFields[] = {
    QV_ECOL(IOBDeadRecord, expiredDOUTTime, S16),
    QV_ECOL(IOBDeadRecord, goodDOUTTime, S16),
    QV_ECOL(IOBDeadRecord, warningDOUTTime, S16),
    QV_ECOL(IOBDeadRecord, expiredDOUTSetting, U8),
    QV_ECOL(IOBDeadRecord, goodDOUTSetting, U8),
    QV_ECOL(IOBDeadRecord, warningDOUTSetting, U8),
    QV_COL(IOBDeadRecord, ix0, U8),
};
// Three times and three settings fill positions 0 to 5.
const TableKeyMemberDefinition IOBDeadKey0[] = {{6, 0x40} /* ix0 */};
// Holds the DeadmanDetail elements of IOBWM, at most one record for each ix0.
const TableKeyDefinition IOBDeadKeys[] = {QV_KEY(QV_UNIQUE, IOBDeadKey0)};

// 27 IOBDigI
const TableFieldDefinition IOBDigIFields[] = {
    QV_ECOL(IOBDigIRecord, digitalInput, U8),
    QV_COL(IOBDigIRecord, ix0, U8),
};
// digitalInput is an array in IOBWM but a single value here: one record holds one element, and ix0
// says which.
const TableKeyMemberDefinition IOBDigIKey0[] = {{1, 0x40} /* ix0 */};
// The value is outside the key, so two inputs may have the same setting.
const TableKeyDefinition IOBDigIKeys[] = {QV_KEY(QV_UNIQUE, IOBDigIKey0)};

// 28 IOBDigO
const TableFieldDefinition IOBDigOFields[] = {
    QV_ECOL(IOBDigORecord, digitalOutput, U8),
    QV_COL(IOBDigORecord, ix0, U8),
};
const TableKeyMemberDefinition IOBDigOKey0[] = {{1, 0x40} /* ix0 */};
// Outputs and inputs have separate tables, so output 2 and input 2 can both be stored under ix0 2.
const TableKeyDefinition IOBDigOKeys[] = {QV_KEY(QV_UNIQUE, IOBDigOKey0)};

// 29 IOBDigV
const TableFieldDefinition IOBDigVFields[] = {
    QV_ECOL(IOBDigVRecord, lowFlowVolume, S32),
    QV_ECOL(IOBDigVRecord, lowFlowRate, S32),
    QV_ECOL(IOBDigVRecord, lowFlowDeadBand, S32),
    QV_ECOL(IOBDigVRecord, highFlowRate, S32),
    QV_ECOL(IOBDigVRecord, highFlowDeadBand, S32),
    QV_ECOL(IOBDigVRecord, endFlowVolume1, S32),
    QV_ECOL(IOBDigVRecord, endFlowRate1, S32),
    QV_ECOL(IOBDigVRecord, endFlowDeadBand1, S32),
    QV_ECOL(IOBDigVRecord, endFlowVolume2, S32),
    QV_ECOL(IOBDigVRecord, endFlowRate2, S32),
    QV_ECOL(IOBDigVRecord, endFlowDeadBand2, S32),
    QV_ECOL(IOBDigVRecord, flowScanTime, U32),
    QV_ECOL(IOBDigVRecord, valveDwellTime, U32),
    QV_ECOL(IOBDigVRecord, digitalValveControl, U8),
    QV_ECOL(IOBDigVRecord, adaptiveValveControl, U8),
    QV_ECOL(IOBDigVRecord, valveTestEnable, U8),
    QV_COL(IOBDigVRecord, ix0, U8),
};
// Sixteen element columns come first, so a column added to the valve element moves ix0 and this
// number with it.
const TableKeyMemberDefinition IOBDigVKey0[] = {{16, 0x40} /* ix0 */};
// Holds the DigitalValve elements of IOBWM, told apart by ix0 alone.
const TableKeyDefinition IOBDigVKeys[] = {QV_KEY(QV_UNIQUE, IOBDigVKey0)};

// 30 IOBSolO
const TableFieldDefinition IOBSolOFields[] = {
    QV_ECOL(IOBSolORecord, solenoidOutput, U8),
    QV_COL(IOBSolORecord, ix0, U8),
};
const TableKeyMemberDefinition IOBSolOKey0[] = {{1, 0x40} /* ix0 */};
// The solenoidOutput elements of IOBWM. Table 47 is the counterpart for the sensor boards, with
// kxIX in its key.
const TableKeyDefinition IOBSolOKeys[] = {QV_KEY(QV_UNIQUE, IOBSolOKey0)};

// 31 QVRKxNet
const TableFieldDefinition QVRKxNetFields[] = {
    QV_ECOL(QVRKxNetRecord, slaveNode, U8),
    QV_COL(QVRKxNetRecord, ix0, U8),
};
// The array is called KxNetSlaveNode in SystemRW and the column slaveNode here: the link between
// the two is the table index 31, not the name.
const TableKeyMemberDefinition QVRKxNetKey0[] = {{1, 0x40} /* ix0 */};
const TableKeyDefinition QVRKxNetKeys[] = {QV_KEY(QV_UNIQUE, QVRKxNetKey0)};

// 32 LogDef
const TableFieldDefinition LogDefFields[] = {
    QV_ECOL(LogDefRecord, endTime, S32),
    QV_ECOL(LogDefRecord, startTime, S32),
    QV_ECOL(LogDefRecord, retain, U16),
    QV_ECOL(LogDefRecord, checked, U8),
    QV_ECOL(LogDefRecord, control, U8),
    QV_COL(LogDefRecord, ix0, U8),
};
// ix0 follows five element columns; the times and the retain value are data and do not take part
// in the key.
const TableKeyMemberDefinition LogDefKey0[] = {{5, 0x40} /* ix0 */};
// One record per element of the Log array in SystemRW.
const TableKeyDefinition LogDefKeys[] = {QV_KEY(QV_UNIQUE, LogDefKey0)};

// 33 Port
const TableFieldDefinition PortFields[] = {
    QV_ECOL(PortRecord, serviceIX, U16),
    QV_ECOL(PortRecord, wiFiPort, U16),
    QV_ECOL(PortRecord, timeout, U16),
    QV_ECOL(PortRecord, baud, U8),
    QV_ECOL(PortRecord, number, U8),
    QV_ECOL(PortRecord, txEnable, U8),
    QV_ECOL(PortRecord, type, U8),
    QV_ECOL(PortRecord, retries, U8),
    QV_COL(PortRecord, ix0, U8),
};
// The element has both a number and an index; the key is on ix0, the place in the array, so two
// ports with an equal number would not be refused.
const TableKeyMemberDefinition PortKey0[] = {{8, 0x40} /* ix0 */};
const TableKeyDefinition PortKeys[] = {QV_KEY(QV_UNIQUE, PortKey0)};

// 34 ProHome
const TableFieldDefinition ProHomeFields[] = {
    QV_ECOL(ProHomeRecord, fieldNum, U16),
    QV_COL(ProHomeRecord, profileIX, U16),
    QV_COL(ProHomeRecord, ix0, U8),
};
// Profiles are many, so the profile's own key column leads. Element 4 of profile 7 is (7, 4).
const TableKeyMemberDefinition ProHomeKey0[] = {{1, 0x40} /* profileIX */, {2, 0x40} /* ix0 */};
// fieldNum is not in the key, so a profile may show the same field in two places.
const TableKeyDefinition ProHomeKeys[] = {QV_KEY(QV_UNIQUE, ProHomeKey0)};

// 35 ProSetup
const TableFieldDefinition ProSetupFields[] = {
    QV_ECOL(ProSetupRecord, fieldNum, U16),
    QV_COL(ProSetupRecord, profileIX, U16),
    QV_COL(ProSetupRecord, ix0, U8),
};
// The same two columns as in ProHome. The home and setup fields of one profile share the values of
// both and are kept apart only by being in different tables.
const TableKeyMemberDefinition ProSetupKey0[] = {{1, 0x40} /* profileIX */, {2, 0x40} /* ix0 */};
const TableKeyDefinition ProSetupKeys[] = {QV_KEY(QV_UNIQUE, ProSetupKey0)};

// 36 PumpCtrl
const TableFieldDefinition PumpCtrlFields[] = {
    QV_ECOL(PumpCtrlRecord, pumpControlEnabled, U8),
    QV_ECOL(PumpCtrlRecord, pumpPauseRun, U8),
    QV_ECOL(PumpCtrlRecord, pumpResumeDelay, U8),
    QV_ECOL(PumpCtrlRecord, pumpStartDelay, U8),
    QV_ECOL(PumpCtrlRecord, pumpStopDelay, U8),
    QV_ECOL(PumpCtrlRecord, valveResumeDelay, U8),
    QV_ECOL(PumpCtrlRecord, valveStartDelay, U8),
    QV_COL(PumpCtrlRecord, ix0, U8),
};
// Seven one-byte columns of the pump element stand before ix0. ix0 has their type too, so a wrong
// number would still give a valid key, but on a setting.
const TableKeyMemberDefinition PumpCtrlKey0[] = {{7, 0x40} /* ix0 */};
// One record per PumpControl element of the keyless IOBWM.
const TableKeyDefinition PumpCtrlKeys[] = {QV_KEY(QV_UNIQUE, PumpCtrlKey0)};

// 37 SDXAna
const TableFieldDefinition SDXAnaFields[] = {
    QV_ESUB(SDXAnaRecord, Trigger, 42),
    QV_ECOL(SDXAnaRecord, maxReading, Dbl),
    QV_ECOL(SDXAnaRecord, minReading, Dbl),
    QV_ECOL(SDXAnaRecord, valueAt20mA, Dbl),
    QV_ECOL(SDXAnaRecord, valueAt4mA, Dbl),
    QV_ECOL(SDXAnaRecord, serviceIX, U16),
    QV_ECOL(SDXAnaRecord, actionAbove20mA, U8),
    QV_ECOL(SDXAnaRecord, actionBelow4mA, U8),
    QV_ECOL(SDXAnaRecord, printAvgAnalogValue, U8),
    QV_ECOL(SDXAnaRecord, printHighAnalogValue, U8),
    QV_ECOL(SDXAnaRecord, printLowAnalogValue, U8),
    QV_ECOL(SDXAnaRecord, UOM, U8),
    QV_ECOL(SDXAnaRecord, errorThreshold, U8),
    QV_ECOL(SDXAnaRecord, state, U8),
    QV_ECOL(SDXAnaRecord, triggerDelay, U8),
    QV_ECOL(SDXAnaRecord, name, Txt(10)),
    QV_COL(SDXAnaRecord, kxIX, U8),
    QV_COL(SDXAnaRecord, ix0, U8),
};
// kxIX is the board and ix0 the analog port on it: port 1 of board 2 is (2, 1). Both stand at the
// end, after the element's sixteen columns.
const TableKeyMemberDefinition SDXAnaKey0[] = {{16, 0x40} /* kxIX */, {17, 0x40} /* ix0 */};
// A key on ix0 alone would allow only one board to have a port 0.
const TableKeyDefinition SDXAnaKeys[] = {QV_KEY(QV_UNIQUE, SDXAnaKey0)};

// 38 SDXAnaA
const TableFieldDefinition SDXAnaAFields[] = {
    QV_ECOL(SDXAnaARecord, avgAnalogPortValue, Dbl),
    QV_COL(SDXAnaARecord, kxIX, U8),
    QV_COL(SDXAnaARecord, ix0, U8),
};
// Tables 38 to 41 split four arrays of SDXRW into a table each, with the same two key columns at
// the same positions.
const TableKeyMemberDefinition SDXAnaAKey0[] = {{1, 0x40} /* kxIX */, {2, 0x40} /* ix0 */};
const TableKeyDefinition SDXAnaAKeys[] = {QV_KEY(QV_UNIQUE, SDXAnaAKey0)};

// 39 SDXAnaH
const TableFieldDefinition SDXAnaHFields[] = {
    QV_ECOL(SDXAnaHRecord, highAnalogPortValue, Dbl),
    QV_COL(SDXAnaHRecord, kxIX, U8),
    QV_COL(SDXAnaHRecord, ix0, U8),
};
// SDXRW lists its low values before its high ones, but this table comes before SDXAnaL. The
// indexes 39 and 40 in the parent's rows are therefore crossed on purpose and must not be put in
// order.
const TableKeyMemberDefinition SDXAnaHKey0[] = {{1, 0x40} /* kxIX */, {2, 0x40} /* ix0 */};
const TableKeyDefinition SDXAnaHKeys[] = {QV_KEY(QV_UNIQUE, SDXAnaHKey0)};

// 40 SDXAnaL
const TableFieldDefinition SDXAnaLFields[] = {
    QV_ECOL(SDXAnaLRecord, lowAnalogPortValue, Dbl),
    QV_COL(SDXAnaLRecord, kxIX, U8),
    QV_COL(SDXAnaLRecord, ix0, U8),
};
// Index 40, named by lowAnalogPortValue in SDXRW.
const TableKeyMemberDefinition SDXAnaLKey0[] = {{1, 0x40} /* kxIX */, {2, 0x40} /* ix0 */};
const TableKeyDefinition SDXAnaLKeys[] = {QV_KEY(QV_UNIQUE, SDXAnaLKey0)};

// 41 SDXAnaS
const TableFieldDefinition SDXAnaSFields[] = {
    QV_ECOL(SDXAnaSRecord, analogPortStatus, U32),
    QV_COL(SDXAnaSRecord, kxIX, U8),
    QV_COL(SDXAnaSRecord, ix0, U8),
};
// Only the value type differs from the three tables before: a four-byte status instead of a
// double. The key is not affected by that.
const TableKeyMemberDefinition SDXAnaSKey0[] = {{1, 0x40} /* kxIX */, {2, 0x40} /* ix0 */};
const TableKeyDefinition SDXAnaSKeys[] = {QV_KEY(QV_UNIQUE, SDXAnaSKey0)};

// 42 SDXAnaTr
const TableFieldDefinition SDXAnaTrFields[] = {
    QV_ECOL(SDXAnaTrRecord, threshold, Dbl),
    QV_ECOL(SDXAnaTrRecord, action, U8),
    QV_ECOL(SDXAnaTrRecord, activate, U8),
    QV_ECOL(SDXAnaTrRecord, digitalOutput, U8),
    QV_ECOL(SDXAnaTrRecord, dOUTBoard, U8),
    QV_ECOL(SDXAnaTrRecord, status, U8),
    QV_COL(SDXAnaTrRecord, kxIX, U8),
    QV_COL(SDXAnaTrRecord, ix0, U8),
    QV_COL(SDXAnaTrRecord, ix1, U8),
};
// The deepest key of the catalogue: board, analog port, trigger. Trigger 0 of port 1 on board 2 is
// (2, 1, 0). The first two members are the whole key of the parent, table 37.
const TableKeyMemberDefinition SDXAnaTrKey0[] = {{6, 0x40} /* kxIX */, {7, 0x40} /* ix0 */, {8, 0x40} /* ix1 */};
// All three columns are needed: with any one left out, triggers of different ports or boards would
// collide.
const TableKeyDefinition SDXAnaTrKeys[] = {QV_KEY(QV_UNIQUE, SDXAnaTrKey0)};

// 43 SDXDead
const TableFieldDefinition SDXDeadFields[] = {
    QV_ECOL(SDXDeadRecord, expiredDOUTTime, S16),
    QV_ECOL(SDXDeadRecord, goodDOUTTime, S16),
    QV_ECOL(SDXDeadRecord, warningDOUTTime, S16),
    QV_ECOL(SDXDeadRecord, expiredDOUTSetting, U8),
    QV_ECOL(SDXDeadRecord, goodDOUTSetting, U8),
    QV_ECOL(SDXDeadRecord, warningDOUTSetting, U8),
    QV_COL(SDXDeadRecord, kxIX, U8),
    QV_COL(SDXDeadRecord, ix0, U8),
};
// The element columns are those of IOBDead; kxIX takes position 6 and moves ix0 to 7.
const TableKeyMemberDefinition SDXDeadKey0[] = {{6, 0x40} /* kxIX */, {7, 0x40} /* ix0 */};
// One record for each DeadmanDetail element of a board.
const TableKeyDefinition SDXDeadKeys[] = {QV_KEY(QV_UNIQUE, SDXDeadKey0)};

// 44 SDXDigI
const TableFieldDefinition SDXDigIFields[] = {
    QV_ECOL(SDXDigIRecord, digitalInput, U8),
    QV_COL(SDXDigIRecord, kxIX, U8),
    QV_COL(SDXDigIRecord, ix0, U8),
};
// digitalInput5 of SDXWM is a plain column there and not an element of this table.
const TableKeyMemberDefinition SDXDigIKey0[] = {{1, 0x40} /* kxIX */, {2, 0x40} /* ix0 */};
const TableKeyDefinition SDXDigIKeys[] = {QV_KEY(QV_UNIQUE, SDXDigIKey0)};

// 45 SDXDigO
const TableFieldDefinition SDXDigOFields[] = {
    QV_ECOL(SDXDigORecord, digitalOutput, U8),
    QV_COL(SDXDigORecord, kxIX, U8),
    QV_COL(SDXDigORecord, ix0, U8),
};
// The same positions as in SDXDigI, as each record holds a single value and then the two index
// columns.
const TableKeyMemberDefinition SDXDigOKey0[] = {{1, 0x40} /* kxIX */, {2, 0x40} /* ix0 */};
const TableKeyDefinition SDXDigOKeys[] = {QV_KEY(QV_UNIQUE, SDXDigOKey0)};

// 46 SDXNode
const TableFieldDefinition SDXNodeFields[] = {
    QV_ECOL(SDXNodeRecord, node, U8),
    QV_COL(SDXNodeRecord, ix0, U8),
};
// Belongs to the sdxNode array of SystemWM, which has no key. The element stands for a place in
// that array, so there is an ix0 but no kxIX, unlike in the tables around it.
const TableKeyMemberDefinition SDXNodeKey0[] = {{1, 0x40} /* ix0 */};
const TableKeyDefinition SDXNodeKeys[] = {QV_KEY(QV_UNIQUE, SDXNodeKey0)};

// 47 SDXSolO
const TableFieldDefinition SDXSolOFields[] = {
    QV_ECOL(SDXSolORecord, solenoidOutput, U8),
    QV_COL(SDXSolORecord, kxIX, U8),
    QV_COL(SDXSolORecord, ix0, U8),
};
// Belongs to solenoidOutput of SDXWM, so the board index leads.
const TableKeyMemberDefinition SDXSolOKey0[] = {{1, 0x40} /* kxIX */, {2, 0x40} /* ix0 */};
const TableKeyDefinition SDXSolOKeys[] = {QV_KEY(QV_UNIQUE, SDXSolOKey0)};

// 48 SDXVolA
const TableFieldDefinition SDXVolAFields[] = {
    QV_ECOL(SDXVolARecord, lastAvgVolume, S32),
    QV_COL(SDXVolARecord, kxIX, U8),
    QV_COL(SDXVolARecord, ix0, U8),
};
// Belongs to lastAvgVolume of SDXRW. IOBRW stores its member of the same name as one plain column
// and needs no sub-table.
const TableKeyMemberDefinition SDXVolAKey0[] = {{1, 0x40} /* kxIX */, {2, 0x40} /* ix0 */};
const TableKeyDefinition SDXVolAKeys[] = {QV_KEY(QV_UNIQUE, SDXVolAKey0)};

// 49 Gaulix
const TableFieldDefinition GaulixFields[] = {
    QV_ESUB(GaulixRecord, StrapTable, 50),
    QV_ESUB(GaulixRecord, Trigger, 51),
    QV_ECOL(GaulixRecord, maxReading, Dbl),
    QV_ECOL(GaulixRecord, minReading, Dbl),
    QV_ECOL(GaulixRecord, highLevelInventory, S32),
    QV_ECOL(GaulixRecord, highLevelQty, S32),
    QV_ECOL(GaulixRecord, inventory, S32),
    QV_ECOL(GaulixRecord, lowLevelInventory, S32),
    QV_ECOL(GaulixRecord, maxCapacity, S32),
    QV_ECOL(GaulixRecord, analogPortBoard, U8),
    QV_ECOL(GaulixRecord, analogIX, U8),
    QV_ECOL(GaulixRecord, calibration, U8),
    QV_ECOL(GaulixRecord, dataPresentation, U8),
    QV_ECOL(GaulixRecord, inputMethod, U8),
    QV_ECOL(GaulixRecord, status, U8),
    QV_ECOL(GaulixRecord, name, Txt(22)),
    QV_ECOL(GaulixRecord, invertLevelSensor, Bit),
    QV_COL(GaulixRecord, ix0, U8),
};
// Two sub-tables and fifteen plain columns stand before ix0. Both sub-tables count, although
// neither has a value in this table.
const TableKeyMemberDefinition GaulixKey0[] = {{17, 0x40} /* ix0 */};
// The Tank elements of SystemRW, which has no key. ix0 is repeated in tables 50 and 51 to link
// their records to a tank.
const TableKeyDefinition GaulixKeys[] = {QV_KEY(QV_UNIQUE, GaulixKey0)};

// 50 Gaulixst
const TableFieldDefinition GaulixstFields[] = {
    QV_ECOL(GaulixstRecord, avgCount, Dbl),
    QV_ECOL(GaulixstRecord, qty, Dbl),
    QV_COL(GaulixstRecord, ix0, U8),
    QV_COL(GaulixstRecord, ix1, U8),
};
// ix0 is the tank, ix1 the entry in its StrapTable. With ix0 first, the entries of one tank lie
// together in the order of ix1.
const TableKeyMemberDefinition GaulixstKey0[] = {{2, 0x40} /* ix0 */, {3, 0x40} /* ix1 */};
// qty and avgCount are not in the key, so equal values in two entries are accepted.
const TableKeyDefinition GaulixstKeys[] = {QV_KEY(QV_UNIQUE, GaulixstKey0)};

// 51 Gaulixtr
const TableFieldDefinition GaulixtrFields[] = {
    QV_ECOL(GaulixtrRecord, threshold, Dbl),
    QV_ECOL(GaulixtrRecord, action, U8),
    QV_ECOL(GaulixtrRecord, activate, U8),
    QV_ECOL(GaulixtrRecord, digitalOutput, U8),
    QV_ECOL(GaulixtrRecord, dOUTBoard, U8),
    QV_ECOL(GaulixtrRecord, status, U8),
    QV_COL(GaulixtrRecord, ix0, U8),
    QV_COL(GaulixtrRecord, ix1, U8),
};
// The same columns as IOBAnaTr, so the positions agree as well, but ix0 is a tank here and an
// analog port there.
const TableKeyMemberDefinition GaulixtrKey0[] = {{6, 0x40} /* ix0 */, {7, 0x40} /* ix1 */};
const TableKeyDefinition GaulixtrKeys[] = {QV_KEY(QV_UNIQUE, GaulixtrKey0)};

// 52 TLSDXAna
const TableFieldDefinition TLSDXAnaFields[] = {
    QV_ECOL(TLSDXAnaRecord, analogUOM, U8),
    QV_ECOL(TLSDXAnaRecord, analogAverage, Dbl),
    QV_ECOL(TLSDXAnaRecord, analogHigh, Dbl),
    QV_ECOL(TLSDXAnaRecord, analogLow, Dbl),
    QV_ECOL(TLSDXAnaRecord, analogName, Txt(10)),
    QV_COL(TLSDXAnaRecord, saleNumber, S32),
    QV_COL(TLSDXAnaRecord, ix0, U8),
};
// saleNumber has the type S32 here as in TransLog, so each value the parent can hold also fits its
// elements.
const TableKeyMemberDefinition TLSDXAnaKey0[] = {{5, 0x40} /* saleNumber */, {6, 0x40} /* ix0 */};
// Sale 1200 may have several elements, (1200, 0) and (1200, 1), while TransLog itself holds the
// sale once.
const TableKeyDefinition TLSDXAnaKeys[] = {QV_KEY(QV_UNIQUE, TLSDXAnaKey0)};

// 53 UEAfter
const TableFieldDefinition UEAfterFields[] = {
    QV_ECOL(UPEntryRecord, text, Txt(16)),
    QV_COL(UPEntryRecord, ix0, U8),
};
// The element's member is called text in this record, so the column is text too, although the
// array in SystemRW is endDeliveryPrompt.
const TableKeyMemberDefinition UEAfterKey0[] = {{1, 0x40} /* ix0 */};
const TableKeyDefinition UEAfterKeys[] = {QV_KEY(QV_UNIQUE, UEAfterKey0)};

// 54 UEBefore
const TableFieldDefinition UEBeforeFields[] = {
    QV_ECOL(UPEntryRecord, text, Txt(16)),
    QV_COL(UPEntryRecord, ix0, U8),
};
// UEBefore has the record structure and layout of UEAfter; deliveryPrompt in SystemRW refers to it
// by index 54. Swapping 53 and 54 in the parent would compile and exchange the two sets of texts.
const TableKeyMemberDefinition UEBeforeKey0[] = {{1, 0x40} /* ix0 */};
const TableKeyDefinition UEBeforeKeys[] = {QV_KEY(QV_UNIQUE, UEBeforeKey0)};

// 55 UPAfter
const TableFieldDefinition UPAfterFields[] = {
    QV_ECOL(UPPromptRecord, text, Txt(18)),
    QV_COL(UPPromptRecord, ix0, U8),
};
// Holds the endPromptName elements. Its texts are 18 characters wide against 16 in the two tables
// before, which is why it has another record structure.
const TableKeyMemberDefinition UPAfterKey0[] = {{1, 0x40} /* ix0 */};
const TableKeyDefinition UPAfterKeys[] = {QV_KEY(QV_UNIQUE, UPAfterKey0)};

// 56 UPBefore
const TableFieldDefinition UPBeforeFields[] = {
    QV_ECOL(UPPromptRecord, text, Txt(18)),
    QV_COL(UPPromptRecord, ix0, U8),
};
// Holds the promptName elements, in the same structure as UPAfter.
const TableKeyMemberDefinition UPBeforeKey0[] = {{1, 0x40} /* ix0 */};
const TableKeyDefinition UPBeforeKeys[] = {QV_KEY(QV_UNIQUE, UPBeforeKey0)};

} // namespace

// The position of a name is its table index, and DBTable reads the names by it. A name too many
// does not compile, but a missing one shifts those after it and leaves the last pointer null. A
// new table therefore needs DBTableCount, this list and DBTable changed together.
const char* const TableName[DBTableCount] = {
    "AuditLog", "CalibRO", "CalibRW", "CalibWM", "DLTicket", "dPLog", "IOBFact", "IOBRW",
    "IOBWM", "MsgLog", "Profile", "Service", "SDXFact", "SDXRW", "SDXWM", "SmartLog",
    "SystemF", "SystemRW", "SystemWM", "TransLog", "WaterLog", "CalibWML", "Footer", "Header",
    "IOBAna", "IOBAnaTr", "IOBDead", "IOBDigI", "IOBDigO", "IOBDigV", "IOBSolO", "QVRKxNet",
    "LogDef", "Port", "ProHome", "ProSetup", "PumpCtrl", "SDXAna", "SDXAnaA", "SDXAnaH",
    "SDXAnaL", "SDXAnaS", "SDXAnaTr", "SDXDead", "SDXDigI", "SDXDigO", "SDXNode", "SDXSolO",
    "SDXVolA", "Gaulix", "Gaulixst", "Gaulixtr", "TLSDXAna", "UEAfter", "UEBefore", "UPAfter",
    "UPBefore",
};

// name chooses the field list by pasting, so AuditLog leads to AuditLogFields, while ix chooses
// the stored name; nothing compares the two. sizeof(R) becomes the record size that
// SetupSondrixTable uses for its read buffer, so R must be the structure named in the field rows.
#define QV_TABLE(ix, name, R, keys) \
    TableDefinition{TableName[ix], std::size(name##Fields), name##Fields, std::size(keys), keys, sizeof(R)}
// For the tables without a key: 6, 7, 8, 16, 17 and 18. The key pointer is null, so code that
// walks the keys must go by the count of 0.
#define QV_TABLE_NO_KEYS(ix, name, R) TableDefinition{TableName[ix], std::size(name##Fields), name##Fields, 0, nullptr, sizeof(R)}

// Callers pass the position in this array as table index, while ix inside a row only chooses the
// name, so the two must agree. The field lists refer to sub-tables by position too: Linear of
// CalibWM names 21 and has to find CalibWML there. Moving a row therefore breaks its parent as
// well as its callers; a new table can be added at the end.
const TableDefinition DBTable[DBTableCount] = {
    QV_TABLE(0, AuditLog, AuditLogRecord, AuditLogKeys),
    QV_TABLE(1, CalibRO, CalibRORecord, CalibROKeys),
    QV_TABLE(2, CalibRW, CalibRWRecord, CalibRWKeys),
    QV_TABLE(3, CalibWM, CalibWMRecord, CalibWMKeys),
    QV_TABLE(4, DLTicket, DLTicketRecord, DLTicketKeys),
    QV_TABLE(5, dPLog, dPLogRecord, dPLogKeys),
    QV_TABLE_NO_KEYS(6, IOBFact, IOBFactRecord),
    QV_TABLE_NO_KEYS(7, IOBRW, IOBRWRecord),
    QV_TABLE_NO_KEYS(8, IOBWM, IOBWMRecord),
    QV_TABLE(9, MsgLog, MsgLogRecord, MsgLogKeys),
    QV_TABLE(10, Profile, ProfileRecord, ProfileKeys),
    QV_TABLE(11, Service, ServiceRecord, ServiceKeys),
    QV_TABLE(12, SDXFact, SDXFactRecord, SDXFactKeys),
    QV_TABLE(13, SDXRW, SDXRWRecord, SDXRWKeys),
    QV_TABLE(14, SDXWM, SDXWMRecord, SDXWMKeys),
    QV_TABLE(15, SmartLog, SmartLogRecord, SmartLogKeys),
    QV_TABLE_NO_KEYS(16, SystemF, SystemFRecord),
    QV_TABLE_NO_KEYS(17, SystemRW, SystemRWRecord),
    QV_TABLE_NO_KEYS(18, SystemWM, SystemWMRecord),
    QV_TABLE(19, TransLog, QVRKxTranRecord, TransLogKeys),
    QV_TABLE(20, WaterLog, WaterLogRecord, WaterLogKeys),
    QV_TABLE(21, CalibWML, CalibWMLRecord, CalibWMLKeys),
    QV_TABLE(22, Footer, FooterRecord, FooterKeys),
    QV_TABLE(23, Header, HeaderRecord, HeaderKeys),
    QV_TABLE(24, IOBAna, IOBAnaRecord, IOBAnaKeys),
    QV_TABLE(25, IOBAnaTr, IOBAnaTrRecord, IOBAnaTrKeys),
    QV_TABLE(26, IOBDead, IOBDeadRecord, IOBDeadKeys),
    QV_TABLE(27, IOBDigI, IOBDigIRecord, IOBDigIKeys),
    QV_TABLE(28, IOBDigO, IOBDigORecord, IOBDigOKeys),
    QV_TABLE(29, IOBDigV, IOBDigVRecord, IOBDigVKeys),
    QV_TABLE(30, IOBSolO, IOBSolORecord, IOBSolOKeys),
    QV_TABLE(31, QVRKxNet, QVRKxNetRecord, QVRKxNetKeys),
    QV_TABLE(32, LogDef, LogDefRecord, LogDefKeys),
    QV_TABLE(33, Port, PortRecord, PortKeys),
    QV_TABLE(34, ProHome, ProHomeRecord, ProHomeKeys),
    QV_TABLE(35, ProSetup, ProSetupRecord, ProSetupKeys),
    QV_TABLE(36, PumpCtrl, PumpCtrlRecord, PumpCtrlKeys),
    QV_TABLE(37, SDXAna, SDXAnaRecord, SDXAnaKeys),
    QV_TABLE(38, SDXAnaA, SDXAnaARecord, SDXAnaAKeys),
    QV_TABLE(39, SDXAnaH, SDXAnaHRecord, SDXAnaHKeys),
    QV_TABLE(40, SDXAnaL, SDXAnaLRecord, SDXAnaLKeys),
    QV_TABLE(41, SDXAnaS, SDXAnaSRecord, SDXAnaSKeys),
    QV_TABLE(42, SDXAnaTr, SDXAnaTrRecord, SDXAnaTrKeys),
    QV_TABLE(43, SDXDead, SDXDeadRecord, SDXDeadKeys),
    QV_TABLE(44, SDXDigI, SDXDigIRecord, SDXDigIKeys),
    QV_TABLE(45, SDXDigO, SDXDigORecord, SDXDigOKeys),
    QV_TABLE(46, SDXNode, SDXNodeRecord, SDXNodeKeys),
    QV_TABLE(47, SDXSolO, SDXSolORecord, SDXSolOKeys),
    QV_TABLE(48, SDXVolA, SDXVolARecord, SDXVolAKeys),
    QV_TABLE(49, Gaulix, GaulixRecord, GaulixKeys),
    QV_TABLE(50, Gaulixst, GaulixstRecord, GaulixstKeys),
    QV_TABLE(51, Gaulixtr, GaulixtrRecord, GaulixtrKeys),
    QV_TABLE(52, TLSDXAna, TLSDXAnaRecord, TLSDXAnaKeys),
    QV_TABLE(53, UEAfter, UPEntryRecord, UEAfterKeys),
    QV_TABLE(54, UEBefore, UPEntryRecord, UEBeforeKeys),
    QV_TABLE(55, UPAfter, UPPromptRecord, UPAfterKeys),
    QV_TABLE(56, UPBefore, UPPromptRecord, UPBeforeKeys),
};
// clang-format on
