// What the mass meter's service shares between its thread (mass_meter.cpp)
// and its ASCII protocol (mass_meter_ascii.cpp).
#pragma once

#include "delivery/field_devices/serial_device_service.h"

#include <cstdint>
#include <modbus/modbus.h>

namespace mass_meter {

// The links of one run of the service; they go with the last of its threads.
// The service's port is the ASCII protocol's (none when there is no RS-232
// entry), its ring what the ASCII byte reader fills; ctx the Modbus link.
struct MassMeterService : field_device::SerialService {
    modbus_t* ctx = nullptr;

    MassMeterService();
    ~MassMeterService() override;
};

// A reading of one cycle, published as one set at its end.
struct Reading {
    int32_t qty;
    int32_t flowRate;
    uint8_t decimals;
};

// The state of the thread from one cycle to the next.
struct Cycle {
    MassMeterService& s;
    uint8_t selectedProduct = 0;
    uint8_t currentProduct = 0;
    char address = 'A';
    char lastCommand = 'q';
    uint8_t MassMeterError = 0;
    uint8_t MassMeterErrorStatus = 0;
    uint8_t ErrorDelay = 0;
    uint8_t type = 0;  // 1 ASCII, 3 Modbus
    Reading reading{0, 0, 0};
    int32_t forward = 0;  // the totals in hundredths
    int32_t reverse = 0;
    bool linkLost = false;  // the Modbus line went away during the cycle
};

// Counts one failed exchange, at most 6.
void CountMassMeterErrors(Cycle& c);
// Publishes the cycle's quantity, flow rate and decimals as one set; takes
// DBmutex.
void publish(const Cycle& c);
// Sets field 38 VolumeUOM from a mass unit (4 KGS, 3 LBS, 0 Gallons) when it
// differs.
void set_volume_unit(uint8_t unit);

// The ASCII protocol: one request and its answer; the reset.
void ascii_cycle(Cycle& c);
// The text of an answer: 0, 3 without "=" (nothing changes), 113 for digits
// beyond 3 decimals or 32 bits (a failed exchange).
uint8_t ParseMassMeterResponse(Cycle& c, const char* text);

}  // namespace mass_meter
