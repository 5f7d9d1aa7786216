// Decimal fixed-point arithmetic: tables of operands and the exact result
// and xpRC each must give.
#include "foundation/util/fixed_point.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace {

// Prints the raw pair rather than the decimal value, so a failing row can be found in its table.
// std::to_string promotes p to int, which makes 255 come out as a number.
std::string Show(xpoint a) { return "{" + std::to_string(a.x) + ", " + std::to_string(a.p) + "}"; }

// Two operands, then the digits x and decimals p that the result must have, then the expected
// xpRC. An xpoint stands for x / 10^p, so {15, 1} is 1.5 and an expected 375, 2 is 3.75. Results
// are compared field by field: 3.750 in place of 3.75 would fail.
struct BinaryCase {
    xpoint a;
    xpoint b;
    int32_t x;
    uint8_t p;
    uint8_t rc;
};

void RunBinary(const char* name, xpoint (*op)(xpoint, xpoint), const BinaryCase* begin, const BinaryCase* end)
{
    for (const BinaryCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(std::string(name) + " " + Show(c->a) + " " + Show(c->b));
        // Preset before each call, so that a code left by the previous row cannot satisfy the
        // check below. The operation has to set xpRC on success too.
        xpRC = 77;
        const xpoint r = op(c->a, c->b);
        EXPECT_EQ(r.x, c->x);
        EXPECT_EQ(r.p, c->p);
        EXPECT_EQ(xpRC, c->rc);
    }
}

// A sum keeps the larger number of decimals while the result fits nine digits, and gives up
// decimals before it clamps. In the 99999999.9 + 0.1 row the sum 100000000.0 would need ten
// digits, so the decimal goes and the code is XP_DIGITS_DROPPED, although the value is still
// exact. In the {1, 255} row the first operand rounds to zero at 8 decimals, and 2 is then written
// as 2.00000000.
TEST(util_XpAdd, Table)
{
    const BinaryCase cases[] = {
        {{999999999, 0}, {1, 0}, 999999999, 0, XP_CLAMPED_HIGH},
        {{-999999999, 0}, {-1, 0}, -999999999, 0, XP_CLAMPED_LOW},
        {{999999999, 1}, {1, 1}, 100000000, 0, XP_DIGITS_DROPPED},  // 99999999.9 + 0.1
        {{15, 1}, {225, 2}, 375, 2, XP_SUCCESS},                    // 1.5 + 2.25
        {{-15, 1}, {225, 2}, 75, 2, XP_SUCCESS},
        {{0, 0}, {0, 0}, 0, 0, XP_SUCCESS},
        {{5, 3}, {0, 0}, 5, 3, XP_SUCCESS},
        {{123456789, 0}, {1, 1}, 123456789, 0, XP_DIGITS_DROPPED},  // 9 + 1 digits: the decimal is dropped
        {{123456789, 0}, {5, 1}, 123456790, 0, XP_DIGITS_DROPPED},  // ... and rounded half away from zero
        {{-123456789, 0}, {-5, 1}, -123456790, 0, XP_DIGITS_DROPPED},
        {{12345678, 0}, {12345678, 8}, 123456781, 1, XP_DIGITS_DROPPED},
        {{500000000, 0}, {500000000, 0}, 999999999, 0, XP_CLAMPED_HIGH},
        {{99999999, 8}, {1, 8}, 100000000, 8, XP_SUCCESS},
        // A division-by-zero result (ten digits) as an operand: clamped, no overflow.
        {{INT32_MAX, 0}, {1, 2}, 999999999, 0, XP_CLAMPED_HIGH},
        {{INT32_MIN, 0}, {INT32_MIN, 0}, -999999999, 0, XP_CLAMPED_LOW},
        // Decimals beyond the documented 0-8 are rounded away, never scaled by 10^255.
        {{1, 255}, {2, 0}, 200000000, 8, XP_DIGITS_DROPPED},
    };
    RunBinary("xpAdd", xpAdd, std::begin(cases), std::end(cases));
}

// The last two rows mark the edge of negating the second operand: 0 - (-999999999) fits nine
// digits and succeeds, while INT32_MIN has ten digits and must end at the positive limit, not wrap
// to a negative value.
TEST(util_XpSub, Table)
{
    const BinaryCase cases[] = {
        {{375, 2}, {15, 1}, 225, 2, XP_SUCCESS},
        {{15, 1}, {225, 2}, -75, 2, XP_SUCCESS},
        {{-999999999, 0}, {1, 0}, -999999999, 0, XP_CLAMPED_LOW},
        {{999999999, 0}, {-1, 0}, 999999999, 0, XP_CLAMPED_HIGH},
        {{0, 0}, {INT32_MIN, 0}, 999999999, 0, XP_CLAMPED_HIGH},  // -INT32_MIN does not fit 32 bits
        {{0, 0}, {-999999999, 0}, 999999999, 0, XP_SUCCESS},
    };
    RunBinary("xpSub", xpSub, std::begin(cases), std::end(cases));
}

// The decimals of the operands add up, and the integer digits then decide how many can stay:
// 1524.15567749 has four, which leaves five decimals, hence 152415568, 5. Rounding can add a digit
// afterwards. 99999999.958 keeps one decimal at first, rounds to 100000000.0, and must lose that
// decimal as well; 999999999.9 has none left to lose and is clamped. A zero product still carries
// the summed decimals, as 0, 6 shows.
TEST(util_XpMul, Table)
{
    const BinaryCase cases[] = {
        {{125, 1}, {225, 2}, 28125, 3, XP_SUCCESS},                     // 12.5 x 2.25
        {{1234567, 4}, {1234567, 5}, 152415568, 5, XP_DIGITS_DROPPED},  // 1524.15567749 rounded half up
        {{-1234567, 4}, {1234567, 5}, -152415568, 5, XP_DIGITS_DROPPED},
        {{-125, 1}, {-225, 2}, 28125, 3, XP_SUCCESS},
        {{0, 4}, {-225, 2}, 0, 6, XP_SUCCESS},
        {{1, 2}, {1, 2}, 1, 4, XP_SUCCESS},
        {{1001, 4}, {1001, 4}, 1002001, 8, XP_SUCCESS},
        {{15, 1}, {5, 1}, 75, 2, XP_SUCCESS},
        // Nine integer digits still fit.
        {{30000, 0}, {30000, 0}, 900000000, 0, XP_SUCCESS},
        {{333333333, 0}, {3, 0}, 999999999, 0, XP_SUCCESS},
        {{300000001, 1}, {30, 0}, 900000003, 0, XP_DIGITS_DROPPED},  // 900000003.0 keeps no decimal
        {{300000001, 1}, {3, 0}, 900000003, 1, XP_SUCCESS},          // 90000000.3
        // Ten or more integer digits are clamped, keeping the product's decimals.
        {{100000, 0}, {10000, 0}, 999999999, 0, XP_CLAMPED_HIGH},
        {{-100000, 0}, {10000, 0}, -999999999, 0, XP_CLAMPED_LOW},
        {{11, 0}, {909090909, 0}, 999999999, 0, XP_CLAMPED_HIGH},
        {{999999999, 1}, {999999999, 1}, 999999999, 2, XP_CLAMPED_HIGH},
        // Rounding that carries into a tenth digit.
        {{11, 1}, {909090909, 0}, 999999999, 0, XP_CLAMPED_HIGH},     // 999999999.9
        {{103, 3}, {970873786, 0}, 100000000, 0, XP_DIGITS_DROPPED},  // 99999999.958
        {{-103, 3}, {970873786, 0}, -100000000, 0, XP_DIGITS_DROPPED},
        // More than nine decimals in the product: the correctly rounded value.
        {{1, 5}, {1, 5}, 0, 9, XP_DIGITS_DROPPED},                 // 1e-10
        {{5, 5}, {1, 5}, 1, 9, XP_DIGITS_DROPPED},                 // 5e-10
        {{12345, 5}, {12345, 5}, 15239903, 9, XP_DIGITS_DROPPED},  // 0.0152399025
        {{1, 200}, {1, 200}, 0, 9, XP_DIGITS_DROPPED},
        // Operands beyond nine digits.
        {{INT32_MAX, 0}, {INT32_MAX, 0}, 999999999, 0, XP_CLAMPED_HIGH},
        {{INT32_MIN, 9}, {1, 0}, -214748365, 8, XP_DIGITS_DROPPED},  // -2.147483648 -> -2.14748365
    };
    RunBinary("xpMul", xpMul, std::begin(cases), std::end(cases));
}

// The quotient has the sum of both operands' decimals, up to 8, and is rounded half away from
// zero: 10.00 / 4.0 has 2 + 1 decimals and gives 2.500. Division by zero is the one case here with
// its own code, and its INT32_MAX lies outside the nine-digit range, so the other operations must
// cope with it as an operand.
TEST(util_XpDiv, Table)
{
    const BinaryCase cases[] = {
        {{10, 0}, {4, 0}, 3, 0, XP_SUCCESS},  // 2.5 to no decimals
        {{-10, 0}, {4, 0}, -3, 0, XP_SUCCESS},
        {{1000, 2}, {40, 1}, 2500, 3, XP_SUCCESS},
        {{1, 0}, {3, 4}, 33333333, 4, XP_SUCCESS},  // 1 / 0.0003
        {{1, 4}, {3, 4}, 33333333, 8, XP_SUCCESS},
        {{1, 5}, {3, 4}, 3333333, 8, XP_SUCCESS},  // 9 decimals become 8, still reported as success
        {{5, 0}, {0, 0}, INT32_MAX, 0, XP_DIVIDE_BY_ZERO},
        {{0, 0}, {0, 3}, INT32_MAX, 0, XP_DIVIDE_BY_ZERO},
        // A clamped quotient is reported as success: callers never read xpRC here.
        {{999999999, 0}, {1, 8}, 999999999, 8, XP_SUCCESS},
    };
    RunBinary("xpDiv", xpDiv, std::begin(cases), std::end(cases));
}

// The comparison allows a few units in the last place, since most decimal fractions have no exact
// double. The {1, 30} row shows that decimals beyond 8 are honoured here, not rounded away as in
// xpAdd.
TEST(util_XpToFP, Table)
{
    const struct {
        xpoint a;
        double d;
    } cases[] = {
        {{12345, 3}, 12.345}, {{-5, 1}, -0.5}, {{0, 0}, 0.0}, {{999999999, 8}, 9.99999999}, {{1, 30}, 1e-30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Show(c.a));
        xpRC = 77;
        EXPECT_DOUBLE_EQ(xpToFP(c.a), c.d);
        EXPECT_EQ(xpRC, XP_SUCCESS);
    }
}

// Clamping takes precedence over the code for dropped decimals: 12.3 with 9 decimals is first cut
// to 8, but 1230000000 exceeds nine digits, so the code is XP_CLAMPED_HIGH. With 0.5 the cut to 8
// decimals gives 50000000, which fits, and XP_DIGITS_DROPPED remains. NaN compares false with both
// limits, so it needs its own answer: zero at the requested decimals.
TEST(util_FpToXP, Table)
{
    const struct {
        double d;
        uint8_t p;
        int32_t x;
        uint8_t resultP;
        uint8_t rc;
    } cases[] = {
        {-2.5, 0, -3, 0, XP_SUCCESS},
        {2.5, 0, 3, 0, XP_SUCCESS},
        {2.4, 0, 2, 0, XP_SUCCESS},
        {-0.4, 0, 0, 0, XP_SUCCESS},
        {1.25, 1, 13, 1, XP_SUCCESS},
        {1.23456789, 8, 123456789, 8, XP_SUCCESS},
        {999999999.0, 0, 999999999, 0, XP_SUCCESS},
        {999999999.4, 0, 999999999, 0, XP_SUCCESS},  // rounds to a value that fits
        {999999999.5, 0, 999999999, 0, XP_CLAMPED_HIGH},
        {-999999999.5, 0, -999999999, 0, XP_CLAMPED_LOW},
        {12.3, 9, 999999999, 8, XP_CLAMPED_HIGH},  // 9 decimals become 8, then the value is clamped
        {-12.3, 9, -999999999, 8, XP_CLAMPED_LOW},
        {0.5, 9, 50000000, 8, XP_DIGITS_DROPPED},
        {1e300, 2, 999999999, 2, XP_CLAMPED_HIGH},
        {-1e300, 2, -999999999, 2, XP_CLAMPED_LOW},
        {std::numeric_limits<double>::infinity(), 0, 999999999, 0, XP_CLAMPED_HIGH},
        {-std::numeric_limits<double>::infinity(), 3, -999999999, 3, XP_CLAMPED_LOW},
        {std::numeric_limits<double>::quiet_NaN(), 3, 0, 3, XP_DIGITS_DROPPED},
        {5e9, 0, 999999999, 0, XP_CLAMPED_HIGH},  // beyond 32 bits: no undefined conversion
    };
    for (const auto& c : cases) {
        std::ostringstream label;
        // The cast makes the stream print a number; a uint8_t would be written as a character.
        label << "fpToXP(" << c.d << ", " << int(c.p) << ")";
        SCOPED_TRACE(label.str());
        xpRC = 77;
        const xpoint r = fpToXP(c.d, c.p);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.p, c.resultP);
        EXPECT_EQ(xpRC, c.rc);
    }
}

// Adding decimals appends zeros only while the number stays within nine digits. 1234567 has seven,
// so a request for five decimals gets two: 123456700, 2. Zero counts as one digit, which is why
// {0, 0} reaches 8 decimals and not 9, while {1, 8} needs just one more zero and does reach 9.
// Removing decimals rounds half away from zero and reports success.
TEST(util_XpPrec, Table)
{
    const struct {
        xpoint a;
        uint8_t p;
        int32_t x;
        uint8_t resultP;
        uint8_t rc;
    } cases[] = {
        {{5, 0}, 2, 500, 2, XP_SUCCESS},
        {{125, 2}, 2, 125, 2, XP_SUCCESS},
        {{12345, 3}, 1, 123, 1, XP_SUCCESS},
        {{12355, 3}, 1, 124, 1, XP_SUCCESS},  // rounding needs no xpRC here
        {{-12355, 3}, 1, -124, 1, XP_SUCCESS},
        {{-5, 3}, 2, -1, 2, XP_SUCCESS},
        {{-4, 3}, 2, 0, 2, XP_SUCCESS},
        {{123456789, 0}, 2, 123456789, 0, XP_DIGITS_DROPPED},  // no room for decimals
        {{1234567, 0}, 5, 123456700, 2, XP_DIGITS_DROPPED},
        {{0, 0}, 9, 0, 8, XP_DIGITS_DROPPED},
        {{1, 8}, 9, 10, 9, XP_SUCCESS},
        {{INT32_MAX, 0}, 3, INT32_MAX, 0, XP_DIGITS_DROPPED},  // ten digits: never widened
        {{123, 255}, 0, 0, 0, XP_SUCCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("xpPrec(" + Show(c.a) + ", " + std::to_string(c.p) + ")");
        xpRC = 77;
        const xpoint r = xpPrec(c.a, c.p);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.p, c.resultP);
        EXPECT_EQ(xpRC, c.rc);
    }
}

// A value, the decimals asked for, the complete text and the code expected when the buffer is
// large enough. The small-buffer test uses the same rows and derives its truncated texts from this
// one.
struct StrCase {
    xpoint a;
    uint8_t p;
    const char* text;
    uint8_t rc;
};

// Unlike xpPrec, the text may run past nine digits, so zeros are appended in full and ten-digit
// operands are printed unclamped. The sign follows the rounded value: -0.005 at two decimals
// becomes -0.01, but -0.004 becomes 0.00 without a minus.
const StrCase kStrCases[] = {
    {{-5, 3}, 2, "-0.01", XP_DIGITS_DROPPED},
    {{-4, 3}, 2, "0.00", XP_DIGITS_DROPPED},  // no negative zero
    {{-4, 3}, 0, "0", XP_DIGITS_DROPPED},
    {{12345, 3}, 3, "12.345", XP_SUCCESS},
    {{12345, 3}, 5, "12.34500", XP_SUCCESS},
    {{12345, 3}, 0, "12", XP_DIGITS_DROPPED},
    {{-12345, 2}, 1, "-123.5", XP_DIGITS_DROPPED},
    {{0, 0}, 0, "0", XP_SUCCESS},
    {{7, 0}, 2, "7.00", XP_SUCCESS},
    {{999999999, 0}, 8, "999999999.00000000", XP_SUCCESS},  // 10^17 scale: needs 64 bits
    {{INT32_MIN, 0}, 2, "-2147483648.00", XP_SUCCESS},
    {{INT32_MAX, 0}, 0, "2147483647", XP_SUCCESS},
    {{123456789, 8}, 9, "1.23456789", XP_DIGITS_DROPPED},  // at most 8 decimals
    {{5, 255}, 8, "0.00000000", XP_DIGITS_DROPPED},
};

TEST(util_XpStr, Table)
{
    for (const StrCase& c : kStrCases) {
        SCOPED_TRACE("xpStr(" + Show(c.a) + ", " + std::to_string(c.p) + ")");
        char out[32];
        // Filled with a visible character so that a missing terminator is not hidden by zeros that
        // happened to be on the stack.
        std::memset(out, '#', sizeof out);
        xpRC = 77;
        EXPECT_EQ(xpStr(c.a, c.p, out, sizeof out), out);
        EXPECT_STREQ(out, c.text);
        EXPECT_EQ(xpRC, c.rc);
    }
}

TEST(util_XpStr, SmallBuffersAreBoundedAndTerminated)
{
    for (const StrCase& c : kStrCases) {
        const std::string full = c.text;
        // Runs from room for the terminator alone to room for the whole text. For "-0.01" the
        // sizes are 1 to 6, and size 3 must give "-0": the leading characters are kept and the
        // last byte is the terminator.
        for (std::size_t size = 1; size <= full.size() + 1; ++size) {
            SCOPED_TRACE("xpStr(" + Show(c.a) + ", " + std::to_string(c.p) + ") size " + std::to_string(size));
            // An exact-size heap buffer: the sanitizer build catches an overrun.
            auto out = std::make_unique<char[]>(size);
            std::memset(out.get(), '#', size);
            EXPECT_EQ(xpStr(c.a, c.p, out.get(), size), out.get());
            EXPECT_EQ(out[size - 1], '\0');
            EXPECT_EQ(std::string(out.get()), full.substr(0, size - 1));
        }
    }
}

// A null pointer with a size and a real buffer of size zero are both reported as XP_NO_BUFFER. The
// pointer passed in is returned in either case, so the return value alone does not tell a caller
// that nothing was written.
TEST(util_XpStr, NoBuffer)
{
    xpRC = 77;
    EXPECT_EQ(xpStr({5, 0}, 0, nullptr, 10), nullptr);
    EXPECT_EQ(xpRC, XP_NO_BUFFER);

    char out[4] = {'#', '#', '#', '#'};
    xpRC = 77;
    EXPECT_EQ(xpStr({5, 0}, 0, out, 0), out);
    EXPECT_EQ(xpRC, XP_NO_BUFFER);
    for (char ch : out)
        EXPECT_EQ(ch, '#');
}

// The long multiplication a 32-bit machine does: base-1000 digits of both
// magnitudes, a schoolbook product, and digits taken from its top. Kept here
// as the reference the 64-bit product must match wherever the product has at
// most nine decimals and an integer part of at most eight digits.
struct RefResult {
    // Not clamped after rounding: a carry can leave 1000000000 here, which the comparing test has
    // to filter out.
    int64_t x;
    int p;
    uint8_t rc;
};

// Zero counts as one digit. The argument must not be negative, since the loop would end at once
// and report 1.
int Digits(int64_t v)
{
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// Traced for 123.4567 x 12.34567: the groups from the top are 1, 524, 155, 677, 489, so there are
// 13 digits, 9 of them decimals, and k is 4. That leaves p at 5 and need at 8. Taking 524 and 155
// gives 1524155 with need at 2, and the group 677 adds its first two digits rounded, 68, for
// 152415568.
RefResult GroupMultiply(xpoint a, xpoint b)
{
    RefResult r{0, 0, XP_SUCCESS};
    const bool negative = (a.x < 0) != (b.x < 0);
    const int64_t ma = std::llabs(a.x);
    const int64_t mb = std::llabs(b.x);
    // The top group is not reduced modulo 1000, so operands must have at most nine digits for it
    // to stay below 1000.
    const int64_t a0 = ma % 1000, a1 = (ma / 1000) % 1000, a2 = ma / 1000000;
    const int64_t b0 = mb % 1000, b1 = (mb / 1000) % 1000, b2 = mb / 1000000;
    // Entry i has the weight 1000^i. A column sums at most three products of 999 x 999, far below
    // the 64-bit limit, and the sixth entry starts at zero to receive the carry out of the fifth.
    std::array<int64_t, 6> d = {a0 * b0, a1 * b0 + a0 * b1, a2 * b0 + a1 * b1 + a0 * b2, a2 * b1 + a1 * b2, a2 * b2, 0};
    // Must run from the lowest group upwards, because each carry changes the group that is reduced
    // next.
    for (int i = 0; i <= 4; ++i) {
        d[i + 1] += d[i] / 1000;
        d[i] %= 1000;
    }
    // Stays 0 for a zero product, which then counts as the single digit 0.
    int top = 0;
    for (int i = 5; i >= 1; --i) {
        if (d[i] != 0) {
            top = i;
            break;
        }
    }
    const int n = Digits(d[top]);
    const int digits = 3 * top + n;
    int p = a.p + b.p;
    // Digits before the decimal point: 28.125 has 5 digits and 3 decimals, so k is 2. A product
    // below one gives 0.
    const int k = digits > p ? digits - p : 0;
    if (k > 8) {
        r.x = negative ? -999999999 : 999999999;
        r.p = a.p + b.p;
        r.rc = negative ? XP_CLAMPED_LOW : XP_CLAMPED_HIGH;
        return r;
    }
    if (p > 9 - k) {
        p = 9 - k;
        r.rc = XP_DIGITS_DROPPED;
    }
    // Digits still to be taken below the top group. It may stay above zero when the groups run
    // out; those are leading zeros of a fraction, and x is then already exact.
    int need = k + p - n;
    int64_t x = d[top];
    int idx = top;
    while (need > 2 && idx > 0) {
        --idx;
        x = x * 1000 + d[idx];
        need -= 3;
    }
    // Only the next group decides the rounding, because lower groups cannot move a value across a
    // half-up boundary. Groups left over here mean digits are being cut. A group of 950 with need
    // at 1 yields 10, and the addition carries it into x.
    if (idx > 0) {
        const int64_t g = d[idx - 1];
        if (need == 1)
            x = x * 10 + (g + 50) / 100;
        else if (need == 2)
            x = x * 100 + (g + 5) / 10;
        else if (need == 0 && g >= 500)
            x += 1;
    }
    r.x = negative ? -x : x;
    r.p = p;
    return r;
}

// The fixed seed makes a failing pair come up again on the next run with the same library. Each
// pair is either outside the reference's range and skipped, checked by integer rounding, or
// compared with the reference in value, decimals and xpRC.
TEST(util_XpMul, MatchesTheGroupMultiplicationOverRandomOperands)
{
    std::mt19937 rng(20240607);
    std::uniform_int_distribution<int> digitCount(1, 9);
    std::uniform_int_distribution<int> decimals(0, 8);
    std::uniform_int_distribution<int> sign(0, 1);
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        auto operand = [&] {
            // The digit count is drawn first, so that short operands are common; a uniform draw up
            // to 999999999 would yield nine digits about nine times in ten.
            const int64_t limit = static_cast<int64_t>(std::pow(10, digitCount(rng))) - 1;
            const int64_t magnitude = std::uniform_int_distribution<int64_t>(0, limit)(rng);
            return xpoint{static_cast<int32_t>(sign(rng) ? -magnitude : magnitude),
                          static_cast<uint8_t>(decimals(rng))};
        };
        const xpoint a = operand();
        const xpoint b = operand();
        // The reference takes digits from the first nonzero one and ignores zeros after the point.
        // For 0.00001 x 0.00001 it would return 1 with 9 decimals instead of 0.
        if (a.p + b.p > 9)
            continue;
        const RefResult ref = GroupMultiply(a, b);
        if (std::llabs(ref.x) > 999999999)
            continue;  // the group method's rounding carried into a tenth digit
        const xpoint r = xpMul(a, b);
        // For 30000 x 30000 the reference sees k = 9 and clamps, while xpMul returns 900000000.
        // When both clamp with the same code, the pair goes on to the ordinary comparison below.
        if ((ref.rc == XP_CLAMPED_HIGH || ref.rc == XP_CLAMPED_LOW) && xpRC != ref.rc) {
            // The group method also clamps a product with nine integer
            // digits, which fits: it must come back rounded to an integer.
            const int64_t product = std::llabs(static_cast<int64_t>(a.x) * b.x);
            // Rounds half up on the magnitude in integers: 30000000.1 x 30 has product 9000000030
            // and unit 10, giving 900000003. The product stays below 10^18, so adding half a unit
            // cannot overflow.
            const int64_t unit = static_cast<int64_t>(std::pow(10, a.p + b.p));
            const int64_t rounded = (product + unit / 2) / unit;
            ASSERT_GE(rounded, 100000000) << Show(a) << " x " << Show(b);
            ASSERT_EQ(std::llabs(r.x), rounded) << Show(a) << " x " << Show(b);
            ASSERT_EQ(r.p, 0) << Show(a) << " x " << Show(b);
            continue;
        }
        ASSERT_EQ(r.x, ref.x) << Show(a) << " x " << Show(b);
        ASSERT_EQ(r.p, ref.p) << Show(a) << " x " << Show(b);
        ASSERT_EQ(xpRC, ref.rc) << Show(a) << " x " << Show(b);
        ++compared;
    }
    // Guards against the skips above quietly emptying the test: more than half of the rounds must
    // reach the full comparison.
    EXPECT_GT(compared, 100000);
}

}  // namespace
