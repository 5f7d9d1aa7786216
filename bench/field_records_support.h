// What the benchmarks of the field layer share: the register's records in a
// scratch root of their own, rebuilt from their defaults once per program.
#pragma once

namespace QvBench {

// Makes the scratch root (removed at exit), points QV_ROOT at it and runs the
// start-up load and Clear All; later calls do nothing.
void StartClearedRecords();

}  // namespace QvBench
