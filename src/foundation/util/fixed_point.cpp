// Decimal fixed-point arithmetic.
//
// Inputs are 32-bit values with up to 255 decimals in principle, and a
// division by zero hands back 2147483647, beyond the nine-digit limit. All
// intermediate work is therefore done on 64-bit magnitudes, and powers of ten
// that do not fit are treated for what they mean (a divisor that large rounds
// everything to zero), so no operation can overflow whatever it is given.
#include "foundation/util/fixed_point.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

uint8_t xpRC = XP_SUCCESS;

namespace {

constexpr int64_t kLimit = XP_MAX_MAGNITUDE;
constexpr int kMaxDigits = 9;
constexpr int kMaxStrDecimals = 8;

// 10^0 .. 10^19; 10^19 still fits an unsigned 64-bit value.
constexpr uint64_t kPow10[20] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

uint64_t Magnitude(int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

int64_t WithSign(uint64_t magnitude, bool negative)
{
    const auto v = static_cast<int64_t>(magnitude);
    return negative ? -v : v;
}

// Integer part of the decimal logarithm of v (0 for 0).
int intlog10(uint64_t v)
{
    int n = 0;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

int DecimalDigits(uint64_t v) { return intlog10(v) + 1; }

// Decimal digits of |x|, but at least p: a value below one counts its leading
// zero decimals as digits.
int xpGetNumDigits(int64_t x, int p) { return std::max(DecimalDigits(Magnitude(x)), p); }

// m / 10^n rounded half up (m is a magnitude, so this is half away from zero
// once the sign is put back).
uint64_t RoundDownMagnitude(uint64_t m, int n)
{
    if (n <= 0)
        return m;
    if (n > 19)
        return 0;  // half a unit of 10^20 exceeds any 64-bit magnitude
    const uint64_t div = kPow10[n];
    const uint64_t q = m / div;
    return m % div >= div / 2 ? q + 1 : q;
}

// m * 10^n. Callers keep the result within nine digits; the saturation at
// 10^18 (still far beyond the limit, and safe to add twice) only stops a
// malformed input from overflowing.
uint64_t ScaleUpMagnitude(uint64_t m, int n)
{
    constexpr uint64_t kSaturated = kPow10[18];
    if (n <= 0 || m == 0)
        return m;
    if (n > 18 || m > kSaturated / kPow10[n])
        return kSaturated;
    return m * kPow10[n];
}

int64_t RoundToDecimals(int64_t x, int fromP, int toP)
{
    return WithSign(RoundDownMagnitude(Magnitude(x), fromP - toP), x < 0);
}

// x (with fromP decimals) rescaled to toP decimals; xpRC 5 when decimals are
// dropped.
int64_t xpAdjustPrecision(int64_t x, int fromP, int toP)
{
    if (fromP < toP)
        return WithSign(ScaleUpMagnitude(Magnitude(x), toP - fromP), x < 0);
    if (fromP > toP) {
        xpRC = XP_DIGITS_DROPPED;
        return RoundToDecimals(x, fromP, toP);
    }
    return x;
}

xpoint Make(int64_t x, int p) { return xpoint{static_cast<int32_t>(x), static_cast<uint8_t>(p)}; }

xpoint Clamp(bool negative, int p)
{
    xpRC = negative ? XP_CLAMPED_LOW : XP_CLAMPED_HIGH;
    return Make(negative ? -kLimit : kLimit, p);
}

// The sum works on 64-bit operands so that xpSub can negate any 32-bit value.
xpoint Add(int64_t ax, int ap, int64_t bx, int bp)
{
    int p = std::max(ap, bp);
    const int intDigits = std::max(xpGetNumDigits(ax, ap) - ap, xpGetNumDigits(bx, bp) - bp);
    if (intDigits + p > kMaxDigits) {
        // An operand beyond nine integer digits (only a division-by-zero
        // result is) leaves no decimals at all rather than a negative count.
        p = std::max(kMaxDigits - intDigits, 0);
        xpRC = XP_DIGITS_DROPPED;
    }

    int64_t r = xpAdjustPrecision(ax, ap, p) + xpAdjustPrecision(bx, bp, p);
    while (r < -kLimit || r > kLimit) {
        if (p == 0)
            return Clamp(r < 0, 0);
        r = RoundToDecimals(r, 1, 0);
        --p;
        xpRC = XP_DIGITS_DROPPED;
    }
    return Make(r, p);
}

}  // namespace

xpoint xpAdd(xpoint a, xpoint b)
{
    xpRC = XP_SUCCESS;
    return Add(a.x, a.p, b.x, b.p);
}

xpoint xpSub(xpoint a, xpoint b)
{
    xpRC = XP_SUCCESS;
    return Add(a.x, a.p, -static_cast<int64_t>(b.x), b.p);
}

// Both magnitudes are below 2^31, so their exact product fits 64 bits and is
// rounded once, to the decimals that nine digits leave. This gives the same
// result as the base-1000 long multiplication a 32-bit machine needs, with
// three differences where that method goes wrong:
// - a product with more than nine decimals stays the correctly rounded
//   product; the group method would take nine digits from its top without
//   counting its leading zero decimals, scaling a tiny product up by a power
//   of ten (1e-10 would come out as 1e-9);
// - a product with nine integer digits (30000 x 30000) fits and is kept,
//   where the group method clamps everything above eight;
// - a rounding that carries into a tenth digit gives up a decimal (or
//   clamps) instead of leaving a ten-digit result.
xpoint xpMul(xpoint a, xpoint b)
{
    xpRC = XP_SUCCESS;
    const bool negative = (a.x < 0) != (b.x < 0);
    const uint64_t product = Magnitude(a.x) * Magnitude(b.x);
    const int productP = a.p + b.p;
    const int digits = DecimalDigits(product);
    const int intDigits = digits > productP ? digits - productP : 0;

    // Nine integer digits still fit (with no decimals); only a product that
    // needs ten or more is clamped. It keeps the product's own decimal count.
    if (intDigits > kMaxDigits)
        return Clamp(negative, std::min(productP, kMaxDigits));

    int p = productP;
    if (p > kMaxDigits - intDigits) {
        p = kMaxDigits - intDigits;
        xpRC = XP_DIGITS_DROPPED;
    }
    uint64_t m = RoundDownMagnitude(product, productP - p);
    if (m > static_cast<uint64_t>(kLimit)) {
        // Rounding carried into a tenth digit (999999999.5 and the like).
        if (p == 0)
            return Clamp(negative, 0);
        m = RoundDownMagnitude(m, 1);
        --p;
        xpRC = XP_DIGITS_DROPPED;
    }
    return Make(WithSign(m, negative), p);
}

xpoint xpDiv(xpoint a, xpoint b)
{
    xpRC = XP_SUCCESS;
    if (b.x == 0) {
        xpRC = XP_DIVIDE_BY_ZERO;
        return xpoint{INT32_MAX, 0};
    }
    const int p = std::min(a.p + b.p, 255);
    const xpoint q = fpToXP(xpToFP(a) / xpToFP(b), static_cast<uint8_t>(p));
    // The quotient is reported as a success even when the conversion had to
    // drop decimals or clamp.
    xpRC = XP_SUCCESS;
    return q;
}

double xpToFP(xpoint a)
{
    xpRC = XP_SUCCESS;
    const double scale = a.p < 20 ? static_cast<double>(kPow10[a.p]) : std::pow(10.0, a.p);
    return a.x / scale;
}

// A value beyond nine digits is clamped at the decimals the caller asked for
// (8 at most), so the caller who reads x on its own scale gets the largest
// value that scale holds. A NaN has no value to keep and gives 0 with xpRC 5.
xpoint fpToXP(double d, uint8_t p)
{
    xpRC = XP_SUCCESS;
    if (p > kMaxStrDecimals) {
        p = kMaxStrDecimals;
        xpRC = XP_DIGITS_DROPPED;
    }
    if (std::isnan(d)) {
        xpRC = XP_DIGITS_DROPPED;
        return Make(0, p);
    }

    double t = d * static_cast<double>(kPow10[p]);
    t = std::trunc(d < 0 ? t - 0.5 : t + 0.5);
    // The range is judged on the rounded value (999999999.4 still fits), and
    // before the conversion: a double outside the integer range has none.
    if (t < -static_cast<double>(kLimit))
        return Clamp(true, p);
    if (t > static_cast<double>(kLimit))
        return Clamp(false, p);
    return Make(static_cast<int64_t>(t), p);
}

xpoint xpPrec(xpoint a, uint8_t p)
{
    xpRC = XP_SUCCESS;
    if (p == a.p)
        return a;
    if (p > a.p) {
        int widen = p - a.p;
        const int room = std::max(kMaxDigits - xpGetNumDigits(a.x, a.p), 0);
        if (widen > room) {
            widen = room;
            xpRC = XP_DIGITS_DROPPED;
        }
        return Make(WithSign(ScaleUpMagnitude(Magnitude(a.x), widen), a.x < 0), a.p + widen);
    }
    return Make(RoundToDecimals(a.x, a.p, p), p);
}

char* xpStr(xpoint a, uint8_t p, char* out, std::size_t outSize)
{
    xpRC = XP_NO_BUFFER;
    if (out == nullptr || outSize == 0)
        return out;
    xpRC = XP_SUCCESS;
    if (p > kMaxStrDecimals) {
        p = kMaxStrDecimals;
        xpRC = XP_DIGITS_DROPPED;
    }

    const bool negative = a.x < 0;
    const auto v = static_cast<uint64_t>(xpAdjustPrecision(static_cast<int64_t>(Magnitude(a.x)), a.p, p));
    const uint64_t whole = v / kPow10[p];
    const uint64_t fraction = v % kPow10[p];
    // A value that rounds to zero is written without a sign.
    const char* sign = negative && (whole != 0 || fraction != 0) ? "-" : "";

    if (p == 0)
        (void)std::snprintf(out, outSize, "%s%" PRIu64, sign, whole);
    else
        (void)std::snprintf(out, outSize, "%s%" PRIu64 ".%0*" PRIu64, sign, whole, static_cast<int>(p), fraction);
    return out;
}
