// The pseudo fields of the port table, the services and the digital
// assignments of both boards: the accessors that do more than read or write
// one member.
//
// Ports (32727-32732). PortIX (32726) selects an entry of SystemDataRW.Port.
// Giving a port another service also resets its line settings to the ones
// that service works with; a changed port table takes effect when the
// register assigns its ports again.
//
// Services (32733-32738). ServiceIX (32733) loads one of the 17 service
// records into the live record Service; the other service fields address that
// record. Switching a service off (32736 = 1) removes it from everything that
// uses it: the ports, the analog ports of both boards, and by service the
// smart-pump and line-flushing assignments, the tank settings and the
// register network's settings. Nothing is rolled back when a later step of
// that removal fails; the first failure is the result.
//
// Digital assignments (32691, 32693, 32695, 32740, 32741, 32743, 32745). The
// inputs, outputs and solenoid outputs of the I/O board and the sensor board
// keep each other consistent: the air-eliminator input and the air solenoid,
// an output leaving the deadman role gets its default deadman timing back,
// and an input given or losing the waste-oil interlock moves the interlock
// (fields 440 and 441).
//
// Selections are shared by every thread. A caller that selects a port, a
// service, an input or an output and then reads or writes through that
// selection holds DBmutex (AccessDB) around the whole walk; the setters that
// walk a selection themselves hold it for the whole walk.
#pragma once

#include <cstdint>

// The line settings a port gets when it is given a service: baud option
// (0-6), transmit-enable option and retries, by service 0-16.
struct ServicePortSettings {
    uint8_t baud;
    uint8_t txEnable;
    uint8_t retries;
};
extern const ServicePortSettings ServiceDefaultPortSettings[17];
// The shortest answer time-out (ms) and the baud rate of each baud option.
extern const uint16_t MinBaudRateTimeout[7];
extern const uint32_t QVPBaudRate[7];
// The I/O board's solenoid outputs in the order the air solenoid takes them:
// S3, S4, S2, S1.
extern const uint8_t IOAirSolenoid[4];

// The services the code names (indexes of the service table). Switching off
// the QVR.Kx network, the smart pump, tank inventory, LPG pressure relief,
// recovery or line flushing does more than clear the ports and analog ports.
inline constexpr uint16_t DPGaugeService = 4;
inline constexpr uint16_t QVRKxNetService = 7;
inline constexpr uint16_t WaterSensorService = 8;
inline constexpr uint16_t SmartPumpService = 9;
inline constexpr uint16_t TankInventoryService = 11;
inline constexpr uint16_t CANService = 12;
inline constexpr uint16_t LPGPressureReliefService = 13;
inline constexpr uint16_t PumpControlService = 14;
inline constexpr uint16_t RecoveryService = 15;
inline constexpr uint16_t LineFlushingService = 16;

uint8_t GetIOPortService(void* value, bool sdk);
uint8_t SetIOPortService(const void* value, bool writeToDB, bool sdk);
uint8_t GetIOPortType(void* value, bool sdk);
uint8_t SetIOPortType(const void* value, bool writeToDB, bool sdk);
uint8_t GetIOBaudRate(void* value, bool sdk);
uint8_t SetIOBaudRate(const void* value, bool writeToDB, bool sdk);
uint8_t GetIOTimeout(void* value, bool sdk);
uint8_t SetIOTimeout(const void* value, bool writeToDB, bool sdk);
uint8_t GetIORetries(void* value, bool sdk);
uint8_t SetIORetries(const void* value, bool writeToDB, bool sdk);
uint8_t GetIOTxEnable(void* value, bool sdk);
uint8_t SetIOTxEnable(const void* value, bool writeToDB, bool sdk);

// Called directly by the services that check whether they are switched on
// (with AccessDB held around the selection and the read).
uint8_t GetServiceIX(void* value, bool sdk);
uint8_t SetServiceIX(const void* value, bool writeToDB, bool sdk);
uint8_t GetServiceActivated(void* value, bool sdk);
uint8_t SetServiceActivated(const void* value, bool writeToDB, bool sdk);
uint8_t GetServiceType(void* value, bool sdk);
uint8_t GetServiceName(void* value, bool sdk);
uint8_t GetServicePortSettings(void* value, bool sdk);

uint8_t GetDigitalInput(void* value, bool sdk);
uint8_t SetDigitalInput(const void* value, bool writeToDB, bool sdk);
uint8_t GetDigitalInput7(void* value, bool sdk);
uint8_t SetDigitalInput7(const void* value, bool writeToDB, bool sdk);
uint8_t GetDigitalOutput(void* value, bool sdk);
uint8_t SetDigitalOutput(const void* value, bool writeToDB, bool sdk);
uint8_t GetSolenoidOutput(void* value, bool sdk);
uint8_t SetSolenoidOutput(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXDigitalInput5(void* value, bool sdk);
uint8_t SetSDXDigitalInput5(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXDigitalOutput(void* value, bool sdk);
uint8_t SetSDXDigitalOutput(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXSolenoidOutput(void* value, bool sdk);
uint8_t SetSDXSolenoidOutput(const void* value, bool writeToDB, bool sdk);
