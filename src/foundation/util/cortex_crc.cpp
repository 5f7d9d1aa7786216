// Table-driven record CRC: four independent table look-ups per word, no allocation.
#include "cortex_crc.h"

#include <array>

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7u;
constexpr uint8_t kPadByte = 0xA5u;

constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) != 0 ? (r << 1) ^ kPolynomial : r << 1;
        table[i] = r;
    }
    return table;
}

}  // namespace

// Built at compile time; the two entries below pin the polynomial and the
// bit order.
constexpr std::array<uint32_t, 256> CortexCrcTable = MakeTable();
static_assert(CortexCrcTable[1] == 0x04C11DB7u);
static_assert(CortexCrcTable[255] == 0xB1F740B4u);

namespace {

// Slicing by four: Slice[k][i] is the register after byte i was fed and
// then k zero bytes. A whole word (its bytes fed from the last to the first,
// that is its little-endian value fed most significant byte first) then takes
// four look-ups with no dependency between them instead of four dependent
// steps.
constexpr std::array<std::array<uint32_t, 256>, 4> MakeSlices()
{
    std::array<std::array<uint32_t, 256>, 4> slices{};
    slices[0] = MakeTable();
    for (int k = 1; k < 4; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            slices[k][i] = (slices[k - 1][i] << 8) ^ slices[0][slices[k - 1][i] >> 24];
    return slices;
}

constexpr auto Slice = MakeSlices();

inline uint32_t Step(uint32_t crc, uint8_t b)
{
    return (crc << 8) ^ CortexCrcTable[(crc >> 24) ^ b];
}

inline uint32_t LoadLittleEndian(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

void CortexCrcInit(uint32_t& crc)
{
    crc = 0xFFFFFFFFu;
}

void CortexCrcUpdate(uint32_t& crc, const void* src, std::size_t len)
{
    if (src == nullptr || len == 0)
        return;

    const auto* p = static_cast<const uint8_t*>(src);
    uint32_t c = crc;
    const std::size_t whole = len & ~static_cast<std::size_t>(3);
    for (std::size_t i = 0; i < whole; i += 4) {
        c ^= LoadLittleEndian(p + i);
        c = Slice[3][c >> 24] ^ Slice[2][(c >> 16) & 0xFF] ^ Slice[1][(c >> 8) & 0xFF] ^ Slice[0][c & 0xFF];
    }

    const std::size_t rest = len - whole;
    if (rest != 0) {
        // Complete the last word with pad bytes; the buffer itself is never
        // read beyond len.
        uint8_t word[4] = {kPadByte, kPadByte, kPadByte, kPadByte};
        for (std::size_t i = 0; i < rest; ++i)
            word[i] = p[whole + i];
        c = Step(c, word[3]);
        c = Step(c, word[2]);
        c = Step(c, word[1]);
        c = Step(c, word[0]);
    }
    crc = c;
}
