// The FTP page on the rig.
