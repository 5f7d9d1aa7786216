// The record CRC, computed two ways that give the same state:
//
// - by table (slicing by four): every build has it; it is the whole update
//   on a CPU without a carry-less multiply (ARMv7 and older x86-64), and
//   finishes every update after folding: the remainder of the fold, the
//   words after the last whole 16-byte block, and the last partial word;
// - by folding: the whole 16-byte blocks go through carry-less multiplies
//   (PCLMULQDQ on x86-64, PMULL on ARMv8), chosen at run time when the CPU
//   has them. A commit computes the CRC over the whole record, so this is
//   what keeps a commit close to the cost of the copies it makes.
//
// Folding, in the bit order of this CRC. The register is fed most
// significant bit first, with no reflection, so a bit string m of n bits
// fed from the state s leaves
//
//     (s * x^n + m * x^32) mod P,        P = x^32 + 0x04C11DB7,
//
// where the first bit fed is the coefficient of the highest power of m.
// The state thus acts as if it were XORed into the first 32 bits fed. A
// 16-byte block holds four little-endian words w0..w3, each fed most
// significant bit first, so as a polynomial it is the 128-bit number
// w0:w1:w2:w3 (w0 in the top 32 bits): loaded as one little-endian 128-bit
// value it only needs its four 32-bit lanes reversed, and then bit i of the
// register is the coefficient of x^i. The carry-less product of two 64-bit
// halves is then exactly their product as polynomials.
//
// An accumulator A of 128 bits stands for the blocks fed so far, up to a
// multiple of P. Moving it D bits further on, past the next block(s),
// needs A * x^D mod P in at most 128 bits: with A = H * x^64 + L,
//
//     A * x^D = H * x^(D+64) + L * x^D
//             = H * (x^(D+64) mod P) + L * (x^D mod P)      (mod P),
//
// two carry-less products of a 64-bit half with a 32-bit constant, each
// under 96 bits. The constants come from XPowModP below, which builds
// x^n mod P by n shifts of the polynomial. Four accumulators take four
// blocks at a time (D = 512), so four products are under way at once; they
// are then joined one block apart (D = 128), as are the blocks left over.
// The final accumulator is a 128-bit string whose CRC from state 0,
// (A * x^32) mod P, is the state after every block: the table computes it.
#include "foundation/util/record_crc.h"
#include "foundation/util/record_crc_internal.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#define QV_CRC_FOLD 1
#define QV_CRC_FOLD_X86 1
#elif defined(__aarch64__) && defined(__linux__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#include <arm_neon.h>
#include <asm/hwcap.h>
#include <sys/auxv.h>
#define QV_CRC_FOLD 1
#define QV_CRC_FOLD_ARM 1
#endif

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

inline uint32_t Step(uint32_t crc, uint8_t b) { return (crc << 8) ^ CortexCrcTable[(crc >> 24) ^ b]; }

inline uint32_t LoadLittleEndian(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The table path over len bytes: whole words, then the last partial word
// completed with pad bytes; the buffer itself is never read beyond len.
uint32_t TableUpdate(uint32_t c, const uint8_t* p, std::size_t len)
{
    const std::size_t whole = len & ~static_cast<std::size_t>(3);
    for (std::size_t i = 0; i < whole; i += 4) {
        c ^= LoadLittleEndian(p + i);
        c = Slice[3][c >> 24] ^ Slice[2][(c >> 16) & 0xFF] ^ Slice[1][(c >> 8) & 0xFF] ^ Slice[0][c & 0xFF];
    }
    const std::size_t rest = len - whole;
    if (rest != 0) {
        uint8_t word[4] = {kPadByte, kPadByte, kPadByte, kPadByte};
        for (std::size_t i = 0; i < rest; ++i)
            word[i] = p[whole + i];
        c = Step(c, word[3]);
        c = Step(c, word[2]);
        c = Step(c, word[1]);
        c = Step(c, word[0]);
    }
    return c;
}

constexpr std::size_t kBlock = 16;
constexpr std::size_t kLanes = 4;

// A folding function takes the state and at least kLanes whole blocks, and
// leaves in `remainder` the final accumulator, its words in feeding order.
using FoldFunction = void (*)(uint32_t crc, const uint8_t* p, std::size_t blocks, uint8_t* remainder);

#if QV_CRC_FOLD

// x^n mod P: a single 1 bit shifted n times through the polynomial.
constexpr uint32_t XPowModP(unsigned n)
{
    uint32_t r = 1;
    for (unsigned i = 0; i < n; ++i)
        r = (r & 0x80000000u) != 0 ? (r << 1) ^ kPolynomial : r << 1;
    return r;
}
static_assert(XPowModP(31) == 0x80000000u && XPowModP(32) == kPolynomial);

// The pair of constants that moves an accumulator D bits on: the low half
// is multiplied by x^D mod P, the high half by x^(D+64) mod P.
struct FoldConstants {
    uint64_t low, high;
};

constexpr FoldConstants ConstantsFor(unsigned bits) { return {XPowModP(bits), XPowModP(bits + 64)}; }

constexpr FoldConstants kNextBlock = ConstantsFor(8 * kBlock);
constexpr FoldConstants kNextLaneBlock = ConstantsFor(8 * kBlock * kLanes);

#endif

#if QV_CRC_FOLD_X86

// Compiled for PCLMULQDQ whatever the build's own target, and called only
// when the CPU reports it.
#define QV_CRC_FOLD_TARGET __attribute__((target("pclmul")))

using Vec = __m128i;

// One block as the polynomial w0:w1:w2:w3 (see the top of this file): its
// four words reversed.
QV_CRC_FOLD_TARGET inline Vec LoadBlock(const uint8_t* p)
{
    return _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), 0x1B);
}

// The inverse of LoadBlock.
QV_CRC_FOLD_TARGET inline void StoreBlock(uint8_t* p, Vec a)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_shuffle_epi32(a, 0x1B));
}

// The state in the top 32 bits: XORed into the first word fed.
QV_CRC_FOLD_TARGET inline Vec StateBlock(uint32_t crc) { return _mm_set_epi32(int(crc), 0, 0, 0); }

QV_CRC_FOLD_TARGET inline Vec Constants(FoldConstants k) { return _mm_set_epi64x(int64_t(k.high), int64_t(k.low)); }

QV_CRC_FOLD_TARGET inline Vec Xor(Vec a, Vec b) { return _mm_xor_si128(a, b); }

// a * x^D + next, with the constants k of D.
QV_CRC_FOLD_TARGET inline Vec Fold(Vec a, Vec k, Vec next)
{
    return Xor(Xor(_mm_clmulepi64_si128(a, k, 0x00), _mm_clmulepi64_si128(a, k, 0x11)), next);
}

bool CpuCanFold()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul");
}

#elif QV_CRC_FOLD_ARM

// The same with PMULL, compiled for the crypto extension whatever the
// build's own target, and called only when the kernel reports PMULL. These
// few primitives are all that differs from x86-64; they cannot run on the
// PC the tests run on, while FoldBlocks below is the same code there.
#if defined(__clang__)
#define QV_CRC_FOLD_TARGET __attribute__((target("aes")))
#else
#define QV_CRC_FOLD_TARGET __attribute__((target("+crypto")))
#endif

using Vec = uint64x2_t;

// One block as the polynomial w0:w1:w2:w3: the words reversed in each
// 64-bit half, then the halves swapped.
QV_CRC_FOLD_TARGET inline Vec LoadBlock(const uint8_t* p)
{
    const Vec v = vreinterpretq_u64_u32(vrev64q_u32(vreinterpretq_u32_u8(vld1q_u8(p))));
    return vextq_u64(v, v, 1);
}

// The inverse of LoadBlock.
QV_CRC_FOLD_TARGET inline void StoreBlock(uint8_t* p, Vec a)
{
    vst1q_u8(p, vreinterpretq_u8_u32(vrev64q_u32(vreinterpretq_u32_u64(vextq_u64(a, a, 1)))));
}

// The state in the top 32 bits: XORed into the first word fed.
QV_CRC_FOLD_TARGET inline Vec StateBlock(uint32_t crc)
{
    return vcombine_u64(vcreate_u64(0), vcreate_u64(uint64_t(crc) << 32));
}

QV_CRC_FOLD_TARGET inline Vec Constants(FoldConstants k)
{
    return vcombine_u64(vcreate_u64(k.low), vcreate_u64(k.high));
}

QV_CRC_FOLD_TARGET inline Vec Xor(Vec a, Vec b) { return veorq_u64(a, b); }

// a * x^D + next, with the constants k of D.
QV_CRC_FOLD_TARGET inline Vec Fold(Vec a, Vec k, Vec next)
{
    const poly64x2_t pa = vreinterpretq_p64_u64(a);
    const poly64x2_t pk = vreinterpretq_p64_u64(k);
    const Vec low = vreinterpretq_u64_p128(vmull_p64(vgetq_lane_p64(pa, 0), vgetq_lane_p64(pk, 0)));
    const Vec high = vreinterpretq_u64_p128(vmull_high_p64(pa, pk));
    return Xor(Xor(low, high), next);
}

bool CpuCanFold() { return (getauxval(AT_HWCAP) & HWCAP_PMULL) != 0; }

#endif

#if QV_CRC_FOLD

QV_CRC_FOLD_TARGET void FoldBlocks(uint32_t crc, const uint8_t* p, std::size_t blocks, uint8_t* remainder)
{
    const Vec lanes = Constants(kNextLaneBlock);
    const Vec next = Constants(kNextBlock);
    Vec x[kLanes];
    for (std::size_t i = 0; i < kLanes; ++i)
        x[i] = LoadBlock(p + i * kBlock);
    x[0] = Xor(x[0], StateBlock(crc));
    for (p += kLanes * kBlock, blocks -= kLanes; blocks >= kLanes; p += kLanes * kBlock, blocks -= kLanes)
        for (std::size_t i = 0; i < kLanes; ++i)
            x[i] = Fold(x[i], lanes, LoadBlock(p + i * kBlock));
    Vec a = x[0];
    for (std::size_t i = 1; i < kLanes; ++i)
        a = Fold(a, next, x[i]);
    for (; blocks > 0; p += kBlock, --blocks)
        a = Fold(a, next, LoadBlock(p));
    StoreBlock(remainder, a);
}

FoldFunction SelectFold() { return CpuCanFold() ? FoldBlocks : nullptr; }

#else

// ARMv7 and other CPUs: the table alone.
FoldFunction SelectFold() { return nullptr; }

#endif

// Chosen once, at the first update.
FoldFunction ChosenFold()
{
    static const FoldFunction fold = SelectFold();
    return fold;
}

}  // namespace

void CortexCrcInit(uint32_t& crc) { crc = 0xFFFFFFFFu; }

void CortexCrcUpdate(uint32_t& crc, const void* src, std::size_t len)
{
    if (src == nullptr || len == 0)
        return;
    const auto* p = static_cast<const uint8_t*>(src);
    uint32_t c = crc;
    const std::size_t blocks = len / kBlock;
    if (const FoldFunction fold = ChosenFold(); fold != nullptr && blocks >= kLanes) {
        uint8_t remainder[kBlock];
        fold(c, p, blocks, remainder);
        c = TableUpdate(0, remainder, kBlock);
        p += blocks * kBlock;
        len -= blocks * kBlock;
    }
    crc = TableUpdate(c, p, len);
}

namespace CortexCrcPath {

void UpdateByTable(uint32_t& crc, const void* src, std::size_t len)
{
    if (src != nullptr && len != 0)
        crc = TableUpdate(crc, static_cast<const uint8_t*>(src), len);
}

bool Folding() { return ChosenFold() != nullptr; }

}  // namespace CortexCrcPath
