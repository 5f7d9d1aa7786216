/*
 * Puts a real MariaDB server behind the screen rig, so that the screens read tickets which a case
 * inserted by SQL. PrepareRecords links the case's socket path to the server, hands down the calls
 * and opens the connection before the base class prepares its records. Seeding goes through the
 * server object instead of that connection, so it doesn't depend on connected_. Unplug and
 * TearDown both close the connection, and connected_ keeps the second from closing it again.
 */
#include "tests/gui/screens/ticket_rig.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include "delivery/tickets/stored_tickets.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "foundation/db/mariadb.h"
#include "foundation/db/register_database.h"
#include "gui/screens/delivery/ticket_screens.h"
#include "tests/foundation/db/db_server.h"

namespace guitest {

namespace {

constexpr const char* kSocket = "/var/run/mysqld/mysqld.sock";
constexpr unsigned kTicketLines = 82;

// One server for the program: starting a private one takes seconds.
qvtest::DbServer& Server()
{
    // Built on the first call; if the constructor throws, the static stays unset and the next call
    // tries again.
    static std::unique_ptr<qvtest::DbServer> server = std::make_unique<qvtest::DbServer>();
    return *server;
}

uint32_t NetStatus = 0;

// The rig's calls (the security level the case sets) and the load of a
// stored ticket, which the register's start hands down as well.
void HandDownCalls()
{
    UpperLayerCalls calls{};
    // Read at each call, so a case can change the level after the calls are handed down.
    calls.GetSecurityLevel = [] { return RigRecords::securityLevel; };
    calls.QVRKxNetStatus = &NetStatus;
    calls.LoadDeliveryTicket = LoadDeliveryTicket;
    SetUpperLayerCalls(calls);
}

// A text as an SQL string literal.
std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        // The backslash needs escaping too, or one at the end of the text would swallow the
        // closing quote: it's becomes 'it\'s'.
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

}  // namespace

void TicketRig::SetUp()
{
    try {
        (void)Server();
    } catch (const std::exception& e) {
        // FAIL returns from SetUp, so the base rig isn't started without a server.
        FAIL() << e.what();
    }
    // A fresh database for the case: the register's start makes it again.
    ASSERT_EQ(Server().sql("DROP DATABASE IF EXISTS KD7000; DROP USER IF EXISTS 'QVRdb'@'localhost';", ""), "");
    ReadyRig::SetUp();
}

void TicketRig::TearDown()
{
    if (connected_)
        (void)StopDatabase();
    connected_ = false;
    ReadyRig::TearDown();
}

void TicketRig::PrepareRecords()
{
    namespace fs = std::filesystem;
    const std::string link = records->at(kSocket);
    fs::create_directories(fs::path(link).parent_path());
    std::error_code ec;
    // symlink refuses an existing path, so a leftover link goes first; a missing one is no error
    // here.
    fs::remove(link, ec);
    ASSERT_EQ(symlink(Server().root().at(kSocket).c_str(), link.c_str()), 0) << "the link to the server's socket";
    HandDownCalls();
    ASSERT_EQ(StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable), 0)
        << "the register's connection";
    // Set before the next assertion, which may return early, so that TearDown still closes the
    // connection.
    connected_ = true;
    ASSERT_TRUE(QVMDBUpdateTableDescription(nullptr)) << "the register's tables";
    ReadyRig::PrepareRecords();
}

void TicketRig::Seed(int32_t first, int32_t last, const Ticket& ticket)
{
    ASSERT_LE(ticket.lines.size(), kTicketLines);
    std::string columns = "saleNumber, lineNum, date, time";
    // One column even without lines, to match the default text: sales 5 to 6 give two rows ending
    // in 'SALE 5' and 'SALE 6'. lineNum is 82 however many lines are given.
    const size_t lineCount = ticket.lines.empty() ? 1 : ticket.lines.size();
    for (size_t i = 1; i <= lineCount; ++i)
        columns += ", lineText" + std::to_string(i);
    std::string rows;
    for (int32_t sale = first; sale <= last; ++sale) {
        rows += rows.empty() ? "(" : ",(";
        rows += std::to_string(sale) + ", " + std::to_string(kTicketLines) + ", " + Quoted(ticket.date) + ", "
            + Quoted(ticket.time);
        if (ticket.lines.empty())
            rows += ", " + Quoted("SALE " + std::to_string(sale));
        for (const std::string& line : ticket.lines)
            rows += ", " + Quoted(line);
        rows += ")";
    }
    ASSERT_EQ(Sql("INSERT INTO DLTicket (" + columns + ") VALUES " + rows + ";"), "");
}

void TicketRig::Seed(int32_t first, int32_t last) { Seed(first, last, Ticket{}); }

std::string TicketRig::Sql(const std::string& statements) { return Server().sql(statements); }

uint8_t TicketRig::MakeCurrent(int32_t sale) { return SetRecord(QVRF_DisplayedSaleNumber, std::to_string(sale)); }

void TicketRig::Unplug()
{
    if (connected_)
        (void)StopDatabase();
    connected_ = false;
    std::error_code ec;
    // Removes the link itself, not the socket it points to.
    std::filesystem::remove(records->at(kSocket), ec);
}

std::vector<int32_t> TicketRig::WindowNumbers()
{
    std::vector<int32_t> numbers;
    // Bounded by the array's size as well, in case the count exceeds it.
    for (int32_t i = 0; i < device->NumberOfValidSaleNumbers && i < int32_t(device->GlobalArraySaleNumber.size()); ++i)
        numbers.push_back(Screens::Tickets::ParseSaleNumber(device->GlobalArraySaleNumber[size_t(i)], -1));
    return numbers;
}

std::vector<int32_t> TicketRig::Range(int32_t first, int32_t last)
{
    std::vector<int32_t> numbers;
    for (int32_t n = first; n <= last; ++n)
        numbers.push_back(n);
    return numbers;
}

}  // namespace guitest
