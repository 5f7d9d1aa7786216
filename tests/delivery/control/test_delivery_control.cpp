// Delivery control against the board simulator: the start permission's
// refusals, which change nothing; calibration mode, where the permission
// stops after the printer; a start during a delivery, which is a resume; the
// flow operations without the board link, past the slow-down point and while
// the deadman holds the valves; a pause while the valves wait for their
// delay; and the start-up recovery after a power loss of 15 and 16 seconds.
#include "delivery/control/delivery_control.h"
#include "delivery/control/presets_and_timers.h"
#include "fields/access/field_access.h"
#include "fields/access/register_settings_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/system/software_integrity.h"
#include "gui/bridge/delivery_natives.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_polling.h"
#include "platform/wall_clock.h"
#include "tests/delivery/control/delivery_test_support.h"
#include "tests/delivery/delivery_fixture.h"

#include <functional>
#include <mutex>

namespace {

using namespace qvtest;

constexpr uint32_t kValves = kS1 | kS2;

// The records a case may change, put back after it.
struct Snapshot {
    // The members copy the live records when the object is made, so it has to be created before a
    // case changes anything, with DBmutex held. Nothing is put back until restore() is called.
    IOBoardDataRWStructure ioRW = IOBoardDataRW;
    IOBoardDataWMStructure ioWM = IOBoardDataWM;
    SystemDataRWStructure sysRW = SystemDataRW;
    SystemDataWMStructure sysWM = SystemDataWM;
    CalibrationDataWMStructure calWM = CalibrationDataWM;
    CalibrationDataRWStructure calRW = CalibrationDataRW;
    // Call it with DBmutex still held. Flags outside these records, such as RegisterCommand, are
    // not covered and are reset by the cases themselves.
    void restore() const
    {
        IOBoardDataRW = ioRW;
        IOBoardDataWM = ioWM;
        SystemDataRW = sysRW;
        SystemDataWM = sysWM;
        CalibrationDataWM = calWM;
        CalibrationDataRW = calRW;
    }
};

class DeliveryControl : public DeliveryTest {
protected:
    // Board traffic that a start or a flow operation would make.
    std::vector<std::string> changes(unsigned after)
    {
        // The argument is a request number taken from last_request() just before the step under
        // test. The filter passes over other traffic such as the polling, which goes on by itself
        // and would make an empty result impossible.
        return requests("select(.request == \"command\" or .request == \"set_digital_outputs\" or .request == "
                        "\"set_delivery_params\" or .request == \"set_field\") | .request",
                        after);
    }
    std::vector<std::string> outputs(unsigned after)
    {
        // Each entry is mask and setting in decimal. The mask 196608 covers both valves, 65536 for
        // S1 and 131072 for S2, so [196608,65536] opens S1 and shuts S2.
        return requests("select(.request == \"set_digital_outputs\") | [.mask, .setting]", after);
    }
    std::vector<std::string> commands(unsigned after)
    {
        // The command numbers as text: "0" is run, "1" is pause and "2" is end.
        return requests("select(.request == \"command\") | .command", after);
    }
};

TEST_F(DeliveryControl, ARefusedStartChangesNoWordAndSendsNothing)
{
    struct Case {
        const char* what;
        std::function<void()> set;
        uint8_t refusal;
    };
    // Each case spoils an otherwise startable register in one respect, so the code returned names
    // the check that refused.
    const Case cases[] = {
        {"the software-integrity check has not passed", [] { SoftwareIntegrityPassed = false; }, 50},
        {"a live record is damaged", [] { CalibrationDataRW.Header.crcError = 1; }, 50},
        {"the I/O board's node is out of range", [] { SystemDataWM.ioNode = 0; }, 82},
        {"the recovery service's interlock is open",
         [] {
             (void)set_service(15, true);
             // Board and input of the interlock matter once service 15 is on, which is why the
             // service is switched first.
             SystemDataRW.wasteOilInterlockBoard = 1;
             SystemDataRW.wasteOilInterlockIX = 3;
         },
         120},
        {"the k-factor is 0", [] { CalibrationDataWM.kFactor = 0; }, 113},
        {"the printer's status cannot be told", [] { FakePrinterStatus = -1; }, 96},
        {"a compensated delivery with a temperature fault",
         [] {
             CalibrationDataWM.compType = 1;
             IOBoardDataRW.status |= 0x10;
         },
         68},
        {"a gross preset is required", [] { SystemDataRW.presetRequired = 0; }, 115},
        {"a preset is required of a compensated delivery",
         [] {
             // Zero means yes in these settings: presetRequired and, further down, ticketRequired
             // are switched on by setting them to 0. The same missing preset gives 115 for a gross
             // delivery and 116 for a compensated one.
             SystemDataRW.presetRequired = 0;
             CalibrationDataWM.compType = 1;
         },
         116},
        {"the last ticket was not printed",
         [] {
             SystemDataWM.ticketRequired = 0;
             IOBoardDataRW.registerState |= REG_TICKET_PENDING;
         },
         99},
        {"the printer reports a fault",
         [] {
             SystemDataWM.ticketRequired = 0;
             FakePrinterStatus = 0x10;
         },
         100},
        {"a host's start after a dP over-range",
         [] {
             RegisterCommand = false;
             IOBoardDataRW.featureState |= FEAT_DP_OVERRANGE;
         },
         48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Held from the change until the records are restored. The interlock case calls
        // set_service, which locks DBmutex again, so the mutex has to be one that its holder can
        // lock twice.
        std::unique_lock lock(DBmutex);
        const Snapshot snapshot;
        c.set();
        const uint32_t words[] = {IOBoardDataRW.registerState, IOBoardDataRW.featureState};
        const int32_t sale = SystemDataRW.saleNumber;
        // Marks the place in the board's log; requests up to this number belong to earlier cases.
        const unsigned before = last_request();
        EXPECT_EQ(IOStartDelivery(0), c.refusal);
        EXPECT_EQ(IOBoardDataRW.registerState, words[0]);
        EXPECT_EQ(IOBoardDataRW.featureState, words[1]);
        EXPECT_EQ(SystemDataRW.saleNumber, sale);
        // Put back before the board polling, which reads the records too,
        // sees the case.
        snapshot.restore();
        // These flags and the service are not part of the snapshot. Left as they are, they would
        // refuse the cases after this one for the wrong reason.
        SoftwareIntegrityPassed = true;
        FakePrinterStatus = 0;
        RegisterCommand = true;
        (void)set_service(15, false);
        lock.unlock();
        EXPECT_EQ(changes(before), std::vector<std::string>{}) << "the board was told something";
    }
    // The same register without the faults starts.
    EXPECT_EQ(IOStartDelivery(0), 0);
    // A permitted start opens the delivery paused. Product flows after a separate flow operation.
    EXPECT_EQ(state() & (REG_DELIVERY_ACTIVE | REG_PAUSED), REG_DELIVERY_ACTIVE | REG_PAUSED);
}

TEST_F(DeliveryControl, AnOffLineBoardIsRefusedWithoutTraffic)
{
    board("silent on");
    // The board goes off line some time after it falls silent, so the start has to wait for that.
    // It is then refused with 82, the same code as a node out of range.
    ASSERT_TRUE(wait_until([] { return !QVP02IOOnline(kIONode); }));
    const unsigned before = last_request();
    EXPECT_EQ(IOStartDelivery(0), 82);
    EXPECT_EQ(state() & REG_DELIVERY_ACTIVE, 0u);
    EXPECT_EQ(changes(before), std::vector<std::string>{});
}

TEST_F(DeliveryControl, InCalibrationModeThePermissionStopsAfterThePrinter)
{
    struct Case {
        const char* what;
        std::function<void()> set;
    };
    // The same conditions refuse a start in the table of the first test, with 68, 115, 99 and 48.
    // Calibration mode is the one difference here, and the start returns 0.
    const Case cases[] = {
        {"a temperature fault",
         [] {
             CalibrationDataWM.compType = 1;
             IOBoardDataRW.status |= 0x10;
         }},
        {"a required preset", [] { SystemDataRW.presetRequired = 0; }},
        {"a pending ticket",
         [] {
             SystemDataWM.ticketRequired = 0;
             IOBoardDataRW.registerState |= REG_TICKET_PENDING;
         }},
        {"a dP over-range",
         [] {
             RegisterCommand = false;
             IOBoardDataRW.featureState |= FEAT_DP_OVERRANGE;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::lock_guard lock(DBmutex);
        const Snapshot snapshot;
        c.set();
        IOBoardDataRW.registerState |= REG_CALIBRATION_MODE;
        const int32_t sale = SystemDataRW.saleNumber;
        EXPECT_EQ(IOStartDelivery(0), 0);
        EXPECT_TRUE(IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE);
        EXPECT_EQ(SystemDataRW.saleNumber, sale) << "calibration deliveries keep the sale number";
        // Also takes away the delivery just opened and the calibration bit. Otherwise the next
        // case would find a delivery active, and its start would be a resume that proves nothing
        // about the permission.
        snapshot.restore();
        RegisterCommand = true;
    }
}

TEST_F(DeliveryControl, AStartDuringADeliveryIsAResume)
{
    board("flow 100");
    ASSERT_EQ(EWSendCommand(0, 0, QVRC_START_DELIVERY), 0);
    ASSERT_EQ(EWStartHighFlowDelivery(0), 0);
    (void)EWGetDeliveryStatus();
    // Waits for more than 20 to be delivered, so that a quantity reset by the second start could
    // not go unnoticed.
    ASSERT_TRUE(passes_until([&] {
        std::lock_guard lock(DBmutex);
        return CalibrationDataRO.grossQty > 20;
    }));
    ASSERT_EQ(EWSendCommand(0, 0, QVRC_PAUSE_DELIVERY), 0);
    EXPECT_EQ(state() & (REG_PAUSED | REG_LOW_FLOW), REG_PAUSED);
    int32_t sale = 0;
    int32_t qty = 0;
    {
        std::lock_guard lock(DBmutex);
        sale = SystemDataRW.saleNumber;
        qty = CalibrationDataRO.grossQty;
    }
    const unsigned before = last_request();
    ASSERT_EQ(EWSendCommand(0, 0, QVRC_START_DELIVERY), 0);
    EXPECT_EQ(state() & REG_PAUSED, 0u) << "flowing again";
    // One output request with S1 set, and S2 left shut within the same mask.
    EXPECT_EQ(outputs(before), std::vector<std::string>{"[196608,65536]"}) << "S1 opened again";
    EXPECT_EQ(commands(before), std::vector<std::string>{"0"}) << "and the run command";
    std::lock_guard lock(DBmutex);
    EXPECT_EQ(SystemDataRW.saleNumber, sale) << "no new sale number";
    // Not an exact match, because product may have been counted since the quantity was read.
    EXPECT_GE(CalibrationDataRO.grossQty, qty) << "no quantity reset";
}

// A resume whose valves cannot be opened leaves the delivery paused and
// says why: the screens then show it stopped, not flowing.
TEST_F(DeliveryControl, AResumeThatCannotOpenTheValvesIsRefusedAndStaysPaused)
{
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::function<void()> mend;
        uint8_t rc;
    };
    // The first failure is found before anything is sent and gives 215. In the second the board
    // answers with 0x23, and that code is handed through as the result.
    const Case cases[] = {
        {"the board link gone", [] { QVP02IOInstalled = false; }, [] { QVP02IOInstalled = true; }, 215},
        {"the board refusing its outputs", [&] { board("fault result -1 0x23 code=0x33"); }, [&] { board("clear"); },
         0x23},
    };
    board("flow 100");
    ASSERT_EQ(EWSendCommand(0, 0, QVRC_START_DELIVERY), 0);
    ASSERT_EQ(EWStartHighFlowDelivery(0), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(EWSendCommand(0, 0, QVRC_PAUSE_DELIVERY), 0);
        ASSERT_EQ(state() & REG_PAUSED, REG_PAUSED);
        // The failure is set after the pause, so that the pause itself still succeeds and the
        // resume is the step that fails.
        c.fail();
        EXPECT_EQ(EWSendCommand(0, 0, QVRC_START_DELIVERY), c.rc);
        EXPECT_EQ(state() & (REG_PAUSED | REG_DELIVERY_ACTIVE), REG_PAUSED | REG_DELIVERY_ACTIVE) << "still paused";
        c.mend();
        // The same command works once the cause is gone, with no new start needed, and it leaves
        // the delivery flowing for the next case to pause.
        ASSERT_EQ(EWSendCommand(0, 0, QVRC_START_DELIVERY), 0);
        EXPECT_EQ(state() & REG_PAUSED, 0u) << "flowing again once the valves open";
    }
}

TEST_F(DeliveryControl, FlowOperationsFollowTheLinkTheSlowDownAndTheDeadman)
{
    ASSERT_EQ(IOStartDelivery(0), 0);
    // Without the board link every flow operation is refused and changes
    // nothing.
    QVP02IOInstalled = false;
    // The start left the delivery paused; the five operations must leave this word exactly as it
    // is, even the pause and the end.
    const uint32_t paused = state();
    for (auto op : {IOHighFlowDelivery, IOLowFlowDelivery, IOPauseDelivery, IOEndDelivery, IOCloseSolenoids})
        EXPECT_EQ(op(), 215);
    EXPECT_EQ(state(), paused);
    QVP02IOInstalled = true;

    // Past the slow-down point high flow opens only S2.
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState |= REG_SLOW_DOWN;
    }
    unsigned before = last_request();
    EXPECT_EQ(IOHighFlowDelivery(), 0);
    // High flow was asked for, but S2 alone opens, and the state below reads low flow to match.
    EXPECT_EQ(outputs(before), std::vector<std::string>{"[196608,131072]"});
    EXPECT_EQ(state() & (REG_PAUSED | REG_LOW_FLOW), REG_LOW_FLOW);
    EXPECT_EQ(IOPauseDelivery(), 0);

    // The deadman expired holds the valves shut: the state says flowing, no
    // valve moves.
    {
        std::lock_guard lock(DBmutex);
        // The slow-down bit is removed again, so that the deadman is the one thing left that can
        // hold back S1.
        IOBoardDataRW.registerState &= ~REG_SLOW_DOWN;
    }
    board("status 0x2000");
    // The register learns of the new status by polling the board. Without this wait the operation
    // could run on the old status and open the valves.
    polled();
    before = last_request();
    EXPECT_EQ(IOHighFlowDelivery(), 0);
    // Neither paused nor low flow, which is how high flow reads in this word.
    EXPECT_EQ(state() & (REG_PAUSED | REG_LOW_FLOW), 0u);
    EXPECT_EQ(outputs(before), std::vector<std::string>{});
}

TEST_F(DeliveryControl, ASilentBoardLeavesTheWordsAsTheRegisterAskedLast)
{
    board("flow 100");
    ASSERT_EQ(EWSendCommand(0, 0, QVRC_START_DELIVERY), 0);
    ASSERT_EQ(EWStartHighFlowDelivery(0), 0);
    board("silent on");
    ASSERT_TRUE(wait_until([] { return !QVP02IOOnline(kIONode); }));
    const uint32_t flowing = state();
    const unsigned before = last_request();
    // 210 is the answer for a board off line, where a missing link gives 215. Neither the pause
    // nor the end may change the word, as the board has not carried them out.
    EXPECT_EQ(IOPauseDelivery(), 210);
    EXPECT_EQ(IOEndDelivery(), 210);
    EXPECT_EQ(IOCloseSolenoids(), 210);
    EXPECT_EQ(state(), flowing) << "the state says what the register asked for last";
    EXPECT_EQ(changes(before), std::vector<std::string>{}) << "no request waits on a board off line";
}

TEST_F(DeliveryControl, APauseCancelsTheValveOpeningThatWaitsForItsDelay)
{
    const bool throughFields = set_service(14, true);
    ASSERT_EQ(IOStartDelivery(0), 0);
    // Without the accessors this flag is the service setting itself, and 0 is on, so it is set
    // once more after the start.
    if (!throughFields)
        PumpControlEnabled = 0;
    {
        std::lock_guard lock(DBmutex);
        // Set by hand to stand for an opening that is still waiting; the pause has to bring it to
        // 0.
        ValveDelayTimer = 5;
    }
    ASSERT_EQ(IOPauseDelivery(), 0);
    std::lock_guard lock(DBmutex);
    EXPECT_EQ(ValveDelayTimer, 0) << "the valves would open after the pause";
    EXPECT_EQ(PumpStartTimer, 0);
}

TEST_F(DeliveryControl, PowerBackWithin15SecondsResumesPausedAfter16EndsTheDelivery)
{
    struct Case {
        // How long the power was away, as the recovery works it out from lastTime: 15 still
        // resumes and 16 ends, so the limit itself belongs to the resume.
        int offSeconds;  // -1: no stamp
        bool ends;
    };
    for (const Case& c : {Case{5, false}, Case{15, false}, Case{16, true}, Case{-1, true}}) {
        SCOPED_TRACE(c.offSeconds);
        // The stamp and the recovery must see the same second; an attempt
        // that crossed one starts again from a delivery flowing when the
        // power went.
        unsigned before = 0;
        time_t t0 = 0;
        do {
            t0 = wall_clock_now();
            {
                std::lock_guard lock(DBmutex);
                // Written anew on every attempt, because SetupRegister has already changed the
                // words of the attempt before. The request mark is renewed for the same reason.
                IOBoardDataRW.registerState = REG_DELIVERY_ACTIVE;
                IOBoardDataRW.featureState = 0;
                SystemDataRW.lastTime = c.offSeconds < 0 ? -1 : static_cast<int32_t>(t0 - c.offSeconds);
            }
            before = last_request();
            SetupRegister();
        } while (wall_clock_now() != t0);
        const uint32_t word = state();
        const auto cmds = commands(before);
        if (c.ends) {
            // The delivery stays active with its end requested: the recovery asks for the end and
            // does not close the delivery itself. The paused bit is absent, unlike in the resumed
            // case.
            EXPECT_EQ(word & (REG_DELIVERY_ACTIVE | REG_END_REQUEST | REG_POWER_LOSS_END | REG_PAUSED),
                      REG_DELIVERY_ACTIVE | REG_END_REQUEST | REG_POWER_LOSS_END);
            const auto warnings = log_lines("[WRNNG], ");
            ASSERT_FALSE(warnings.empty());
            EXPECT_NE(warnings.back().find("Previous delivery ended due to power loss."), std::string::npos);
        } else {
            EXPECT_EQ(word & (REG_DELIVERY_ACTIVE | REG_END_REQUEST | REG_POWER_LOSS_END | REG_PAUSED),
                      REG_DELIVERY_ACTIVE | REG_PAUSED);
        }
        // Holds for both outcomes: the pause is the first command even when the delivery is about
        // to end.
        EXPECT_EQ(cmds.front(), "1") << "the board is told to pause";
    }
    // With no delivery open the board is told to end, and the end bits go.
    {
        std::lock_guard lock(DBmutex);
        // Paused and ending, but not active: leftovers of a delivery that is already closed, which
        // the recovery must clear down to 0.
        IOBoardDataRW.registerState = REG_PAUSED | REG_DELIVERY_ENDING;
    }
    const unsigned before = last_request();
    SetupRegister();
    EXPECT_EQ(commands(before), std::vector<std::string>{"2"});
    EXPECT_EQ(state(), 0u);
}

}  // namespace
