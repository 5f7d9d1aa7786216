// The board link's request wrappers: each fills a message on the caller's
// stack, posts its address and waits for the thread to serve it. The refusals
// below are made here, before anything is posted: a missing queue, and a
// firmware transfer that the request could disturb.
#include "link/protocol/board_link_requests.h"

#include <cstring>

// A wrapper handed this pointer while it is null posts nothing.
qv_message_handle_t* QVP02IOmh = nullptr;
std::atomic<uint8_t> QVP02IOStatus[256] = {};
std::atomic<uint8_t> KD7010LoadState{0};
std::atomic<uint8_t> KD7011LoadState{0};
// Filled by post_image from the caller's argument; null is a valid value and means that no
// progress is reported.
std::atomic<QVP02PercentFunction> KD7010PercentFunction{nullptr};
std::atomic<QVP02PercentFunction> KD7011PercentFunction{nullptr};
std::atomic<bool> SkipPollUpdate{false};

namespace {

// Serves both as the answer of a refusal and as the starting rc of a message, so a caller cannot
// tell a refused request from one the thread left without a result.
constexpr uint8_t kNotServed = 210;

// The load states also take the value 2, which has no name here: the transfer has ended but the
// board's parameters have not gone out again. It is neither idle nor running, and that is where
// the Running and Any rules differ.
enum : uint8_t { kLoadIdle = 0, kLoadRunning = 1 };

// When a firmware transfer refuses a wrapper: never, while either image is
// posted or running, or while either has not yet gone back to idle.
enum class Refused { Never, Running, Any };

// Looks at both images whichever board the request is for. With KD7010LoadState 2 and
// KD7011LoadState 0, Running gives false and the request goes out, while Any gives true and holds
// it back.
bool refused(Refused rule)
{
    switch (rule) {
    case Refused::Never: return false;
    case Refused::Running: return KD7010LoadState == kLoadRunning || KD7011LoadState == kLoadRunning;
    case Refused::Any: return KD7010LoadState != kLoadIdle || KD7011LoadState != kLoadIdle;
    }
    // Each enumerator returns inside the switch, so this is reached only by a value outside the
    // enum, and such a rule refuses.
    return true;
}

// Fills the common part of a message; the caller fills its Detail member.
QVP02IOMessage message(QVP02IOMessageID id, uint8_t device)
{
    QVP02IOMessage msg;
    // Clears the whole union, so a member that the request's fill leaves alone reads as zero or
    // null in the thread. The completion event is not touched here; QVP02IOPost sets it up.
    std::memset(&msg.Detail, 0, sizeof msg.Detail);
    msg.ID = id;
    msg.device = device;
    msg.rc = kNotServed;
    return msg;
}

// The wrapper pattern: refuse, or post and wait. fill sets the Detail member.
template <typename Fill>
uint8_t request(qv_message_handle_t* mh, Refused rule, QVP02IOMessageID id, uint8_t device, Fill fill)
{
    // Tested before the message is built, so fill does not run for a refused request.
    if (mh == nullptr || refused(rule))
        return kNotServed;
    // The message lives in this stack frame while the thread works on it through its address. That
    // holds because QVP02IOPost does not return before the request is served; a wrapper that
    // returned earlier would leave the thread with a dangling address.
    QVP02IOMessage msg = message(id, device);
    fill(msg.Detail);
    return QVP02IOPost(mh, msg);
}

// A firmware image goes in a message that outlives the wrapper: nobody waits
// for it, and the thread reads it while the transfer runs.
uint8_t post_image(qv_message_handle_t* mh, QVP02IOMessage& msg, std::atomic<uint8_t>& loadState,
                   std::atomic<QVP02PercentFunction>& percent, QVP02IOMessageID id, uint8_t device, uint8_t imageID,
                   QVP02PercentFunction PercentFunction)
{
    msg = message(id, device);
    // Both members have the same struct type, so the conditional yields a reference into
    // msg.Detail and the assignments below land in the message itself, not in a copy.
    auto& detail = id == QVP02IO_SEND_KD7010_IMAGE ? msg.Detail.SendKD7010Image : msg.Detail.SendKD7011Image;
    // The image itself is the thread's to find: it is built into the layer
    // that owns the transfer.
    detail.image = nullptr;
    detail.imageSize = 0;
    detail.imageID = imageID;
    detail.PercentFunction = PercentFunction;
    // Set before the post, because the thread may take the message at once; setting it afterwards
    // could overwrite a state the transfer had already moved on to. From here on the Running and
    // Any rules refuse other requests.
    loadState = kLoadRunning;
    percent = PercentFunction;
    if (PercentFunction)
        PercentFunction(0);
    // What goes into the queue is the pointer's own bytes, not the record, hence the address of a
    // pointer and its size.
    QVP02IOMessage* address = &msg;
    if (mh == nullptr || !qv_message_send(mh, &address, sizeof address)) {
        // Nothing was posted, so no transfer will ever move the state on; left at running, it
        // would keep refusing requests. The callback has already been called with 0 by then.
        loadState = kLoadIdle;
        return kNotServed;
    }
    return 0;
}

// One lasting record per image, so the two transfers do not share a message. A record may be
// refilled only while its load state is idle, which its wrapper checks before calling post_image.
QVP02IOMessage KD7010ImageMessage;
QVP02IOMessage KD7011ImageMessage;

}  // namespace

// Tests the online bit alone: a status of 0x03 gives true, while 0x02, the upgrade bit by itself,
// gives false.
bool QVP02IOOnline(uint8_t node) { return (QVP02IOStatus[node] & QVP02IO_NODE_ONLINE) != 0; }

uint8_t QVP02IOPost(qv_message_handle_t* mh, QVP02IOMessage& msg)
{
    // Repeats the test made in request, since the layers above also call this function directly
    // with messages of their own.
    if (mh == nullptr)
        return kNotServed;
    // The event must be ready before the address is posted, as the thread may serve the message
    // and set the bit before the send even returns. If the setup fails, nothing has been posted
    // and there is nothing to destroy.
    if (!qv_event_init(&msg.events))
        return kNotServed;
    QVP02IOMessage* address = &msg;
    uint8_t rc = kNotServed;
    // The wait belongs inside this branch: after a failed send nobody would set the served bit,
    // and the caller would wait for it in vain.
    if (qv_message_send(mh, &address, sizeof address)) {
        (void)qv_event_wait(&msg.events, QVP02IO_SERVED, QV_EVENT_WAIT_ANY);
        // Read only after the wait, because until the served bit is set the record belongs to the
        // thread, which writes rc just before setting it.
        rc = msg.rc;
    }
    (void)qv_event_destroy(&msg.events);
    return rc;
}

uint8_t QVPIOGetProductInformation(qv_message_handle_t* mh, uint8_t device, uint8_t* PID, char* name)
{
    // Goes out even during a firmware transfer, unlike the field and delivery requests below.
    return request(mh, Refused::Never, QVP02IO_GET_PRODUCT_INFORMATION, device, [&](QVP02IOMessageDetail& d) {
        d.GetProductInformation.PID = PID;
        d.GetProductInformation.name = name;
    });
}

uint8_t QVPIOSendRequest(qv_message_handle_t* mh, uint8_t device, const uint8_t* txData, uint8_t txDataLen,
                         uint8_t* rxData, uint8_t* rxDataLen)
{
    // Only the pointers travel in the message, so the caller's buffers and the length byte behind
    // rxDataLen must stay valid until the call returns.
    return request(mh, Refused::Never, QVP02IO_SEND_REQUEST, device, [&](QVP02IOMessageDetail& d) {
        d.SendRequest.txData = txData;
        d.SendRequest.txDataLen = txDataLen;
        d.SendRequest.rxData = rxData;
        d.SendRequest.rxDataLen = rxDataLen;
    });
}

uint8_t QVP02IOMustGetField(qv_message_handle_t* mh, uint8_t device, uint16_t fieldNum, void* fieldData)
{
    // Reading a field is allowed again as soon as the transfer has ended (state 2), whereas
    // setting one waits for idle.
    return request(mh, Refused::Running, QVP02IO_GET_FIELD, device, [&](QVP02IOMessageDetail& d) {
        d.GetField.fieldNum = fieldNum;
        d.GetField.fieldData = fieldData;
    });
}

uint8_t QVP02IOMustSetField(qv_message_handle_t* mh, uint8_t device, uint16_t fieldNum, void* fieldData)
{
    // The same test that request makes, done first so that a refused call leaves SkipPollUpdate
    // alone and does not cost the records a poll result for nothing.
    if (mh == nullptr || refused(Refused::Any))
        return kNotServed;
    SkipPollUpdate = true;
    return request(mh, Refused::Any, QVP02IO_SET_FIELD, device, [&](QVP02IOMessageDetail& d) {
        d.SetField.fieldNum = fieldNum;
        d.SetField.fieldData = fieldData;
    });
}

uint8_t QVP02IOIssueCommand(qv_message_handle_t* mh, uint8_t device, uint8_t command)
{
    // Held back in state 2 as well, so a command waits until the board's parameters have been sent
    // again after a transfer.
    return request(mh, Refused::Any, QVP02IO_ISSUE_COMMAND, device,
                   [&](QVP02IOMessageDetail& d) { d.IssueCommand.command = command; });
}

uint8_t QVP02IOMustGetDeliveryValues(qv_message_handle_t* mh, uint8_t device, uint32_t registerState,
                                     QVRDeliveryValues* DVptr)
{
    return request(mh, Refused::Any, QVP02IO_GET_DELIVERY_VALUES, device, [&](QVP02IOMessageDetail& d) {
        d.DeliveryValues.DVptr = DVptr;
        // Taken by value at the time of the call; a change of the register state while the message
        // waits in the queue does not reach it.
        d.DeliveryValues.registerState = registerState;
    });
}

uint8_t QVP02IOMustGetSondrixValues(qv_message_handle_t* mh, uint8_t device, uint32_t registerState,
                                    QVRSondrixValues* SVptr)
{
    return request(mh, Refused::Any, QVP02IO_GET_SONDRIX_VALUES, device, [&](QVP02IOMessageDetail& d) {
        d.SondrixValues.SVptr = SVptr;
        d.SondrixValues.registerState = registerState;
    });
}

uint8_t QVP02IOMustSetDeliveryParams(qv_message_handle_t* mh, uint8_t device, const QVRDeliveryParams* DPptr)
{
    // The Running rule lets this through in state 2, the very state that waits for the board's
    // parameters to be sent again; under Any the request would be refused just when it is needed.
    return request(mh, Refused::Running, QVP02IO_SET_DELIVERY_PARAMS, device,
                   [&](QVP02IOMessageDetail& d) { d.DeliveryParams.DPptr = DPptr; });
}

uint8_t QVP02IOMustSetSondrixParams(qv_message_handle_t* mh, uint8_t device, const QVRSondrixParams* SPptr)
{
    return request(mh, Refused::Running, QVP02IO_SET_SONDRIX_PARAMS, device,
                   [&](QVP02IOMessageDetail& d) { d.SondrixParams.SPptr = SPptr; });
}

uint8_t QVP02IOMustSetDigitalOutputs(qv_message_handle_t* mh, uint8_t device, uint32_t dOutMask, uint32_t dOutSetting,
                                     uint32_t* lastDOutSetting)
{
    // Without a last setting the complement stands in for it, so every output under the mask
    // counts as changed and the request is sent.
    const uint32_t last = lastDOutSetting ? *lastDOutSetting : ~dOutSetting;
    // With last 0101, dOutSetting 0011 and mask 0010, the difference under the mask is 0010, so
    // the request goes out and the stored setting becomes 0111. With mask 0100 the difference is
    // 0100 and it becomes 0001. An empty mask or equal outputs give 0 here, before the queue and
    // the load states are looked at.
    if (((last ^ dOutSetting) & dOutMask) == 0)
        return 0;
    const uint8_t rc = request(mh, Refused::Any, QVP02IO_SET_DIGITAL_OUTPUTS, device, [&](QVP02IOMessageDetail& d) {
        d.DigitalOutputs.dOutMask = dOutMask;
        d.DigitalOutputs.dOutSetting = dOutSetting;
    });
    // Only the outputs under the mask were sent; the others keep their last
    // setting, whatever dOutSetting holds there.
    if (rc == 0 && lastDOutSetting)
        *lastDOutSetting = (*lastDOutSetting & ~dOutMask) | (dOutSetting & dOutMask);
    // After a failure the last setting is unchanged, so the next call with the same outputs still
    // sees a difference and sends them again.
    return rc;
}

uint8_t QVP02IOMustSetDOUTOscillateTime(qv_message_handle_t* mh, uint8_t device, uint8_t dOut, int16_t oTime)
{
    return request(mh, Refused::Any, QVP02IO_SET_DOUT_OSCILLATE_TIME, device, [&](QVP02IOMessageDetail& d) {
        d.DOUTOscillateTime.dOut = dOut;
        d.DOUTOscillateTime.oTime = oTime;
    });
}

uint8_t QVP02IOMustGetCalibrationParams(qv_message_handle_t* mh, uint8_t device, QVRCalibrationParams* CPptr)
{
    return request(mh, Refused::Any, QVP02IO_GET_CALIBRATION_PARAMS, device,
                   [&](QVP02IOMessageDetail& d) { d.CalibrationParams.CPptr = CPptr; });
}

uint8_t QVP02IOMustSetCalibrationParams(qv_message_handle_t* mh, uint8_t device, QVRCalibrationParams* CPptr)
{
    // Uses the same Detail member as the get request; the message ID alone tells whether the
    // record behind CPptr is to be filled or sent.
    return request(mh, Refused::Any, QVP02IO_SET_CALIBRATION_PARAMS, device,
                   [&](QVP02IOMessageDetail& d) { d.CalibrationParams.CPptr = CPptr; });
}

uint8_t QVP02IOMustGetDeliveryPresets(qv_message_handle_t* mh, uint8_t device, QVRDeliveryPresets* DPptr)
{
    return request(mh, Refused::Any, QVP02IO_GET_DELIVERY_PRESETS, device,
                   [&](QVP02IOMessageDetail& d) { d.DeliveryPresets.DPptr = DPptr; });
}

uint8_t QVP02IOSetDeviceAddr(qv_message_handle_t* mh, uint8_t device, uint8_t newDevice)
{
    // The message is addressed to the board's present node, and the new address travels as its
    // argument. QVP02IOStatus is not changed here for either address.
    return request(mh, Refused::Any, QVP02IO_SET_DEVICE_ADDR, device,
                   [&](QVP02IOMessageDetail& d) { d.SetDeviceAddr.newDevice = newDevice; });
}

uint8_t QVP02IOActivatePumpAndPrint(qv_message_handle_t* mh, uint8_t device)
{
    // This request has no arguments, so the fill is empty and Detail stays zeroed.
    return request(mh, Refused::Any, QVP02IO_ACTIVATE_PUMP_AND_PRINT, device, [](QVP02IOMessageDetail&) {});
}

uint8_t QVP02IOMustGetVCF(qv_message_handle_t* mh, uint8_t device, uint8_t compType, double baseTemp, double compParam,
                          double temp, uint8_t tempUOM, double* VCF)
{
    return request(mh, Refused::Any, QVP02IO_GET_VCF, device, [&](QVP02IOMessageDetail& d) {
        // The parameters are copied into the message; only the result goes through a pointer, so
        // VCF is the one piece of caller memory involved.
        d.GetVCF.VCFParams.compType = compType;
        d.GetVCF.VCFParams.baseTemp = baseTemp;
        d.GetVCF.VCFParams.compParam = compParam;
        d.GetVCF.VCFParams.temp = temp;
        d.GetVCF.VCFParams.tempUOM = tempUOM;
        d.GetVCF.VCF = VCF;
    });
}

uint8_t QVP02IOMustSetValveCtrlParams(qv_message_handle_t* mh, uint8_t device, const QVRDigitalValveParams* CPptr)
{
    // Follows the Running rule like the delivery and Sondrix parameters, so it too can be sent in
    // state 2.
    return request(mh, Refused::Running, QVP02IO_SET_VALVE_CTRL_PARAMS, device,
                   [&](QVP02IOMessageDetail& d) { d.ValveControlParams.VPptr = CPptr; });
}

uint8_t QVP02IOMustGetSlaveStatus(qv_message_handle_t* mh, uint8_t device, uint8_t prnStatus, uint32_t* status)
{
    return request(mh, Refused::Any, QVP02IO_GET_SLAVE_STATUS, device, [&](QVP02IOMessageDetail& d) {
        d.GetSlaveStatus.status = status;
        d.GetSlaveStatus.prnStatus = prnStatus;
    });
}

uint8_t QVP02IOMustSetSlaveStatus(qv_message_handle_t* mh, uint8_t device, uint8_t prnStatus, uint32_t status)
{
    // Here status is a value inside the message, while the get request carries a pointer to
    // receive it; the two use separate Detail members, and the ID must match the one filled.
    return request(mh, Refused::Any, QVP02IO_SET_SLAVE_STATUS, device, [&](QVP02IOMessageDetail& d) {
        d.SetSlaveStatus.status = status;
        d.SetSlaveStatus.prnStatus = prnStatus;
    });
}

uint8_t QVP02IOMustGetTicketDetails(qv_message_handle_t* mh, uint8_t device, QVRKxTicketDetails* TicketDetails)
{
    return request(mh, Refused::Any, QVP02IO_GET_TICKET_DETAILS, device,
                   [&](QVP02IOMessageDetail& d) { d.GetTicketDetails.TicketDetails = TicketDetails; });
}

uint8_t QVP02IOMiscFirstTicketLine(qv_message_handle_t* mh, uint8_t device, uint8_t ticketID, uint8_t* ticketSize,
                                   char* ticketLine)
{
    return request(mh, Refused::Any, QVP02IO_MISC_FIRST_TICKET_LINE, device, [&](QVP02IOMessageDetail& d) {
        d.MiscFirstTicketLine.ticketID = ticketID;
        d.MiscFirstTicketLine.ticketSize = ticketSize;
        d.MiscFirstTicketLine.ticketLine = ticketLine;
    });
}

uint8_t QVP02IOMiscNextTicketLine(qv_message_handle_t* mh, uint8_t device, uint8_t* ticketSize, char* ticketLine)
{
    // Carries no ticket ID, unlike the first-line request, so a caller cannot choose the ticket
    // here.
    return request(mh, Refused::Any, QVP02IO_MISC_NEXT_TICKET_LINE, device, [&](QVP02IOMessageDetail& d) {
        d.MiscNextTicketLine.ticketSize = ticketSize;
        d.MiscNextTicketLine.ticketLine = ticketLine;
    });
}

uint8_t QVP02IOSendKD7010Image(qv_message_handle_t* mh, uint8_t device, uint8_t imageID,
                               QVP02PercentFunction PercentFunction)
{
    // Needs both load states idle, so this image is not posted while the other one is being
    // transferred or is in state 2.
    if (mh == nullptr || refused(Refused::Any))
        return kNotServed;
    return post_image(mh, KD7010ImageMessage, KD7010LoadState, KD7010PercentFunction, QVP02IO_SEND_KD7010_IMAGE, device,
                      imageID, PercentFunction);
}

uint8_t QVP02IOSendKD7011Image(qv_message_handle_t* mh, uint8_t device, uint8_t imageID,
                               QVP02PercentFunction PercentFunction)
{
    if (mh == nullptr || KD7011LoadState != kLoadIdle)
        return kNotServed;
    // PercentFunction is first called with 0 on the caller's own thread, before this returns, so
    // it must not rely on a lock the caller would have to release first.
    return post_image(mh, KD7011ImageMessage, KD7011LoadState, KD7011PercentFunction, QVP02IO_SEND_KD7011_IMAGE, device,
                      imageID, PercentFunction);
}

uint8_t QVP02IOEraseSPIFlash(qv_message_handle_t* mh, uint8_t device, uint8_t SPIdevice, uint32_t SPIaddr)
{
    return request(mh, Refused::Any, QVP02IO_ERASE_SPI_FLASH, device, [&](QVP02IOMessageDetail& d) {
        d.EraseSPIFlash.SPIdevice = SPIdevice;
        d.EraseSPIFlash.SPIaddr = SPIaddr;
    });
}

uint8_t QVP02IOReadSPIFlash(qv_message_handle_t* mh, uint8_t device, uint8_t SPIdevice, uint32_t SPIaddr,
                            uint8_t numBytes, uint8_t* SPIdata)
{
    // The length is a single byte, so one call cannot ask for more than 255 bytes; SPIdata needs
    // room for numBytes.
    return request(mh, Refused::Any, QVP02IO_READ_SPI_FLASH, device, [&](QVP02IOMessageDetail& d) {
        d.ReadSPIFlash.SPIdevice = SPIdevice;
        d.ReadSPIFlash.SPIaddr = SPIaddr;
        d.ReadSPIFlash.numBytes = numBytes;
        d.ReadSPIFlash.SPIdata = SPIdata;
    });
}

uint8_t QVP02IOWriteSPIFlash(qv_message_handle_t* mh, uint8_t device, uint8_t SPIdevice, uint32_t SPIaddr,
                             uint8_t numBytes, uint8_t* SPIdata)
{
    // SPIdata is the source here, though it has the same non-const type as in the read request,
    // whose record layout it shares. It must stay unchanged until the call returns, since the
    // thread reads it through the pointer.
    return request(mh, Refused::Any, QVP02IO_WRITE_SPI_FLASH, device, [&](QVP02IOMessageDetail& d) {
        d.WriteSPIFlash.SPIdevice = SPIdevice;
        d.WriteSPIFlash.SPIaddr = SPIaddr;
        d.WriteSPIFlash.numBytes = numBytes;
        d.WriteSPIFlash.SPIdata = SPIdata;
    });
}
