// The delivery ticket formats: one formatter per format of field 276
// DeliveryTicket, each composing the whole ticket in the storing frame of the
// stored tickets (delivery/tickets/stored_tickets.h), mostly from the line blocks.
//
//   0 "No Ticket"                          PrintNoTicket
//   1 "Standard Long Form"                 PrintLongTicket       English
//   2 "Standard Short Form"                PrintShortTicket      English
//   3 "Detailed with Totalizers"           PrintDetailedTicket   English
//   4 "Long Form without Time"             PrintCustomTicket     English
//   5 "English/French Long Form"           PrintFCLongTicket     English labels, French units
//   6 "English/French Short Form"          PrintFCShortTicket    French
//   7 "English/French Custom Ticket"       PrintFCCustomTicket   English labels, French units
//   8 "Vardel Custom Ticket"               PrintVardelCustomTicket English
//   9-11 formats 1-3 in Spanish
//   12 "Waste Oil Custom Ticket"           PrintWasteOilTicket   English
//
// Each formatter takes no arguments and returns 0 or the first failing
// step's code (the database library's codes pass through).
#pragma once

#include <cstdint>

uint8_t PrintLongTicket();
uint8_t PrintShortTicket();
uint8_t PrintDetailedTicket();
uint8_t PrintCustomTicket();
uint8_t PrintFCLongTicket();
uint8_t PrintFCShortTicket();
uint8_t PrintFCCustomTicket();
uint8_t PrintVardelCustomTicket();
uint8_t PrintWasteOilTicket();

// The formatters by format, 0-12.
extern uint8_t (*const PrintTicket[13])();
