// What the global object's accessors share among their files.
#pragma once

#include <vector>

#include "gui/bridge/device_class.h"
#include "gui/kit/kit.h"

namespace Application {

// A text as the register's natives take it: each 16-bit character on its own,
// as one, two or three bytes of UTF-8, with a terminating zero.
std::vector<char> Utf8Bytes(const XString& text);

// Keeps the poller's timer paused from a selection to the last access of
// what it selected; every field access resumes it on its way out, so Again()
// pauses it once more before the next.
class PausedPolling {
public:
    PausedPolling()
        : device_(*EwGetAutoObject<DeviceClass>())
    {
        device_.PauseFieldUpdateTimer();
    }
    ~PausedPolling() { device_.ResumeFieldUpdateTimer(); }
    PausedPolling(const PausedPolling&) = delete;
    PausedPolling& operator=(const PausedPolling&) = delete;
    void Again() { device_.PauseFieldUpdateTimer(); }

private:
    DeviceClass& device_;
};

}  // namespace Application
