// The printer status and the print requests, among them those a register
// network slave hands to its master.
#pragma once

#include <cstdint>

// The network print word the master reads from this register (request,
// printed and failed bits per print kind, the pause and the operator's
// answer). Read and written under DBmutex.
extern uint32_t QVRKxNetStatus;
