// The members of the configuration file as the export writes them and the
// import reads them, and the import's state, shared by the modules of the
// configuration file only.
#pragma once

#include <cstdint>
#include <string>

struct cJSON;

namespace config {

// A field's text in the file: its text form, the name of the service a
// service field holds (86 when it holds no service number), "None" or a
// field's name for the split screen; with unusedAsEmpty a field that
// answers 118 is the empty text.
uint8_t ExportText(uint16_t fieldNum, bool unusedAsEmpty, std::string* text);
// Adds a string member; 247 when it cannot be added.
uint8_t AddString(cJSON* object, const char* key, const char* value);
// Writes one field under key (its catalogue name when key is null),
// renewing the watchdog credit.
uint8_t SaveField(cJSON* object, uint16_t fieldNum, const char* key, bool unusedAsEmpty = false);
// Reads one field from its member under key (its catalogue name when key
// is null): 0, or 246 for a member that is not a string. A text the field
// refuses is an error line, and so is a text that differs from the field's
// own when the security level may not change the field: it is not loaded.
uint8_t LoadField(cJSON* object, uint16_t fieldNum, const char* key = nullptr);
// The error line's value of a setting the security level kept from being
// loaded.
extern const char NotLoadedText[];

// The import's state: the error text and the object names emptied, the key
// read now, the object name at a depth (1-4; deeper names are emptied), and
// text added to the error text (false when it cannot grow).
void ClearImportState();
const std::string& CurrentKey();
void SetCurrentKey(const char* key);
void SetObjectName(unsigned level, const char* name);
bool AppendErrorText(const std::string& text);

}  // namespace config
