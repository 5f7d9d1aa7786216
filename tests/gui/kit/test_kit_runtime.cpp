// The object runtime: signal queues, observers, deferred freeing, system
// events and the language change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/kit/kit.h"

namespace {

// Records every slot call as "name:sender-tag".
std::vector<std::string>& calls()
{
    // Built on first use and shared by every test in the process, so entries from one test would
    // reach the next if SetUp did not clear it.
    static std::vector<std::string> log;
    return log;
}

// The slots write to the shared log, not to the object, so the order across several receivers can
// be compared in one list and an entry outlives the receiver that wrote it.
class Receiver : public XObject {
public:
    explicit Receiver(std::string tag = "r")
        : tag_(std::move(tag))
    { }
    void A(XObject* sender) { calls().push_back(tag_ + ".A:" + tagOf(sender)); }
    void B(XObject* sender) { calls().push_back(tag_ + ".B:" + tagOf(sender)); }
    // Posts B from inside a posted slot: it runs in the same phase, after
    // what was queued before it.
    void PostsB(XObject* sender)
    {
        calls().push_back(tag_ + ".PostsB");
        EwPostSignal(EwNewSlot(this, &Receiver::B), sender);
    }
    void __ReInit() override { calls().push_back(tag_ + ".ReInit"); }
    // dynamic_cast gives null both for no object and for an object of another class, so the second
    // test tells them apart: a Device as sender reads "?", no sender reads "null".
    static std::string tagOf(XObject* o)
    {
        auto* r = dynamic_cast<Receiver*>(o);
        return r ? r->tag_ : (o ? "?" : "null");
    }

private:
    std::string tag_;
};

// An object with a property that notifies its observers when it changes.
class Device : public XObject {
public:
    int32_t OnGetLevel() { return level_; }
    void OnSetLevel(int32_t v)
    {
        // Only a real change may notify: setting 3 twice in a row reaches the observers once.
        if (v == level_)
            return;
        level_ = v;
        // The reference is built anew on each change, so observers are found by the object and its
        // accessor pair, not by the XRef they attached with. An observer must therefore attach
        // with this same getter and setter.
        EwNotifyRefObservers(EwNewRef(this, &Device::OnGetLevel, &Device::OnSetLevel), 0);
    }

private:
    int32_t level_ = 0;
};

// The fixture resets the log and the auto objects only. A test that changes the language or the
// styles has to put them back itself, since those are global as well.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { calls().clear(); }
    void TearDown() override { EwReleaseAutoObjects(); }
};

TEST_F(RuntimeTest, PostedSignalsRunInPostingOrderAndIdenticalPostsCoalesce)
{
    Receiver r("r"), s1("s1"), s2("s2");
    EwPostSignal(EwNewSlot(&r, &Receiver::A), &s1);
    EwPostSignal(EwNewSlot(&r, &Receiver::B), &s1);
    // The earlier post keeps its place: r.A:s1 still runs first, it does not move behind r.B.
    EwPostSignal(EwNewSlot(&r, &Receiver::A), &s1);  // same slot and sender: dropped
    EwPostSignal(EwNewSlot(&r, &Receiver::A), &s2);  // other sender: kept
    EwPostSignal(EwNewSlot(&r, &Receiver::PostsB), &s2);
    EXPECT_TRUE(calls().empty()) << "posting never runs a slot at once";
    // This single call also runs the B that PostsB queues on the way, which is why r.B:s2 ends the
    // list without a second call.
    EXPECT_TRUE(EwProcessSignals());
    EXPECT_EQ(calls(), (std::vector<std::string>{"r.A:s1", "r.B:s1", "r.A:s2", "r.PostsB", "r.B:s2"}));
    // Once run, the same post queues again.
    calls().clear();
    // Posts coalesce only with those still waiting, so an entry that has run no longer blocks an
    // equal one.
    EwPostSignal(EwNewSlot(&r, &Receiver::A), &s1);
    EwProcessSignals();
    EXPECT_EQ(calls(), std::vector<std::string>{"r.A:s1"});
    // The result says whether there was anything to run; the queue is empty by now.
    EXPECT_FALSE(EwProcessSignals());
}

TEST_F(RuntimeTest, IdleSignalsRunAfterTheNextScreenUpdateInOrder)
{
    Receiver r;
    EwIdleSignal(EwNewSlot(&r, &Receiver::A), nullptr);
    EwIdleSignal(EwNewSlot(&r, &Receiver::B), nullptr);
    EwIdleSignal(EwNewSlot(&r, &Receiver::A), nullptr);  // coalesced
    // Idle signals stay queued through a processing call that no screen update came before;
    // nothing is lost here.
    EwProcessSignals();
    EXPECT_TRUE(calls().empty()) << "no screen update yet";
    // Releases the waiting idle signals, but the slots run only in the EwProcessSignals call that
    // follows.
    EwNotifyScreenUpdated();
    EwProcessSignals();
    EXPECT_EQ(calls(), (std::vector<std::string>{"r.A:null", "r.B:null"}));
}

TEST_F(RuntimeTest, ASignalToAReceiverThatHasGoneIsSkipped)
{
    XPtr<Receiver> gone = EwNewObject<Receiver>("gone");
    Receiver alive("alive");
    // Neither queued signal keeps the object alive: it is the receiver of this one and the sender
    // of the next, and its only owner is the XPtr.
    EwPostSignal(EwNewSlot(gone.get(), &Receiver::A), nullptr);
    EwPostSignal(EwNewSlot(&alive, &Receiver::A), gone.get());
    gone = nullptr;
    // Dropping the last XPtr does not yet destroy the object. Without this call it would still be
    // there when the queue runs, and its own slot would be called.
    EwReclaimMemory();
    EwProcessSignals();
    EXPECT_EQ(calls(), std::vector<std::string>{"alive.A:null"}) << "the gone sender arrives as null";
}

TEST_F(RuntimeTest, HeapObjectsAreFreedOnlyAtTheEndOfThePass)
{
    XPtr<Receiver> r = EwNewObject<Receiver>();
    XWeak<Receiver> weak(r.get());
    // Taken while r still lives, and compared as a difference, so other live objects do not matter
    // to the test.
    const int32_t live = EwCountLiveObjects();
    r = nullptr;
    EXPECT_EQ(weak.get() != nullptr, true) << "still usable until the pass ends";
    EXPECT_TRUE(EwReclaimMemory());
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(EwCountLiveObjects(), live - 1);

    // Taken up again before the end of the pass: spared.
    XPtr<Receiver> again = EwNewObject<Receiver>();
    // The raw pointer stays valid after its owner lets go, because freeing waits for
    // EwReclaimMemory. After that call it would dangle if nobody had taken the object up again.
    Receiver* raw = again.get();
    again = nullptr;
    // A new owner can be made from a raw pointer, and it has to exist before the reclaim to save
    // the object.
    XPtr<Receiver> kept(raw);
    EwReclaimMemory();
    EXPECT_EQ(XWeak<Receiver>(raw).get(), raw);
}

TEST_F(RuntimeTest, ObserversAttachOnceAndDetachWhenTheirReceiverDies)
{
    Device device;
    XPtr<Receiver> r = EwNewObject<Receiver>("obs");
    const XSlot slot = EwNewSlot(r.get(), &Receiver::A);
    EwAttachObjObserver(slot, &device, 17);
    EwAttachObjObserver(slot, &device, 17);  // no duplicate
    EXPECT_EQ(EwCountObjObservers(&device, 17), 1);
    EwNotifyObjObservers(&device, 17);
    EwNotifyObjObservers(&device, 18);  // other id: nobody
    EXPECT_TRUE(calls().empty()) << "notification is delivered through the post queue";
    EwProcessSignals();
    // The sender is the observed object. A Device is no Receiver, so its tag reads "?".
    EXPECT_EQ(calls(), std::vector<std::string>{"obs.A:?"});

    r = nullptr;
    EwReclaimMemory();
    // The receiver's death alone removes the attachment; nothing calls a detach.
    EXPECT_EQ(EwCountObjObservers(&device, 17), 0);
    calls().clear();
    EwNotifyObjObservers(&device, 17);
    EwProcessSignals();
    EXPECT_TRUE(calls().empty());
}

TEST_F(RuntimeTest, PropertyObserversFollowTheReferenceAndDieWithTheObservedObject)
{
    // On the heap this time, so that it can die while its observer lives on.
    XPtr<Device> device = EwNewObject<Device>();
    Receiver r("obs");
    const XRef level = EwNewRef(device.get(), &Device::OnGetLevel, &Device::OnSetLevel);
    EwAttachRefObserver(EwNewSlot(&r, &Receiver::A), level);
    device->OnSetLevel(3);
    device->OnSetLevel(3);  // unchanged: no notification
    // One call stands for both changes. The notification carries no value, so an observer reads
    // the property itself and finds the latest, here 4.
    device->OnSetLevel(4);  // coalesced with the first
    EwProcessSignals();
    EXPECT_EQ(calls(), std::vector<std::string>{"obs.A:?"});
    EXPECT_EQ(EwOnGet<int32_t>(level), 4);
    // Goes through OnSetLevel and so queues a notification as well. The log was compared before
    // this point and the queue is not run again here.
    EwOnSet<int32_t>(level, 9);
    EXPECT_EQ(device->OnGetLevel(), 9);

    // A slot made anew from the same receiver and method matches the attached one, so the caller
    // need not keep the original.
    EwDetachRefObserver(EwNewSlot(&r, &Receiver::A), level);
    EXPECT_EQ(EwCountRefObservers(level), 0);
    // Attached once more so that the device dies with an observer still on it.
    EwAttachRefObserver(EwNewSlot(&r, &Receiver::A), level);
    device = nullptr;
    EwReclaimMemory();
    EXPECT_EQ(EwOnGet<int32_t>(level), 0) << "a reference to a gone object reads as zero";
    EwOnSet<int32_t>(level, 1);  // and writes nothing, without crashing
}

TEST_F(RuntimeTest, SystemEventsAreQueuedAndHandledInTriggerOrderWithTheirContext)
{
    class Handler : public Core::SystemEventHandler {
    public:
        // What came with the trigger is read from the handler's Context, not from the slot's
        // sender argument.
        void OnEventSlot(XObject*) { seen.push_back(Receiver::tagOf(Context)); }
        std::vector<std::string> seen;
    };
    Core::SystemEvent boot, done;
    Handler h1, h2;
    h1.OnSetEvent(&boot);
    h2.OnSetEvent(&done);
    h1.OnEvent = EwNewSlot(&h1, &Handler::OnEventSlot);
    h2.OnEvent = EwNewSlot(&h2, &Handler::OnEventSlot);
    XPtr<Receiver> first = EwNewObject<Receiver>("first"), second = EwNewObject<Receiver>("second");
    boot.Trigger(first.get());
    done.Trigger(nullptr);
    // The second trigger of the same event is not merged with the first, unlike equal posts: each
    // keeps its own context, so h1 runs twice.
    boot.Trigger(second.get());
    // Drops the only owners held by the test; from here on the queued triggers alone keep the two
    // objects.
    first = second = nullptr;
    EwReclaimMemory();  // the queue keeps the contexts alive
    EXPECT_TRUE(h1.seen.empty()) << "never inside the call that triggered";
    EwProcessSignals();
    EXPECT_EQ(h1.seen, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(h2.seen, std::vector<std::string>{"null"});
    EXPECT_EQ(h1.Context, nullptr) << "the context is seen only while the handler runs";
}

TEST_F(RuntimeTest, ALanguageChangeReInitialisesLiveObjectsInCreationOrder)
{
    class SetsLanguage : public Receiver {
    public:
        SetsLanguage()
            : Receiver("loader")
        { }
        // The first field load sets the language again from inside a
        // re-initialisation; that request waits for the round to end.
        void __ReInit() override
        {
            Receiver::__ReInit();
            // Limits the request to the round for language 1. Without the test, the closing change
            // back to 0 would be turned into 2 as well.
            if (EwGetLanguage() == 1)
                EwSetLanguage(2);
        }
    };
    Receiver a("a");
    SetsLanguage loader;
    XPtr<Receiver> b = EwNewObject<Receiver>("b");
    EwSetLanguage(0);  // unchanged: nothing runs
    EXPECT_TRUE(calls().empty());
    // Two full rounds run inside this call. In the first, the loader asks for 2 but b is still
    // re-initialised for 1; then the round for 2 starts again at a, and there the loader asks for
    // nothing.
    EwSetLanguage(1);
    EXPECT_EQ(
        calls(),
        (std::vector<std::string>{"a.ReInit", "loader.ReInit", "b.ReInit", "a.ReInit", "loader.ReInit", "b.ReInit"}));
    EXPECT_EQ(EwGetLanguage(), 2);
    EwSetLanguage(9);  // out of range: ignored
    EXPECT_EQ(EwGetLanguage(), 2);
    // Puts the global language back for later tests. It runs another round, whose log entries are
    // not compared.
    EwSetLanguage(0);
}

TEST_F(RuntimeTest, AutoObjectsAreMadeOnceAndCastsAcceptSubclasses)
{
    // A class of its own, so the auto object asked for by this type is not shared with other
    // tests.
    class Global : public Receiver { };
    // A plain pointer, not an owner: the object stays until TearDown releases the auto objects.
    Global* g = EwGetAutoObject<Global>();
    EXPECT_EQ(EwGetAutoObject<Global>(), g);
    EXPECT_EQ(EwCastObject<Receiver>(g), g);
    EXPECT_EQ(EwCastObject<Device>(g), nullptr);
    XPtr<XObject> made = EwNewObjectIndirect(EwClassOf<Global>());
    EXPECT_NE(EwCastObject<Global>(made), nullptr);
}

TEST_F(RuntimeTest, VariantsFollowTheStyleAndTheLanguage)
{
    // One entry per language, by index; the null at index 1 marks a language without a text of its
    // own.
    const XStringConstant ok{{u"OK", nullptr, u"Bien"}};
    EXPECT_EQ(EwGetVariantOfString(ok), u"OK");
    EwSetLanguage(2);
    EXPECT_EQ(EwGetVariantOfString(ok), u"Bien");
    EwSetLanguage(1);
    EXPECT_EQ(EwGetVariantOfString(ok), u"OK") << "language 0 stands in";
    EXPECT_EQ(EwLoadString(ok), u"OK");
    EwSetLanguage(0);

    const XStyleVariant<XColor> text{XColor::Rgb(0x000000), XColor::Rgb(0xFFFFFF)};
    EwSetStyles(0);
    EXPECT_EQ(EwGetVariantOf(text), XColor::Rgb(0x000000));
    // Bit 1 selects the entry at index 1; with no bit set, the entry at index 0 applies.
    EwSetStyles(1u << 1);
    EXPECT_EQ(EwGetVariantOf(text), XColor::Rgb(0xFFFFFF));
    EwSetStyles(0);
}

TEST(KitStrings, ParsingAndConversion)
{
    struct Case {
        const char16_t* text;
        int32_t asInt;
        float asFloat;
    };
    // The integer parser stops at the point in "+3.5e2x" and gives 3, the float parser takes the
    // exponent too: 3.5 * 100 = 350. ".5" has no digit before the point, so as an integer it
    // yields the default. 99999999999 is above 2147483647 and also yields the default rather than
    // a clamped value.
    const Case cases[] = {
        {u"  42abc", 42, 42.0f}, {u"-7", -7, -7.0f}, {u"+3.5e2x", 3, 350.0f}, {u".5", -1, 0.5f},
        {u"abc", -1, -1.0f},     {u"", -1, -1.0f},   {u"inf", -1, -1.0f},     {u"99999999999", -1, 99999999999.0f},
    };
    for (const Case& c : cases) {
        // The -1 passed in is the default returned for text that does not parse, so it differs
        // from a parsed 0.
        EXPECT_EQ(EwStringParseInt32(c.text, -1), c.asInt) << EwStringToUtf8(c.text);
        EXPECT_FLOAT_EQ(EwStringParseFloat(c.text, -1.0f), c.asFloat) << EwStringToUtf8(c.text);
    }
    // The second argument is a minimum width filled with zeros; 0 means no padding.
    EXPECT_EQ(EwNewStringUInt(7, 3), u"007");
    EXPECT_EQ(EwNewStringUInt(255, 0, 16), u"FF");
    // U+00E9 fits in one byte and becomes E9; U+20AC does not and becomes '?'.
    EXPECT_EQ(EwStringToAnsi(u"a\u00E9\u20AC"), "a\xE9?");
    EXPECT_EQ(EwStringToUtf8(EwNewStringUtf8("a\xC3\xA9\xE2\x82\xAC")), "a\xC3\xA9\xE2\x82\xAC");
    // The four bytes encode one code point above U+FFFF. They give a single replacement character,
    // and reading goes on correctly at '!'.
    EXPECT_EQ(EwNewStringUtf8("\xF0\x9F\x98\x80!"), u"\uFFFD!");
    EXPECT_EQ(EwNewStringUtf8("\xC3"), u"\uFFFD") << "a cut sequence is replaced, not read past the end";
    // U+00F7 is the division sign. It lies among the lower-case Latin-1 letters but has no upper
    // case, so subtracting 0x20 from the whole range would wrongly turn it into U+00D7.
    EXPECT_EQ(EwStringToUpper(u"abc\u00E9\u00F7"), u"ABC\u00C9\u00F7");
    EXPECT_LT(EwCompString(u"A", u"B"), 0);
    EXPECT_EQ(EwCompString(u"x", u"x"), 0);
    EXPECT_EQ(EwGetStringChar(u"ab", 5), 0);
    // The part before the start counts towards the length: positions -2 to 1 are asked for and
    // only 0 and 1 exist, so the result is "ab", not "abcd".
    EXPECT_EQ(EwStringMiddle(u"abcdef", -2, 4), u"ab");
}

}  // namespace
