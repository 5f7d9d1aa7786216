// The user-key prompt of the screens whose way in may be protected: the main
// menu and the first delivery-details page (by the device's
// PromptMenuPassword, protection value 1) and the setup menu (by
// PromptSetupPassword, value 2). When the screen gains the focus with its
// flag armed, the security level not 2 or 3 (bit 2 of SystemSecurity clear)
// and the menu-access protection (field 275) equal to its value, the key
// editor opens over it on the GUI-only entry field 32769. The editor refuses
// a wrong key itself and stays open; when it closes and the screen has the
// focus again, the entry is compared with the configured user key (field 81,
// read when the prompt was armed): a match leaves the screen usable; any
// other answer closes the screen, silently after the editor's cancel key,
// else with the password-incorrect message (confirmation 7). Either way the
// screen's flag is cleared. The configured key is held here, never in a
// field object a screen may show.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"

namespace Frame {

// Which of the device's flags arms a screen's prompt.
enum class PromptFlag : uint8_t { Menu, Setup };

class UserKeyPrompt : public XObject {
public:
    // `screen` is the prompting screen (closed by CloseDialog).
    UserKeyPrompt(Core::Group& screen, PromptFlag flag, int32_t protection);
    ~UserKeyPrompt() override;

    // At each focus gain of the screen, before its observers.
    void OnFocusGained();
    // At each focus loss: the editor opened has come over the screen.
    void OnFocusLost();

    // Run by posted signals: opens the key editor; closes the screen and
    // tells why.
    void OpenPasswordDialog(XObject* sender);
    void CloseDialog(XObject* sender);

    // The editor was asked for and has not been answered yet.
    bool PasswordPrompt = false;

private:
    bool& flag() const;

    Core::Group& screen_;
    PromptFlag flag_;
    int32_t protection_;
    // The editor was opened, and has been over the screen since: only then
    // is a focus gain its answer.
    bool editorOpened_ = false;
    bool editorShown_ = false;
    // The editor was left with its cancel key (taken from the device's flag
    // when the answer is judged).
    bool cancelled_ = false;
    // The configured user key as last read.
    XString key_;
};

}  // namespace Frame
