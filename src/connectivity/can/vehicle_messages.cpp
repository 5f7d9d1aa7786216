// The codec of the vehicle message set: the register's four laid-out
// messages signal by signal, the others as their data bytes, and the
// receive dispatch by identifier.
#include "connectivity/can/vehicle_messages.h"

#include <cstring>

CAN_Tessan_Kolvex_rx_t CAN_Tessan_Kolvex_rx;

namespace {

// The 8 data bytes as one little-endian word: frame bit n is bit n.
uint64_t load(const uint8_t* data)
{
    uint64_t word = 0;
    for (int i = 7; i >= 0; --i)
        word = word << 8 | data[i];
    return word;
}

void store(uint64_t word, uint8_t* data)
{
    for (int i = 0; i < 8; ++i)
        data[i] = static_cast<uint8_t>(word >> (8 * i));
}

constexpr uint64_t low_bits(unsigned length) { return length >= 64 ? ~0ull : (1ull << length) - 1; }

// ORs the low `length` bits of value into the frame at `start`.
void put(uint64_t& word, uint64_t value, unsigned start, unsigned length)
{
    word |= (value & low_bits(length)) << start;
}

uint64_t get(uint64_t word, unsigned start, unsigned length) { return word >> start & low_bits(length); }

// The end of every pack: the bytes, DLC 8, a standard identifier.
uint32_t finish(uint64_t word, uint8_t* data, uint8_t* dlc, uint8_t* ide, uint32_t id)
{
    if (data != nullptr)
        store(word, data);
    if (dlc != nullptr)
        *dlc = 8;
    if (ide != nullptr)
        *ide = 0;
    return id;
}

}  // namespace

uint32_t Pack_QVR1_SysSta1_CAN_Tessan_Kolvex(const QVR1_SysSta1_t* message, uint8_t* data, uint8_t* dlc, uint8_t* ide)
{
    uint64_t w = 0;
    put(w, message->QVR1_GuiCli_TskDat_WrkSta, 0, 4);
    put(w, message->QVR1_CanMgr_TskDat_WrkSta, 4, 3);
    put(w, message->QVR1_EcuMgr_EepRea_EmbWdb, 7, 1);
    put(w, message->QVR1_EcuMgr_TskDat_WrkSta, 8, 3);
    put(w, message->QVR1_EcuMgr_WrkCmd_CanMgr, 11, 2);
    put(w, message->QVR1_EcuMgr_EepRea_ErrMem, 13, 1);
    put(w, message->QVR1_CanMgr_CanTessan_RcvOff, 14, 1);
    put(w, message->EPC1_EcuMgr_System_EcuCom, 15, 1);
    put(w, message->QVR1_EcuMgr_EmStop_DTCode, 16, 16);
    put(w, message->QVR1_EcuMgr_EcuDat_SysLoa, 32, 8);
    return finish(w, data, dlc, ide, 0x1B0);
}

uint32_t Unpack_QVR1_SysSta1_CAN_Tessan_Kolvex(QVR1_SysSta1_t* message, const uint8_t* data, uint8_t dlc)
{
    (void)dlc;
    const uint64_t w = load(data);
    message->QVR1_GuiCli_TskDat_WrkSta = static_cast<uint8_t>(get(w, 0, 4));
    message->QVR1_CanMgr_TskDat_WrkSta = static_cast<uint8_t>(get(w, 4, 3));
    message->QVR1_EcuMgr_EepRea_EmbWdb = static_cast<uint8_t>(get(w, 7, 1));
    message->QVR1_EcuMgr_TskDat_WrkSta = static_cast<uint8_t>(get(w, 8, 3));
    message->QVR1_EcuMgr_WrkCmd_CanMgr = static_cast<uint8_t>(get(w, 11, 2));
    message->QVR1_EcuMgr_EepRea_ErrMem = static_cast<uint8_t>(get(w, 13, 1));
    message->QVR1_CanMgr_CanTessan_RcvOff = static_cast<uint8_t>(get(w, 14, 1));
    message->EPC1_EcuMgr_System_EcuCom = static_cast<uint8_t>(get(w, 15, 1));
    message->QVR1_EcuMgr_EmStop_DTCode = static_cast<uint16_t>(get(w, 16, 16));
    message->QVR1_EcuMgr_EcuDat_SysLoa = static_cast<uint8_t>(get(w, 32, 8));
    return 0x1B0;
}

uint32_t Pack_QVR1_DelCtl1_CAN_Tessan_Kolvex(const QVR1_DelCtl1_t* message, uint8_t* data, uint8_t* dlc, uint8_t* ide)
{
    uint64_t w = 0;
    put(w, message->QVR1_QvrSta_Delvry_ProTyp, 0, 5);
    put(w, message->QVR1_QvrSta_TskDat_WrkSta, 5, 2);
    put(w, message->QVR1_QvrSta_Delvry_DoStrt, 7, 1);
    put(w, message->QVR1_QvrSta_SigSta_FueFlw, 8, 2);
    put(w, message->QVR1_QvrSta_Delvry_HasFlw, 10, 1);
    put(w, message->QVR1_QvrSta_Delvry_IsActv, 11, 1);
    put(w, message->QVR1_QvrSta_Delvry_Queued, 12, 1);
    put(w, message->QVR1_QvrSta_Ticket_Pendin, 13, 1);
    put(w, message->QVR1_QvrSta_Delvry_ReqOff, 14, 1);
    put(w, message->QVR1_QvrSta_Delvry_ReqEnd, 15, 1);
    return finish(w, data, dlc, ide, 0x1B1);
}

uint32_t Unpack_QVR1_DelCtl1_CAN_Tessan_Kolvex(QVR1_DelCtl1_t* message, const uint8_t* data, uint8_t dlc)
{
    (void)dlc;
    const uint64_t w = load(data);
    message->QVR1_QvrSta_Delvry_ProTyp = static_cast<uint8_t>(get(w, 0, 5));
    message->QVR1_QvrSta_TskDat_WrkSta = static_cast<uint8_t>(get(w, 5, 2));
    message->QVR1_QvrSta_Delvry_DoStrt = static_cast<uint8_t>(get(w, 7, 1));
    message->QVR1_QvrSta_SigSta_FueFlw = static_cast<uint8_t>(get(w, 8, 2));
    message->QVR1_QvrSta_Delvry_HasFlw = static_cast<uint8_t>(get(w, 10, 1));
    message->QVR1_QvrSta_Delvry_IsActv = static_cast<uint8_t>(get(w, 11, 1));
    message->QVR1_QvrSta_Delvry_Queued = static_cast<uint8_t>(get(w, 12, 1));
    message->QVR1_QvrSta_Ticket_Pendin = static_cast<uint8_t>(get(w, 13, 1));
    message->QVR1_QvrSta_Delvry_ReqOff = static_cast<uint8_t>(get(w, 14, 1));
    message->QVR1_QvrSta_Delvry_ReqEnd = static_cast<uint8_t>(get(w, 15, 1));
    return 0x1B1;
}

uint32_t Pack_QVR1_DelCtl2_CAN_Tessan_Kolvex(const QVR1_DelCtl2_t* message, uint8_t* data, uint8_t* dlc, uint8_t* ide)
{
    uint64_t w = 0;
    // The signed members go on the wire as their two's-complement bits.
    put(w, static_cast<uint32_t>(message->QVR1_QvrDat_Delvry_FueFlw), 0, 18);
    put(w, static_cast<uint32_t>(message->QVR1_QvrDat_Delvry_FueSum), 18, 22);
    put(w, message->QVR1_QvrDat_PreSet_FueSum, 40, 21);
    return finish(w, data, dlc, ide, 0x1B2);
}

uint32_t Unpack_QVR1_DelCtl2_CAN_Tessan_Kolvex(QVR1_DelCtl2_t* message, const uint8_t* data, uint8_t dlc)
{
    (void)dlc;
    const uint64_t w = load(data);
    message->QVR1_QvrDat_Delvry_FueFlw = static_cast<int32_t>(get(w, 0, 18));
    message->QVR1_QvrDat_Delvry_FueSum = static_cast<int32_t>(get(w, 18, 22));
    message->QVR1_QvrDat_PreSet_FueSum = static_cast<uint32_t>(get(w, 40, 21));
    return 0x1B2;
}

uint32_t Pack_QVR1_GuiCli1_CAN_Tessan_Kolvex(const QVR1_GuiCli1_t* message, uint8_t* data, uint8_t* dlc, uint8_t* ide)
{
    uint64_t w = 0;
    put(w, message->QVR1_GuiCli_CliSnd_CmdVal, 0, 7);
    put(w, message->QVR1_GuiCli_CliSnd_MsgTyp, 7, 1);
    put(w, message->QVR1_GuiCli_CliSnd_Para01, 8, 8);
    put(w, message->QVR1_GuiCli_CliSnd_Para02, 16, 8);
    put(w, message->QVR1_GuiCli_CliSnd_Para03, 24, 8);
    put(w, message->QVR1_GuiCli_CliSnd_Para04, 32, 8);
    put(w, message->QVR1_GuiCli_CliSnd_RawVal, 32, 32);
    put(w, message->QVR1_GuiCli_CliSnd_Para05, 40, 8);
    put(w, message->QVR1_GuiCli_CliSnd_Para06, 48, 8);
    put(w, message->QVR1_GuiCli_CliSnd_Para07, 56, 8);
    return finish(w, data, dlc, ide, 0x1B3);
}

uint32_t Unpack_QVR1_GuiCli1_CAN_Tessan_Kolvex(QVR1_GuiCli1_t* message, const uint8_t* data, uint8_t dlc)
{
    (void)dlc;
    const uint64_t w = load(data);
    message->QVR1_GuiCli_CliSnd_CmdVal = static_cast<uint8_t>(get(w, 0, 7));
    message->QVR1_GuiCli_CliSnd_MsgTyp = static_cast<uint8_t>(get(w, 7, 1));
    message->QVR1_GuiCli_CliSnd_Para01 = static_cast<uint8_t>(get(w, 8, 8));
    message->QVR1_GuiCli_CliSnd_Para02 = static_cast<uint8_t>(get(w, 16, 8));
    message->QVR1_GuiCli_CliSnd_Para03 = static_cast<uint8_t>(get(w, 24, 8));
    message->QVR1_GuiCli_CliSnd_Para04 = static_cast<uint8_t>(get(w, 32, 8));
    message->QVR1_GuiCli_CliSnd_RawVal = static_cast<uint32_t>(get(w, 32, 32));
    message->QVR1_GuiCli_CliSnd_Para05 = static_cast<uint8_t>(get(w, 40, 8));
    message->QVR1_GuiCli_CliSnd_Para06 = static_cast<uint8_t>(get(w, 48, 8));
    message->QVR1_GuiCli_CliSnd_Para07 = static_cast<uint8_t>(get(w, 56, 8));
    return 0x1B3;
}

// The messages the register only receives keep their data bytes.
#define CAN_TESSAN_KOLVEX_RAW_Own(name, id)
#define CAN_TESSAN_KOLVEX_RAW_Raw(name, id)                                                                      \
    uint32_t Pack_##name##_CAN_Tessan_Kolvex(const name##_t* message, uint8_t* data, uint8_t* dlc, uint8_t* ide) \
    {                                                                                                            \
        return finish(load(message->data), data, dlc, ide, id);                                                  \
    }                                                                                                            \
    uint32_t Unpack_##name##_CAN_Tessan_Kolvex(name##_t* message, const uint8_t* data, uint8_t dlc)              \
    {                                                                                                            \
        (void)dlc;                                                                                               \
        std::memcpy(message->data, data, sizeof message->data);                                                  \
        return id;                                                                                               \
    }
#define CAN_TESSAN_KOLVEX_RAW(kind, name, id) CAN_TESSAN_KOLVEX_RAW_##kind(name, id)
CAN_TESSAN_KOLVEX_MESSAGES(CAN_TESSAN_KOLVEX_RAW)
#undef CAN_TESSAN_KOLVEX_RAW

uint32_t CAN_Tessan_Kolvex_Receive(CAN_Tessan_Kolvex_rx_t* record, const uint8_t* data, uint32_t identifier,
                                   uint8_t dlc)
{
    switch (identifier) {
#define CAN_TESSAN_KOLVEX_CASE(kind, name, id) \
    case id: return Unpack_##name##_CAN_Tessan_Kolvex(&record->name, data, dlc);
        CAN_TESSAN_KOLVEX_MESSAGES(CAN_TESSAN_KOLVEX_CASE)
#undef CAN_TESSAN_KOLVEX_CASE
    default: return 0;
    }
}
