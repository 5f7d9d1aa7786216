// Decimal fixed-point arithmetic for money, tax, price and quantity values.
//
// An xpoint is a value scaled by a power of ten: x / 10^p. Results keep at
// most nine significant digits (|x| <= 999999999) and round half away from
// zero wherever digits are dropped, so they match what a printed ticket shows.
// The outcome of the last operation is left in xpRC.
#pragma once

#include <cstddef>
#include <cstdint>

struct xpoint {
    int32_t x;  // the value scaled by 10^p
    uint8_t p;  // decimals, 0-8 (a product or a widened value may carry 9)
};

// Outcome of the last xp operation. One per process and shared by all
// threads without a lock: read it straight after your own call.
extern uint8_t xpRC;

enum XpResult : uint8_t {
    XP_SUCCESS = 0,
    XP_NO_BUFFER = 1,  // xpStr was given no output buffer
    XP_DIVIDE_BY_ZERO = 2,
    XP_CLAMPED_LOW = 3,     // result clamped to -999999999
    XP_CLAMPED_HIGH = 4,    // result clamped to 999999999
    XP_DIGITS_DROPPED = 5,  // decimals reduced or rounded away
};

constexpr int32_t XP_MAX_MAGNITUDE = 999999999;

xpoint xpAdd(xpoint a, xpoint b);
xpoint xpSub(xpoint a, xpoint b);
xpoint xpMul(xpoint a, xpoint b);
// Division by zero gives {2147483647, 0} and xpRC 2.
xpoint xpDiv(xpoint a, xpoint b);
double xpToFP(xpoint a);
xpoint fpToXP(double d, uint8_t p);
// a with exactly p decimals, as far as nine digits allow.
xpoint xpPrec(xpoint a, uint8_t p);
// Writes a with p decimals (at most 8) into out, never more than outSize bytes
// including the terminator, and returns out. Null out or outSize 0: xpRC 1.
char* xpStr(xpoint a, uint8_t p, char* out, std::size_t outSize);
