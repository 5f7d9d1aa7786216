// The SPI flash of one simulated board and the firmware image it takes over
// the line.
//
// The I/O board's flash is SPI device 0, the sensor board's device 1; each
// board answers only for its own. The flash starts with a written image
// header (16 bytes at address 0: the image size, little-endian, a status
// byte 0 and eleven filler bytes 0xFF); an erased flash reads 0xFF
// throughout.
//
//   0x3B [code, device, address (4, LE)]                 -> [result]   the 4 KiB sector erased
//   0x3C [code, device, address (4, LE), n (1-254)]      -> [result, n bytes]
//   0x3D [code, device, address (4, LE), n, n bytes]     -> [result]   bits only cleared, as on NOR flash
//
// An image comes in three steps, by the I/O board's codes 0x38-0x3A or the
// sensor board's 0xC3-0xC5 (a sensor board told it knows only the first
// family does not serve the second: the link answers "not served"):
//
//   start [code, image id (0 or 1), size (4, LE)]        -> [result]
//   block [code, block number (2, LE), bytes]            -> [result, block number (2, LE)]
//   end   [code, size (4, LE)]                           -> [result]
//
// The board takes the blocks numbered from 1, in order, each exactly as long
// as its place in the image demands (252 bytes, the last one the rest); the
// end must name the size the start announced, after all of it came. The
// image's SHA-256 (libgcrypt: none of the register's code) is then compared
// with the one a test said to expect, and the image must begin with the
// board's name and a version ("KD7010 v1.19.00 ..."). Anything else is
// answered 113 and the image is dropped: only a new start begins again. A
// whole image is written behind the header, the header follows it, and the
// board reports the image's version as its firmware version from then on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class BoardFlash {
public:
    BoardFlash(const std::string& boardName, uint8_t spiDevice, bool sensor);
    // Serves an image or flash request; false when the code is not one the
    // board serves. A whole image's version goes to *version.
    bool serve(const uint8_t* data, uint8_t len, std::vector<uint8_t>& answer, std::string& json, std::string& version);
    // A control command of the flash (see board_sim_main.cpp); empty when
    // the verb is not one of them.
    std::string control(const std::vector<std::string>& words);
    // Whether the code is an image block (its answer echoes the number).
    static bool is_block(uint8_t code) { return code == 0x39 || code == 0xC4; }

private:
    enum class State { Idle, Receiving, Taken, Failed };
    // The image under way, or the last one.
    struct Image {
        State state = State::Idle;
        uint8_t code = 0;  // the start's code
        uint8_t id = 0;
        uint32_t size = 0;
        std::vector<uint8_t> bytes;
        unsigned nextBlock = 1;
        unsigned lastBlockBytes = 0;
        std::string sha256;
        std::string failure;
    };
    bool serves(uint8_t code) const;
    void start(const uint8_t* data, uint8_t len, std::vector<uint8_t>& answer, std::string& json);
    void block(const uint8_t* data, uint8_t len, std::vector<uint8_t>& answer, std::string& json);
    void end(const uint8_t* data, uint8_t len, std::vector<uint8_t>& answer, std::string& json, std::string& version);
    void spi(const uint8_t* data, uint8_t len, std::vector<uint8_t>& answer, std::string& json);
    // Refuses the request: the image under way is dropped with the reason.
    void refuse(const char* reason, std::vector<uint8_t>& answer, std::string& json);
    void write_header(uint32_t size);
    std::string report() const;

    std::string name_;
    uint8_t spiDevice_;
    bool sensor_;
    bool sensorCodes_;  // the sensor board knows 0xC3-0xC5
    std::vector<uint8_t> flash_;
    Image image_;
    std::string expectedSha256_;
};

}  // namespace sim
