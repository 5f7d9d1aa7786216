// QVP frames byte for byte: the worked frames of the protocol, stuffing and
// CRC, and the receiver against noise, flags, escapes, bad CRCs and frames
// for other nodes.
#include "link/protocol/frame.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Returns only the bytes QVPBuildMessage reports as written. The length goes in as a uint8_t, so
// data must hold at most 255 bytes; 256 would wrap to 0.
Bytes build(uint8_t to, uint8_t from, uint8_t status, const Bytes& data)
{
    uint8_t buffer[QVP_MAX_FRAME];
    const uint16_t n = QVPBuildMessage(to, from, status, data.data(), static_cast<uint8_t>(data.size()), buffer);
    return Bytes(buffer, buffer + n);
}

// One accepted frame: data holds the bytes after unstuffing, raw the wire bytes with flags,
// escapes and CRC as the log ring kept them.
struct Received {
    uint8_t to, from, status;
    Bytes data;
    Bytes raw;
};

// Feeds a byte stream to a receiver of node `node` and collects the frames.
std::vector<Received> receive_all(const Bytes& stream, uint8_t node, const Bytes& passThrough = {})
{
    // The ring is static and keeps bytes from earlier calls, so only its first rxLogDataIX bytes
    // belong to the frame just taken.
    static uint8_t ring[QVP_LOG_RING_SIZE];
    QVPReceiver rx{};
    QVPReceiverReset(&rx);
    // The log settings come after the reset, so the reset cannot undo them.
    rx.rxLogData = ring;
    rx.loggingQVPMessages = true;
    // The filter holds a bare pointer into passThrough, which must outlive the loop below. The
    // default empty list gives a count of 0.
    const QVPAddressFilter accept{node, static_cast<uint8_t>(passThrough.size()), passThrough.data()};
    std::vector<Received> out;
    // Each frame is copied out as soon as its last byte is accepted, because the next bytes of the
    // stream reuse the same receiver and ring.
    for (uint8_t b : stream)
        if (QVPReceiveByte(&rx, b, accept))
            out.push_back({rx.toNode, rx.fromNode, rx.status, Bytes(rx.rxData, rx.rxData + rx.rxDataLen),
                           Bytes(ring, ring + rx.rxLogDataIX)});
    return out;
}

// A frame in both forms, checked in both directions. On the wire come two flags, to, from, status,
// data length, data and the CRC low byte first: 0xFB is node 251, and 0x48 0xEB is a CRC of
// 0xEB48.
struct Worked {
    const char* what;
    uint8_t status;
    Bytes data;
    Bytes wire;
};

const Worked kWorked[] = {
    {"product information, first request", 0x02, {0x00}, {0x7E, 0x7E, 0x01, 0xFB, 0x02, 0x01, 0x00, 0x48, 0xEB}},
    {"abort: the escape is part of the CRC",
     0x00,
     {0x7E},
     {0x7E, 0x7E, 0x01, 0xFB, 0x00, 0x01, 0x1B, 0x7E, 0x59, 0x79}},
    {"CRC low byte 0x1B stuffed, escape not in the CRC",
     0x01,
     {0x30},
     {0x7E, 0x7E, 0x01, 0xFB, 0x01, 0x01, 0x30, 0x1B, 0x1B, 0xDB}},
};

TEST(LinkFrames, WorkedFramesAreBuiltAndParsedByteForByte)
{
    for (const auto& w : kWorked) {
        SCOPED_TRACE(w.what);
        EXPECT_EQ(build(1, 251, w.status, w.data), w.wire);
        const auto frames = receive_all(w.wire, 1);
        ASSERT_EQ(frames.size(), 1U);
        EXPECT_EQ(frames[0].to, 1);
        EXPECT_EQ(frames[0].from, 251);
        EXPECT_EQ(frames[0].status, w.status);
        EXPECT_EQ(frames[0].data, w.data);
        EXPECT_EQ(frames[0].raw, w.wire) << "the log ring holds the raw frame";
    }
}

TEST(LinkFrames, CrcRegisterAndHelpers)
{
    uint16_t crc = 0;
    QVPUpdateCRC(&crc, 0x7E);
    QVPUpdateCRC(&crc, 0x7E);
    // Starting from the preset lets a CRC begin at the first header byte and still cover both
    // flags.
    EXPECT_EQ(crc, QVP_CRC_PRESET) << "the preset is the register after the two flags";
    QVPUpdateCRC(nullptr, 0x12);

    uint8_t buffer[4];
    uint8_t* at = buffer;
    uint16_t len = 0;
    QVPAppendByte(0x1B, &at, &len, nullptr);
    QVPAppendByte(0x41, &at, &len, nullptr);
    // 0x1B takes two bytes and 0x41 one, so the length counts stuffed bytes: 3. Without a CRC
    // pointer the bytes are only stored.
    EXPECT_EQ(len, 3);
    EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{0x1B, 0x1B, 0x41}));

    uint8_t value[4] = {1, 2, 3, 4};
    QVPReverseBytes(value, 4);
    EXPECT_EQ(Bytes(value, value + 4), (Bytes{4, 3, 2, 1}));
    // A single byte and a null pointer both have to leave things as they are, so value[0] stays 4
    // from the reversal before.
    QVPReverseBytes(value, 1);
    QVPReverseBytes(nullptr, 4);
    EXPECT_EQ(value[0], 4);
}

TEST(LinkFrames, LongestFrameFitsAndRoundTrips)
{
    // The worst case for stuffing: 255 data bytes become 510, and with two flags, three escaped
    // header bytes and the length that makes 519 before the CRC.
    const Bytes data(255, 0x7E);
    const Bytes wire = build(0x7E, 0x1B, 0x7E, data);
    EXPECT_LE(wire.size(), QVP_MAX_FRAME);
    const auto frames = receive_all(wire, 0x7E);
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(frames[0].from, 0x1B) << "escaped header bytes are taken as values";
    EXPECT_EQ(frames[0].status, 0x7E);
    EXPECT_EQ(frames[0].data, data);
    EXPECT_EQ(frames[0].raw, wire);
}

TEST(LinkFrames, ReceiverTakesOnlyValidFramesForItsNode)
{
    const Bytes good = build(250, 251, 0x02, {0x20, 60});
    const Bytes empty = build(250, 251, 0x80, {});
    Bytes badCrc = good;
    badCrc.back() ^= 0x01;
    const Bytes other = build(249, 251, 0x02, {0x20, 60});
    // Six bytes are the flags, to, from, status and length, so the frame breaks off just before
    // its first data byte.
    Bytes cut(good.begin(), good.begin() + 6);
    // Another node's frame whose data is a whole frame to this node (one a
    // master forwards): stuffed, its flags are escaped values. Once with the
    // flag pair in front, once with a byte between the flags.
    const Bytes inner = build(250, 251, 0x01, {0xAB});
    const Bytes hiding = build(249, 251, 0x02, inner);
    // The byte goes in after the first flag, giving 0x7E 0x55 0x7E and then the rest of the inner
    // frame.
    Bytes spaced = inner;
    spaced.insert(spaced.begin() + 1, 0x55);
    const Bytes hidingSpaced = build(249, 251, 0x02, spaced);

    struct Case {
        const char* what;
        Bytes stream;
        size_t frames;
    };
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const Case cases[] = {
        {"a frame", good, 1},
        {"a frame with len 0", empty, 1},
        {"a bad CRC is dropped, the next frame taken", join({badCrc, good}), 1},
        {"another node's frame leaves no trace", join({other, good}), 1},
        {"a frame stuffed into another node's data is not taken", join({hiding, good}), 1},
        {"nor one with a byte between its flags", join({hidingSpaced, good}), 1},
        {"an escape ends a skipped frame, the flags after it count", join({build(249, 251, 0x02, {0x1B}), good}), 1},
        {"leading flags and noise", join({{0x7E, 0x7E, 0x7E, 0x7E}, {0x00, 0x55, 0x1B, 0xFF}, {0x7E, 0x7E}, good}), 1},
        {"a run of flags restarts the frame start", join({{0x7E, 0x7E, 0x7E, 0x7E}, good}), 1},
        {"a flag inside a frame drops it and a new frame starts", join({cut, good}), 1},
        {"a cut frame followed by its own flag pair", join({cut, {0x7E}, Bytes(good.begin() + 1, good.end())}), 1},
        {"two frames back to back", join({good, empty}), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto frames = receive_all(c.stream, 250);
        // Has to stop the test on a mismatch, since frames[0] is read next; every case expects at
        // least one frame.
        ASSERT_EQ(frames.size(), c.frames);
        EXPECT_EQ(frames[0].to, 250);
    }
    EXPECT_EQ(receive_all(other, 250, {249}).size(), 1U) << "a pass-through node is accepted";
    EXPECT_TRUE(receive_all(build(0, 251, 0, {1}), 250).empty()) << "a broadcast is not taken";
}

TEST(LinkFrames, GarbageNeverBreaksTheReceiver)
{
    // The fixed seed gives the same stream on every run with the same standard library.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes stream;
    unsigned planted = 0;
    for (int i = 0; i < 2000; ++i) {
        const int noise = byte(random) % 40;
        // One draw in 256 forces a flag, on top of the flags the second draw can give by itself.
        for (int j = 0; j < noise; ++j)
            stream.push_back(static_cast<uint8_t>(byte(random) == 0 ? 0x7E : byte(random)));
        if (i % 3 == 0) {
            // The length is 0 to 255, so it always fits the one-byte length, and empty frames can
            // occur too.
            Bytes data(static_cast<size_t>(byte(random)));
            for (auto& d : data)
                d = static_cast<uint8_t>(byte(random));
            const Bytes f = build(5, 9, 0x80, data);
            // A flag pair ahead of a planted frame ends whatever the noise started.
            stream.push_back(0x7E);
            // Noise can end in 0x1B, which makes the next flag a plain value, so a single added
            // flag could be lost.
            stream.push_back(0x7E);
            stream.insert(stream.end(), f.begin(), f.end());
            ++planted;
        }
    }
    const auto frames = receive_all(stream, 5);
    // Not an exact count, because noise can by chance form a valid frame for node 5. Planted
    // frames are those with i divisible by 3, 667 in all.
    EXPECT_GE(frames.size(), planted);
    for (const auto& f : frames)
        EXPECT_EQ(f.to, 5);
}

}  // namespace
