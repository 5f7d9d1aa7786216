/*
 * Helpers the devices share for their log lines and frames: bytes to hexadecimal and back, the
 * CRC, and JSON values. json_text and json_number return complete JSON values, with quotes where
 * needed, while hex returns bare digits that the caller has to quote.
 */
#include "sim/fielddev/device.h"

#include <cmath>
#include <cstdio>

namespace fielddev {

std::string hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0xF];
    }
    return text;
}

Bytes from_hex(const std::string& text)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

uint16_t crc16(const uint8_t* data, size_t size)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i) {
        // The register shifts right, so each byte enters at its low end.
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

std::string json_number(double value)
{
    // JSON has no literal for these values, so they are written as strings.
    if (!std::isfinite(value))
        return "\"" + std::string(std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf") + "\"";
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

std::string json_text(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u >= 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", u);
            out += esc;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace fielddev
