// Bytes as lower-case hex text, as the request log and the reports show them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

inline std::string hex(const uint8_t* p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

}  // namespace sim
