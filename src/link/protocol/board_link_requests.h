// The request wrappers of the board link. The I/O board and the sensor boards
// hang on one serial line that only the board link thread talks to; every
// other thread reaches them through a wrapper, which posts its request on the
// thread's queue and waits until the thread has served it. A wrapper's first
// argument, the queue handle, selects the thread; 210 answers a request that
// could not be posted or a board that is off line.
//
// The thread itself sits above the fields (link/services/board_link_thread.h):
// it serves these messages and never takes the field mutex, so a caller that
// holds it may wait here.
#pragma once

#include "foundation/os/event_flags.h"
#include "foundation/os/message_queue.h"
#include "link/protocol/delivery_requests.h"
#include "link/protocol/firmware_requests.h"
#include "link/protocol/link_port.h"

#include <atomic>
#include <cstdint>

// The queue's name; its messages are the addresses of QVP02IOMessage records.
inline constexpr char QVP02IOQueueName[] = "/QVP02IOMessage";

// The request IDs of the board link (and of the register network's thread,
// which serves the same messages).
enum QVP02IOMessageID : uint8_t {
    QVP02IO_SHUTDOWN = 0,
    QVP02IO_OPEN = 1,
    QVP02IO_CLOSE = 2,
    QVP02IO_GET_PRODUCT_INFORMATION = 3,
    QVP02IO_SEND_REQUEST = 4,
    QVP02IO_GET_FIELD = 5,
    QVP02IO_SET_FIELD = 6,
    QVP02IO_ISSUE_COMMAND = 7,
    QVP02IO_GET_DELIVERY_VALUES = 8,
    QVP02IO_SET_DELIVERY_PARAMS = 9,
    QVP02IO_GET_SONDRIX_VALUES = 10,
    QVP02IO_SET_SONDRIX_PARAMS = 11,
    QVP02IO_SET_DIGITAL_OUTPUTS = 12,
    QVP02IO_SET_DOUT_OSCILLATE_TIME = 13,
    QVP02IO_GET_CALIBRATION_PARAMS = 14,
    QVP02IO_SET_CALIBRATION_PARAMS = 15,
    QVP02IO_GET_DELIVERY_PRESETS = 16,
    QVP02IO_SET_DEVICE_ADDR = 17,
    QVP02IO_ACTIVATE_PUMP_AND_PRINT = 18,
    QVP02IO_GET_VCF = 19,
    QVP02IO_GET_SLAVE_STATUS = 20,
    QVP02IO_SET_SLAVE_STATUS = 21,
    QVP02IO_GET_TICKET_DETAILS = 22,
    QVP02IO_MISC_FIRST_TICKET_LINE = 23,
    QVP02IO_MISC_NEXT_TICKET_LINE = 24,
    QVP02IO_SEND_KD7010_IMAGE = 25,
    QVP02IO_ERASE_SPI_FLASH = 26,
    QVP02IO_READ_SPI_FLASH = 27,
    QVP02IO_WRITE_SPI_FLASH = 28,
    QVP02IO_SEND_KD7011_IMAGE = 29,
    QVP02IO_SET_VALVE_CTRL_PARAMS = 30,
};

// Bits of a node's QVP02IOStatus byte.
enum : uint8_t {
    QVP02IO_NODE_ONLINE = 0x01,   // the node answered
    QVP02IO_NODE_UPGRADE = 0x02,  // its firmware version differs from the register's
};

// The bit of the completion event a waiting caller watches.
inline constexpr qv_flag_value_t QVP02IO_SERVED = 0x01;

// The highest node address of a board; the register itself is 251.
inline constexpr uint8_t QVP02IOMaxNode = 250;
// The sensor boards a link open takes along (the records hold one today).
inline constexpr unsigned QVP02IOMaxSensorNodes = 8;

// The firmware version the register expects on its boards.
inline constexpr char QVP02IOBoardVersion[] = "v1.19.00";

// The link settings of the board link: the register's own node, transmit
// enable, no rate search, and the request library's baud index of a port's
// baud code (0 115200, 1 57600, 2 19200, 3 9600, 4 4800, 5 2400, 6 38400).
inline constexpr uint8_t QVP02HostNode = 251;
inline constexpr uint8_t QVP02TxEnable = 1;
inline constexpr bool QVP02BaudSearch = false;
inline constexpr uint8_t QVP02BaudRateIX[7] = {5, 0, 1, 2, 3, 4, 6};

// The register network's records (served by its own thread only).
struct QVRKxTicketDetails;

// The argument records of one request; the member is the request's.
union QVP02IOMessageDetail {
    struct {
        QVPReqThread ReqMsgProcessor;
        uint32_t portNumber;
        uint16_t timeout;
        uint8_t baudRateIX;
        uint8_t maxDevice;
        uint8_t minDevice;
        uint8_t retries;
        uint8_t txEnable;
        bool baudSearch;
        // Filled by the caller from the records: the sensor boards that share
        // the line, whose status follows the open and the close.
        uint8_t numSensorNodes;
        uint8_t sensorNode[QVP02IOMaxSensorNodes];
        // Filled by the thread: a board answered with another firmware version.
        bool versionDiffers;
    } Open;
    struct {
        uint8_t* PID;
        char* name;
    } GetProductInformation;
    struct {
        uint8_t* rxData;
        uint8_t* rxDataLen;
        const uint8_t* txData;
        uint8_t txDataLen;
    } SendRequest;
    struct {
        void* fieldData;
        uint16_t fieldNum;
    } GetField, SetField;
    struct {
        uint8_t command;
    } IssueCommand;
    struct {
        uint8_t newDevice;
    } SetDeviceAddr;
    struct {
        QVRDeliveryValues* DVptr;
        uint32_t registerState;
    } DeliveryValues;
    struct {
        QVRSondrixValues* SVptr;
        uint32_t registerState;
    } SondrixValues;
    struct {
        const QVRDeliveryParams* DPptr;
    } DeliveryParams;
    struct {
        const QVRSondrixParams* SPptr;
    } SondrixParams;
    struct {
        QVRCalibrationParams* CPptr;
    } CalibrationParams;
    struct {
        QVRDeliveryPresets* DPptr;
    } DeliveryPresets;
    struct {
        const QVRDigitalValveParams* VPptr;
    } ValveControlParams;
    struct {
        uint32_t dOutMask;
        uint32_t dOutSetting;
    } DigitalOutputs;
    struct {
        uint8_t dOut;
        int16_t oTime;
    } DOUTOscillateTime;
    struct {
        QVRVCFParams VCFParams;
        double* VCF;
    } GetVCF;
    struct {
        uint32_t* status;
        uint8_t prnStatus;
    } GetSlaveStatus;
    struct {
        uint32_t status;
        uint8_t prnStatus;
    } SetSlaveStatus;
    struct {
        QVRKxTicketDetails* TicketDetails;
    } GetTicketDetails;
    struct {
        char* ticketLine;
        uint8_t* ticketSize;
        uint8_t ticketID;
    } MiscFirstTicketLine;
    struct {
        char* ticketLine;
        uint8_t* ticketSize;
    } MiscNextTicketLine;
    struct {
        const uint8_t* image;
        QVP02PercentFunction PercentFunction;
        uint32_t imageSize;
        uint8_t imageID;
    } SendKD7010Image, SendKD7011Image;
    struct {
        uint32_t SPIaddr;
        uint8_t SPIdevice;
    } EraseSPIFlash;
    struct {
        uint8_t* SPIdata;
        uint32_t SPIaddr;
        uint8_t numBytes;
        uint8_t SPIdevice;
    } ReadSPIFlash, WriteSPIFlash;
};

// One request, owned by the caller until the thread has served it: the
// thread writes rc and then sets QVP02IO_SERVED, its last touch of it.
struct QVP02IOMessage {
    QVP02IOMessageDetail Detail;
    qv_event events;
    uint8_t device;
    uint8_t ID;
    uint8_t rc;
};

// The board link thread's queue; null while there is none.
extern qv_message_handle_t* QVP02IOmh;
// Per node address: QVP02IO_NODE_ONLINE and QVP02IO_NODE_UPGRADE. Indexed by
// any node byte; nodes above 250 are never on line. The bytes are shared by
// the link thread, the polling and every caller, without a lock.
extern std::atomic<uint8_t> QVP02IOStatus[256];
// The firmware transfer of each board image: 0 none, 1 posted or running,
// 2 ended and the board's parameters not yet sent again.
extern std::atomic<uint8_t> KD7010LoadState;
extern std::atomic<uint8_t> KD7011LoadState;
// The progress callbacks of the running transfers.
extern std::atomic<QVP02PercentFunction> KD7010PercentFunction;
extern std::atomic<QVP02PercentFunction> KD7011PercentFunction;
// While set, the next poll result is not copied into the records.
extern std::atomic<bool> SkipPollUpdate;

// Whether a node's online bit is set.
bool QVP02IOOnline(uint8_t node);

// Posts a filled message (ID, device, Detail) and waits until it is served:
// its result, or 210 when the queue is null or the post fails. For the
// wrappers of the layers above (the link open and close).
uint8_t QVP02IOPost(qv_message_handle_t* mh, QVP02IOMessage& msg);

// The wrappers, one per request; the refusals by firmware transfer and the
// node checks are those of the board link.
uint8_t QVPIOGetProductInformation(qv_message_handle_t* mh, uint8_t device, uint8_t* PID, char* name);
// A raw request; an answer "queued" (0x26) is followed by checks until it
// is final. rxData needs room for 255 bytes.
uint8_t QVPIOSendRequest(qv_message_handle_t* mh, uint8_t device, const uint8_t* txData, uint8_t txDataLen,
                         uint8_t* rxData, uint8_t* rxDataLen);
uint8_t QVP02IOMustGetField(qv_message_handle_t* mh, uint8_t device, uint16_t fieldNum, void* fieldData);
// Sets SkipPollUpdate first, so a poll already under way cannot undo it.
uint8_t QVP02IOMustSetField(qv_message_handle_t* mh, uint8_t device, uint16_t fieldNum, void* fieldData);
// command 0 run, 1 pause, 2 end.
uint8_t QVP02IOIssueCommand(qv_message_handle_t* mh, uint8_t device, uint8_t command);
// Both send the register-state word of IOBoardDataRW as it is now, which the
// caller hands in.
uint8_t QVP02IOMustGetDeliveryValues(qv_message_handle_t* mh, uint8_t device, uint32_t registerState,
                                     QVRDeliveryValues* DVptr);
uint8_t QVP02IOMustGetSondrixValues(qv_message_handle_t* mh, uint8_t device, uint32_t registerState,
                                    QVRSondrixValues* SVptr);
// On success the field layer's Clear All mark is cleared by the caller
// (fields/access/record_reset.h): this layer lies below it.
uint8_t QVP02IOMustSetDeliveryParams(qv_message_handle_t* mh, uint8_t device, const QVRDeliveryParams* DPptr);
uint8_t QVP02IOMustSetSondrixParams(qv_message_handle_t* mh, uint8_t device, const QVRSondrixParams* SPptr);
// Sends the outputs under dOutMask unless they equal *lastDOutSetting there;
// *lastDOutSetting follows every successful send.
uint8_t QVP02IOMustSetDigitalOutputs(qv_message_handle_t* mh, uint8_t device, uint32_t dOutMask, uint32_t dOutSetting,
                                     uint32_t* lastDOutSetting);
uint8_t QVP02IOMustSetDOUTOscillateTime(qv_message_handle_t* mh, uint8_t device, uint8_t dOut, int16_t oTime);
uint8_t QVP02IOMustGetCalibrationParams(qv_message_handle_t* mh, uint8_t device, QVRCalibrationParams* CPptr);
uint8_t QVP02IOMustSetCalibrationParams(qv_message_handle_t* mh, uint8_t device, QVRCalibrationParams* CPptr);
uint8_t QVP02IOMustGetDeliveryPresets(qv_message_handle_t* mh, uint8_t device, QVRDeliveryPresets* DPptr);
uint8_t QVP02IOSetDeviceAddr(qv_message_handle_t* mh, uint8_t device, uint8_t newDevice);
uint8_t QVP02IOActivatePumpAndPrint(qv_message_handle_t* mh, uint8_t device);
uint8_t QVP02IOMustGetVCF(qv_message_handle_t* mh, uint8_t device, uint8_t compType, double baseTemp, double compParam,
                          double temp, uint8_t tempUOM, double* VCF);
uint8_t QVP02IOMustSetValveCtrlParams(qv_message_handle_t* mh, uint8_t device, const QVRDigitalValveParams* CPptr);
// The register network's requests; only its own thread serves them.
uint8_t QVP02IOMustGetSlaveStatus(qv_message_handle_t* mh, uint8_t device, uint8_t prnStatus, uint32_t* status);
uint8_t QVP02IOMustSetSlaveStatus(qv_message_handle_t* mh, uint8_t device, uint8_t prnStatus, uint32_t status);
uint8_t QVP02IOMustGetTicketDetails(qv_message_handle_t* mh, uint8_t device, QVRKxTicketDetails* TicketDetails);
uint8_t QVP02IOMiscFirstTicketLine(qv_message_handle_t* mh, uint8_t device, uint8_t ticketID, uint8_t* ticketSize,
                                   char* ticketLine);
uint8_t QVP02IOMiscNextTicketLine(qv_message_handle_t* mh, uint8_t device, uint8_t* ticketSize, char* ticketLine);
// The firmware images go without waiting: 0 once posted, the transfer's end
// shows in the load state and the progress callback.
uint8_t QVP02IOSendKD7010Image(qv_message_handle_t* mh, uint8_t device, uint8_t imageID,
                               QVP02PercentFunction PercentFunction);
uint8_t QVP02IOSendKD7011Image(qv_message_handle_t* mh, uint8_t device, uint8_t imageID,
                               QVP02PercentFunction PercentFunction);
uint8_t QVP02IOEraseSPIFlash(qv_message_handle_t* mh, uint8_t device, uint8_t SPIdevice, uint32_t SPIaddr);
uint8_t QVP02IOReadSPIFlash(qv_message_handle_t* mh, uint8_t device, uint8_t SPIdevice, uint32_t SPIaddr,
                            uint8_t numBytes, uint8_t* SPIdata);
uint8_t QVP02IOWriteSPIFlash(qv_message_handle_t* mh, uint8_t device, uint8_t SPIdevice, uint32_t SPIaddr,
                             uint8_t numBytes, uint8_t* SPIdata);
