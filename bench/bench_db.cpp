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

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string Root;
bool Failed = false;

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

void Fail(benchmark::State& state, const std::string& what)
{
    std::fprintf(stderr, "bench_db: %s\n", what.c_str());
    Failed = true;
    state.SkipWithError(what.c_str());
}

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// Runs statements as the administrator; the client stops at the first failing
// one and prints its error, and the call reports the failure.
bool Sql(const std::string& statements)
{
    const std::string file = Root + "/bench.sql";
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f)
        return false;
    // Without strict mode the ticket rows may leave most of their lines out.
    const bool written = std::fprintf(f, "SET SESSION sql_mode = '';\n%s\n", statements.c_str()) > 0;
    if (std::fclose(f) != 0 || !written)
        return false;
    return Shell("mariadb --no-defaults --socket=" + Root + "/var/run/mysqld/mysqld.sock -uroot -pTWM7KaZ < " + file);
}

bool Sql(benchmark::State& state, const std::string& statements)
{
    if (Sql(statements))
        return true;
    Fail(state, "statement failed: " + statements);
    return false;
}

// Starts the register database on this thread and creates every table of the catalogue.
bool StartAndCreate(benchmark::State& state, const std::vector<TableDefinition>& tables)
{
    if (const uint8_t rc = StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, static_cast<uint16_t>(tables.size()),
                                         tables.data())) {
        Fail(state, "StartDatabase rc = " + std::to_string(rc));
        return false;
    }
    if (!QVMDBUpdateTableDescription(nullptr) || !QVMDBValidateTableDescription()) {
        Fail(state, "the tables were not created");
        return false;
    }
    return true;
}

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
BENCHMARK(FirstStartCreatesAllTables)->Unit(benchmark::kMillisecond)->Iterations(5);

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
        Fail(state, "the ticket tables cannot be opened");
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
        Fail(state, "a ticket read failed, rc = " + std::to_string(failure));
    (void)StopDatabase();
}
BENCHMARK(TicketReadBySaleNumber)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    char tmpl[] = "/tmp/qvroot.XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("bench_db: cannot make a sandbox root");
        return 1;
    }
    Root = tmpl;
    const std::string source = QV_SOURCE_DIR_PATH;
    setenv("QV_ROOT", Root.c_str(), 1);
    setenv("PATH", (source + "/sim/fakebin:" + std::getenv("PATH")).c_str(), 1);
    int rc = 1;
    if (!Shell(source + "/sim/sandbox " + Root + " >/dev/null"))
        std::fprintf(stderr, "bench_db: the sandbox root was not made\n");
    else if (!Shell(source + "/scripts/mariadb start " + Root))
        std::fprintf(stderr, "bench_db: the MariaDB server did not start\n");
    else if (chdir(Root.c_str()) != 0)
        std::perror("bench_db: cannot enter the sandbox root");
    else
        rc = QvBench::RunAndReport(argc, argv);
    (void)Shell(source + "/scripts/mariadb stop " + Root);
    (void)Shell("rm -rf " + Root);
    if (rc == 0 && Failed) {
        std::fprintf(stderr, "bench_db: a set-up step or a read failed (see above); the figures are not valid\n");
        rc = 1;
    }
    return rc;
}
