// The audit log of weights-and-measures changes: lines go through a pipe to
// a service thread that appends them to /root/Audit_Log/Audit_Log.log and
// keeps the MD5 sidecar beside it.
#pragma once

void audit_log_startup();
void audit_log_shutdown();
// "%s, %s, %s" of the name, the old and the new value text; 0 or 1.
unsigned audit_log_add_string(const char* name, const char* old_value, const char* new_value);
void audit_log_add_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Trims the log to its last 1000 lines; 0 or 1.
unsigned audit_log_purge();
// Opens the audit log read-only into *fdAudit; 0, or 1 with *fdAudit = -1.
unsigned GetAuditLogFile(int* fdAudit);
