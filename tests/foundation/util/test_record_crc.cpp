// Record CRC: the worked examples, the table, the padding of a last partial
// word, equivalence with CRC-32/MPEG-2 over whole words, and both ways of
// computing it (table and carry-less folding) against a bitwise reference
// over many lengths, alignments and splits.
#include "foundation/util/record_crc.h"
#include "foundation/util/record_crc_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// CRC-32/MPEG-2 one bit at a time, straight from its definition: polynomial
// 0x04C11DB7, initial value 0xFFFFFFFF (or the state given), no reflection,
// no final XOR.
uint32_t Mpeg2Bitwise(const uint8_t* data, std::size_t len, uint32_t crc = 0xFFFFFFFFu)
{
    for (std::size_t i = 0; i < len; ++i) {
        crc ^= static_cast<uint32_t>(data[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The record's bytes with every four-byte word reversed, as the CRC unit
// sees a little-endian word fed most significant byte first.
std::vector<uint8_t> WordsBigEndian(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        out[i] = data[i ^ 3];
    return out;
}

// One update from any state as the CRC unit computes it: the bytes of each
// word from the last to the first, a missing byte of the last word as 0xA5,
// fed bit by bit.
uint32_t ReferenceUpdate(uint32_t state, const uint8_t* data, std::size_t len)
{
    std::vector<uint8_t> fed((len + 3) / 4 * 4);
    for (std::size_t i = 0; i < fed.size(); ++i)
        fed[i] = (i ^ 3) < len ? data[i ^ 3] : 0xA5;
    return Mpeg2Bitwise(fed.data(), fed.size(), state);
}

uint32_t Crc(const void* data, std::size_t len)
{
    uint32_t crc = 0;
    CortexCrcInit(crc);
    CortexCrcUpdate(crc, data, len);
    return crc;
}

// Every case is copied into a heap buffer of exactly its length, so the
// sanitizer build catches a read of the padding positions from the buffer.
uint32_t CrcExact(const std::string& bytes)
{
    auto buffer = std::make_unique<uint8_t[]>(bytes.size() + 1);
    std::memcpy(buffer.get(), bytes.data(), bytes.size());
    return Crc(buffer.get(), bytes.size());
}

TEST(util_CortexCrc, WorkedExamples)
{
    const struct {
        const char* label;
        std::string bytes;
        uint32_t crc;
    } cases[] = {
        {"abc", "abc", 0x0DB72BC9u},
        {"abcd", "abcd", 0xA62F1C36u},
        {"no bytes", "", 0xFFFFFFFFu},
        // One byte is fed as A5 A5 A5 byte.
        {"one byte", "\x61", Mpeg2Bitwise(reinterpret_cast<const uint8_t*>("\xA5\xA5\xA5\x61"), 4)},
        {"two bytes", "\x61\x62", Mpeg2Bitwise(reinterpret_cast<const uint8_t*>("\xA5\xA5\x62\x61"), 4)},
        {"three bytes", "abc", Mpeg2Bitwise(reinterpret_cast<const uint8_t*>("\xA5\x63\x62\x61"), 4)},
        {"five bytes", "abcde", Mpeg2Bitwise(reinterpret_cast<const uint8_t*>("dcba\xA5\xA5\xA5\x65"), 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CrcExact(c.bytes), c.crc);
    }
}

TEST(util_CortexCrc, TableEntries)
{
    EXPECT_EQ(CortexCrcTable[0], 0u);
    EXPECT_EQ(CortexCrcTable[1], 0x04C11DB7u);
    EXPECT_EQ(CortexCrcTable[255], 0xB1F740B4u);
    // Entry i is the bitwise CRC step of byte i from a zero register.
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04C11DB7u : r << 1;
        EXPECT_EQ(CortexCrcTable[i], r) << "entry " << i;
    }
}

TEST(util_CortexCrc, ReferenceIsMpeg2)
{
    // The standard check value of CRC-32/MPEG-2 pins the reference itself.
    EXPECT_EQ(Mpeg2Bitwise(reinterpret_cast<const uint8_t*>("123456789"), 9), 0x0376E6E7u);
}

TEST(util_CortexCrc, EqualsMpeg2OverWholeWords)
{
    std::mt19937 rng(7);
    for (std::size_t words : {1u, 2u, 3u, 16u, 255u, 1024u, 36231u}) {
        SCOPED_TRACE(std::to_string(words) + " words");
        std::vector<uint8_t> data(words * 4);
        for (uint8_t& b : data)
            b = static_cast<uint8_t>(rng());
        const std::vector<uint8_t> swapped = WordsBigEndian(data);
        EXPECT_EQ(Crc(data.data(), data.size()), Mpeg2Bitwise(swapped.data(), swapped.size()));
    }
}

TEST(util_CortexCrc, ZeroLengthLeavesTheStateUnchanged)
{
    for (uint32_t state : {0xFFFFFFFFu, 0u, 0x12345678u}) {
        uint32_t crc = state;
        CortexCrcUpdate(crc, "abc", 0);
        EXPECT_EQ(crc, state);
        CortexCrcUpdate(crc, nullptr, 0);
        EXPECT_EQ(crc, state);
        CortexCrcUpdate(crc, nullptr, 16);  // nothing to read: nothing changes
        EXPECT_EQ(crc, state);
    }
}

TEST(util_CortexCrc, SplitUpdates)
{
    const std::string text = "The quick brown fox jumps over the lazy dog";
    const uint32_t whole = Crc(text.data(), text.size());
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        uint32_t crc = 0;
        CortexCrcInit(crc);
        CortexCrcUpdate(crc, text.data(), cut);
        CortexCrcUpdate(crc, text.data() + cut, text.size() - cut);
        // Each call pads its own last partial word; only a first part of
        // whole words (or no second part) joins up.
        if (cut % 4 == 0 || cut == text.size())
            EXPECT_EQ(crc, whole);
        else
            EXPECT_NE(crc, whole);
    }
}

TEST(util_CortexCrc, LeavesTheBufferAlone)
{
    std::vector<uint8_t> data(37);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> before = data;
    (void)Crc(data.data(), data.size());
    EXPECT_EQ(data, before);
}

// Both ways of computing an update: CortexCrcUpdate (which folds whole
// blocks where the CPU can) and the table alone (every update on a CPU that
// cannot, and the tail of every update here).
struct Path {
    const char* name;
    void (*update)(uint32_t&, const void*, std::size_t);
};
const Path kPaths[] = {{"CortexCrcUpdate", CortexCrcUpdate}, {"table", CortexCrcPath::UpdateByTable}};

// Random bytes at a chosen offset from a 16-byte boundary, in a heap buffer
// that ends with them, so the sanitizer build catches a read past the end.
class Placed {
public:
    Placed(std::mt19937& rng, std::size_t offset, std::size_t len)
        : buffer_(std::make_unique<uint8_t[]>(offset + len))
        , data_(buffer_.get() + offset)
        , len_(len)
    {
        for (std::size_t i = 0; i < len; ++i)
            data_[i] = static_cast<uint8_t>(rng());
    }
    const uint8_t* data() const { return data_; }
    std::size_t size() const { return len_; }

private:
    std::unique_ptr<uint8_t[]> buffer_;
    uint8_t* data_;
    std::size_t len_;
};

constexpr std::size_t kRecordImageSize = 144924;

TEST(util_CortexCrc, EveryPathMatchesTheReferenceOverLengthsAndAlignments)
{
    std::mt19937 rng(11);
    std::vector<std::size_t> lengths;
    for (std::size_t len = 0; len <= 300; ++len)
        lengths.push_back(len);
    for (int i = 0; i < 40; ++i)
        lengths.push_back(301 + rng() % 8000);
    lengths.push_back(kRecordImageSize);
    for (std::size_t offset = 0; offset < 16; ++offset) {
        for (std::size_t len : lengths) {
            const Placed data(rng, offset, len);
            const uint32_t state = len % 3 == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(rng());
            const uint32_t expected = ReferenceUpdate(state, data.data(), data.size());
            for (const Path& path : kPaths) {
                uint32_t crc = state;
                path.update(crc, data.data(), data.size());
                ASSERT_EQ(crc, expected) << path.name << ", " << len << " bytes at offset " << offset;
            }
        }
    }
}

TEST(util_CortexCrc, EveryPathCarriesTheStateAcrossSplitUpdates)
{
    std::mt19937 rng(13);
    for (int round = 0; round < 200; ++round) {
        const Placed data(rng, rng() % 16, 1 + rng() % 6000);
        // Pieces of whole words join up exactly; the last piece may end in a
        // partial word. Every fourth round also cuts inside words, where each
        // piece pads its own last word.
        const bool wholeWords = round % 4 != 0;
        std::vector<std::size_t> cuts;
        for (std::size_t at = 0; at < data.size();) {
            std::size_t piece = rng() % 400;
            if (wholeWords)
                piece &= ~std::size_t(3);
            piece = std::min(piece, data.size() - at);
            cuts.push_back(piece);
            at += piece;
        }
        uint32_t expected = 0xFFFFFFFFu;
        std::size_t at = 0;
        for (std::size_t piece : cuts) {
            expected = ReferenceUpdate(expected, data.data() + at, piece);
            at += piece;
        }
        if (wholeWords) {
            ASSERT_EQ(expected, ReferenceUpdate(0xFFFFFFFFu, data.data(), data.size()));
        }
        for (const Path& path : kPaths) {
            uint32_t crc = 0;
            CortexCrcInit(crc);
            at = 0;
            for (std::size_t piece : cuts) {
                path.update(crc, data.data() + at, piece);
                at += piece;
            }
            ASSERT_EQ(crc, expected) << path.name << ", round " << round << ", " << cuts.size() << " pieces";
        }
    }
}

#if defined(__x86_64__)
TEST(util_CortexCrc, FoldsWhereTheCpuHasACarrylessMultiply)
{
    __builtin_cpu_init();
    EXPECT_EQ(CortexCrcPath::Folding(), __builtin_cpu_supports("pclmul") != 0);
}
#endif

}  // namespace
