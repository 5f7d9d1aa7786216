// The family words of the wireless module and the reports made into them.
#include "connectivity/wireless_families.h"

#include "foundation/util/string_helpers.h"

#include <atomic>
#include <mutex>

namespace {

// Keeps a status, an error code and a message for each wireless family and turns a request's
// result into them. wireless_family_report chooses the status by family, then goes through
// wireless_family_set_error, whose mutex keeps two writers from mixing their texts. The getters
// take no lock.
constexpr uint32_t kReadableBits = 0x3f000000;
// The wireless word's low byte tells an unusable reply from an error code.
constexpr uint32_t kWirelessUnusable = WIRELESS_ERROR_REPORT | 128;
constexpr uint32_t kWirelessErrorCode = WIRELESS_ERROR_REPORT | 16;
constexpr const char* kSuccessMessage = "OK";
constexpr const char* kUnusableMessage = "Error: unknown message processing error";

struct Family {
    std::atomic<uint32_t> status{0};
    std::atomic<int32_t> error{0};
    char message[kWirelessMessageSize] = {};
};

// Indexed by the enum's value, so the size must cover every WirelessFamily enumerator.
Family families[4];
std::mutex messageMutex;

Family& of(WirelessFamily family) { return families[static_cast<unsigned>(family)]; }

}  // namespace

uint32_t wireless_family_status(WirelessFamily family)
{
    const uint32_t status = of(family).status.load();
    // After WiFi stores 0x80000000 this returns 0, so callers must look at the error code to see
    // the failure.
    return family == WirelessFamily::Wireless ? status : status & kReadableBits;
}

void wireless_family_set_status(WirelessFamily family, uint32_t status) { of(family).status.store(status); }

int32_t wireless_family_error(WirelessFamily family) { return of(family).error.load(); }

const char* wireless_family_message(WirelessFamily family) { return of(family).message; }

void wireless_family_set_error(WirelessFamily family, int32_t error, const char* message)
{
    std::lock_guard lock(messageMutex);
    (void)strncpy0(of(family).message, message ? message : "", kWirelessMessageSize);
    of(family).error.store(error);
}

void wireless_family_report(WirelessFamily family, int result, const char* message)
{
    Family& f = of(family);
    if (result == 0) {
        // On success the other families keep their status bits.
        if (family == WirelessFamily::Wireless)
            f.status.store(0);
        wireless_family_set_error(family, 0, kSuccessMessage);
        return;
    }
    const bool unusable = result < 0;
    switch (family) {
    case WirelessFamily::Wireless: f.status.store(unusable ? kWirelessUnusable : kWirelessErrorCode); break;
    // The OR keeps Bluetooth's state: 0x2000000 becomes 0x82000000 and still reads as 0x2000000,
    // while WiFi and Ethernet lose their bits.
    case WirelessFamily::Bluetooth: f.status.fetch_or(WIRELESS_ERROR_REPORT); break;
    default: f.status.store(WIRELESS_ERROR_REPORT); break;
    }
    // A negative result is stored as 2 with a fixed text; the passed message is ignored.
    if (unusable)
        wireless_family_set_error(family, kWirelessUnusableReply, kUnusableMessage);
    else
        wireless_family_set_error(family, result, message);
}
