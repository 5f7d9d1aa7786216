// The log record builders, seen through the stamp every record passes: the
// test program is linked with the stamp wrapped (--wrap), so that each
// composed record is copied here after the real stamp has dated it, and the
// builders themselves are the product's, unchanged. The records of the
// service-bound builders are composed from the fields of freshly cleared
// records in a sandbox root.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "fields/access/pseudo_fields.h"
#include "fields/access/service_log_records.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "foundation/db/register_database.h"
#include "foundation/log/log_record_texts.h"
#include "platform/wall_clock.h"
#include "tests/fields/access/records_fixture.h"

// The real stamp and its wrapper, by the stamp's linker name.
uint8_t RealCreateLogRecord(uint16_t tx, uint16_t dtIX, uint8_t timeRes,
                            void* rec) __asm__("__real__Z15CreateLogRecordtthPv");
// The linker name encodes the parameter types (t, t, h, Pv), so a change of the stamp's signature
// changes the name and both labels have to follow. With --wrap, calls to the stamp from other
// objects arrive here, and the __real_ name leads to the stamp itself. The label needs this
// separate declaration because it cannot be put on a function definition.
extern "C" uint8_t WrappedCreateLogRecord(uint16_t tx, uint16_t dtIX, uint8_t timeRes,
                                          void* rec) __asm__("__wrap__Z15CreateLogRecordtthPv");

namespace {

// Service numbers as written to QVRF_ServiceIX.
constexpr uint16_t kDifferentialPressure = 4;
constexpr uint16_t kSmartPump = 9;
// As in the other yes/no fields, 0 is yes.
constexpr uint8_t kYes = 0;

// A record as it left the stamp.
struct Seen {
    uint16_t tx;
    // What the real stamp returned; a refused record is kept too.
    uint8_t rc;
    std::string dateTime;
    std::string text;
    // Stays -1 for records that have no type, which tells them from messages of type 0.
    int type = -1;        // message records
    long saleNumber = 0;  // smart-pump records
};
// Filled by the wrapper in the order of the calls. Tests empty it between cases so that its size
// tells how many records one call composed.
std::vector<Seen> seen;

// The records of one table among those seen (field changes compose their
// message records too).
std::vector<Seen> Of(uint16_t tx)
{
    std::vector<Seen> records;
    for (const Seen& s : seen)
        if (s.tx == tx)
            records.push_back(s);
    return records;
}

// The record is copied into its own type first, since the stamp only sees an untyped pointer. The
// requires checks pick up type and saleNumber where the record has them. Both texts are read up to
// their terminating zero, so a builder must have filled in the text before it calls the stamp.
template <typename Record>
Seen Copy(uint16_t tx, uint8_t rc, const void* rec)
{
    Record r{};
    std::memcpy(&r, rec, sizeof r);
    Seen s{tx, rc, r.dateTime, r.text};
    if constexpr (requires { r.type; })
        s.type = r.type;
    if constexpr (requires { r.saleNumber; })
        s.saleNumber = r.saleNumber;
    return s;
}

}  // namespace

extern "C" uint8_t WrappedCreateLogRecord(uint16_t tx, uint16_t dtIX, uint8_t timeRes, void* rec)
{
    // The real stamp runs first so that the copy carries the date; its result is handed back
    // unchanged, and the builders behave as they would without the wrapper.
    const uint8_t rc = RealCreateLogRecord(tx, dtIX, timeRes, rec);
    // One case below passes no record on purpose; there is nothing to copy then.
    if (rec == nullptr)
        return rc;
    // The table number decides the layout used for the copy. A new log table needs a case here, or
    // its records are noted with empty texts.
    switch (tx) {
    case AuditLogTable: seen.push_back(Copy<AuditLogRecord>(tx, rc, rec)); break;
    case dPLogTable: seen.push_back(Copy<dPLogRecord>(tx, rc, rec)); break;
    case MsgLogTable: seen.push_back(Copy<MsgLogRecord>(tx, rc, rec)); break;
    case SmartLogTable: seen.push_back(Copy<SmartLogRecord>(tx, rc, rec)); break;
    case WaterLogTable: seen.push_back(Copy<WaterLogRecord>(tx, rc, rec)); break;
    default: seen.push_back({tx, rc, "", ""}); break;
    }
    return rc;
}

namespace {

// Used with regex_match, which must match the whole text: 17 characters here, and 24 with the
// point and six digits of the next one.
const std::regex kSeconds(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d)");
const std::regex kMicroseconds(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d\.\d{6})");

// Handed over by address, so a test switches the transducer on or off by assigning to it, without
// installing the calls again.
bool dPConnectedFlag = false;

class LogRecords : public ClearedRecords {
protected:
    void SetUp() override
    {
        // The records have to be rebuilt before the tests select services in them.
        ClearedRecords::SetUp();
        UpperLayerCalls calls{};
        calls.GetSecurityLevel = [] { return int8_t{4}; };
        calls.dPConnected = &dPConnectedFlag;
        calls.GetSmartPumpText = [](char* text, unsigned size) {
            std::snprintf(text, size, "%s", "Pumping");
            return uint8_t{0};
        };
        SetUpperLayerCalls(calls);
        // Comes last because the steps before it may compose records of their own, which would
        // spoil the counts.
        seen.clear();
    }

    static void SelectService(uint16_t service) { ASSERT_EQ(Write<uint16_t>(QVRF_ServiceIX, service), 0); }
    // The activation applies to the service selected at that moment, which stays selected
    // afterwards; a test that wants another one must select it again.
    static void Activate(uint16_t service)
    {
        SelectService(service);
        ASSERT_EQ(Write<uint8_t>(QVRF_ServiceActivated, kYes), 0);
    }
    // The selection a builder must leave as it found it: another service,
    // with that service's record loaded.
    static void ExpectSelectionKept(uint16_t service, const std::string& name)
    {
        EXPECT_EQ(Read<uint16_t>(QVRF_ServiceIX), service);
        // The name is compared besides the number because a builder could restore the index and
        // still leave the other service's record loaded.
        EXPECT_EQ(Text(QVRF_ServiceName), name);
    }
};

TEST_F(LogRecords, TextBuildersCutTheirTextsAndReturnOneForBadArguments)
{
    // Longer than the longest text column, so every builder has to cut it.
    const std::string longText(700, 'x');
    struct Case {
        const char* name;
        uint8_t (*build)(const char* text);
        uint8_t rc;
        uint16_t tx;    // the table of the record composed (when rc is 0)
        size_t length;  // of its text
        int type;
    };
    // The lengths are those that fit each table's text: 511, 166 and 127 characters. Message types
    // run from 0 to 12, and 13 is refused; a missing format is refused by all three builders.
    const Case cases[] = {
        {"message type 0", [](const char* t) { return CreateMsgLogRecordText(0, "%s", t); }, 0, MsgLogTable, 511, 0},
        {"message type 12", [](const char* t) { return CreateMsgLogRecordText(12, "%s", t); }, 0, MsgLogTable, 511, 12},
        {"message type 13", [](const char* t) { return CreateMsgLogRecordText(13, "%s", t); }, 1, 0, 0, 0},
        {"message without format", [](const char*) { return CreateMsgLogRecordText(5, nullptr); }, 1, 0, 0, 0},
        {"audit", [](const char* t) { return CreateAuditLogRecordText("%s", t); }, 0, AuditLogTable, 166, -1},
        {"audit without format", [](const char*) { return CreateAuditLogRecordText(nullptr); }, 1, 0, 0, 0},
        {"water", [](const char* t) { return CreateWaterLogRecordText("%s", t); }, 0, WaterLogTable, 127, -1},
        {"water without format", [](const char*) { return CreateWaterLogRecordText(nullptr); }, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        seen.clear();
        EXPECT_EQ(c.build(longText.c_str()), c.rc) << c.name;
        if (c.rc != 0) {
            // A refusal must come before the stamp is reached, not merely be reported after it.
            EXPECT_TRUE(seen.empty()) << c.name << ": a record was composed";
            continue;
        }
        ASSERT_EQ(seen.size(), 1u) << c.name;
        EXPECT_EQ(seen[0].tx, c.tx) << c.name;
        EXPECT_EQ(seen[0].text, longText.substr(0, c.length)) << c.name;
        EXPECT_EQ(seen[0].type, c.type) << c.name;
        // Message records are stamped to the microsecond, audit and water records to the second.
        EXPECT_TRUE(std::regex_match(seen[0].dateTime, c.tx == MsgLogTable ? kMicroseconds : kSeconds))
            << c.name << ": " << seen[0].dateTime;
    }
}

TEST_F(LogRecords, TheStampIsTheRegistersLocalTime)
{
    // The stamp is local time, so the zone is fixed before the expected hour can be written down.
    setenv("TZ", "UTC", 1);
    tzset();
    // 2031-02-03 04:05:00 UTC: the minute stays put while the test runs.
    ASSERT_NE(wall_clock_set(1927857900), WallClockResult::ClockNotSet);
    ASSERT_EQ(CreateAuditLogRecordText("%s", "a"), 0);
    ASSERT_EQ(CreateMsgLogRecordText(3, "%s", "b"), 0);
    ASSERT_EQ(seen.size(), 2u);
    // The first 14 characters are year, month, day, hour and minute; the seconds are left out
    // because the clock runs on.
    EXPECT_EQ(seen[0].dateTime.substr(0, 14), "31/02/03 04:05");
    EXPECT_EQ(seen[0].dateTime.size(), 17u);
    EXPECT_EQ(seen[1].dateTime.substr(0, 14), "31/02/03 04:05");
    EXPECT_EQ(seen[1].dateTime.size(), 24u);
}

TEST_F(LogRecords, TheStampRefusesWhatIsNoDateColumnOfALogTable)
{
    struct Case {
        const char* name;
        uint16_t tx, column;
        uint8_t timeRes;
        bool record;
        uint8_t rc;
        const char* stamped;  // the form of the stamp written, "" for none
    };
    // Columns count from 0: a message record has its type in 0, the date in 1 and the text in 2,
    // while an audit record starts with the date. Resolution 0 succeeds without judging the
    // column, which is why even column 9 passes, and microseconds fall back to seconds where the
    // column holds only 17 characters.
    const Case cases[] = {
        {"a table that is no log", 1, 0, 1, true, 1, ""},
        {"a column past the table", MsgLogTable, 3, 2, true, 1, ""},
        {"the message type is no text", MsgLogTable, 0, 1, true, 1, ""},
        {"no record", AuditLogTable, 0, 1, false, 1, ""},
        {"an unknown resolution", AuditLogTable, 0, 3, true, 1, ""},
        {"no stamp asked", AuditLogTable, 0, 0, true, 0, ""},
        {"no stamp asked, any column", AuditLogTable, 9, 0, true, 0, ""},
        {"seconds", MsgLogTable, 1, 1, true, 0, "s"},
        {"microseconds", MsgLogTable, 1, 2, true, 0, "u"},
        {"microseconds in a 17-character column", AuditLogTable, 0, 2, true, 0, "s"},
    };
    for (const Case& c : cases) {
        MsgLogRecord record{};
        // A filler that no stamp contains makes any stray write visible.
        std::memset(&record, '#', sizeof record);
        // The wrapper copies the record's texts as strings even when the stamp refuses it, so they
        // need an end.
        record.dateTime[sizeof record.dateTime - 1] = '\0';
        record.text[sizeof record.text - 1] = '\0';
        const std::string before(reinterpret_cast<const char*>(&record), sizeof record);
        EXPECT_EQ(CreateLogRecord(c.tx, c.column, c.timeRes, c.record ? &record : nullptr), c.rc) << c.name;
        const std::string after(reinterpret_cast<const char*>(&record), sizeof record);
        if (*c.stamped == '\0') {
            EXPECT_EQ(after, before) << c.name << ": the record was written";
            continue;
        }
        // The same buffer serves both tables. An audit record has its date at the very start, so
        // there the stamp is read from the first byte up to the zero written after it.
        const std::string stamp = c.tx == MsgLogTable ? std::string(record.dateTime) : std::string(after.c_str());
        EXPECT_TRUE(std::regex_match(stamp, *c.stamped == 'u' ? kMicroseconds : kSeconds)) << c.name << ": " << stamp;
        // Nothing but the column changed.
        if (c.tx == MsgLogTable) {
            EXPECT_EQ(record.type, static_cast<uint8_t>('#')) << c.name;
            EXPECT_EQ(after.substr(offsetof(MsgLogRecord, text)), before.substr(offsetof(MsgLogRecord, text)))
                << c.name;
        }
    }
}

TEST_F(LogRecords, AFailedOperationIsComposedOnceUntilAnotherResultComesBetween)
{
    struct Call {
        uint16_t source;
        uint8_t logClass, rc;
        bool composed;
        int type;
        const char* text;
    };
    // The order of the rows matters, since the builder remembers the last result between calls.
    // Code 7 is composed, then held back twice; 8 comes between, and 7 is composed again. Log
    // classes 0, 1 and 2 give message types 1, 2 and 3, and the classes 3 and 9 give 0.
    const Call calls[] = {
        {74, 2, 7, true, 3, "board.cpp:42, poll(): GetDateFormat error; rc = 7"},
        {74, 2, 7, false, 0, ""},
        {74, 1, 7, false, 0, ""},  // the class does not re-arm it
        {74, 2, 8, true, 3, "board.cpp:42, poll(): GetDateFormat error; rc = 8"},
        {74, 2, 7, true, 3, "board.cpp:42, poll(): GetDateFormat error; rc = 7"},
        {391, 0, 7, true, 1, "board.cpp:42, poll(): GetAnalogValue error; rc = 7"},
        {500, 9, 7, true, 0, "board.cpp:42, poll(): <Unsupported QVP/QVP02 function> error; rc = 7"},
        {425, 1, 7, true, 2, "board.cpp:42, poll(): <Unsupported QVP/QVP02 function> error; rc = 7"},
        {12, 3, 93, true, 0, "board.cpp:42, poll(): <QVP/QVP02 function 12> error; rc = 93"},
    };
    for (const Call& c : calls) {
        seen.clear();
        // A repeat that is held back still returns 0, so only the number of records seen tells the
        // two apart.
        EXPECT_EQ(CreateMsgLogRecordQVP("board.cpp", 42, "poll", c.logClass, c.source, c.rc), 0);
        ASSERT_EQ(seen.size(), c.composed ? 1u : 0u) << c.source << " rc " << unsigned(c.rc);
        if (!c.composed)
            continue;
        EXPECT_EQ(seen[0].tx, MsgLogTable);
        EXPECT_EQ(seen[0].type, c.type) << c.text;
        EXPECT_EQ(seen[0].text, c.text);
        EXPECT_TRUE(std::regex_match(seen[0].dateTime, kMicroseconds)) << seen[0].dateTime;
    }
}

TEST_F(LogRecords, WaterParametersCutTheNameAndTheUnit)
{
    EXPECT_EQ(CreateWaterLogRecordParams("TankBottomSensor", "gallons", 1.25, 3.5), 0);
    EXPECT_EQ(CreateWaterLogRecordParams(nullptr, nullptr, 0.04, 10), 0);
    ASSERT_EQ(seen.size(), 2u);
    // The name is cut to 10 characters and the unit to 3. 1.25 prints as 1.2 because it is an
    // exact half in binary and is rounded to the even digit.
    EXPECT_EQ(seen[0].text, "TankBottom: 1.2 gal, 3.5 gal");
    // Missing texts become empty ones, while the separators stay.
    EXPECT_EQ(seen[1].text, ": 0.0 , 10.0 ");
    EXPECT_TRUE(std::regex_match(seen[0].dateTime, kSeconds)) << seen[0].dateTime;
}

TEST_F(LogRecords, SmartPumpRecordsOnlyWhileTheServiceIsActivatedAndKeepTheSelection)
{
    SelectService(6);
    const std::string name = Text(QVRF_ServiceName);
    // Success without a record: a pump that is not activated is no error to the caller.
    EXPECT_EQ(CreateSmartLogRecordText("%s", "no pump"), 0);
    EXPECT_EQ(CreateSmartLogRecordParams(), 0);
    EXPECT_TRUE(Of(SmartLogTable).empty()) << "composed for a service that is not activated";
    ExpectSelectionKept(6, name);

    Activate(kSmartPump);
    // Moves the selection off the pump, so that the builder has to switch to it and back.
    SelectService(6);
    ASSERT_EQ(Write<int32_t>(QVRF_SaleNumber, 1234), 0);
    const std::string longText(100, 'p');
    EXPECT_EQ(CreateSmartLogRecordText("%s", longText.c_str()), 0);
    ExpectSelectionKept(6, name);
    EXPECT_EQ(CreateSmartLogRecordParams(), 0);
    ExpectSelectionKept(6, name);
    EXPECT_EQ(CreateSmartLogRecordText(nullptr), 1);

    const auto records = Of(SmartLogTable);
    ASSERT_EQ(records.size(), 2u);
    // A text record carries sale number 0 although sale 1234 is current; only the parameter record
    // takes it over.
    EXPECT_EQ(records[0].saleNumber, 0);
    EXPECT_EQ(records[0].text, longText.substr(0, 63));
    EXPECT_TRUE(std::regex_match(records[0].dateTime, kSeconds)) << records[0].dateTime;
    // Sale, product (the first), the average flow rate at the register's
    // decimals (one, the default), the pump state.
    EXPECT_EQ(records[1].saleNumber, 1234);
    EXPECT_EQ(records[1].text, "1234, 0, 0.0, Pumping");
}

TEST_F(LogRecords, DifferentialPressureRecordsNeedTheServiceAndTheTransducer)
{
    SelectService(2);
    const std::string name = Text(QVRF_ServiceName);
    Activate(kDifferentialPressure);
    SelectService(2);
    // The service is activated by now, so the missing transducer alone must keep both builders
    // silent.
    dPConnectedFlag = false;
    EXPECT_EQ(CreatedPLogRecordParams(true), 0);
    EXPECT_EQ(CreatedPLogRecordText("%s", "idle"), 0);
    EXPECT_TRUE(Of(dPLogTable).empty()) << "composed without a transducer";
    ExpectSelectionKept(2, name);

    dPConnectedFlag = true;
    LiveCorrecteddP = 12.34;
    LiveRawdP = 5.66;
    LivedPFlowRate = 12345;
    {
        // The block ends the lock before the builders are called, and the guard releases it even
        // if the ASSERT returns early.
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.maxdP = 4.26;
        IOBoardDataRW.maxdPFlowRate = 5000;
        ASSERT_EQ(UpdateIOBoardDataRW(), 0);
    }
    // True takes the live values, false those kept for the last delivery. Flow rates have one
    // decimal, so 12345 prints as 1234.5 and 5000 as 500.0, while the pressures are rounded: 5.66
    // to 5.7 and 4.26 to 4.3.
    EXPECT_EQ(CreatedPLogRecordParams(true), 0);
    EXPECT_EQ(CreatedPLogRecordParams(false), 0);
    const std::string longText(80, 'd');
    EXPECT_EQ(CreatedPLogRecordText("%s", longText.c_str()), 0);
    ExpectSelectionKept(2, name);
    const auto records = Of(dPLogTable);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].text, "Live: 12.3, 5.7, 1234.5");
    // The raw value of the last delivery is the corrected one undone by the
    // pressure correction, 1.0 here.
    EXPECT_EQ(records[1].text, "End : 4.3, 4.3, 500.0");
    EXPECT_EQ(records[2].text, longText.substr(0, 63));
    EXPECT_TRUE(std::regex_match(records[2].dateTime, kSeconds)) << records[2].dateTime;
}

}  // namespace
