/*
 * Answers flash and firmware image requests from a 1 MiB byte array. serve() picks a handler by
 * the code byte; start(), block() and end() share image_, where the bytes gather until end() has
 * passed its checks and copies them into the array. The raw erase, read and write requests work on
 * that array directly. Refusals go through refuse(), so a bad flash request also ends an image
 * being received. Handlers append to json as a fragment, each item with its leading comma.
 */
#include "sim/board/board_flash.h"

#include "sim/board/hex_text.h"

#include <algorithm>
#include <cstdlib>
#include <gcrypt.h>
#include <sstream>

namespace sim {

namespace {

constexpr uint8_t kOutOfRange = 113;
constexpr size_t kFlashSize = 1024 * 1024;
constexpr size_t kSectorSize = 4096;
constexpr size_t kHeaderSize = 16;
// The image lies behind the header.
constexpr size_t kImageAt = kHeaderSize;
// Each of these limits fills 255 bytes, the most a uint8_t length can count: 3 + 252 for a block,
// 1 + 254 for a read's answer, 7 + 248 for a write.
constexpr unsigned kBlockBytes = 252;
constexpr unsigned kMaxRead = 254;
constexpr unsigned kMaxWrite = 248;
// The size of the image the boards are made with, as their header says.
constexpr uint32_t kFactoryImageSize = 0x0005B800;

// Widened before shifting: a uint8_t promotes to int, where a byte of 0x80 or more shifted by 24
// would not fit.
uint32_t le32(const uint8_t* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }
unsigned le16(const uint8_t* p) { return unsigned(p[1]) << 8 | p[0]; }

std::string sha256(const std::vector<uint8_t>& bytes)
{
    uint8_t digest[32];
    gcry_md_hash_buffer(GCRY_MD_SHA256, digest, bytes.data(), bytes.size());
    return hex(digest, sizeof digest);
}

// The version an image names after the board's name at its start, or empty
// when it does not begin with that name.
std::string version_of(const std::vector<uint8_t>& image, const std::string& board)
{
    // Without a zero in the first 64 bytes, those 64 are taken as the text. "KD7010 v1.19.00
    // placeholder" splits into the name KD7010 and the version v1.19.00.
    const auto zero = std::find(image.begin(), image.begin() + std::min<size_t>(image.size(), 64), 0);
    std::istringstream words(std::string(image.begin(), zero));
    std::string name, version;
    words >> name >> version;
    return name == board ? version : "";
}

const char* state_name(int state)
{
    // Indexed by the State value, so the order must follow that enum.
    static const char* const names[] = {"idle", "receiving", "taken", "failed"};
    return names[state];
}

}  // namespace

BoardFlash::BoardFlash(const std::string& boardName, uint8_t spiDevice, bool sensor)
    : name_(boardName)
    , spiDevice_(spiDevice)
    , sensor_(sensor)
    , sensorCodes_(sensor)
    , flash_(kFlashSize, 0xFF)
{
    // libgcrypt wants this call before its other functions; the static makes it once per program.
    static const bool ready = gcry_check_version(nullptr) != nullptr;
    (void)ready;
    // Only the header describes a factory image; the bytes behind it stay 0xFF.
    write_header(kFactoryImageSize);
}

void BoardFlash::write_header(uint32_t size)
{
    std::fill(flash_.begin(), flash_.begin() + kHeaderSize, 0xFF);
    // Lowest byte first: 0x0005B800 is stored as 00 B8 05 00.
    for (int i = 0; i < 4; ++i)
        flash_[i] = static_cast<uint8_t>(size >> (8 * i));
    flash_[4] = 0;  // status: the image is whole
}

bool BoardFlash::serves(uint8_t code) const
{
    if (code >= 0x3B && code <= 0x3D)
        return true;
    const bool ioCodes = code >= 0x38 && code <= 0x3A;
    const bool sensorCodes = code >= 0xC3 && code <= 0xC5;
    // Just one image family is served at a time, whereas the flash codes above are served under
    // either setting.
    return sensorCodes_ ? sensorCodes : ioCodes;
}

bool BoardFlash::serve(const uint8_t* data, uint8_t len, std::vector<uint8_t>& answer, std::string& json,
                       std::string& version)
{
    // The caller must pass at least one byte. An unserved code leaves answer and json untouched.
    const uint8_t code = data[0];
    if (!serves(code))
        return false;
    switch (code) {
    case 0x38:
    case 0xC3: start(data, len, answer, json); break;
    case 0x39:
    case 0xC4: block(data, len, answer, json); break;
    case 0x3A:
    case 0xC5: end(data, len, answer, json, version); break;
    default: spi(data, len, answer, json); break;
    }
    return true;
}

void BoardFlash::refuse(const char* reason, std::vector<uint8_t>& answer, std::string& json)
{
    json += std::string(",\"error\":\"") + reason + "\"";
    // Only an image under way can fail. After Taken or Failed the earlier outcome stays, so a
    // stray block does not overwrite the first reason.
    if (image_.state == State::Receiving) {
        image_.state = State::Failed;
        image_.failure = reason;
        image_.bytes.clear();
    }
    answer = {kOutOfRange};
}

void BoardFlash::start(const uint8_t* data, uint8_t len, std::vector<uint8_t>& answer, std::string& json)
{
    if (len != 6)
        return refuse("length", answer, json);
    const uint8_t id = data[1];
    const uint32_t size = le32(data + 2);
    json += ",\"image_id\":" + std::to_string(id) + ",\"image_size\":" + std::to_string(size);
    // Checked before image_ is replaced, so a bad start during a transfer fails that transfer. The
    // largest image is 1048576 - 16 = 1048560 bytes, which leaves room for the header.
    if (id > 1 || size == 0 || size > kFlashSize - kImageAt)
        return refuse("start", answer, json);
    // A start drops whatever came before it.
    image_ = Image{};
    image_.state = State::Receiving;
    image_.code = data[0];
    image_.id = id;
    image_.size = size;
    image_.bytes.reserve(size);
    answer = {0};
}

void BoardFlash::block(const uint8_t* data, uint8_t len, std::vector<uint8_t>& answer, std::string& json)
{
    if (len < 3)
        return refuse("length", answer, json);
    const unsigned number = le16(data + 1);
    const unsigned n = len - 3U;
    json += ",\"block\":" + std::to_string(number) + ",\"bytes\":" + std::to_string(n);
    if (image_.state != State::Receiving)
        return refuse("no_image", answer, json);
    // The block code is one above the start's (0x38 then 0x39, 0xC3 then 0xC4), so a transfer
    // cannot change family midway.
    if (data[0] != image_.code + 1)
        return refuse("code", answer, json);
    // A repeated block is refused like a skipped one, and the whole image is dropped.
    if (number != image_.nextBlock)
        return refuse("block_order", answer, json);
    // An image of 600 bytes is due as 252, 252 and 96.
    const size_t due = std::min<size_t>(image_.size - image_.bytes.size(), kBlockBytes);
    if (n != due)
        return refuse("block_length", answer, json);
    image_.bytes.insert(image_.bytes.end(), data + 3, data + len);
    image_.lastBlockBytes = n;
    ++image_.nextBlock;
    answer = {0, data[1], data[2]};
}

void BoardFlash::end(const uint8_t* data, uint8_t len, std::vector<uint8_t>& answer, std::string& json,
                     std::string& version)
{
    if (len != 5)
        return refuse("length", answer, json);
    const uint32_t size = le32(data + 1);
    json += ",\"image_size\":" + std::to_string(size);
    if (image_.state != State::Receiving)
        return refuse("no_image", answer, json);
    if (data[0] != image_.code + 2)
        return refuse("code", answer, json);
    if (size != image_.size || image_.bytes.size() != image_.size)
        return refuse("size", answer, json);
    // Stored before the comparisons, so the report shows the digest even of an image refused
    // below.
    image_.sha256 = sha256(image_.bytes);
    json += ",\"sha256\":\"" + image_.sha256 + "\",\"blocks\":" + std::to_string(image_.nextBlock - 1)
        + ",\"last_block\":" + std::to_string(image_.lastBlockBytes);
    // With no digest expected, any is accepted.
    if (!expectedSha256_.empty() && image_.sha256 != expectedSha256_)
        return refuse("sha256", answer, json);
    const std::string named = version_of(image_.bytes, name_);
    if (named.empty())
        return refuse("not_this_board", answer, json);
    // Nothing touches the flash before this point, so a refused image leaves the old one in place.
    // The copy replaces bytes outright, and whatever lies beyond a shorter image's end remains.
    std::copy(image_.bytes.begin(), image_.bytes.end(), flash_.begin() + kImageAt);
    write_header(image_.size);
    image_.state = State::Taken;
    image_.bytes.clear();
    version = named;
    json += ",\"version\":\"" + named + "\"";
    answer = {0};
}

void BoardFlash::spi(const uint8_t* data, uint8_t len, std::vector<uint8_t>& answer, std::string& json)
{
    const uint8_t code = data[0];
    if (len < 6)
        return refuse("length", answer, json);
    const uint8_t device = data[1];
    const uint32_t address = le32(data + 2);
    json += ",\"spi_device\":" + std::to_string(device) + ",\"address\":" + std::to_string(address);
    if (device != spiDevice_)
        return refuse("spi_device", answer, json);
    if (code == 0x3B) {
        if (len != 6 || address >= kFlashSize)
            return refuse("erase", answer, json);
        // Any address within a sector erases all of it: 5000 rounds down to 4096 and clears 4096
        // to 8191. Sector 0 takes the header with it.
        const size_t sector = address / kSectorSize * kSectorSize;
        std::fill(flash_.begin() + sector, flash_.begin() + sector + kSectorSize, 0xFF);
        answer = {0};
        return;
    }
    // A request of six bytes has no count byte; it counts as 0, which the read and write checks
    // refuse.
    const unsigned n = len > 6 ? data[6] : 0;
    json += ",\"count\":" + std::to_string(n);
    if (code == 0x3C) {
        if (len != 7 || n == 0 || n > kMaxRead || address + n > kFlashSize)
            return refuse("read", answer, json);
        answer = {0};
        answer.insert(answer.end(), flash_.begin() + address, flash_.begin() + address + n);
        return;
    }
    if (n == 0 || n > kMaxWrite || len != 7 + n || address + n > kFlashSize)
        return refuse("write", answer, json);
    // A write can only turn ones into zeros: 0xF0 over 0x3C leaves 0x30. Arbitrary data therefore
    // needs an erase first.
    for (unsigned i = 0; i < n; ++i)
        flash_[address + i] &= data[7 + i];
    answer = {0};
}

std::string BoardFlash::report() const
{
    std::ostringstream json;
    // The header is read from the flash itself, so raw erases and writes show here too. Block
    // numbers start at 1, hence nextBlock - 1 blocks taken.
    json << "{\"state\":\"" << state_name(static_cast<int>(image_.state)) << "\",\"code\":" << unsigned(image_.code)
         << ",\"id\":" << unsigned(image_.id) << ",\"size\":" << image_.size << ",\"blocks\":" << image_.nextBlock - 1
         << ",\"last_block\":" << image_.lastBlockBytes << ",\"sha256\":\"" << image_.sha256 << "\",\"failure\":\""
         << image_.failure << "\",\"header\":\"" << hex(flash_.data(), kHeaderSize) << "\"}";
    return json.str();
}

std::string BoardFlash::control(const std::vector<std::string>& words)
{
    const std::string& verb = words[0];
    if (verb == "flash" && words.size() == 2 && words[1] == "erase") {
        std::fill(flash_.begin(), flash_.end(), 0xFF);
        return "ok";
    }
    if (verb != "image")
        return "";
    if (words.size() == 1)
        return "ok " + report();
    if (words.size() == 3 && words[1] == "expect") {
        // Kept outside image_, so the expectation outlasts a new start until it is changed or
        // cleared with "none".
        expectedSha256_ = words[2] == "none" ? "" : words[2];
        return "ok";
    }
    if (words.size() == 3 && words[1] == "codes" && (words[2] == "38" || words[2] == "c3")) {
        if (words[2] == "c3" && !sensor_)
            return "error the I/O board knows only its own codes";
        sensorCodes_ = words[2] == "c3";
        return "ok";
    }
    return "error bad image command";
}

}  // namespace sim
