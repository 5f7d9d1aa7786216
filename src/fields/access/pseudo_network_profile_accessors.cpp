// The register network, profile, log-setting and smart-preset pseudo fields.
//
// Register network: a change of role puts the slave table back to its
// defaults, since a table built for one role means nothing in the other;
// lowering the slave count does the same for the slaves dropped. Profiles:
// only a profile marked editable (of the defaults, Custom) takes changes; its
// home and setup fields are field numbers from fixed lists, and its name must
// differ, whatever the letter case, from every other profile's. Logs: a changed setting is handed to the
// logging library at once.
#include "fields/access/pseudo_network_profile_accessors.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

#include "fields/access/field_access.h"
#include "fields/access/field_catalogue.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/member_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "fields/records/record_types.h"
#include "foundation/util/string_helpers.h"

namespace {

constexpr uint8_t kYes = 0;
constexpr uint8_t kNoPresetAllowed = 115;
// Field numbers from here up (65535, none, among them) are the GUI's own and
// are kept in a home-field slot as they are.
constexpr uint32_t kFirstGuiFieldNumber = 32768;
// The setup screen keeps no number it does not offer.
constexpr uint32_t kNoFieldKept = 65536;
constexpr std::size_t kProfileNameLength = 64;
constexpr uint16_t kLastLog = 14;
constexpr uint16_t kMaxLogRetainDays = 365;

// --- Register network -------------------------------------------------------

void RestoreSlave(unsigned slave) { SystemDataRW.KxNetSlaveNode[slave] = DefaultSystemDataRW.KxNetSlaveNode[slave]; }

// --- Profiles -----------------------------------------------------------------

// The persistent copy of a profile into its shadow and into Profile, as it
// is: a damaged copy comes with its CRC-error flag, so the profile's fields
// then answer 50.
void LoadProfile(uint16_t ix)
{
    const RecordType& type = record_type(RecordKind::ProfileType);
    std::memset(type.shadow, 0, type.stride);
    CopyParameterBlock(type.shadow, type.instance(ix), type.size);
    std::memcpy(type.live, type.shadow, type.size);
}

template <std::size_t N>
bool InList(const uint16_t (&list)[N], uint16_t field)
{
    return std::find(std::begin(list), std::end(list), field) != std::end(list);
}

// The checks every change of the loaded profile starts with.
uint8_t CheckProfileEditable()
{
    if (Damaged(Profile.Header))
        return fieldrc::DamagedRecord;
    if (Profile.editable != kYes)
        return fieldrc::NotWritable;
    return fieldrc::Ok;
}

// The checks of a home or setup field entry: the profile editable, the slot
// within its array, the field number one the screen offers or, from
// firstKept up, one of the GUI's own.
template <std::size_t N>
uint8_t CheckProfileEntry(unsigned slot, unsigned slots, const uint16_t (&offered)[N], uint32_t firstKept,
                          uint16_t field)
{
    if (const uint8_t rc = CheckProfileEditable(); rc != fieldrc::Ok)
        return rc;
    if (slot >= slots)
        return fieldrc::OutOfRange;
    if (field < firstKept && !InList(offered, field))
        return fieldrc::OutOfRange;
    return fieldrc::Ok;
}

bool SameNameIgnoringCase(const char* a, const char* b)
{
    for (std::size_t i = 0; i <= kProfileNameLength; ++i) {
        const int ca = std::toupper(static_cast<unsigned char>(a[i]));
        const int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return false;
        if (ca == '\0')
            return true;
    }
    return true;
}

// Selects each other profile in turn and compares its name: 0 and whether
// one has the name, or the first failing selection's code. The profile that
// was loaded is selected again in every case.
uint8_t FindProfileName(const char* name, bool* taken)
{
    *taken = false;
    const uint16_t current = ProfileIX;
    uint8_t rc = fieldrc::Ok;
    for (uint16_t ix = 0; ix < NUM_PROFILES && rc == fieldrc::Ok && !*taken; ++ix) {
        if (ix == current)
            continue;
        rc = SetProfileIX(&ix, true, false);
        if (rc == fieldrc::Ok)
            *taken = SameNameIgnoringCase(Profile.name, name);
    }
    const uint8_t back = SetProfileIX(&current, true, false);
    return rc != fieldrc::Ok ? rc : back;
}

// --- Logs ---------------------------------------------------------------------

// A setting of log LogIX within [low, high]: stored, committed when asked
// (with the configuration counter), then handed to the logging library.
template <typename T>
uint8_t StoreLogSetting(T LogDefinitionStructure::*member, const void* v, int64_t low, int64_t high, bool w)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    if (LogIX > kLastLog)
        return fieldrc::OutOfRange;
    const T setting = Take<T>(v);
    if (static_cast<int64_t>(setting) < low || static_cast<int64_t>(setting) > high)
        return fieldrc::OutOfRange;
    SystemDataRW.Log[LogIX].*member = setting;
    if (w) {
        if (const uint8_t rc = UpdateSystemDataRW(); rc != fieldrc::Ok)
            return rc;
        (void)UpdateConfigEventCounter();
    }
    upper_layer::InitializeLogs();
    return fieldrc::Ok;
}

// --- Smart preset ---------------------------------------------------------------

uint8_t ReadList(uint16_t field, uint8_t* value)
{
    FieldStorage storage{};
    const uint8_t rc = GetFieldValue(field, &storage, false);
    *value = storage._List;
    return rc;
}

// The preset field of the first kind allowed: mass, net (only with a
// compensation type), gross.
uint8_t SmartPresetField(const FieldCatalogueEntry** target)
{
    uint8_t allowed = 0;
    uint8_t compensation = 0;
    uint16_t field = 0;
    if (const uint8_t rc = ReadList(QVRF_WeightPresetsAllowed, &allowed); rc != fieldrc::Ok)
        return rc;
    if (allowed == kYes) {
        field = QVRF_MassPreset;
    } else {
        if (const uint8_t rc = ReadList(QVRF_CompensationType, &compensation); rc != fieldrc::Ok)
            return rc;
        if (const uint8_t rc = ReadList(QVRF_NetPresetsAllowed, &allowed); rc != fieldrc::Ok)
            return rc;
        if (compensation != 0 && allowed == kYes) {
            field = QVRF_NetPreset;
        } else {
            if (const uint8_t rc = ReadList(QVRF_GrossPresetsAllowed, &allowed); rc != fieldrc::Ok)
                return rc;
            if (allowed != kYes)
                return kNoPresetAllowed;
            field = QVRF_GrossPreset;
        }
    }
    *target = FindCatalogueEntry(field);
    return fieldrc::Ok;
}

}  // namespace

// --- Register network ---------------------------------------------------------

uint8_t SetQVRKxNetRole(const void* v, bool w, bool)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    const uint8_t role = Take<uint8_t>(v);
    if (role > 1)
        return fieldrc::OutOfRange;
    if (role == SystemDataRW.KxNetRole)
        return fieldrc::Ok;
    SystemDataRW.KxNetRole = role;
    SystemDataRW.KxNetNumSlaves = DefaultSystemDataRW.KxNetNumSlaves;
    SystemDataRW.KxNetTicketPrinting = DefaultSystemDataRW.KxNetTicketPrinting;
    SystemDataRW.KxNetPassThroughQVP = DefaultSystemDataRW.KxNetPassThroughQVP;
    for (unsigned slave = 0; slave < std::size(SystemDataRW.KxNetSlaveNode); ++slave)
        RestoreSlave(slave);
    upper_layer::ClearKxNetStatus();
    return FinishStore(w, UpdateSystemDataRW, EventCounter::None);
}

uint8_t SetQVRKxNetNumSlaves(const void* v, bool w, bool)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    const uint8_t slaves = Take<uint8_t>(v);
    if (slaves > MaxNumSlaves)
        return fieldrc::OutOfRange;
    // The slaves dropped go back to their defaults, the last one first.
    for (unsigned slave = std::min<unsigned>(SystemDataRW.KxNetNumSlaves, MaxNumSlaves); slave > slaves; --slave)
        RestoreSlave(slave - 1);
    SystemDataRW.KxNetNumSlaves = slaves;
    if (QVRKxNetSlaveDeviceIX >= slaves)
        QVRKxNetSlaveDeviceIX = 0;
    return FinishStore(w, UpdateSystemDataRW, EventCounter::None);
}

uint8_t SetQVRKxNetSlaveNode(const void* v, bool w, bool)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    const uint8_t node = Take<uint8_t>(v);
    if (QVRKxNetSlaveDeviceIX >= std::size(SystemDataRW.KxNetSlaveNode) || node < 1 || node > MaxNumSlaves)
        return fieldrc::OutOfRange;
    SystemDataRW.KxNetSlaveNode[QVRKxNetSlaveDeviceIX] = node;
    return FinishStore(w, UpdateSystemDataRW, EventCounter::None);
}

// The selection shows the slave's number, 1 to the number of slaves, and
// holds its index.
uint8_t SetQVRKxNetSlaveDeviceIX(const void* v, bool, bool)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    uint8_t slaves = 0;
    if (const uint8_t rc = GetMaximumFieldValue(QVRF_QVRKxNetSlaveDeviceIX, &slaves); rc != fieldrc::Ok)
        return rc;
    const uint8_t shown = Take<uint8_t>(v);
    if (shown < 1 || shown > slaves)
        return fieldrc::OutOfRange;
    QVRKxNetSlaveDeviceIX = static_cast<uint8_t>(shown - 1);
    return fieldrc::Ok;
}

// --- Profiles -----------------------------------------------------------------

// The selection is committed before the profile is loaded: a profile is
// never loaded that the record would not name after a restart.
uint8_t SetProfileIX(const void* v, bool w, bool)
{
    if (Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    const uint16_t ix = Take<uint16_t>(v);
    if (ix >= NUM_PROFILES)
        return fieldrc::OutOfRange;
    SystemDataWM.profileIX = ix;
    if (w)
        if (const uint8_t rc = UpdateSystemDataWM(); rc != fieldrc::Ok)
            return rc;
    ProfileIX = ix;
    LoadProfile(ix);
    return fieldrc::Ok;
}

uint8_t SetProfileHomeField(const void* v, bool w, bool)
{
    const uint16_t field = Take<uint16_t>(v);
    const uint8_t rc = CheckProfileEntry(ProfileHomeFieldIX, std::size(Profile.homeField), HomeFieldNumber,
                                         kFirstGuiFieldNumber, field);
    if (rc != fieldrc::Ok)
        return rc;
    Profile.homeField[ProfileHomeFieldIX] = field;
    return FinishStore(w, UpdateProfile, EventCounter::None);
}

// The setup screen offers only the fields of its list (65535, none, among
// them).
uint8_t SetProfileSetupField(const void* v, bool w, bool)
{
    const uint16_t field = Take<uint16_t>(v);
    const uint8_t rc =
        CheckProfileEntry(ProfileSetupFieldIX, std::size(Profile.setupField), SetupFieldNumber, kNoFieldKept, field);
    if (rc != fieldrc::Ok)
        return rc;
    Profile.setupField[ProfileSetupFieldIX] = field;
    return FinishStore(w, UpdateProfile, EventCounter::None);
}

// Renaming walks every other profile (each selected and committed in turn)
// and selects this one again, all under DBmutex; the name is stored with its
// letter case.
uint8_t SetProfileName(const void* v, bool w, bool)
{
    std::lock_guard lock(DBmutex);
    if (const uint8_t rc = CheckProfileEditable(); rc != fieldrc::Ok)
        return rc;
    char name[kProfileNameLength + 1] = {};
    const std::size_t length = strnlen(static_cast<const char*>(v), kProfileNameLength + 1);
    if (length == 0 || length > kProfileNameLength)
        return fieldrc::OutOfRange;
    std::memcpy(name, v, length);
    bool taken = false;
    if (const uint8_t rc = FindProfileName(name, &taken); rc != fieldrc::Ok)
        return rc;
    if (taken)
        return fieldrc::OutOfRange;
    // Loaded again from its copy: it may have come back damaged.
    if (Damaged(Profile.Header))
        return fieldrc::DamagedRecord;
    strncpy0(Profile.name, name, sizeof Profile.name);
    return FinishStore(w, UpdateProfile, EventCounter::None);
}

bool CheckProfileSetupField(uint16_t fieldNum)
{
    std::lock_guard lock(DBmutex);
    if (Damaged(Profile.Header))
        return false;
    for (std::size_t slot = 0; slot < std::size(Profile.setupField); ++slot)
        if (Profile.setupField[slot] == fieldNum)
            return true;
    return false;
}

// --- Logs ---------------------------------------------------------------------

uint8_t SetLogStartTime(const void* v, bool w, bool)
{
    return StoreLogSetting(&LogDefinitionStructure::startTime, v, 0, INT32_MAX, w);
}

uint8_t SetLogEndTime(const void* v, bool w, bool)
{
    return StoreLogSetting(&LogDefinitionStructure::endTime, v, 0, INT32_MAX, w);
}

uint8_t SetLogRetain(const void* v, bool w, bool)
{
    return StoreLogSetting(&LogDefinitionStructure::retain, v, 0, kMaxLogRetainDays, w);
}

uint8_t SetLogCheckState(const void* v, bool w, bool)
{
    return StoreLogSetting(&LogDefinitionStructure::checked, v, 0, 1, w);
}

// --- Smart preset ---------------------------------------------------------------

uint8_t GetSmartPreset(void* v, bool sdk)
{
    const FieldCatalogueEntry* target = nullptr;
    if (const uint8_t rc = SmartPresetField(&target); rc != fieldrc::Ok)
        return rc;
    return target->get(v, sdk);
}

uint8_t SetSmartPreset(const void* v, bool w, bool sdk)
{
    const FieldCatalogueEntry* target = nullptr;
    if (const uint8_t rc = SmartPresetField(&target); rc != fieldrc::Ok)
        return rc;
    return target->set(v, w, sdk);
}
