// QVP02 requests of the boards' firmware, each a builder and a parser: the
// image transfer (start, blocks, end) and the SPI flash's erase, read and
// write. The wire formats are in firmware_requests.h.
//
// The transfer holds the port lock from its start to its end, so no other
// request on the handle comes between its steps. The slot of a block keeps
// the block number sent (in fieldNum) for the echo check, the slot of a read
// the byte count asked for.
#include "link/protocol/firmware_requests.h"

#include "link/protocol/request_internal.h"

#include <algorithm>
#include <cstring>

using namespace qvp02;

namespace {

constexpr uint8_t kEraseSPIFlash = 0x3B;
constexpr uint8_t kReadSPIFlash = 0x3C;
constexpr uint8_t kWriteSPIFlash = 0x3D;
// Mode 1: a queued answer is followed by checks until it is final.
constexpr uint8_t kWaitForAnswer = 1;
constexpr uint8_t kMaxImageID = 1;
constexpr uint8_t kMaxSPIDevice = 1;
constexpr uint8_t kMaxReadBytes = 254;
constexpr uint8_t kMaxWriteBytes = 248;
constexpr uint32_t kMaxImageBlocks = 65535;
constexpr uint8_t kStartLength = 6;
constexpr uint8_t kBlockHeader = 3;
constexpr uint8_t kEndLength = 5;
constexpr uint8_t kSPIHeader = 6;
constexpr uint8_t kBlockAnswerLength = 3;
static_assert(kBlockHeader + QVP02ImageBlockBytes <= QVP_MAX_DATA);
static_assert(kSPIHeader + 1 + kMaxWriteBytes <= QVP_MAX_DATA);
static_assert(1 + kMaxReadBytes <= QVP_MAX_DATA);

// The three codes of one image transfer.
struct ImageCodes {
    uint8_t start;
    uint8_t block;
    uint8_t end;
};
constexpr ImageCodes KD7010Codes{0x38, 0x39, 0x3A};
constexpr ImageCodes KD7011Codes{0xC3, 0xC4, 0xC5};

void put_le16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

uint16_t get_le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A block's answer: [result, block number]. A result other than 0 is an
// error answer whatever its length; the number must be the one sent.
uint8_t QVP02ProcSendImageBlock(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    if (len > 0 && rx[0] != 0)
        return QVP02ProcLowLevelError(h, device, kWaitForAnswer, rx[0]);
    const uint16_t sent = h->NI[device].fieldNum;
    free_slot(h, device);
    if (len != kBlockAnswerLength)
        return QVP02_RC_BAD_ANSWER;
    return get_le16(rx + 1) == sent ? static_cast<uint8_t>(QVP_OK) : static_cast<uint8_t>(QVP02_RC_END_OF_TABLE);
}

// A read's answer: [result, the bytes asked for]. Only a whole answer is
// copied: a short one would leave the caller's buffer partly stale, and a
// long one would not fit it.
uint8_t QVP02ProcReadSPIFlash(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    void* out = h->NI[device].dataBuffer;
    const unsigned numBytes = h->NI[device].fieldNum;
    free_slot(h, device);
    if (len < 2)
        return QVP02_RC_BAD_ANSWER;
    if (rx[0] != 0)
        return rx[0];
    if (len != numBytes + 1)
        return QVP02_RC_BAD_ANSWER;
    std::memcpy(out, rx + 1, numBytes);
    return QVP_OK;
}

uint32_t blocks_of(uint32_t imageSize) { return (imageSize + QVP02ImageBlockBytes - 1) / QVP02ImageBlockBytes; }

// The whole transfer of one image. A board that answers the sensor board's
// start as not served (212) gets the I/O board's codes when `fallBack`.
uint8_t send_image(uint16_t ix, uint8_t device, ImageCodes codes, bool fallBack, uint8_t imageID, const uint8_t* image,
                   uint32_t imageSize, QVP02PercentFunction PercentFunction)
{
    return request(ix, device, image == nullptr, [&](QVP02Handle* h) -> uint8_t {
        if (imageID > kMaxImageID || imageSize == 0 || blocks_of(imageSize) > kMaxImageBlocks)
            return QVP02_RC_BAD_ARGUMENT;
        uint8_t tx[QVP_MAX_DATA];
        const auto start = [&] {
            tx[0] = codes.start;
            tx[1] = imageID;
            put_le32(tx + 2, imageSize);
            return exchange(h, device, tx, kStartLength, codes.start, nullptr, nullptr, 0, kWaitForAnswer);
        };
        uint8_t rc = start();
        if (rc == QVP_RC_NOT_SERVED && fallBack) {
            codes = KD7010Codes;
            rc = start();
        }
        uint32_t sent = 0;
        for (uint16_t block = 1; rc == QVP_OK && sent < imageSize; ++block) {
            const uint32_t n = std::min(imageSize - sent, QVP02ImageBlockBytes);
            tx[0] = codes.block;
            put_le16(tx + 1, block);
            std::memcpy(tx + kBlockHeader, image + sent, n);
            rc = exchange(h, device, tx, static_cast<uint8_t>(kBlockHeader + n), codes.block, nullptr, nullptr, block,
                          kWaitForAnswer);
            if (rc != QVP_OK)
                break;
            sent += n;
            if (PercentFunction)
                PercentFunction(static_cast<uint8_t>(uint64_t{sent} * 100 / imageSize));
        }
        if (rc != QVP_OK)
            return rc;
        tx[0] = codes.end;
        put_le32(tx + 1, imageSize);
        return exchange(h, device, tx, kEndLength, codes.end, nullptr, nullptr, 0, kWaitForAnswer);
    });
}

// The common part of the SPI requests: code, device and address.
void spi_header(uint8_t* tx, uint8_t code, uint8_t SPIdevice, uint32_t SPIaddr)
{
    tx[0] = code;
    tx[1] = SPIdevice;
    put_le32(tx + 2, SPIaddr);
}

}  // namespace

namespace qvp02 {

Parser firmware_parser(uint8_t code)
{
    switch (code) {
    case KD7010Codes.block:
    case KD7011Codes.block: return QVP02ProcSendImageBlock;
    case kReadSPIFlash: return QVP02ProcReadSPIFlash;
    // The others are answered with the result alone.
    case KD7010Codes.start:
    case KD7010Codes.end:
    case KD7011Codes.start:
    case KD7011Codes.end:
    case kEraseSPIFlash:
    case kWriteSPIFlash: return parse_result;
    default: return nullptr;
    }
}

}  // namespace qvp02

uint8_t QVP02SendKD7010Image(uint16_t hQVP02ix, uint8_t device, uint8_t imageID, const uint8_t* image,
                             uint32_t imageSize, QVP02PercentFunction PercentFunction)
{
    return send_image(hQVP02ix, device, KD7010Codes, false, imageID, image, imageSize, PercentFunction);
}

uint8_t QVP02SendKD7011Image(uint16_t hQVP02ix, uint8_t device, uint8_t imageID, const uint8_t* image,
                             uint32_t imageSize, QVP02PercentFunction PercentFunction)
{
    return send_image(hQVP02ix, device, KD7011Codes, true, imageID, image, imageSize, PercentFunction);
}

uint8_t QVP02EraseSPIFlash(uint16_t hQVP02ix, uint8_t device, uint8_t SPIdevice, uint32_t SPIaddr)
{
    return request(hQVP02ix, device, false, [&](QVP02Handle* h) -> uint8_t {
        if (SPIdevice > kMaxSPIDevice)
            return QVP02_RC_BAD_ARGUMENT;
        uint8_t tx[kSPIHeader];
        spi_header(tx, kEraseSPIFlash, SPIdevice, SPIaddr);
        return exchange(h, device, tx, sizeof tx, kEraseSPIFlash, nullptr, nullptr, 0, kWaitForAnswer);
    });
}

uint8_t QVP02ReadSPIFlash(uint16_t hQVP02ix, uint8_t device, uint8_t SPIdevice, uint32_t SPIaddr, uint8_t numBytes,
                          uint8_t* SPIdata)
{
    return request(hQVP02ix, device, SPIdata == nullptr, [&](QVP02Handle* h) -> uint8_t {
        if (SPIdevice > kMaxSPIDevice || numBytes == 0 || numBytes > kMaxReadBytes)
            return QVP02_RC_BAD_ARGUMENT;
        uint8_t tx[kSPIHeader + 1];
        spi_header(tx, kReadSPIFlash, SPIdevice, SPIaddr);
        tx[kSPIHeader] = numBytes;
        return exchange(h, device, tx, sizeof tx, kReadSPIFlash, SPIdata, nullptr, numBytes, kWaitForAnswer);
    });
}

uint8_t QVP02WriteSPIFlash(uint16_t hQVP02ix, uint8_t device, uint8_t SPIdevice, uint32_t SPIaddr, uint8_t numBytes,
                           const uint8_t* SPIdata)
{
    return request(hQVP02ix, device, SPIdata == nullptr, [&](QVP02Handle* h) -> uint8_t {
        if (numBytes == 0 || numBytes > kMaxWriteBytes)
            return QVP02_RC_BAD_ARGUMENT;
        uint8_t tx[kSPIHeader + 1 + kMaxWriteBytes];
        spi_header(tx, kWriteSPIFlash, SPIdevice, SPIaddr);
        tx[kSPIHeader] = numBytes;
        std::memcpy(tx + kSPIHeader + 1, SPIdata, numBytes);
        return exchange(h, device, tx, static_cast<uint8_t>(kSPIHeader + 1 + numBytes), kWriteSPIFlash, nullptr,
                        nullptr, 0, kWaitForAnswer);
    });
}
