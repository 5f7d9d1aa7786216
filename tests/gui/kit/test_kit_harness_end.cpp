// The end of a headless harness: what is still queued then is dropped, so
// it neither runs in the next harness nor keeps an object alive into it.
#include <gtest/gtest.h>

#include "gui/kit/harness/gui_harness.h"

namespace {

// A receiver that outlives both harnesses and counts what reaches it.
class Counter : public XObject {
public:
    int32_t posted = 0;
    int32_t idle = 0;
    int32_t events = 0;
    void Posted(XObject*) { ++posted; }
    void Idle(XObject*) { ++idle; }
    void Event(XObject*) { ++events; }
};

TEST(KitHarnessEnd, DropsQueuedSignalsAndSystemEvents)
{
    XPtr<Counter> counter = EwNewObject<Counter>();
    XPtr<Core::SystemEvent> event = EwNewObject<Core::SystemEvent>();
    XPtr<Core::SystemEventHandler> handler = EwNewObject<Core::SystemEventHandler>();
    handler->OnSetEvent(event.get());
    handler->OnEvent = EwNewSlot(counter.get(), &Counter::Event);
    XWeak<XObject> context;
    {
        GuiTest::Harness first;
        first.RunPasses(2);
        // Left pending: no pass runs after these.
        EwPostSignal(EwNewSlot(counter.get(), &Counter::Posted), nullptr);
        EwIdleSignal(EwNewSlot(counter.get(), &Counter::Idle), nullptr);
        XPtr<XObject> made = EwNewObject<XObject>();
        context = XWeak<XObject>(made.get());
        event->Trigger(made.get());
        ASSERT_TRUE(EwAnySignalsPending());
    }
    // The event's context was held only by the queue.
    EXPECT_FALSE(context) << "a queued event's context outlived its harness";
    EXPECT_FALSE(EwAnySignalsPending());
    {
        GuiTest::Harness second;
        second.RunPasses(5);
        EXPECT_EQ(counter->posted, 0) << "a signal posted in the first harness ran in the second";
        EXPECT_EQ(counter->idle, 0) << "an idle signal of the first harness ran in the second";
        EXPECT_EQ(counter->events, 0) << "an event triggered in the first harness ran in the second";

        // The queues still work: the same slots posted now run once each.
        EwPostSignal(EwNewSlot(counter.get(), &Counter::Posted), nullptr);
        EwIdleSignal(EwNewSlot(counter.get(), &Counter::Idle), nullptr);
        event->Trigger(nullptr);
        second.RunPasses(5);
        EXPECT_EQ(counter->posted, 1);
        EXPECT_EQ(counter->idle, 1);
        EXPECT_EQ(counter->events, 1);
    }
}

}  // namespace
