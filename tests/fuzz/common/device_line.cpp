/*
 * Plays a device's serial line in the caller's thread. put records a request and moves the oldest
 * queued answer into the bytes still to come; each wait hands the next piece to runReader, which
 * draws it through get until get runs dry and calls stopReader. An answer has to be queued before
 * its request is put, because put looks at the queue once. The free functions at the end forward
 * the renamed driver calls to the one instance that line() returns.
 */
#include "tests/fuzz/common/device_line.h"

#include <algorithm>

namespace qvfuzz {

void DeviceLine::answer(Bytes bytes, size_t piece)
{
    // A piece of 0 would take nothing from coming_ in wait, so the answer would never end; it
    // counts as 1.
    queued_.push_back({std::move(bytes), std::max<size_t>(piece, 1)});
}

void DeviceLine::deliver(const Bytes& bytes)
{
    current_ = bytes;
    read_ = 0;
    if (runReader)
        runReader();
    current_.clear();
    read_ = 0;
}

Bytes DeviceLine::take_sent()
{
    Bytes out;
    out.swap(sent_);
    return out;
}

void DeviceLine::clear()
{
    answers = [](const Bytes&) { return true; };
    queued_.clear();
    coming_.clear();
    current_.clear();
    read_ = 0;
    sent_.clear();
}

unsigned DeviceLine::put(const unsigned char* bytes, unsigned length)
{
    const Bytes request(bytes, bytes + length);
    sent_.insert(sent_.end(), request.begin(), request.end());
    // A new request: what was still to come of an earlier answer is lost, as
    // the service empties its buffer before it sends.
    coming_.clear();
    if (answers(request) && !queued_.empty()) {
        coming_ = std::move(queued_.front().bytes);
        piece_ = queued_.front().piece;
        queued_.pop_front();
    }
    return length;
}

unsigned DeviceLine::get(unsigned char* buffer, unsigned length)
{
    if (read_ >= current_.size()) {
        if (stopReader)
            stopReader();
        return 0;
    }
    const size_t n = std::min<size_t>(length, current_.size() - read_);
    std::copy_n(current_.begin() + static_cast<std::ptrdiff_t>(read_), n, buffer);
    read_ += n;
    return static_cast<unsigned>(n);
}

qv_flag_value_t DeviceLine::wait(qv_event_t* event, qv_flag_value_t flags, qv_flag_mode_t mode)
{
    if (!coming_.empty()) {
        // Five bytes to come with a piece of 2 need three waits, which bring 2, 2 and 1.
        const size_t n = std::min(piece_, coming_.size());
        const Bytes piece(coming_.begin(), coming_.begin() + static_cast<std::ptrdiff_t>(n));
        coming_.erase(coming_.begin(), coming_.begin() + static_cast<std::ptrdiff_t>(n));
        deliver(piece);
    }
    return qv_event_timed_wait(event, flags, mode, 0);
}

DeviceLine& line()
{
    static DeviceLine instance;
    return instance;
}

}  // namespace qvfuzz

unsigned qvfuzz_line_put(serial_port_handle_struct*, const unsigned char* bytes, unsigned length)
{
    return qvfuzz::line().put(bytes, length);
}

unsigned qvfuzz_line_get(serial_port_handle_struct*, unsigned char* buffer, unsigned length, long)
{
    return qvfuzz::line().get(buffer, length);
}

qv_flag_value_t qvfuzz_line_wait(qv_event_t* event, qv_flag_value_t flags, qv_flag_mode_t mode, long)
{
    return qvfuzz::line().wait(event, flags, mode);
}
