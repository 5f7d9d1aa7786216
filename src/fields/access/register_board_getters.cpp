// Getters of the register fields that the board link, the polling and the
// parameter download read: the volume unit and decimals, the prices and
// taxes, and the nodes and version of the boards. Each answers 50 when the
// record holding its member is damaged (GetFieldValue then hands out the
// default).
#include "fields/access/field_access.h"
#include "fields/access/member_access.h"
#include "fields/access/register_accessors.h"
#include "fields/access/register_sensor_board_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"

namespace {

constexpr uint8_t kNotInList = 86;
constexpr uint8_t kHostDecimalsMax = 3;
constexpr uint8_t kLocalDecimalsMax = 9;
// Stored decimals 0, 1, 2, 3 as the host numbers them.
constexpr uint8_t kHostOfDecimals[] = {2, 1, 0, 3};
constexpr std::size_t kVersionLength = 10;

}  // namespace

uint8_t GetQuantityUnits(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.volumeUOM, 1, v); }

uint8_t GetDecimals(void* v, bool sdk)
{
    if (Damaged(IOBoardDataWM.Header))
        return fieldrc::DamagedRecord;
    const uint8_t stored = IOBoardDataWM.decimals;
    if (stored > (sdk ? kHostDecimalsMax : kLocalDecimalsMax))
        return kNotInList;
    *static_cast<uint8_t*>(v) = sdk ? kHostOfDecimals[stored] : stored;
    return fieldrc::Ok;
}

uint8_t GetPricePerUnit(void* v, bool sdk)
{
    return ReadReal(CalibrationDataRW.Header, CalibrationDataRW.pricePerUnit, v, sdk);
}

uint8_t GetTaxPerUnit(void* v, bool sdk)
{
    return ReadReal(CalibrationDataRW.Header, CalibrationDataRW.taxPerUnit, v, sdk);
}

uint8_t GetPercentTax(void* v, bool sdk)
{
    return ReadReal(CalibrationDataRW.Header, CalibrationDataRW.percentTax, v, sdk);
}

uint8_t GetPriceIncludingTaxes(void* v, bool sdk)
{
    return ReadReal(CalibrationDataRW.Header, CalibrationDataRW.priceIncludingTaxes, v, sdk);
}

uint8_t GetIOBoardNode(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.ioNode, 1, v); }

uint8_t GetActiveSDXBoard(void* v, bool)
{
    FieldStorage count{};
    const uint8_t rc = GetFieldValue(QVRF_NumSDXBoards, &count, false);
    if (rc != fieldrc::Ok)
        return rc;
    if (count._Byte != 1 || ActiveSDXix >= count._Byte)
        return fieldrc::OutOfRange;
    *static_cast<uint8_t*>(v) = ActiveSDXix;
    return fieldrc::Ok;
}

uint8_t GetSDXBoardNode(void* v, bool sdk)
{
    if (Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    uint8_t active = 0;
    const uint8_t rc = GetActiveSDXBoard(&active, sdk);
    if (rc != fieldrc::Ok)
        return rc;
    *static_cast<uint8_t*>(v) = SystemDataWM.sdxNode[active];
    return fieldrc::Ok;
}

uint8_t GetSDXBoardVersion(void* v, bool)
{
    return ReadSensorBoardText(QVRF_KD7000Revision, static_cast<char*>(v), kVersionLength + 1);
}
