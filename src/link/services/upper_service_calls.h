// What the link services need of the layers above them: the serial services
// of delivery processing that the port assignments start and stop (printer,
// differential-pressure transducer, densitometer, mass meter, tank-level
// gauge), the CAN communication of connectivity, the printers' presence, the
// last output settings of the boards' digital outputs, and for the host link
// delivery control, the ticket prints and the printer status.
//
// The link services never include those layers. The start-up hands their
// calls down with SetUpperServiceCalls before the ports are assigned, and the
// link services call them through upper_service::. A call that was not handed
// down answers as a register with nothing above its link services would:
// there is no service to start or stop, no printer, no delivery to start,
// pause or end (215, as without the board link), and nothing is printed (100,
// no printer driver).
#pragma once

#include <cstdint>

struct UpperServiceCalls {
    // The serial services, started and stopped with the port assignments.
    uint8_t (*SetupPrinter)();
    uint8_t (*ShutdownPrinter)();
    void (*SetupdP)();
    void (*ShutdowndP)();
    void (*SetupDensity)();
    void (*ShutdownDensity)();
    void (*SetupMassMeter)();
    void (*ShutdownMassMeter)();
    void (*SetupTLF2)();
    void (*ShutdownTLF2)();
    void (*SetupCANCommunication)();
    void (*ShutdownCANCommunication)();
    // A ticket printer on this register's ports; printing over the register
    // network.
    const bool* PrinterConnected;
    const bool* QVRKxNetPrinter;
    // The last settings sent to the digital outputs of the I/O board and the
    // sensor board.
    uint32_t* LastIOdOutSetting;
    uint32_t* LastSDXdOutSetting;
    // Delivery control and printing, for the host's commands and prints.
    uint8_t (*IOStartDeliveryWithPrompts)(uint8_t calibration);
    uint8_t (*IOPauseDelivery)();
    uint8_t (*IOEndDelivery)();
    uint8_t (*PrintLastDeliveryTicket)();
    uint8_t (*PrintCalibrationTicket)();
    uint8_t (*PrintUserText)(const char* text, uint32_t textSize, bool printDuringDeliveryOK);
    int (*ReadPrinterStatus)(bool liveStatus, bool slaveTicket);
    // The log printout a host may read: its state (2 = complete), its line
    // count and its 38-byte lines; EndPrintLog releases it.
    const uint8_t* LogTicketState;
    const uint16_t* NumLogTicketLines;
    char* const* LTtext;
    void (*EndPrintLog)();
    // The mass meter's reading, which the board polling takes as the gross
    // quantity while the mass meter is present: true then, with the quantity
    // and its decimals; and whether a mass meter is connected.
    bool (*MassMeterReading)(int32_t* quantity, uint8_t* decimals);
    const bool* MassMeterConnected;
};

void SetUpperServiceCalls(const UpperServiceCalls& calls);

namespace upper_service {

uint8_t SetupPrinter();
uint8_t ShutdownPrinter();
void SetupdP();
void ShutdowndP();
void SetupDensity();
void ShutdownDensity();
void SetupMassMeter();
void ShutdownMassMeter();
void SetupTLF2();
void ShutdownTLF2();
void SetupCANCommunication();
void ShutdownCANCommunication();
bool PrinterConnected();
bool QVRKxNetPrinter();
// Both output memories set to every output on; nothing when not handed down.
void SetLastOutputSettings(uint32_t ioSetting, uint32_t sdxSetting);

uint8_t IOStartDeliveryWithPrompts(uint8_t calibration);
uint8_t IOPauseDelivery();
uint8_t IOEndDelivery();
uint8_t PrintLastDeliveryTicket();
uint8_t PrintCalibrationTicket();
uint8_t PrintUserText(const char* text, uint32_t textSize, bool printDuringDeliveryOK);
// The printer status byte; 0 (no bit set) when it cannot be told.
uint8_t ReadPrinterStatus(bool liveStatus);
// The log printout: true with its lines and count when one is complete.
bool LogTicket(const char** text, uint16_t* lines);
void EndPrintLog();
// False, with nothing written, when no mass meter reading was handed down.
bool MassMeterReading(int32_t* quantity, uint8_t* decimals);
bool MassMeterConnected();

}  // namespace upper_service
