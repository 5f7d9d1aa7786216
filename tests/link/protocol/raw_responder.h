// A QVP02 device for the request tests that shares no code with the
// register: it reads the raw bytes of its end of a pseudo-terminal, takes
// frames apart with a decoder of its own (flags, escapes, CRC), and answers
// with frames it builds itself. It is the peer that checks the request
// library's bytes, so it must not reuse them.
//
// It answers product information (0x00) as a device of the protocol and every
// field parameter table request (0x7A) with 43, so that an open finds it with
// an empty field table. Every other request is answered by the handler when
// one is given, else with the next answer scripted for its code; the last one
// stays. An empty answer means silence, an unscripted code is answered [218].
// It may answer for several nodes at once (the handler tells them apart by
// the request's "to").
#pragma once

#include "tests/foundation/drivers/pty_peer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

class RawResponder {
public:
    using Bytes = std::vector<uint8_t>;

    // A request as it arrived.
    struct Request {
        uint8_t to, from, status;
        Bytes data;
    };

    // Links a pseudo-terminal at root + logicalDevice and answers as node.
    RawResponder(const std::string& root, const std::string& logicalDevice, uint8_t node);
    ~RawResponder();
    RawResponder(const RawResponder&) = delete;
    RawResponder& operator=(const RawResponder&) = delete;

    void script(uint8_t code, std::vector<Bytes> answers);
    // A handler answers every request that the built-in answers do not take,
    // ahead of the scripts; it runs on the responder's thread.
    using Handler = std::function<Bytes(const Request&)>;
    void handle_with(Handler handler);
    // Answers for this node as well.
    void also_answer_as(uint8_t node);
    // The requests after the open's (product information and tables), in order.
    std::vector<Request> requests();
    // Frames that arrived with a wrong CRC.
    unsigned bad_frames() const { return badFrames_; }

    // The frame of a request or an answer as it goes on the line: flags,
    // header, data and CRC, escaped.
    static Bytes frame(uint8_t to, uint8_t from, uint8_t status, const Bytes& data);

private:
    void run();
    void serve(const Request& request);

    uint8_t node_;
    std::vector<uint8_t> otherNodes_;
    Handler handler_;
    PtyPeer line_;
    std::atomic<bool> stop_{false};
    std::atomic<unsigned> badFrames_{0};
    std::mutex mutex_;
    std::map<uint8_t, std::vector<Bytes>> scripts_;
    std::vector<Request> requests_;
    std::thread thread_;
};

}  // namespace qvtest
