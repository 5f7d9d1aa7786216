// Stands in for the export upload (delivery/export_upload.h) until it is
// built: nothing is uploaded; the request is traced.
#include "delivery/export_upload.h"

#include "foundation/stand_ins/stand_in_support.h"

void SendCompTranViaFTP() { stand_in_trace("SendCompTranViaFTP"); }
