// The write of a field: SetFieldValue dispatches to the field's setter under
// DBmutex and, for a field whose catalogue row says so, logs the change: the
// value's screen text before and after, in the message log, and for a field
// of security class 3 changed in calibration mode in the audit log as well. It sits above both the reads (field_access.cpp) and the text forms
// (field_text.cpp) it renders the values with.
#include "fields/access/field_access.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "fields/access/field_catalogue.h"
#include "fields/access/field_text.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/audit_log.h"
#include "foundation/log/log_record_texts.h"
#include "foundation/log/message_log.h"

namespace {

// The change log renders old and new values at the longest text of a value.
constexpr uint16_t ValueTextLength = FieldTextLength;

// Renders the current value of a field for the change log: its text, or
// "<which> rc=<code>" when it cannot be read.
uint8_t RenderForLog(uint16_t fieldNum, const char* which, char (&text)[ValueTextLength + 1])
{
    FieldStorage value{};
    const uint8_t rc = GetFieldValue(fieldNum, &value, false);
    if (rc == fieldrc::Ok)
        (void)FieldValueToText(fieldNum, RawValueCurrent, &value, ValueTextLength, ScreenText, text);
    else
        std::snprintf(text, sizeof text, "%s rc=%u", which, static_cast<unsigned>(rc));
    return rc;
}

bool InCalibrationMode()
{
    std::lock_guard lock(DBmutex);
    return (IOBoardDataRW.registerState & REG_CALIBRATION_MODE) != 0;
}

void LogChange(uint16_t fieldNum, const FieldCatalogueEntry& entry, const char* oldText, const char* newText)
{
    char name[128];
    const uint8_t rc = GetFieldName(fieldNum, name, sizeof name);
    if (rc != fieldrc::Ok)
        std::snprintf(name, sizeof name, "%hu rc=%u", fieldNum, static_cast<unsigned>(rc));
    message_log_add_param_printf("%s, %s, %s", name, oldText, newText);
    CreateMsgLogRecordText(5, "%s, %s, %s", name, oldText, newText);
    if (entry.security == 3 && InCalibrationMode()) {
        (void)audit_log_add_string(name, oldText, newText);
        CreateAuditLogRecordText("%s: %s => %s", name, oldText, newText);
    }
}

}  // namespace

uint8_t SetFieldValue(uint16_t fieldNum, void* value, bool writeToDB, bool sdk)
{
    uint8_t rc = fieldrc::Ok;
    const FieldCatalogueEntry* entry = LookupCatalogueEntry(fieldNum, false, &rc);
    if (entry == nullptr)
        return rc;
    if (value == nullptr)
        return fieldrc::NullPointer;

    bool logged = false;
    if (GetFieldLog(fieldNum, &logged) != fieldrc::Ok)
        logged = false;
    char oldText[ValueTextLength + 1] = "";
    uint8_t oldRc = fieldrc::Ok;
    if (logged)
        oldRc = RenderForLog(fieldNum, "old", oldText);

    if (entry->set == nullptr) {
        rc = fieldrc::NotUsed;  // no setter entered yet
    } else {
        std::lock_guard lock(DBmutex);
        rc = entry->set(value, writeToDB, sdk);
    }

    if (logged) {
        char newText[ValueTextLength + 1] = "";
        const uint8_t newRc = RenderForLog(fieldNum, "new", newText);
        // A field that could not be read before nor after (a damaged record)
        // has not changed, although "old rc=50" and "new rc=50" differ.
        const bool unreadable = oldRc != fieldrc::Ok && oldRc == newRc;
        if (!unreadable && std::strcmp(oldText, newText) != 0)
            LogChange(fieldNum, *entry, oldText, newText);
    }
    return rc;
}
