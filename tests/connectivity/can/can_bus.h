// The CAN bus of a test: the frame broker (sim/can) run as a process in the
// sandbox root, and nodes on it that send and take frames as another device
// on the bus would. None of this uses the register's CAN code.
//
// Frames are written in the text of cansend and candump -L
// ("602#4009100000000000"), through the broker tools' own helpers.
#pragma once

#include <chrono>
#include <functional>
#include <linux/can.h>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qvtest {

// can-broker for the interface, stopped when the object goes.
class CanBroker {
public:
    explicit CanBroker(const std::string& root, const std::string& ifname = "can0");
    ~CanBroker();
    CanBroker(const CanBroker&) = delete;
    CanBroker& operator=(const CanBroker&) = delete;

    // One control command and its reply line.
    std::string command(const std::string& line);
    // Waits until the broker has n frame connections; false after a
    // generous deadline.
    bool await_clients(unsigned n);
    // The count of frames passed on (from "stats").
    unsigned long frames_passed();
    // Waits until the broker has passed on n frames in all.
    bool await_frames_passed(unsigned long n);
    const std::string& frame_socket() const { return frameSocket_; }

private:
    std::string root_;
    std::string ifname_;
    std::string frameSocket_;
    pid_t pid_ = -1;
};

// A node on the broker's bus.
class BusNode {
public:
    explicit BusNode(const CanBroker& broker);
    ~BusNode();
    BusNode(const BusNode&) = delete;
    BusNode& operator=(const BusNode&) = delete;

    void send(const can_frame& frame);
    // A frame in the text of cansend; the test fails on a text that is none.
    void send(const std::string& text);
    // The next frame, or none after the deadline.
    std::optional<can_frame> receive(std::chrono::milliseconds deadline = std::chrono::seconds(60));
    // The next frame as candump -L shows it, "" after the deadline.
    std::string receive_text(std::chrono::milliseconds deadline = std::chrono::seconds(60));

private:
    int fd_ = -1;
};

// A frame from its cansend text; throws on a text that is none.
can_frame frame_of(const std::string& text);
// The frame as candump -L shows it.
std::string text_of(const can_frame& frame);

// Polls a condition until it holds or a generous deadline passes.
bool eventually(const std::function<bool()>& condition);

}  // namespace qvtest
