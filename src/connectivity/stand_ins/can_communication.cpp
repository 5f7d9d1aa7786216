// Stands in for the CAN communication (connectivity/can_communication.h):
// nothing is set up, so there is nothing to release; both are traced. No
// frame was ever recorded: the monitors' rows read as empty texts, their read
// indexes run over rows 1 to 10 as the real ones do.
#include "connectivity/can_communication.h"

#include "foundation/stand_ins/stand_in_support.h"

#include <cstring>

namespace {

constexpr int32_t kFirstRow = 1;
constexpr int32_t kLastRow = 10;

int32_t RxIndex = kFirstRow;
int32_t TxIndex = kFirstRow;

int32_t next_row(int32_t& index, char* data)
{
    if (data)
        std::memset(data, 0, kCanMonitorTexts * kCanMonitorTextSize);
    index = index >= kLastRow ? kFirstRow : index + 1;
    return index;
}

}  // namespace

void SetupCANCommunication() { stand_in_trace("SetupCANCommunication"); }

void ShutdownCANCommunication() { stand_in_trace("ShutdownCANCommunication"); }

int32_t GetRxData(char* data) { return next_row(RxIndex, data); }

int32_t GetTxData(char* data) { return next_row(TxIndex, data); }
