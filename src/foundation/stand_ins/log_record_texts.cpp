// Stands in for the log record builders (foundation/log/log_record_texts.h):
// the records are composed nowhere and stored nowhere.
#include "foundation/log/log_record_texts.h"

uint8_t CreateMsgLogRecordText(uint8_t, const char*, ...) { return 0; }

uint8_t CreateAuditLogRecordText(const char*, ...) { return 0; }

uint8_t CreateMsgLogRecordQVP(const char*, unsigned, const char*, uint8_t, uint16_t, uint8_t) { return 0; }
