// libFuzzer target: random frames through the CAN receive path (the socket
// read, the receive hook, the acceptance, the dispatch to the slave) and the
// SDO server of node 2, on the register's object dictionary.
//
// The target plays the bus itself: it listens where the frame broker would
// ($QV_ROOT/run/can/can0, in a temporary root), so the driver connects to it
// as to the broker, and every frame goes through the same socket read as on
// the bus. After each input it checks that
//   - the dictionary's records still hold their 0x55 guard words,
//   - every string object is still terminated within its capacity,
//   - everything the driver put on the bus was an SDO answer (0x582, 8 bytes).
//
// An input is a run of 11-byte frame descriptions:
//   byte 0      what the frame is for: 0-3 an SDO request (0x602), 4 NMT
//               (0x000), 5 error control (0x702), 6 SYNC (0x080), 7 any
//               identifier (bits 3-7 of this byte and byte 2)
//   byte 1      bits 0-3 the length code (0-15), bit 4 remote, bit 5
//               extended, bit 6 an error frame of the classes in byte 2
//   byte 2      more identifier bits, or the error classes
//   bytes 3-10  the data
#include "connectivity/can/can_driver.h"
#include "connectivity/can/can_manager.h"
#include "connectivity/can/canopen_slave.h"
#include "connectivity/can/object_dictionary.h"
#include "connectivity/can/sdo_server.h"
#include "platform/root_prefix.h"
#include "tests/connectivity/can/can_stack_harness.h"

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

namespace {

constexpr size_t kChunk = 11;
// Frames written before the driver reads: well inside a socket's queue.
constexpr size_t kBatch = 16;

int busFd = -1;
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
    // backlog until it is accepted.
    if (qvtest::can_stack_start(2, false) != eCP_ERR_NONE)
        fail("the driver did not open");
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
    can_frame answer;
    ssize_t n;
    while ((n = recv(busFd, &answer, sizeof answer, MSG_DONTWAIT)) > 0) {
        if (n != static_cast<ssize_t>(sizeof answer) || answer.can_id != 0x582 || answer.len != 8)
            fail("the driver put something other than an SDO answer on the bus");
    }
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

    size_t queued = 0;
    for (size_t at = 0; at + kChunk <= size; at += kChunk) {
        const can_frame frame = frame_of(data + at);
        if (send(busFd, &frame, sizeof frame, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof frame))
            fail("cannot write to the driver");
        if (++queued == kBatch) {
            settle();
            queued = 0;
        }
    }
    settle();
    check_records();
    return 0;
}
