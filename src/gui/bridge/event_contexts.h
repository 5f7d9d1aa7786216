// The contexts the device object's system events carry to the screens that
// observe them: the boot text, a board flash's progress and a worker job's
// result.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"

namespace Application {

// The context of one boot event: the boot text it carries.
class BootContext : public XObject {
public:
    void OnSetInfo(const XString& info)
    {
        if (info != Info)
            Info = info;
    }
    XString Info;
};

// The context of one flash-percentage event.
class FlashProgressContext : public XObject {
public:
    void OnSetPercent(int8_t value) { Percent = value; }
    int8_t Percent = 0;
};

// The context of one worker-result event.
class AsyncWorkContext : public XObject {
public:
    void OnSetrc(uint8_t value) { rc = value; }
    uint8_t rc = 0;
};

}  // namespace Application
