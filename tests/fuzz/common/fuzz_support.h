// What the fuzz targets share: a temporary root for the process, a failure
// that names the broken property, and a QVP frame builder and reader written
// apart from the link layer's (from the frame layout alone), so that the
// targets judge the link's frames by a second reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvfuzz {

using Bytes = std::vector<uint8_t>;

// Makes a temporary root with the folders the drivers expect (dev, sys, var)
// and points QV_ROOT at it for this process.
std::string make_root();
// The same root made in another folder: a target that writes and syncs
// files on every input makes it on a RAM file system (/dev/shm).
std::string make_root_in(const std::string& parent);
// Makes the folders of a path below the root.
void make_folders(const std::string& root, const std::string& logical);

// The record CRC, worked from its definition apart from the register's own:
// CRC-32 with the polynomial 0x04C11DB7, most significant bit first, from
// 0xFFFFFFFF, no final XOR, the bytes taken in groups of four from the last
// to the first, a last partial group filled with 0xA5 bytes.
uint32_t record_crc(const uint8_t* data, size_t size);

// CRC-16 with the reflected polynomial 0xA001 from 0xFFFF, no final XOR (the
// Modbus RTU frames' and the dP transducer's).
uint16_t crc16_a001(const uint8_t* data, size_t size);

// Reads an input's bytes in order; past its end, zeros and nothing.
struct InputReader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // The next n bytes, fewer at the input's end.
    Bytes bytes(size_t n)
    {
        n = n < size - at ? n : size - at;
        Bytes out(data + at, data + at + n);
        at += n;
        return out;
    }
};

// Reports a broken property and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A QVP frame as its fields.
struct Frame {
    uint8_t to = 0;
    uint8_t from = 0;
    uint8_t status = 0;
    Bytes data;
};

// The frame on the wire: two flags, then to, from, status, len, data and the
// CRC low and high, every byte after the flags that is 0x1B or 0x7E preceded
// by 0x1B. The CRC (0x1021, preset 0x7E7E, bits shifted in, no final XOR)
// covers the header, the data and their escapes. *escapedAt, when given,
// receives for each byte whether it is an escape.
Bytes encode(const Frame& frame, std::vector<bool>* escapedAt = nullptr);

// Collects frames from a byte stream; bytes outside a frame are skipped.
class FrameReader {
public:
    // Feeds bytes; complete frames are added to `out` (true when their CRC
    // holds).
    struct Read {
        Frame frame;
        bool crcOk;
    };
    void feed(const uint8_t* bytes, size_t n, std::vector<Read>& out);

private:
    enum class State { Flag1, Flag2, Body } state_ = State::Flag1;
    bool escape_ = false;
    Bytes body_;  // unescaped header, data and CRC bytes
    uint16_t crc_ = 0;
};

// Reads from fd until `count` frames were read or deadlineMs passed.
std::vector<FrameReader::Read> read_frames(int fd, FrameReader& reader, size_t count, int deadlineMs);

// Writes all bytes to fd.
void write_all(int fd, const Bytes& bytes);

}  // namespace qvfuzz
