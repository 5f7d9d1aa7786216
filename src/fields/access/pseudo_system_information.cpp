// The system-information pseudo fields. They store nothing: each getter
// reads the fact where it lives (a file, a shell tool, the network
// interface, a board, a reading of the densitometer) at the time it is asked.
#include "fields/access/pseudo_system_information.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iterator>

#include "fields/access/field_access.h"
#include "fields/access/field_utilities.h"
#include "fields/access/member_access.h"
#include "fields/access/register_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/system/shell_command.h"
#include "foundation/util/string_helpers.h"
#include "link/protocol/board_link_requests.h"
#include "platform/root_prefix.h"

double RawDensity = 0;
double RawDensityTemperature = 0;
char LinuxCodeSpaceCRCText[33] = "";

namespace {

constexpr uint8_t kOffline = 210;
constexpr uint8_t kYes = 0;
constexpr uint8_t kNo = 1;
constexpr uint8_t kFahrenheit = 1;

// Field sizes, terminator included.
constexpr std::size_t kQRCodePathSize = 49;
constexpr std::size_t kBrandVersionSize = 17;
constexpr std::size_t kOSNameSize = 65;
constexpr std::size_t kOSVersionSize = 33;
constexpr std::size_t kMACAddressSize = 18;
constexpr std::size_t kCRCSize = 33;

constexpr char kDeliveryQRCodeFile[] = "/var/lib/KD7000/general/DTQRCode.txt";

// Kilograms per litre in one unit of each density unit of field 289: lb/gal,
// lb/L, lb/m3, lb/bbl, kg/gal, kg/L, kg/m3, kg/bbl.
constexpr double DensityToKgsPerL[] = {0.119826427, 0.45359237, 0.00045359237, 0.00285301017,
                                       0.264172052, 1.0,        0.001,         0.00628981077};

// The network ports of the port table: WF0, WF1, ETH0, ETH1.
constexpr unsigned kFirstNetworkPort = 6;
constexpr unsigned kLastNetworkPort = 9;

// The first line a shell step prints, judged by its exit status: the step
// and "echo Done" are chained with &&, so a tool that fails never reads as
// done. 212 when it failed.
uint8_t FirstLineOf(const char* command, void* value, std::size_t fieldSize)
{
    char line[kOSNameSize + 1] = {};  // the longest text, its line feed and the terminator
    const unsigned char rc = ExecSysCommand(command, "Done", line, sizeof line);
    if (rc != SYS_COMMAND_OK)
        return rc;
    line[std::strcspn(line, "\r\n")] = '\0';
    strncpy0(static_cast<char*>(value), line, fieldSize);
    return fieldrc::Ok;
}

// A board's code-space CRC text, from the node a getter names.
uint8_t BoardCodeSpaceCRC(QVRFieldGetter nodeOf, void* value, bool sdk)
{
    uint8_t node = 0;
    if (const uint8_t rc = nodeOf(&node, sdk); rc != fieldrc::Ok)
        return rc;
    if (!QVP02IOOnline(node))
        return kOffline;
    char answer[QVP02_MAX_VALUE] = {};
    if (const uint8_t rc = QVP02IOMustGetField(QVP02IOmh, node, QVRF_CodeSpaceCRC, answer); rc != fieldrc::Ok)
        return rc;
    answer[kCRCSize - 1] = '\0';
    strncpy0(static_cast<char*>(value), answer, kCRCSize);
    return fieldrc::Ok;
}

}  // namespace

uint8_t GetDeliveryQRCode(void* v, bool)
{
    if (v == nullptr)
        return fieldrc::NullPointer;
    const bool exists = ::access(qv_path(kDeliveryQRCodeFile).c_str(), F_OK) == 0;
    strncpy0(static_cast<char*>(v), exists ? kDeliveryQRCodeFile : "", kQRCodePathSize);
    return fieldrc::Ok;
}

uint8_t GetBrandVersion(void* v, bool)
{
    strncpy0(static_cast<char*>(v), BrandVersion, kBrandVersionSize);
    return fieldrc::Ok;
}

uint8_t GetLinuxOSName(void* v, bool) { return FirstLineOf("uname -o 2>&1 && echo Done", v, kOSNameSize); }

uint8_t GetOSVersion(void* v, bool) { return FirstLineOf("uname -r 2>&1 && echo Done", v, kOSVersionSize); }

uint8_t GetMACAddress(void* v, bool)
{
    unsigned char a[6] = {};
    if (!GetEth0HardwareAddress(a))
        return fieldrc::NoSuchEntry;
    std::snprintf(static_cast<char*>(v), kMACAddressSize, "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4],
                  a[5]);
    return fieldrc::Ok;
}

uint8_t GetLinuxCodeSpaceCRC(void* v, bool)
{
    const char* text = LinuxCodeSpaceCRCText[0] != '\0' ? LinuxCodeSpaceCRCText : "<Missing CRC>";
    strncpy0(static_cast<char*>(v), text, kCRCSize);
    return fieldrc::Ok;
}

uint8_t GetIOCodeSpaceCRC(void* v, bool sdk) { return BoardCodeSpaceCRC(GetIOBoardNode, v, sdk); }

uint8_t GetSDXCodeSpaceCRC(void* v, bool sdk) { return BoardCodeSpaceCRC(GetSDXBoardNode, v, sdk); }

uint8_t GetRawDensityTemperature(void* v, bool sdk)
{
    FieldStorage unit{};
    if (const uint8_t rc = GetFieldValue(QVRF_TemperatureUOM, &unit, false); rc != fieldrc::Ok)
        return rc;
    const double celsius = RawDensityTemperature;
    PutReal(unit._List == kFahrenheit ? celsius * 1.8 + 32 : celsius, v, sdk);
    return fieldrc::Ok;
}

uint8_t GetRawDensity(void* v, bool sdk)
{
    FieldStorage unit{};
    if (const uint8_t rc = GetFieldValue(QVRF_DensityUOM, &unit, false); rc != fieldrc::Ok)
        return rc;
    if (unit._List >= std::size(DensityToKgsPerL))
        return fieldrc::OutOfRange;
    PutReal(RawDensity / DensityToKgsPerL[unit._List], v, sdk);
    return fieldrc::Ok;
}

uint8_t GetNetworkInUse(void* v, bool)
{
    std::lock_guard lock(DBmutex);
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    uint8_t inUse = kNo;
    for (unsigned port = kFirstNetworkPort; port <= kLastNetworkPort; ++port)
        if (SystemDataRW.Port[port].serviceIX != 0)
            inUse = kYes;
    std::memcpy(v, &inUse, sizeof inUse);
    return fieldrc::Ok;
}
