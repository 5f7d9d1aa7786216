// The register database on a private MariaDB server: the first start's
// creation of all 57 tables, and a keyed read of the stored-ticket table
// holding 7500 tickets beside the same read of a copy without the indexes on
// the catalogue keys (the ratio line "TicketReadBySaleNumber").
//
// Every set-up step is checked: a statement that fails, a start-up or a read
// that fails ends its benchmark with the error, and the program then exits
// with status 1, so a failed DROP INDEX can never pass for a measurement.
#include "foundation/db/register_database.h"

#include "bench/bench_ratio.h"
#include "bench/db_bench_support.h"

#include <random>
#include <string>
#include <vector>

namespace {

using QvBench::Sql;
using QvBench::StartAndCreate;

// The register's catalogue and, after it, a copy of the stored-ticket table
// whose key indexes are dropped, so that its reads scan the whole table.
constexpr uint16_t TicketTable = 4;
constexpr uint16_t ScanTable = DBTableCount;
const std::vector<TableDefinition> Catalogue = [] {
    std::vector<TableDefinition> tables(DBTable, DBTable + DBTableCount);
    TableDefinition scan = DBTable[TicketTable];
    scan.name = "DLTicketScan";
    tables.push_back(scan);
    return tables;
}();

void FirstStartCreatesAllTables(benchmark::State& state)
{
    const std::vector<TableDefinition> registerTables(DBTable, DBTable + DBTableCount);
    for (auto _ : state) {
        state.PauseTiming();
        if (!Sql(state, "DROP DATABASE IF EXISTS KD7000;"))
            break;
        state.ResumeTiming();
        const bool started = StartAndCreate(state, registerTables);
        (void)StopDatabase();
        if (!started)
            break;
    }
}
BENCHMARK(FirstStartCreatesAllTables)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(5));

// The read of a ticket by its sale number (key 0) through the key's index,
// timed beside the same read of the copy without indexes.
void TicketReadBySaleNumber(benchmark::State& state)
{
    if (!Sql(state, "DROP DATABASE IF EXISTS KD7000;") || !StartAndCreate(state, Catalogue)) {
        (void)StopDatabase();
        return;
    }
    uint16_t indexed = 0, scanned = 0;
    if (!Sql(state,
             "USE KD7000;"
             "INSERT INTO DLTicket (saleNumber, lineNum, date, time, lineText1, lineText40)"
             " SELECT seq, 0, '24/01/01', '10:00:00', CONCAT('TICKET ', seq), 'A LINE OF THE TICKET'"
             " FROM seq_1_to_7500;"
             "INSERT INTO DLTicketScan SELECT * FROM DLTicket;"
             "ALTER TABLE DLTicketScan DROP INDEX k0, DROP INDEX k1, DROP INDEX k2, DROP INDEX k3;")) {
        (void)StopDatabase();
        return;
    }
    if (QVMDBOpenTable(TicketTable, &indexed) != 0 || QVMDBOpenTable(ScanTable, &scanned) != 0) {
        QvBench::DbFail(state, "the ticket tables cannot be opened");
        (void)StopDatabase();
        return;
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sale(1, 7500);
    DLTicketRecord ticket{};
    uint8_t failure = 0;
    auto read = [&](uint16_t th) {
        const int32_t wanted = sale(random);
        const uint8_t rc = QVMDBReadRecEQ(th, 0, &ticket, wanted);
        if (rc != 0 || ticket.saleNumber != wanted)
            failure = rc ? rc : uint8_t{QVMDB_UNEXPECTED};
        benchmark::DoNotOptimize(ticket);
    };
    QvBench::MeasureRatio(
        state, "TicketReadBySaleNumber", "<=0.25", [&] { read(indexed); }, [&] { read(scanned); });
    if (failure)
        QvBench::DbFail(state, "a ticket read failed, rc = " + std::to_string(failure));
    (void)StopDatabase();
}
BENCHMARK(TicketReadBySaleNumber)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return QvBench::RunWithDatabase(argc, argv, "bench_db"); }
