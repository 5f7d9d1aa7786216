// The record CRC over a buffer the size of the record image, beside a plain
// memcpy of the same buffer in the same loop.
//
// Two summary lines come from that one measurement:
// - record_crc_vs_memcpy: the CRC's time over the memcpy's. Both read the
//   same 144924 bytes from the cache, so the ratio holds on a busy machine
//   and says what guarding a record costs against merely moving it.
// - record_crc_GB_per_s: the CRC's own rate in bytes per nanosecond, the
//   unit its goal of 8 GB/s is set in. It is an absolute figure: it depends
//   on the machine and drops when other work shares the core.
// On the machine the goals were set on (a 2.1 GHz EPYC whose memcpy of this
// buffer runs at 75-90 GB/s), 8 GB/s is a ratio of about 10.
//
// The table alone (every update on a CPU without a carry-less multiply) is
// timed on its own for comparison.
#include "foundation/util/record_crc.h"
#include "foundation/util/record_crc_internal.h"

#include "bench/bench_ratio.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kRecordImageSize = 144924;

std::vector<uint8_t> MakeImage()
{
    std::vector<uint8_t> image(kRecordImageSize);
    uint32_t x = 0x12345678u;
    for (uint8_t& b : image) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return image;
}

void BM_RecordCrcBesideMemcpy(benchmark::State& state)
{
    const std::vector<uint8_t> image = MakeImage();
    std::vector<uint8_t> copy(image.size());
    const QvBench::RatioTimes times = QvBench::MeasureRatio(
        state, "record_crc_vs_memcpy", "<=10",
        [&] {
            uint32_t crc = 0;
            CortexCrcInit(crc);
            CortexCrcUpdate(crc, image.data(), image.size());
            benchmark::DoNotOptimize(crc);
        },
        [&] {
            std::memcpy(copy.data(), image.data(), image.size());
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        });
    if (times.subjectNs > 0) {
        const double gbPerSecond = double(image.size()) / times.subjectNs;
        state.counters["crc_GB_per_s"] = gbPerSecond;
        QvBench::RecordRatio("record_crc_GB_per_s", gbPerSecond, ">=8", state.iterations());
    }
}
BENCHMARK(BM_RecordCrcBesideMemcpy)->Unit(benchmark::kMicrosecond);

void BM_RecordCrcByTable(benchmark::State& state)
{
    const std::vector<uint8_t> image = MakeImage();
    for (auto _ : state) {
        uint32_t crc = 0;
        CortexCrcInit(crc);
        CortexCrcPath::UpdateByTable(crc, image.data(), image.size());
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_RecordCrcByTable)->Unit(benchmark::kMicrosecond);

}  // namespace
