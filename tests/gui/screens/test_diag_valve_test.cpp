// The diagnostics valve test page on the rig.
