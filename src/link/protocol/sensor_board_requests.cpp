// QVP02 requests of the sensor board, each a builder and a parser: its
// polled values, its parameter record (the block transfer of the delivery
// family) and the oscillation time of a digital output.
//
//   0xC0 [code, registerState (4, big-endian)] -> [result, QVRSondrixValues (136)]
//   0xC1 [code, block, up to 253 record bytes] -> [result]   per block
//   0xC2 [code, dOut, oTime (2, big-endian)]   -> [result]
// Every response length is exact; any other gives 83 and copies nothing.
#include "link/protocol/delivery_requests.h"

#include "link/protocol/request_internal.h"

using namespace qvp02;

namespace {

constexpr uint8_t kGetSondrixValues = 0xC0;
constexpr uint8_t kSetDOUTOscillateTime = 0xC2;

uint8_t QVP02ProcGetSondrixValues(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    return parse_image(h, device, rx, len, sizeof(QVRSondrixValues));
}

}  // namespace

namespace qvp02 {

Parser sensor_board_parser(uint8_t code)
{
    switch (code) {
    case kGetSondrixValues: return QVP02ProcGetSondrixValues;
    case kSetSondrixParams:
    case kSetDOUTOscillateTime: return parse_result;
    default: return nullptr;
    }
}

}  // namespace qvp02

uint8_t QVP02GetSondrixValues(uint16_t hQVP02ix, uint8_t device, uint32_t registerState, QVRSondrixValues* SVptr,
                              uint8_t mode)
{
    return poll_values(hQVP02ix, device, kGetSondrixValues, registerState, SVptr, mode);
}

uint8_t QVP02SetSondrixParams(uint16_t hQVP02ix, uint8_t device, const QVRSondrixParams* SPptr, uint8_t mode)
{
    return block_transfer(hQVP02ix, device, kSetSondrixParams, SPptr, sizeof(QVRSondrixParams), mode);
}

uint8_t QVP02SetDOUTOscillateTime(uint16_t hQVP02ix, uint8_t device, QVRlist dOut, int16_t oTime, uint8_t mode)
{
    return request(hQVP02ix, device, false, [&](QVP02Handle* h) -> uint8_t {
        const auto time = static_cast<uint16_t>(oTime);
        const uint8_t tx[4] = {kSetDOUTOscillateTime, dOut, static_cast<uint8_t>(time >> 8),
                               static_cast<uint8_t>(time)};
        return exchange(h, device, tx, sizeof tx, kSetDOUTOscillateTime, nullptr, nullptr, 0, mode);
    });
}
