// Stand-ins for the services of other subsystems that the field layer calls
// before those subsystems exist. Each records its call in NeighbourStubCalls
// so tests can see that the call was made; none of them does the real work.
//
//   CreateMsgLogRecordText, CreateAuditLogRecordText  log record builders
//   ValidateLinearProverQty                          linearisation arithmetic (answers 113)
//   MassMeterConnected                               mass-meter service (false)
//   QVPFieldChanged                                  host link (false)
#include "fields/access/neighbour_services.h"
#include "fields/access/stubs_neighbours.h"

#include <mutex>

namespace {
std::mutex callsMutex;
std::vector<std::string> calls;

void Record(std::string call)
{
    std::lock_guard lock(callsMutex);
    calls.push_back(std::move(call));
}
} // namespace

bool MassMeterConnected = false;
volatile bool QVPFieldChanged = false;

std::vector<std::string> NeighbourStubCalls()
{
    std::lock_guard lock(callsMutex);
    return calls;
}

unsigned CreateMsgLogRecordText(uint8_t type, const char* format, ...)
{
    Record("CreateMsgLogRecordText " + std::to_string(type) + " " + (format ? format : "(null)"));
    return 0;
}

unsigned CreateAuditLogRecordText(const char* format, ...)
{
    Record(std::string("CreateAuditLogRecordText ") + (format ? format : "(null)"));
    return 0;
}

uint8_t ValidateLinearProverQty(double)
{
    Record("ValidateLinearProverQty");
    return 113;
}
