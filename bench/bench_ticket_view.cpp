// placeholder
#include "bench/bench_ratio.h"

int main(int argc, char** argv) { return QvBench::RunAndReport(argc, argv); }
