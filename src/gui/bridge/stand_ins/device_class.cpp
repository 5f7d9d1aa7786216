// Stands in for the device object's poller, first load and event handling
// (gui/bridge/device_class.h) until they are built: its five system events are
// queued and handled as the kit handles system events, in a later pass and in
// trigger order, and each handler traces what it received:
//   BootStartEvent <text>      a boot text, its line ends written as "\n"
//   BootCompleteEvent          the boot display ends
//   QVP02InitializeEvent       the first field load would run
//   FlashPercentEvent <n>      a board-flash percentage
//   AsyncEvent <rc>            a worker job's result
// The boot text is not drawn, no field is loaded and the timers do nothing.
#include "gui/bridge/device_class.h"

#include "foundation/stand_ins/stand_in_support.h"

#include <string>

namespace Application {

namespace {

// The contexts the events carry.
class BootContext : public XObject {
public:
    XString Info;
};

class ByteContext : public XObject {
public:
    uint8_t Value = 0;
};

std::string escaped(const XString& text)
{
    std::string out;
    for (char c : EwStringToAnsi(text)) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

uint8_t byteOf(XObject* context)
{
    const auto* byte = EwCastObject<ByteContext>(context);
    return byte ? byte->Value : 0;
}

}  // namespace

void DeviceClass::onBootStartEvent(XObject*)
{
    const auto* boot = EwCastObject<BootContext>(BootStartEventHandler.Context);
    stand_in_trace("BootStartEvent %s", boot ? escaped(boot->Info).c_str() : "");
}

void DeviceClass::onBootCompleteEvent(XObject*)
{
    BootComplete = true;
    stand_in_trace("BootCompleteEvent");
}

void DeviceClass::onQVP02Init(XObject*) { stand_in_trace("QVP02InitializeEvent"); }

void DeviceClass::onFlashPercentEvent(XObject*)
{
    stand_in_trace("FlashPercentEvent %u", unsigned(byteOf(FlashPercentEventHandler.Context)));
}

void DeviceClass::onAsyncEvent(XObject*)
{
    stand_in_trace("AsyncEvent %u", unsigned(byteOf(AsyncEventHandler.Context)));
}

void DeviceClass::onFieldUpdateTimer(XObject*) { }
void DeviceClass::onBlackTimer(XObject*) { }
void DeviceClass::onWhiteTimer(XObject*) { }

void DeviceClass::BootStartTriggerEvent(const XString& info)
{
    XPtr<BootContext> context = EwNewObject<BootContext>();
    context->Info = info;
    BootStartEvent.Trigger(context.get());
}

void DeviceClass::BootCompleteTriggerEvent() { BootCompleteEvent.Trigger(nullptr); }

void DeviceClass::InitializeQVP02TriggerEvent() { QVP02InitializeEvent.Trigger(nullptr); }

void DeviceClass::FlashPercentTriggerEvent(uint8_t percent)
{
    XPtr<ByteContext> context = EwNewObject<ByteContext>();
    context->Value = percent;
    FlashPercentEvent.Trigger(context.get());
}

void DeviceClass::AsyncTriggerEvent(uint8_t rc)
{
    XPtr<ByteContext> context = EwNewObject<ByteContext>();
    context->Value = rc;
    AsyncEvent.Trigger(context.get());
}

void DeviceClass::OnSetIdleScreen(Core::Group* screen) { IdleScreen = XPtr<Core::Group>(screen); }

void DeviceClass::OnSetDeliveryStatusText(const XString& value)
{
    if (EwCompString(DeliveryStatusText, value) != 0)
        DeliveryStatusText = value;
}

}  // namespace Application
