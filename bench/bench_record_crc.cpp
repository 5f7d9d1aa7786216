// The record CRC over a buffer the size of the record image, beside a plain
// memcpy of the same buffer, both in bytes per second: the ratio shows what
// guarding every record save and load costs against merely moving the data.
#include "cortex_crc.h"

#include "bench_ratio.h"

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

void BM_CortexCrcUpdate(benchmark::State& state)
{
    const std::vector<uint8_t> image = MakeImage();
    for (auto _ : state) {
        uint32_t crc = 0;
        CortexCrcInit(crc);
        CortexCrcUpdate(crc, image.data(), image.size());
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_CortexCrcUpdate);

void BM_Memcpy(benchmark::State& state)
{
    const std::vector<uint8_t> image = MakeImage();
    std::vector<uint8_t> copy(image.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), image.data(), image.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_Memcpy);

// The CRC of the image beside one copy of it, timed in the same loop.
void BM_CrcBesideMemcpy(benchmark::State& state)
{
    const std::vector<uint8_t> image = MakeImage();
    std::vector<uint8_t> copy(image.size());
    QvBench::MeasureRatio(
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
}
BENCHMARK(BM_CrcBesideMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
