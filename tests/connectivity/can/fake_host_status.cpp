/*
 * Answers the host link's status getters from one HostStatus set by the test and logs each call.
 * The getters share read(), which logs and fetches under one lock, so other threads may call them
 * while the test changes the values.
 */
#include "tests/connectivity/can/fake_host_status.h"

#include "link/services/host_link.h"

#include <mutex>

namespace {

std::mutex lock;
qvtest::HostStatus status;
std::vector<std::string> reads;

// The member pointer picks the field and so fixes T. GetMachineStatus(true) logs "MachineStatus
// live", with false the bare name.
template <typename T>
T read(const char* name, bool live, T qvtest::HostStatus::*member)
{
    const std::lock_guard guard(lock);
    reads.push_back(std::string(name) + (live ? " live" : ""));
    return status.*member;
}

}  // namespace

uint16_t GetDeliveryStatus(bool live) { return read("DeliveryStatus", live, &qvtest::HostStatus::deliveryStatus); }
uint16_t GetDeliveryCode(bool live) { return read("DeliveryCode", live, &qvtest::HostStatus::deliveryCode); }
uint8_t GetMachineStatus(bool live) { return read("MachineStatus", live, &qvtest::HostStatus::machineStatus); }
uint8_t GetPrinterStatus(bool live) { return read("PrinterStatus", live, &qvtest::HostStatus::printerStatus); }
int8_t GetSecurityLevel() { return read("SecurityLevel", false, &qvtest::HostStatus::securityLevel); }

namespace qvtest {

void set_host_status(const HostStatus& value)
{
    const std::lock_guard guard(lock);
    status = value;
}

std::vector<std::string> take_host_status_reads()
{
    const std::lock_guard guard(lock);
    std::vector<std::string> taken;
    // Swapping under the lock empties the log, so each read lands in one call's result.
    taken.swap(reads);
    return taken;
}

}  // namespace qvtest
