// The two ways the record CRC is computed, for the tests that hold each of
// them to the definition: CortexCrcUpdate folds whole 16-byte blocks with
// carry-less multiplies when the CPU has them and uses the table for the
// rest; a CPU without them uses the table for everything.
#pragma once

#include <cstddef>
#include <cstdint>

namespace CortexCrcPath {

// CortexCrcUpdate computed with the table alone.
void UpdateByTable(uint32_t& crc, const void* src, std::size_t len);

// True when CortexCrcUpdate folds on this CPU (PCLMULQDQ on x86-64, PMULL
// on ARMv8).
bool Folding();

}  // namespace CortexCrcPath
