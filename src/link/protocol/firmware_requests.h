// QVP02 requests of the boards' firmware: a firmware image sent to a board
// in blocks, and the requests on a board's SPI flash.
//
// Unlike most requests, their numbers travel little-endian:
//   0x38 start [code, imageID, imageSize (4)]                 -> [result]
//   0x39 block [code, block number (2), up to 252 image bytes] -> [result, block number (2)]
//   0x3A end   [code, imageSize (4)]                           -> [result]
//   0x3B erase [code, SPIdevice, SPIaddr (4)]                  -> [result]
//   0x3C read  [code, SPIdevice, SPIaddr (4), numBytes]        -> [result, numBytes bytes]
//   0x3D write [code, SPIdevice, SPIaddr (4), numBytes, bytes] -> [result]
// The sensor board's image goes by 0xC3, 0xC4 and 0xC5 instead, or by the
// I/O board's codes when it does not know its own (its start answered 212).
//
// The image starts with the start request; its blocks, numbered from 1,
// carry the image in order, each the next 252 bytes (the last one the rest)
// and each only after the one before it was accepted with its number echoed;
// the end follows the last. A block answered with another number ends the
// transfer with 43, any other failure with its own result, and the board is
// left with the blocks it got. Every request waits out a queued answer with
// checks; a block answer whose result is not 0 counts as a one-byte error
// answer. An answer of another length than its request's gives 83 (for a
// read with result 0: anything but numBytes data bytes).
#pragma once

#include "link/protocol/request_library.h"

#include <cstdint>

// A firmware transfer's progress callback: the share of the image sent in
// whole percent after each block; the board polling adds 101 (the board has
// not taken its parameters again yet) and 102 (it has: done).
using QVP02PercentFunction = void (*)(uint8_t percent);

// The SPI flash of each board type.
enum : uint8_t {
    QVP02_SPI_KD7010 = 0,  // the I/O board's flash
    QVP02_SPI_KD7011 = 1,  // the sensor board's flash
};

// Image bytes one block carries.
inline constexpr uint32_t QVP02ImageBlockBytes = 252;

// imageID 1, or 0 for a board whose flash holds no image; above 1 gives 86,
// and so does an image that is empty or needs more blocks than a block
// number counts.
uint8_t QVP02SendKD7010Image(uint16_t hQVP02ix, uint8_t device, uint8_t imageID, const uint8_t* image,
                             uint32_t imageSize, QVP02PercentFunction PercentFunction);
uint8_t QVP02SendKD7011Image(uint16_t hQVP02ix, uint8_t device, uint8_t imageID, const uint8_t* image,
                             uint32_t imageSize, QVP02PercentFunction PercentFunction);
// SPIdevice above 1 gives 86.
uint8_t QVP02EraseSPIFlash(uint16_t hQVP02ix, uint8_t device, uint8_t SPIdevice, uint32_t SPIaddr);
// SPIdevice above 1, numBytes 0 or above 254 give 86; SPIdata has room for
// numBytes bytes.
uint8_t QVP02ReadSPIFlash(uint16_t hQVP02ix, uint8_t device, uint8_t SPIdevice, uint32_t SPIaddr, uint8_t numBytes,
                          uint8_t* SPIdata);
// numBytes 0 or above 248 gives 86.
uint8_t QVP02WriteSPIFlash(uint16_t hQVP02ix, uint8_t device, uint8_t SPIdevice, uint32_t SPIaddr, uint8_t numBytes,
                           const uint8_t* SPIdata);
