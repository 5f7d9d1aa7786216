// The 32-bit record CRC: the word-oriented CRC-32 of the CRC unit of a
// Cortex-M microcontroller (polynomial 0x04C11DB7, most significant bit
// first, initial value 0xFFFFFFFF, no reflection, no final XOR), computed in
// software: with a table, and where the CPU has a carry-less multiply, by
// folding whole 16-byte blocks with it (record_crc.cpp says how).
//
// The data is read as little-endian 32-bit words, each word fed most
// significant byte first; a last partial word is completed with 0xA5 bytes in
// its high positions. Over whole words the result is CRC-32/MPEG-2 of the
// words' bytes in big-endian order.
//
//     uint32_t crc;
//     CortexCrcInit(crc);
//     CortexCrcUpdate(crc, record + 12, size - 12);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Entry i is byte i shifted through eight steps of the polynomial from the
// top byte of the register.
extern const std::array<uint32_t, 256> CortexCrcTable;

// Sets the state to 0xFFFFFFFF.
void CortexCrcInit(uint32_t& crc);

// Runs len bytes at src through the state; the buffer is only read. Each call
// completes its own last partial word, so split updates equal one update over
// the joined data only when every part but the last is a multiple of 4 bytes
// long. len 0 (or a null src) leaves the state unchanged.
void CortexCrcUpdate(uint32_t& crc, const void* src, std::size_t len);
