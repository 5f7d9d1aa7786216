// Bounded copy, case-insensitive comparison and upper-casing of C texts.
#include "foundation/util/string_helpers.h"

#include <cctype>

char* strncpy0(char* dst, const char* src, std::size_t n)
{
    if (dst == nullptr || src == nullptr || n == 0)
        return dst;

    std::size_t i = 0;
    for (; i < n - 1 && src[i] != '\0'; ++i)
        dst[i] = src[i];
    // Zero the tail as well as the terminator, so a record member copied with
    // this never carries stale bytes into the record image.
    for (; i < n; ++i)
        dst[i] = '\0';
    return dst;
}

int stricmp(const char* p1, const char* p2)
{
    if (p1 == nullptr || p2 == nullptr) {
        if (p1 == p2)
            return 0;
        return p1 == nullptr ? -1 : 1;
    }

    for (;; ++p1, ++p2) {
        const int c1 = std::tolower(static_cast<unsigned char>(*p1));
        const int c2 = std::tolower(static_cast<unsigned char>(*p2));
        if (c1 != c2)
            return c1 > c2 ? 1 : -1;
        if (c1 == '\0')
            return 0;
    }
}

char* strupr(char* src)
{
    if (src == nullptr)
        return src;
    for (char* c = src; *c != '\0'; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return src;
}
