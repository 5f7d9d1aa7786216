// The codec of the vehicle message set: the register's four laid-out
// messages signal by signal, the others as their data bytes, and the
// receive dispatch by identifier. Every pack and unpack is made from the
// message list and the signal layouts of vehicle_messages.h.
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

// The register's messages, signal by signal from their layouts.
#define QV_PUT_SIGNAL(type, member, start, length) put(w, static_cast<uint64_t>(message->member), start, length);
#define QV_GET_SIGNAL(type, member, start, length) message->member = static_cast<type>(get(w, start, length));
#define CAN_TESSAN_KOLVEX_CODEC_Own(name, id)                                                                    \
    uint32_t Pack_##name##_CAN_Tessan_Kolvex(const name##_t* message, uint8_t* data, uint8_t* dlc, uint8_t* ide) \
    {                                                                                                            \
        uint64_t w = 0;                                                                                          \
        name##_SIGNALS(QV_PUT_SIGNAL) return finish(w, data, dlc, ide, id);                                      \
    }                                                                                                            \
    uint32_t Unpack_##name##_CAN_Tessan_Kolvex(name##_t* message, const uint8_t* data, uint8_t dlc)              \
    {                                                                                                            \
        (void)dlc;                                                                                               \
        const uint64_t w = load(data);                                                                           \
        name##_SIGNALS(QV_GET_SIGNAL) return id;                                                                 \
    }
// The messages the register only receives keep their data bytes.
#define CAN_TESSAN_KOLVEX_CODEC_Raw(name, id)                                                                    \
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
#define CAN_TESSAN_KOLVEX_CODEC(kind, name, id) CAN_TESSAN_KOLVEX_CODEC_##kind(name, id)
CAN_TESSAN_KOLVEX_MESSAGES(CAN_TESSAN_KOLVEX_CODEC)
#undef CAN_TESSAN_KOLVEX_CODEC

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
