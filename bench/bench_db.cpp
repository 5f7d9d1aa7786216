// The register database on a private MariaDB server: the first start's
// creation of all 57 tables, and a keyed read of the stored-ticket table
// holding 7500 tickets, with and without the indexes on the catalogue keys.
#include "qvrkx_db.h"

#include "bench_ratio.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>

namespace {

std::string Root;

int Shell(const std::string& command)
{
    return std::system(command.c_str());
}

void Sql(const std::string& statements)
{
    const std::string file = Root + "/bench.sql";
    if (FILE* f = std::fopen(file.c_str(), "w")) {
        std::fprintf(f, "SET SESSION sql_mode = '';\n%s\n", statements.c_str());
        std::fclose(f);
    }
    (void)Shell("mariadb --no-defaults --socket=" + Root + "/var/run/mysqld/mysqld.sock -uroot -pTWM7KaZ < " + file);
}

void FirstStartCreatesAllTables(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Sql("DROP DATABASE IF EXISTS KD7000;");
        state.ResumeTiming();
        if (StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable) != 0 ||
            !QVMDBUpdateTableDescription(nullptr) || !QVMDBValidateTableDescription())
            state.SkipWithError("start-up failed");
        (void)StopDatabase();
    }
}
BENCHMARK(FirstStartCreatesAllTables)->Unit(benchmark::kMillisecond)->Iterations(5);

// Arg 1: the catalogue keys are indexed (as the tables are created); 0: the
// indexes are dropped first, so every read scans the table.
void TicketReadBySaleNumber(benchmark::State& state)
{
    const bool indexed = state.range(0) == 1;
    Sql("DROP DATABASE IF EXISTS KD7000;");
    if (StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable) != 0 ||
        !QVMDBUpdateTableDescription(nullptr)) {
        state.SkipWithError("start-up failed");
        return;
    }
    Sql("USE KD7000; INSERT INTO DLTicket (saleNumber, lineNum, date, time, lineText1, lineText40)"
        " SELECT seq, 0, '24/01/01', '10:00:00', CONCAT('TICKET ', seq), 'A LINE OF THE TICKET' FROM seq_1_to_7500;" +
        std::string(indexed ? "" : "ALTER TABLE DLTicket DROP INDEX k0, DROP INDEX k1, DROP INDEX k2, DROP INDEX k3;"));
    uint16_t th = 0;
    if (QVMDBOpenTable(4, &th) != 0) {
        state.SkipWithError("no ticket table");
        return;
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sale(1, 7500);
    DLTicketRecord ticket{};
    for (auto _ : state) {
        if (QVMDBReadRecEQ(th, 0, &ticket, sale(random)) != 0)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(ticket);
    }
    (void)StopDatabase();
}
BENCHMARK(TicketReadBySaleNumber)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    char tmpl[] = "/tmp/qvroot.XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    Root = tmpl;
    const std::string source = QV_SOURCE_DIR_PATH;
    setenv("QV_ROOT", Root.c_str(), 1);
    setenv("PATH", (source + "/sim/fakebin:" + std::getenv("PATH")).c_str(), 1);
    if (Shell(source + "/sim/sandbox " + Root + " >/dev/null") != 0 || Shell(source + "/scripts/mariadb start " + Root) != 0)
        return 1;
    if (chdir(Root.c_str()) != 0)
        return 1;
    const int rc = QvBench::RunAndReport(argc, argv);
    (void)Shell(source + "/scripts/mariadb stop " + Root);
    (void)Shell("rm -rf " + Root);
    return rc;
}
