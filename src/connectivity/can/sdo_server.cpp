// The SDO server: expedited and segmented uploads and downloads on the
// register's object dictionary, after CiA 301.
//
// Design notes.
//
// Every request is served at once, on the driver's receive thread, from the
// 8 bytes in buffer 2; the answer is built in buffer 3 and sent. The server
// keeps one transfer:
//
//   idle --0x40 on a long string or a 64-bit object--> upload running
//       --0x60/0x70 segments, toggling--> idle after the last segment
//   idle --0x21 accepted--> download running --segments--> done when the
//       announced count is used up
//
// An initiate or expedited request replaces whatever transfer was running;
// there is no time-out. A wrong upload toggle is aborted and the next
// segment must start again with toggle 0. An upload segment while no upload
// runs (none was started, it was replaced, or its last segment has gone) is
// aborted 0x05040001: answered as an empty last segment, it would tell the
// client that an upload cut short by another request was complete.
//
// Downloads never write past their object. A plain object's size is checked
// at the initiate against its storage (its type's width, or a string's
// capacity less its terminator): too much is aborted 0x06070012 with nothing
// written. The segments go into a staging store and reach the object only
// when the transfer completes, a string with its terminator after its bytes;
// an abandoned transfer leaves the object as it was. A handler's segmented
// download goes into the store the handler names, at most the size it gives.
//
// Types: BOOLEAN is one byte, 0 or 1; the integer types and REAL32 are
// served expedited; VISIBLE_STRING and the 64-bit types upload segmented
// (a string of up to 4 characters expedited) and download segmented. Any
// other type, and an expedited download of a string or 64-bit value, is
// aborted 0x06010000.
#include "connectivity/can/sdo_server.h"

#include "connectivity/can/can_manager.h"
#include "connectivity/can/canopen_slave.h"
#include "connectivity/can/object_dictionary.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr uint8_t kToggleBit = 0x10;
constexpr uint8_t kClientAbort = 0x80;
constexpr uint32_t kAbortGeneral = 0x08000000;
constexpr uint32_t kAbortCommand = 0x05040001;
// The largest plain object: a text of 64 characters and its terminator.
constexpr size_t kStageSize = COS_OD_TEXT_SIZE;

struct Transfer {
    uint16_t uwIndex = 0;  // multiplexer of the running transfer
    uint8_t ubSubIndex = 0;
    uint8_t* pubData = nullptr;  // where the next bytes go or come from
    uint32_t ulRemaining = 0;
    SdoHandler_fn pfnHandler = nullptr;  // of a download into a handler's store
    bool open = false;                   // a download whose end has not been reached
    bool uploading = false;              // a segmented upload whose last segment has not gone
    // A download into a plain object: the object, its type, and the size
    // announced; the bytes wait in stage until the end.
    void* pvObject = nullptr;
    uint8_t ubDataType = 0;
    uint32_t ulSize = 0;
};

struct Server {
    uint8_t ubNodeId = 0;
    std::array<uint8_t, 8> request{};
    std::array<uint8_t, 8> answer{};
    uint16_t uwIndex = 0;  // multiplexer of the current request
    uint8_t ubSubIndex = 0;
    Transfer transfer;
    uint8_t ubToggle = 0;
    bool segmentedDownload = false;
    std::array<uint8_t, kStageSize> stage{};
};

Server s;

void put_multiplexer()
{
    s.answer[1] = static_cast<uint8_t>(s.uwIndex);
    s.answer[2] = static_cast<uint8_t>(s.uwIndex >> 8);
    s.answer[3] = s.ubSubIndex;
}

void put_u32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get_u32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24; }

// The answer goes into buffer 3 and on the bus.
void send_answer()
{
    (void)CpCoreBufferSetData(&tsCanPortG, COS_BUF_SDO_TRM, s.answer.data(), 0, 8);
    CpCanMsg_ts msg{};
    CpMsgSetStdId(&msg, static_cast<uint16_t>(0x580 + s.ubNodeId));
    CpMsgSetDlc(&msg, 8);
    std::memcpy(msg.tuMsgData.aubByte, s.answer.data(), 8);
    (void)CpCoreTxCANMessage(&tsCanPortG, msg, COS_BUF_SDO_TRM, msg.ulIdentifier);
}

uint32_t abort_code(uint8_t result)
{
    static constexpr uint32_t codes[] = {
        0x05030000, 0x05040000, 0x05040001, 0x05040002, 0x05040003, 0x05040004, 0x05040005, 0x06010000,
        0x06010001, 0x06010002, 0x06020000, 0x06040041, 0x06040042, 0x06040043, 0x06040047, 0x06060000,
        0x06070010, 0x06070012, 0x06070013, 0x06090011, 0x06090030, 0x06090031, 0x06090032, 0x06090036,
        0x08000000, 0x08000020, 0x08000021, 0x08000022, 0x08000023, 0x08000024,
    };
    static_assert(std::size(codes) == eCosSdo_ERR_NO_DATA - eCosSdo_ERR_TOGGLE_BIT + 1);
    if (result >= eCosSdo_ERR_TOGGLE_BIT && result <= eCosSdo_ERR_NO_DATA)
        return codes[result - eCosSdo_ERR_TOGGLE_BIT];
    return kAbortGeneral;
}

// Width in bytes of a plain object's value, as a download fills it; 0 for
// the types the server does not serve.
uint32_t value_width(uint8_t type)
{
    switch (type) {
    case CoDT_BOOLEAN:
    case CoDT_INTEGER8:
    case CoDT_UNSIGNED8: return 1;
    case CoDT_INTEGER16:
    case CoDT_UNSIGNED16: return 2;
    case CoDT_INTEGER32:
    case CoDT_UNSIGNED32:
    case CoDT_REAL32: return 4;
    case CoDT_INTEGER64:
    case CoDT_UNSIGNED64: return 8;
    default: return 0;
    }
}

// The command bytes an expedited download of a plain object may carry.
bool expedited_fits(uint8_t type, uint8_t command)
{
    if (command == COS_SDO_DOWNLOAD_EXP)
        return true;
    switch (value_width(type)) {
    case 1: return command == COS_SDO_DOWNLOAD_EXP_1;
    case 2: return command == COS_SDO_DOWNLOAD_EXP_2;
    case 4: return command == COS_SDO_DOWNLOAD_EXP_4;
    default: return false;
    }
}

void forget_transfer() { s.transfer = Transfer{}; }

// The row of the request's object when the service may use it; otherwise
// none, its abort sent. In order: the lookup, the access the service needs
// (`access`, else the abort `denied`), the value's storage.
const CosDicEntry_ts* find_object(uint8_t access, uint8_t denied)
{
    uint8_t status = eCosDict_FAIL_INDEX;
    const CosDicEntry_ts* row = CosDictFindEntry(s.uwIndex, s.ubSubIndex, &status);
    if (row == nullptr) {
        CosSdoResponse(status == eCosDict_FAIL_SUBINDEX ? eCosSdo_ERR_NO_SUB_INDEX : eCosSdo_ERR_NO_OBJECT);
        return nullptr;
    }
    if ((row->ubAttribute & access) == 0) {
        CosSdoResponse(denied);
        return nullptr;
    }
    const bool stored =
        (row->ubAttribute & CoATTR_HANDLER) ? row->tuValue.pfnHandler != nullptr : row->tuValue.pvData != nullptr;
    if (!stored) {
        CosSdoResponse(eCosSdo_ERR_GENERAL);
        return nullptr;
    }
    return row;
}

void expedited_download()
{
    forget_transfer();
    const CosDicEntry_ts* row = find_object(CoATTR_WRITE, eCosSdo_ERR_ACCESS_RO);
    if (row == nullptr)
        return;
    if (row->ubAttribute & CoATTR_HANDLER) {
        CosSdoResponse(row->tuValue.pfnHandler(s.ubSubIndex, s.request[0]));
        return;
    }
    const uint32_t width = value_width(row->ubDataType);
    if (width == 0 || width > 4 || width > row->uwSize) {
        CosSdoResponse(eCosSdo_ERR_ACCESS_UNSUPPORTED);
        return;
    }
    if (!expedited_fits(row->ubDataType, s.request[0])) {
        CosSdoResponse(eCosSdo_ERR_DATATYPE);
        return;
    }
    if (row->ubDataType == CoDT_BOOLEAN && s.request[4] > 1) {
        CosSdoResponse(eCosSdo_ERR_VALUE_RANGE);
        return;
    }
    CosSdoCopyMessageToValue(row->tuValue.pvData, row->ubDataType);
    CosSdoResponse(eCosSdo_WRITE_OK);
}

void initiate_upload()
{
    forget_transfer();
    const CosDicEntry_ts* row = find_object(CoATTR_READ, eCosSdo_ERR_ACCESS_WO);
    if (row == nullptr)
        return;
    s.transfer.uwIndex = s.uwIndex;
    s.transfer.ubSubIndex = s.ubSubIndex;
    if (row->ubAttribute & CoATTR_HANDLER) {
        const CosSdo_e result = row->tuValue.pfnHandler(s.ubSubIndex, COS_SDO_INIT_UPLOAD);
        s.transfer.uploading = result == eCosSdo_READ_SEG_OK;
        CosSdoResponse(result);
        return;
    }
    auto* data = static_cast<uint8_t*>(row->tuValue.pvData);
    // A row whose storage is smaller than its type is never read past.
    if (value_width(row->ubDataType) > row->uwSize) {
        CosSdoResponse(eCosSdo_ERR_ACCESS_UNSUPPORTED);
        return;
    }
    switch (row->ubDataType) {
    case CoDT_BOOLEAN:
    case CoDT_INTEGER8:
    case CoDT_UNSIGNED8:
        CosSdoCopyValueToMessage(data, row->ubDataType);
        CosSdoResponse(eCosSdo_READ1_OK);
        return;
    case CoDT_INTEGER16:
    case CoDT_UNSIGNED16:
        CosSdoCopyValueToMessage(data, row->ubDataType);
        CosSdoResponse(eCosSdo_READ2_OK);
        return;
    case CoDT_INTEGER32:
    case CoDT_UNSIGNED32:
    case CoDT_REAL32:
        CosSdoCopyValueToMessage(data, row->ubDataType);
        CosSdoResponse(eCosSdo_READ4_OK);
        return;
    case CoDT_VISIBLE_STRING: {
        const auto length = static_cast<uint32_t>(strnlen(reinterpret_cast<const char*>(data), row->uwSize));
        if (length > 4) {
            put_u32(&s.answer[4], length);
            CosSdoSegSetup(data, length);
            s.transfer.uploading = true;
            CosSdoResponse(eCosSdo_READ_SEG_OK);
        } else {
            std::memcpy(&s.answer[4], data, length);
            CosSdoResponse(eCosSdo_READ_OK);
        }
        return;
    }
    case CoDT_INTEGER64:
    case CoDT_UNSIGNED64:
        put_u32(&s.answer[4], 8);
        CosSdoSegSetup(data, 8);
        s.transfer.uploading = true;
        CosSdoResponse(eCosSdo_READ_SEG_OK);
        return;
    default: CosSdoResponse(eCosSdo_ERR_ACCESS_UNSUPPORTED); return;
    }
}

void upload_segment()
{
    if (!s.transfer.uploading) {
        s.ubToggle = 0;
        CosSdoResponse(eCosSdo_ERR_COMMAND);
        return;
    }
    if ((s.request[0] & kToggleBit) != s.ubToggle) {
        s.ubToggle = 0;
        CosSdoResponse(eCosSdo_ERR_TOGGLE_BIT);
        return;
    }
    uint8_t command = s.ubToggle;
    s.ubToggle ^= kToggleBit;
    const uint32_t remaining = s.transfer.pubData != nullptr ? s.transfer.ulRemaining : 0;
    if (remaining <= 7) {
        command |= static_cast<uint8_t>((7 - remaining) << 1 | 1);
        s.ubToggle = 0;
        s.transfer.uploading = false;
    }
    const uint32_t n = std::min<uint32_t>(remaining, 7);
    s.answer[0] = command;
    if (n > 0) {
        std::memcpy(&s.answer[1], s.transfer.pubData, n);
        s.transfer.pubData += n;
        s.transfer.ulRemaining -= n;
    }
    send_answer();
}

void initiate_download()
{
    forget_transfer();
    const CosDicEntry_ts* row = find_object(CoATTR_WRITE, eCosSdo_ERR_ACCESS_RO);
    if (row == nullptr)
        return;
    s.transfer.uwIndex = s.uwIndex;
    s.transfer.ubSubIndex = s.ubSubIndex;
    if (row->ubAttribute & CoATTR_HANDLER) {
        const CosSdo_e result = row->tuValue.pfnHandler(s.ubSubIndex, COS_SDO_INIT_DOWNLOAD_SEG);
        if (result == eCosSdo_WRITE_OK) {
            s.transfer.pfnHandler = row->tuValue.pfnHandler;
            s.transfer.open = true;
            s.segmentedDownload = true;
        }
        CosSdoResponse(result);
        return;
    }
    const uint32_t size = get_u32(&s.request[4]);
    const bool text = row->ubDataType == CoDT_VISIBLE_STRING;
    const uint32_t width = text ? (row->uwSize > 0 ? row->uwSize - 1u : 0u) : value_width(row->ubDataType);
    if ((!text && width == 0) || width > row->uwSize || width > kStageSize) {
        CosSdoResponse(eCosSdo_ERR_ACCESS_UNSUPPORTED);
        return;
    }
    if (size > width) {
        CosSdoResponse(eCosSdo_ERR_DATATYPE_HIGH);
        return;
    }
    // A number is written whole or not at all.
    if (!text && size < width) {
        CosSdoResponse(eCosSdo_ERR_DATATYPE_LOW);
        return;
    }
    s.stage.fill(0);
    s.transfer.pubData = s.stage.data();
    s.transfer.ulRemaining = size;
    s.transfer.pvObject = row->tuValue.pvData;
    s.transfer.ubDataType = row->ubDataType;
    s.transfer.ulSize = size;
    s.transfer.open = true;
    s.segmentedDownload = true;
    CosSdoResponse(eCosSdo_WRITE_OK);
}

// The staged bytes into the object, once the last segment has come.
uint8_t commit_download()
{
    Transfer& t = s.transfer;
    if (t.ubDataType == CoDT_BOOLEAN && s.stage[0] > 1)
        return eCosSdo_ERR_VALUE_RANGE;
    auto* object = static_cast<uint8_t*>(t.pvObject);
    std::memcpy(object, s.stage.data(), t.ulSize);
    if (t.ubDataType == CoDT_VISIBLE_STRING)
        object[t.ulSize] = 0;
    return CosSdoSegFinal(s.request[0], t.uwIndex, t.ubSubIndex);
}

void download_segment()
{
    const uint8_t command = (s.request[0] & kToggleBit) ? 0x30 : 0x20;
    Transfer& t = s.transfer;
    if (t.open) {
        if (t.ulRemaining < 8) {
            if (t.pubData != nullptr && t.ulRemaining > 0)
                std::memcpy(t.pubData, &s.request[1], t.ulRemaining);
            t.pubData = nullptr;
            t.ulRemaining = 0;
            t.open = false;
            const uint8_t result = t.pfnHandler != nullptr
                ? static_cast<uint8_t>(t.pfnHandler(t.ubSubIndex, COS_SDO_SEG_DOWNLOAD_END))
                : commit_download();
            if (result != eCosSdo_WRITE_OK) {
                CosSdoResponse(result);
                return;
            }
        } else {
            if (t.pubData != nullptr)
                std::memcpy(t.pubData, &s.request[1], 7);
            t.pubData += 7;
            t.ulRemaining -= 7;
        }
    }
    s.answer = {};
    s.answer[0] = command;
    send_answer();
}

}  // namespace

uint8_t CosSdoInit(uint8_t ubNodeIdV)
{
    s = Server{};
    s.ubNodeId = ubNodeIdV;
    uint8_t sum = 0;
    sum += CpCoreBufferRelease(&tsCanPortG, COS_BUF_SDO_TRM);
    sum += CpCoreBufferRelease(&tsCanPortG, COS_BUF_SDO_RCV);
    sum += CpCoreBufferConfig(&tsCanPortG, COS_BUF_SDO_TRM, 0x580u + ubNodeIdV, CP_MASK_STD_FRAME, CosBufferFormat(),
                              eCP_BUFFER_DIR_TRM);
    sum += CpCoreBufferSetDlc(&tsCanPortG, COS_BUF_SDO_TRM, 8);
    sum += CpCoreBufferConfig(&tsCanPortG, COS_BUF_SDO_RCV, 0x600u + ubNodeIdV, CP_MASK_STD_FRAME, CosBufferFormat(),
                              eCP_BUFFER_DIR_RCV);
    sum += CpCoreBufferSetDlc(&tsCanPortG, COS_BUF_SDO_RCV, 8);
    return sum;
}

void CosSdoMessageHandler()
{
    s.answer = {};
    uint8_t dlc = 0;
    if (CpCoreBufferGetDlc(&tsCanPortG, COS_BUF_SDO_RCV, &dlc) != eCP_ERR_NONE || dlc != 8) {
        CosSdoSendAbort(kAbortGeneral);
        return;
    }
    if (CpCoreBufferGetData(&tsCanPortG, COS_BUF_SDO_RCV, s.request.data(), 0, 8) != eCP_ERR_NONE)
        s.request[0] = 0xFF;
    const uint8_t command = s.request[0];

    // Segments carry data where an initiate carries the multiplexer; an
    // abort during a transfer names the transfer's object.
    const bool segment = command == COS_SDO_UPLOAD_SEG || command == COS_SDO_UPLOAD_SEG_TOGGLE
        || (s.segmentedDownload && command != kClientAbort && command != COS_SDO_INIT_DOWNLOAD_SEG
            && command != COS_SDO_DOWNLOAD_EXP && command != COS_SDO_DOWNLOAD_EXP_1 && command != COS_SDO_DOWNLOAD_EXP_2
            && command != COS_SDO_DOWNLOAD_EXP_3 && command != COS_SDO_DOWNLOAD_EXP_4
            && command != COS_SDO_INIT_UPLOAD);
    if (segment) {
        s.uwIndex = s.transfer.uwIndex;
        s.ubSubIndex = s.transfer.ubSubIndex;
    } else {
        s.uwIndex = static_cast<uint16_t>(s.request[1] | s.request[2] << 8);
        s.ubSubIndex = s.request[3];
    }

    switch (command) {
    case COS_SDO_INIT_DOWNLOAD_SEG:
        s.segmentedDownload = false;
        initiate_download();
        return;
    case COS_SDO_DOWNLOAD_EXP:
    case COS_SDO_DOWNLOAD_EXP_1:
    case COS_SDO_DOWNLOAD_EXP_2:
    case COS_SDO_DOWNLOAD_EXP_3:
    case COS_SDO_DOWNLOAD_EXP_4:
        s.segmentedDownload = false;
        expedited_download();
        return;
    case COS_SDO_INIT_UPLOAD:
        s.segmentedDownload = false;
        s.ubToggle = 0;
        initiate_upload();
        return;
    case COS_SDO_UPLOAD_SEG:
    case COS_SDO_UPLOAD_SEG_TOGGLE:
        s.segmentedDownload = false;
        upload_segment();
        return;
    case kClientAbort:
        // The client gave the transfer up: it ends here, unanswered, and its
        // bytes are not taken for data.
        s.segmentedDownload = false;
        forget_transfer();
        return;
    default:
        if (s.segmentedDownload)
            download_segment();
        else
            CosSdoSendAbort(kAbortCommand);
        return;
    }
}

void CosSdoCopyMessageToValue(void* pvValueV, uint8_t ubDataTypeV)
{
    const uint32_t width = value_width(ubDataTypeV);
    if (pvValueV != nullptr && width > 0 && width <= 4)
        std::memcpy(pvValueV, &s.request[4], width);
}

void CosSdoCopyValueToMessage(const void* pvValueV, uint8_t ubDataTypeV)
{
    const uint32_t width = value_width(ubDataTypeV);
    if (pvValueV == nullptr || width == 0 || width > 4)
        return;
    std::memset(&s.answer[4], 0, 4);
    std::memcpy(&s.answer[4], pvValueV, width);
}

void CosSdoSegSetup(void* pvStoreV, uint32_t ulSizeV)
{
    s.transfer.pubData = static_cast<uint8_t*>(pvStoreV);
    s.transfer.ulRemaining = pvStoreV != nullptr ? ulSizeV : 0;
}

void CosSdoResponse(uint8_t ubResultV)
{
    static constexpr uint8_t uploadCommands[] = {0x42, 0x4F, 0x4B, 0x47, 0x43, 0x41};
    if (ubResultV <= eCosSdo_READ_SEG_OK) {
        s.answer[0] = uploadCommands[ubResultV];
        put_multiplexer();
        send_answer();
    } else if (ubResultV == eCosSdo_WRITE_OK) {
        s.answer = {};
        s.answer[0] = 0x60;
        put_multiplexer();
        send_answer();
    } else if (ubResultV >= eCosSdo_ERR_TOGGLE_BIT && ubResultV != eCosSdo_ERR_DEFER_RESPONSE) {
        CosSdoSendAbort(abort_code(ubResultV));
    }
}

void CosSdoSendAbort(uint32_t ulAbortCodeV)
{
    s.answer = {};
    s.answer[0] = 0x80;
    put_multiplexer();
    put_u32(&s.answer[4], ulAbortCodeV);
    send_answer();
}

uint8_t CosSdoSegFinal(uint8_t ubCommandV, uint16_t uwIndexV, uint8_t ubSubIndexV)
{
    (void)ubCommandV;
    (void)uwIndexV;
    (void)ubSubIndexV;
    return eCosSdo_WRITE_OK;
}
