// The differential-pressure transducer's service: the poller "dP" and the
// byte reader "dPInput" for the digital transducer, and dPAnalogInput for
// the analog one.
//
// Wire protocol of the digital transducer (address 250, 0xFA; every frame
// ends with its CRC-16, polynomial 0xA001 reflected, initial value 0xFFFF,
// high byte first):
//   initialise FA 30 CRC, sent while it is not present; answer 10 bytes
//   read       FA 49 01 CRC, sent while it is present; answer 9 bytes:
//              FA 49, the pressure in bar (single, most significant byte
//              first), a status byte, CRC
//   exception  FA, the function with bit 7, the code, CRC (5 bytes, told by
//              the 100 ms gap after it); code 32: initialise again
//
// Ten good reads make one averaged update (without the highest and the
// lowest); each update is checked against the shutdown pressure. The count
// that ends the delivery (dPOverage) starts at 2 and is counted down by each
// update at or above the shutdown pressure, the end coming when it is at 0:
// three updates in a row. Once the flow has run for two updates (slowFlow
// run down), a drop below rearms the count at 1; a stop of the flow brings
// back the longer count. The analog transducer does the same per sample with
// 10 and 5.
#include "delivery/field_devices/differential_pressure.h"

#include "delivery/field_devices/field_values.h"
#include "delivery/field_devices/serial_device_service.h"
#include "fields/access/field_access.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/register_analog_port_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/log_record_texts.h"
#include "foundation/log/message_log.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

bool dPAnalog = false;
bool NewTransducerDelivery = false;
uint8_t LiveTransducerException = 0;
uint8_t LiveTransducerStatus = 0;
bool dPConnected = false;
bool dPInstalled = false;
bool TransducerPresent = false;

namespace {

using namespace field_device;

constexpr uint16_t kDPService = 4;
constexpr uint8_t kAddress = 0xFA;
constexpr uint8_t kInitialise = 0x30;
constexpr uint8_t kRead = 0x49;
constexpr uint8_t kChannel = 0x01;
constexpr uint8_t kMustInitialise = 32;
constexpr uint8_t kFaultyStatus = 0x52;
constexpr size_t kInitialiseAnswer = 10;
constexpr size_t kReadAnswer = 9;
constexpr size_t kExceptionAnswer = 5;
constexpr size_t kRingSlots = 32;
constexpr long kPollMs = 500;
constexpr long kByteGapMs = 100;
constexpr int kFaultsBeforeKept = 10;

// Tenths of a psi per bar; a pressure beyond this many bar is no reading.
constexpr double kTenthsPsiPerBar = 145.038;
constexpr double kLargestBar = 1000.0;

constexpr unsigned kSamplesPerUpdate = 10;
constexpr unsigned kAnalogSamples = 10;
constexpr double kBelowLoop = 3.8;
constexpr double kAboveLoop = 20.2;
constexpr int kLoopFaultsBeforeError = 2;

constexpr uint8_t kOk = 0;
enum : uint8_t { kClassError = 3 };
enum : uint16_t {
    kOpGetAnalogValue = 391,
    kOpSetSDXAnalogPortIX = 405,
    kOpGetMaxFilterFlowRate = 425,
    kOpGetDecimalDigits = 425,
};

uint16_t crc16(const uint8_t* data, size_t size)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// The overrange supervision a delivery shares between the digital and the
// analog transducer; `full` is the longer count (2 or 10).
struct Supervision {
    unsigned full = 2;
    int dPOverage = 2;
    int slowFlow = 2;
    bool watched = false;  // the delivery's pressure is being watched
    uint32_t TransducerError = 0;
    double deliveryMax = 0;

    void reset(unsigned count)
    {
        full = count;
        dPOverage = slowFlow = static_cast<int>(count);
        watched = true;
        TransducerError = 0;
    }
    void flow_step(int32_t flowRate)
    {
        if (flowRate == 0 && slowFlow == 0)
            dPOverage = slowFlow = static_cast<int>(full);
        else if (flowRate > 0 && slowFlow > 0)
            --slowFlow;
    }
    // One update at or above the shutdown pressure.
    void over(double shutdown)
    {
        if (shutdown == 0)
            return;
        if (dPOverage == 0)
            TransducerError = FEAT_DP_OVERRANGE;
        else
            --dPOverage;
    }
    void rearm() { dPOverage = slowFlow == 0 ? static_cast<int>(full / 2) : static_cast<int>(full); }
    // The delivery's highest corrected pressure and its flow rate, kept in
    // fields 109 and 110; under DBmutex.
    void keep_maximum()
    {
        if (!(LiveCorrecteddP > deliveryMax))
            return;
        deliveryMax = LiveCorrecteddP;
        FieldStorage value{};
        value._fFloat = LiveCorrecteddP;
        (void)UpdateMaxRawPressure(&value, true, false);
        value._sLong = LivedPFlowRate;
        (void)UpdateMaxRawPressureFlowRate(&value, true, false);
    }
    // After every answer: the delivery's end for a transducer error; under
    // DBmutex.
    void act()
    {
        if ((IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE) == 0) {
            watched = false;
            TransducerError = 0;
        } else if (TransducerError != 0) {
            IOBoardDataRW.registerState |= REG_END_REQUEST;
            IOBoardDataRW.featureState |= TransducerError;
        }
    }
};

// The live values and fields 109 and 110 start afresh for a delivery; under
// DBmutex.
void clear_delivery_values(bool newDelivery)
{
    LiveRawdP = 0;
    LiveCorrecteddP = 0;
    LivedPFlowRate = 0;
    if (!newDelivery)
        return;
    FieldStorage zero{};
    (void)UpdateMaxRawPressure(&zero, true, false);
    (void)UpdateMaxRawPressureFlowRate(&zero, true, false);
    NewTransducerDelivery = false;
}

// --- The digital transducer ------------------------------------------------------

struct DPService : SerialService {
    DPService()
        : SerialService(kRingSlots)
    { }
};

std::shared_ptr<DPService> Installed;
qv_thread_handle_t dPTH;
qv_thread_handle_t dPInputTH;

void set_present(bool present)
{
    std::lock_guard lock(DBmutex);
    TransducerPresent = present;
}

class Poller {
public:
    explicit Poller(SerialService& s)
        : s_(s)
    { }

    void exchange()
    {
        delivery_reset();
        const bool read = TransducerPresent;
        uint8_t request[5] = {kAddress, read ? kRead : kInitialise};
        size_t length = 2;
        if (read)
            request[length++] = kChannel;
        const uint16_t crc = crc16(request, length);
        request[length++] = static_cast<uint8_t>(crc >> 8);
        request[length++] = static_cast<uint8_t>(crc & 0xFF);

        s_.ring.clear();
        (void)qv_event_clearbits(&s_.events, kByteReceived);
        (void)serial_port_set_rts(s_.port, true);
        (void)serial_port_put_tx_buffer(s_.port, request, static_cast<unsigned>(length));
        (void)serial_port_set_rts(s_.port, false);

        uint8_t answer[kInitialiseAnswer] = {};
        const size_t expected = read ? kReadAnswer : kInitialiseAnswer;
        size_t got = 0;
        while (got < expected) {
            if (!s_.await_byte(kByteGapMs)) {
                if (got == kExceptionAnswer)
                    break;
                silent();
                return;
            }
            while (got < expected && s_.ring.take(answer[got]))
                ++got;
        }
        const uint16_t expect = crc16(answer, got - 2);
        if (answer[got - 2] != (expect >> 8) || answer[got - 1] != (expect & 0xFF)) {
            message_log_add_system_printf("ERROR: Transducer message CRC error");
            seenSinceTimeout_ = true;
            return;
        }
        take(answer, got);
        std::lock_guard lock(DBmutex);
        supervision_.act();
    }

private:
    // The start of a delivery (and the first exchange): the transducer is
    // initialised again and the delivery's values start afresh.
    void delivery_reset()
    {
        std::lock_guard lock(DBmutex);
        const bool newDelivery = NewTransducerDelivery;
        if (!first_ && !newDelivery)
            return;
        first_ = false;
        TransducerPresent = false;
        supervision_.deliveryMax = 0;
        supervision_.reset(2);
        clear_delivery_values(newDelivery);
        restart_samples();
        errorCount_ = 0;
    }

    void restart_samples()
    {
        samples_ = 0;
        rawSum_ = correctedSum_ = 0;
        rawMin_ = correctedMin_ = 1000000;
        rawMax_ = correctedMax_ = 0;
        highestFlow_ = 0;
    }

    void silent()
    {
        set_present(false);
        if (seenSinceTimeout_)
            message_log_add_system_printf("WARNING: Transducer message timeout");
        seenSinceTimeout_ = false;
    }

    // A fault answer in a row; from the tenth its code is kept.
    bool kept_fault() { return ++errorCount_ >= kFaultsBeforeKept; }

    void take(const uint8_t* answer, size_t size)
    {
        set_present(true);
        if (size == kExceptionAnswer) {
            const uint8_t code = answer[2];
            if (code == kMustInitialise) {
                set_present(false);
            } else if (kept_fault()) {
                std::lock_guard lock(DBmutex);
                LiveTransducerException = code;
            }
            return;
        }
        // Only a read's answer (nine bytes) carries a pressure: the answer to
        // the initialise request is ten bytes whatever its function byte says.
        if (size != kReadAnswer || answer[1] != kRead)
            return;
        seenSinceTimeout_ = true;
        uint32_t bits = static_cast<uint32_t>(answer[2]) << 24 | static_cast<uint32_t>(answer[3]) << 16
            | static_cast<uint32_t>(answer[4]) << 8 | answer[5];
        float bar = 0;
        std::memcpy(&bar, &bits, sizeof bar);
        const uint8_t status = answer[6];
        // A pressure that is no number, or beyond any transducer's range, is
        // a faulty answer like a faulty status.
        const bool plausible = std::isfinite(bar) && std::fabs(bar) <= kLargestBar;
        if ((status & kFaultyStatus) == 0 && plausible) {
            errorCount_ = 0;
            sample(bar);
        } else if (kept_fault()) {
            std::lock_guard lock(DBmutex);
            LiveTransducerStatus = status;
        }
    }

    void sample(float bar)
    {
        const double raw = std::trunc(bar * kTenthsPsiPerBar) / 10.0;
        int32_t flowRate = 0;
        if (!read_field(QVRF_CompFlowRate, flowRate))
            flowRate = 0;
        const double corrected = raw * GetPressureCorrection(flowRate);
        rawSum_ += raw;
        correctedSum_ += corrected;
        rawMin_ = std::min(rawMin_, raw);
        rawMax_ = std::max(rawMax_, raw);
        correctedMin_ = std::min(correctedMin_, corrected);
        correctedMax_ = std::max(correctedMax_, corrected);
        highestFlow_ = std::max(highestFlow_, flowRate);
        if (++samples_ < kSamplesPerUpdate)
            return;
        const double rawAverage = (rawSum_ - rawMin_ - rawMax_) / (kSamplesPerUpdate - 2);
        const double correctedAverage = (correctedSum_ - correctedMin_ - correctedMax_) / (kSamplesPerUpdate - 2);
        std::lock_guard lock(DBmutex);
        LiveRawdP = rawAverage;
        LivedPFlowRate = highestFlow_;
        const uint32_t state = IOBoardDataRW.registerState;
        const bool delivering = (state & REG_DELIVERY_ACTIVE) != 0 && (state & REG_DELIVERY_ENDING) == 0;
        if (delivering || LiveCorrecteddP < LiveRawdP)
            LiveCorrecteddP = correctedAverage;
        restart_samples();
        supervision_.flow_step(LivedPFlowRate);
        double shutdown = 0;
        if (!read_field(QVRF_dPShutdownValue, shutdown))
            return;
        if (LiveCorrecteddP < shutdown || !supervision_.watched)
            supervision_.rearm();
        else
            supervision_.over(shutdown);
        supervision_.keep_maximum();
    }

    SerialService& s_;
    Supervision supervision_;
    bool first_ = true;
    bool seenSinceTimeout_ = false;
    int errorCount_ = 0;
    unsigned samples_ = 0;
    double rawSum_ = 0, correctedSum_ = 0;
    double rawMin_ = 0, rawMax_ = 0, correctedMin_ = 0, correctedMax_ = 0;
    int32_t highestFlow_ = 0;
};

void* dPThread(void* argument)
{
    const std::shared_ptr<DPService> s = take_share<DPService>(argument);
    Poller poller(*s);
    while (!s->stop_asked(kPollMs)) {
        bool damaged = false;
        {
            std::lock_guard lock(DBmutex);
            damaged = LiveParameterBlockCRCErrors();
        }
        if (!damaged)
            poller.exchange();
    }
    // The poller waits for its byte reader without bound.
    (void)s->end_reader(Bound::None);
    s->poller_ended();
    return nullptr;
}

// --- The analog transducer -------------------------------------------------------

uint8_t dPAPix = 0;  // 0: the I/O board's port, 1-6: sensor-board port 0-5
bool TransducerInUse = false;
std::array<double, kAnalogSamples> dPRunningAverage{};
unsigned AvgIndex = 0;
int32_t sampledPRate = 0;
int dPErrorCount = 0;
Supervision AnalogSupervision;

void report(unsigned line, uint16_t operation, uint8_t rc)
{
    (void)CreateMsgLogRecordQVP(__FILE__, line, "dPAnalogInput", kClassError, operation, rc);
}

bool shutdown_pressure_in_use()
{
    double shutdown = 0;
    return read_field(QVRF_dPShutdownValue, shutdown) && shutdown != 0;
}

// The engineering value of the transducer's port; false when it cannot be
// read (reported).
bool analog_value(double& value)
{
    FieldStorage storage{};
    uint8_t rc = kOk;
    if (dPAPix == 0) {
        rc = GetFieldValue(QVRF_AnalogPortValueLive, &storage, false);
    } else {
        storage._Byte = static_cast<uint8_t>(dPAPix - 1);
        rc = SetFieldValue(QVRF_SDXAnalogPortIX, &storage, false, false);
        if (rc != kOk) {
            report(__LINE__, kOpSetSDXAnalogPortIX, rc);
            return false;
        }
        rc = GetFieldValue(QVRF_SDXAnalogPortValueLive, &storage, false);
    }
    if (rc != kOk) {
        report(__LINE__, kOpGetAnalogValue, rc);
        return false;
    }
    value = storage._fFloat;
    return true;
}

double loop_current() { return dPAPix == 0 ? IOadc420mAValue : SDXadc420mAValue[dPAPix - 1]; }

}  // namespace

// --- Interfaces --------------------------------------------------------------------

double GetPressureCorrection(int32_t flowRate)
{
    if (flowRate == 0)
        return 1.0;
    double maxFilterFlowRate = 0;
    FieldStorage value{};
    uint8_t rc = GetFieldValue(QVRF_MaximumFilterFlowRate, &value, false);
    if (rc != kOk) {
        (void)CreateMsgLogRecordQVP(__FILE__, __LINE__, __func__, kClassError, kOpGetMaxFilterFlowRate, rc);
        return 1.0;
    }
    maxFilterFlowRate = value._fFloat;
    if (maxFilterFlowRate == 0)
        return 1.0;
    rc = GetFieldValue(QVRF_DecimalDigits, &value, false);
    if (rc != kOk) {
        (void)CreateMsgLogRecordQVP(__FILE__, __LINE__, __func__, kClassError, kOpGetDecimalDigits, rc);
        return 1.0;
    }
    const double r = std::fabs(static_cast<double>(flowRate)) / std::pow(10.0, value._Byte) / maxFilterFlowRate;
    if (!(r > 0.5 && r < 1.0))
        return 1.0;
    return 2.237 * std::exp(-0.896 * r) + 9.638 * std::exp(-4.719 * r);
}

void dPAnalogInput()
{
    std::lock_guard lock(DBmutex);
    Supervision& sv = AnalogSupervision;
    if (NewTransducerDelivery) {
        TransducerPresent = false;
        TransducerInUse = shutdown_pressure_in_use();
        if (TransducerInUse) {
            sv.deliveryMax = 0;
            sv.reset(10);
            clear_delivery_values(true);
            dPRunningAverage.fill(0);
            sampledPRate = 0;
            dPErrorCount = 0;
        }
    }
    if (!TransducerInUse)
        return;
    double value = 0;
    if (analog_value(value)) {
        TransducerPresent = true;
        dPRunningAverage[AvgIndex] = value;
        AvgIndex = (AvgIndex + 1) % kAnalogSamples;
        double sum = 0;
        for (double v : dPRunningAverage)
            sum += v;
        const double raw = sum / kAnalogSamples;
        if ((IOBoardDataRW.registerState & REG_DELIVERY_ENDING) == 0) {
            int32_t flowRate = 0;
            if (!read_field(QVRF_CompFlowRate, flowRate))
                flowRate = 0;
            sampledPRate = std::max(sampledPRate, flowRate);
            LiveRawdP = raw;
            LiveCorrecteddP = GetPressureCorrection(flowRate) * raw;
            LivedPFlowRate = sampledPRate;
            sampledPRate = 0;
            sv.flow_step(LivedPFlowRate);
        }
        double shutdown = 0;
        if (read_field(QVRF_dPShutdownValue, shutdown)) {
            const double mA = loop_current();
            if (mA < kBelowLoop || mA > kAboveLoop) {
                if (dPErrorCount++ > kLoopFaultsBeforeError)
                    sv.TransducerError = FEAT_DP_TRANSDUCER_ERROR;
            } else if (LiveCorrecteddP >= shutdown && sv.watched) {
                sv.over(shutdown);
            } else {
                sv.rearm();
                dPErrorCount = 0;
            }
            if (sv.TransducerError != 0 || LiveCorrecteddP < shutdown)
                sv.keep_maximum();
        }
    }
    sv.act();
}

void SetupdP()
{
    if (dPInstalled)
        return;
    const auto entry = find_port(kDPService);
    dPConnected = entry.has_value();
    if (entry) {
        auto s = std::make_shared<DPService>();
        if (s->open(entry->port, SERIAL_DATA_BITS_8, SERIAL_PARITY_NONE, mode_of(entry->port))) {
            dPAnalog = false;
            if (s->open_queue("/dPMessage") && start_service(s, &dPTH, dPThread, "dP", &dPInputTH, "dPInput")) {
                Installed = s;
                dPInstalled = true;
            }
        }
    }
    if (dPInstalled)
        return;
    // No serial transducer: an analog one, the I/O board's port first.
    std::lock_guard lock(DBmutex);
    int found = -1;
    if (IOBoardDataWM.Header.crcError == 0 && IOBoardDataWM.AnalogPort.serviceIX == kDPService)
        found = 0;
    for (unsigned i = 0; found < 0 && SDXDataWM.Header.crcError == 0 && i < std::size(SDXDataWM.AnalogPort); ++i)
        if (SDXDataWM.AnalogPort[i].serviceIX == kDPService)
            found = static_cast<int>(i) + 1;
    dPConnected = found >= 0;
    dPAnalog = found >= 0;
    if (found < 0)
        return;
    dPAPix = static_cast<uint8_t>(found);
    TransducerPresent = false;
    TransducerInUse = shutdown_pressure_in_use();
}

void ShutdowndP()
{
    if (!dPInstalled)
        return;
    const std::shared_ptr<DPService> s = std::move(Installed);
    (void)s->stop("dP thread did not stop; its port stays open until it ends.");
    set_present(false);
    dPInstalled = false;
}
