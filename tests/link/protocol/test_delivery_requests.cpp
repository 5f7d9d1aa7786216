// The delivery and sensor-board requests against the board simulator: every
// request checked on the wire (the simulator decodes each record by its own
// member table, so a layout or byte-order fault shows up as a disagreement),
// the block transfer of the parameter records with every fault the simulator
// can put in the middle of it, answers of the wrong length, and the
// retrying wrappers.
#include "link/protocol/delivery_requests.h"
#include "tests/link/protocol/board_sim_fixture.h"
#include "tests/link/protocol/delivery_samples.h"
#include "tests/link/protocol/link_test_support.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace qvtest;

// Fixture for the delivery and sensor-board requests. The tests drive the library on one side and
// read the simulator's JSON log on the other, so a request counts as right only when both sides
// agree. The helpers turn that log into values a test can compare.
class DeliveryRequests : public BoardSimTest {
protected:
    // The log lines after line number `after` that a jq filter keeps.
    std::vector<std::string> since(unsigned after, const std::string& filter)
    {
        // The comparison is strict, so a number taken from last_n() before a step leaves out
        // everything logged up to then and keeps just what the step itself caused.
        return sim->select("select(.n > " + std::to_string(after) + ") | " + filter);
    }
    // Gives the number of the newest numbered log line, or 0 when there is none, so that since()
    // then keeps the whole numbered log.
    unsigned last_n()
    {
        // select(.n) drops entries that carry no line number; without it the last result could be
        // "null", which std::stoul cannot convert.
        const auto n = sim->select("select(.n) | .n");
        return n.empty() ? 0 : static_cast<unsigned>(std::stoul(n.back()));
    }
    // The members a block transfer's log lines decoded, merged into one object.
    std::string decoded_blocks(const std::string& request)
    {
        // The JSON array is put together as text: a size above 1 means something already follows
        // the opening bracket, so a comma is due. jq's add then merges the objects in log order, a
        // later block winning where two name the same member. With no matching request the array
        // is empty and add gives null.
        std::string all = "[";
        for (const auto& line : requests(request))
            all += (all.size() > 1 ? "," : "") + jq(line, ".members");
        return jq(all + "]", "add");
    }
    // Asks the I/O board for its values with a single plain request. The check is an EXPECT
    // because a fatal gtest assertion cannot be used in a function that returns a value; after a
    // failure the caller still gets the record, zeroed at the start.
    QVRDeliveryValues poll(uint32_t registerState = 0)
    {
        QVRDeliveryValues dv{};
        EXPECT_EQ(QVP02GetDeliveryValues(ix, kIO, registerState, &dv, 1), 0);
        return dv;
    }
};

TEST_F(DeliveryRequests, DeliveryParamsGoAsTwoBlocksThatTheBoardDecodesMemberByMember)
{
    start();
    ASSERT_EQ(open_board(kIO, kIO), 0);
    // The baseline for the same check after the transfer: the status has to change from 0 to 1
    // because of the parameters.
    EXPECT_EQ(poll().dvStatus, 0) << "no parameters yet";
    const QVRDeliveryParams params = sample_delivery_params();
    ASSERT_EQ(QVP02SetDeliveryParams(ix, kIO, &params, 1), 0);

    const auto blocks = requests("set_delivery_params");
    ASSERT_EQ(blocks.size(), 2U);
    // .data is hex text, so half its length is the byte count and its first four digits are the
    // request code and the block number. Block 0 has 2 + 253 = 255 bytes and block 1 has 2 + 194 =
    // 196, which makes 447 bytes of parameters. Only the second block may set .complete.
    EXPECT_EQ(jq(blocks[0], "[.block,.bytes,(.data|length/2),.data[0:4],.complete]"), "[0,253,255,\"3100\",false]");
    EXPECT_EQ(jq(blocks[1], "[.block,.bytes,(.data|length/2),.data[0:4],.complete]"), "[1,194,196,\"3101\",true]");
    // The blocks are merged before comparing, since each log line decodes just the members of its
    // own block. An empty list means no member differs.
    EXPECT_EQ(mismatches(decoded_blocks("set_delivery_params"), members_of(params)), "[]");
    EXPECT_EQ(poll().dvStatus, 1) << "a whole record makes the board's values valid";

    const QVRDigitalValveParams valve = sample_valve_params();
    ASSERT_EQ(QVP02SetValveCtrlParams(ix, kIO, &valve, 1), 0);
    const auto valveBlocks = requests("set_valve_params");
    ASSERT_EQ(valveBlocks.size(), 1U);
    // A record that fits in one block still carries block number 0 and is complete at once: 2
    // bytes of code and number, then 56 of parameters.
    EXPECT_EQ(jq(valveBlocks[0], "[.block,(.data|length/2),.data[0:4],.complete]"), "[0,58,\"4200\",true]");
    EXPECT_EQ(mismatches(jq(valveBlocks[0], ".members"), members_of(valve)), "[]");
}

TEST_F(DeliveryRequests, SensorBoardParamsValuesAndOscillationOnTheWire)
{
    start({"--sensor"});
    ASSERT_EQ(open_board(kSensor, kIO), 0);
    const QVRSondrixParams params = sample_sondrix_params();
    ASSERT_EQ(QVP02SetSondrixParams(ix, kSensor, &params, 1), 0);
    const auto blocks = requests("set_sondrix_params");
    ASSERT_EQ(blocks.size(), 2U);
    // The same split as for the I/O board's parameters, here with code C1 and addressed to node
    // 249: a full block of 2 + 253 bytes, then 2 + 182, together 435 bytes of parameters.
    EXPECT_EQ(jq(blocks[0], "[.to,.block,(.data|length/2),.data[0:4]]"), "[249,0,255,\"c100\"]");
    EXPECT_EQ(jq(blocks[1], "[.to,.block,(.data|length/2),.data[0:4]]"), "[249,1,184,\"c101\"]");
    EXPECT_EQ(mismatches(decoded_blocks("set_sondrix_params"), members_of(params)), "[]");

    // The channel and status are set on the board by command, with the node named, so that the
    // values read back below can only have come through the answer.
    ASSERT_EQ(sim->command("adc 7.25 5 node=249"), "ok");
    ASSERT_EQ(sim->command("status 0x800 node=249"), "ok");
    QVRSondrixValues sv{};
    ASSERT_EQ(QVP02GetSondrixValues(ix, kSensor, 0x12345678, &sv, 1), 0);
    const auto polls = requests("get_sondrix_values");
    ASSERT_EQ(polls.size(), 1U);
    // The code C0 is followed by 12 34 56 78, most significant byte first; 305419896 is 0x12345678
    // in decimal.
    EXPECT_EQ(jq(polls[0], "[.data,.register_state]"), "[\"c012345678\",305419896]") << "big-endian";
    EXPECT_EQ(mismatches(jq(polls[0], ".values"), members_of(sv)), "[]");
    EXPECT_EQ(sv.dvStatus, 1);
    EXPECT_EQ(sv.adc420mA[5], 7.25);
    EXPECT_EQ(sv.status, 0x800U);
    // This value was never set by command: it comes from the parameters sent above, which ties the
    // two requests together.
    EXPECT_EQ(sv.decimals, params.decimals);

    struct Case {
        QVRlist dOut;
        int16_t oTime;
        const char* data;
    };
    // The time is a signed 16-bit number, high byte first: 1000 is 03 E8, and -2 is FF FE in two's
    // complement. The negative case shows that the sign survives the trip.
    for (const Case& c : {Case{1, 1000, "c20103e8"}, Case{2, 0, "c2020000"}, Case{3, -2, "c203fffe"}}) {
        ASSERT_EQ(QVP02SetDOUTOscillateTime(ix, kSensor, c.dOut, c.oTime, 1), 0);
        // The log grows through the whole test, so the last matching entry is the one this pass
        // sent.
        EXPECT_EQ(jq(requests("set_dout_oscillate").back(), "[.data,.dout,.otime]"),
                  "[\"" + std::string(c.data) + "\"," + std::to_string(c.dOut) + "," + std::to_string(c.oTime) + "]");
    }
    EXPECT_EQ(QVP02GetSondrixValues(ix, kIO, 0, &sv, 1), QVP_RC_NOT_SERVED) << "the I/O board has no sensor values";
}

TEST_F(DeliveryRequests, PollOutputsCalibrationPresetsAndVcfOnTheWire)
{
    start();
    ASSERT_EQ(open_board(kIO, kIO), 0);
    const QVRDeliveryParams params = sample_delivery_params();
    ASSERT_EQ(QVP02SetDeliveryParams(ix, kIO, &params, 1), 0);
    ASSERT_EQ(sim->command("inputs 0x20001"), "ok");
    ASSERT_EQ(sim->command("adc 12.5"), "ok");
    ASSERT_EQ(sim->command("vcf 0.9875"), "ok");
    ASSERT_EQ(sim->command("temp 21.5 0"), "ok");

    // The register-state word goes most significant byte first.
    const QVRDeliveryValues dv = poll(0x80000203);
    const std::string line = requests("get_delivery_values").back();
    // 0x80000203 has its top bit set, so a signed conversion on the way would show as a negative
    // number instead of 2147484163.
    EXPECT_EQ(jq(line, "[.data,.register_state]"), "[\"3080000203\",2147484163]");
    EXPECT_EQ(mismatches(jq(line, ".values"), members_of(dv)), "[]");
    // The two totals must come back from the parameters sent at the start, while the values after
    // them come from the simulator commands.
    EXPECT_EQ(dv.grossQty, params.grossQty);
    EXPECT_EQ(dv.netTotal, params.netTotal);
    EXPECT_EQ(dv.digitalIn, 0x20001U);
    EXPECT_EQ(dv.adc420mA, 12.5);
    EXPECT_EQ(dv.VCF, 0.9875);
    EXPECT_EQ(dv.temp, 21.5);
    EXPECT_EQ(dv.tempUOM, 0);

    // The digital-output words go least significant byte first.
    ASSERT_EQ(QVP02SetDigitalOutputs(ix, kIO, 0x01020304, 0x0A0B0C0D, 1), 0);
    // The mask 0x01020304 travels as 04 03 02 01. The outputs switched on are mask AND setting:
    // 0x01020304 & 0x0A0B0C0D = 0x00020004, which is 131076.
    EXPECT_EQ(jq(requests("set_digital_outputs").back(), "[.data,.mask,.setting,.outputs]"),
              "[\"33040302010d0c0b0a\",16909060,168496141,131076]");
    ASSERT_EQ(QVP02SetDigitalOutputs(ix, kIO, 0xFF, 0x11, 1), 0);
    // The outputs stood at 0x00020004. The mask 0xFF opens only the low byte, which becomes 0x11,
    // and bit 17 stays on from the request before.
    EXPECT_EQ(poll().digitalOut, 0x00020011U) << "only the masked outputs change";

    QVRCalibrationParams cp{};
    ASSERT_EQ(QVP02GetCalibrationParams(ix, kIO, &cp, 1), 0);
    EXPECT_EQ(cp.RTDresist2, 138.5);
    EXPECT_EQ(cp.RTDadc2, 1385U);
    const QVRCalibrationParams newCp{101.25, 140.5, 1010, 1400};
    ASSERT_EQ(QVP02SetCalibrationParams(ix, kIO, &newCp, 1), 0);
    const std::string set35 = requests("set_calibration").back();
    // One code byte and 24 bytes of calibration.
    EXPECT_EQ(jq(set35, ".data|length/2"), "25");
    EXPECT_EQ(mismatches(jq(set35, ".calibration"), members_of(newCp)), "[]");
    ASSERT_EQ(QVP02GetCalibrationParams(ix, kIO, &cp, 1), 0);
    // cp still held the board's former calibration before this read, so equal bytes show that the
    // whole record was replaced.
    EXPECT_EQ(0, std::memcmp(&cp, &newCp, sizeof cp));

    const QVRDeliveryPresets presets{123, -45, 6789, 10};
    ASSERT_EQ(QVP02SetDeliveryPresets(ix, kIO, &presets, 1), 0);
    const std::string set37 = requests("set_delivery_presets").back();
    // One code byte and four presets of 4 bytes each; the -45 among them checks the sign.
    EXPECT_EQ(jq(set37, ".data|length/2"), "17");
    EXPECT_EQ(mismatches(jq(set37, ".presets"), members_of(presets)), "[]");
    QVRDeliveryPresets back{};
    ASSERT_EQ(QVP02GetDeliveryPresets(ix, kIO, &back, 1), 0);
    EXPECT_EQ(0, std::memcmp(&back, &presets, sizeof back));

    // The whole of the correction-factor request is big-endian.
    const QVRVCFParams args{15.0, 0.001, 25.0, 1, 0};
    double vcf = 0;
    ASSERT_EQ(QVP02GetVCF(ix, kIO, &args, &vcf, 1), 0);
    // The expected factor is 1 - 0.001 * 10, about 0.99. It is written as a formula and compared
    // exactly, so the eight bytes of the answer have to arrive unaltered.
    EXPECT_EQ(vcf, 1.0 - 0.001 * (25.0 - 15.0));
    const std::string get3E = requests("get_vcf").back();
    // After the code 3E come three IEEE doubles, 402E000000000000 for 15.0, 3F50624DD2F1A9FC for
    // 0.001 and 4039000000000000 for 25.0, then one byte each for the type 1 and the unit 0.
    EXPECT_EQ(jq(get3E, ".data"), "\"3e402e0000000000003f50624dd2f1a9fc40390000000000000100\"");
    EXPECT_EQ(jq(get3E, "[.baseTemp,.compParam,.temp,.compType,.tempUOM]"), "[15,0.001,25,1,0]");
}

// Each get request whose answer is not what it expects: the result code, and
// the caller's record as it was.
TEST_F(DeliveryRequests, BadAnswersGiveTheirCodesAndLeaveTheRecordsUnchanged)
{
    start({"--sensor"});
    ASSERT_EQ(open_board(kSensor, kIO), 0);
    // All the output records sit in one struct, so a single fill and a single count cover the
    // record a call was given, the other four and the padding between them.
    struct Buffers {
        QVRDeliveryValues dv;
        QVRCalibrationParams cp;
        QVRDeliveryPresets pr;
        double vcf;
        QVRSondrixValues sv;
    } buffers;
    const QVRVCFParams args{15.0, 0.001, 25.0, 1, 0};
    using Call = std::function<uint8_t()>;
    const Call values = [&] { return QVP02GetDeliveryValues(ix, kIO, 0, &buffers.dv, 1); };
    const Call calibration = [&] { return QVP02GetCalibrationParams(ix, kIO, &buffers.cp, 1); };
    const Call presets = [&] { return QVP02GetDeliveryPresets(ix, kIO, &buffers.pr, 1); };
    const Call vcf = [&] { return QVP02GetVCF(ix, kIO, &args, &buffers.vcf, 1); };
    const Call sensor = [&] { return QVP02GetSondrixValues(ix, kSensor, 0, &buffers.sv, 1); };
    struct Case {
        const char* fault;
        const Call* call;
        uint8_t rc;
    };
    // A whole values answer has 85 bytes: one more gives 86, one less 84, and 84 less leaves one
    // byte. A bad CRC or silence counts as no answer at all, while a result sent by the board,
    // such as 113, is handed through as it is. In the last case after=1 lets the queued reply
    // pass, so it is the answer to the check that arrives one byte short.
    const Case cases[] = {
        {"fault wronglen 1", &values, QVP02_RC_BAD_ANSWER},      // 86 bytes
        {"fault wronglen 1 -1", &values, QVP02_RC_BAD_ANSWER},   // 84 bytes
        {"fault wronglen 1 -84", &values, QVP02_RC_BAD_ANSWER},  // the result 0 alone
        {"fault wronglen 1", &calibration, QVP02_RC_BAD_ANSWER},
        {"fault wronglen 1 -1", &presets, QVP02_RC_BAD_ANSWER},
        {"fault wronglen 1", &vcf, QVP02_RC_BAD_ANSWER},
        {"fault wronglen 1 -1 node=249", &sensor, QVP02_RC_BAD_ANSWER},  // 136 bytes, result missing
        {"fault badcrc 1", &values, QVP_RC_NO_ANSWER},
        {"fault silent 1 node=249", &sensor, QVP_RC_NO_ANSWER},
        {"fault result 1 113", &presets, 113},
        {"fault queued 1 1 node=249; fault wronglen 1 -1 after=1 node=249", &sensor, QVP02_RC_BAD_ANSWER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The fill is repeated for each case because the good request at the end of the pass
        // before has written a real answer into one of the records.
        std::memset(&buffers, 0xA5, sizeof buffers);
        // One case may need several simulator commands; they are separated by semicolons and sent
        // one at a time.
        std::istringstream faults(c.fault);
        for (std::string f; std::getline(faults, f, ';');) {
            ASSERT_EQ(sim->command(f), "ok");
        }
        EXPECT_EQ((*c.call)(), c.rc);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&buffers);
        EXPECT_EQ(std::count(bytes, bytes + sizeof buffers, 0xA5), static_cast<long>(sizeof buffers));
        // Both boards are cleared, whichever one the fault was meant for, so that the request
        // below meets a healthy board.
        ASSERT_EQ(sim->command("clear"), "ok");
        ASSERT_EQ(sim->command("clear node=249"), "ok");
        EXPECT_EQ((*c.call)(), 0) << "the next request is answered";
    }
}

// The block transfer of a parameter record with a fault at each block. The
// run of the log: a block's number, then "s" silent, "q" queued, "x" bad CRC,
// "w" wrong length; "c" a check, "a" an abort.
TEST_F(DeliveryRequests, BlockTransferStopsAtAFailureAndAwaitsAQueuedBlock)
{
    start();
    ASSERT_EQ(open_board(kIO, kIO), 0);
    const QVRDeliveryParams params = sample_delivery_params();
    using Call = std::function<uint8_t()>;
    // The last argument decides what happens to a block the board queues. The table shows it: with
    // 0 and 1 the transfer awaits the block with checks, with 2 it gives the block up with an
    // abort and returns 39.
    const Call mode0 = [&] { return QVP02SetDeliveryParams(ix, kIO, &params, 0); };
    const Call mode1 = [&] { return QVP02SetDeliveryParams(ix, kIO, &params, 1); };
    const Call mode2 = [&] { return QVP02SetDeliveryParams(ix, kIO, &params, 2); };
    // The wrapper repeats the whole transfer and not just the lost block, which is why its runs
    // start again at 0.
    const Call must = [&] { return QVP02MustSetDeliveryParams(ix, kIO, &params, nullptr, nullptr); };
    struct Case {
        const char* faults;
        const Call* call;
        uint8_t rc;
        const char* run;
        int valid;  // dvStatus bit 0 afterwards: the board holds a whole record
    };
    // Two runs traced. "silent 1 after=1" lets block 0 pass and loses block 1; the wrapper starts
    // over, giving "0 1s 0 1". "silent 3 after=1" also loses the repeated block 0, and after that
    // second failure the wrapper gives up: "0 1s 0s". A queued block takes one check more than the
    // second number of its fault, so "queued 1 2" gives three. A silent board has not taken the
    // block, whereas after a bad CRC or a wrong length it has.
    const Case cases[] = {
        {"", &mode1, 0, "0 1", 1},
        {"fault result 1 113", &mode1, 113, "0", 0},
        {"fault result 1 113 after=1", &mode1, 113, "0 1", 0},
        {"fault wronglen 1", &mode1, QVP02_RC_BAD_ANSWER, "0w", 0},
        // The board took the last block; only its answer went astray.
        {"fault wronglen 1 after=1", &mode1, QVP02_RC_BAD_ANSWER, "0 1w", 1},
        {"fault badcrc 1 after=1", &mode1, QVP_RC_NO_ANSWER, "0 1x", 1},
        {"fault silent 1 after=1", &mode1, QVP_RC_NO_ANSWER, "0 1s", 0},
        {"fault silent 1 after=1", &must, 0, "0 1s 0 1", 1},
        {"fault silent 3 after=1", &must, QVP_RC_NO_ANSWER, "0 1s 0s", 0},
        {"fault queued 1 0", &mode0, 0, "0q c 1", 1},
        {"fault queued 1 2 after=1", &mode0, 0, "0 1q c c c", 1},
        {"fault queued 1 1", &mode1, 0, "0q c c 1", 1},
        {"fault queued 1 1 after=1", &must, 0, "0 1q c c", 1},
        {"fault queued 1 5", &mode2, 39, "0q a", 0},
        {"fault queued 1 3; fault silent 2 after=1", &mode0, QVP_RC_NO_ANSWER, "0q cs cs", 0},
    };
    // Turns one log line into one token of the run. Characters 2 and 3 of the hex data are the
    // block number, and going through a number drops the leading zero: "01" becomes "1". The // ""
    // parts give an empty suffix for a line without a fault.
    const std::string token = R"((if .request == "check" then "c" elif .request == "abort" then "a")"
                              R"( else (.data[2:4]|tonumber|tostring) + (if .queued then "q" else "" end) end))"
                              R"( + ({"silent":"s","badcrc":"x","wronglen":"w"}[.answer // ""] // ""))";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        // The status outlives a case, so it is reset here; otherwise a record completed by an
        // earlier case would make this one look valid.
        ASSERT_EQ(sim->command("dvstatus 0"), "ok");
        const unsigned before = last_n();
        std::istringstream faults(c.faults);
        for (std::string f; std::getline(faults, f, ';');) {
            if (!f.empty()) {
                ASSERT_EQ(sim->command(f), "ok");
            }
        }
        EXPECT_EQ((*c.call)(), c.rc);
        std::string run;
        // Each token comes back as a JSON string, so its quotes are cut off before the tokens are
        // joined with single spaces.
        for (const auto& t : since(before, "select(.request != \"get_delivery_values\") | " + token))
            run += (run.empty() ? "" : " ") + t.substr(1, t.size() - 2);
        EXPECT_EQ(run, c.run);
        // A fault may not be used up: with "silent 3" the wrapper stops after two lost answers and
        // a third is still waiting. Left in place it would swallow the poll below.
        ASSERT_EQ(sim->command("clear"), "ok");
        EXPECT_EQ(QVP02CheckRequest(ix, kIO), QVP02_RC_NOTHING_PENDING) << "nothing is left pending";
        EXPECT_EQ(poll().dvStatus, c.valid);
    }
}

TEST_F(DeliveryRequests, OtherBlockTransfersAwaitAQueuedBlockToo)
{
    start({"--sensor"});
    ASSERT_EQ(open_board(kSensor, kIO), 0);
    const QVRDigitalValveParams valve = sample_valve_params();
    // The block is queued and its answer is ready at the first check, so one block and one check
    // are expected: a queued block is awaited and not sent again.
    ASSERT_EQ(sim->command("fault queued 1 0"), "ok");
    EXPECT_EQ(QVP02SetValveCtrlParams(ix, kIO, &valve, 0), 0);
    EXPECT_EQ(requests("set_valve_params").size(), 1U);
    EXPECT_EQ(requests("check").size(), 1U);

    const QVRSondrixParams params = sample_sondrix_params();
    // after=1 lets block 0 through and queues block 1, so the wait falls at the very end of the
    // transfer.
    ASSERT_EQ(sim->command("fault queued 1 0 after=1 node=249"), "ok");
    EXPECT_EQ(QVP02SetSondrixParams(ix, kSensor, &params, 0), 0);
    // A check has no block number, so jq's tostring turns the missing member into "null" and the
    // entry reads "checknull".
    const auto blocks = sim->select("select(.to == 249 and .n > 0) | .request + (.block|tostring)");
    // Fatal on purpose: with fewer than three entries, end() - 3 below would point before the
    // start of the vector.
    ASSERT_GE(blocks.size(), 3U);
    const std::vector<std::string> tail(blocks.end() - 3, blocks.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"\"set_sondrix_params0\"", "\"set_sondrix_params1\"", "\"checknull\""}));
}

TEST_F(DeliveryRequests, WrappersRepeatALostRequestAndAwaitAQueuedOne)
{
    start({"--sensor"});
    ASSERT_EQ(open_board(kSensor, kIO), 0);
    // Static, so that the two lambdas can count without capturing anything.
    static int entries = 0, exits = 0;
    DelayFunction entry = [] { ++entries; };
    DelayFunction exit = [] { ++exits; };
    QVRDeliveryValues dv{};
    QVRSondrixValues sv{};
    QVRCalibrationParams cp{};
    QVRDeliveryPresets pr{};
    double vcf = 0;
    const QVRVCFParams args{15.0, 0.0, 20.0, 0, 0};
    const QVRDeliveryParams params = sample_delivery_params();
    const QVRSondrixParams sparams = sample_sondrix_params();
    const QVRDigitalValveParams valve = sample_valve_params();
    struct Case {
        const char* name;
        uint8_t node;
        std::function<uint8_t(DelayFunction, DelayFunction)> call;
    };
    // The order matters for the calibration: 0x34 fills cp from the board before 0x35 sends it
    // back. The other way round, a zeroed calibration would be sent.
    const Case cases[] = {
        {"0x30", kIO, [&](auto a, auto b) { return QVP02MustGetDeliveryValues(ix, kIO, 2, &dv, a, b); }},
        {"0x31", kIO, [&](auto a, auto b) { return QVP02MustSetDeliveryParams(ix, kIO, &params, a, b); }},
        {"0x33", kIO, [&](auto a, auto b) { return QVP02MustSetDigitalOutputs(ix, kIO, 1, 1, a, b); }},
        {"0x34", kIO, [&](auto a, auto b) { return QVP02MustGetCalibrationParams(ix, kIO, &cp, a, b); }},
        {"0x35", kIO, [&](auto a, auto b) { return QVP02MustSetCalibrationParams(ix, kIO, &cp, a, b); }},
        {"0x36", kIO, [&](auto a, auto b) { return QVP02MustGetDeliveryPresets(ix, kIO, &pr, a, b); }},
        {"0x3E", kIO, [&](auto a, auto b) { return QVP02MustGetVCF(ix, kIO, &args, &vcf, a, b); }},
        {"0x42", kIO, [&](auto a, auto b) { return QVP02MustSetValveCtrlParams(ix, kIO, &valve, a, b); }},
        {"0xC0", kSensor, [&](auto a, auto b) { return QVP02MustGetSondrixValues(ix, kSensor, 2, &sv, a, b); }},
        {"0xC1", kSensor, [&](auto a, auto b) { return QVP02MustSetSondrixParams(ix, kSensor, &sparams, a, b); }},
        {"0xC2", kSensor, [&](auto a, auto b) { return QVP02MustSetDOUTOscillateTime(ix, kSensor, 1, 250, a, b); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string node = " node=" + std::to_string(c.node);
        ASSERT_EQ(sim->command("fault silent 1" + node), "ok");
        EXPECT_EQ(c.call(nullptr, nullptr), 0) << "the lost request is sent once more";
        // Two lost answers are just what the wrapper's two tries use up, so no fault is left over
        // for the queued request that follows.
        ASSERT_EQ(sim->command("fault silent 2" + node), "ok");
        EXPECT_EQ(c.call(nullptr, nullptr), QVP_RC_NO_ANSWER) << "two in a row give up";
        entries = exits = 0;
        // This request needs three checks, yet each delay function must have run once: they frame
        // the wait as a whole, not each check.
        ASSERT_EQ(sim->command("fault queued 1 2" + node), "ok");
        EXPECT_EQ(c.call(entry, exit), 0);
        EXPECT_EQ(entries, 1);
        EXPECT_EQ(exits, 1);
    }
    EXPECT_EQ(vcf, 1.0) << "no compensation";
    // For the parameters, the last call in the table ended in a complete transfer after the failed
    // ones, so the board must hold a valid record again.
    ASSERT_EQ(QVP02MustGetDeliveryValues(ix, kIO, 2, &dv, nullptr, nullptr), 0);
    EXPECT_EQ(dv.dvStatus, 1) << "the record went whole";
}

// A wrapper that finds the board still busy with an earlier request waits
// for that one's answer, which lands in the earlier caller's record, and then
// sends its own: its result is that of its own request, never the earlier
// one's.
TEST_F(DeliveryRequests, AWrapperWaitsOutAnEarlierPendingRequestThenSendsItsOwn)
{
    start();
    ASSERT_EQ(open_board(kIO, kIO), 0);
    QVRDeliveryValues dv{};
    // A value the board will not send: the 0 expected below then proves that the answer was
    // written here.
    dv.dvStatus = 0xA5;
    ASSERT_EQ(sim->command("fault queued 1 1"), "ok");
    // With mode 0 a single request returns as soon as the board queues it. Its answer is still to
    // be stored in dv, which therefore has to live until then.
    ASSERT_EQ(QVP02GetDeliveryValues(ix, kIO, 0, &dv, 0), QVP02_RC_QUEUED);
    EXPECT_EQ(QVP02MustSetDigitalOutputs(ix, kIO, 1, 1, nullptr, nullptr), 0);
    // "queued 1 1" needs two checks, and the wrapper for the outputs made both of them on behalf
    // of the earlier poll.
    EXPECT_EQ(requests("check").size(), 2U);
    EXPECT_EQ(dv.dvStatus, 0) << "the earlier poll's answer, in the earlier caller's record";
    const auto sent = requests("set_digital_outputs");
    ASSERT_EQ(sent.size(), 1U) << "its own request goes after the earlier answer";
    EXPECT_EQ(QVP02MustSetDigitalOutputs(ix, kIO, 1, 1, nullptr, nullptr), 0);
    EXPECT_EQ(requests("set_digital_outputs").size(), 2U) << "with nothing pending it goes at once";
}

TEST_F(DeliveryRequests, ArgumentChecksSendNothing)
{
    start();
    ASSERT_EQ(open_board(kIO, kIO), 0);
    QVRDeliveryValues dv{};
    const QVRVCFParams args{};
    double vcf = 0;
    // Taken before the table, because the requests run while the table is being initialised and
    // not in the loop, which only compares the results.
    const auto before = sim->log().size();
    struct Case {
        const char* what;
        uint8_t rc;
        uint8_t expect;
    };
    const Case cases[] = {
        {"no values record", QVP02GetDeliveryValues(ix, kIO, 0, nullptr, 1), QVP_RC_NULL_POINTER},
        {"no parameters", QVP02SetDeliveryParams(ix, kIO, nullptr, 1), QVP_RC_NULL_POINTER},
        {"no calibration record", QVP02GetCalibrationParams(ix, kIO, nullptr, 1), QVP_RC_NULL_POINTER},
        {"no calibration to set", QVP02SetCalibrationParams(ix, kIO, nullptr, 1), QVP_RC_NULL_POINTER},
        {"no presets record", QVP02GetDeliveryPresets(ix, kIO, nullptr, 1), QVP_RC_NULL_POINTER},
        {"no presets to set", QVP02SetDeliveryPresets(ix, kIO, nullptr, 1), QVP_RC_NULL_POINTER},
        {"no factor arguments", QVP02GetVCF(ix, kIO, nullptr, &vcf, 1), QVP_RC_NULL_POINTER},
        {"no factor", QVP02GetVCF(ix, kIO, &args, nullptr, 1), QVP_RC_NULL_POINTER},
        {"no valve parameters", QVP02SetValveCtrlParams(ix, kIO, nullptr, 1), QVP_RC_NULL_POINTER},
        {"no sensor values record", QVP02GetSondrixValues(ix, kSensor, 0, nullptr, 1), QVP_RC_NULL_POINTER},
        {"no sensor parameters", QVP02SetSondrixParams(ix, kSensor, nullptr, 1), QVP_RC_NULL_POINTER},
        {"wrapper, no record", QVP02MustGetDeliveryValues(ix, kIO, 0, nullptr, nullptr, nullptr), QVP_RC_NULL_POINTER},
        {"device 0", QVP02GetDeliveryValues(ix, 0, 0, &dv, 1), QVP02_RC_BAD_DEVICE},
        {"device 251", QVP02SetDigitalOutputs(ix, 251, 1, 1, 1), QVP02_RC_BAD_DEVICE},
        {"device 0 for a sensor board", QVP02SetDOUTOscillateTime(ix, 0, 1, 0, 1), QVP02_RC_BAD_DEVICE},
        {"no handle", QVP02GetDeliveryValues(4, kIO, 0, &dv, 1), QVP_RC_NO_HANDLE},
        {"no handle for a wrapper", QVP02MustSetDigitalOutputs(4, kIO, 1, 1, nullptr, nullptr), QVP_RC_NO_HANDLE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rc, c.expect) << c.what;
    EXPECT_EQ(sim->log().size(), before) << "refused requests send nothing";

    // A device with a request still pending takes no new one.
    ASSERT_EQ(sim->command("fault queued 1 0"), "ok");
    // Mode 0 leaves the poll pending on the device, which is the state the next two requests have
    // to run into.
    EXPECT_EQ(QVP02GetDeliveryValues(ix, kIO, 0, &dv, 0), QVP02_RC_QUEUED);
    const QVRDeliveryParams params = sample_delivery_params();
    EXPECT_EQ(QVP02SetDeliveryParams(ix, kIO, &params, 1), QVP02_RC_PENDING);
    EXPECT_EQ(QVP02SetDigitalOutputs(ix, kIO, 1, 1, 1), QVP02_RC_PENDING);
    // The check collects the poll's answer and ends the pending state; the two refused requests
    // have not disturbed it.
    EXPECT_EQ(QVP02CheckRequest(ix, kIO), 0);
    EXPECT_EQ(dv.dvStatus, 0) << "the queued poll's answer, parsed by the check";
    // The refusal comes before the first block, so the board never sees the start of a record it
    // would not get the rest of.
    EXPECT_TRUE(requests("set_delivery_params").empty());
}

}  // namespace
