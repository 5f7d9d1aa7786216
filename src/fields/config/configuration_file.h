// The register's configuration on a removable drive, in two forms.
//
// The JSON file (QVRKxConfig/<name>.json on the USB stick or the SD card) is
// the settings as readable text, one member per field under its catalogue
// name, written from the fields and read back through their validation and
// setters. Its root object holds one member, "QVR.Kx", whose members follow
// the order of the export below; every value is a string. A reduced export
// leaves out what belongs to one register only (identities, totals,
// calibration points, tanks, sensor boards).
//
// The image copy carries the record image file (QVRKxCal.bin) unchanged to
// the drive's Import folder and back.
//
// Both run on the caller's thread, one at a time. Every selection they move
// to reach the repeated settings (products, profiles, services, ports,
// triggers, tanks ...) is moved under DBmutex, held from the move through
// the accesses it serves to the restore, and every selection is put back as
// it was found, whatever the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct cJSON;

// Result codes of the configuration file (one unsigned byte, 0 = success).
namespace configrc {
inline constexpr uint8_t Ok = 0;
inline constexpr uint8_t ServiceUnknown = 86;    // a service name or index that names no service
inline constexpr uint8_t ErrorsCollected = 113;  // import: see the error text; or a strap value that is no number
inline constexpr uint8_t BadName = 113;          // export: a name that is no configuration file's name
inline constexpr uint8_t CopyFailed = 212;       // image copy: bad drive, or the copy failed
inline constexpr uint8_t NoMemory = 216;
inline constexpr uint8_t CannotOpen = 242;
inline constexpr uint8_t CannotClose = 243;
inline constexpr uint8_t CannotCreate = 244;  // a JSON object
inline constexpr uint8_t CannotRead = 246;    // not read whole, not parsed, no "QVR.Kx", a member not a string
inline constexpr uint8_t CannotWrite = 247;   // a JSON member, or the file
inline constexpr uint8_t NoSize = 248;
}  // namespace configrc

// One entry of a field list: the field and whether a reduced export writes it.
struct JSONFields {
    uint16_t fieldNum;
    bool alwaysSave;
};

// The root member and the file extension.
extern const char RegisterObjectName[];  // "QVR.Kx"
extern const char JSONFileExt[];         // ".json"

// The state of the import that runs: the error lines collected so far, and
// the names of the JSON objects it is working in, outermost first (an empty
// name ends the path).
extern char* LoadErrorText;
extern size_t LoadErrorLen;
extern char LoadObjectName1[32];
extern char LoadObjectName2[32];
extern char LoadObjectName3[32];
extern char LoadObjectName4[32];

// A name the operator may save a configuration under: not empty, not
// beginning with '.', and made of letters, digits and "._+-" only, so that it
// names a plain file of the configuration folder and nothing else, whatever
// the drive's file system or a shell make of it.
bool IsConfigurationFileName(const char* name);
// The file a name is saved as: the name with ".json" added unless it already
// ends in it. The save page's overwrite question and the save itself both go
// by it, so the question is asked about the file that is then written.
std::string ConfigurationFileName(const char* name);

// Writes the configuration to <drive>/QVRKxConfig/<fileName>, ".json" added
// unless the name ends in it; dataSet non-zero writes the reduced form. A
// name IsConfigurationFileName refuses is refused with 113 before anything
// is mounted or written.
uint8_t SaveJSONConfiguration(const char* fileName, uint8_t dataSet, uint8_t drive);
// Reads such a file and applies it. With clearAll the register is cleared
// first, once the file has proved to hold "QVR.Kx". When errorStr is given it
// receives the error text (null when there is none), which the caller frees
// with free().
uint8_t LoadJSONConfiguration(const char* fileName, uint8_t drive, bool clearAll, char** errorStr);
// The record image copied to the drive's Import folder, and back from it.
uint8_t SaveConfiguration(uint8_t drive);
uint8_t LoadConfiguration(uint8_t drive);
// True when the root file system is on the SD card: the SD card (drive 1)
// is then neither mounted nor unmounted by the JSON export and import.
bool CheckSDCardBoot();

// The building blocks of the export and import.
// An empty object, added to parent under name when both are given; 244 when
// it cannot be made (object receives null).
uint8_t CreateJSONObject(cJSON** object, const char* name, cJSON* parent);
// Writes one field's text into object under key (readName: under the
// field's catalogue name, which key then receives, keySize bytes).
uint8_t SaveJSONField(cJSON* object, uint16_t fieldNum, char* key, size_t keySize, bool readName);
// Reads one field from object, key as above (matched without regard to
// case): a missing member changes nothing; 246 for a member that is not a
// string. A text the field refuses becomes an error line, not a result.
uint8_t LoadJSONField(cJSON* object, uint16_t fieldNum, char* key, size_t keySize, bool readName);
// Appends one error line: the object names, the key and the value (each
// when given), at most 127 characters.
void AppendLoadErrorText(const char* key, const char* value);
