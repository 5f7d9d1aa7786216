// Stands in for the register network (link/services/register_network.h):
// no network runs, so no port carries it and no link is open.
#include "link/services/register_network.h"

#include "foundation/stand_ins/stand_in_support.h"

uint8_t QVRKxNetPortIX = 10;
uint8_t QVRKxNetRC[10] = {215, 215, 215, 215, 215, 215, 215, 215, 215, 215};
uint16_t hQVPKxNetIX[10] = {};
qv_message_handle_t* QVP02Kxmh = nullptr;

void SetupQVRKxNetwork() { stand_in_trace("SetupQVRKxNetwork"); }

void ShutdownQVRKxNetwork() { stand_in_trace("ShutdownQVRKxNetwork"); }

void EnsureQVRKxNetworkLinkOpened() { }
