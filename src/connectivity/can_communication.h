// The CAN communication thread and its diagnostic tables.
#pragma once

// Brings the CAN interface up and starts the CANopen slave and, once, the CAN
// communication thread; called when the CAN service is switched on.
void SetupCANCommunication();
// Releases the CAN manager and takes the CAN port down; does nothing before a
// successful set-up.
void ShutdownCANCommunication();
