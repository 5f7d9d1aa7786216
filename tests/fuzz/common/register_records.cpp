/*
 * Builds a register in a sandbox folder and lets fuzz targets adjust it. QV_ROOT must name the new
 * root before the field layer starts, and the records are cleared before the delivery-state words
 * are zeroed and written. Later helpers act on that process-wide register.
 */
#include "tests/fuzz/common/register_records.h"

#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"
#include "platform/root_prefix.h"
#include "tests/fuzz/common/fuzz_support.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace qvfuzz {

void make_register_at(const std::string& top, const std::string& root, UpperLayerCalls calls)
{
    if (std::system((top + "/sim/sandbox " + root + " >/dev/null").c_str()) != 0)
        fail("sim/sandbox did not make %s", root.c_str());
    setenv("QV_ROOT", root.c_str(), 1);
    qv_root_reload();
    // Fills only an empty slot, so a caller's own level function stays in force.
    if (!calls.GetSecurityLevel)
        calls.GetSecurityLevel = [] { return int8_t{4}; };
    SetUpperLayerCalls(calls);
    (void)AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.registerState = 0;
    IOBoardDataRW.featureState = 0;
    (void)UpdateIOBoardDataRW();
}

std::string make_register(const std::string& top, UpperLayerCalls calls)
{
    // mkdtemp overwrites the X's in place, so this must be a writable array.
    char folder[] = "/tmp/qvfuzz-register.XXXXXX";
    if (!mkdtemp(folder))
        fail("no temporary folder");
    // Static because the captureless exit handler needs it after this function returns;
    // constructed before the handler is registered, it is still alive when that runs.
    static std::string made;
    made = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    const std::string root = made + "/root";
    make_register_at(top, root, calls);
    return root;
}

// Changes this one bit in memory under the lock, without the UpdateIOBoardDataRW call that
// make_register_at makes.
void set_delivery_active(bool active)
{
    std::lock_guard lock(DBmutex);
    if (active)
        IOBoardDataRW.registerState |= REG_DELIVERY_ACTIVE;
    else
        IOBoardDataRW.registerState &= ~REG_DELIVERY_ACTIVE;
}

uint8_t byte_field(uint16_t field)
{
    FieldStorage value{};
    if (GetFieldValue(field, &value, false) != 0)
        fail("field %u cannot be read", field);
    return value._Byte;
}

void set_byte_field(uint16_t field, uint8_t value)
{
    FieldStorage storage{};
    storage._Byte = value;
    (void)SetFieldValue(field, &storage, false, false);
}

void set_long_field(uint16_t field, int32_t value)
{
    FieldStorage storage{};
    storage._sLong = value;
    (void)SetFieldValue(field, &storage, false, false);
}

}  // namespace qvfuzz
