// The GUI's device object (the autoobject ApplicationDevice): the GUI's view
// of the register. What the rest of the bridge calls of it is declared here:
// the five system events through which native code reaches the screens, and
// the members the root's start sets.
//
// Each *TriggerEvent queues its system event with its context; the handlers
// run in the signal step of a later GUI pass, in trigger order, never inside
// the call that triggered.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/kit/kit.h"

namespace Application {

class DeviceClass : public XObject {
public:
    DeviceClass();
    ~DeviceClass() override;

    // A boot text to append to the boot display.
    void BootStartTriggerEvent(const XString& info);
    // The boot display ends.
    void BootCompleteTriggerEvent();
    // The first full field load.
    void InitializeQVP02TriggerEvent();
    // A board-flash percentage.
    void FlashPercentTriggerEvent(uint8_t percent);
    // A worker job's result code.
    void AsyncTriggerEvent(uint8_t rc);

    // The ready screen, the lowest modal group of the root; set once, by the
    // root's start.
    void OnSetIdleScreen(Core::Group* screen);
    Core::Group* OnGetIdleScreen() const { return IdleScreen.get(); }
    // True once the boot display has ended.
    bool OnGetBootComplete() const { return BootComplete; }

    // The GUI's root, stored by the root's start.
    XWeak<Core::Root> RootScreen;
    // The register-state word as the GUI last read it.
    uint32_t DeliveryStatus = 0;

private:
    XPtr<Core::Group> IdleScreen;
    bool BootComplete = false;
    // The events and their handlers.
    struct Events;
    std::unique_ptr<Events> events_;
};

}  // namespace Application
