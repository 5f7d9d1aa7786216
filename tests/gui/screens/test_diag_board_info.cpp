// The board information page on the rig.
