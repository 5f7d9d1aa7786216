// The building blocks of the configuration file: one field written as a
// member, one member read into a field, the error lines of an import, and
// the check for a register started from its SD card.
#include <cJSON.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fields/access/field_text.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/config/configuration_file.h"
#include "fields/config/configuration_internal.h"
#include "fields/config/configuration_support.h"
#include "fields/field_numbers.h"
#include "foundation/drivers/board_nodes.h"
#include "foundation/os/watchdog_credit.h"
#include "foundation/system/shell_command.h"
#include "foundation/util/text_validators.h"

const char RegisterObjectName[] = "QVR.Kx";
const char JSONFileExt[] = ".json";

char* LoadErrorText = nullptr;
size_t LoadErrorLen = 0;
char LoadObjectName1[32] = "";
char LoadObjectName2[32] = "";
char LoadObjectName3[32] = "";
char LoadObjectName4[32] = "";

namespace {

constexpr const char* kMountListCommand = "mount -l 2>&1 && echo Done";
constexpr const char* kDone = "Done";
constexpr size_t kMountListSize = 256;
constexpr size_t kLineLimit = 127;
constexpr const char* kCut = "...";
constexpr const char* kSeparator = " : ";
// The security class every level may write (navigation and screen state).
constexpr int8_t kAnyLevelClass = 8;
// Results of a field write that still count as written: the value is kept
// and the board is told when it answers again.
constexpr uint8_t kBoardNoAnswer = 210;
constexpr uint8_t kBoardNotInstalled = 215;
constexpr size_t kTextSize = FieldTextLength + 1;

// The key of the member the import reads now, for the line that says where
// it stopped.
std::string currentKey;

char* const kObjectNames[] = {LoadObjectName1, LoadObjectName2, LoadObjectName3, LoadObjectName4};

bool IsServiceField(uint16_t fieldNum)
{
    return fieldNum == QVRF_AnalogPortService || fieldNum == QVRF_SDXAnalogPortService;
}

// The value of a service field from its text, a service's name: the index of
// the first service of that very name, as its decimal text.
uint8_t ServiceIndexText(const char* name, std::string* text)
{
    for (unsigned service = 0; service <= 16; ++service) {
        std::string candidate;
        const uint8_t rc = config::ServiceNameOf(service, &candidate);
        if (rc != fieldrc::Ok)
            return rc;
        if (candidate == name) {
            *text = std::to_string(service);
            return fieldrc::Ok;
        }
    }
    return configrc::ServiceUnknown;
}

// The value a member's text gives a field, as the load writes it: a home
// field's screen-only name, a service field's service name, else the
// field's own text form.
uint8_t ValueOfText(uint16_t fieldNum, const char* text, FieldStorage* value)
{
    uint16_t pseudo = 0;
    if (fieldNum == QVRF_ProfileHomeField && config::EWPseudoFieldOfName(text, &pseudo)) {
        value->_uInteger = pseudo;
        return fieldrc::Ok;
    }
    if (IsServiceField(fieldNum)) {
        std::string index;
        const uint8_t rc = ServiceIndexText(text, &index);
        return rc == fieldrc::Ok ? ValidateFieldString(fieldNum, index.c_str(), value) : rc;
    }
    return ValidateFieldString(fieldNum, text, value);
}

// Whether a member's text leaves the field as it is: the text the export
// writes for the field's value, or a text of the same value in another form
// (a real with more decimals, a held field by its name).
bool HoldsAlready(uint16_t fieldNum, const char* text)
{
    std::string present;
    if (config::ExportText(fieldNum, true, &present) == fieldrc::Ok && present == text)
        return true;
    FieldStorage wanted{};
    FieldStorage held{};
    if (ValueOfText(fieldNum, text, &wanted) != fieldrc::Ok || GetFieldValue(fieldNum, &held, false) != fieldrc::Ok)
        return false;
    char wantedText[FieldTextLength + 1];
    char heldText[FieldTextLength + 1];
    return FieldValueToText(fieldNum, RawValueCurrent, &wanted, FieldTextLength, ConfigurationText, wantedText)
        == fieldrc::Ok
        && FieldValueToText(fieldNum, RawValueCurrent, &held, FieldTextLength, ConfigurationText, heldText)
        == fieldrc::Ok
        && std::strcmp(wantedText, heldText) == 0;
}

}  // namespace

namespace config {

const char NotLoadedText[] = "not loaded (security level too low)";

const std::string& CurrentKey() { return currentKey; }

void SetCurrentKey(const char* key) { currentKey = key ? key : ""; }

void ClearImportState()
{
    std::free(LoadErrorText);
    LoadErrorText = nullptr;
    LoadErrorLen = 0;
    for (char* name : kObjectNames)
        name[0] = '\0';
    currentKey.clear();
}

void SetObjectName(unsigned level, const char* name)
{
    if (level < 1 || level > std::size(kObjectNames))
        return;
    std::snprintf(kObjectNames[level - 1], sizeof LoadObjectName1, "%s", name ? name : "");
    for (unsigned deeper = level; deeper < std::size(kObjectNames); ++deeper)
        kObjectNames[deeper][0] = '\0';
}

bool AppendErrorText(const std::string& text)
{
    char* grown = static_cast<char*>(std::realloc(LoadErrorText, LoadErrorLen + text.size() + 1));
    if (grown == nullptr)
        return false;
    std::memcpy(grown + LoadErrorLen, text.c_str(), text.size() + 1);
    LoadErrorText = grown;
    LoadErrorLen += text.size();
    return true;
}

uint8_t ExportText(uint16_t fieldNum, bool unusedAsEmpty, std::string* text)
{
    char value[kTextSize];
    uint8_t rc = fieldrc::Ok;
    if (fieldNum == QVRF_SplitScreenDataDisplay) {
        FieldStorage shown{};
        rc = GetFieldValue(fieldNum, &shown, false);
        if (rc == fieldrc::Ok)
            *text = shown._uInteger == QVRF_NoField ? std::string("None") : FieldNameOf(shown._uInteger);
        return rc;
    }
    rc = GetFieldString(fieldNum, value, sizeof value);
    if (rc == fieldrc::NotUsed && unusedAsEmpty) {
        text->clear();
        return fieldrc::Ok;
    }
    if (rc != fieldrc::Ok)
        return rc;
    if (IsServiceField(fieldNum) || fieldNum == QVRF_Service) {
        // The service a field holds is written as its name.
        if (!IsUShort(value))
            return configrc::ServiceUnknown;
        return ServiceNameOf(static_cast<unsigned>(std::strtoul(value, nullptr, 10)), text);
    }
    *text = value;
    return fieldrc::Ok;
}

uint8_t AddString(cJSON* object, const char* key, const char* value)
{
    cJSON* item = cJSON_CreateString(value ? value : "");
    if (item == nullptr)
        return configrc::CannotWrite;
    if (!cJSON_AddItemToObject(object, key, item)) {
        cJSON_Delete(item);
        return configrc::CannotWrite;
    }
    return fieldrc::Ok;
}

uint8_t SaveField(cJSON* object, uint16_t fieldNum, const char* key, bool unusedAsEmpty)
{
    (void)WDTkick(kStepCreditMs);
    std::string name;
    if (key == nullptr) {
        char catalogueName[kTextSize];
        const uint8_t rc = GetFieldName(fieldNum, catalogueName, sizeof catalogueName);
        if (rc != fieldrc::Ok)
            return rc;
        name = catalogueName;
    }
    std::string text;
    const uint8_t rc = ExportText(fieldNum, unusedAsEmpty, &text);
    if (rc != fieldrc::Ok)
        return rc;
    return AddString(object, key ? key : name.c_str(), text.c_str());
}

uint8_t LoadField(cJSON* object, uint16_t fieldNum, const char* key)
{
    (void)WDTkick(kStepCreditMs);
    char catalogueName[kTextSize];
    if (key == nullptr) {
        const uint8_t rc = GetFieldName(fieldNum, catalogueName, sizeof catalogueName);
        if (rc != fieldrc::Ok)
            return fieldrc::Ok;  // a number the catalogue does not know is no member
        key = catalogueName;
    }
    currentKey = key;
    const cJSON* item = cJSON_GetObjectItem(object, key);
    if (item == nullptr) {
        currentKey.clear();
        return fieldrc::Ok;
    }
    if (!cJSON_IsString(item) || item->valuestring == nullptr)
        return configrc::CannotRead;
    const char* text = item->valuestring;

    // A field the register's level may not change (the seal closed, for
    // the legally relevant ones) is left as it is. When the file gives it
    // another value, the load says that this one was not loaded: a load
    // that leaves settings out is never reported whole.
    int8_t security = 0;
    if (GetFieldSecurity(fieldNum, &security) != fieldrc::Ok) {
        currentKey.clear();
        return fieldrc::Ok;
    }
    if (security != kAnyLevelClass && upper_layer::GetSecurityLevel() < security) {
        if (!HoldsAlready(fieldNum, text))
            AppendLoadErrorText(key, NotLoadedText);
        currentKey.clear();
        return fieldrc::Ok;
    }

    FieldStorage value{};
    uint8_t rc = ValueOfText(fieldNum, text, &value);
    if (rc == fieldrc::Ok) {
        rc = SetFieldValue(fieldNum, &value, true, false);
        if (rc == kBoardNoAnswer || rc == kBoardNotInstalled)
            rc = fieldrc::Ok;
    }
    // A refused value is told in the error text; the import goes on.
    if (rc != fieldrc::Ok && rc != fieldrc::NotInCatalogue)
        AppendLoadErrorText(key, text);
    currentKey.clear();
    return fieldrc::Ok;
}

}  // namespace config

uint8_t CreateJSONObject(cJSON** object, const char* name, cJSON* parent)
{
    if (object == nullptr)
        return configrc::CannotCreate;
    *object = cJSON_CreateObject();
    if (*object == nullptr)
        return configrc::CannotCreate;
    if (name != nullptr && parent != nullptr && !cJSON_AddItemToObject(parent, name, *object)) {
        cJSON_Delete(*object);
        *object = nullptr;
        return configrc::CannotCreate;
    }
    return configrc::Ok;
}

uint8_t SaveJSONField(cJSON* object, uint16_t fieldNum, char* key, size_t keySize, bool readName)
{
    if (object == nullptr || (key == nullptr && !readName))
        return fieldrc::NullPointer;
    if (readName && key != nullptr) {
        const uint8_t rc = GetFieldName(fieldNum, key, static_cast<uint16_t>(keySize));
        if (rc != fieldrc::Ok)
            return rc;
    }
    return config::SaveField(object, fieldNum, readName ? nullptr : key, false);
}

uint8_t LoadJSONField(cJSON* object, uint16_t fieldNum, char* key, size_t keySize, bool readName)
{
    if (object == nullptr || (key == nullptr && !readName))
        return fieldrc::NullPointer;
    if (readName && key != nullptr && GetFieldName(fieldNum, key, static_cast<uint16_t>(keySize)) != fieldrc::Ok)
        return fieldrc::Ok;
    return config::LoadField(object, fieldNum, readName ? nullptr : key);
}

void AppendLoadErrorText(const char* key, const char* value)
{
    if (LoadObjectName1[0] == '\0')
        return;
    std::string line = LoadObjectName1;
    for (const char* name : {LoadObjectName2, LoadObjectName3, LoadObjectName4}) {
        if (name[0] == '\0')
            break;
        line += kSeparator;
        line += name;
    }
    if (key != nullptr) {
        line += kSeparator;
        line += key;
    }
    if (value != nullptr) {
        line += kSeparator;
        line += value;
    }
    // A line longer than the limit loses the end of its value, marked "...".
    if (line.size() > kLineLimit)
        line = line.substr(0, kLineLimit - std::strlen(kCut)) + kCut;
    if (LoadErrorLen != 0)
        line.insert(0, "\n");
    // A line the text cannot take is dropped.
    (void)config::AppendErrorText(line);
}

bool CheckSDCardBoot()
{
    char response[kMountListSize];
    if (ExecSysCommand(kMountListCommand, kDone, response, sizeof response) != 0)
        return false;
    return std::strstr(response, " on / ") != nullptr && std::strstr(response, BoardNodes::kSdCard) != nullptr;
}
