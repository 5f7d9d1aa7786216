// The raw CAN socket of one CAN channel.
//
// On the board a channel is a SocketCAN raw socket bound to its interface
// (can0, can1). A PC has no CAN: there the frame broker of the sandbox
// (sim/can) plays the bus, and its socket $QV_ROOT/run/can/<ifname> stands for
// the interface. When that socket exists, the channel becomes a connection to
// the broker that behaves as a raw CAN socket does: each message is one
// struct can_frame, the broker hands every frame to every other connection
// and never back to its sender, and error frames are delivered only for the
// error classes of the error filter. When it does not exist, the channel is a
// SocketCAN socket, on a PC as on the board (where a kernel without CAN
// refuses it at create()).
//
// The steps are those of a SocketCAN set-up, so the driver above fails at the
// same step on either back-end: create, look the interface up, set the error
// filter, bind. Reads and writes never block.
#pragma once

#include "platform/unique_fd.h"

#include <linux/can.h>
#include <string>
#include <sys/types.h>

class CanSocket {
public:
    CanSocket() = default;
    CanSocket(const CanSocket&) = delete;
    CanSocket& operator=(const CanSocket&) = delete;

    // Makes the socket for the interface ifname (at most 15 characters); the
    // back-end is chosen here, by whether the broker's socket exists. False
    // with errno when the socket cannot be made.
    bool create(const char* ifname);
    // The interface's index, or -1 with errno (ENODEV when there is none).
    int lookup(const char* ifname);
    // Error classes (CAN_ERR_* of linux/can/error.h) whose error frames are
    // read; none before this call.
    bool set_error_filter(can_err_mask_t mask);
    // Binds the socket to the interface found by lookup(); false with errno.
    bool bind(int ifindex);

    // Reads one frame without waiting: the number of bytes read
    // (sizeof(can_frame) for a whole frame), 0 when the other side is gone,
    // -1 with errno (EAGAIN when no frame waits).
    ssize_t read(can_frame& frame);
    // Writes one frame without waiting: the number of bytes taken, or -1 with
    // errno (EAGAIN when the queue is full).
    ssize_t write(const can_frame& frame);

    void close();
    int fd() const { return fd_.get(); }
    bool is_open() const { return static_cast<bool>(fd_); }

private:
    UniqueFd fd_;
    bool broker_ = false;
    std::string brokerPath_;
    can_err_mask_t errorMask_ = 0;
};
