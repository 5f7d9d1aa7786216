// The delivery natives over freshly cleared records, without a board link:
// which word and bit each touches, what is persisted, the command codes, the
// read-once bit, tank inventory and the calibrated products.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "delivery/control/delivery_control.h"
#include "delivery/control/presets_and_timers.h"
#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/access/register_settings_accessors.h"
#include "fields/access/register_tank_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/field_text_natives.h"
#include "link/services/host_link.h"
#include "tests/support/sandbox_root.h"

namespace {

// Each test starts from records and globals that SetUp has put in order, then works through the
// natives and looks at the shared records directly. The helpers write and read fields as text; the
// tank helpers work through the selected tank, so they move that selection as a side effect.
class DeliveryNatives : public ::testing::Test {
protected:
    void SetUp() override
    {
        message_log_startup();
        AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
        // Factory level: every field may be written.
        UpperLayerCalls calls{};
        calls.GetSecurityLevel = [] { return int8_t{4}; };
        SetUpperLayerCalls(calls);
        // These globals outlive a test. Without the reset, a command sent by an earlier test would
        // leave RegisterCommand true, and host mode would carry over into tests that expect the
        // register to act alone.
        RegisterCommand = false;
        QVPFlags = 0;
    }

    // The buffer is zeroed and one byte longer than the 64 passed on, so the value ends in a
    // terminator even if all 64 bytes are filled.
    static std::string text(uint16_t field)
    {
        char value[65] = {};
        EXPECT_EQ(EWGetQVRFieldValue(field, value, 64), 0) << "field " << field;
        return value;
    }
    // A failed ASSERT here returns from this helper only. The calling test is marked as failed but
    // runs on with the old field value.
    static void set(uint16_t field, const char* value)
    {
        ASSERT_EQ(EWSetQVRFieldValue(field, value), 0) << "field " << field << " = " << value;
    }
    // Tank ix with the capacity and inventory given (volumes in whole units).
    static void tank(const char* ix, const char* capacity, const char* inventory)
    {
        set(QVRF_TankIndex, ix);
        set(QVRF_TankCapacity, capacity);
        set(QVRF_TankInventory, inventory);
    }
    // Leaves tank ix selected, so a test that checks TankIX must do so before it calls this.
    static std::string inventory(const char* ix)
    {
        set(QVRF_TankIndex, ix);
        return text(QVRF_TankInventory);
    }
    // Gives the text from each match to the end of its line, without whatever stands before the
    // match. The search resumes at the line's end, so a line counts once. For a last line without
    // a newline, end is npos: substr takes the rest and the next find ends the loop.
    std::vector<std::string> messageLogLines(const std::string& part)
    {
        std::vector<std::string> found;
        const std::string log = qvtest::read_file(root.at("/root/Message_Log/Message_Log.log"));
        size_t at = 0;
        while ((at = log.find(part, at)) != std::string::npos) {
            const size_t end = log.find('\n', at);
            found.push_back(log.substr(at, end - at));
            at = end;
        }
        return found;
    }

    // As a member it is constructed before SetUp runs and destroyed after TearDown, so the log
    // startup and the record calls happen while it exists.
    qvtest::SandboxRoot root;
};

}  // namespace

TEST_F(DeliveryNatives, RefusedCommandsChangeNothing)
{
    IOBoardDataRW.registerState = 0;
    for (const uint8_t command : {3, 4, 7, 200, 255}) {
        // The cast makes the failure text show a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(EWSendCommand(0, 0, command), 215) << "command " << int(command);
        EXPECT_FALSE(RegisterCommand) << "command " << int(command);
        EXPECT_EQ(IOBoardDataRW.registerState, 0u);
    }
}

TEST_F(DeliveryNatives, AStartWhileAHostControlsTheRegisterOnlyResumes)
{
    // Host mode with no delivery open. The native still answers 0, so only RegisterCommand and the
    // unchanged state show that no start took place.
    QVPFlags = 1;
    IOBoardDataRW.registerState = 0;
    EXPECT_EQ(EWSendCommand(0, 0, QVRC_START_DELIVERY), 0);
    EXPECT_FALSE(RegisterCommand) << "nothing was started";
    EXPECT_EQ(IOBoardDataRW.registerState, 0u);
    // With a delivery open (or the seal broken) the command goes to
    // delivery control as the register's own.
    for (const uint32_t state : {REG_DELIVERY_ACTIVE | REG_PAUSED, REG_CALIBRATION_MODE}) {
        // Cleared in each round, or the first state's true would let the second pass unchecked.
        RegisterCommand = false;
        IOBoardDataRW.registerState = state;
        (void)EWSendCommand(0, 0, QVRC_START_DELIVERY);
        EXPECT_TRUE(RegisterCommand) << std::hex << state;
    }
}

TEST_F(DeliveryNatives, EveryCarriedOutCommandIsTheRegistersOwn)
{
    for (const uint8_t command : {QVRC_START_DELIVERY, QVRC_PAUSE_DELIVERY, QVRC_END_DELIVERY,
                                  QVRC_PRINT_CALIBRATION_TICKET, QVRC_PRINT_LAST_TICKET}) {
        RegisterCommand = false;
        (void)EWSendCommand(0, 0, command);
        EXPECT_TRUE(RegisterCommand) << "command " << int(command);
    }
}

TEST_F(DeliveryNatives, TheRegisterStateIsReadOnceAndLoggedFromAnEndUntilTheDeliveryCloses)
{
    // The first read returns the unread bit and also clears it in the record, so the second read
    // and the word itself show the active bit alone.
    IOBoardDataRW.registerState = REG_DELIVERY_ACTIVE | REG_STATUS_UNREAD;
    EXPECT_EQ(EWGetDeliveryStatus(), REG_DELIVERY_ACTIVE | REG_STATUS_UNREAD);
    EXPECT_EQ(EWGetDeliveryStatus(), REG_DELIVERY_ACTIVE);
    EXPECT_EQ(IOBoardDataRW.registerState, REG_DELIVERY_ACTIVE);
    EXPECT_TRUE(messageLogLines("EWGetDeliveryStatus:").empty()) << "no logging before an end";

    (void)EWSendCommand(0, 0, QVRC_END_DELIVERY);
    EXPECT_EQ(messageLogLines("EWSendCommand: QVRC_END_DELIVERY").size(), 1u);
    (void)EWGetDeliveryStatus();
    IOBoardDataRW.registerState = 0;
    (void)EWGetDeliveryStatus();
    (void)EWGetDeliveryStatus();
    // Three reads follow the end command: the first finds the delivery open and logs 2, the second
    // finds 0, logs it and ends the logging, and the third adds no line.
    EXPECT_EQ(messageLogLines("EWGetDeliveryStatus:"),
              (std::vector<std::string>{"EWGetDeliveryStatus: 2", "EWGetDeliveryStatus: 0"}))
        << "logged until the first read of a closed delivery";
}

TEST_F(DeliveryNatives, BitSettersChangeTheirBitsAndPersistThem)
{
    // Each word holds bits that the calls below must change next to bits they must leave, such as
    // FEAT_USE_ADDITIVE and REG_DELIVERY_ACTIVE, so a setter that overwrites the whole word is
    // caught.
    IOBoardDataRW.featureState = FEAT_END_PROMPTS_PENDING | FEAT_DP_OVERRANGE | FEAT_USE_ADDITIVE;
    IOBoardDataRW.registerState = REG_START_PROMPTS | REG_DELIVERY_ACTIVE;
    IOBoardDataRW.analogPortStatus = 0xFFFFFFFF;
    for (uint32_t& word : SDXDataRW.analogPortStatus)
        word = 0x0000F00F;
    EXPECT_TRUE(EW_IsWithAdditiveSet());
    EWEndPromptsComplete();
    EWClearStartDeliveryPromptsFlag();
    EWCleardPErrors();
    EWClearAnalogTrigger();
    EXPECT_EQ(EWGetFeatureStatusBits(), FEAT_END_PROMPTS_DONE | FEAT_USE_ADDITIVE);
    EXPECT_EQ(IOBoardDataRW.registerState, REG_DELIVERY_ACTIVE);
    // Together the calls clear bits 2, 3 and 12 to 15, the mask 0xF00C: 0xFFFFFFFF becomes
    // 0xFFFF0FF3 here, and 0xF00F becomes 0x3 in each sensor-board word.
    EXPECT_EQ(EWGetAnalogStatusBits(), 0xFFFF0FF3u);
    for (uint16_t ix = 0; ix < 6; ++ix)
        EXPECT_EQ(EWGetSondrixAnalogStatusBits(ix), 0x3u) << "sensor-board word " << ix;
    EXPECT_EQ(EWGetSondrixAnalogStatusBits(6), 0u) << "there are six words";
    // A changed word that was not committed would leave its record damaged.
    EXPECT_FALSE(EWParameterBlockCRCErrors());

    EWBeginCreepTest();
    EXPECT_EQ(EWGetSmartPumpState(), SMART_PUMP_START);
    EWBeginDigitalValveTest();
    EXPECT_EQ(IOBoardDataWM.DigitalValve.valveTestEnable, 0);
}

TEST_F(DeliveryNatives, TheValvesOpenAtOnceOrAfterTheValveStartDelay)
{
    set(QVRF_ValveStartDelay, "3");
    ValveDelayTimer = 0;
    PumpControlEnabled = 0;  // the Pump Control service is active
    EXPECT_EQ(EWStartHighFlowDelivery(0), 0);
    // A start delay of 3 loads the timer with 7, and the call answers 0 because the valves are not
    // due yet. The immediate way below needs the board link and so returns 215.
    EXPECT_EQ(ValveDelayTimer, 7);
    // Cleared again so that the final check shows the immediate way loads no delay.
    ValveDelayTimer = 0;
    PumpControlEnabled = 1;
    EXPECT_EQ(EWStartHighFlowDelivery(0), 215) << "high flow at once, without a board link";
    EXPECT_EQ(ValveDelayTimer, 0);
}

TEST_F(DeliveryNatives, PumpAndPrintNeedsNoHostAndAClosedInterlock)
{
    set(QVRF_AffectOfQVRHost, "0");
    EXPECT_TRUE(EWIsPumpAndPrintActive());
    QVPFlags = 1;
    EXPECT_FALSE(EWIsPumpAndPrintActive()) << "in host mode";
    // Host mode is taken back before the field changes, so the last refusal can only come from the
    // field.
    QVPFlags = 0;
    set(QVRF_AffectOfQVRHost, "2");
    EXPECT_FALSE(EWIsPumpAndPrintActive()) << "host required";
}

TEST_F(DeliveryNatives, AnAdditionStopsAtTheCapacity)
{
    set(QVRF_NumberOfTanks, "2");
    // 980 plus 50 would be 1030, so the level stops at 1000 and the call still answers 0. Taking
    // 2000 from that would give -1000, which is refused and leaves 1000.
    tank("0", "1000", "980");
    EXPECT_EQ(EWAddToCurrentInventoryLevel("50"), 0);
    EXPECT_EQ(inventory("0"), "1000");
    EXPECT_EQ(EWAddToCurrentInventoryLevel("abc"), 113);
    EXPECT_EQ(EWAddToCurrentInventoryLevel("-2000"), 113) << "below 0: the setter refuses";
    EXPECT_EQ(inventory("0"), "1000");
}

// What leaves the source is what enters the destination: the least of the
// quantity, the source's inventory and the destination's free room; 32 when
// that is less than the quantity. A tank to itself and a quantity that is no
// volume, negative or beyond 32 bits move nothing. The sum never changes.
TEST_F(DeliveryNatives, ATransferMovesWhatTheDestinationTakes)
{
    set(QVRF_NumberOfTanks, "3");
    // In "the destination fills up", the quantity is 100, the source holds 200 and the free room
    // is 1000 - 950 = 50, so 50 move and the code is 32. The quantity 4294967396 is 2^32 + 100:
    // cut to 32 bits it would pass as an ordinary 100, which is why the row expects 113 and no
    // movement.
    const struct {
        const char* name;
        int from, to;
        const char* volume;
        int fromBefore, toBefore;  // inventories; capacities 1000
        uint8_t rc;
        int moved;
    } cases[] = {
        {"within both limits", 0, 1, "100", 200, 300, 0, 100},
        {"the source holds less", 0, 1, "100", 50, 300, 32, 50},
        {"the destination fills up", 0, 1, "100", 200, 950, 32, 50},
        {"the destination is full", 1, 0, "100", 200, 1000, 32, 0},
        {"the source is empty", 1, 2, "100", 0, 300, 32, 0},
        {"all of it", 2, 0, "300", 300, 700, 0, 300},
        {"a tank to itself", 2, 2, "100", 500, 500, 113, 0},
        {"no volume", 0, 1, "1x", 200, 300, 113, 0},
        {"negative", 0, 1, "-100", 200, 300, 113, 0},
        {"beyond 32 bits", 0, 1, "4294967396", 200, 300, 113, 0},
    };
    for (const auto& c : cases) {
        const std::string from = std::to_string(c.from), to = std::to_string(c.to);
        tank(from.c_str(), "1000", std::to_string(c.fromBefore).c_str());
        // For a transfer to itself there is just one tank to fill, and a second call would
        // overwrite the first.
        if (c.to != c.from)
            tank(to.c_str(), "1000", std::to_string(c.toBefore).c_str());
        EXPECT_EQ(EWTransferInventory(uint8_t(c.from), uint8_t(c.to), c.volume), c.rc) << c.name;
        const int fromAfter = std::stoi(inventory(from.c_str()));
        const int toAfter = std::stoi(inventory(to.c_str()));
        if (c.to == c.from) {
            EXPECT_EQ(fromAfter, c.fromBefore) << c.name;
            continue;
        }
        EXPECT_EQ(fromAfter, c.fromBefore - c.moved) << c.name;
        EXPECT_EQ(toAfter, c.toBefore + c.moved) << c.name;
        EXPECT_EQ(fromAfter + toAfter, c.fromBefore + c.toBefore) << c.name << ": the sum is kept";
    }
    // The inventory calls in the loop move the selection, so the selected tank is checked after a
    // fresh transfer, before another read.
    tank("0", "1000", "200");
    tank("1", "1000", "300");
    EXPECT_EQ(EWTransferInventory(0, 1, "100"), 0);
    EXPECT_EQ(TankIX, 1) << "the destination stays selected";
}

TEST_F(DeliveryNatives, ATransferThatCannotReachBothTanksChangesNothing)
{
    set(QVRF_NumberOfTanks, "2");
    tank("0", "1000", "500");
    set(QVRF_TankIndex, "1");
    // Tank 1 is selected and is neither end of the transfer, so a selection left on tank 0 or 12
    // would show. Both directions are tried, because the unreachable tank may be the source or the
    // destination.
    EXPECT_EQ(EWTransferInventory(0, 12, "100"), 113) << "no tank 12";
    EXPECT_EQ(TankIX, 1) << "the selection is kept";
    EXPECT_EQ(EWTransferInventory(12, 0, "100"), 113);
    EXPECT_EQ(TankIX, 1) << "the selection is kept";
    // Read last, since this selects tank 0 and would spoil the TankIX checks above.
    EXPECT_EQ(inventory("0"), "500");
}

TEST_F(DeliveryNatives, CalibratedProductsBeyondTheListAreProductZero)
{
    // The list must be built before products are read from it. It may be empty, in which case the
    // loop checks nothing and index 0 is already beyond the list.
    const uint8_t count = EWBuildCalibratedProductList();
    ASSERT_LE(count, 16);
    for (uint8_t i = 0; i < count; ++i)
        EXPECT_LT(EWGetCalibratedProduct(i), 16);
    EXPECT_EQ(EWGetCalibratedProduct(count), 0);
    // The largest index would be -1 if taken as signed, and would then slip past a plain "less
    // than count" test.
    EXPECT_EQ(EWGetCalibratedProduct(0xFFFFFFFFu), 0);
    EXPECT_STREQ(EWGetCurrentVersion(), "v1.19.00");
}

TEST_F(DeliveryNatives, ClearAllGoesThroughTheClearAllField)
{
    set(QVRF_DayBrightness, "42");  // the day brightness, 95 after a Clear All
    // The brightness was set to 42 first because it differs from 95; otherwise the final check
    // would pass even if nothing had been cleared.
    EXPECT_EQ(EWPerformClearAll(), 0);
    EXPECT_EQ(text(QVRF_DayBrightness), "95");
}
