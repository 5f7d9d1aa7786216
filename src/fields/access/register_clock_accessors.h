// Accessors of the register's date (20), time (21), serial number (80) and
// time of day (355).
//
// The date and the time are those of the register's wall clock
// (platform/wall_clock.h), shown in the date format (field 19) and the time
// format (field 265). Writing either sets the clock and the hardware clock and
// then gives the I/O board the format and the new text, so that its tickets
// carry the same date and time. The time of day is a time entry that is
// copied to the hardware clock with the system's "hwclock" and is not read
// back (its getter is the catalogue's GetFieldNotUsed). The serial number is
// read from the network interface "eth0" and cannot be changed.
#pragma once

#include <cstdint>

uint8_t GetDate(void* value, bool sdk);
uint8_t SetDate(const void* value, bool writeToDB, bool sdk);
uint8_t GetTime(void* value, bool sdk);
uint8_t SetTime(const void* value, bool writeToDB, bool sdk);
uint8_t GetSerialID(void* value, bool sdk);
uint8_t SetSerialID(const void* value, bool writeToDB, bool sdk);
uint8_t SetTimeZone(const void* value, bool writeToDB, bool sdk);
