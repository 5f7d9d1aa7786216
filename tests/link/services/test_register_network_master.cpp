// The register network's master in the register's records, against slaves
// played by a responder that speaks raw frames on COM2 (tests/link/protocol/
// raw_responder.h): each slave keeps a network print word that the master
// reads (0x70) and writes (0x71), a ticket layout (0x72) and ticket lines
// (0x73, 0x74), and takes back its request bit once the master reports the
// ticket printed or failed. The printer is played by the fakes of
// network_printer_fakes.h. Judged by what the slaves were asked and told, and
// by what reached the printer.
#include "fields/records/persistent_records.h"
#include "link/services/host_link.h"
#include "link/services/register_network.h"
#include "tests/link/protocol/link_test_support.h"
#include "tests/link/protocol/raw_responder.h"
#include "tests/link/services/network_printer_fakes.h"
#include "tests/link/services/service_call_fakes.h"
#include "tests/link/services/service_test_support.h"
#include "tests/support/sandbox_root.h"
#include "tests/support/thread_state.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>

namespace {

using Bytes = qvtest::Bytes;
using Request = qvtest::RawResponder::Request;
using Lines = std::vector<std::string>;

constexpr uint8_t kSlave = 17;
constexpr uint8_t kOtherSlave = 19;
constexpr uint8_t kSilentSlave = 18;
constexpr uint16_t kNetworkService = 7;

constexpr uint32_t kGoOn = 0x40000000;
constexpr uint32_t kGiveUp = 0x80000000;
constexpr uint32_t kPaused = 0x20000000;

// One slave as the master sees it on the line.
struct Slave {
    uint32_t word = 0;
    Bytes details = {1, 0, 0};  // ticket format, blank lines before, after
    std::map<uint8_t, Lines> tickets;
    int selected = -1;
    size_t next = 0;
    uint32_t decision = 0;  // the operator's answer to a pause
    bool mute = false;
    // Falls silent after serving this many line requests (0 never).
    int muteAfterLines = 0;
    int lines = 0;
    std::vector<uint8_t> told;      // the printer status of each 0x70
    std::vector<uint32_t> written;  // the word of each 0x71
    std::vector<Bytes> asked;       // every request heard, in order
    std::vector<Bytes> unheard;     // and those that came while it was silent
};

Bytes be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

class Slaves {
public:
    Slave& operator[](uint8_t node) { return slaves_[node]; }
    std::mutex& mutex() { return mutex_; }
    // A copy of one slave as it is now.
    Slave get(uint8_t node)
    {
        std::lock_guard lock(mutex_);
        return slaves_[node];
    }
    Bytes answer(const Request& r)
    {
        std::lock_guard lock(mutex_);
        Slave& s = slaves_[r.to];
        if (s.mute) {
            s.unheard.push_back(r.data);
            return {};
        }
        s.asked.push_back(r.data);
        const auto& d = r.data;
        switch (d[0]) {
        case 0x70: {
            s.told.push_back(d.size() > 1 ? d[1] : 0);
            Bytes a = {0};
            const Bytes w = be32(s.word);
            a.insert(a.end(), w.begin(), w.end());
            return a;
        }
        case 0x71: {
            const uint32_t w = uint32_t(d[2]) << 24 | uint32_t(d[3]) << 16 | uint32_t(d[4]) << 8 | d[5];
            s.written.push_back(w);
            s.word = w;
            if ((w & kPaused) && s.decision) {
                s.word |= s.decision;
                if (s.decision == kGoOn)
                    netfakes::PrinterStatus = 0;
            }
            // A ticket reported printed or failed is no longer asked for.
            for (int k = 0; k < 6; ++k)
                if (w & ((0x100u | 0x10000u) << k))
                    s.word &= ~(1u << k);
            return {0};
        }
        case 0x72: return {0, s.details[0], s.details[1], s.details[2]};
        case 0x73:
            s.selected = d[1] <= 4 ? d[1] : -1;
            s.next = 0;
            [[fallthrough]];
        case 0x74: {
            if (s.selected < 0)
                return {34};
            if (s.muteAfterLines && ++s.lines == s.muteAfterLines)
                s.mute = true;
            const Lines& lines = s.tickets[uint8_t(s.selected)];
            if (s.next >= lines.size()) {
                s.selected = -1;
                return {125};
            }
            const std::string& line = lines[s.next++];
            Bytes a = {0, uint8_t(line.size())};
            a.insert(a.end(), line.begin(), line.end());
            return a;
        }
        case 0x29: return {0};
        default: return {0, 0x21, 'S', 0};
        }
    }

private:
    std::mutex mutex_;
    std::map<uint8_t, Slave> slaves_;
};

class NetworkMaster : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qvtest::own_ipc_namespace()) << "the tests need to be root";
        qvtest::start_cleared_records();
        netfakes::HandDown();
        servicefakes::HandDown();
        responder = std::make_unique<qvtest::RawResponder>(root.path(), "/dev/ttyUSB2", kSlave);
        responder->also_answer_as(kOtherSlave);
        responder->handle_with([this](const Request& r) { return slaves.answer(r); });
    }
    void TearDown() override
    {
        ShutdownQVRKxNetwork();
        ShutdownQVPHost();
    }
    // The master's records: its slaves, ticket printing and pass-through
    // (Yes 0, No 1), COM2 for the network; then the network started.
    void start(std::vector<uint8_t> nodes, uint8_t ticketPrinting = 0, uint8_t passThrough = 1)
    {
        configure(nodes, ticketPrinting, passThrough);
        SetupQVRKxNetwork();
    }
    void configure(std::vector<uint8_t> nodes, uint8_t ticketPrinting, uint8_t passThrough)
    {
        {
            std::lock_guard lock(DBmutex);
            IOBoardDataRW.registerState = 0;
            ASSERT_EQ(UpdateIOBoardDataRW(), 0);
            SystemDataRW.KxNetRole = 0;
            SystemDataRW.KxNetNumSlaves = static_cast<uint8_t>(nodes.size());
            for (size_t i = 0; i < nodes.size(); ++i)
                SystemDataRW.KxNetSlaveNode[i] = nodes[i];
            SystemDataRW.KxNetTicketPrinting = ticketPrinting;
            SystemDataRW.KxNetPassThroughQVP = passThrough;
            SystemDataRW.Port[2].serviceIX = kNetworkService;
            // A time-out a busy machine cannot miss; one transmission.
            SystemDataRW.Port[2].timeout = 1000;
            SystemDataRW.Port[2].retries = 0;
            ASSERT_EQ(UpdateSystemDataRW(), 0);
        }
    }
    // The request codes a slave was asked, without the status polls.
    std::vector<uint8_t> codes(uint8_t node, bool withPolls = false)
    {
        std::vector<uint8_t> out;
        for (const auto& r : slaves.get(node).asked)
            if (withPolls || r[0] != 0x70)
                out.push_back(r[0]);
        return out;
    }
    bool written_with(uint8_t node, uint32_t bits)
    {
        for (uint32_t w : slaves.get(node).written)
            if ((w & bits) == bits)
                return true;
        return false;
    }
    bool polled_more_than(uint8_t node, size_t times) { return slaves.get(node).told.size() > times; }
    // The slave was polled again after the last word written to it: the
    // cycle that wrote the word, and gave the printer back, has ended.
    bool polled_after_last_word(uint8_t node)
    {
        const Slave s = slaves.get(node);
        const auto word = std::find_if(s.asked.rbegin(), s.asked.rend(), [](const Bytes& r) { return r[0] == 0x71; });
        return word != s.asked.rend() && word != s.asked.rbegin() && s.asked.back()[0] == 0x70;
    }
    // The printer's holders as the network left them (PRNaccess,
    // PRNmasterStatusMask, QVRKxNetSlaveTicket), read under the printer lock.
    struct Holders {
        int access;
        int mask;
        bool slaveTicket;
    };
    Holders holders()
    {
        std::lock_guard lock(netfakes::PRNmutex);
        return {netfakes::PRNaccess, netfakes::PRNmasterStatusMask, netfakes::QVRKxNetSlaveTicket};
    }

    qvtest::SandboxRoot root;
    Slaves slaves;
    std::unique_ptr<qvtest::RawResponder> responder;
};

TEST_F(NetworkMaster, AWaitingDeliveryTicketIsPrintedLineByLine)
{
    {
        std::lock_guard lock(slaves.mutex());
        slaves[kSlave].word = 0x1;
        slaves[kSlave].details = {4, 1, 2};
        slaves[kSlave].tickets[0] = {"FIRST", "SECOND", "LAST"};
    }
    start({kSlave});
    // The word goes to the slave before the printer is given back, and the
    // next cycle's poll after both: wait for that poll.
    ASSERT_TRUE(qvtest::wait_until([&] { return written_with(kSlave, 0x100) && polled_after_last_word(kSlave); }));
    EXPECT_EQ(netfakes::Printed(), (Lines{"\r\n", "FIRST", "SECOND", "LAST", "\r\n", "\r\n"}));
    const Slave s = slaves.get(kSlave);
    EXPECT_EQ(s.written, (std::vector<uint32_t>{0x101}));
    EXPECT_EQ(codes(kSlave), (std::vector<uint8_t>{0x29, 0x72, 0x73, 0x74, 0x74, 0x74, 0x71}))
        << "pump and print at the open, then the layout, the lines and the word";
    ASSERT_GE(s.told.size(), 2u);
    EXPECT_EQ(s.told[0], 0x00) << "polled with the printer's fault bits";
    EXPECT_EQ(s.told[1], 0x81) << "told while its delivery ticket prints";
    EXPECT_EQ(netfakes::PrintedUnder(), (std::vector<int>{0x6002, 0x6002, 0x6002, 0x6002, 0x6002, 0x6002}))
        << "every line printed with the printer held by the network";
    const Holders h = holders();
    EXPECT_EQ(h.access, 0) << "the printer given back";
    EXPECT_EQ(h.mask, 0);
    EXPECT_FALSE(h.slaveTicket);
}

TEST_F(NetworkMaster, TheDeliveryTicketGoesBeforeAShiftTicketOfTheSameSlave)
{
    {
        std::lock_guard lock(slaves.mutex());
        slaves[kSlave].word = 0x5;
        slaves[kSlave].tickets[0] = {"DELIVERY"};
        slaves[kSlave].tickets[1] = {"SHIFT"};
    }
    start({kSlave});
    ASSERT_TRUE(qvtest::wait_until([&] { return written_with(kSlave, 0x400); }));
    EXPECT_EQ(netfakes::Printed(), (Lines{"DELIVERY", "SHIFT"}));
    const Slave s = slaves.get(kSlave);
    ASSERT_EQ(s.written.size(), 2u);
    EXPECT_EQ(s.written[0], 0x105u);
    EXPECT_EQ(s.written[1], 0x504u);
}

// Two slaves with a user text each: the first found is printed, the other
// is told meanwhile that the printer is not for it, and its turn comes next.
TEST_F(NetworkMaster, SlavesAreServedInTurnAndTheOthersToldThePrinterIsNotTheirs)
{
    {
        std::lock_guard lock(slaves.mutex());
        for (uint8_t node : {kSlave, kOtherSlave}) {
            slaves[node].word = 0x10;
            slaves[node].details = {1, 3, 3};
            slaves[node].tickets[3] = {"TEXT " + std::to_string(node)};
        }
    }
    start({kSlave, kOtherSlave});
    ASSERT_TRUE(qvtest::wait_until([&] { return written_with(kSlave, 0x1000) && written_with(kOtherSlave, 0x1000); }));
    const Lines printed = netfakes::Printed();
    ASSERT_EQ(printed.size(), 2u) << "a user text has no blank lines";
    const uint8_t first = printed[0] == "TEXT 17" ? kSlave : kOtherSlave;
    const uint8_t second = first == kSlave ? kOtherSlave : kSlave;
    EXPECT_EQ(printed[1], "TEXT " + std::to_string(second));
    const Slave waiting = slaves.get(second);
    EXPECT_NE(std::find(waiting.told.begin(), waiting.told.end(), 0x60), waiting.told.end())
        << "told 0x60 while the other slave's text printed";
    const Slave served = slaves.get(first);
    EXPECT_NE(std::find(served.told.begin(), served.told.end(), 0x88), served.told.end());
}

// The register's own printing holds the printer: a shift ticket of a slave
// waits for it, a delivery ticket fails at once.
TEST_F(NetworkMaster, ThePrinterHeldByTheRegistersOwnPrinting)
{
    netfakes::PRNaccess = 0x01;
    {
        std::lock_guard lock(slaves.mutex());
        slaves[kSlave].word = 0x4;
        slaves[kSlave].tickets[1] = {"SHIFT"};
        slaves[kOtherSlave].word = 0x1;
        slaves[kOtherSlave].tickets[0] = {"DELIVERY"};
    }
    start({kSlave, kOtherSlave});
    ASSERT_TRUE(qvtest::wait_until([&] { return written_with(kOtherSlave, 0x10000); }));
    EXPECT_EQ(slaves.get(kOtherSlave).written, (std::vector<uint32_t>{0x10001})) << "failed at once";
    ASSERT_TRUE(qvtest::wait_until([&] { return polled_more_than(kSlave, 3); }));
    EXPECT_TRUE(slaves.get(kSlave).written.empty()) << "the shift ticket waits";
    EXPECT_TRUE(netfakes::Printed().empty());
    EXPECT_EQ(netfakes::PRNaccess, 0x01) << "the register's printing keeps the printer";
    {
        std::lock_guard lock(netfakes::PRNmutex);
        netfakes::PRNaccess = 0;
    }
    ASSERT_TRUE(qvtest::wait_until([&] { return written_with(kSlave, 0x400); }));
    EXPECT_EQ(netfakes::Printed(), (Lines{"SHIFT"}));
}

// A line the printer refuses fails the ticket, whatever the printer's code,
// also one that is the slaves' "no line left" (125).
TEST_F(NetworkMaster, ALineThePrinterRefusesFailsTheTicket)
{
    {
        std::lock_guard lock(slaves.mutex());
        slaves[kSlave].word = 0x1;
        slaves[kSlave].tickets[0] = {"FIRST", "LAST"};
    }
    netfakes::PrintRc = 125;
    start({kSlave});
    ASSERT_TRUE(qvtest::wait_until([&] { return !slaves.get(kSlave).written.empty(); }));
    EXPECT_EQ(slaves.get(kSlave).written.front(), 0x10001u) << "reported failed, not printed";
    EXPECT_TRUE(netfakes::Printed().empty());
}

// A printer fault during a shift ticket pauses it for the slave's operator:
// going on prints the line that met the fault again; giving up fails the
// ticket. A fault during a delivery ticket fails it at once.
TEST_F(NetworkMaster, APrinterFaultPausesAShiftTicketUntilTheSlaveDecides)
{
    struct Case {
        const char* what;
        uint32_t word;
        uint8_t ticket;
        uint32_t decision;
        Lines printed;
        uint32_t last;
        bool pausedFirst;
    };
    const Case cases[] = {
        {"shift, go on", 0x4, 1, kGoOn, {"A", "B", "B", "C"}, 0x404, true},
        {"shift, give up", 0x4, 1, kGiveUp, {"A", "B"}, 0x40004, true},
        {"calibration, go on", 0x8, 2, kGoOn, {"A", "B", "B", "C"}, 0x808, true},
        {"delivery ticket", 0x1, 0, kGoOn, {"A", "B"}, 0x10001, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShutdownQVRKxNetwork();
        netfakes::HandDown();
        netfakes::FaultAfterPrints = 2;
        {
            std::lock_guard lock(slaves.mutex());
            slaves[kSlave] = Slave{};
            slaves[kSlave].word = c.word;
            slaves[kSlave].decision = c.decision;
            slaves[kSlave].tickets[c.ticket] = {"A", "B", "C"};
        }
        start({kSlave});
        ASSERT_TRUE(qvtest::wait_until([&] {
            return !slaves.get(kSlave).written.empty() && (slaves.get(kSlave).written.back() & 0x3F3F00) != 0;
        }));
        EXPECT_EQ(netfakes::Printed(), c.printed);
        const Slave s = slaves.get(kSlave);
        EXPECT_EQ(s.written.back(), c.last);
        const bool paused = !s.written.empty() && (s.written.front() & kPaused);
        EXPECT_EQ(paused, c.pausedFirst);
        if (c.pausedFirst) {
            EXPECT_EQ(s.written.front(), c.word | kPaused);
            const auto pause =
                std::find_if(s.asked.begin(), s.asked.end(), [](const Bytes& r) { return r[0] == 0x71; });
            ASSERT_NE(pause, s.asked.end());
            EXPECT_EQ((*pause)[1], 0x40 | (c.ticket == 2 ? 0x84 : 0x82)) << "the slave is told of the fault";
        }
        if (c.decision == kGoOn && c.pausedFirst) {
            EXPECT_EQ(s.written[1], c.word) << "the decision bits cleared in the word sent back";
        }
    }
}

TEST_F(NetworkMaster, ADuplicateEndsWithTheBannerOfItsFormat)
{
    {
        std::lock_guard lock(slaves.mutex());
        slaves[kSlave].word = 0x102;
        slaves[kSlave].details = {6, 0, 0};
        slaves[kSlave].tickets[0] = {"COPY"};
    }
    start({kSlave});
    ASSERT_TRUE(qvtest::wait_until([&] { return written_with(kSlave, 0x200); }));
    EXPECT_EQ(netfakes::Printed(), (Lines{"COPY", "DUPLICATE 6\r\n"}));
    EXPECT_EQ(slaves.get(kSlave).written, (std::vector<uint32_t>{0x302}));
}

// A log printout with blank lines before asks for its first line once
// before them, and again after them.
TEST_F(NetworkMaster, ALogPrintoutAsksForItsFirstLineBeforeTheBlankLines)
{
    {
        std::lock_guard lock(slaves.mutex());
        slaves[kSlave].word = 0x20;
        slaves[kSlave].details = {1, 2, 1};
        slaves[kSlave].tickets[4] = {"LOG"};
    }
    start({kSlave});
    ASSERT_TRUE(qvtest::wait_until([&] { return written_with(kSlave, 0x2000); }));
    EXPECT_EQ(netfakes::Printed(), (Lines{"\r\n", "\r\n", "LOG", "\r\n"}));
    std::vector<Bytes> lineRequests;
    for (const auto& r : slaves.get(kSlave).asked)
        if (r[0] == 0x73 || r[0] == 0x74)
            lineRequests.push_back(r);
    EXPECT_EQ(lineRequests, (std::vector<Bytes>{{0x73, 4}, {0x73, 4}, {0x74}}));
}

// A slave that never answers costs its time-outs each round and nothing
// more: the other slave is polled and served.
TEST_F(NetworkMaster, ASilentSlaveIsSkippedAndTheOtherServed)
{
    {
        std::lock_guard lock(slaves.mutex());
        slaves[kSlave].word = 0x10;
        slaves[kSlave].tickets[3] = {"HELLO"};
    }
    start({kSilentSlave, kSlave});
    ASSERT_TRUE(qvtest::wait_until([&] { return written_with(kSlave, 0x1000); }));
    EXPECT_EQ(netfakes::Printed(), (Lines{"HELLO"}));
    const size_t polls = slaves.get(kSlave).told.size();
    ASSERT_TRUE(qvtest::wait_until([&] { return polled_more_than(kSlave, polls + 1); })) << "the polling goes on";
}

// A slave that falls silent in the middle of its ticket: the ticket ends as
// failed and the printer is given back; once the slave answers again, its
// ticket, still asked for, is printed whole.
TEST_F(NetworkMaster, ASlaveThatFallsSilentMidTicketIsServedAgainOnceItAnswers)
{
    {
        std::lock_guard lock(slaves.mutex());
        slaves[kSlave].word = 0x4;
        slaves[kSlave].muteAfterLines = 2;
        slaves[kSlave].tickets[1] = {"A", "B", "C"};
    }
    start({kSlave});
    // The ticket given up, the master tries to tell the slave so, then polls
    // it again.
    ASSERT_TRUE(qvtest::wait_until([&] {
        const Slave s = slaves.get(kSlave);
        const auto failedWord = std::find_if(s.unheard.begin(), s.unheard.end(),
                                             [](const Bytes& r) { return r[0] == 0x71 && (r[3] & 0x04); });
        return failedWord != s.unheard.end()
            && std::find_if(failedWord, s.unheard.end(), [](const Bytes& r) { return r[0] == 0x70; })
            != s.unheard.end();
    }));
    EXPECT_FALSE(holders().slaveTicket);
    EXPECT_EQ(holders().access, 0) << "the printer given back";
    EXPECT_EQ(netfakes::Printed(), (Lines{"A", "B"}));
    {
        std::lock_guard lock(slaves.mutex());
        slaves[kSlave].mute = false;
        slaves[kSlave].muteAfterLines = 0;
    }
    ASSERT_TRUE(qvtest::wait_until([&] { return written_with(kSlave, 0x400); }));
    EXPECT_EQ(netfakes::Printed(), (Lines{"A", "B", "A", "B", "C"}));
}

// A stop while a ticket prints (the printer busy for good) ends the ticket:
// the slave is told it failed and the printer is given back.
TEST_F(NetworkMaster, AStopWhilePrintingEndsTheTicketAsFailed)
{
    netfakes::PrintRc = 96;
    {
        std::lock_guard lock(slaves.mutex());
        slaves[kSlave].word = 0x10;
        slaves[kSlave].tickets[3] = {"WAITING"};
    }
    start({kSlave});
    ASSERT_TRUE(qvtest::wait_until([&] { return codes(kSlave).size() >= 3; })) << "the ticket's first line fetched";
    ShutdownQVRKxNetwork();
    EXPECT_EQ(slaves.get(kSlave).written, (std::vector<uint32_t>{0x100010}));
    EXPECT_EQ(netfakes::PRNaccess, 0);
    EXPECT_FALSE(netfakes::QVRKxNetSlaveTicket);
    EXPECT_TRUE(qvtest::wait_until(
        [] { return qvtest::find_thread("QVRKxNetThread") == 0 && qvtest::find_thread("QVP02KxThread") == 0; }));
    EXPECT_EQ(QVP02Kxmh.load(), nullptr);
}

TEST_F(NetworkMaster, AMasterWithoutSlavesLeavesTheNetworkDown)
{
    start({});
    EXPECT_EQ(QVRKxNetPortIX, 10);
    EXPECT_EQ(QVP02Kxmh.load(), nullptr);
    EXPECT_TRUE(qvtest::wait_until(
        [] { return qvtest::find_thread("QVRKxNetThread") == 0 && qvtest::find_thread("QVP02KxThread") == 0; }));
}

// Without ticket printing the master polls nobody, but a host's request for
// a slave still goes through its link.
TEST_F(NetworkMaster, WithoutTicketPrintingTheMasterOnlyRelays)
{
    qvtest::Wire host(root.path());
    configure({kSlave}, 1, 0);
    SetupQVPHost();
    SetupQVRKxNetwork();
    EXPECT_NE(qvtest::find_thread("QVP02KxThread"), 0);
    EXPECT_EQ(qvtest::find_thread("QVRKxNetThread"), 0);
    uint16_t master = 0;
    ASSERT_EQ(QVPInstall(0, "HOST", 251, 0, 2, 0, 500, 0, nullptr, &master), 0);
    uint8_t rx[255];
    uint8_t len = 0;
    const uint8_t request[] = {0x20, 11};
    uint8_t rc = QVPSendRequest(master, kSlave, request, sizeof request, rx, &len);
    while (rc == 0 && len == 1 && rx[0] == QVP_QUEUED_ANSWER)
        rc = QVPCheckRequest(master, kSlave, rx, &len);
    (void)QVPUninstall(master);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(Bytes(rx, rx + len), (Bytes{0, 0x21, 'S', 0})) << "the slave's answer";
    EXPECT_EQ(codes(kSlave, true), (std::vector<uint8_t>{0x29, 0x20})) << "no poll, the relayed request";
}

}  // namespace
