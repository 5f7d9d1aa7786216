// The host link: the register's slave role towards a host computer (or the
// master register of a register network), and the status the host protocol,
// the CAN messages and the screens report.
//
// Every port entry with the host service gets a slave link of its own. The
// link layer's request thread of each port hands its requests to
// ProcessQVPMessage, which answers from the fields, the delivery-state words,
// the tickets kept in the record image and the host transaction file, or
// passes a command on to delivery control. Requests addressed to a register
// of the register network are relayed (PassThroughQVP).
//
// Threads: the requests of every host port are served one at a time under
// the module's own recursive mutex, which only their request threads take,
// and never while holding the field mutex. The pre-check runs on a port's
// receive thread; the status words, the host watchdog and the switch
// position are asked for by other threads (register-state pass, CAN, screens,
// field setters under the field mutex) and use no lock of this module: what
// they share with the request threads is atomic.
#pragma once

#include "link/protocol/link_port.h"

#include <atomic>
#include <cstdint>

// The slave's name, and the product information a host reads with 0x00.
inline constexpr char QVPHostName[] = "KD7000v1.00";
inline constexpr char QVPHostProductName[] = "KD7000a1.00.00";

// Bit 0x1: a host controls the register (host mode); set by the host's
// requests, cleared after a minute without one.
inline constexpr uint16_t QVP_HOST_MODE = 0x1;
extern std::atomic<uint16_t> QVPFlags;
// Per link handle: a print request found the printer busy and waits for the
// host's check.
extern std::atomic<bool> PendingUserText[QVP_MAX_HANDLES];

// Installs a slave link on every port entry with the host service, after
// uninstalling those installed before; called by the port assignments.
void SetupQVPHost();
// Uninstalls every host port, waiting for their request threads: never
// called with the field mutex held.
void ShutdownQVPHost();
// Gives every installed host port the register's new node address: the
// result of the last port's change, 0 when none is installed.
uint8_t ChangeHostNodeAddress(uint8_t node);

// The request processor of the host ports (the link layer's QVPReqThread).
void ProcessQVPMessage(uint16_t hQVPix, uint8_t reqType, uint8_t rxFrom, uint8_t rxTo, uint8_t rxStatus,
                       uint8_t rxMsgSize, const uint8_t* rxMsg, uint8_t* txStatus, uint8_t* txMsgSize, uint8_t* txMsg);
// Serves one request other than the product information: the status bits for
// the link (0, or 0x40 for an unknown request code).
uint8_t ProcessQVP02Request(uint16_t hQVPix, uint8_t rxMsgSize, const uint8_t* rxMsg, uint8_t* txMsgSize,
                            uint8_t* txMsg);
// Relays a request to a register of the register network.
void PassThroughQVP(uint8_t rxFrom, uint8_t rxTo, uint8_t rxStatus, uint8_t rxMsgSize, const uint8_t* rxMsg,
                    uint8_t* txStatus, uint8_t* txMsgSize, uint8_t* txMsg);
// The frame logger of the host ports: direction 0 received, 1 sent.
void LogQVPMessage(uint32_t portNumber, uint8_t rXtX, const uint8_t* msg, uint16_t msgSize);

// The machine status byte a host is answered with: the switch position, the
// printer's busy bit, the delivery's state, an error bit.
uint8_t GetMachineStatus(bool live);
// The low byte of the printer status; live reads the printer now.
uint8_t GetPrinterStatus(bool live);
// The delivery status and delivery code words of the host protocol; live
// reads the printer now.
uint16_t GetDeliveryStatus(bool live);
uint16_t GetDeliveryCode(bool live);
// The security level changes are made at now, 0-4, to be compared with a
// field's security class; negative (bit 0x80 set) while a delivery is open,
// or while a ticket is owed on a register with a printer at levels 1 and 2.
int8_t GetSecurityLevel();

// The host watchdog, once per register-state pass: the value of field 351
// (AffectOfQVRHost); with 2 ("QVRHost Required") an open delivery whose host
// fell silent for 2 s is asked to pause; otherwise host mode ends after a
// minute without requests.
uint8_t CheckSlaveTimer();
// Works out the switch position reported to a host from the register state,
// once per register-state pass.
void EmulateRedSwitch();
// Minutes since the last host request with data.
double QVP02_MinSinceLastRequest();
