// Stands in for the board link's wrappers (link/protocol/board_link_requests.h).
// There is no board link thread, so no board is ever on line. Reads answer
// 210, off line; writes are taken and dropped.
#include "link/protocol/board_link_requests.h"

#include "foundation/stand_ins/stand_in_support.h"

namespace {
constexpr uint8_t kBoardOffline = 210;
}

qv_message_handle_t* QVP02IOmh = nullptr;
uint8_t QVP02IOStatus[256] = {};
bool SkipPollUpdate = false;

uint8_t QVPIOGetProductInformation(qv_message_handle_t*, uint8_t device, uint8_t*, char*)
{
    stand_in_trace("QVPIOGetProductInformation %u", unsigned(device));
    return kBoardOffline;
}

uint8_t QVP02IOMustGetField(qv_message_handle_t*, uint8_t device, uint16_t fieldNum, void*)
{
    stand_in_trace("QVP02IOMustGetField %u %u", unsigned(device), unsigned(fieldNum));
    return kBoardOffline;
}

uint8_t QVP02IOMustSetField(qv_message_handle_t*, uint8_t, uint16_t, void*) { return 0; }

uint8_t QVP02IOMustSetDigitalOutputs(qv_message_handle_t*, uint8_t, uint32_t dOutMask, uint32_t dOutSetting,
                                     uint32_t* lastDOutSetting)
{
    if (lastDOutSetting)
        *lastDOutSetting = (*lastDOutSetting & ~dOutMask) | (dOutSetting & dOutMask);
    return 0;
}
