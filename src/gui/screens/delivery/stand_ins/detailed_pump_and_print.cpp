// Stands in for the ready screen (gui/screens/delivery/detailed_pump_and_print.h)
// until the delivery screens are built. It shows a plain ready screen, traces
// every key it receives, and plays the least part of the screens in a
// delivery once the boot display has ended:
//   DetailedPumpAndPrint key <code> ['<character>'] down|repeat|up
//   DetailedPumpAndPrint start result <rc>   the high-flow start after the display test
// Every 30 ms, once the boot display has ended, it looks at the
// register-state word in the record (without taking the mark of a new
// delivery, which is the device object's poller's) and, once the flow has
// stopped after an end (REG_DELIVERY_FINISHED while the delivery is ending),
// reports the end prompts done. A start a host asked for with prompts is
// begun by the device object.
#include "gui/screens/delivery/detailed_pump_and_print.h"

#include <mutex>

#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/stand_ins/stand_in_support.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "platform/font_location.h"

namespace Screens {

namespace {

constexpr int32_t kPollMs = 30;

struct Look {
    Resources::Font Title{"ReadyTitle", font_path("DejaVuSans-Bold.ttf"), 48};
    Resources::Font Caption{"ReadyCaption", font_path("DejaVuSans.ttf"), 20};
    XStyleVariant<XColor> Background{XColor::Rgb(0x1E3A5F), XColor::Rgb(0x000000)};
    XStyleVariant<XColor> Text{XColor::Rgb(0xFFFFFF), XColor::Rgb(0xC0C0C0)};
};

Look& look()
{
    static auto* l = new Look;
    return *l;
}

void play_the_screens(uint32_t state)
{
    // The end prompts belong to the end in progress: after its bookkeeping a
    // delivery the pump keeps open still reads finished, but is no longer
    // ending, and must not be booked again.
    constexpr uint32_t kFlowStoppedAfterEnd = REG_DELIVERY_ACTIVE | REG_DELIVERY_ENDING | REG_DELIVERY_FINISHED;
    if ((state & kFlowStoppedAfterEnd) == kFlowStoppedAfterEnd
        && (EWGetFeatureStatusBits() & FEAT_END_PROMPTS_DONE) == 0)
        EWEndPromptsComplete();
}

}  // namespace

struct DetailedPumpAndPrint::Parts : XObject {
    explicit Parts(DetailedPumpAndPrint& screen)
        : Keys(&screen)
    {
        Background.SetName("Background");
        Background.OnSetBounds({0, 0, 800, 480});
        Title.SetName("Title");
        Title.OnSetBounds({0, 150, 800, 260});
        Title.OnSetFont(&look().Title);
        Title.OnSetString(u"Ready");
        Caption.SetName("Caption");
        Caption.OnSetBounds({0, 270, 800, 310});
        Caption.OnSetFont(&look().Caption);
        Caption.OnSetString(u"KD7000 v1.19.00");
        screen.Add(&Background);
        screen.Add(&Title);
        screen.Add(&Caption);
        Keys.OnPress = EwNewSlot(this, &Parts::Press);
        Keys.OnRelease = EwNewSlot(this, &Parts::Release);
        Poll.OnSetPeriod(kPollMs);
        Poll.OnTrigger = EwNewSlot(this, &Parts::PollRegister);
        Poll.OnSetEnabled(true);
    }

    void trace(const char* how)
    {
        if (Keys.CharCode != 0)
            stand_in_trace("DetailedPumpAndPrint key %d '%c' %s", Keys.Code, char(Keys.CharCode), how);
        else
            stand_in_trace("DetailedPumpAndPrint key %d %s", Keys.Code, how);
    }
    void Press(XObject*) { trace(Keys.Repetition ? "repeat" : "down"); }
    void Release(XObject*) { trace("up"); }
    void PollRegister(XObject*)
    {
        if (!EwGetAutoObject<Application::DeviceClass>()->OnGetBootComplete())
            return;
        uint32_t state = 0;
        {
            std::lock_guard lock(DBmutex);
            state = IOBoardDataRW.registerState;
        }
        play_the_screens(state);
    }

    Views::Rectangle Background;
    Views::Text Title;
    Views::Text Caption;
    Core::KeyPressHandler Keys;
    Core::Timer Poll;
};

DetailedPumpAndPrint::DetailedPumpAndPrint()
{
    OnSetBounds({0, 0, 800, 480});
    parts_ = std::make_unique<Parts>(*this);
    UpdateDayNightMode();
}

DetailedPumpAndPrint::~DetailedPumpAndPrint() = default;

void DetailedPumpAndPrint::OnStartDeliveryError(XObject*)
{
    stand_in_trace("DetailedPumpAndPrint start result %u",
                   unsigned(EwGetAutoObject<Application::DeviceClass>()->BlackWhiteDelivStatus));
}

void DetailedPumpAndPrint::UpdateDayNightMode()
{
    parts_->Background.OnSetColor(EwGetVariantOf(look().Background));
    parts_->Title.OnSetColor(EwGetVariantOf(look().Text));
    parts_->Caption.OnSetColor(EwGetVariantOf(look().Text));
}

void RegisterDeliveryScreens()
{
    (void)Application::ScreenTable::Register<DetailedPumpAndPrint>(Application::ScreenNo::DetailedPumpAndPrint);
}

}  // namespace Screens
