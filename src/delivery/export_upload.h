// The upload of the exported transaction file to the FTP server of a port
// that carries the FTP service.
#pragma once

// When a port has the FTP service, starts the thread that uploads the
// exported transaction file; otherwise does nothing.
void SendCompTranViaFTP();
