// Stands in for the GUI's device object (gui/bridge/device_class.h) until it
// is built: its five system events are queued and handled as the kit
// handles system events, in a later pass and in trigger order, and each
// handler traces what it received:
//   BootStartEvent <text>      a boot text, its line ends written as "\n"
//   BootCompleteEvent          the boot display ends
//   QVP02InitializeEvent       the first field load would run
//   FlashPercentEvent <n>      a board-flash percentage
//   AsyncEvent <rc>            a worker job's result
// The boot text is not drawn and no field is loaded.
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

// The five events with their handlers, which act on the device.
struct DeviceClass::Events : XObject {
    explicit Events(DeviceClass& owner)
        : device(owner)
    {
        bind(BootStart, &Events::OnBootStart);
        bind(BootComplete, &Events::OnBootComplete);
        bind(QVP02Initialize, &Events::OnQVP02Initialize);
        bind(FlashPercent, &Events::OnFlashPercent);
        bind(Async, &Events::OnAsync);
    }

    struct Event {
        Core::SystemEvent Trigger;
        Core::SystemEventHandler Handler;
    };
    void bind(Event& event, void (Events::*slot)(XObject*))
    {
        event.Handler.OnSetEvent(&event.Trigger);
        event.Handler.OnEvent = EwNewSlot(this, slot);
    }

    void OnBootStart(XObject*)
    {
        const auto* boot = EwCastObject<BootContext>(BootStart.Handler.Context);
        stand_in_trace("BootStartEvent %s", boot ? escaped(boot->Info).c_str() : "");
    }
    void OnBootComplete(XObject*)
    {
        device.BootComplete = true;
        stand_in_trace("BootCompleteEvent");
    }
    void OnQVP02Initialize(XObject*) { stand_in_trace("QVP02InitializeEvent"); }
    void OnFlashPercent(XObject*)
    {
        stand_in_trace("FlashPercentEvent %u", unsigned(byteOf(FlashPercent.Handler.Context)));
    }
    void OnAsync(XObject*) { stand_in_trace("AsyncEvent %u", unsigned(byteOf(Async.Handler.Context))); }

    DeviceClass& device;
    Event BootStart, BootComplete, QVP02Initialize, FlashPercent, Async;
};

DeviceClass::DeviceClass()
    : events_(std::make_unique<Events>(*this))
{ }

DeviceClass::~DeviceClass() = default;

void DeviceClass::BootStartTriggerEvent(const XString& info)
{
    XPtr<BootContext> context = EwNewObject<BootContext>();
    context->Info = info;
    events_->BootStart.Trigger.Trigger(context.get());
}

void DeviceClass::BootCompleteTriggerEvent() { events_->BootComplete.Trigger.Trigger(nullptr); }

void DeviceClass::InitializeQVP02TriggerEvent() { events_->QVP02Initialize.Trigger.Trigger(nullptr); }

void DeviceClass::FlashPercentTriggerEvent(uint8_t percent)
{
    XPtr<ByteContext> context = EwNewObject<ByteContext>();
    context->Value = percent;
    events_->FlashPercent.Trigger.Trigger(context.get());
}

void DeviceClass::AsyncTriggerEvent(uint8_t rc)
{
    XPtr<ByteContext> context = EwNewObject<ByteContext>();
    context->Value = rc;
    events_->Async.Trigger.Trigger(context.get());
}

void DeviceClass::OnSetIdleScreen(Core::Group* screen) { IdleScreen = XPtr<Core::Group>(screen); }

}  // namespace Application
