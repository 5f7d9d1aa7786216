// The log copy selection, delete and copy pages on the rig.
