// The master's link thread "QVP02KxThread": the only user of the request
// library's handle on the network's line. It serves the messages that the
// board link's wrappers post on the network's queue, one at a time in the
// order posted: the network's own requests (20-24) from the polling, and the
// open, close, relayed raw requests and field and command requests of the
// board link's design. Unlike the board link it keeps no node's on-line
// state: a slave that did not answer is asked again the next time.
#include "link/services/board_link_thread.h"
#include "link/services/register_network_internal.h"

#include "foundation/os/threads.h"
#include "link/protocol/network_requests.h"
#include "link/protocol/request_library.h"

namespace kxnet_detail {

std::atomic<bool> QVP02KxShutdown{false};

}  // namespace kxnet_detail

using namespace kxnet_detail;

namespace {

constexpr uint8_t kRefused = 87;
constexpr uint8_t kBadNode = 202;
constexpr uint16_t kNoHandle = 65535;
constexpr uint8_t kMaxNode = 250;
// Mode 1 of the request library: a queued answer is followed by checks.
constexpr uint8_t kWaitForAnswer = 1;

std::atomic<uint16_t> hQVP02Kxix{kNoHandle};

uint8_t serve(QVP02IOMessage& m)
{
    const uint8_t d = m.device;
    const uint16_t ix = hQVP02Kxix;
    auto& x = m.Detail;
    uint8_t devStatus = 0;
    switch (m.ID) {
    case QVP02IO_OPEN: {
        const auto& o = x.Open;
        uint16_t opened = kNoHandle;
        const uint8_t rc = QVP02Open(d, o.portNumber, o.baudRateIX, o.txEnable, o.timeout, o.retries, o.baudSearch,
                                     o.ReqMsgProcessor, o.minDevice, o.maxDevice, &opened);
        if (rc == 0)
            hQVP02Kxix = opened;
        return rc;
    }
    case QVP02IO_CLOSE: {
        const uint8_t rc = QVP02Close(ix);
        hQVP02Kxix = kNoHandle;
        return rc;
    }
    case QVP02IO_GET_PRODUCT_INFORMATION: return QVP02IOServeProductInformation(ix, m);
    case QVP02IO_SEND_REQUEST: return QVP02IOServeRawRequest(ix, m);
    case QVP02IO_GET_FIELD:
        return QVP02MustGetField(ix, d, x.GetField.fieldNum, x.GetField.fieldData, &devStatus, nullptr, nullptr);
    case QVP02IO_SET_FIELD:
        return QVP02MustSetField(ix, d, x.SetField.fieldNum, x.SetField.fieldData, &devStatus, nullptr, nullptr);
    case QVP02IO_ISSUE_COMMAND: return QVP02IssueCommand(ix, d, x.IssueCommand.command, kWaitForAnswer);
    case QVP02IO_SET_DEVICE_ADDR: return QVP02SetDeviceAddr(ix, d, x.SetDeviceAddr.newDevice, kWaitForAnswer);
    case QVP02IO_ACTIVATE_PUMP_AND_PRINT: return QVP02ActivatePumpAndPrint(ix, d, kWaitForAnswer);
    case QVP02IO_GET_VCF: return QVP02MustGetVCF(ix, d, &x.GetVCF.VCFParams, x.GetVCF.VCF, nullptr, nullptr);
    case QVP02IO_GET_SLAVE_STATUS:
        return QVP02KxMustGetSlaveStatus(ix, d, x.GetSlaveStatus.prnStatus, x.GetSlaveStatus.status, nullptr, nullptr);
    case QVP02IO_SET_SLAVE_STATUS:
        return QVP02KxMustSetSlaveStatus(ix, d, x.SetSlaveStatus.prnStatus, x.SetSlaveStatus.status, nullptr, nullptr);
    case QVP02IO_GET_TICKET_DETAILS:
        return QVP02KxMustGetTicketDetails(ix, d, x.GetTicketDetails.TicketDetails, nullptr, nullptr);
    case QVP02IO_MISC_FIRST_TICKET_LINE:
        return QVP02KxMiscFirstTicketLine(ix, d, x.MiscFirstTicketLine.ticketID, x.MiscFirstTicketLine.ticketSize,
                                          x.MiscFirstTicketLine.ticketLine, kWaitForAnswer);
    case QVP02IO_MISC_NEXT_TICKET_LINE:
        return QVP02KxMiscNextTicketLine(ix, d, x.MiscNextTicketLine.ticketSize, x.MiscNextTicketLine.ticketLine,
                                         kWaitForAnswer);
    default:
        // The boards' requests have no place on the network's line.
        return kRefused;
    }
}

void handle(QVP02IOMessage& m)
{
    const bool linkRequest = m.ID == QVP02IO_OPEN || m.ID == QVP02IO_CLOSE;
    if (QVP02KxShutdown)
        m.rc = kRefused;
    else if (!linkRequest && (m.device < 1 || m.device > kMaxNode))
        m.rc = kBadNode;
    else
        m.rc = serve(m);
}

}  // namespace

namespace kxnet_detail {

uint16_t QVP02KxHandle() { return hQVP02Kxix; }

void* QVP02KxThread(void*)
{
    QVP02IOServeQueue(QVP02Kxmh, handle);
    (void)qv_event_setbits(&QVRKxNetEvent, kLinkThreadStopped);
    qv_thread_exit(qv_thread_self());
    return nullptr;
}

}  // namespace kxnet_detail
