/*
 * Fills parameter records with known values and turns records into lists of member names and JSON
 * texts, to be compared with a decoded JSON object. The sample functions fill a record, members_of
 * reads it back member by member, and mismatches hands that list and the decoded text to jq, which
 * picks out the names that differ. Templates fill and list what two record types share, and each
 * type then adds its own members. Expected texts come from the record itself, so a changed sample
 * value needs no change in the lists.
 */
#include "tests/link/protocol/delivery_samples.h"

#include "tests/link/protocol/link_test_support.h"

#include <cstdio>
#include <functional>

namespace qvtest {

namespace {

// A number as JSON text that reads back to the same double.
std::string number(double v)
{
    // 17 significant digits identify a double, and the longest such text, with sign, point and a
    // three-digit exponent, takes 24 characters. An infinity or NaN would print as a word that is
    // not JSON.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string list(unsigned n, const std::function<double(unsigned)>& at)
{
    std::string out = "[";
    // The comma goes before each element but the first, so three elements give [a,b,c] and n = 0
    // gives [].
    for (unsigned i = 0; i < n; ++i)
        out += (i ? "," : "") + number(at(i));
    return out + "]";
}

// The key is the member's spelling in the record, so the decoded JSON has to use exactly that
// name. The value passes through double, which holds every 32-bit integer exactly.
#define MEMBER(r, name)         \
    {                           \
#name, number((r).name) \
    }
// n is written by hand at each use and must not exceed the array's length, as the lambda indexes
// without a check.
#define ARRAY(r, name, n)                                               \
    {                                                                   \
#name, list(n, [&](unsigned i) { return double((r).name[i]); }) \
    }

// The members both parameter records share, filled alike.
template <typename P>
void fill_common(P& p)
{
    p.kFactor = 1234.5678;
    p.baseTemp = 15.25;
    p.compParam = 0.000123;
    p.deadmanToggleTime = 0.4;
    p.maxDeltaLinearError = 0.02;
    p.meterQty = 987654.25;
    p.tempOffset = -0.75;
    for (unsigned i = 0; i < 16; ++i) {
        // Runs from -0.05 at i = 0 to about 0.10 at i = 15, so the table holds both signs.
        p.linearError[i] = 0.01 * i - 0.05;
        p.linearFlowRate[i] = 10.0 * (i + 1);
    }
    p.pulseOutputFreq = 250.0;
    p.aux1 = 0x01000001;
    p.aux2 = 0x02000002;
    p.deadmanInputs = 0x03000003;
    p.pulseOutput = 0x04000004;
    // The top bit is set: read as unsigned 32 bits this is 2147484163, read as signed it would be
    // -2147483133.
    p.registerState = 0x80000203;
    p.reverseFlow = 0x05000005;
    p.smartPumpInput = 0x06000006;
    p.solenoid1 = 0x07000007;
    p.solenoid2 = 0x08000008;
    p.xlDisplayA = 0x09000009;
    p.xlDisplayB = 0x0A00000A;
    // Negative, so a decoder that loses the sign gives another number.
    p.grossOSFlowRate = -11;
    p.netOSFlowRate = -12;
    p.grossOSQty = 13;
    p.netOSQty = 14;
    p.grossPresetTarget = 150000;
    p.netPresetTarget = 160000;
    p.grossTotal = 17000000;
    p.netTotal = 18000000;
    p.grossQty = 1900;
    p.netQty = 2000;
    p.s1Close = 210;
    p.hPreset = 220000;
    p.hPPreset = 230000;
    p.deadmanTotalTimeout = 120;
    p.deadmanWarningTimeout = -90;
    p.aux1Usage = 1;
    p.aux2Usage = 2;
    p.compType = 3;
    p.decimals = 1;
    p.flowDir = 5;
    p.flowRateUOM = 1;
    p.hepcvInUse = 7;
    p.linearize = 8;
    p.netForReference = 9;
    p.pulseOutputEdge = 10;
    p.pulserBehavior = 11;
    p.pulserType = 12;
    p.remoteDisplayValue = 13;
    p.residual = 14;
    p.tempUOM = 1;
}

// Lists by hand what fill_common sets. A member left out here is not compared, because mismatches
// looks only at the names it is given.
template <typename P>
Members common_members(const P& p)
{
    return {
        MEMBER(p, kFactor),
        MEMBER(p, baseTemp),
        MEMBER(p, compParam),
        MEMBER(p, deadmanToggleTime),
        MEMBER(p, maxDeltaLinearError),
        MEMBER(p, meterQty),
        MEMBER(p, tempOffset),
        ARRAY(p, linearError, 16),
        ARRAY(p, linearFlowRate, 16),
        MEMBER(p, pulseOutputFreq),
        MEMBER(p, aux1),
        MEMBER(p, aux2),
        MEMBER(p, deadmanInputs),
        MEMBER(p, pulseOutput),
        MEMBER(p, registerState),
        MEMBER(p, reverseFlow),
        MEMBER(p, smartPumpInput),
        MEMBER(p, solenoid1),
        MEMBER(p, solenoid2),
        MEMBER(p, xlDisplayA),
        MEMBER(p, xlDisplayB),
        MEMBER(p, grossOSFlowRate),
        MEMBER(p, netOSFlowRate),
        MEMBER(p, grossOSQty),
        MEMBER(p, netOSQty),
        MEMBER(p, grossPresetTarget),
        MEMBER(p, netPresetTarget),
        MEMBER(p, grossTotal),
        MEMBER(p, netTotal),
        MEMBER(p, grossQty),
        MEMBER(p, netQty),
        MEMBER(p, s1Close),
        MEMBER(p, hPreset),
        MEMBER(p, hPPreset),
        MEMBER(p, deadmanTotalTimeout),
        MEMBER(p, deadmanWarningTimeout),
        MEMBER(p, aux1Usage),
        MEMBER(p, aux2Usage),
        MEMBER(p, compType),
        MEMBER(p, decimals),
        MEMBER(p, flowDir),
        MEMBER(p, flowRateUOM),
        MEMBER(p, hepcvInUse),
        MEMBER(p, linearize),
        MEMBER(p, netForReference),
        MEMBER(p, pulseOutputEdge),
        MEMBER(p, pulserBehavior),
        MEMBER(p, pulserType),
        MEMBER(p, remoteDisplayValue),
        MEMBER(p, residual),
        MEMBER(p, tempUOM),
    };
}

// The members both values records share.
template <typename V>
Members common_values(const V& v)
{
    return {
        MEMBER(v, status),      MEMBER(v, digitalIn),    MEMBER(v, digitalOut), MEMBER(v, reversalCount),
        MEMBER(v, linearError), MEMBER(v, meterQty),     MEMBER(v, temp),       MEMBER(v, VCF),
        MEMBER(v, grossTotal),  MEMBER(v, netTotal),     MEMBER(v, grossQty),   MEMBER(v, netQty),
        MEMBER(v, flowRate),    MEMBER(v, avgAirSample), MEMBER(v, decimals),   MEMBER(v, tempUOM),
        MEMBER(v, dvStatus),    MEMBER(v, rtdQuality),
    };
}

}  // namespace

QVRDeliveryParams sample_delivery_params()
{
    // The empty braces give members that no line below sets a defined starting value.
    QVRDeliveryParams p{};
    fill_common(p);
    p.pulserChA = 0x0B00000B;
    p.pulserChB = 0x0C00000C;
    p.pulserChC = 0x0D00000D;
    return p;
}

QVRSondrixParams sample_sondrix_params()
{
    QVRSondrixParams p{};
    fill_common(p);
    return p;
}

QVRDigitalValveParams sample_valve_params()
{
    // The values go to the members by position, in the order the record declares them, so a member
    // inserted or moved there shifts the values after it.
    return {100, 200, 30, 4000, 50, 600, 700, 80, 900, 1000, 110, 1200, 1300, 1, 2, 3, 0xEE};
}

Members members_of(const QVRDeliveryParams& p)
{
    Members m = common_members(p);
    m.push_back(MEMBER(p, pulserChA));
    m.push_back(MEMBER(p, pulserChB));
    m.push_back(MEMBER(p, pulserChC));
    return m;
}

Members members_of(const QVRSondrixParams& p) { return common_members(p); }

Members members_of(const QVRDigitalValveParams& v)
{
    return {
        MEMBER(v, lowFlowVolume),
        MEMBER(v, lowFlowRate),
        MEMBER(v, lowFlowDeadBand),
        MEMBER(v, highFlowRate),
        MEMBER(v, highFlowDeadBand),
        MEMBER(v, endFlowVolume1),
        MEMBER(v, endFlowRate1),
        MEMBER(v, endFlowDeadBand1),
        MEMBER(v, endFlowVolume2),
        MEMBER(v, endFlowRate2),
        MEMBER(v, endFlowDeadBand2),
        MEMBER(v, flowScanTime),
        MEMBER(v, valveDwellTime),
        MEMBER(v, digitalValveControl),
        MEMBER(v, adaptiveValveControl),
        MEMBER(v, valveTestEnable),
        MEMBER(v, filler),
    };
}

Members members_of(const QVRDeliveryValues& v)
{
    Members m = common_values(v);
    m.push_back(MEMBER(v, adc420mA));
    m.push_back(MEMBER(v, deliveryFlowState));
    m.push_back(MEMBER(v, adc420mAQuality));
    return m;
}

// adc420mA and adc420mAQuality are arrays of six here but single values in QVRDeliveryValues,
// which keeps them out of common_values.
Members members_of(const QVRSondrixValues& v)
{
    Members m = common_values(v);
    m.push_back(ARRAY(v, adc420mA, 6));
    m.push_back(MEMBER(v, adcRTD));
    m.push_back(ARRAY(v, adc420mAQuality, 6));
    return m;
}

Members members_of(const QVRCalibrationParams& c)
{
    return {MEMBER(c, RTDresist1), MEMBER(c, RTDresist2), MEMBER(c, RTDadc1), MEMBER(c, RTDadc2)};
}

Members members_of(const QVRDeliveryPresets& p)
{
    return {MEMBER(p, grossOSFlowRate), MEMBER(p, netOSFlowRate), MEMBER(p, grossOSQty), MEMBER(p, netOSQty)};
}

// The decoded text is pasted in unchanged and must be one complete JSON value. An empty list of
// expected members reports no mismatch.
std::string mismatches(const std::string& decoded, const Members& expected)
{
    std::string want = "{";
    // Past the opening brace the size exceeds 1, so only the first name goes without a comma.
    for (const auto& [name, value] : expected)
        want += (want.size() > 1 ? ",\"" : "\"") + name + "\":" + value;
    want += "}";
    // The filter walks the wanted names only: a name absent from the decoded object reads as null
    // and is reported, while an extra decoded name is ignored. With a = 1 and b = 2 wanted and a =
    // 1 and c = 9 decoded, it yields a list holding just b. Numbers compare by value, so 250
    // equals 250.0.
    return jq("{\"got\":" + decoded + ",\"want\":" + want + "}",
              ".got as $g | [.want | to_entries[] | select($g[.key] != .value) | .key]");
}

}  // namespace qvtest
