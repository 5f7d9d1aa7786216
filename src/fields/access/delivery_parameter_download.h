// The download of the delivery parameters to the boards.
#pragma once

#include <cstdint>

// Sends the delivery parameters to the I/O board at node, then to the sensor
// boards; the first non-zero result, else 0.
uint8_t SetDeliveryParameters(uint8_t node);
