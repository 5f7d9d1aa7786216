// What several delivery tests share: a service switched on or off as the
// screens do it, and the test's printer status.
#pragma once

#include <cstdint>

// The status the test printer answers (tests linked with
// fake_printer_status.cpp).
extern int FakePrinterStatus;

namespace qvtest {

// Switches a service on (yes) or off through the service fields; while those
// have no accessor, sets the flag delivery control keeps for it (Pump Control,
// Recovery) instead. True when done through the fields.
bool set_service(uint16_t service, bool yes);

}  // namespace qvtest
