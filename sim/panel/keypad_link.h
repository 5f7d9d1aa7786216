// The panel's way to the keypad simulator: key presses and releases sent as
// command lines to its command socket. A simulator that is not (yet) there
// costs the key, never the panel: the next key tries again.
#pragma once

#include <string>

namespace panel {

class KeypadLink {
public:
    explicit KeypadLink(std::string socketPath);
    ~KeypadLink();
    KeypadLink(const KeypadLink&) = delete;
    KeypadLink& operator=(const KeypadLink&) = delete;

    // "press K" or "release K" (K a keypad_sim key name or code); false when
    // the simulator could not be reached.
    bool Send(const std::string& command);

private:
    bool connect();
    void drain();
    std::string path_;
    int fd_ = -1;
};

}  // namespace panel
