// The GUI bridge's delivery natives: the functions through which the screens
// start, steer and acknowledge deliveries and read the delivery-state words.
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

// The screens' delivery command: every code marks the command as the
// register's own (RegisterCommand); 0 starts or resumes (in host mode only a
// delivery already open, or one in calibration mode: otherwise 0 and nothing
// done), 1 pauses, 2 ends, 5 prints the calibration ticket, 6 the last
// delivery ticket again; other codes 215. boardIX is not used.
uint8_t EWSendCommand(uint8_t boardIX, uint8_t calibration, uint8_t command);
// The screens' start after their start prompts.
uint8_t EWRemoteBeginDelivery();
// Opens the valves after a start: at once without the Pump Control service,
// else after the valve-start delay (field 431); that read's code.
uint8_t EWStartHighFlowDelivery(uint8_t boardIX);
// Ends hose stuffing by hand.
uint8_t EWHoseReset();
// Arms the smart pump's creep test and the digital valve test for the next
// delivery.
void EWBeginCreepTest();
void EWBeginDigitalValveTest();
// The register-state word; the first read after a start also clears
// REG_STATUS_UNREAD.
uint32_t EWGetDeliveryStatus();
// The board's status word and the feature-state word.
uint32_t EWGetDeliveryStatusBits();
uint32_t EWGetFeatureStatusBits();
// Whether the additive is in use for this delivery.
bool EW_IsWithAdditiveSet();
// The end prompts are done: the end bookkeeping may run.
void EWEndPromptsComplete();
// The start prompts were taken up.
void EWClearStartDeliveryPromptsFlag();
// The operator acknowledged the differential-pressure over-range.
void EWCleardPErrors();
