// The download of the delivery parameters to the boards: the parameter blocks
// built from the records of the active product and the boards, sent through
// the board link and awaited.
#pragma once

#include <cstdint>

// The product number whose parameters the I/O board last accepted.
extern uint8_t IOBoardCalibration;

// Sends the delivery parameters to the I/O board at node, then to the sensor
// boards; the first non-zero result, else 0.
uint8_t SetDeliveryParameters(uint8_t node);
// The I/O board's parameter block and its valve block; 113 when both were
// accepted but the price is so high that no quantity fits below the largest
// ticket total.
uint8_t SetIODeliveryParameters(uint8_t node);
// The sensor block to every configured sensor board, stopping at the first
// that fails.
uint8_t SetSDXDeliveryParameters();
