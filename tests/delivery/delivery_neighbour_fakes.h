// The delivery status word the host link answers in the tests linked with
// delivery_neighbour_fakes.cpp.
#pragma once

#include <cstdint>

extern uint16_t FakeDeliveryStatus;
