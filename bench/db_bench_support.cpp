/*
 * Runs benchmarks against a MariaDB server of their own in a temporary root, and gives them the
 * means to fill it and to time the ticket's QR image commands. RunWithDatabase makes the root,
 * starts the server, runs the benchmarks and removes it all again. During a run, FreshTicketTable
 * rebuilds the ticket table, using the command-line client for plain statements and the register's
 * database layer for the tables. A failure reported through DbFail sets the shared Failed flag,
 * which makes the program's result 1.
 */
#include "bench/db_bench_support.h"

#include "bench/bench_ratio.h"
#include "foundation/db/register_database.h"
#include "foundation/system/shell_command.h"
#include "platform/root_prefix.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace QvBench {

namespace {

std::string Root;
bool Failed = false;
const char* Program = "bench";

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace

const std::string& DbRoot() { return Root; }

namespace {

// Logical paths beside the load's own, so that the subject's files are left alone.
constexpr const char* kQrText = "/tmp/BenchTicket.txt";
constexpr const char* kQrScratch = "/tmp/BenchTemp.png";
constexpr const char* kQrImage = "/tmp/BenchTicket.png";
constexpr int kQrMaxWidth = 160;

// Each command ends in && echo Done, so the word is printed only when the tool before it
// succeeded.
bool RunStep(const std::string& command) { return ExecSysCommand(command.c_str(), "Done", nullptr, 0) == 0; }

std::string Encode(int moduleSize, const char* image)
{
    return std::string("qrencode -r '") + kQrText + "' -s " + std::to_string(moduleSize) + " -o '" + image
        + "' && echo Done";
}

}  // namespace

bool TicketQrTools::Prepare(const std::string& ticketText)
{
    if (!RunStep("cp '" + ticketText + "' '" + kQrText + "' && echo Done") || !RunStep(Encode(1, kQrScratch)))
        return false;
    // The image's width, from its header, as the load reads it.
    std::ifstream png(qv_path(kQrScratch), std::ios::binary);
    // A PNG starts with an 8-byte signature, then the IHDR chunk's length and type, 4 bytes each;
    // the width follows at byte 16, most significant byte first.
    unsigned char header[24] = {};
    if (!png.read(reinterpret_cast<char*>(header), sizeof header))
        return false;
    const int width = header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19];
    // The largest whole module size that keeps the image within 160 pixels: a width of 37 at one
    // pixel a module gives 160 / 37 = 4, so 148 pixels. An image wider than 160 gives 0, and
    // Prepare answers false.
    moduleSize_ = width > 0 ? kQrMaxWidth / width : 0;
    return moduleSize_ > 0;
}

// Encodes at size 1, then makes the final image: a rename when that size is the one wanted, else a
// second encoding at the larger size. Prepare must have set moduleSize_ first.
bool TicketQrTools::Run() const
{
    if (!RunStep(Encode(1, kQrScratch)))
        return false;
    if (moduleSize_ == 1)
        return RunStep(std::string("mv '") + kQrScratch + "' '" + kQrImage + "' && echo Done");
    return RunStep(Encode(moduleSize_, kQrImage));
}

void DbFail(benchmark::State& state, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", Program, what.c_str());
    Failed = true;
    state.SkipWithError(what.c_str());
}

bool Sql(const std::string& statements)
{
    const std::string file = Root + "/bench.sql";
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f)
        return false;
    // Without strict mode the ticket rows may leave most of their lines out.
    const bool written = std::fprintf(f, "SET SESSION sql_mode = '';\n%s\n", statements.c_str()) > 0;
    // The close is tested too, since buffered text may fail to reach the file only then, and a
    // file cut short must not be run.
    if (std::fclose(f) != 0 || !written)
        return false;
    return Shell("mariadb --no-defaults --socket=" + Root + "/var/run/mysqld/mysqld.sock -uroot -pTWM7KaZ < " + file);
}

bool Sql(benchmark::State& state, const std::string& statements)
{
    if (Sql(statements))
        return true;
    DbFail(state, "statement failed: " + statements);
    return false;
}

bool FreshTicketTable(benchmark::State& state, int count)
{
    // The connection keeps using the catalogue it was started with.
    static const std::vector<TableDefinition> tables(DBTable, DBTable + DBTableCount);
    // The database is dropped first so that StartAndCreate makes the tables anew. The sequence
    // table then yields one row a number: a count of 3 gives sales 1 to 3, TICKET 1 to TICKET 3.
    // On success the connection stays open for the caller.
    const bool made = Sql(state, "DROP DATABASE IF EXISTS KD7000;") && StartAndCreate(state, tables)
        && Sql(state,
               "USE KD7000;"
               "INSERT INTO DLTicket (saleNumber, lineNum, date, time, lineText1, lineText40)"
               " SELECT seq, 82, '24/01/01', '10:00:00', CONCAT('TICKET ', seq), 'A LINE OF THE TICKET'"
               " FROM seq_1_to_"
                   + std::to_string(count) + ";");
    if (!made)
        (void)StopDatabase();
    return made;
}

bool StartAndCreate(benchmark::State& state, const std::vector<TableDefinition>& tables)
{
    if (const uint8_t rc = StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, static_cast<uint16_t>(tables.size()),
                                         tables.data())) {
        DbFail(state, "StartDatabase rc = " + std::to_string(rc));
        return false;
    }
    if (!QVMDBUpdateTableDescription(nullptr) || !QVMDBValidateTableDescription()) {
        DbFail(state, "the tables were not created");
        return false;
    }
    return true;
}

int RunWithDatabase(int argc, char** argv, const char* program)
{
    Program = program;
    char tmpl[] = "/tmp/qvroot.XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::fprintf(stderr, "%s: cannot make a sandbox root\n", program);
        return 1;
    }
    Root = tmpl;
    const std::string source = QV_SOURCE_DIR_PATH;
    setenv("QV_ROOT", Root.c_str(), 1);
    qv_root_reload();
    setenv("PATH", (source + "/sim/fakebin:" + std::getenv("PATH")).c_str(), 1);
    // Stays 1 unless the whole chain below succeeds and RunAndReport gives its own result; the
    // server stop and the removal follow every branch.
    int rc = 1;
    if (!Shell(source + "/sim/sandbox " + Root + " >/dev/null"))
        std::fprintf(stderr, "%s: the sandbox root was not made\n", program);
    else if (!Shell(source + "/scripts/mariadb start " + Root))
        std::fprintf(stderr, "%s: the MariaDB server did not start\n", program);
    else if (chdir(Root.c_str()) != 0)
        std::fprintf(stderr, "%s: cannot enter the sandbox root\n", program);
    else
        rc = RunAndReport(argc, argv);
    (void)Shell(source + "/scripts/mariadb stop " + Root);
    (void)Shell("rm -rf " + Root);
    if (rc == 0 && Failed) {
        std::fprintf(stderr, "%s: a set-up step or a measured call failed (see above); the figures are not valid\n",
                     program);
        rc = 1;
    }
    return rc;
}

}  // namespace QvBench
