// Fakes of what the field layer calls outside itself, for the tests of the
// records and the field access: the delivery parameter download, the board
// link's wrappers and the calls of the layers above, the tank gauging among
// them (handed down as the start-up does when the program starts). Each fake records its call as
// "Name(args)" and answers as a quiet, healthy system would; the board is off
// line until a test marks it on line in QVP02IOStatus.
//
// A test program links these fakes instead of the stand-in library of the
// device link.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fields/access/delivery_arithmetic.h"
#include "fields/access/delivery_parameter_download.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/register_accessors.h"
#include "link/protocol/board_link_requests.h"

// The calls the fakes received, oldest first.
std::vector<std::string>& FieldNeighbourCalls();
// Those of them whose text begins with prefix (a function's name).
std::vector<std::string> FieldNeighbourCallsOf(const std::string& prefix);

// The security level the fake host link answers; 4 (factory) unless a test
// sets another.
extern int8_t FakeSecurityLevel;
// The connection flag the fake mass meter reports.
extern bool FakeMassMeterConnected;
// What the fake tank gauging answers a table rebuild and a reshape; 0 unless
// a test sets 113.
extern uint8_t FakeStrapTableAnswer;
