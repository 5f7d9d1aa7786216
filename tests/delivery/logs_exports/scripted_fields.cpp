/*
 * Stands in for the register's field access with maps held at file scope. The scripted functions
 * fill the maps, and GetFieldValue, SetFieldValue and GetDefaultFieldValue answer from them.
 * Writing a selection field moves the current index, which then decides the entry a dependent
 * field reads. The maps outlive a test, so each script should begin with Clear.
 */
#include "tests/delivery/logs_exports/scripted_fields.h"

#include "fields/field_numbers.h"
#include "foundation/util/string_helpers.h"

#include <map>
#include <utility>

namespace {

struct Answer {
    uint8_t rc = 0;
    FieldStorage value{};
};

std::map<std::pair<uint16_t, int>, Answer> answers;
std::map<uint16_t, FieldStorage> defaults;
std::map<uint16_t, uint8_t> selections;
std::map<std::pair<uint16_t, uint8_t>, uint8_t> failedSelections;

// The selection field a field depends on, or 0.
uint16_t SelectionOf(uint16_t field)
{
    switch (field) {
    case QVRF_SDXAnalogPortService:
    case QVRF_SDXAnalogPortName:
    case QVRF_SDXAnalogPortUOM:
    case QVRF_SDXAnalogPortValueAverage:
    case QVRF_SDXAnalogPortValueLow:
    case QVRF_SDXAnalogPortValueHigh: return QVRF_SDXAnalogPortIX;
    case QVRF_DeliveryPromptName:
    case QVRF_DeliveryPrompt:
    case QVRF_EndDeliveryPromptName:
    case QVRF_EndDeliveryPrompt: return QVRF_DeliveryPromptIX;
    case QVRF_WasteOilStart:
    case QVRF_WasteOilEnd: return QVRF_TankIndex;
    default: return 0;
    }
}

// An independent field is stored under -1 whatever index the caller gives, while a dependent one
// keeps its index. A dependent field scripted without an index lands on -1, which no uint8_t
// selection can match, so reads would give zero.
std::pair<uint16_t, int> Key(uint16_t field, int ix) { return {field, SelectionOf(field) != 0 ? ix : -1}; }

Answer& At(uint16_t field, int ix) { return answers[Key(field, ix)]; }

bool IsSelection(uint16_t field)
{
    return field == QVRF_SDXAnalogPortIX || field == QVRF_DeliveryPromptIX || field == QVRF_TankIndex;
}

}  // namespace

namespace scripted {

void Clear()
{
    answers.clear();
    defaults.clear();
    selections.clear();
    failedSelections.clear();
}

void Byte(uint16_t field, uint8_t value, int ix)
{
    // Replaces the whole answer first, so a code left by an earlier Fail is dropped and the field
    // reads again.
    At(field, ix) = {};
    At(field, ix).value._Byte = value;
}
void Integer(uint16_t field, int16_t value, int ix)
{
    At(field, ix) = {};
    At(field, ix).value._sInteger = value;
}
void Long(uint16_t field, int32_t value, int ix)
{
    At(field, ix) = {};
    At(field, ix).value._sLong = value;
}
void Real(uint16_t field, double value, int ix)
{
    At(field, ix) = {};
    At(field, ix).value._fFloat = value;
}
void Text(uint16_t field, const std::string& value, int ix)
{
    At(field, ix) = {};
    (void)strncpy0(At(field, ix).value._Text, value.c_str(), sizeof At(field, ix).value._Text);
}
void Fail(uint16_t field, uint8_t rc, int ix) { At(field, ix) = {rc, {}}; }
void Default(uint16_t field, uint8_t value)
{
    defaults[field] = {};
    defaults[field]._Byte = value;
}
void FailSelection(uint16_t field, uint8_t ix, uint8_t rc) { failedSelections[{field, ix}] = rc; }
void Select(uint16_t field, uint8_t ix) { selections[field] = ix; }
uint8_t Selection(uint16_t field) { return selections[field]; }

}  // namespace scripted

uint8_t GetFieldValue(uint16_t fieldNum, void* value, bool)
{
    FieldStorage* out = static_cast<FieldStorage*>(value);
    if (IsSelection(fieldNum)) {
        // Fail on a selection field makes only reading the index fail; selecting still works,
        // since SetFieldValue looks in failedSelections instead.
        const auto failed = answers.find({fieldNum, -1});
        if (failed != answers.end() && failed->second.rc != 0)
            return failed->second.rc;
        out->_Byte = selections[fieldNum];
        return 0;
    }
    const uint16_t selection = SelectionOf(fieldNum);
    const auto found = answers.find(Key(fieldNum, selection != 0 ? selections[selection] : -1));
    if (found == answers.end()) {
        *out = {};
        return 0;
    }
    // A failed read leaves the caller's buffer untouched. A good one copies a whole FieldStorage,
    // so the buffer must be that large.
    if (found->second.rc == 0)
        *out = found->second.value;
    return found->second.rc;
}

uint8_t SetFieldValue(uint16_t fieldNum, void* value, bool, bool)
{
    // Only the first byte is looked at, which is enough for an index. Values written to other
    // fields are accepted and dropped.
    const uint8_t ix = *static_cast<const uint8_t*>(value);
    // Returns before the index is stored, so after a failed selection dependent fields still
    // answer for the previous one.
    if (const auto failed = failedSelections.find({fieldNum, ix}); failed != failedSelections.end())
        return failed->second;
    if (IsSelection(fieldNum))
        selections[fieldNum] = ix;
    return 0;
}

uint8_t GetDefaultFieldValue(uint16_t fieldNum, void* value)
{
    FieldStorage* out = static_cast<FieldStorage*>(value);
    const auto found = defaults.find(fieldNum);
    *out = found != defaults.end() ? found->second : FieldStorage{};
    return 0;
}
