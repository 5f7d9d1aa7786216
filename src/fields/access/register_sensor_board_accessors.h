// Accessors of the sensor board's identity and of what the register asks the
// boards about themselves: the active sensor board (349) and its node (328),
// name (327), UID (326) and hardware revision (362); the I/O board's hardware
// revision (356); and the remote-display value (358), a setting both boards
// keep.
//
// Values the boards hold are read from them at each call, from the node of
// the board and only while that node is on line (210 otherwise).
#pragma once

#include <cstddef>
#include <cstdint>

// A text the active sensor board holds as field `field`, read from the board
// into text (at most size - 1 characters; emptied first): 210 while the board
// is off line, the failure of the board's node (GetSDXBoardNode) or of the
// request otherwise.
uint8_t ReadSensorBoardText(uint16_t field, char* text, std::size_t size);

uint8_t GetSDXBoardUID(void* value, bool sdk);
uint8_t GetSDXBoardName(void* value, bool sdk);
uint8_t SetSDXBoardName(const void* value, bool writeToDB, bool sdk);
uint8_t SetSDXBoardNode(const void* value, bool writeToDB, bool sdk);
uint8_t SetActiveSDXBoard(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXBoardHardwareRev(void* value, bool sdk);
uint8_t GetIOBoardHardwareRev(void* value, bool sdk);
uint8_t GetRemoteDisplayValue(void* value, bool sdk);
uint8_t SetRemoteDisplayValue(const void* value, bool writeToDB, bool sdk);
