// What the benchmarks against the register database share: a sandbox root
// with a private MariaDB server for the whole program, statements run as the
// administrator with the mariadb client, the register database started on
// the benchmark's thread with its tables made, and a failure that ends the
// benchmark and makes the program exit with status 1, so that no figure
// comes from a failed set-up.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/db/mariadb.h"

namespace QvBench {

// The sandbox root the program runs in.
const std::string& DbRoot();

// Ends the benchmark with the error and marks the run failed.
void DbFail(benchmark::State& state, const std::string& what);

// Runs statements as the administrator; the client stops at the first
// failing one and prints its error. The second form ends the benchmark when
// one fails.
bool Sql(const std::string& statements);
bool Sql(benchmark::State& state, const std::string& statements);

// Starts the register database on this thread and makes every table of the
// catalogue given.
bool StartAndCreate(benchmark::State& state, const std::vector<TableDefinition>& tables);

// The register database made afresh on this thread, with `count` stored
// tickets of sale numbers 1 to count in DLTicket (two lines each, one finish
// stamp for all); on failure the database is stopped again.
bool FreshTicketTable(benchmark::State& state, int count);

// The outside tools that a stored ticket's load runs to draw the ticket's QR
// code, as the load runs them (through the command runner, each step
// chained with "echo Done"): qrencode at one pixel a module into a scratch
// image, then qrencode again at the module size that fits 160 pixels, or,
// when one pixel a module is all that fits, a move of the scratch image. They
// stand beside the plain operation in the baselines of the benches whose
// subject loads a ticket: the tools are a floor the load cannot go below.
class TicketQrTools {
public:
    // Takes a copy of a ticket text (a logical path, as the load writes it)
    // and finds the module size its code fits at; false when the tools fail.
    bool Prepare(const std::string& ticketText);
    // The steps of one drawing; false when one fails.
    bool Run() const;
    int ModuleSize() const { return moduleSize_; }

private:
    int moduleSize_ = 0;
};

// Makes the sandbox root (QV_ROOT, sim/fakebin first on PATH), starts the
// server in it, runs the benchmarks and reports their ratios, stops the
// server and removes the root. 1 when a step, a benchmark or a DbFail failed.
int RunWithDatabase(int argc, char** argv, const char* program);

}  // namespace QvBench
