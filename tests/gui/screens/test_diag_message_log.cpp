// The diagnostics message log page on the rig.
