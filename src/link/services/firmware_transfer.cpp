// The load decision of the boards' firmware and the start of a transfer.
//
// A load is decided on the caller's thread: the board's node from the
// records, then, unless the caller insists, a look at the image header of the
// board's flash (erased: the board holds no image, which the transfer tells
// it with image identifier 0) and at the firmware version the board reports.
// The transfer itself is posted to the board link thread, which runs it
// while the caller goes on; the wrappers keep all other traffic to the boards
// off the line meanwhile.
#include "link/services/firmware_transfer.h"

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "foundation/log/message_log.h"
#include "link/protocol/board_link_requests.h"

#include <atomic>
#include <cstring>

namespace {

constexpr uint8_t kOk = 0;
constexpr uint8_t kDamagedRecord = 50;
constexpr uint8_t kUpgradeNeeded = 201;
constexpr uint8_t kLoadUnderWay = 210;
constexpr uint8_t kLoadIdle = 0;
constexpr uint8_t kPercentNotNeeded = 100;
constexpr uint32_t kHeaderAddress = 0;

// The image identifier of the start request.
enum : uint8_t {
    kImageOverBlankFlash = 0,
    kImageOverImage = 1,
};

constexpr KD7010ImageHeader erased_header()
{
    KD7010ImageHeader h{};
    h.imageSize = 0xFFFFFFFFu;
    h.status = 0xFF;
    for (uint8_t& b : h.filler)
        b = 0xFF;
    return h;
}

// The outcome of each board's last load (see KD7010TransferResult).
std::atomic<uint8_t> KD7010Outcome{kOk};
std::atomic<uint8_t> KD7011Outcome{kOk};

void link_error(const char* operation, uint8_t rc)
{
    message_log_add_error_printf(__FILE__, __LINE__, operation, "%s error; rc = %u", operation, unsigned(rc));
}

// What differs between the two boards' loads.
struct Board {
    uint8_t spiDevice;
    const KD7010ImageHeader& erased;
    uint8_t (*post)(qv_message_handle_t*, uint8_t device, uint8_t imageID, QVP02PercentFunction);
    const char* postName;
    const char* versionName;  // the field getter of the board's version
    std::atomic<uint8_t>& outcome;
};

const Board KD7010{QVP02_SPI_KD7010,       ClearKD7010Header,   QVP02IOSendKD7010Image,
                   "QVP02SendKD7010Image", "GetIOBoardVersion", KD7010Outcome};
const Board KD7011{QVP02_SPI_KD7011,       ClearKD7011Header,    QVP02IOSendKD7011Image,
                   "QVP02SendKD7011Image", "GetSDXBoardVersion", KD7011Outcome};

// 201 when the version field reads and is not the register's, else the
// read's result.
uint8_t check_version(uint16_t field)
{
    FieldStorage version{};
    const uint8_t rc = GetFieldValue(field, &version, false);
    if (rc != kOk)
        return rc;
    version._Text[sizeof version._Text - 1] = '\0';
    return std::strcmp(version._Text, QVP02IOBoardVersion) != 0 ? kUpgradeNeeded : kOk;
}

// Sensor board sdxIX as the active one (field 349, stored) while the object
// lives, and the board active before it again afterwards.
class SensorBoardSelection {
public:
    explicit SensorBoardSelection(uint8_t sdxIX)
    {
        FieldStorage active{};
        rc_ = GetFieldValue(QVRF_ActiveSDXBoard, &active, false);
        if (rc_ != kOk)
            return;
        previous_ = active._Byte;
        FieldStorage wanted{};
        wanted._Byte = sdxIX;
        rc_ = SetFieldValue(QVRF_ActiveSDXBoard, &wanted, true, false);
    }
    ~SensorBoardSelection()
    {
        if (rc_ != kOk)
            return;
        FieldStorage previous{};
        previous._Byte = previous_;
        (void)SetFieldValue(QVRF_ActiveSDXBoard, &previous, true, false);
    }
    SensorBoardSelection(const SensorBoardSelection&) = delete;
    SensorBoardSelection& operator=(const SensorBoardSelection&) = delete;
    uint8_t result() const { return rc_; }

private:
    uint8_t rc_ = kOk;
    uint8_t previous_ = 0;
};

// The decision and the post, once the board's node is known. check is the
// board's version check.
template <typename Check>
uint8_t decide_and_post(const Board& board, uint8_t node, bool mustLoad, QVP02PercentFunction PercentFunction,
                        Check check)
{
    uint8_t imageID = kImageOverImage;
    bool needed = mustLoad;
    if (!needed) {
        KD7010ImageHeader header{};
        const uint8_t rc = QVP02IOReadSPIFlash(QVP02IOmh, node, board.spiDevice, kHeaderAddress, sizeof header,
                                               reinterpret_cast<uint8_t*>(&header));
        // A header that cannot be read leaves the version to decide.
        if (rc != kOk)
            link_error("QVP02ReadSPIFlash", rc);
        else if (std::memcmp(&header, &board.erased, sizeof header) == 0) {
            imageID = kImageOverBlankFlash;
            needed = true;
        }
    }
    if (!needed) {
        const uint8_t rc = check();
        if (rc == kUpgradeNeeded) {
            needed = true;
        } else if (rc != kOk) {
            // A board whose version cannot be read is not known to be up to
            // date: nothing is reported as done.
            link_error(board.versionName, rc);
            return rc;
        }
    }
    if (!needed) {
        if (PercentFunction)
            PercentFunction(kPercentNotNeeded);
        return kOk;
    }
    const uint8_t rc = board.post(QVP02IOmh, node, imageID, PercentFunction);
    if (rc != kOk)
        link_error(board.postName, rc);
    return rc;
}

// A load from its start: a failure before the transfer is the load's
// outcome; a posted transfer's comes from the link thread, which may end it
// before the post returns here.
template <typename Check>
uint8_t load(const Board& board, uint8_t node, bool mustLoad, QVP02PercentFunction PercentFunction, Check check)
{
    board.outcome = kOk;
    const uint8_t rc = decide_and_post(board, node, mustLoad, PercentFunction, check);
    if (rc != kOk)
        board.outcome = rc;
    return rc;
}

}  // namespace

const KD7010ImageHeader ClearKD7010Header = erased_header();
const KD7011ImageHeader ClearKD7011Header = erased_header();

uint8_t KD7010TransferResult() { return KD7010Outcome; }
uint8_t KD7011TransferResult() { return KD7011Outcome; }

void NoteTransferEnd(bool kd7010, uint8_t rc) { (kd7010 ? KD7010Outcome : KD7011Outcome) = rc; }

uint8_t CheckKD7010Upgrade() { return check_version(QVRF_IOBoardVersion); }

uint8_t CheckKD7011Upgrade(uint8_t sdxIX)
{
    SensorBoardSelection selection(sdxIX);
    if (selection.result() != kOk)
        return selection.result();
    return check_version(QVRF_SDXBoardVersion);
}

uint8_t LoadKD7010FactoryImage(bool mustLoad, QVP02PercentFunction PercentFunction)
{
    if (KD7010LoadState != kLoadIdle || KD7011LoadState != kLoadIdle)
        return kLoadUnderWay;
    // A damaged record answers the default node, the one the link was
    // opened with.
    FieldStorage node{};
    const uint8_t rc = GetFieldValue(QVRF_IOBoardNode, &node, false);
    if (rc != kOk && rc != kDamagedRecord) {
        link_error("GetIOBoardNode", rc);
        KD7010Outcome = rc;
        return rc;
    }
    return load(KD7010, node._Byte, mustLoad, PercentFunction, [] { return CheckKD7010Upgrade(); });
}

uint8_t LoadKD7011FactoryImage(uint8_t sdxIX, bool mustLoad, QVP02PercentFunction PercentFunction)
{
    if (KD7011LoadState != kLoadIdle)
        return kLoadUnderWay;
    SensorBoardSelection selection(sdxIX);
    if (selection.result() != kOk) {
        KD7011Outcome = selection.result();
        return selection.result();
    }
    FieldStorage node{};
    const uint8_t rc = GetFieldValue(QVRF_SDXBoardNode, &node, false);
    if (rc != kOk && rc != kDamagedRecord) {
        link_error("GetSDXBoardNode", rc);
        KD7011Outcome = rc;
        return rc;
    }
    return load(KD7011, node._Byte, mustLoad, PercentFunction, [sdxIX] { return CheckKD7011Upgrade(sdxIX); });
}
