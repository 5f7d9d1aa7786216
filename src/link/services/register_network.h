// The register network: several registers sharing one ticket printer over a
// serial QVP line. The master polls its slaves for tickets to print and can
// relay a host's requests to them; a slave answers through a slave link.
#pragma once

#include "link/protocol/board_link_requests.h"

#include <cstdint>

// The port entry (0-9) that carries the network, 10 when none does.
extern uint8_t QVRKxNetPortIX;
// Per port entry: 0 while the network's link is open there, 215 when not.
extern uint8_t QVRKxNetRC[10];
// The slave link's handle per port entry.
extern uint16_t hQVPKxNetIX[10];
// The master's link thread queue, on which requests to the slaves are
// posted; null while the master is not running.
extern qv_message_handle_t* QVP02Kxmh;

// Starts the network on the first port with its service, as the settings of
// the system record say; called by the port assignments.
void SetupQVRKxNetwork();
// Stops it; nothing when it does not run.
void ShutdownQVRKxNetwork();
// Opens the network's link again when it was closed meanwhile.
void EnsureQVRKxNetworkLinkOpened();
