// The tank-level gauge's service.
//
// Wire format (8N1, RS-232 without handshake): every message starts with
// AA 00 00; byte 3 is a length, byte 4 the command. The reporting-on command
// is AA 00 00 02 C0 01 0F 3F, answered by a C0 message. A level report is 18
// bytes, AA 00 00 0E C3: bytes 5 on hold the gauge's name, which contains
// "_" and the tank number in decimal; bytes 13-16 the volume as a single,
// least significant byte first; byte 17 ends it.
//
// The reader's parser: before a header, AA starts one and two 00 complete it
// (TLF2Present); in an open message byte 4 is the command, anything but a C3
// report closes it, a report is taken at its bytes 12 (the tank) and 16 (the
// volume) and closed by byte 17. The buffer indices start over with each
// closed message, and after 21 bytes read outside a message (keeping a
// header under way).
#include "delivery/field_devices/tank_gauge.h"

#include "delivery/field_devices/serial_device_service.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

bool TLF2Connected = false;
bool TLF2Installed = false;
bool TLF2Present = false;

namespace {

using namespace field_device;

constexpr uint8_t kReportingOn[] = {0xAA, 0x00, 0x00, 0x02, 0xC0, 0x01, 0x0F, 0x3F};
constexpr long kAnswerWaitMs = 100;
constexpr unsigned kDamagedPauseMs = 100;

constexpr size_t kRingSize = 200;
constexpr unsigned kLooseBytesLimit = 21;
constexpr uint8_t kHeader = 0xAA;
constexpr uint8_t kReport = 0xC3;
constexpr unsigned kNameStart = 5;
constexpr unsigned kNameBytes = 6;
constexpr unsigned kNameEnd = 12;
constexpr unsigned kVolumeEnd = 16;
constexpr unsigned kReportEnd = 17;
constexpr unsigned kTanks = 12;

// The reader's parser, byte by byte.
class ReportParser {
public:
    void take(uint8_t byte)
    {
        if (writeIX_ < kRingSize)
            ring_[writeIX_++] = byte;
        if (!open_) {
            header(byte);
            if (++loose_ >= kLooseBytesLimit && !open_)
                restart();
            return;
        }
        const unsigned at = position_++;
        if (at == 3)
            return;  // the length
        if (at == 4) {
            command_ = byte;
            if (command_ != kReport)
                close();
            return;
        }
        if (at == kNameEnd)
            tank_ = tank_named();
        else if (at == kVolumeEnd)
            store_volume();
        else if (at == kReportEnd)
            close();
    }

private:
    // AA 00 00 opens a message; anything else drops a partial header.
    void header(uint8_t byte)
    {
        if (byte == kHeader) {
            headerBytes_ = 1;
            return;
        }
        if (byte == 0x00 && headerBytes_ > 0 && ++headerBytes_ == 3 && writeIX_ >= 3) {
            std::lock_guard lock(DBmutex);
            TLF2Present = true;
            open_ = true;
            position_ = 3;
            messageStart_ = writeIX_ - 3;
            return;
        }
        if (byte != 0x00 || headerBytes_ == 0)
            headerBytes_ = 0;
    }

    uint8_t at(unsigned position) const
    {
        const size_t ix = messageStart_ + position;
        return ix < writeIX_ ? ring_[ix] : 0;
    }

    // The tank number after "_" in the name (1 the first tank); 0 when the
    // name names none, or the tank is not one of those configured.
    unsigned tank_named() const
    {
        char name[kNameBytes + 1] = {};
        for (unsigned i = 0; i < kNameBytes; ++i)
            name[i] = static_cast<char>(at(kNameStart + i));
        const char* underscore = std::strchr(name, '_');
        if (underscore == nullptr)
            return 0;
        unsigned number = 0;
        for (const char* p = underscore + 1; *p >= '0' && *p <= '9'; ++p)
            number = number * 10 + static_cast<unsigned>(*p - '0');
        FieldStorage tanks{};
        if (GetFieldValue(QVRF_NumberOfTanks, &tanks, false) != 0)
            return 0;
        return number >= 1 && number <= tanks._Byte && number <= kTanks ? number : 0;
    }

    void store_volume() const
    {
        if (tank_ == 0)
            return;
        uint32_t bits = 0;
        for (unsigned i = 0; i < 4; ++i)
            bits |= static_cast<uint32_t>(at(13 + i)) << (8 * i);
        float volume = 0;
        std::memcpy(&volume, &bits, sizeof volume);
        // Only a number whose thousandths fit the inventory counts.
        const double thousandths = std::trunc(static_cast<double>(volume) * 1000.0);
        if (!std::isfinite(thousandths) || thousandths < INT32_MIN || thousandths > INT32_MAX)
            return;
        // A new level is committed at once, as every change of the tank
        // records is: left in the live record it would reach the image only
        // with the record's next commit, and a power cut before that would
        // lose it. An unchanged level is not committed again.
        std::lock_guard lock(DBmutex);
        int32_t& inventory = SystemDataRW.Tank[tank_ - 1].inventory;
        const auto level = static_cast<int32_t>(thousandths);
        if (inventory == level)
            return;
        inventory = level;
        (void)UpdateSystemDataRW();
    }

    // The buffer starts over after 21 bytes outside a message. The bytes of
    // a header under way are kept, and a header that has just been completed
    // opens its message all the same: a report after stray bytes is read
    // wherever its header falls.
    void restart()
    {
        const size_t keep = headerBytes_;
        std::copy(ring_.begin() + static_cast<std::ptrdiff_t>(writeIX_ - keep),
                  ring_.begin() + static_cast<std::ptrdiff_t>(writeIX_), ring_.begin());
        writeIX_ = keep;
        loose_ = keep;
    }

    void close()
    {
        open_ = false;
        headerBytes_ = 0;
        position_ = 0;
        command_ = 0;
        tank_ = 0;
        loose_ = 0;
        writeIX_ = 0;
        messageStart_ = 0;
    }

    std::array<uint8_t, kRingSize> ring_{};
    size_t writeIX_ = 0;
    size_t messageStart_ = 0;
    bool open_ = false;
    unsigned headerBytes_ = 0;
    unsigned position_ = 0;
    unsigned loose_ = 0;
    uint8_t command_ = 0;
    unsigned tank_ = 0;
};

// The gauge's service: no queue and no ring, the byte reader parses the
// reports itself; the reader outlives the poller, which ends once the gauges
// report.
struct GaugeService : SerialService {
    ReportParser parser;

    GaugeService()
        : SerialService(0)
    {
        pollerEndsReader = false;
    }
    void on_byte(uint8_t byte) override { parser.take(byte); }
};

std::shared_ptr<GaugeService> Installed;
qv_thread_handle_t TLF2TH;
qv_thread_handle_t TLF2InputTH;

void* TLF2Thread(void* argument)
{
    const std::shared_ptr<GaugeService> s = take_share<GaugeService>(argument);
    bool due = true;
    bool warned = false;
    while ((qv_event_peek(&s->events) & kStopAsked) == 0) {
        bool damaged = false;
        {
            std::lock_guard lock(DBmutex);
            damaged = LiveParameterBlockCRCErrors();
        }
        // A damaged record leaves the gauges alone; the thread rests a while
        // each turn instead of turning in a tight loop.
        if (damaged) {
            (void)qv_event_timed_wait(&s->events, kStopAsked, QV_EVENT_WAIT_ANY, kDamagedPauseMs);
            continue;
        }
        if (due) {
            (void)qv_event_clearbits(&s->events, kByteReceived);
            (void)serial_port_put_tx_buffer(s->port, kReportingOn, sizeof kReportingOn);
        }
        // A byte on the line ends the thread: the gauges are reporting.
        const qv_flag_value_t seen =
            qv_event_timed_wait(&s->events, kByteReceived | kStopAsked, QV_EVENT_WAIT_ANY, kAnswerWaitMs);
        if (seen & kByteReceived)
            break;
        if (seen & kStopAsked)
            break;
        due = !TLF2Present;
        if (!warned) {
            message_log_add_warning_printf(__FILE__, __LINE__, __func__, "TitanLogix Finch-II message timeout.");
            warned = true;
        }
    }
    s->poller_ended();
    return nullptr;
}

}  // namespace

void SetupTLF2()
{
    if (TLF2Installed)
        return;
    const auto entry = find_port(TankInventoryService, RecoveryService);
    TLF2Connected = entry.has_value();
    if (!entry)
        return;
    auto s = std::make_shared<GaugeService>();
    if (!s->open(entry->port, SERIAL_DATA_BITS_8, SERIAL_PARITY_NONE, SERIAL_MODE_RS232_NO_HANDSHAKE)
        || !start_service(s, &TLF2TH, TLF2Thread, "TLF2", &TLF2InputTH, "TLF2Input"))
        return;
    Installed = s;
    TLF2Installed = true;
}

void ShutdownTLF2()
{
    if (!TLF2Installed)
        return;
    const std::shared_ptr<GaugeService> s = std::move(Installed);
    (void)s->stop("TLF2 threads did not stop; their port stays open until they end.", Bound::Second);
    {
        std::lock_guard lock(DBmutex);
        TLF2Present = false;
    }
    TLF2Installed = false;
}
