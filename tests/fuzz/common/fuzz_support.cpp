/*
 * Gives the fuzz targets a throwaway root, two checksums, a frame writer and reader, and helpers
 * for a descriptor. encode and FrameReader::feed share crc_step and must agree on what enters the
 * CRC: header, data and their escapes, but not the CRC bytes. read_frames fills a FrameReader that
 * the caller owns, so a frame split between two reads or two calls is still put together. A folder
 * that cannot be made or a write that fails ends in fail, which aborts.
 */
#include "tests/fuzz/common/fuzz_support.h"

#include "platform/root_prefix.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvfuzz {

namespace {

constexpr uint8_t kFlag = 0x7E;
constexpr uint8_t kEscape = 0x1B;

// Message bits enter at the low end, highest first, and the bit pushed out at the top decides the
// XOR. With crc 0x8000 and a message bit of 1, the shift gives 0x0001 and the carry turns it into
// 0x1020.
uint16_t crc_step(uint16_t crc, uint8_t byte)
{
    for (int i = 0; i < 8; ++i) {
        const unsigned carry = crc >> 15;
        crc = static_cast<uint16_t>((crc << 1) | ((byte >> (7 - i)) & 1));
        if (carry)
            crc ^= 0x1021;
    }
    return crc;
}

}  // namespace

void make_folders(const std::string& root, const std::string& logical)
{
    std::string path = root;
    // Starts behind the leading slash, which logical must have. "/var/log" makes root + "/var",
    // then root + "/var/log"; a folder that is already there is accepted, so paths may share their
    // parents.
    size_t at = 1;
    while (at <= logical.size()) {
        const size_t slash = logical.find('/', at);
        path = root + logical.substr(0, slash);
        if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
            fail("cannot make %s", path.c_str());
        if (slash == std::string::npos)
            break;
        at = slash + 1;
    }
}

std::string make_root() { return make_root_in("/tmp"); }

std::string make_root_in(const std::string& parent)
{
    std::string pattern = parent + "/qvfuzz-root.XXXXXX";
    char* root = pattern.data();
    if (!mkdtemp(root))
        fail("no temporary root");
    for (const char* folder : {"/dev", "/sys/class/leds/kypdled", "/var/log", "/var/run", "/tmp", "/mnt/ramdisk"})
        make_folders(root, folder);
    // The drivers' sysfs files: the keypad's backlight.
    if (FILE* file = std::fopen((std::string(root) + "/sys/class/leds/kypdled/brightness").c_str(), "w"))
        std::fclose(file);
    setenv("QV_ROOT", root, 1);
    qv_root_reload();
    // std::atexit takes a plain function, which can capture nothing, so the path is kept in a
    // static. It is constructed before the handler is registered and therefore still exists when
    // the handler runs.
    static std::string made;
    made = root;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    return root;
}

uint32_t record_crc(const uint8_t* data, size_t size)
{
    // Each entry is a byte shifted through the polynomial bit by bit.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t byte = 0; byte < 256; ++byte) {
            uint32_t crc = byte << 24;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
            t[byte] = crc;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFF;
    // Rounds up to whole groups of four: 5 bytes give 8 steps. i ^ 3 then visits 3, 2, 1, 0, 7, 6,
    // 5, 4, of which 7, 6 and 5 lie past the data and count as 0xA5. No data leaves the preset as
    // the result.
    const size_t whole = (size + 3) / 4 * 4;
    for (size_t i = 0; i < whole; ++i) {
        const size_t at = i ^ 3;
        const uint8_t byte = at < size ? data[at] : 0xA5;
        crc = (crc << 8) ^ table[(crc >> 24) ^ byte];
    }
    return crc;
}

uint16_t crc16_a001(const uint8_t* data, size_t size)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

void fail(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::fputs("fuzz property broken: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::abort();
}

Bytes encode(const Frame& frame, std::vector<bool>* escapedAt)
{
    Bytes out{kFlag, kFlag};
    std::vector<bool> escaped{false, false};
    uint16_t crc = 0x7E7E;
    auto put = [&](uint8_t byte, bool counted) {
        // A data byte 0x7E goes out as 0x1B 0x7E, and both enter the CRC in that order. The CRC's
        // own bytes are escaped alike but not counted.
        if (byte == kFlag || byte == kEscape) {
            out.push_back(kEscape);
            escaped.push_back(true);
            if (counted)
                crc = crc_step(crc, kEscape);
        }
        out.push_back(byte);
        escaped.push_back(false);
        if (counted)
            crc = crc_step(crc, byte);
    };
    put(frame.to, true);
    put(frame.from, true);
    put(frame.status, true);
    // The length travels in one byte, so a frame's data may hold at most 255 bytes.
    put(static_cast<uint8_t>(frame.data.size()), true);
    for (const uint8_t byte : frame.data)
        put(byte, true);
    const uint16_t sum = crc;
    put(static_cast<uint8_t>(sum & 0xFF), false);
    put(static_cast<uint8_t>(sum >> 8), false);
    if (escapedAt)
        *escapedAt = escaped;
    return out;
}

void FrameReader::feed(const uint8_t* bytes, size_t n, std::vector<Read>& out)
{
    for (size_t i = 0; i < n; ++i) {
        const uint8_t byte = bytes[i];
        switch (state_) {
        case State::Flag1: state_ = byte == kFlag ? State::Flag2 : State::Flag1; break;
        case State::Flag2:
            state_ = byte == kFlag ? State::Body : State::Flag1;
            body_.clear();
            escape_ = false;
            crc_ = 0x7E7E;
            break;
        case State::Body: {
            if (!escape_ && byte == kFlag) {
                // A flag inside a frame: it was cut; this flag may begin the next.
                state_ = State::Flag2;
                break;
            }
            // Worked out before the byte is stored: it tells whether this byte belongs to the CRC
            // field. With a length of 3, the first seven body bytes are summed and the eighth and
            // ninth are not.
            const bool inCrc = body_.size() >= 4 && body_.size() >= 4u + body_[3];
            if (!escape_ && byte == kEscape) {
                escape_ = true;
                if (!inCrc)
                    crc_ = crc_step(crc_, byte);
                break;
            }
            escape_ = false;
            if (!inCrc)
                crc_ = crc_step(crc_, byte);
            body_.push_back(byte);
            // Four header bytes, the data and two CRC bytes: a frame without data is complete at
            // six.
            if (body_.size() >= 4 && body_.size() == 6u + body_[3]) {
                Read read;
                read.frame.to = body_[0];
                read.frame.from = body_[1];
                read.frame.status = body_[2];
                read.frame.data.assign(body_.begin() + 4, body_.end() - 2);
                const uint16_t sent = static_cast<uint16_t>(body_[body_.size() - 2] | body_.back() << 8);
                read.crcOk = sent == crc_;
                out.push_back(std::move(read));
                state_ = State::Flag1;
            }
            break;
        }
        }
    }
}

std::vector<FrameReader::Read> read_frames(int fd, FrameReader& reader, size_t count, int deadlineMs)
{
    std::vector<FrameReader::Read> frames;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    // One read may complete several frames, so the result can hold more than count; at the
    // deadline it holds fewer.
    while (frames.size() < count) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0 || !(p.revents & POLLIN))
            continue;
        uint8_t buffer[1024];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
            reader.feed(buffer, static_cast<size_t>(n), frames);
    }
    return frames;
}

void write_all(int fd, const Bytes& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail("cannot write to the line");
        done += static_cast<size_t>(n);
    }
}

}  // namespace qvfuzz
