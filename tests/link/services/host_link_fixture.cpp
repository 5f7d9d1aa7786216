/*
 * Builds and tears down the link that the host tests talk over. SetUp prepares the records, the
 * calls handed down and the wire before it installs the master port, whose handle in host the
 * request helpers then use. ask and ask_once go through that port, while frame and last_answer
 * work on bytes and need no port.
 */
#include "tests/link/services/host_link_fixture.h"

#include "fields/access/field_access.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/link_port.h"
#include "link/services/host_link.h"
#include "tests/link/services/service_call_fakes.h"
#include "tests/link/services/service_test_support.h"

#include <chrono>

namespace qvtest {

namespace {

constexpr uint32_t kHostPort = 0;  // /dev/ttyUSB0
constexpr uint8_t kBaud19200 = 2;

// Skips the first two bytes of the frame and drops each escape byte, keeping the byte after it as
// data. What is left must be four header bytes, the data and two closing bytes, with the data
// length in plain[3]: a length of 3 needs exactly 9 bytes and returns plain[4] to plain[6].
// Anything else gives an empty result.
Bytes unstuffed_data(const Bytes& f)
{
    Bytes plain;
    for (size_t i = 2; i < f.size(); ++i) {
        if (f[i] == QVP_ESCAPE && i + 1 < f.size())
            ++i;
        plain.push_back(f[i]);
    }
    if (plain.size() < 6 || plain.size() != 6U + plain[3])
        return {};
    return Bytes(plain.begin() + 4, plain.begin() + 4 + plain[3]);
}

}  // namespace

void HostLinkTest::SetUp()
{
    ASSERT_TRUE(own_ipc_namespace()) << "the tests need to be root";
    start_cleared_records();
    // A register at rest: no delivery, the seal closed (the start-up load
    // of cleared records leaves the register in calibration mode).
    IOBoardDataRW.registerState = 0;
    (void)UpdateIOBoardDataRW();
    // The field layer reaches the host link as the start-up hands it down.
    UpperLayerCalls upper{};
    upper.GetSecurityLevel = GetSecurityLevel;
    upper.GetDeliveryStatus = GetDeliveryStatus;
    upper.GetDeliveryCode = GetDeliveryCode;
    upper.ChangeHostNodeAddress = ChangeHostNodeAddress;
    SetUpperLayerCalls(upper);
    servicefakes::HandDown();
    wire = std::make_unique<Wire>(root.path());
    SetupQVPHost();
    ASSERT_EQ(QVPInstall(0, "HOST", kHostNode, kHostPort, kBaud19200, 0, 500, 0, nullptr, &host), 0);
}

void HostLinkTest::TearDown()
{
    (void)QVPUninstall(host);
    ShutdownQVPHost();
}

void HostLinkTest::rewire(const std::string& deviceB)
{
    (void)QVPUninstall(host);
    // Assignment alone would build the new wire while the old one still existed, since make_unique
    // runs before the old object is destroyed.
    wire.reset();
    wire = std::make_unique<Wire>(root.path(), deviceB);
    ASSERT_EQ(QVPInstall(0, "HOST", kHostNode, kHostPort, kBaud19200, 0, 500, 0, nullptr, &host), 0);
}

Bytes HostLinkTest::ask(const Bytes& request, uint8_t* rc, uint8_t node)
{
    uint8_t rx[QVP_MAX_DATA];
    uint8_t len = 0;
    uint8_t result = QVPSendRequest(host, node, request.data(), static_cast<uint8_t>(request.size()), rx, &len);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Asks again without a pause while the answer is the single queued byte. After 60 seconds the
    // loop gives up with result still QVP_OK, so the caller gets that byte as the answer.
    while (result == QVP_OK && len == 1 && rx[0] == QVP_QUEUED_ANSWER && std::chrono::steady_clock::now() < deadline)
        result = QVPCheckRequest(host, node, rx, &len);
    if (rc)
        *rc = result;
    return result == QVP_OK ? Bytes(rx, rx + len) : Bytes{};
}

Bytes HostLinkTest::ask_once(const Bytes& request)
{
    uint8_t rx[QVP_MAX_DATA];
    uint8_t len = 0;
    const uint8_t rc =
        QVPSendRequest(host, kRegisterNode, request.data(), static_cast<uint8_t>(request.size()), rx, &len);
    return rc == QVP_OK ? Bytes(rx, rx + len) : Bytes{};
}

std::string HostLinkTest::message_log() const { return read_file(root.at("/root/Message_Log/Message_Log.log")); }

Bytes frame(uint8_t to, uint8_t from, uint8_t status, const Bytes& data)
{
    uint8_t buffer[QVP_MAX_FRAME];
    const uint16_t n = QVPBuildMessage(to, from, status, data.data(), static_cast<uint8_t>(data.size()), buffer);
    return Bytes(buffer, buffer + n);
}

Bytes last_answer(Wire& wire)
{
    // The result is empty both when no frame was sent and when the last one is malformed.
    const auto frames = wire.frames_to_a();
    return frames.empty() ? Bytes{} : unstuffed_data(frames.back());
}

}  // namespace qvtest
