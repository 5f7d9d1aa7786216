// The selection fields: class-8 fields that store nothing in a record but set
// the RAM index through which other fields address one element of a repeated
// setting (a port, a digital input or output, a profile entry, a log). Each
// starts at 0 with the program and is never persisted. A setter checks the
// range and sets its variable; a refused value leaves the variable as it was.
#include <cstring>

#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"

uint8_t PortIX = 0;
uint8_t IODINix = 0;
uint8_t IODOUTix = 0;
uint8_t IOSOUTix = 0;
uint8_t SDXDINix = 0;
uint8_t SDXDOUTix = 0;
uint8_t SDXSOUTix = 0;
uint8_t ProfileHomeFieldIX = 0;
uint8_t ProfileSetupFieldIX = 0;
uint8_t QVRKxNetSlaveDeviceIX = 0;
uint16_t LogIX = 0;

const uint16_t HomeFieldNumber[55] = {
    65535, 0,  94, 1,  11,    2,     3,  17,  18,  32760, 192, 5,   6,  401, 92,  93,  13,    14, 15,
    70,    27, 7,  20, 21,    390,   61, 62,  63,  65,    66,  95,  96, 97,  24,  36,  71,    48, 4,
    261,   25, 22, 23, 32753, 32754, 68, 102, 290, 287,   296, 297, 59, 321, 322, 382, 32664,
};
const uint16_t SetupFieldNumber[20] = {65535, 0,  1,  11,  32760, 192, 5,  6,   27,  390,
                                       61,    62, 63, 261, 25,    86,  87, 290, 296, 423};
const uint16_t SplitScreenFieldNumber[3] = {65535, 97, 4};

namespace {

template <typename T>
uint8_t Get(T variable, void* value)
{
    std::memcpy(value, &variable, sizeof variable);
    return fieldrc::Ok;
}

template <typename T>
uint8_t Set(T* variable, const void* value, T last)
{
    T v{};
    std::memcpy(&v, value, sizeof v);
    if (v > last)
        return fieldrc::OutOfRange;
    *variable = v;
    return fieldrc::Ok;
}

}  // namespace

uint8_t GetPortNumber(void* v, bool) { return Get(PortIX, v); }
uint8_t SetPortNumber(const void* v, bool, bool) { return Set<uint8_t>(&PortIX, v, 9); }
uint8_t GetDigitalInputIX(void* v, bool) { return Get(IODINix, v); }
uint8_t SetDigitalInputIX(const void* v, bool, bool) { return Set<uint8_t>(&IODINix, v, 5); }
uint8_t GetDigitalOutputIX(void* v, bool) { return Get(IODOUTix, v); }
uint8_t SetDigitalOutputIX(const void* v, bool, bool) { return Set<uint8_t>(&IODOUTix, v, 5); }
uint8_t GetSolenoidOutputIX(void* v, bool) { return Get(IOSOUTix, v); }
uint8_t SetSolenoidOutputIX(const void* v, bool, bool) { return Set<uint8_t>(&IOSOUTix, v, 3); }
uint8_t GetSDXDigitalInputIX(void* v, bool) { return Get(SDXDINix, v); }
uint8_t SetSDXDigitalInputIX(const void* v, bool, bool) { return Set<uint8_t>(&SDXDINix, v, 3); }
uint8_t GetSDXDigitalOutputIX(void* v, bool) { return Get(SDXDOUTix, v); }
uint8_t SetSDXDigitalOutputIX(const void* v, bool, bool) { return Set<uint8_t>(&SDXDOUTix, v, 3); }
uint8_t GetSDXSolenoidOutputIX(void* v, bool) { return Get(SDXSOUTix, v); }
uint8_t SetSDXSolenoidOutputIX(const void* v, bool, bool) { return Set<uint8_t>(&SDXSOUTix, v, 2); }
uint8_t GetProfileHomeFieldIX(void* v, bool) { return Get(ProfileHomeFieldIX, v); }
uint8_t SetProfileHomeFieldIX(const void* v, bool, bool) { return Set<uint8_t>(&ProfileHomeFieldIX, v, 11); }
uint8_t GetProfileSetupFieldIX(void* v, bool) { return Get(ProfileSetupFieldIX, v); }
uint8_t SetProfileSetupFieldIX(const void* v, bool, bool) { return Set<uint8_t>(&ProfileSetupFieldIX, v, 23); }
// The log selection accepts 0-14, one less than its catalogue maximum: there
// are 15 logs.
uint8_t SetLogIX(const void* v, bool, bool) { return Set<uint16_t>(&LogIX, v, 14); }

uint8_t GetLogIX(void* v, bool)
{
    if (LogIX > 14)
        return fieldrc::OutOfRange;
    return Get(LogIX, v);
}

// The slave selection shows the slave's number, one more than its index.
uint8_t GetQVRKxNetSlaveDeviceIX(void* v, bool)
{
    if (QVRKxNetSlaveDeviceIX > 249)
        return fieldrc::OutOfRange;
    return Get(static_cast<uint8_t>(QVRKxNetSlaveDeviceIX + 1), v);
}
