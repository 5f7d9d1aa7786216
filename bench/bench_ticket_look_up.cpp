// The ticket look-up's page key: the sale-number browser moving a full
// window by a page (up to 15 earlier or later tickets read one by one by
// their sale number, then the two reads that tell whether more lie above and
// below) on the register's connection, as Left and Right of the look-up do,
// beside one SELECT of 15 rows of the same table through the MariaDB client
// library on a connection of its own (ratio line
// "look_up_page_vs_select_15_rows").
//
// The table holds 7500 tickets; the window starts in the middle and pages
// towards the first ticket, then back towards the last one, so every page
// reads 15 tickets. The goal: a page is 17 keyed reads, each a statement
// with its own round trip, where the SELECT is one statement that returns 15
// rows; the reads cost about what the SELECT does, so the ratio lies near 17,
// and a page beyond 25 SELECTs means the browser does more than its reads.
//
// In a sandbox root with a private MariaDB server; a page or a SELECT that
// fails ends the benchmark with the error and the program exits with
// status 1.
#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"
#include "foundation/db/register_database.h"
#include "gui/bridge/sale_number_natives.h"
#include "platform/root_prefix.h"

#include "bench/bench_ratio.h"
#include "bench/db_bench_support.h"

#include <mysql.h>

#include <string>

namespace {

constexpr int kStoredTickets = 7500;
constexpr int32_t kStart = kStoredTickets / 2;
// A page needs this many tickets before the window's first row (or after
// its last) to read a whole page.
constexpr int32_t kPage = 15;

// Records rebuilt from their defaults: the browser reads the register's
// date and time formats for every row it brings in.
void FreshRecords()
{
    (void)AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
}

void LookUpPage(benchmark::State& state)
{
    FreshRecords();
    if (!QvBench::FreshTicketTable(state, kStoredTickets))
        return;
    MYSQL* client = mysql_init(nullptr);
    const std::string socket = qv_path("/var/run/mysqld/mysqld.sock");
    if (!client || !mysql_real_connect(client, "localhost", DBUser, DBPassword, DBDatabase, 0, socket.c_str(), 0)) {
        QvBench::DbFail(state,
                        std::string("the client cannot connect: ") + (client ? mysql_error(client) : "no memory"));
        if (client)
            mysql_close(client);
        (void)StopDatabase();
        return;
    }
    std::string failure;
    if (EWSaleNumberInit(kStart) != 0 || EWNumSaleNumberEntries != kSaleWindowRows)
        failure = "the window did not open full";
    bool earlier = true;
    int32_t offset = 0;
    QvBench::MeasureRatio(
        state, "look_up_page_vs_select_15_rows", "<=25",
        [&] {
            // Turn round before a page would find fewer than 15 tickets.
            if (earlier && EWSaleNumber[0] <= kPage)
                earlier = false;
            else if (!earlier && EWSaleNumber[kSaleWindowRows - 1] > kStoredTickets - kPage)
                earlier = true;
            const int32_t first = EWSaleNumber[0];
            if (const uint8_t rc = earlier ? EWSaleNumberPageUp() : EWSaleNumberPageDown())
                failure = "a page failed, rc = " + std::to_string(rc);
            else if (EWSaleNumber[0] != first + (earlier ? -kPage : kPage))
                failure = "a page did not move by 15 tickets";
        },
        [&] {
            offset = (offset + kPage) % (kStoredTickets - kPage);
            const std::string query = "SELECT saleNumber, date, time FROM DLTicket WHERE saleNumber > "
                + std::to_string(offset) + " ORDER BY saleNumber LIMIT 15";
            MYSQL_RES* result = nullptr;
            if (mysql_query(client, query.c_str()) != 0 || !(result = mysql_store_result(client))) {
                failure = std::string("the SELECT failed: ") + mysql_error(client);
                return;
            }
            unsigned rows = 0;
            while (MYSQL_ROW row = mysql_fetch_row(result)) {
                benchmark::DoNotOptimize(row);
                ++rows;
            }
            mysql_free_result(result);
            if (rows != kPage)
                failure = "the SELECT returned " + std::to_string(rows) + " rows";
        });
    if (!failure.empty())
        QvBench::DbFail(state, failure);
    mysql_close(client);
    (void)StopDatabase();
}
BENCHMARK(LookUpPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return QvBench::RunWithDatabase(argc, argv, "bench_ticket_look_up"); }
