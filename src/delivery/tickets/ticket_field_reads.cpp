// The fallback reads of the ticket and transaction code
// (delivery/tickets/ticket_field_reads.h).
#include "delivery/tickets/ticket_field_reads.h"

#include "foundation/log/log_record_texts.h"
#include "foundation/util/string_helpers.h"

#include <algorithm>
#include <cstring>

namespace fieldread {

namespace {

// The class under which a failed field access is reported.
constexpr uint8_t kReadFailureClass = 0;

// Takes the location from its caller and passes it on, so a failed default is reported at the same
// place as the failed read before it.
bool Default(uint16_t field, FieldStorage* value, std::source_location where)
{
    const uint8_t rc = GetDefaultFieldValue(field, value);
    if (rc != fieldrc::Ok)
        Report(rc, where);
    return rc == fieldrc::Ok;
}

// The bare name of a function from its full signature ("uint8_t
// PrintMass(uint16_t, ...)" gives "PrintMass"), as the records name it.
struct FunctionName {
    explicit FunctionName(const char* signature)
    {
        // The first parenthesis ends the name; without one, the whole signature is searched from
        // its end.
        const char* end = std::strchr(signature, '(');
        if (end == nullptr)
            end = signature + std::strlen(signature);
        const char* begin = end;
        // Walks back to a blank or colon, so "bool fieldread::Read(uint16_t)" gives "Read".
        while (begin > signature && begin[-1] != ' ' && begin[-1] != ':')
            --begin;
        // Cuts the name to 63 characters, leaving room for the terminator.
        const auto length = std::min<std::size_t>(static_cast<std::size_t>(end - begin), sizeof text - 1);
        std::memcpy(text, begin, length);
        text[length] = '\0';
    }
    char text[64] = "";
};

}  // namespace

void Report(uint8_t rc, std::source_location where)
{
    const FunctionName function(where.function_name());
    (void)CreateMsgLogRecordQVP(where.file_name(), where.line(), function.text, kReadFailureClass, kUnnamedOperation,
                                rc);
}

bool Read(uint16_t field, FieldStorage* value, std::source_location where)
{
    const uint8_t rc = GetFieldValue(field, value, false);
    if (rc != fieldrc::Ok)
        Report(rc, where);
    return rc == fieldrc::Ok;
}

// True when either read succeeded. If both fail, two reports are written and the caller must
// supply its own value.
bool ReadOrDefault(uint16_t field, FieldStorage* value, std::source_location where)
{
    if (Read(field, value, where))
        return true;
    *value = {};
    return Default(field, value, where);
}

uint8_t YesNo(uint16_t field, uint8_t lastFallback, std::source_location where)
{
    // kNo is the highest value accepted; anything above it goes on to the default like any other
    // setting.
    return Setting(field, kNo, lastFallback, where);
}

// An out-of-range value is not reported, only replaced. PrintDeliveryTicket relies on the limit:
// with highest 12, a stored 15 gives way to the default, and if that fails too, to 1, so its table
// index stays within 0 to 12.
uint8_t Setting(uint16_t field, uint8_t highest, uint8_t lastFallback, std::source_location where)
{
    FieldStorage v{};
    if (Read(field, &v, where) && v._Byte <= highest)
        return v._Byte;
    v = {};
    if (Default(field, &v, where) && v._Byte <= highest)
        return v._Byte;
    return lastFallback;
}

uint8_t Index(uint16_t field, uint8_t highest, uint8_t fallback, std::source_location where)
{
    FieldStorage v{};
    // The conditional applies to both tests together: an unreadable or too high value gives the
    // fallback, without trying the field's default.
    return Read(field, &v, where) && v._Byte <= highest ? v._Byte : fallback;
}

int32_t Volume(uint16_t field, std::source_location where)
{
    FieldStorage v{};
    // The failure is already reported by Read; the caller sees only 0, the same as a stored zero.
    return Read(field, &v, where) ? v._Volume : 0;
}

double Real(uint16_t field, std::source_location where)
{
    FieldStorage v{};
    return Read(field, &v, where) ? v._fFloat : 0.0;
}

void Text(uint16_t field, char* out, std::size_t size, std::source_location where)
{
    FieldStorage v{};
    // With no room even for a terminator, it returns before the read, so out is untouched and
    // nothing is reported.
    if (size == 0)
        return;
    if (Read(field, &v, where)) {
        // Bounds the source text before the copy, in case it fills its storage without a
        // terminator.
        v._Text[sizeof v._Text - 1] = '\0';
        (void)strncpy0(out, v._Text, size);
    } else {
        out[0] = '\0';
    }
}

}  // namespace fieldread
