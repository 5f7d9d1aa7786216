// Clear All and Rebuild. Clear All puts every record that an operator may
// reset back to its default; Rebuild replaces only the damaged ones. The
// factory records (event counters, board temperature calibration) are
// replaced only when damaged, by either operation.
#include "fields/access/record_reset.h"

#include <cstring>

#include "fields/access/delivery_parameter_download.h"
#include "fields/access/field_access.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/register_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "fields/records/record_types.h"
#include "foundation/log/audit_log.h"
#include "foundation/log/message_log.h"
#include "link/protocol/board_link_requests.h"

uint8_t ClearAll = 1;
bool ClearAllInProgress = false;

namespace {

constexpr uint8_t CLEAR_ALL = 0;
constexpr uint8_t IDLE = 1;
constexpr uint8_t REBUILD = 2;
constexpr uint8_t DEFAULT_IO_NODE = 250;

// What replacing a record marks for after the walk.
struct Marks {
    bool calibrationEvent = false;
    bool configurationEvent = false;
    bool systemRW = false;
    bool replaced = false;
};

// One row per record type: when it is replaced and what that marks.
struct ResetRule {
    RecordKind kind;
    bool onClearAll;  // replaced by Clear All even when intact
    bool calibrationEvent;
    bool configurationEvent;
    const void* (*defaultRecord)(unsigned instance);
};

template <const auto& Default>
const void* single(unsigned)
{
    return &Default;
}
const void* service_default(unsigned i) { return &DefaultService[i]; }
const void* profile_default(unsigned i) { return &DefaultProfile[i]; }

const ResetRule kResetRules[] = {
    {RecordKind::SystemDataFactoryType, false, false, false, single<DefaultSystemDataFactory>},
    {RecordKind::SystemDataWMType, true, false, true, single<DefaultSystemDataWM>},
    {RecordKind::SystemDataRWType, true, false, true, single<DefaultSystemDataRW>},
    {RecordKind::ServiceType, true, false, false, service_default},
    {RecordKind::ProfileType, true, false, false, profile_default},
    {RecordKind::IOBoardDataFactoryType, false, false, true, single<DefaultIOBoardDataFactory>},
    {RecordKind::IOBoardDataWMType, true, false, true, single<DefaultIOBoardDataWM>},
    {RecordKind::IOBoardDataRWType, true, false, false, single<DefaultIOBoardDataRW>},
    {RecordKind::CalibrationDataWMType, true, true, true, single<DefaultCalibrationDataWM>},
    {RecordKind::CalibrationDataROType, true, false, true, single<DefaultCalibrationDataRO>},
    {RecordKind::CalibrationDataRWType, true, false, false, single<DefaultCalibrationDataRW>},
    {RecordKind::SDXDataFactoryType, false, false, true, single<DefaultSDXDataFactory>},
    {RecordKind::SDXDataWMType, true, false, true, single<DefaultSDXDataWM>},
    {RecordKind::SDXDataRWType, true, false, false, single<DefaultSDXDataRW>},
};

RecordHeaderStructure& header(uint8_t* record) { return *reinterpret_cast<RecordHeaderStructure*>(record); }

// Puts the default of a record type into one instance's slot. Indexed
// records first get their instance number; the CRC is computed last.
void replace_by_default(const RecordType& type, const ResetRule& rule, unsigned instance, uint8_t* work,
                        uint32_t carryRegisterState, uint32_t carryStatus)
{
    std::memcpy(work, rule.defaultRecord(instance), type.size);
    if (type.selector == Selector::Product || type.selector == Selector::SensorBoard)
        work[type.indexOffset] = uint8_t(instance);
    if (type.kind == RecordKind::IOBoardDataRWType) {
        auto* io = reinterpret_cast<IOBoardDataRWStructure*>(work);
        io->registerState |= carryRegisterState;
        io->status |= carryStatus;
    }
    header(work).crc = CalculateStructCRC(work, type.size);

    uint8_t* slot = type.instance(instance);
    std::memset(slot, 0, type.stride);
    CopyParameterBlock(slot, work, type.size);
}

// Rebuild keeps an intact record but mends product indices that name no
// product; the CRC follows any change.
template <typename T>
void repair_product_indices(T& record, uint32_t size)
{
    bool changed = false;
    if (record.defaultCalibration >= NUM_PRODUCTS) {
        record.defaultCalibration = 0;
        changed = true;
    }
    if (record.activeCalibration >= NUM_PRODUCTS) {
        record.activeCalibration = record.defaultCalibration;
        changed = true;
    }
    if (changed)
        record.Header.crc = CalculateStructCRC(&record, size);
}

Marks replace_records(bool clearAll)
{
    Marks marks;
    // The largest record, as a work area for the default being placed.
    static SystemDataRWStructure work;
    auto* workBytes = reinterpret_cast<uint8_t*>(&work);

    for (const ResetRule& rule : kResetRules) {
        const RecordType& type = record_type(rule.kind);
        for (unsigned i = 0; i < type.count; ++i) {
            uint8_t* copy = type.instance(i);
            const bool damaged = CalculateStructCRC(copy, type.size) != header(copy).crc;
            header(copy).crcError = damaged ? 1 : 0;

            if (damaged || (clearAll && rule.onClearAll)) {
                uint32_t carryRegisterState = 0;
                uint32_t carryStatus = 0;
                if (rule.kind == RecordKind::IOBoardDataRWType) {
                    // The seal state survives the rebuild of the record that
                    // holds it; a damaged record cannot tell, so the seal
                    // is taken as open.
                    carryRegisterState =
                        damaged ? REG_CALIBRATION_MODE : (IOBoardDataRW.registerState & REG_CALIBRATION_MODE);
                    carryStatus = damaged ? IOB_WM_SEAL_OPEN : (IOBoardDataRW.status & IOB_WM_SEAL_OPEN);
                }
                replace_by_default(type, rule, i, workBytes, carryRegisterState, carryStatus);
                marks.replaced = true;
                marks.calibrationEvent |= rule.calibrationEvent;
                marks.configurationEvent |= rule.configurationEvent;
                if (rule.kind == RecordKind::SystemDataWMType)
                    ResetPorts = true;
                if (rule.kind == RecordKind::SystemDataRWType)
                    marks.systemRW = true;
            } else if (rule.kind == RecordKind::IOBoardDataRWType) {
                repair_product_indices(NVSRAM.IOBoardDataRW.record, type.size);
            } else if (rule.kind == RecordKind::SDXDataRWType) {
                repair_product_indices(NVSRAM.SDXDataRW[i].record, type.size);
            }
        }
    }
    return marks;
}

void clear_ticket_and_screen_state()
{
    HeaderIX = 0;
    LinearIX = 0;
    LinearProverQtyEntered = false;
    MeterQtyEntered = false;
    NVSRAM.deliveryTicketStatus = 0;
    NVSRAM.deliveryTicketLine[0] = '\0';
    NVSRAM.shiftTicketStatus = 0;
    NVSRAM.calibrationTicketStatus = 0;
    NVSRAM.userTextStatus = 0;
}

}  // namespace

uint8_t EditQVRReset(bool initRadio)
{
    if (ClearAll != CLEAR_ALL && ClearAll != REBUILD) {
        ClearAll = IDLE;
        return 0;
    }
    const bool clearAll = ClearAll == CLEAR_ALL;

    {
        std::lock_guard lock(DBmutex);
        ClearAllInProgress = true;
        ResetPorts = false;
        if (clearAll)
            clear_ticket_and_screen_state();

        const Marks marks = replace_records(clearAll);
        if (marks.calibrationEvent)
            (void)UpdateCalibEventCounter();
        if (marks.configurationEvent)
            (void)UpdateConfigEventCounter();

        // The replaced records went into the image without a commit; the
        // image file must follow them like after any committed change.
        if (marks.replaced)
            SaveDatabase = true;
        // Every record is whole now, even after an image that could not be
        // read whole: its saves may go on.
        ImageInMemoryReplaced();
        ReadNVRAMStructures();
        if (marks.systemRW && initRadio) {
            (void)upper_layer::UpdateSSIDandWiFi();
            (void)upper_layer::InitializeSSIDandWiFi();
        }
        upper_layer::SetupRegister();

        const char* operation = clearAll ? "Clear All" : "Rebuild";
        message_log_add_param_printf("%s", operation);
        audit_log_add_printf("%s", operation);

        const uint8_t node = SystemDataWM.Header.crcError == 1 ? DEFAULT_IO_NODE : SystemDataWM.ioNode;
        (void)SetDeliveryParameters(node);
    }

    int32_t saleNumber = SystemDataRW.displayedSaleNumber;
    (void)SetFieldValue(QVRF_DisplayedSaleNumber, &saleNumber, true, false);
    SkipPollUpdate = true;
    ClearAll = IDLE;
    return 0;
}
