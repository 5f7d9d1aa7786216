// Placeholder of the audit log until its service thread lands: lines are
// accepted and dropped, and there is no file to open.
#include "audit_log.h"

void audit_log_startup() {}
void audit_log_shutdown() {}
unsigned audit_log_add_string(const char*, const char*, const char*) { return 0; }
void audit_log_add_printf(const char*, ...) {}
unsigned audit_log_purge() { return 0; }
unsigned GetAuditLogFile(int* fdAudit)
{
    if (fdAudit)
        *fdAudit = -1;
    return 1;
}
