// Kit string operations.
#include "gui/kit/kit_string.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "gui/kit/object_runtime.h"

// Converts kit strings to and from 8-bit text and numbers, cuts and searches them, and picks
// language texts. Positions count 16-bit code units, so an index from the search fits the slicing
// functions. Positions outside a string are clamped or answered with an empty value, 0 or -1, and
// unreadable numbers give the caller's default, so callers need no range checks of their own. The
// integer and float parsers share numberText, which makes the narrow text the C library reads. The
// language lookups depend on the current language, which is kept elsewhere.
XString EwNewStringAnsi(std::string_view latin1)
{
    XString s;
    s.reserve(latin1.size());
    // The unsigned type matters: as a signed char, byte 0xE9 would widen to 0xFFE9 instead of
    // 0x00E9.
    for (unsigned char c : latin1)
        s += XChar(c);
    return s;
}

XString EwNewStringUtf8(std::string_view utf8)
{
    XString s;
    s.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // These presets serve bytes that cannot start a sequence: each becomes one replacement
        // character and one byte is skipped.
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            // A sequence cut off by the end of the text becomes a single replacement character for
            // all its remaining bytes.
            if (i + len > utf8.size()) {
                len = utf8.size() - i;
            } else {
                // Keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
                // 4. E2 82 AC gives 0x02, then 0x82, then 0x20AC.
                cp = c & (0x7F >> len);
                for (size_t k = 1; k < len; ++k) {
                    const unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
                    if ((cc & 0xC0) != 0x80) {
                        cp = 0xFFFD;
                        // Skips only the bytes before the offending one, which is then decoded by
                        // itself: C3 41 gives U+FFFD and "A". As k starts at 1, the loop still
                        // advances.
                        len = k;
                        break;
                    }
                    cp = (cp << 6) | (cc & 0x3F);
                }
            }
        }
        // Kit strings hold one code unit per character: characters beyond
        // the 16-bit range become the replacement character.
        s += cp > 0xFFFF ? XChar(0xFFFD) : XChar(cp);
        i += len;
    }
    return s;
}

XString EwNewStringUInt(uint32_t value, int32_t count, int32_t radix)
{
    if (radix < 2 || radix > 36)
        radix = 10;
    // Digits are made backwards into a fixed buffer: 32 binary digits at most,
    // and the requested width is capped to the buffer.
    XChar buf[64];
    int32_t at = 64;
    // Tests after the first digit, so 0 gives "0" and not an empty string.
    do {
        const uint32_t d = value % uint32_t(radix);
        buf[--at] = XChar(d < 10 ? u'0' + d : u'A' + d - 10);
        value /= uint32_t(radix);
    } while (value);
    // 255 in radix 16 with count 4 has two digits, so two zeros are added: "00FF".
    while (64 - at < count && at > 0)
        buf[--at] = u'0';
    return XString(buf + at, size_t(64 - at));
}

XString EwNewStringInt(int32_t value, int32_t count, int32_t radix)
{
    if (value >= 0)
        return EwNewStringUInt(uint32_t(value), count, radix);
    // Widened first, because negating INT32_MIN does not fit 32 bits. The sign is not counted in
    // the width: -5 with count 3 gives "-005".
    XString digits = EwNewStringUInt(uint32_t(-(int64_t(value))), count, radix);
    XString out(1, u'-');
    out.append(digits);
    return out;
}

std::string EwStringToAnsi(const XString& s)
{
    std::string out;
    out.reserve(s.size());
    for (XChar c : s)
        out += c > 0xFF ? '?' : char(c);
    return out;
}

std::string EwStringToUtf8(const XString& s)
{
    std::string out;
    out.reserve(s.size());
    // A 16-bit unit needs at most three bytes. 0xE9 takes the middle branch: 0xC0 | 3 and 0x80 |
    // 0x29, that is C3 A9.
    for (XChar c : s) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

int32_t EwCompString(const XString& a, const XString& b)
{
    const int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

XChar EwGetStringChar(const XString& s, int32_t index)
{
    return index >= 0 && index < int32_t(s.size()) ? s[size_t(index)] : XChar(0);
}

bool EwStringContains(const XString& s, const XString& part) { return s.find(part) != XString::npos; }

bool EwStringStartsWith(const XString& s, const XString& prefix) { return s.starts_with(prefix); }

int32_t EwStringFind(const XString& s, const XString& part, int32_t start)
{
    if (start < 0)
        start = 0;
    // A start equal to the length is allowed, and there only an empty part is found.
    if (size_t(start) > s.size())
        return -1;
    const size_t at = s.find(part, size_t(start));
    return at == XString::npos ? -1 : int32_t(at);
}

XString EwStringMiddle(const XString& s, int32_t index, int32_t count)
{
    // The part of the range before the string is cut from count: index -2 with count 5 becomes
    // index 0 with count 3.
    if (index < 0) {
        count += index;
        index = 0;
    }
    // Also keeps substr from throwing, which it does for a start past the end; a count that runs
    // over the end is simply clipped.
    if (count <= 0 || size_t(index) >= s.size())
        return {};
    return s.substr(size_t(index), size_t(count));
}

XString EwStringRemove(const XString& s, int32_t index, int32_t count)
{
    // Same range rule as EwStringMiddle, so for equal arguments this removes exactly what that one
    // returns.
    if (index < 0) {
        count += index;
        index = 0;
    }
    if (count <= 0 || size_t(index) >= s.size())
        return s;
    XString r = s;
    r.erase(size_t(index), size_t(count));
    return r;
}

XString EwStringInsert(const XString& s, const XString& part, int32_t index)
{
    XString r = s;
    // A negative index inserts at the front, one past the end appends.
    r.insert(size_t(std::clamp(index, 0, int32_t(s.size()))), part);
    return r;
}

XString EwStringToUpper(const XString& s)
{
    XString r = s;
    // 0xFF stays as it is, since its capital lies outside Latin-1.
    for (XChar& c : r) {
        // ASCII and the Latin-1 letters (not the multiplication sign).
        if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c = XChar(c - 0x20);
    }
    return r;
}

namespace {

// The ASCII part of a number text: leading blanks skipped, stopped at the
// first character that is not ASCII.
std::string numberText(const XString& s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    std::string out;
    for (; i < s.size() && s[i] < 0x80; ++i)
        out += char(s[i]);
    return out;
}

}  // namespace

int32_t EwStringParseInt32(const XString& s, int32_t defaultValue, int32_t radix)
{
    const std::string t = numberText(s);
    char* end = nullptr;
    // Cleared because strtoll sets errno on failure but never resets it, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long long v = std::strtoll(t.c_str(), &end, radix);
    // An end that has not moved means no digits. The wider type lets 3000000000 be read and then
    // refused as too large for 32 bits.
    if (end == t.c_str() || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return defaultValue;
    return int32_t(v);
}

uint32_t EwStringParseUInt32(const XString& s, uint32_t defaultValue, int32_t radix)
{
    const std::string t = numberText(s);
    // strtoull accepts a minus sign and wraps the value around to a positive one, so the sign is
    // refused beforehand.
    if (!t.empty() && t[0] == '-')
        return defaultValue;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(t.c_str(), &end, radix);
    if (end == t.c_str() || errno == ERANGE || v > UINT32_MAX)
        return defaultValue;
    return uint32_t(v);
}

float EwStringParseFloat(const XString& s, float defaultValue)
{
    const std::string t = numberText(s);
    // Decimal notation only: strtof would also read "inf", "nan" and hex.
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    // Lets "-.5" through; a lone "." passes too, but strtof then converts nothing and the default
    // is returned.
    if (i >= t.size() || !(std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.'))
        return defaultValue;
    char* end = nullptr;
    const float v = std::strtof(t.c_str(), &end);
    // A number too large for a float, such as 1e99, comes back infinite and gives the default.
    if (end == t.c_str() || !std::isfinite(v))
        return defaultValue;
    return v;
}

// The null test is needed because a string cannot be built from a null pointer.
XString EwLoadString(const XStringConstant& c) { return c.Texts[0] ? XString(c.Texts[0]) : XString(); }

std::u16string_view EwGetVariantOfStringView(const XStringConstant& c)
{
    const int32_t language = EwGetLanguage();
    // The range test guards the array index. With language 3 and no text there, the result is
    // Texts[0], or an empty view if that is null too.
    if (language >= 0 && language < 8 && c.Texts[language])
        return c.Texts[language];
    return c.Texts[0] ? std::u16string_view(c.Texts[0]) : std::u16string_view();
}

XString EwGetVariantOfString(const XStringConstant& c) { return XString(EwGetVariantOfStringView(c)); }
