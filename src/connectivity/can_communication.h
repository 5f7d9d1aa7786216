// The CAN communication thread and its diagnostic tables.
#pragma once

// Releases the CAN manager and takes the CAN port down; does nothing before a
// successful set-up.
void ShutdownCANCommunication();
