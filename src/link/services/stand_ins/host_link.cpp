// Stands in for the host link's security level (link/services/host_link.h).
// The level decides who may change which settings; until it is worked out
// from the register's state, the lowest level is answered, at which only
// open fields may be written.
#include "link/services/host_link.h"

#include "foundation/os/stopwatch.h"

int8_t GetSecurityLevel() { return 0; }

// No status is reported until the host link works the words out.
uint16_t GetDeliveryStatus(bool) { return 0; }
uint16_t GetDeliveryCode(bool) { return 0; }

// No host is served, so none has asked since the program started.
namespace {
const QVStopWatch sinceStart;
}

double QVP02_MinSinceLastRequest() { return sinceStart.elapsedMinutes(); }
