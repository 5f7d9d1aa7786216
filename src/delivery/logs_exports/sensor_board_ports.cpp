// The walk over the sensor board's water sensors
// (delivery/logs_exports/sensor_board_ports.h).
#include "delivery/logs_exports/sensor_board_ports.h"

#include "fields/access/field_access.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"

namespace {

constexpr uint8_t kSensorPorts = 6;

bool Read(uint16_t field, FieldStorage* value) { return GetFieldValue(field, value, false) == fieldrc::Ok; }

}  // namespace

void ForEachSensorBoardWaterPort(const std::function<void(uint8_t port)>& visit)
{
    // Returning here leaves the port selection untouched, so nothing has to be put back. A board
    // count that cannot be read is treated as no boards.
    FieldStorage boards{};
    if (!Read(QVRF_NumSDXBoards, &boards) || boards._Byte == 0)
        return;
    FieldStorage remembered{};
    if (!Read(QVRF_SDXAnalogPortIX, &remembered))
        remembered._Byte = 0;
    for (uint8_t p = 0; p < kSensorPorts; ++p) {
        uint8_t port = p;
        FieldStorage service{};
        // The service is read for whichever port is selected, so selecting has to come first. Each
        // pass selects its own port, so a visit may move the selection without upsetting the next
        // pass.
        if (SetFieldValue(QVRF_SDXAnalogPortIX, &port, false, false) == fieldrc::Ok
            && Read(QVRF_SDXAnalogPortService, &service) && service._sInteger == WaterSensorService)
            visit(p);
    }
    (void)SetFieldValue(QVRF_SDXAnalogPortIX, &remembered._Byte, false, false);
}
