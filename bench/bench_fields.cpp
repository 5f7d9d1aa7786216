// Field reads as the GUI polls them (every 10-30 ms per shown field) and the
// host links serve them, each beside the plain operation on the same bytes,
// timed in the same loop. The plain operation takes the record lock as every
// read must; the ratio is then what the catalogue look-up, the checks and the
// conversion add to one lock and a copy (or a format). A read must stay of
// that order: a ratio of a few, not tens.
//
// field_read_byte_vs_locked_copy, field_read_text_vs_locked_copy: the raw
// value of a byte field and of a 33-byte text field.
// field_screen_text_vs_locked_format: the GUI's read of the byte field as
// its screen text, beside printing the byte.
// field_option_text_vs_locked_copy: the configuration export's read of an
// option field as its option text, beside copying that text out of a list;
// the read also looks up the field's type and clears the caller's buffer,
// hence its wider goal.
#include "bench/bench_ratio.h"
#include "bench/field_records_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fields/access/field_access.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/field_text_natives.h"

namespace {

constexpr uint16_t DayBrightness = 32756;       // a byte in SystemDataRW
constexpr uint16_t NetworkName = 32710;         // a 33-byte text
constexpr uint16_t FileFormatCompTran = 32722;  // an option byte
constexpr const char* kFileFormats[] = {"Disable", "JSON", "XML", "CSV"};

// Nanosecond-sized calls are timed 64 at a time, out of the clock's reach.
constexpr int kBatch = 64;

void BM_GetFieldValue_Byte(benchmark::State& state)
{
    QvBench::StartClearedRecords();
    uint8_t value[72];
    QvBench::MeasureRatio(
        state, "field_read_byte_vs_locked_copy", "<=3",
        [&] {
            benchmark::DoNotOptimize(GetFieldValue(DayBrightness, value, false));
            benchmark::DoNotOptimize(value);
        },
        [&] {
            std::lock_guard lock(DBmutex);
            std::memcpy(value, &SystemDataRW.dayBrightness, 1);
            benchmark::DoNotOptimize(value);
        },
        kBatch);
}
BENCHMARK(BM_GetFieldValue_Byte);

void BM_GetFieldValue_Text(benchmark::State& state)
{
    QvBench::StartClearedRecords();
    char value[72];
    QvBench::MeasureRatio(
        state, "field_read_text_vs_locked_copy", "<=3",
        [&] {
            benchmark::DoNotOptimize(GetFieldValue(NetworkName, value, false));
            benchmark::DoNotOptimize(value);
        },
        [&] {
            std::lock_guard lock(DBmutex);
            std::memcpy(value, SystemDataRW.networkName, sizeof SystemDataRW.networkName);
            benchmark::DoNotOptimize(value);
        },
        kBatch);
}
BENCHMARK(BM_GetFieldValue_Text);

void BM_EWGetQVRFieldValue_Byte(benchmark::State& state)
{
    QvBench::StartClearedRecords();
    char text[65];
    QvBench::MeasureRatio(
        state, "field_screen_text_vs_locked_format", "<=3",
        [&] {
            benchmark::DoNotOptimize(EWGetQVRFieldValue(DayBrightness, text, 64));
            benchmark::DoNotOptimize(text);
        },
        [&] {
            std::lock_guard lock(DBmutex);
            std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(SystemDataRW.dayBrightness));
            benchmark::DoNotOptimize(text);
        },
        kBatch);
}
BENCHMARK(BM_EWGetQVRFieldValue_Byte);

void BM_GetFieldString_Option(benchmark::State& state)
{
    QvBench::StartClearedRecords();
    char text[65];
    QvBench::MeasureRatio(
        state, "field_option_text_vs_locked_copy", "<=6",
        [&] {
            benchmark::DoNotOptimize(GetFieldString(FileFormatCompTran, text, sizeof text));
            benchmark::DoNotOptimize(text);
        },
        [&] {
            std::lock_guard lock(DBmutex);
            const char* option = kFileFormats[SystemDataRW.fileFormatCompTran & 3];
            std::memcpy(text, option, std::strlen(option) + 1);
            benchmark::DoNotOptimize(text);
        },
        kBatch);
}
BENCHMARK(BM_GetFieldString_Option);

}  // namespace
