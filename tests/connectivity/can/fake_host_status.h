// The host link's status words as the CAN manager reads them, given by the
// test, with every read recorded in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvtest {

struct HostStatus {
    uint16_t deliveryStatus = 0;
    uint16_t deliveryCode = 0;
    uint8_t machineStatus = 0;
    uint8_t printerStatus = 0;
    int8_t securityLevel = 0;
};

void set_host_status(const HostStatus& status);
// The reads since the last call, each as its name and its live argument:
// "DeliveryStatus live", "PrinterStatus", "SecurityLevel" ...
std::vector<std::string> take_host_status_reads();

}  // namespace qvtest
