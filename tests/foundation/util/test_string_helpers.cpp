// Bounded copy, case-insensitive comparison and upper-casing.
#include "foundation/util/string_helpers.h"

#include "tests/foundation/util/exact_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Marks bytes that strncpy0 must leave alone. It occurs in none of the source texts, so a stray
// copied byte cannot pass for it.
constexpr char kCanary = '#';

struct CopyCase {
    const char* src;
    std::size_t n;
    const char* expected;
};

// n is the size of the destination including the terminator, so "hello" needs 6 and is cut to
// "hell" at 5. The rest of the n bytes is filled with zeros.
TEST(util_Strncpy0, Table)
{
    const CopyCase cases[] = {
        {"hello", 10, "hello"}, {"hello", 6, "hello"}, {"hello", 5, "hell"},
        {"hello", 2, "h"},      {"hello", 1, ""},      {"", 4, ""},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(std::string("src \"") + c.src + "\" n " + std::to_string(c.n));
        // With n at 10 the source has only 6 bytes, so a copy that read n bytes regardless would
        // overrun this buffer.
        const ExactText src(c.src);
        std::array<char, 16> dst;
        dst.fill(kCanary);
        EXPECT_EQ(strncpy0(dst.data(), src.get(), c.n), dst.data());
        EXPECT_STREQ(dst.data(), c.expected);
        // Zero bytes up to position n - 1, nothing written at n or beyond.
        for (std::size_t i = std::string(c.expected).size(); i < c.n; ++i)
            EXPECT_EQ(dst[i], '\0') << "position " << i;
        for (std::size_t i = c.n; i < dst.size(); ++i)
            EXPECT_EQ(dst[i], kCanary) << "position " << i;
    }
}

// Without a source or a size not even a terminator is written, so a caller's buffer keeps its old
// content. The destination pointer comes back in each case, null included.
TEST(util_Strncpy0, NothingIsWrittenWithoutSourceOrSize)
{
    std::array<char, 4> dst;
    dst.fill(kCanary);
    EXPECT_EQ(strncpy0(dst.data(), nullptr, dst.size()), dst.data());
    EXPECT_EQ(strncpy0(dst.data(), "abc", 0), dst.data());
    for (char c : dst)
        EXPECT_EQ(c, kCanary);
    EXPECT_EQ(strncpy0(nullptr, "abc", 4), nullptr);
}

TEST(util_Strncpy0, ExactSizeDestination)
{
    // The destination is exactly n bytes on the heap: the sanitizer build
    // catches a write beyond it.
    const std::size_t n = 5;
    auto dst = std::make_unique<char[]>(n);
    strncpy0(dst.get(), "a much longer text", n);
    EXPECT_STREQ(dst.get(), "a mu");
}

// The result is compared exactly, so stricmp has to return -1, 0 or 1 and not just a value of the
// right sign.
struct CompareCase {
    const char* p1;
    const char* p2;
    int expected;
};

// A text that is a prefix of the other sorts first. The byte 0xE9 is 233 unsigned but negative as
// a signed char, which would turn the last row's 1 into -1.
TEST(util_Stricmp, Table)
{
    const CompareCase cases[] = {
        {"ABC", "abd", -1},  {"b", "A", 1},      {"abc", "ABC", 0},
        {"", "", 0},         {"", "a", -1},      {"a", "", 1},
        {"abc", "abcd", -1}, {"abcd", "ABC", 1}, {"Hello World", "hello world", 0},
        {"a[", "A{", -1},  // compared lower-cased: '[' < '{'
        {"\xe9", "a", 1},  // characters compare as unsigned
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.p1 + "\" vs \"" + c.p2 + "\"");
        const ExactText p1(c.p1);
        const ExactText p2(c.p2);
        EXPECT_EQ(stricmp(p1.get(), p2.get()), c.expected);
    }
}

// Null is distinct from the empty text and sorts before it, in both argument orders.
TEST(util_Stricmp, NullSortsFirst)
{
    EXPECT_EQ(stricmp(nullptr, nullptr), 0);
    EXPECT_EQ(stricmp(nullptr, ""), -1);
    EXPECT_EQ(stricmp("", nullptr), 1);
}

// The conversion is done in place and returns its argument.
TEST(util_Strupr, Table)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"abc", "ABC"},
        {"MiXeD 123 am", "MIXED 123 AM"},
        {"", ""},
        {"already UPPER", "ALREADY UPPER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // A writable copy, because modifying a string literal is undefined.
        std::string text = c.in;
        EXPECT_EQ(strupr(text.data()), text.data());
        EXPECT_EQ(text, c.out);
    }
    EXPECT_EQ(strupr(nullptr), nullptr);
}

}  // namespace
