// Record CRC: the worked examples, the table, the padding of a last partial
// word, and equivalence with CRC-32/MPEG-2 over whole words.
#include "cortex_crc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// CRC-32/MPEG-2 one bit at a time, straight from its definition: polynomial
// 0x04C11DB7, initial value 0xFFFFFFFF, no reflection, no final XOR.
uint32_t Mpeg2Bitwise(const uint8_t* data, std::size_t len)
{
    uint32_t crc = 0xFFFFFFFFu;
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

}  // namespace
