// The GUI bridge's delivery natives: the small functions through which the
// screens start, steer and acknowledge deliveries, change single bits of the
// register's state words, read the words the device object polls, and work
// on tank inventory, product and profile selection, hose reset, Clear All,
// the port services, the calibrated-product list and the backlight.
//
// They run on the GUI thread, which also runs the register-state pass. The
// record words are shared with the board polling and the host link, which
// change other bits of the same words: every read-modify-write of a word
// here holds DBmutex. Result codes are one byte, 0 for success; codes of
// delivery processing and the field layer come back unchanged.
#pragma once

#include <cstdint>

// The register command codes of EWSendCommand.
enum : uint8_t {
    QVRC_START_DELIVERY = 0,
    QVRC_PAUSE_DELIVERY = 1,
    QVRC_END_DELIVERY = 2,
    QVRC_PRINT_CALIBRATION_TICKET = 5,
    QVRC_PRINT_LAST_TICKET = 6,
};

// ---- Delivery control ----

// The screens' delivery command. 0 starts or resumes: in host mode, with no
// delivery open and the seal closed, 0 and nothing done. 1 pauses, 2 ends
// (and logs the register-state reads until the delivery is closed), 5
// prints the calibration ticket, 6 the last delivery ticket again. Each of
// these marks the command as the register's own (RegisterCommand); any other
// code is refused with 215. ioIX is not used; calibration is the
// calibration number of a start.
uint8_t EWSendCommand(uint8_t ioIX, uint8_t calibration, uint8_t command);
// Completes a start held for the start prompts.
uint8_t EWRemoteBeginDelivery();
// Opens the valves after a start: with PumpControlEnabled 1 at once
// (IOHighFlowDelivery), otherwise after the valve-start delay (field 431),
// counted by delivery processing; then the read's code.
uint8_t EWStartHighFlowDelivery(uint8_t ioIX);
// Ends hose stuffing by hand.
uint8_t EWHoseReset();
// Answers a print paused on a printer error: continue or cancel.
void EWResumePrintProcess(bool continuePrint);

// ---- Single bits ----

// The end prompts are done: FEAT_END_PROMPTS_PENDING cleared, then
// FEAT_END_PROMPTS_DONE set; persisted.
void EWEndPromptsComplete();
// REG_START_PROMPTS cleared; persisted.
void EWClearStartDeliveryPromptsFlag();
// FEAT_DP_OVERRANGE cleared; persisted.
void EWCleardPErrors();
// The analog trigger bits (0xF00C) cleared in the I/O board's analog status
// and in the six of the sensor board; both records persisted.
void EWClearAnalogTrigger();
// Arms the smart pump's creep test (not persisted).
void EWBeginCreepTest();
// Arms the digital valve test for the next parameter download (not
// persisted).
void EWBeginDigitalValveTest();
// Disarms it again (not persisted), for a test whose delivery never started
// or has ended: left armed, the next ordinary delivery would run the test
// and be ended by it once its flow stopped.
void EWCancelDigitalValveTest();

// ---- Status ----

// The register-state word. A set REG_STATUS_UNREAD is cleared in the record
// by the read that returns it, so each new delivery is seen by one read.
uint32_t EWGetDeliveryStatus();
uint32_t EWGetDeliveryStatusBits();
uint32_t EWGetFeatureStatusBits();
uint32_t EWGetIOInputStatusBits();
uint32_t EWGetIOOutputStatusBits();
uint32_t EWGetAnalogStatusBits();
// Analog status word ix (0-5) of the sensor board; 0 for another ix.
uint32_t EWGetSondrixAnalogStatusBits(uint16_t ix);
uint8_t EWGetSmartPumpState();
bool EW_IsWithAdditiveSet();
// The security level; bit 0x80 (a delivery is open) makes it negative.
int8_t EWGetSecurityLevel();
// The printer's status byte (0 ready).
uint8_t EWGetPrinterStatus();
// A printer is connected here or reachable on the register network.
bool EWIsPrinterConnected();
// A print waits, or will wait, for the operator after a printer error.
bool EWIsPauseOnPrintError();
bool EWDeliveryTicketAvailable();
// Some persistent record is damaged.
bool EWParameterBlockCRCErrors();
// The application's version text.
const char* EWGetCurrentVersion();
// Pump and print: not in host mode, field 351 not 2 (host required), and
// the waste-oil interlock closed or not configured.
bool EWIsPumpAndPrintActive();

// ---- Inventory ----

// Volumes are texts in the inventory decimals, checked as field 377.
// Adds to the selected tank's inventory, at most up to its capacity; the
// validation's code, else the inventory setter's.
uint8_t EWAddToCurrentInventoryLevel(const char* text);
// Moves a volume from tank fromTankIX to tank toTankIX (0-11). Both tanks are
// checked before either changes. The source gives what it holds, at most the
// volume; the target takes what the source gave, at most up to its
// capacity. 32 when either side was clamped. The selected tank is the
// target afterwards.
uint8_t EWTransferInventory(uint8_t fromTankIX, uint8_t toTankIX, const char* text);

// ---- Selection and set-up ----

uint8_t EWSetCurrentProduct(uint8_t prodNum);
uint8_t EWSetDefaultProduct();
// Reads field fieldNum of product prodNum as EWGetQVRFieldValue does, without
// making that product the register's: its records are live for the read
// alone, under DBmutex, and the product live before is live again after it.
// The I/O board is told of neither switch (a product's outputs never show
// for a read). The selection's code (35, 50, 113) when the product cannot be
// made live, else the read's.
uint8_t EWGetProductFieldValue(uint8_t prodNum, uint16_t fieldNum, char* text, uint16_t textLen);
uint8_t EWUseProfileIX(uint16_t ix);
uint8_t EWUseDefaultProfileIX();
// Clear All, through the clear-all field (82).
uint8_t EWPerformClearAll();
// Closes and restarts every port service from the port assignments.
void EWResetPortAssignments();
// Rebuilds the list of calibrated products: their count, 0 when the build
// fails.
uint8_t EWBuildCalibratedProductList();
// Entry productIndex of that list, 0 beyond it.
uint8_t EWGetCalibratedProduct(uint32_t productIndex);
// The display backlight in percent.
void EWSetBacklight(uint8_t percent);
