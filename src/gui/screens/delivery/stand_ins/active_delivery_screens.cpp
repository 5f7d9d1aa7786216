// Stands in for the two active-delivery screens, the detailed one
// (gui/screens/delivery/detailed_pump_and_print_delivery.h) and the
// large-digit one (gui/screens/delivery/full_delivery.h), until they are
// built. Each is a grey page with its name that takes no keys, traced as
// "DetailedPumpAndPrintDelivery" or "FullDelivery" when it is made, and plays
// the least part of the delivery screens in a delivery, every 30 ms once the
// boot display has ended:
// - once the flow has stopped after an end (REG_DELIVERY_FINISHED while the
//   delivery is ending) and the end prompts are not yet done, it reports
//   them done, so that the register books the delivery;
// - once the register shows neither an open nor a paused delivery, the page
//   closes itself, as the delivery screens do.
// The register-state word is read from the record, without taking the mark
// of a new delivery, which is the device object's poller's.
#include <mutex>

#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/screens/delivery/detailed_pump_and_print_delivery.h"
#include "gui/screens/delivery/full_delivery.h"
#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

namespace {

constexpr int32_t kPollMs = 30;

// The page and the poll both stand-ins share.
struct DeliveryPage : StandIns::Page {
    DeliveryPage(Core::Group& screen, const char* name)
        : Page(screen)
        , screen_(screen)
    {
        show(name);
        Poll.OnSetPeriod(kPollMs);
        Poll.OnTrigger = EwNewSlot(this, &DeliveryPage::PollRegister);
        Poll.OnSetEnabled(true);
    }

    void PollRegister(XObject*)
    {
        auto* device = EwGetAutoObject<Application::DeviceClass>();
        if (!device->OnGetBootComplete())
            return;
        uint32_t state = 0;
        {
            std::lock_guard lock(DBmutex);
            state = IOBoardDataRW.registerState;
        }
        // The end prompts belong to the end in progress: after its
        // bookkeeping a delivery the pump keeps open still reads finished,
        // but is no longer ending, and must not be booked again.
        constexpr uint32_t kFlowStoppedAfterEnd = REG_DELIVERY_ACTIVE | REG_DELIVERY_ENDING | REG_DELIVERY_FINISHED;
        if ((state & kFlowStoppedAfterEnd) == kFlowStoppedAfterEnd
            && (EWGetFeatureStatusBits() & FEAT_END_PROMPTS_DONE) == 0)
            EWEndPromptsComplete();
        // The delivery is over as the GUI sees it: the screen goes. The timer
        // stops first, so that a later expiry in the same pass closes nothing
        // twice.
        if ((device->OnGetDeliveryStatus() & (REG_DELIVERY_ACTIVE | REG_PAUSED)) == 0) {
            Poll.OnSetEnabled(false);
            EwGetAutoObject<Application::LRGlobal>()->CloseModalScreen(&screen_);
        }
    }

    Core::Group& screen_;
    Core::Timer Poll;
};

}  // namespace

struct DetailedPumpAndPrintDelivery::Parts : DeliveryPage {
    using DeliveryPage::DeliveryPage;
};

DetailedPumpAndPrintDelivery::DetailedPumpAndPrintDelivery()
    : parts_(std::make_unique<Parts>(*this, "DetailedPumpAndPrintDelivery"))
{ }

DetailedPumpAndPrintDelivery::~DetailedPumpAndPrintDelivery() = default;

struct FullDelivery::Parts : DeliveryPage {
    using DeliveryPage::DeliveryPage;
};

FullDelivery::FullDelivery()
    : parts_(std::make_unique<Parts>(*this, "FullDelivery"))
{ }

FullDelivery::~FullDelivery() = default;

}  // namespace Screens
