// The diagnostics CAN monitor pages on the rig.
