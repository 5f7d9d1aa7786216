// The indicator pages on the rig.
