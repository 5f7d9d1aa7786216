// The register network's slave in the register's records, on COM2, judged by
// a master at the other end of a wire that speaks through the request
// library: the slave's name, its network print word both ways, the ticket
// settled by the word the master writes, its ticket layout and lines, the
// other requests served as the host link serves them, requests of the wrong
// length, a master that falls silent, and the shutdown. The ticket printing
// above the network is played by the fakes of network_printer_fakes.h.
#include "fields/access/field_access.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/network_requests.h"
#include "link/protocol/request_library.h"
#include "link/services/host_link.h"
#include "link/services/register_network.h"
#include "tests/link/protocol/link_test_support.h"
#include "tests/link/services/network_printer_fakes.h"
#include "tests/link/services/service_call_fakes.h"
#include "tests/link/services/service_test_support.h"
#include "tests/support/sandbox_root.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

using Bytes = qvtest::Bytes;

constexpr uint8_t kSlave = 17;
constexpr uint16_t kNetworkService = 7;
constexpr char kFinished[] = "ProcessQVRKxNetMessage(), Finished printing ticket.";

size_t count_of(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class NetworkSlave : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qvtest::own_ipc_namespace()) << "the tests need to be root";
        qvtest::start_cleared_records();
        netfakes::HandDown();
        servicefakes::HandDown();
        UpperLayerCalls upper{};
        upper.GetSecurityLevel = GetSecurityLevel;
        SetUpperLayerCalls(upper);
        {
            std::lock_guard lock(DBmutex);
            IOBoardDataRW.registerState = 0;
            ASSERT_EQ(UpdateIOBoardDataRW(), 0);
            FieldStorage node{};
            node._sInteger = kSlave;
            ASSERT_EQ(SetFieldValue(QVRF_QVPNodeAddress, &node, true, false), 0);
            SystemDataRW.KxNetRole = 1;
            SystemDataRW.KxNetTicketPrinting = 0;
            SystemDataRW.Port[2].serviceIX = kNetworkService;
            SystemDataRW.Port[2].timeout = 1000;
            SystemDataRW.Port[2].retries = 0;
            ASSERT_EQ(UpdateSystemDataRW(), 0);
        }
        wire = std::make_unique<qvtest::Wire>(root.path(), "/dev/ttyUSB2");
        SetupQVRKxNetwork();
        // The master: one transmission a request, a time-out a busy machine
        // cannot miss.
        ASSERT_EQ(QVP02Open(250, 0, 1, 0, 1000, 0, false, nullptr, kSlave, kSlave, &master), 0);
        open = true;
    }
    void TearDown() override
    {
        if (open)
            (void)QVP02Close(master);
        ShutdownQVRKxNetwork();
    }
    // One request and its final answer; the link's result goes to *rc.
    Bytes ask(const Bytes& request, uint8_t* rc = nullptr)
    {
        uint16_t link = 0;
        uint8_t rx[255];
        uint8_t len = 0;
        uint8_t result = QVP02GetLinkPortHandle(master, &link);
        if (result == 0)
            result = QVPSendRequest(link, kSlave, request.data(), static_cast<uint8_t>(request.size()), rx, &len);
        while (result == 0 && len == 1 && rx[0] == QVP_QUEUED_ANSWER)
            result = QVPCheckRequest(link, kSlave, rx, &len);
        if (rc)
            *rc = result;
        return result == 0 ? Bytes(rx, rx + len) : Bytes{};
    }
    uint32_t word()
    {
        std::lock_guard lock(DBmutex);
        return netfakes::QVRKxNetStatus;
    }
    void set_word(uint32_t w)
    {
        std::lock_guard lock(DBmutex);
        netfakes::QVRKxNetStatus = w;
    }
    uint32_t register_state()
    {
        std::lock_guard lock(DBmutex);
        return IOBoardDataRW.registerState;
    }
    void set_register_state(uint32_t state)
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState = state;
        (void)UpdateIOBoardDataRW();
    }
    void set_field(uint16_t field, uint8_t value)
    {
        std::lock_guard lock(DBmutex);
        FieldStorage v{};
        v._Byte = value;
        ASSERT_EQ(SetFieldValue(field, &v, true, false), 0);
    }
    std::string message_log() const { return qvtest::read_file(root.at("/root/Message_Log/Message_Log.log")); }

    qvtest::SandboxRoot root;
    std::unique_ptr<qvtest::Wire> wire;
    uint16_t master = 0;
    bool open = false;
};

TEST_F(NetworkSlave, TheMasterFindsTheSlaveByItsNameAndTheSlavePrintsThroughIt)
{
    uint16_t link = 0;
    ASSERT_EQ(QVP02GetLinkPortHandle(master, &link), 0);
    uint8_t pid = 0;
    char name[16] = {};
    ASSERT_EQ(QVPGetProductInformation(link, kSlave, &pid, name), 0);
    EXPECT_EQ(pid, 2);
    EXPECT_STREQ(name, "QVRKxNet:017");
    EXPECT_TRUE(netfakes::QVRKxNetPrinter) << "a slave prints through its master";
    EXPECT_TRUE(netfakes::QVRKxNetMasterOnline);
}

// The network's requests of another length than their own are answered
// [218]: nothing is kept, written or settled.
TEST_F(NetworkSlave, RequestsOfTheWrongLengthAreAnswered218)
{
    set_word(0x11);
    set_register_state(REG_PRINTING | REG_TICKET_PENDING);
    const Bytes cases[] = {
        {0x70},    {0x70, 0x81, 0}, {0x71, 0x81, 0, 0, 1}, {0x71, 0x81, 0, 0, 1, 1, 0},
        {0x72, 0}, {0x73},          {0x73, 0, 0},          {0x74, 0},
    };
    for (const auto& request : cases) {
        SCOPED_TRACE(testing::PrintToString(request));
        EXPECT_EQ(ask(request), Bytes{218});
    }
    EXPECT_EQ(word(), 0x11u);
    EXPECT_EQ(netfakes::QVRKxNetPRNStatus, 0x60) << "no printer status kept";
    EXPECT_EQ(register_state(), REG_PRINTING | REG_TICKET_PENDING);
}

TEST_F(NetworkSlave, TheWordGoesBigEndianAndThePrinterStatusIsKept)
{
    set_word(0x12345678);
    EXPECT_EQ(ask({0x70, 0x81}), (Bytes{0, 0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(netfakes::QVRKxNetPRNStatus, 0x81);
    uint32_t status = 0;
    ASSERT_EQ(QVP02KxGetSlaveStatus(master, kSlave, 0x60, &status, 1), 0);
    EXPECT_EQ(status, 0x12345678u);
    EXPECT_EQ(netfakes::QVRKxNetPRNStatus, 0x60);
    ASSERT_EQ(QVP02KxSetSlaveStatus(master, kSlave, 0x88, 0x00000010, 1), 0);
    EXPECT_EQ(word(), 0x10u) << "a word with no ticket ended is taken as it is";
    EXPECT_EQ(netfakes::QVRKxNetPRNStatus, 0x88);
}

// The word the master writes settles the ticket whose printed or failed bit
// it sets, each kind as it should.
TEST_F(NetworkSlave, AWordThatReportsATicketEndedSettlesIt)
{
    constexpr uint32_t kBoth = REG_PRINTING | REG_TICKET_PENDING;
    struct Case {
        const char* what;
        uint32_t before, sent, after;
        uint32_t stateAfter;   // of REG_PRINTING | REG_TICKET_PENDING, both set before
        uint8_t printerAfter;  // sent with 0xFF
        bool pauseAfter;       // PauseOnError set before
        int shiftsClosed;
        bool logged;
        uint8_t ticketRequired;  // field 37: 0 Yes, 1 No
    };
    const Case cases[] = {
        {"delivery ticket printed", 0x1, 0x101, 0x100, 0, 0xFE, true, 0, true, 0},
        {"delivery ticket failed", 0x1, 0x10001, 0x10000, REG_TICKET_PENDING, 0xFE, true, 0, false, 0},
        {"duplicate printed", 0x102, 0x302, 0x100, REG_TICKET_PENDING, 0xFE, true, 0, true, 0},
        {"shift ticket printed", 0x4, 0x404, 0, REG_TICKET_PENDING, 0xFD, false, 1, true, 0},
        {"shift ticket failed, one required", 0x4, 0x40004, 0, REG_TICKET_PENDING, 0xFD, false, 0, false, 0},
        {"shift ticket failed, none required", 0x4, 0x40004, 0, REG_TICKET_PENDING, 0xFD, false, 1, false, 1},
        {"shift ticket with the operator's answer", 0x4, 0xE0000404, 0, REG_TICKET_PENDING, 0xFD, false, 1, true, 0},
        {"calibration ticket printed", 0x8, 0x808, 0, REG_TICKET_PENDING, 0xFB, false, 0, true, 0},
        {"user text printed", 0x10, 0x1010, 0, REG_TICKET_PENDING, 0xF7, true, 0, true, 0},
        {"log printout failed", 0x20, 0x200020, 0, REG_TICKET_PENDING, 0xF7, false, 0, false, 0},
        {"user text printed, a shift ticket still waiting", 0x14, 0x1014, 0x4, kBoth, 0xF7, true, 0, true, 0},
        // Bits already settled come back with the word of another ticket:
        // they settle nothing again.
        {"a printed delivery ticket handed back", 0x104, 0x20000104, 0x20000104, kBoth, 0xFF, true, 0, false, 0},
        {"no ticket ended", 0x14, 0x14, 0x14, kBoth, 0xFF, true, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_field(QVRF_TicketRequired, c.ticketRequired);
        set_word(c.before);
        set_register_state(kBoth);
        netfakes::PauseOnError = true;
        const int closed = netfakes::ShiftsClosed();
        const size_t logged = count_of(message_log(), kFinished);
        Bytes request = {0x71,           0xFF, uint8_t(c.sent >> 24), uint8_t(c.sent >> 16), uint8_t(c.sent >> 8),
                         uint8_t(c.sent)};
        ASSERT_EQ(ask(request), Bytes{0});
        EXPECT_EQ(word(), c.after);
        EXPECT_EQ(register_state(), c.stateAfter);
        EXPECT_EQ(netfakes::QVRKxNetPRNStatus, c.printerAfter);
        EXPECT_EQ(netfakes::PauseOnError, c.pauseAfter);
        EXPECT_EQ(netfakes::ShiftsClosed() - closed, c.shiftsClosed);
        EXPECT_EQ(count_of(message_log(), kFinished) - logged, c.logged ? 1u : 0u);
    }
}

TEST_F(NetworkSlave, TheTicketLayoutIsTheSlavesOwnFields)
{
    set_field(QVRF_DeliveryTicket, 5);
    set_field(QVRF_BlankLinesBeforeTicket, 3);
    set_field(QVRF_BlankLinesAfterTicket, 4);
    EXPECT_EQ(ask({0x72}), (Bytes{0, 5, 3, 4}));
    QVRKxTicketDetails details{};
    ASSERT_EQ(QVP02KxGetTicketDetails(master, kSlave, &details, 1), 0);
    EXPECT_EQ(details.ticket, 5);
    EXPECT_EQ(details.before, 3);
    EXPECT_EQ(details.after, 4);
}

// The lines of the tickets kept in the image, as a host reads them with
// 0x2E/0x2F, on the same reading positions; the user text in one line of at
// most 37 bytes.
TEST_F(NetworkSlave, TicketLinesAreReadAsAHostReadsThem)
{
    {
        std::lock_guard lock(DBmutex);
        std::memset(NVSRAM.deliveryTicket, 0, sizeof NVSRAM.deliveryTicket);
        std::strcpy(NVSRAM.deliveryTicket[0], "FIRST");
        std::strcpy(NVSRAM.deliveryTicket[1], "LAST");
        NVSRAM.deliveryTicketStatus = 2;
        std::memset(NVSRAM.userText, 'U', sizeof NVSRAM.userText);
        NVSRAM.userTextLength = 50;
        NVSRAM.userTextStatus = 2;
    }
    const auto line = [](const std::string& text) {
        Bytes b = {0, uint8_t(text.size())};
        b.insert(b.end(), text.begin(), text.end());
        return b;
    };
    EXPECT_EQ(ask({0x74}), Bytes{34}) << "no ticket chosen";
    EXPECT_EQ(ask({0x73, 7}), Bytes{34}) << "no ticket 7";
    EXPECT_EQ(ask({0x73, 0}), line("FIRST"));
    EXPECT_EQ(ask({0x74}), line("LAST"));
    EXPECT_EQ(ask({0x74}), Bytes{125});
    EXPECT_EQ(ask({0x74}), Bytes{34}) << "the reading ended";
    EXPECT_EQ(ask({0x73, 3}), line(std::string(37, 'U'))) << "the user text as one line";
    EXPECT_EQ(ask({0x74}), Bytes{125});
    set_register_state(REG_DELIVERY_ACTIVE);
    EXPECT_EQ(ask({0x73, 0}), Bytes{121}) << "the delivery ticket while a delivery is open";
    EXPECT_EQ(ask({0x73, 1}), Bytes{125}) << "no shift ticket kept";
}

TEST_F(NetworkSlave, OtherRequestsAreServedAsForAHost)
{
    EXPECT_EQ(ask({0x01}), Bytes{0});
    const Bytes version = ask({0x26});
    ASSERT_EQ(version.size(), 4u);
    EXPECT_EQ(version[2], 0x01);
    EXPECT_EQ(version[3], 0x70);
    uint8_t rc = 0;
    EXPECT_TRUE(ask({0x55, 1}, &rc).empty());
    EXPECT_EQ(rc, QVP_RC_NOT_SERVED) << "an unknown code: no data, status 0x40";
}

// Ten seconds without a request: the master is gone. The printer is reported
// not available, the requests that waited for it dropped and the register
// no longer counts as printing; a request brings the master back.
TEST_F(NetworkSlave, AMasterSilentForTenSecondsIsTakenForGone)
{
    set_word(0x10);
    set_register_state(REG_PRINTING | REG_TICKET_PENDING);
    netfakes::PauseOnError = true;
    ASSERT_EQ(ask({0x70, 0x00}), (Bytes{0, 0, 0, 0, 0x10}));
    EXPECT_TRUE(netfakes::QVRKxNetMasterOnline);
    ASSERT_TRUE(qvtest::wait_until([] { return !netfakes::QVRKxNetMasterOnline; }));
    EXPECT_EQ(word(), 0u);
    EXPECT_EQ(netfakes::QVRKxNetPRNStatus, 0x60);
    EXPECT_EQ(register_state(), REG_TICKET_PENDING);
    EXPECT_FALSE(netfakes::PauseOnError);
    ASSERT_EQ(ask({0x70, 0x00}), (Bytes{0, 0, 0, 0, 0}));
    EXPECT_TRUE(netfakes::QVRKxNetMasterOnline);
}

TEST_F(NetworkSlave, TheShutdownTakesTheLinkAndTheNetworkPrinterAway)
{
    ShutdownQVRKxNetwork();
    EXPECT_FALSE(netfakes::QVRKxNetPrinter);
    EXPECT_EQ(QVRKxNetPortIX, 10);
    uint8_t rc = 0;
    EXPECT_TRUE(ask({0x70, 0}, &rc).empty());
    EXPECT_EQ(rc, QVP_RC_NO_ANSWER);
}

}  // namespace
