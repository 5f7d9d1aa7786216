// The diagnostics sensor values page on the rig.
