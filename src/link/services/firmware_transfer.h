// The firmware transfer to the boards: the KD7010 and KD7011 images built
// into the register, sent in blocks, and the boards' SPI flash requests.
// Only the board link thread calls these, on its own handle.
#pragma once

#include "link/protocol/board_link_requests.h"

#include <cstdint>

// Sends the image built into the register; PercentFunction (may be null)
// follows the progress.
uint8_t QVP02SendKD7010Image(uint16_t hQVP02ix, uint8_t device, uint8_t imageID, QVP02PercentFunction PercentFunction);
uint8_t QVP02SendKD7011Image(uint16_t hQVP02ix, uint8_t device, uint8_t imageID, QVP02PercentFunction PercentFunction);
uint8_t QVP02EraseSPIFlash(uint16_t hQVP02ix, uint8_t device, uint8_t SPIdevice, uint32_t SPIaddr);
uint8_t QVP02ReadSPIFlash(uint16_t hQVP02ix, uint8_t device, uint8_t SPIdevice, uint32_t SPIaddr, uint8_t numBytes,
                          uint8_t* SPIdata);
uint8_t QVP02WriteSPIFlash(uint16_t hQVP02ix, uint8_t device, uint8_t SPIdevice, uint32_t SPIaddr, uint8_t numBytes,
                           const uint8_t* SPIdata);
