// Field reads as the GUI polls them (every 10-30 ms per shown field) and the
// host links serve them, beside a plain copy of the same bytes: a read must
// stay a table look-up, one lock and a copy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "field_access.h"
#include "field_text_natives.h"
#include "persistent_records.h"

namespace {

// The records live in a scratch root, rebuilt from their defaults once.
void Start()
{
    static bool started = [] {
        char root[] = "/tmp/qvbench.XXXXXX";
        if (mkdtemp(root) == nullptr)
            std::abort();
        setenv("QV_ROOT", root, 1);
        static std::string scratch = root;
        std::atexit([] { (void)std::system(("rm -rf " + scratch).c_str()); });
        (void)std::system((std::string("mkdir -p ") + root + "/mnt/ramdisk " + root + "/var/ramdisk-backup").c_str());
        AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
        return true;
    }();
    (void)started;
}

constexpr uint16_t DayBrightness = 32756;  // a byte in SystemDataRW
constexpr uint16_t NetworkName = 32710;    // a 33-byte text

void BM_GetFieldValue_Byte(benchmark::State& state)
{
    Start();
    uint8_t value[72];
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetFieldValue(DayBrightness, value, false));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_GetFieldValue_Byte);

void BM_GetFieldValue_Text(benchmark::State& state)
{
    Start();
    char value[72];
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetFieldValue(NetworkName, value, false));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_GetFieldValue_Text);

void BM_PlainCopy_Byte(benchmark::State& state)
{
    Start();
    uint8_t value = 0;
    for (auto _ : state) {
        std::memcpy(&value, &SystemDataRW.dayBrightness, 1);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_PlainCopy_Byte);

void BM_PlainCopy_Text(benchmark::State& state)
{
    Start();
    char value[33];
    for (auto _ : state) {
        std::memcpy(value, SystemDataRW.networkName, sizeof value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_PlainCopy_Text);

// The GUI's read: the value as its screen text.
void BM_EWGetQVRFieldValue_Byte(benchmark::State& state)
{
    Start();
    char text[65];
    for (auto _ : state) {
        benchmark::DoNotOptimize(EWGetQVRFieldValue(DayBrightness, text, 64));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_EWGetQVRFieldValue_Byte);

// The configuration export's read of an option field as its option text.
void BM_GetFieldString_List(benchmark::State& state)
{
    Start();
    char text[65];
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetFieldString(32722, text, sizeof text));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_GetFieldString_List);

void BM_PlainFormat_Byte(benchmark::State& state)
{
    Start();
    char text[65];
    for (auto _ : state) {
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(SystemDataRW.dayBrightness));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_PlainFormat_Byte);

} // namespace
