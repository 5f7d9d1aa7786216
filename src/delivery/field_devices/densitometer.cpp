// The densitometer's service: the poller "Density" and the byte reader
// "DensityInput" on the port with the density service.
//
// Wire format (8N1): the request 01 00 00 00 08 02 03 00; the reply is
// exactly 32 bytes, within which "@!0005" is followed by the density as
// decimal text up to the next "@" and "@!0008" by the temperature. A gap of
// more than 100 ms before the 32nd byte makes the reply missing. A reading
// above 2.5 is in pounds per US gallon and degrees Fahrenheit, otherwise in
// kilograms per litre and degrees Celsius; a temperature above 200 is in
// kelvin.
//
// Each poll ends in a density state (densitometer.h). The error count counts
// the polls since the last good reading (it stops at 31): more than 13 polls
// without a reply during a delivery end it; a reading out of range after
// more than 30 polls (with the delivery's density sampling under way) makes
// the state 4, and the next reply during a delivery outside calibration mode
// raises FEAT_DENSITY_ERROR and, except for LPG, ends it.
#include "delivery/field_devices/densitometer.h"

#include "delivery/control/delivery_averages.h"
#include "delivery/field_devices/field_values.h"
#include "delivery/field_devices/serial_device_service.h"
#include "fields/access/delivery_arithmetic.h"
#include "fields/access/field_access.h"
#include "fields/access/field_limits.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/pseudo_system_information.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/util/fixed_point.h"
#include "foundation/util/text_validators.h"
#include "link/protocol/board_link_requests.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

bool DensitometerPresent = false;
bool NewDensitometerDelivery = false;
bool DensitometerConnected = false;
bool DensityInstalled = false;

namespace {

using namespace field_device;

constexpr uint16_t kDensityService = 5;
constexpr unsigned kReplySize = 32;
constexpr uint8_t kRequest[] = {0x01, 0x00, 0x00, 0x00, 0x08, 0x02, 0x03, 0x00};
constexpr long kPollMs = 500;
constexpr long kByteGapMs = 100;

constexpr uint8_t kOk = 0;
constexpr uint8_t kOutOfRange = 113;
constexpr int kErrorCountLimit = 31;
constexpr int kSilentPollsToEnd = 13;
constexpr int kOutOfRangePolls = 30;

enum DensityState : uint8_t { kNoReply = 0, kValid = 1, kNotMeasuring = 2, kUnusable = 3, kOutOfRangeTooLong = 4 };
constexpr uint8_t kLPG = 5;
constexpr uint8_t kAviation = 1;
constexpr uint8_t kUnknownProductType = 7;
constexpr uint8_t kCelsius = 0;
constexpr uint8_t kFahrenheit = 1;
constexpr uint8_t kYes = 0;

constexpr double kPoundsPerGallonLimit = 2.5;
constexpr double kKgPerLOfLbPerGal = 0.119826427;
constexpr double kKelvinLimit = 200;
constexpr double kKelvinOffset = 273.1499938964844;  // 273.15 as a single

double fahrenheit_to_celsius(double t) { return (t - 32) / 1.8; }
double celsius_to_fahrenheit(double t) { return t * 1.8 + 32; }

// The service's ring holds one reply: the bytes past its 32 are dropped.
struct DensityService : SerialService {
    DensityService()
        : SerialService(kReplySize + 1)
    { }
};

std::shared_ptr<DensityService> Installed;
qv_thread_handle_t DensityTH;
qv_thread_handle_t DensityInputTH;

double CompParam = 0;
bool DensitometerInUse = false;

// The text after a tag, up to the next "@" (or the reply's end); false when
// the tag is missing or nothing follows it.
bool tagged(const std::string& reply, const char* tag, std::string& value)
{
    const size_t at = reply.find(tag);
    if (at == std::string::npos)
        return false;
    const size_t from = at + std::strlen(tag);
    const size_t to = reply.find('@', from);
    value = reply.substr(from, to == std::string::npos ? std::string::npos : to - from);
    return !value.empty();
}

// Takes a reply's reading into RawDensity and RawDensityTemperature (and
// density); false when it cannot be used.
bool parse_reply(const uint8_t* reply, double& density)
{
    const std::string text(reinterpret_cast<const char*>(reply), kReplySize);
    std::string densityText;
    std::string temperatureText;
    if (!tagged(text, "@!0005", densityText) || !tagged(text, "@!0008", temperatureText)
        || !IsFloatingPoint(densityText.c_str()))
        return false;
    double d = std::atof(densityText.c_str());
    double t = std::atof(temperatureText.c_str());
    // The temperature's text is read as any number text; one that gives no
    // number (an exponent beyond the range, "inf", "nan") is no reading.
    if (!std::isfinite(t))
        return false;
    if (d > kPoundsPerGallonLimit) {
        d *= kKgPerLOfLbPerGal;
        t = fahrenheit_to_celsius(t);
    }
    if (t > kKelvinLimit)
        t -= kKelvinOffset;
    std::lock_guard lock(DBmutex);
    RawDensity = d;
    RawDensityTemperature = t;
    density = d;
    return true;
}

// The flags the delivery's code reads are written under DBmutex.
void set_present(bool present)
{
    std::lock_guard lock(DBmutex);
    DensitometerPresent = present;
}

// The delivery's end for a density error; under DBmutex.
void density_error(bool end)
{
    IOBoardDataRW.featureState |= FEAT_DENSITY_ERROR;
    if (end)
        IOBoardDataRW.registerState |= REG_END_REQUEST;
}

bool delivering()
{
    const uint32_t state = IOBoardDataRW.registerState;
    return (state & REG_DELIVERY_ACTIVE) != 0 && (state & REG_DELIVERY_ENDING) == 0;
}

// The poller's own state from one poll to the next.
struct Poller {
    SerialService& s;
    bool first = true;
    int errorCount = 0;
    uint8_t state = kNoReply;
    uint8_t reply[kReplySize] = {};

    // Collects the reply; true when all 32 bytes came.
    bool receive()
    {
        unsigned consumed = 0;
        while (consumed < kReplySize) {
            if (!s.await_byte(kByteGapMs)) {
                set_present(false);
                state = kNoReply;
                return false;
            }
            while (consumed < kReplySize && s.ring.take(reply[consumed])) {
                if (++consumed < kReplySize)
                    continue;
                std::lock_guard lock(DBmutex);
                DensitometerPresent = true;
                if (!delivering())
                    continue;
                if (state == kOutOfRangeTooLong && (IOBoardDataRW.registerState & REG_CALIBRATION_MODE) == 0)
                    density_error(field_or<uint8_t>(QVRF_ProductType, kUnknownProductType) != kLPG);
                else if (state == kValid || state == kNotMeasuring)
                    IOBoardDataRW.featureState &= ~FEAT_DENSITY_ERROR;
            }
        }
        return true;
    }

    void poll()
    {
        {
            std::lock_guard lock(DBmutex);
            if (first || NewDensitometerDelivery) {
                DensitometerPresent = false;
                DensitometerInUse = true;
                state = field_or<uint8_t>(QVRF_DensityState, kUnusable);
                if (NewDensitometerDelivery) {
                    (void)UpdateCompensationParameter();
                    DensitySampleCount = -10;
                    errorCount = 0;
                    state = kNotMeasuring;
                    NewDensitometerDelivery = false;
                }
            }
            first = false;
        }

        s.ring.clear();
        (void)qv_event_clearbits(&s.events, kByteReceived);
        (void)serial_port_put_tx_buffer(s.port, kRequest, sizeof kRequest);
        if (receive())
            take_reading();

        if (errorCount == 0)
            follow_density();
        if (errorCount < kErrorCountLimit)
            ++errorCount;
        std::lock_guard lock(DBmutex);
        FieldStorage value{};
        value._Byte = state;
        (void)UpdateDensityState(&value, true, false);
        if (delivering() && errorCount > kSilentPollsToEnd && state == kNoReply)
            density_error(true);
    }

    void take_reading()
    {
        double density = 0;
        if (!parse_reply(reply, density)) {
            state = kUnusable;
            return;
        }
        if (density == 0)
            errorCount = 0;
        const uint8_t rc = ValidateDensity();
        if (rc == kOk) {
            errorCount = 0;
            return;
        }
        std::lock_guard lock(DBmutex);
        if (DensitySampleCount > 0)
            state = rc == kOutOfRange && errorCount > kOutOfRangePolls ? kOutOfRangeTooLong : kUnusable;
    }

    // A good reading: the mass preset follows the density, and the state
    // says whether the density is being measured.
    void follow_density()
    {
        std::lock_guard lock(DBmutex);
        const bool weightPresets = field_or<uint8_t>(QVRF_WeightPresetsAllowed, 1) == kYes;
        int32_t massPreset = 0;
        double averageDensity = 0;
        if ((IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE) != 0 && weightPresets
            && read_field(QVRF_MassPreset, massPreset) && massPreset >= 1
            && read_field(QVRF_AverageDensity, averageDensity) && averageDensity != 0) {
            FieldStorage value{};
            value._sLong = massPreset;
            (void)UpdateMassPreset(&value, true, false);
        }
        int32_t minFlowRate = 0;
        if (!read_field(QVRF_DensityMinFlowRate, minFlowRate))
            return;
        if (minFlowRate == 0)
            state = kNotMeasuring;
        else if (DensitySampleCount >= 0)
            state = kValid;
    }
};

void* DensityThread(void* argument)
{
    const std::shared_ptr<DensityService> s = take_share<DensityService>(argument);
    Poller poller{*s};
    while (!s->stop_asked(kPollMs))
        poller.poll();
    if (!s->end_reader(Bound::ShutdownDelay))
        message_log_add_system_printf("Density input thread did not end.");
    s->poller_ended();
    return nullptr;
}

// The board's correction factor; 0 and the factor, or its result.
uint8_t vcf(uint8_t node, uint8_t type, double baseTemp, double param, double temp, uint8_t unit, double& factor)
{
    return QVP02IOMustGetVCF(QVP02IOmh, node, type, baseTemp, param, temp, unit, &factor);
}

}  // namespace

uint8_t UpdateCompensationParameter()
{
    std::lock_guard lock(DBmutex);
    double param = 0;
    FieldStorage value{};
    const uint8_t rc = GetFieldValue(QVRF_CompensationParam, &value, false);
    if (rc == kOk) {
        param = value._fFloat;
    } else {
        const uint8_t type = field_or<uint8_t>(QVRF_ProductType, kUnknownProductType) == kLPG ? 3 : 6;
        param = xpToFP(AverageCompParameter(type));
    }
    CompParam = param;
    return rc;
}

uint8_t ValidateDensity()
{
    double density = 0;
    double temperature = 0;
    {
        std::lock_guard lock(DBmutex);
        density = RawDensity;
        temperature = Temperature;
    }
    uint8_t result = kOutOfRange;
    double param = density * 1000;
    double low = 0.5;
    double high = 1.5;

    uint8_t unit = 0;
    if (read_field(QVRF_DensityUOM, unit) && unit < std::size(DensityToKgsPerL))
        density += field_or<double>(QVRF_DensityOffset, 0.0) * DensityToKgsPerL[unit];

    const uint8_t node = field_or<uint8_t>(QVRF_IOBoardNode, 250);
    const uint8_t productType = field_or<uint8_t>(QVRF_ProductType, kUnknownProductType);
    uint8_t type = field_or<uint8_t>(QVRF_CompensationType, 0);
    const uint8_t temperatureUnit = field_or<uint8_t>(QVRF_TemperatureUOM, kFahrenheit);
    if (temperatureUnit == kFahrenheit)
        temperature = fahrenheit_to_celsius(temperature);

    bool adjust = false;
    uint8_t baseUnit = kCelsius;
    double baseTemp = 15;
    if (type == 0) {
        adjust = true;
        if (productType == kLPG) {
            type = 3;
            baseUnit = kFahrenheit;
            baseTemp = 60;
        } else {
            type = 6;
        }
    } else {
        baseUnit = type == 1 || type == 3 || type == 5 ? kFahrenheit : kCelsius;
        baseTemp = field_or<double>(QVRF_BaseTemperature, baseUnit == kFahrenheit ? 60.0 : 15.0);
    }
    if (baseUnit == kFahrenheit)
        temperature = celsius_to_fahrenheit(temperature);

    double factor = 0;
    const uint8_t rc = vcf(node, type, baseTemp, CompParam, temperature, baseUnit, factor);
    if (rc == kOk && factor != 0) {
        density /= factor;
        if (productType == kLPG) {
            low = 0.4;
            high = 0.6;
            param = density;
        } else {
            if (productType == kAviation) {
                low = 0.775;
                high = 0.84;
            }
            param = density * 1000;
        }
        CheckCompParameter(type, &param);
    }
    if (rc == kOk) {
        result = density < low || density > high ? kOutOfRange : kOk;
        if (adjust)
            CompParam = (CompParam + param) / 2;
        double productTemperature = 0;
        uint8_t unitNow = 0;
        if (read_field(QVRF_TemperatureUOM, unitNow) && read_field(QVRF_Temperature, productTemperature)) {
            double atProduct = 0;
            const uint8_t again = vcf(node, type, baseTemp, CompParam, productTemperature, unitNow, atProduct);
            if (again == kOk)
                density *= atProduct;
            else if (result == kOk)
                result = again;
        }
    } else {
        CheckCompParameter(type, &CompParam);
        result = rc;
    }
    if (result == kOk || result == kOutOfRange) {
        std::lock_guard lock(DBmutex);
        FieldStorage value{};
        value._fFloat = density;
        (void)UpdateDensity(&value, true, false);
    }
    return result;
}

void SetupDensity()
{
    if (DensityInstalled)
        return;
    const auto entry = find_port(kDensityService);
    DensitometerConnected = entry.has_value();
    if (!entry)
        return;
    auto s = std::make_shared<DensityService>();
    if (!s->open(entry->port, SERIAL_DATA_BITS_8, SERIAL_PARITY_NONE, mode_of(entry->port))
        || !s->open_queue("/DensityMessage")
        || !start_service(s, &DensityTH, DensityThread, "Density", &DensityInputTH, "DensityInput"))
        return;
    Installed = s;
    DensityInstalled = true;
}

void ShutdownDensity()
{
    if (!DensityInstalled)
        return;
    const std::shared_ptr<DensityService> s = std::move(Installed);
    (void)s->stop("Density thread did not stop; its port stays open until it ends.");
    set_present(false);
    DensityInstalled = false;
}
