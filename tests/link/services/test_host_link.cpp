// The host link in the register's own records, judged on the wire by a host
// at the other end: the product information, the field parameter tables
// against the catalogue, fields in their wire form under the security rule,
// commands handed to delivery control, prints that wait for a busy printer,
// the tickets and the host transaction file, the status words, host mode and
// its watchdog, node changes and bad input. The layers above are fakes that
// record what reached them.
#include "delivery/control/register_state.h"
#include "fields/access/field_access.h"
#include "fields/access/field_catalogue.h"
#include "fields/access/register_product_accessors.h"
#include "fields/access/register_settings_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/os/ticks.h"
#include "link/protocol/request_library.h"
#include "link/services/host_link.h"
#include "link/services/host_transaction_file.h"
#include "tests/link/services/host_link_fixture.h"
#include "tests/link/services/host_transaction_samples.h"
#include "tests/link/services/service_call_fakes.h"

#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <mutex>
#include <string>

namespace {

using qvtest::Bytes;
using qvtest::kRegisterNode;
using servicefakes::CallsOf;
using Strings = std::vector<std::string>;

class HostLink : public qvtest::HostLinkTest {
protected:
    static void set_state(uint32_t registerState)
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState = registerState;
    }
    static void set_field(uint16_t field, uint32_t value)
    {
        FieldStorage v{};
        v._uLong = value;
        ASSERT_EQ(SetFieldValue(field, &v, true, false), 0) << "field " << field;
    }
    static std::string text_of(uint16_t field)
    {
        FieldStorage v{};
        EXPECT_EQ(GetFieldValue(field, &v, false), 0);
        return v._Text;
    }
    // The machine status byte the register answers with now.
    uint8_t ms() { return ask({0x26}).at(1); }
};

Bytes text_bytes(const std::string& text, bool terminated = true)
{
    Bytes b(text.begin(), text.end());
    if (terminated)
        b.push_back(0);
    return b;
}

Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(HostLink, ProductInformationAndTheFieldTablesOfTheCatalogue)
{
    EXPECT_EQ(ask({0x00}), concat({0, 2}, text_bytes("KD7000a1.00.00")));
    EXPECT_EQ(ask({0x00}).size(), 17u);

    struct Table {
        uint8_t code;
        uint16_t fields;
    };
    for (const Table t : {Table{0x7A, 445}, Table{0x7B, 133}, Table{0x7F, 100}}) {
        for (uint8_t kind = 0; kind < 3; ++kind) {
            Bytes all;
            uint8_t block = 0;
            for (;; ++block) {
                const Bytes a = ask({t.code, kind, block});
                ASSERT_FALSE(a.empty());
                if (a[0] == 43)
                    break;
                ASSERT_EQ(a[0], 0);
                all.insert(all.end(), a.begin() + 2, a.end());
            }
            ASSERT_EQ(all.size(), t.fields) << "code " << int(t.code) << " kind " << int(kind);
            EXPECT_EQ(block, (t.fields + 252) / 253);
            for (uint16_t f = 0; f < t.fields; ++f) {
                uint8_t want = 0;
                if (kind == 0)
                    ASSERT_EQ(GetFieldType(f, &want), 0);
                else if (kind == 1)
                    ASSERT_EQ(GetFieldSize(f, &want), 0);
                else
                    ASSERT_EQ(GetFieldSecurity(f, reinterpret_cast<int8_t*>(&want)), 0);
                ASSERT_EQ(all[f], want) << "code " << int(t.code) << " kind " << int(kind) << " field " << f;
            }
        }
    }
    EXPECT_EQ(ask({0x7A, 1, 1}).size(), 192u + 2) << "block 1 covers fields 253-444";
    EXPECT_EQ(ask({0x7A, 3, 0}), Bytes{212}) << "an unknown kind";
    EXPECT_EQ(ask({0x7A, 0, 2}), Bytes{43});
}

// A host that opens the register with the request library reads the same
// tables and finds the register by its product information.
TEST_F(HostLink, TheRequestLibraryOpensTheRegister)
{
    ASSERT_EQ(QVPUninstall(host), 0);
    uint16_t ix = 0;
    ASSERT_EQ(QVP02Open(qvtest::kHostNode, 0, 1, 0, 500, 1, false, nullptr, kRegisterNode, kRegisterNode, &ix), 0);
    uint16_t count = 0;
    ASSERT_EQ(QVP02GetNumFields(ix, &count), 0);
    EXPECT_EQ(count, 445);
    int8_t security = 0;
    ASSERT_EQ(QVP02GetFieldSecurity(ix, 17, &security), 0);
    EXPECT_EQ(security, 3);
    char name[QVP02_MAX_VALUE] = {};
    uint8_t devStatus = 0;
    char diesel[65] = "DIESEL";
    ASSERT_EQ(SetFieldValue(QVRF_ProductName, diesel, true, false), 0);
    ASSERT_EQ(QVP02GetField(ix, kRegisterNode, QVRF_ProductName, name, &devStatus, 1), 0);
    EXPECT_STREQ(name, "DIESEL");
    EXPECT_EQ(QVP02Close(ix), 0);
    host = 0xFFFF;
}

// Field values travel in their wire form: texts with their zero while it
// fits, numbers most significant byte first. The short requests reach fields
// 0-240 only.
TEST_F(HostLink, FieldsTravelInTheirWireForm)
{
    char diesel[65] = "DIESEL";
    ASSERT_EQ(SetFieldValue(QVRF_ProductName, diesel, true, false), 0);
    {
        std::lock_guard lock(DBmutex);
        CalibrationDataRO.grossTotal = 0x01020304;
    }
    const uint8_t status = ms();
    struct Case {
        const char* what;
        Bytes request, answer;
    };
    const Case cases[] = {
        {"a text with its zero", {0x20, 11}, concat({0, status}, text_bytes("DIESEL"))},
        {"the same by the long request", {0x40, 0, 11}, concat({0, status}, text_bytes("DIESEL"))},
        {"a volume, most significant byte first", {0x40, 0, 17}, {0, status, 1, 2, 3, 4}},
        {"field 241 is past the short request", {0x20, 241}, {33}},
        {"445 is no field", {0x40, 0x01, 0xBD}, {33}},
        {"a number without a field", {0x40, 0, 9}, {118}},
        {"a short request of the wrong length", {0x20, 11, 0}, {218}},
        {"a long request of the wrong length", {0x40, 11}, {218}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask(c.request), c.answer) << c.what;
    const Bytes served = ask({0x40, 0, 241});
    ASSERT_FALSE(served.empty());
    EXPECT_NE(served[0], 33) << "field 241 through 0x40 is served";
}

// A write is checked against the security level, the field's class and its
// length rule before anything is written; what is written is stored and the
// screens are told.
TEST_F(HostLink, WritesFollowTheSecurityAndLengthRules)
{
    QVPFieldChanged = false;
    const uint8_t status = ms();
    struct Case {
        const char* what;
        Bytes request, answer;
        std::string productName;  // field 11 afterwards
    };
    const Case cases[] = {
        {"a text of class 1", concat({0x41, 0, 11}, text_bytes("PETROL")), {0, status}, "PETROL"},
        {"a text without its zero", concat({0x41, 0, 11}, text_bytes("KEROSENE", false)), {113}, "PETROL"},
        {"a text longer than the field", concat({0x41, 0, 11}, text_bytes(std::string(26, 'X'))), {113}, "PETROL"},
        {"the short request", concat({0x21, 11}, text_bytes("GAS")), {0, status}, "GAS"},
        {"field 241 by the short request", {0x21, 241, 0}, {33}, "GAS"},
        {"a class-3 field at level 1", {0x41, 0, 8, 1}, {35}, "GAS"},
        {"a value of the wrong size", {0x41, 0, 22, 0, 0, 1}, {35}, "GAS"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ask(c.request), c.answer) << c.what;
        EXPECT_EQ(text_of(QVRF_ProductName), c.productName) << c.what;
    }
    EXPECT_TRUE(QVPFieldChanged);
    EXPECT_EQ(NVSRAM.CalibrationDataRW[0].record.name, std::string("GAS")) << "written with commit";

    // At level 4 the class-3 fields take values of their size only.
    FactoryKeyMatched = true;
    EXPECT_EQ(ask({0x41, 0, 22, 0, 0, 1}), Bytes{113}) << "three bytes for a four-byte number";
    EXPECT_EQ(ask({0x41, 0, 22, 0, 0, 1, 0}).at(0), 0) << "sale number 256";
    FieldStorage sale{};
    ASSERT_EQ(GetFieldValue(QVRF_SaleNumber, &sale, false), 0);
    EXPECT_EQ(sale._sLong, 256);
    FactoryKeyMatched = false;
}

// The level a host is told and the writes it allows, by the register's state.
TEST_F(HostLink, TheSecurityLevelFollowsTheRegisterState)
{
    constexpr uint16_t kClass3 = 8;  // Residual
    constexpr uint16_t kClass8 = QVRF_AnalogTriggerIX;
    struct Case {
        const char* what;
        uint32_t registerState;
        bool factoryKey;
        uint32_t userSecurity;
        bool printer;
        uint8_t level;
        uint8_t class3Rc;
    };
    const Case cases[] = {
        {"idle and locked", 0, false, 0, false, 1, 35},
        {"unlocked", 0, false, 1, false, 2, 35},
        {"the seal open", 0x80000000, false, 0, false, 3, 0},
        {"the factory key", 0, true, 0, false, 4, 0},
        {"a delivery open, even at level 4", 0x2, true, 0, false, 0x84, 35},
        {"open and paused", 0xA, true, 0, false, 0, 35},
        {"a ticket owed with a printer", 0x4000, false, 1, true, 0x82, 35},
        {"a ticket owed without a printer", 0x4000, false, 1, false, 2, 35},
        {"a ticket owed at level 3", 0x80004000, false, 0, true, 3, 0},
    };
    set_field(QVRF_TicketRequired, 0);  // a ticket is required
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_state(c.registerState);
        FactoryKeyMatched = c.factoryKey;
        set_field(QVRF_UserSecurity, c.userSecurity);
        servicefakes::PrinterConnected = c.printer;
        EXPECT_EQ(ask({0x27}).at(2), c.level);
        EXPECT_EQ(ask({0x41, 0, kClass3, 1}).at(0), c.class3Rc);
        EXPECT_EQ(ask({0x41, 0x01, 0x36, 1}).at(0), 0) << "a navigation index is always written";
    }
    static_assert(kClass8 == 0x136);

    // Paused without a delivery cannot be: the flag goes, and it is said so.
    FactoryKeyMatched = false;
    set_field(QVRF_UserSecurity, 0);
    set_state(0x8);
    EXPECT_EQ(ask({0x27}).at(2), 1);
    EXPECT_EQ(IOBoardDataRW.registerState, 0u);
    EXPECT_TRUE(qvtest::wait_until(
        [this] { return message_log().find("The Puase flag is set incorrectly.") != std::string::npos; }));
}

// Commands reach delivery control; 3, 4 and 5 choose what the next print
// command prints, and each answer carries the machine status that follows.
TEST_F(HostLink, CommandsReachDeliveryControl)
{
    Strings shiftTickets;
    UpperLayerCalls fieldCalls{};
    fieldCalls.GetSecurityLevel = GetSecurityLevel;
    static Strings* recorded = nullptr;
    recorded = &shiftTickets;
    fieldCalls.PrintShiftTicket = [] {
        recorded->push_back("PrintShiftTicket()");
        return uint8_t{0};
    };
    SetUpperLayerCalls(fieldCalls);
    set_field(QVRF_DefaultProduct, 3);

    struct Case {
        const char* what;
        uint32_t registerState;
        uint8_t command;
        uint8_t rc;
        uint8_t msHigh;  // bits 0x70 of the machine status after it
        const char* call;
    };
    const Case cases[] = {
        {"start with prompts", 0, 0, 0, 0x20, "IOStartDeliveryWithPrompts(3)"},
        {"pause", 0x2, 1, 0, 0x00, "IOPauseDelivery()"},
        {"end an open delivery", 0x2, 2, 0, 0x00, "IOEndDelivery()"},
        {"end without a delivery reprints", 0, 2, 0, 0x20, "PrintLastDeliveryTicket()"},
        {"calibration print mode", 0, 3, 0, 0x30, nullptr},
        {"then print", 0, 6, 0, 0x20, "PrintCalibrationTicket()"},
        {"shift print mode", 0, 4, 0, 0x40, nullptr},
        {"then print clears the shift", 0, 6, 0, 0x20, nullptr},
        {"mode 5 is calibration", 0, 5, 0, 0x30, nullptr},
        {"and prints it", 0, 6, 0, 0x20, "PrintCalibrationTicket()"},
        {"print with no mode reprints", 0, 6, 0, 0x20, "PrintLastDeliveryTicket()"},
        {"no command 7", 0, 7, 36, 0x20, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_state(c.registerState);
        servicefakes::ClearCalls();
        const Bytes a = ask({0x24, c.command});
        ASSERT_EQ(a.size(), 2u);
        EXPECT_EQ(a[0], c.rc);
        EXPECT_EQ(a[1] & 0x70, c.msHigh);
        Strings delivery;
        for (const auto& call : servicefakes::Calls())
            if (call.rfind("ReadPrinterStatus", 0) != 0)
                delivery.push_back(call);
        EXPECT_EQ(delivery, c.call ? Strings{c.call} : Strings{});
    }
    EXPECT_EQ(shiftTickets, Strings{"PrintShiftTicket()"}) << "only the print after mode 4 closes the shift";

    // A start that needs a customer ID waits until one was entered.
    set_state(0);
    set_field(QVRF_UseCustomerID, 1);
    servicefakes::ClearCalls();
    EXPECT_EQ(ask({0x24, 0}).at(0), 127);
    EXPECT_TRUE(CallsOf("IOStartDelivery").empty());
    SetUpperLayerCalls(UpperLayerCalls{});
}

// A print that finds the printer busy waits for the host's check and is
// printed then; an abort drops it. The host here is the request library.
TEST_F(HostLink, APrintForABusyPrinterWaitsForTheHostsCheck)
{
    ASSERT_EQ(QVPUninstall(host), 0);
    host = 0xFFFF;
    uint16_t ix = 0;
    ASSERT_EQ(QVP02Open(qvtest::kHostNode, 0, 1, 0, 500, 1, false, nullptr, kRegisterNode, kRegisterNode, &ix), 0);

    servicefakes::PrinterStatus = 0x80;
    EXPECT_EQ(QVP02Print(ix, kRegisterNode, "HELLO", 5, 0), QVP02_RC_QUEUED);
    EXPECT_TRUE(CallsOf("PrintUserText").empty());
    EXPECT_EQ(QVP02CheckRequest(ix, kRegisterNode), QVP02_RC_QUEUED) << "still busy: queued again";
    servicefakes::PrinterStatus = 0;
    EXPECT_EQ(QVP02CheckRequest(ix, kRegisterNode), 0) << "the check prints the kept text";
    EXPECT_EQ(CallsOf("PrintUserText"), Strings{"PrintUserText(HELLO, 5, 0)"});

    servicefakes::PrinterStatus = 0x80;
    EXPECT_EQ(QVP02Print(ix, kRegisterNode, "WORLD", 5, 0), QVP02_RC_QUEUED);
    (void)QVP02AbortRequest(ix, kRegisterNode);
    servicefakes::PrinterStatus = 0;
    uint8_t rx[255];
    uint8_t len = 0;
    const uint8_t check = 0x7D;
    EXPECT_EQ(QVP02SendRequest(ix, kRegisterNode, &check, 1, rx, &len), QVP_RC_NOT_QUEUED)
        << "after the abort a check finds nothing waiting";
    EXPECT_EQ(CallsOf("PrintUserText").size(), 1u) << "the aborted text is not printed";

    // The printer itself finds itself busy: the same road.
    servicefakes::PrintUserTextRc = 96;
    EXPECT_EQ(QVP02Print(ix, kRegisterNode, "AGAIN", 5, 0), QVP02_RC_QUEUED);
    servicefakes::PrintUserTextRc = 0;
    EXPECT_EQ(QVP02CheckRequest(ix, kRegisterNode), 0);
    EXPECT_EQ(CallsOf("PrintUserText").back(), "PrintUserText(AGAIN, 5, 0)");
    EXPECT_EQ(QVP02Close(ix), 0);
}

// Two hosts on two ports, each with a print waiting for the busy printer:
// each host's check prints its own text, not the one the other host left
// waiting last. (The link hands the requests on as served here: the
// pre-check, then the request.)
TEST_F(HostLink, APrintWaitingOnOnePortKeepsItsOwnText)
{
    auto serve = [](uint16_t port, uint8_t code, const std::string& text = "") {
        Bytes request{code};
        request.insert(request.end(), text.begin(), text.end());
        uint8_t status = 0;
        ProcessQVPMessage(port, 2, qvtest::kHostNode, kRegisterNode, 0, static_cast<uint8_t>(request.size()),
                          request.data(), &status, nullptr, nullptr);
        EXPECT_EQ(status, 0) << "the check reaches the port's request processor";
        uint8_t answer[255];
        uint8_t size = 0;
        ProcessQVPMessage(port, 0, qvtest::kHostNode, kRegisterNode, 0, static_cast<uint8_t>(request.size()),
                          request.data(), &status, &size, answer);
        return Bytes(answer, answer + size);
    };
    constexpr uint16_t kFirstPort = 4, kSecondPort = 5;
    servicefakes::PrinterStatus = 0x80;
    EXPECT_EQ(serve(kFirstPort, 0x22, "FIRST"), Bytes{38});
    EXPECT_EQ(serve(kSecondPort, 0x22, "SECOND"), Bytes{38});
    servicefakes::PrinterStatus = 0;
    servicefakes::ClearCalls();
    EXPECT_EQ(serve(kFirstPort, 0x7D).at(0), 0);
    EXPECT_EQ(serve(kSecondPort, 0x7D).at(0), 0);
    EXPECT_EQ(CallsOf("PrintUserText"), (Strings{"PrintUserText(FIRST, 5, 0)", "PrintUserText(SECOND, 6, 0)"}));
}

TEST_F(HostLink, PrintAnswersByThePrintersState)
{
    const uint8_t status = ms();
    struct Case {
        const char* what;
        int printer;
        uint8_t printRc;
        size_t textSize;
        Bytes answer;
        size_t prints;
    };
    const Case cases[] = {
        {"printed", 0, 0, 5, {0, status}, 1},
        {"a fault", 0x10, 0, 5, {100, status}, 0},
        {"busy, 36 bytes kept", 0x80, 0, 36, {38}, 0},
        {"busy, longer than what is kept", 0x80, 0, 37, {97, uint8_t(status | 0x08)}, 0},
        {"the printer's own refusal", 0, 120, 5, {120, status}, 1},
        {"no text", 0, 0, 0, {0, status}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        servicefakes::ClearCalls();
        servicefakes::PrinterStatus = c.printer;
        servicefakes::PrintUserTextRc = c.printRc;
        EXPECT_EQ(ask_once(concat({0x22}, Bytes(c.textSize, 'A'))), c.answer);
        EXPECT_EQ(CallsOf("PrintUserText").size(), c.prints);
        (void)ask({0x01});  // a request between drops a kept text
    }
}

// The last delivery ticket line by line, and the tickets by number.
TEST_F(HostLink, TicketsAreReadLineByLine)
{
    const std::string longest(37, 'L');
    {
        std::lock_guard lock(DBmutex);
        std::memset(NVSRAM.deliveryTicket, 0, sizeof NVSRAM.deliveryTicket);
        std::memcpy(NVSRAM.deliveryTicket[0], "FIRST", 5);
        std::memcpy(NVSRAM.deliveryTicket[1], longest.data(), 37);
        std::memcpy(NVSRAM.deliveryTicket[2], "LAST", 4);
        NVSRAM.deliveryTicketStatus = 2;
        std::memset(NVSRAM.shiftTicket, 0, sizeof NVSRAM.shiftTicket);
        std::memcpy(NVSRAM.shiftTicket[0], "SHIFT", 5);
        NVSRAM.shiftTicketStatus = 2;
        NVSRAM.calibrationTicketStatus = 1;  // being written
        std::memset(NVSRAM.userText, 'U', 300);
        NVSRAM.userTextLength = 300;
        NVSRAM.userTextStatus = 2;
    }
    set_state(0);
    EXPECT_EQ(ask({0x2C}), concat({0}, text_bytes("FIRST")));
    const Bytes second = ask({0x2D});
    EXPECT_EQ(second, concat({0}, text_bytes(longest)));
    EXPECT_EQ(second.size(), 39u) << "37 characters arrive as 39 bytes";
    EXPECT_EQ(ask({0x2D}), concat({0}, text_bytes("LAST")));
    EXPECT_EQ(ask({0x2D}), Bytes{125}) << "after the last line";
    EXPECT_EQ(ask({0x2D}), Bytes{125}) << "and until the next first line";
    EXPECT_EQ(ask({0x2C}), concat({0}, text_bytes("FIRST")));
    set_state(0x2);
    EXPECT_EQ(ask({0x2D}), Bytes{121}) << "not while a delivery is open";
    EXPECT_EQ(ask({0x2D}), Bytes{125}) << "that answer ended the reading";
    EXPECT_EQ(ask({0x2C}), Bytes{121});
    set_state(0);

    EXPECT_EQ(ask({0x2E, 1}), (Bytes{0, 5, 'S', 'H', 'I', 'F', 'T'}));
    EXPECT_EQ(ask({0x2F}), Bytes{125});
    EXPECT_EQ(ask({0x2F}), Bytes{34}) << "the reading ended";
    EXPECT_EQ(ask({0x2E, 2}), Bytes{125}) << "a ticket being written";
    EXPECT_EQ(ask({0x2E, 9}), Bytes{34});
    const Bytes user = ask({0x2E, 3});
    ASSERT_EQ(user.size(), 255u) << "the user text, cut to what one answer holds";
    EXPECT_EQ(user[1], 253);
    EXPECT_EQ(ask({0x2F}), Bytes{125});
    set_state(0x1);
    EXPECT_EQ(ask({0x2E, 0}), Bytes{121});

    // The log printout: its lines, then its end, which releases it.
    char log[3 * 38] = {};
    std::memcpy(log, "LOG 1\r\n", 7);
    std::memcpy(log + 38, "LOG 2\r\n", 7);
    servicefakes::LogText = log;
    servicefakes::LogLines = 3;
    servicefakes::LogState = 2;
    servicefakes::ClearCalls();
    EXPECT_EQ(ask({0x2E, 4}), (Bytes{0, 7, 'L', 'O', 'G', ' ', '1', '\r', '\n'}));
    EXPECT_EQ(ask({0x2F}).at(2), 'L');
    EXPECT_TRUE(CallsOf("EndPrintLog").empty());
    EXPECT_EQ(ask({0x2F}), Bytes{125});
    EXPECT_EQ(CallsOf("EndPrintLog"), Strings{"EndPrintLog()"});
    servicefakes::LogText = nullptr;
}

// Read the oldest transaction and delete it: a read removes nothing, an empty
// or missing file answers 125.
TEST_F(HostLink, TheHostTransactionFileIsReadFromItsHead)
{
    EXPECT_EQ(ask({0x42}), Bytes{125}) << "no file";
    EXPECT_EQ(ask({0x43}), Bytes{125});
    EXPECT_TRUE(qvtest::wait_until([this] {
        return message_log().find("Could not delete transaction because /home/user/Export/QVRKxTrn.bin does not exist.")
            != std::string::npos;
    }));

    const QVRExTransaction first = qvtest::sample_transaction(41);
    const QVRExTransaction second = qvtest::sample_transaction(42);
    WriteTransactionRecord(&first);
    WriteTransactionRecord(&second);
    const auto wire_form = [](QVRExTransaction t) {
        uint8_t* b = reinterpret_cast<uint8_t*>(&t);
        for (const auto& [offset, size] :
             {std::pair{0, 4}, {4, 4}, {8, 8}, {16, 4}, {20, 4}, {24, 4}, {28, 4}, {32, 4}, {36, 2}})
            QVPReverseBytes(b + offset, size);
        return concat({0}, Bytes(b, b + sizeof t));
    };
    EXPECT_EQ(ask({0x42}), wire_form(first));
    EXPECT_EQ(ask({0x42}), wire_form(first)) << "a read removes nothing";
    EXPECT_EQ(ask({0x43}), Bytes{0});
    EXPECT_EQ(ask({0x42}), wire_form(second));
    EXPECT_EQ(ask({0x43}), Bytes{0});
    EXPECT_EQ(ask({0x42}), Bytes{125});
    EXPECT_EQ(ask({0x43}), Bytes{125});
    EXPECT_EQ(ask({0x2A}), Bytes{125}) << "the device transaction is not offered";
    EXPECT_EQ(ask({0x2B}), Bytes{125});
}

// The machine status byte and the status words, by the register's state
// (the register's own commands allowed: RegisterCommand set).
TEST_F(HostLink, StatusFollowsTheRegisterState)
{
    {
        std::lock_guard lock(DBmutex);
        RegisterCommand = true;
    }
    struct Case {
        const char* what;
        uint32_t registerState, featureState, status;
        int printer;
        Bytes answer;  // of 0x23
    };
    const Case cases[] = {
        {"idle", 0, 0, 0, 0, {0, 0x21, 0, 0x04, 0x00, 0x00, 0x00}},
        {"open and flowing", 0x2, 0, 0, 0, {0, 0x01, 0, 0x00, 0x00, 0x00, 0x0C}},
        {"paused: switch position 2", 0xA, 0, 0, 0, {0, 0x12, 0, 0x00, 0x00, 0x00, 0x08}},
        {"ending", 0x2022, 0, 0, 0, {0, 0x61, 0, 0x04, 0x00, 0x00, 0x0C}},
        {"a flow time-out", 0x01000000, 0, 0, 0, {0, 0xA1, 0, 0x04, 0x00, 0x00, 0x00}},
        {"a pulser fault", 0, 0, 0x2, 0, {0, 0xA1, 0, 0x04, 0x40, 0x00, 0x00}},
        {"a parameter fault", 0, 0, 0x4, 0, {0, 0xA1, 0, 0x84, 0x00, 0x00, 0x00}},
        {"the printer busy", 0, 0, 0, 0x80, {0, 0x29, 0x80, 0x04, 0x00, 0x00, 0x00}},
        {"a printer fault: switch position 4", 0, 0, 0, 0x12, {0, 0x24, 0x12, 0x44, 0x00, 0x00, 0x02}},
        {"presets", 0x2 | 0x200 | 0x800 | 0x40, 0, 0, 0, {0, 0x01, 0, 0x00, 0x80, 0x02, 0x5C}},
    };
    EXPECT_EQ(ask({0x26}), (Bytes{0, 0x21, 0x01, 0x70})) << "the protocol version";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard lock(DBmutex);
            IOBoardDataRW.registerState = c.registerState;
            IOBoardDataRW.featureState = c.featureState;
            IOBoardDataRW.status = c.status;
        }
        servicefakes::PrinterStatus = c.printer;
        EmulateRedSwitch();
        EXPECT_EQ(ask({0x23}), c.answer);
        Bytes shortStatus = c.answer;
        shortStatus.erase(shortStatus.begin() + 2);
        EXPECT_EQ(ask({0x28}), shortStatus);
    }
}

// Host mode is set by every served request and released by 0x29 or while
// field 351 lets the register pump and print; it ends after a minute without
// requests. With field 351 at 2 an open delivery whose host fell silent for
// 2 s is asked to pause.
long long g_offsetSeconds = 0;
void shifted_clock(long long* s, long* ns)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    *s = now.tv_sec + g_offsetSeconds;
    *ns = now.tv_nsec;
}

TEST_F(HostLink, HostModeAndTheHostWatchdog)
{
    qv_ticks_set_clock(shifted_clock);
    g_offsetSeconds = 0;
    set_field(QVRF_AffectOfQVRHost, 0);
    (void)ask({0x01});
    EXPECT_EQ(QVPFlags & QVP_HOST_MODE, QVP_HOST_MODE);
    EXPECT_EQ(ask({0x29}), Bytes{0});
    EXPECT_EQ(QVPFlags & QVP_HOST_MODE, 0) << "released by pump and print";
    (void)ask({0x01});
    set_field(QVRF_AffectOfQVRHost, 1);
    (void)ask({0x01});
    EXPECT_EQ(QVPFlags & QVP_HOST_MODE, 0) << "the register may pump and print on its own";

    set_field(QVRF_AffectOfQVRHost, 0);
    (void)ask({0x01});
    g_offsetSeconds = 59;
    EXPECT_EQ(CheckSlaveTimer(), 0);
    EXPECT_EQ(QVPFlags & QVP_HOST_MODE, QVP_HOST_MODE);
    g_offsetSeconds = 61;
    (void)CheckSlaveTimer();
    EXPECT_EQ(QVPFlags & QVP_HOST_MODE, 0) << "a minute without requests";

    set_field(QVRF_AffectOfQVRHost, 2);
    g_offsetSeconds = 0;
    set_state(0x2);
    (void)ask({0x01});
    g_offsetSeconds = 1;
    EXPECT_EQ(CheckSlaveTimer(), 2);
    EXPECT_EQ(IOBoardDataRW.registerState, 0x2u) << "the host was heard within 2 s";
    g_offsetSeconds = 3;
    (void)CheckSlaveTimer();
    EXPECT_EQ(IOBoardDataRW.registerState, 0x12u) << "asked to pause";
    EXPECT_EQ(IOBoardDataRW.featureState & 0x800, 0x800u) << "the host time-out is reported";
    for (const uint32_t state : {0xAu, 0x80000002u, 0x0u}) {
        set_state(state);
        (void)CheckSlaveTimer();
        EXPECT_EQ(IOBoardDataRW.registerState, state) << "not when paused, in calibration or without a delivery";
    }
    qv_ticks_set_clock(nullptr);
}

// The host gives the register another node address: it is stored, and the
// register answers there from then on.
TEST_F(HostLink, TheHostChangesTheRegistersNode)
{
    EXPECT_EQ(ask({0x25, 0}), (Bytes{37, ms()}));
    EXPECT_EQ(ask({0x25, 251}).at(0), 37);
    EXPECT_EQ(ask({0x25, 17}).at(0), 0);
    FieldStorage node{};
    ASSERT_EQ(GetFieldValue(QVRF_QVPNodeAddress, &node, false), 0);
    EXPECT_EQ(node._sInteger, 17);
    EXPECT_EQ(NVSRAM.SystemDataRW.record.qvpNode, 17) << "stored";
    uint8_t rc = 0;
    EXPECT_EQ(ask({0x00}, &rc, 17).size(), 17u);
    (void)ask({0x00}, &rc, kRegisterNode);
    EXPECT_EQ(rc, QVP_RC_NO_ANSWER) << "the old node is not answered any more";
}

// Noise, broken frames, wrong lengths and unknown codes get the answers the
// protocol gives them, write nothing, and leave the port serving.
TEST_F(HostLink, BadInputIsRefusedAndThePortServesOn)
{
    const std::string before = text_of(QVRF_ProductName);
    const size_t answers = wire->frames_to_a().size();
    Bytes broken = qvtest::frame(kRegisterNode, qvtest::kHostNode, 0x02, {0x41, 0, 11, 'X', 0});
    broken[broken.size() - 1] ^= 0x55;  // a CRC that does not match
    wire->send_to_b(broken);
    wire->send_to_b({0x13, 0x7E, 0x00, 0xFF, 0x7E, 0x7E, kRegisterNode, 0x20});  // noise, a frame cut short
    wire->send_to_b(Bytes(300, 0xA5));
    EXPECT_EQ(ask({0x01}), Bytes{0}) << "a good request after the noise";
    EXPECT_EQ(wire->frames_to_a().size(), answers + 1) << "nothing was answered but the good request";
    EXPECT_EQ(text_of(QVRF_ProductName), before);

    struct Case {
        Bytes request, answer;
    };
    const Case cases[] = {
        {{0x01, 0}, {218}},     {{0x23, 1}, {218}},       {{0x24}, {218}},        {{0x25, 1, 2}, {218}},
        {{0x2C, 0}, {218}},     {{0x2E}, {218}},          {{0x42, 0}, {218}},     {{0x43, 0}, {218}},
        {{0x7A, 0}, {218}},     {{0x7B, 0, 0, 0}, {218}}, {{0x7C}, {218}},        {{0x21, 11}, {218}},
        {{0x41, 0, 11}, {218}}, {{0x7C, 7}, {44, ms()}},  {{0x7C, 6}, {0, ms()}}, {{0x7E, 1, 2}, {39}},
        {{0x7D, 1}, {39}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask(c.request), c.answer) << "request " << int(c.request[0]) << " of " << c.request.size();
    uint8_t rc = 0;
    EXPECT_TRUE(ask({0x55, 1, 2}, &rc).empty());
    EXPECT_EQ(rc, QVP_RC_NOT_SERVED) << "an unknown code: no data, status 0x40";
    EXPECT_EQ(text_of(QVRF_ProductName), before) << "nothing was written";
}

// The port table edited through its fields and the reset flag set, as the
// screens leave them: the next register-state pass moves the host link
// there. The boards' port need not be there for it.
TEST_F(HostLink, APortResetMovesTheHostLink)
{
    FieldStorage v{};
    const auto set = [&](uint16_t field, uint32_t value) {
        v._uLong = value;
        ASSERT_EQ(SetFieldValue(field, &v, true, false), 0);
    };
    set(QVRF_PortNumber, 1);
    set(QVRF_Service, 0);
    set(QVRF_PortNumber, 2);
    set(QVRF_Service, 3);
    set(QVRF_Timeout, 600);
    set(QVRF_PortNumber, 4);
    set(QVRF_Service, 0);
    EXPECT_EQ(ask({0x00}).size(), 17u) << "the port table takes effect only with the reset";
    rewire("/dev/ttyUSB2");
    uint8_t rc = 0;
    (void)ask({0x00}, &rc);
    EXPECT_EQ(rc, QVP_RC_NO_ANSWER) << "nobody on COM2 yet";
    {
        std::lock_guard lock(DBmutex);
        ResetPorts = true;
    }
    RegisterStateProcess();
    EXPECT_FALSE(ResetPorts);
    EXPECT_EQ(ask({0x00}).size(), 17u) << "the host link answers on COM2";
    EXPECT_TRUE(qvtest::wait_until([this] {
        return message_log().find("QVP02Open error; rc = 203") != std::string::npos;
    })) << "without a port for the boards";
}

// With pass-through on, the host port takes the frames of the register
// network's slaves too; while the network's link is not open they go
// unanswered, and the register's own requests are served as before.
TEST_F(HostLink, RequestsForANetworkSlaveGoUnansweredWithoutTheNetwork)
{
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.KxNetPassThroughQVP = 0;
        SystemDataRW.KxNetNumSlaves = 1;
        SystemDataRW.KxNetSlaveNode[0] = 7;
        ASSERT_EQ(UpdateSystemDataRW(), 0);
    }
    SetupQVPHost();
    const size_t answers = wire->frames_to_a().size();
    uint8_t rc = 0;
    EXPECT_TRUE(ask({0x20, 11}, &rc, 7).empty());
    EXPECT_EQ(rc, QVP_RC_NO_ANSWER);
    EXPECT_EQ(wire->frames_to_a().size(), answers) << "no frame answers for the slave";
    EXPECT_EQ(ask({0x00}).size(), 17u);
}

}  // namespace
