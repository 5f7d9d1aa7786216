// libFuzzer target: random frames through the CAN receive path (the socket
// read, the CAN manager's receive hook with its test frame, peer detection,
// receive table and echo, the acceptance, the manager's dispatch to the
// slave) and the SDO server of node 2, on the register's object dictionary.
//
// The target plays the bus itself: it listens where the frame broker would
// ($QV_ROOT/run/can/can0, in a temporary root), so the driver connects to it
// as to the broker, and every frame goes through the same socket read as on
// the bus. The manager is opened and started as the register does, but the
// target reads the socket itself instead of the receive thread. After each
// input it checks that
//   - the dictionary's records still hold their 0x55 guard words,
//   - every string object is still terminated within its capacity,
//   - every text of the diagnostic tables is terminated within its 40 bytes,
//   - what the driver put on the bus was, frame by frame in the order of the
//     input, the echo of a standard data frame (its identifier + 1, 8 bytes,
//     the same data) and the SDO answers (0x582, 8 bytes), nothing else,
//   - every SDO request (a standard data frame on 0x602) got exactly one
//     answer while node 2 was not stopped, and none while it was stopped or
//     when it was a client's abort (0x80, which CiA 301 leaves unconfirmed);
//     the answer to an initiate or expedited request names the request's
//     object. Whether the node is stopped the target follows by itself from
//     the NMT commands of the input.
// The manager's peer detection lasts for the process: once an input had a
// peer's frame, the inputs after it are echoed no more, so an echo may come
// or not. A frame on 0x581, whose echo would be taken for an answer, and a
// remote frame on 0x602, which is no request, are settled on their own: the
// first may have its echo, the second one answer at most.
//
// An input is a run of 11-byte frame descriptions:
//   byte 0      what the frame is for: 0-3 an SDO request (0x602), 4 NMT
//               (0x000), 5 error control (0x702), 6 SYNC (0x080), 7 any
//               identifier (bits 3-7 of this byte and byte 2)
//   byte 1      bits 0-3 the length code (0-15), bit 4 remote, bit 5
//               extended, bit 6 an error frame of the classes in byte 2
//   byte 2      more identifier bits, or the error classes
//   bytes 3-10  the data
#include "connectivity/can/can_diagnostic_tables.h"
#include "connectivity/can/can_driver.h"
#include "connectivity/can/can_manager.h"
#include "connectivity/can/canopen_slave.h"
#include "connectivity/can/object_dictionary.h"
#include "connectivity/can/sdo_server.h"
#include "platform/root_prefix.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <linux/can.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kChunk = 11;
// Frames written before the driver reads: well inside a socket's queue.
constexpr size_t kBatch = 16;

int busFd = -1;
// The frames of the batch on its way, in order, for the check of the bus.
std::vector<can_frame> batch;
sCO_OD_RAM ramAtStart;
sCO_OD_ROM romAtStart;
sCO_OD_EEPROM eepromAtStart;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "can fuzzer: %s\n", what);
    std::abort();
}

void make_bus()
{
    char root[] = "/tmp/qvcanfuzz.XXXXXX";
    if (!mkdtemp(root))
        fail("no temporary root");
    const std::string folder = std::string(root) + "/run/can";
    (void)mkdir((std::string(root) + "/run").c_str(), 0755);
    (void)mkdir(folder.c_str(), 0755);
    setenv("QV_ROOT", root, 1);
    qv_root_reload();

    const std::string path = folder + "/can0";
    const int listener = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || listen(listener, 1) != 0)
        fail("cannot listen as the bus");
    // The driver connects during the open; the connection waits in the
    // backlog until it is accepted. The target reads in place of the
    // receive thread.
    if (CosMgrInit(1, 0) != 0 || CosMgrStart(eCP_BITRATE_500K, 2) != 0)
        fail("the manager did not open and start");
    (void)CpCoreCanMode(&tsCanPortG, eCP_MODE_STOP);
    busFd = accept(listener, nullptr, nullptr);
    if (busFd < 0)
        fail("the driver did not connect");
    close(listener);
    unlink(path.c_str());
    rmdir(folder.c_str());
    rmdir((std::string(root) + "/run").c_str());
    rmdir(root);
}

can_frame frame_of(const uint8_t* chunk)
{
    can_frame frame{};
    const uint8_t kind = chunk[0] & 7;
    static constexpr canid_t fixed[] = {0x602, 0x602, 0x602, 0x602, 0x000, 0x702, 0x080};
    canid_t id = kind < 7 ? fixed[kind] : ((chunk[0] >> 3) << 8 | chunk[2]) & CAN_SFF_MASK;
    if (chunk[1] & 0x40) {
        id = CAN_ERR_FLAG | (chunk[2] & CAN_ERR_MASK);
    } else {
        if (chunk[1] & 0x20)
            id = (id | static_cast<canid_t>(chunk[2]) << 11) | CAN_EFF_FLAG;
        if (chunk[1] & 0x10)
            id |= CAN_RTR_FLAG;
    }
    frame.can_id = id;
    frame.len = chunk[1] & 0x0F;
    std::memcpy(frame.data, chunk + 3, 8);
    return frame;
}

bool standard(const can_frame& frame) { return (frame.can_id & (CAN_EFF_FLAG | CAN_ERR_FLAG)) == 0; }
bool data_frame(const can_frame& frame) { return standard(frame) && (frame.can_id & CAN_RTR_FLAG) == 0; }
// The length code as the driver takes it: a classic frame has 8 bytes at most.
uint8_t dlc_of(const can_frame& frame) { return frame.len > 8 ? 8 : frame.len; }

bool is_answer(const can_frame& sent) { return sent.can_id == 0x582 && sent.len == 8; }

// The echo of a received frame: a standard data frame of 8 bytes whose
// identifier is one more and whose data are the same.
bool is_echo_of(const can_frame& sent, const can_frame& frame)
{
    return data_frame(frame) && frame.can_id < 0x7FF && sent.can_id == frame.can_id + 1 && sent.len == 8
        && std::memcmp(frame.data, sent.data, 8) == 0;
}

// Node 2 as NMT leaves it: only "stopped" matters to the SDO server.
bool nodeStopped = false;

void follow_nmt(const can_frame& frame)
{
    if (!data_frame(frame) || frame.can_id != 0x000 || dlc_of(frame) != 2 || (frame.data[1] != 0 && frame.data[1] != 2))
        return;
    if (frame.data[0] == 0x02)
        nodeStopped = true;
    else if (frame.data[0] == 0x01 || frame.data[0] == 0x80)
        nodeStopped = false;
}

// Frames settled on their own (see the top).
bool alone(const can_frame& frame)
{
    return (data_frame(frame) && frame.can_id == 0x581) || (standard(frame) && frame.can_id == (0x602 | CAN_RTR_FLAG));
}

// The initiate and expedited requests, whose answer carries their
// multiplexer in bytes 1-3.
bool names_object(const can_frame& request)
{
    switch (request.data[0]) {
    case 0x21:
    case 0x22:
    case 0x23:
    case 0x27:
    case 0x2B:
    case 0x2F:
    case 0x40: return dlc_of(request) == 8;
    default: return false;
    }
}

// Walks the frames of the batch in order against what went on the bus.
void check_bus(const std::vector<can_frame>& sent)
{
    size_t next = 0;
    for (const can_frame& frame : batch) {
        if (next < sent.size() && is_echo_of(sent[next], frame))
            ++next;
        if (standard(frame) && frame.can_id == (0x602 | CAN_RTR_FLAG)) {
            if (next < sent.size() && is_answer(sent[next]))
                ++next;
            continue;
        }
        follow_nmt(frame);
        if (!data_frame(frame) || frame.can_id != 0x602 || nodeStopped || (dlc_of(frame) == 8 && frame.data[0] == 0x80))
            continue;
        if (next == sent.size() || !is_answer(sent[next]))
            fail("an SDO request got no answer");
        if (names_object(frame) && std::memcmp(frame.data + 1, sent[next].data + 1, 3) != 0)
            fail("an SDO answer names another object than its request");
        ++next;
    }
    if (next < sent.size())
        fail(is_answer(sent[next]) ? "an SDO answer came that no request asked for"
                                   : "the driver put something other than an SDO answer or an echo on the bus");
}

// Lets the driver read what waits, then takes what it put on the bus.
void settle()
{
    for (;;) {
        CpCanMsg_ts records[CP_RCV_RECORDS];
        uint32_t count = CP_RCV_RECORDS;
        (void)CpMsgRead(&tsCanPortG, records, &count);
        if (count == 0)
            break;
    }
    std::vector<can_frame> sent;
    can_frame answer;
    ssize_t n;
    while ((n = recv(busFd, &answer, sizeof answer, MSG_DONTWAIT)) > 0) {
        if (n != static_cast<ssize_t>(sizeof answer))
            fail("the driver put a short frame on the bus");
        sent.push_back(answer);
    }
    check_bus(sent);
    batch.clear();
}

template <size_t N>
void check_text(const char (&text)[N], const char* name)
{
    if (strnlen(text, N) >= N) {
        std::fprintf(stderr, "can fuzzer: %s is no longer terminated\n", name);
        std::abort();
    }
}

void check_records()
{
    if (CO_OD_RAM.FirstWord != COS_OD_GUARD_WORD || CO_OD_RAM.LastWord != COS_OD_GUARD_WORD)
        fail("a guard word of CO_OD_RAM changed");
    if (CO_OD_ROM.FirstWord != COS_OD_GUARD_WORD || CO_OD_ROM.LastWord != COS_OD_GUARD_WORD)
        fail("a guard word of CO_OD_ROM changed");
    if (CO_OD_EEPROM.FirstWord != COS_OD_GUARD_WORD || CO_OD_EEPROM.LastWord != COS_OD_GUARD_WORD)
        fail("a guard word of CO_OD_EEPROM changed");
    check_text(CO_OD_RAM.communication_csCommand, "0x1021");
    check_text(CO_OD_RAM.communication_csResponse, "0x1023");
    check_text(CO_OD_RAM.communication_csActiveCommand, "0x1025");
    check_text(CO_OD_RAM.communication_csLastCommand, "0x1027");
    check_text(CO_OD_RAM.communication_csNotification, "0x1029");
    check_text(CO_OD_RAM.csCurrentDate, "0x102A");
    check_text(CO_OD_RAM.param_csCurrentTime, "0x102B");
    check_text(CO_OD_ROM.manufacturerDeviceName, "0x1008");
    check_text(CO_OD_ROM.manufacturerHardwareVersion, "0x1009");
    check_text(CO_OD_ROM.manufacturerSoftwareVersion, "0x100A");
    for (const uint8_t flag : {CO_OD_RAM.simulated, CO_OD_RAM.weightsAndMeasures, CO_OD_RAM.DIN_03, CO_OD_RAM.DIN_04})
        if (flag > 1)
            fail("a BOOLEAN holds more than 0 or 1");
}

void check_tables()
{
    char texts[CAN_TABLE_ROW_TEXTS][CAN_TABLE_TEXT_SIZE];
    for (int row = 1; row < CAN_TABLE_ROWS; ++row) {
        (void)GetRxData(texts[0]);
        for (const auto& text : texts)
            if (strnlen(text, CAN_TABLE_TEXT_SIZE) >= CAN_TABLE_TEXT_SIZE)
                fail("a text of the receive table is not terminated");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ramAtStart = CO_OD_RAM;
    romAtStart = CO_OD_ROM;
    eepromAtStart = CO_OD_EEPROM;
    make_bus();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each input starts from the register's state at start.
    CO_OD_RAM = ramAtStart;
    CO_OD_ROM = romAtStart;
    CO_OD_EEPROM = eepromAtStart;
    uwCosNmtHeartTimeG = 0;
    (void)CosSyncInit();
    CosEmcyInit();
    (void)CosSdoInit(2);
    (void)CosPdoInit();
    (void)CosNmtInit();

    nodeStopped = false;
    for (size_t at = 0; at + kChunk <= size; at += kChunk) {
        const can_frame frame = frame_of(data + at);
        if (alone(frame))
            settle();
        if (send(busFd, &frame, sizeof frame, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof frame))
            fail("cannot write to the driver");
        batch.push_back(frame);
        if (batch.size() == kBatch || alone(frame))
            settle();
    }
    settle();
    check_records();
    check_tables();
    return 0;
}
