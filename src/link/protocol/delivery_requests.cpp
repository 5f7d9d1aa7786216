// QVP02 requests of the delivery family, each a builder and a parser, and the
// block transfer of the parameter records.
//
// Request and response data (records as their packed little-endian image):
//   0x30 [code, registerState (4, big-endian)]      -> [result, QVRDeliveryValues (84)]
//   0x31 [code, block, up to 253 record bytes]      -> [result]        per block
//   0x33 [code, dOutMask (4, LE), dOutSetting (4, LE)] -> [result]
//   0x34 [code]                                     -> [result, QVRCalibrationParams (24)]
//   0x35 [code, QVRCalibrationParams (24)]          -> [result]
//   0x36 [code]                                     -> [result, QVRDeliveryPresets (16)]
//   0x37 [code, QVRDeliveryPresets (16)]            -> [result]
//   0x3E [code, baseTemp, compParam, temp (8 each, big-endian), compType, tempUOM]
//                                                   -> [result, VCF (8, big-endian)]
//   0x42 [code, block 0, QVRDigitalValveParams (56)] -> [result]
// Every response length is exact; any other gives 83 and copies nothing.
//
// Block transfer (0x31, 0x42 and the sensor board's 0xC1): block 0 carries
// record bytes 0-252, block 1 the next 253 and so on; a block goes only after
// the one before it was answered with 0, so the board receives the blocks
// once each and in order. A block the board queues is awaited with checks,
// whatever the mode (unless mode 2 aborts it): the blocks after it must not
// be left unsent, nor may it go a second time. Any non-zero result ends the
// transfer and the board is left with the blocks sent so far; it holds a
// complete record again only after a later transfer sends it whole.
#include "link/protocol/delivery_requests.h"

#include "link/protocol/request_internal.h"

#include <algorithm>
#include <bit>
#include <cstring>

using namespace qvp02;

// The records go as they lie in memory, and the boards read them
// little-endian: a big-endian host would have to swap every member.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr uint8_t kGetDeliveryValues = 0x30;
constexpr uint8_t kSetDigitalOutputs = 0x33;
constexpr uint8_t kGetCalibrationParams = 0x34;
constexpr uint8_t kSetCalibrationParams = 0x35;
constexpr uint8_t kGetDeliveryPresets = 0x36;
constexpr uint8_t kSetDeliveryPresets = 0x37;
constexpr uint8_t kGetVCF = 0x3E;
// Record bytes one block carries: the data room less code and block number.
constexpr size_t kBlockBytes = 253;
static_assert(2 + kBlockBytes == QVP_MAX_DATA);

uint8_t QVP02ProcGetDeliveryValues(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    return parse_image(h, device, rx, len, sizeof(QVRDeliveryValues));
}

uint8_t QVP02ProcGetCalibrationParams(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    return parse_image(h, device, rx, len, sizeof(QVRCalibrationParams));
}

uint8_t QVP02ProcGetDeliveryPresets(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    return parse_image(h, device, rx, len, sizeof(QVRDeliveryPresets));
}

uint8_t QVP02ProcGetVCF(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    void* out = h->NI[device].dataBuffer;
    const uint8_t rc = parse_fixed(h, device, rx, len, 1 + sizeof(double));
    if (rc == 0)
        *static_cast<double*>(out) = get_be_double(rx + 1);
    return rc;
}

// A request whose data is its code followed by the image of a record.
uint8_t send_image(uint16_t ix, uint8_t device, uint8_t code, const void* record, size_t size, uint8_t mode)
{
    return request(ix, device, record == nullptr, [&](QVP02Handle* h) -> uint8_t {
        uint8_t tx[QVP_MAX_DATA];
        tx[0] = code;
        std::memcpy(tx + 1, record, size);
        return exchange(h, device, tx, static_cast<uint8_t>(1 + size), code, nullptr, nullptr, 0, mode);
    });
}

// A request of its code alone whose answer is the image of a record.
uint8_t get_image(uint16_t ix, uint8_t device, uint8_t code, void* record, uint8_t mode)
{
    return request(ix, device, record == nullptr,
                   [&](QVP02Handle* h) { return exchange(h, device, &code, 1, code, record, nullptr, 0, mode); });
}

}  // namespace

namespace qvp02 {

void put_be32(uint8_t* p, uint32_t v)
{
    for (int i = 3; i >= 0; --i, v >>= 8)
        p[i] = static_cast<uint8_t>(v);
}

void put_le32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i, v >>= 8)
        p[i] = static_cast<uint8_t>(v);
}

void put_be_double(uint8_t* p, double v)
{
    const auto bits = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
}

double get_be_double(const uint8_t* p)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | p[i];
    return std::bit_cast<double>(bits);
}

uint8_t parse_image(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len, size_t size)
{
    void* out = h->NI[device].dataBuffer;
    const uint8_t rc = parse_fixed(h, device, rx, len, static_cast<uint8_t>(1 + size));
    if (rc == 0)
        std::memcpy(out, rx + 1, size);
    return rc;
}

uint8_t parse_result(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    return parse_fixed(h, device, rx, len, 1);
}

uint8_t poll_values(uint16_t ix, uint8_t device, uint8_t code, uint32_t registerState, void* values, uint8_t mode)
{
    return request(ix, device, values == nullptr, [&](QVP02Handle* h) -> uint8_t {
        uint8_t tx[5];
        tx[0] = code;
        put_be32(tx + 1, registerState);
        return exchange(h, device, tx, sizeof tx, code, values, nullptr, 0, mode);
    });
}

uint8_t block_transfer(uint16_t ix, uint8_t device, uint8_t code, const void* record, size_t size, uint8_t mode,
                       const QueuedHook& onQueued)
{
    return request(ix, device, record == nullptr, [&](QVP02Handle* h) -> uint8_t {
        const auto* bytes = static_cast<const uint8_t*>(record);
        uint8_t tx[2 + kBlockBytes];
        uint8_t block = 0;
        for (size_t offset = 0; offset < size; ++block) {
            const size_t n = std::min(size - offset, kBlockBytes);
            tx[0] = code;
            tx[1] = block;
            std::memcpy(tx + 2, bytes + offset, n);
            // Mode 1 is not handed down: the wait below is the same for both,
            // and it keeps the block pending through one check without answer.
            uint8_t rc =
                exchange(h, device, tx, static_cast<uint8_t>(2 + n), code, nullptr, nullptr, 0, mode == 2 ? 2 : 0);
            if (rc == QVP02_RC_QUEUED) {
                if (onQueued)
                    onQueued();
                rc = QVPWaitForQueuedRequest(ix, device);
            }
            if (rc != QVP_OK)
                return rc;
            offset += n;
        }
        return static_cast<uint8_t>(QVP_OK);
    });
}

Parser delivery_parser(uint8_t code)
{
    switch (code) {
    case kGetDeliveryValues: return QVP02ProcGetDeliveryValues;
    case kGetCalibrationParams: return QVP02ProcGetCalibrationParams;
    case kGetDeliveryPresets: return QVP02ProcGetDeliveryPresets;
    case kGetVCF: return QVP02ProcGetVCF;
    // The requests that only set something are answered with the result.
    case kSetDeliveryParams:
    case kSetDigitalOutputs:
    case kSetCalibrationParams:
    case kSetDeliveryPresets:
    case kSetValveCtrlParams: return parse_result;
    default: return nullptr;
    }
}

}  // namespace qvp02

uint8_t QVP02GetDeliveryValues(uint16_t hQVP02ix, uint8_t device, uint32_t registerState, QVRDeliveryValues* DVptr,
                               uint8_t mode)
{
    return poll_values(hQVP02ix, device, kGetDeliveryValues, registerState, DVptr, mode);
}

uint8_t QVP02SetDeliveryParams(uint16_t hQVP02ix, uint8_t device, const QVRDeliveryParams* DPptr, uint8_t mode)
{
    return block_transfer(hQVP02ix, device, kSetDeliveryParams, DPptr, sizeof(QVRDeliveryParams), mode);
}

uint8_t QVP02SetDigitalOutputs(uint16_t hQVP02ix, uint8_t device, uint32_t dOutMask, uint32_t dOutSetting, uint8_t mode)
{
    return request(hQVP02ix, device, false, [&](QVP02Handle* h) -> uint8_t {
        uint8_t tx[9];
        tx[0] = kSetDigitalOutputs;
        put_le32(tx + 1, dOutMask);
        put_le32(tx + 5, dOutSetting);
        return exchange(h, device, tx, sizeof tx, kSetDigitalOutputs, nullptr, nullptr, 0, mode);
    });
}

uint8_t QVP02GetCalibrationParams(uint16_t hQVP02ix, uint8_t device, QVRCalibrationParams* CPptr, uint8_t mode)
{
    return get_image(hQVP02ix, device, kGetCalibrationParams, CPptr, mode);
}

uint8_t QVP02SetCalibrationParams(uint16_t hQVP02ix, uint8_t device, const QVRCalibrationParams* CPptr, uint8_t mode)
{
    return send_image(hQVP02ix, device, kSetCalibrationParams, CPptr, sizeof(QVRCalibrationParams), mode);
}

uint8_t QVP02GetDeliveryPresets(uint16_t hQVP02ix, uint8_t device, QVRDeliveryPresets* DPptr, uint8_t mode)
{
    return get_image(hQVP02ix, device, kGetDeliveryPresets, DPptr, mode);
}

uint8_t QVP02SetDeliveryPresets(uint16_t hQVP02ix, uint8_t device, const QVRDeliveryPresets* DPptr, uint8_t mode)
{
    return send_image(hQVP02ix, device, kSetDeliveryPresets, DPptr, sizeof(QVRDeliveryPresets), mode);
}

uint8_t QVP02GetVCF(uint16_t hQVP02ix, uint8_t device, const QVRVCFParams* VCFPptr, double* VCF, uint8_t mode)
{
    return request(hQVP02ix, device, !VCFPptr || !VCF, [&](QVP02Handle* h) -> uint8_t {
        uint8_t tx[27];
        tx[0] = kGetVCF;
        put_be_double(tx + 1, VCFPptr->baseTemp);
        put_be_double(tx + 9, VCFPptr->compParam);
        put_be_double(tx + 17, VCFPptr->temp);
        tx[25] = VCFPptr->compType;
        tx[26] = VCFPptr->tempUOM;
        return exchange(h, device, tx, sizeof tx, kGetVCF, VCF, nullptr, 0, mode);
    });
}

uint8_t QVP02SetValveCtrlParams(uint16_t hQVP02ix, uint8_t device, const QVRDigitalValveParams* VPptr, uint8_t mode)
{
    return block_transfer(hQVP02ix, device, kSetValveCtrlParams, VPptr, sizeof(QVRDigitalValveParams), mode);
}
