// Stand-in for the register database library.
//
// Test hooks (environment):
//   QV_TEST_DB_START_RC    the result StartDatabase returns;
//   QV_TEST_DB_VALIDATE_FAIL=1  the first table validation fails, with table 3
//                          reporting result 7.
#include "database_stub.h"

#include "stub_trace.h"

// Counted from 0, entry 3 is CalibWM, the table QVMDBGetLastReturnCode reports as failed under the
// test hook.
const TableDefinition DBTable[DB_TABLE_COUNT] = {
    {"AuditLog"}, {"CalibRO"},  {"CalibRW"},  {"CalibWM"},  {"DLTicket"}, {"dPLog"},    {"IOBFact"},  {"IOBRW"},
    {"IOBWM"},    {"MsgLog"},   {"Profile"},  {"Service"},  {"SDXFact"},  {"SDXRW"},    {"SDXWM"},    {"SmartLog"},
    {"SystemF"},  {"SystemRW"}, {"SystemWM"}, {"TransLog"}, {"WaterLog"}, {"CalibWML"}, {"Footer"},   {"Header"},
    {"IOBAna"},   {"IOBAnaTr"}, {"IOBDead"},  {"IOBDigI"},  {"IOBDigO"},  {"IOBDigV"},  {"IOBSolO"},  {"QVRKxNet"},
    {"LogDef"},   {"Port"},     {"ProHome"},  {"ProSetup"}, {"PumpCtrl"}, {"SDXAna"},   {"SDXAnaA"},  {"SDXAnaH"},
    {"SDXAnaL"},  {"SDXAnaS"},  {"SDXAnaTr"}, {"SDXDead"},  {"SDXDigI"},  {"SDXDigO"},  {"SDXNode"},  {"SDXSolO"},
    {"SDXVolA"},  {"Gaulix"},   {"Gaulixst"}, {"Gaulixtr"}, {"TLSDXAna"}, {"UEAfter"},  {"UEBefore"}, {"UPAfter"},
    {"UPBefore"},
};

bool TraceSQLCommands = false;

namespace {
// Set by the simulated failure and not cleared again. It limits the failure to one validation, yet
// table 3 goes on reporting 7 after later validations succeed.
bool validationFailed = false;
}

// The password parameter is left unnamed and stays out of the trace.
uint8_t StartDatabase(const char* server, const char* database, const char* user, const char*, uint16_t numTables,
                      const TableDefinition*)
{
    stub_trace("StartDatabase %s %s %s %u", server, database, user, unsigned(numTables));
    // The cast keeps the low 8 bits of the hook value, so 256 would come back as 0.
    return static_cast<uint8_t>(stub_test_hook("QV_TEST_DB_START_RC", 0));
}

uint8_t StopDatabase()
{
    stub_trace("StopDatabase");
    return 0;
}

bool QVMDBValidateTableDescription()
{
    stub_trace("QVMDBValidateTableDescription");
    // Only the value 1 triggers the failure; once the flag is set, a repeated validation returns
    // true.
    if (!validationFailed && stub_test_hook("QV_TEST_DB_VALIDATE_FAIL", 0) == 1) {
        validationFailed = true;
        return false;
    }
    return true;
}

bool QVMDBUpdateTableDescription(void**)
{
    stub_trace("QVMDBUpdateTableDescription");
    return true;
}

uint8_t QVMDBGetLastReturnCode(uint16_t tx, uint8_t* rc)
{
    // Valid table numbers are 0 to 56; for a higher one or a null rc nothing is written.
    if (tx >= DB_TABLE_COUNT || !rc)
        return 1;
    *rc = validationFailed && tx == 3 ? 7 : 0;
    return 0;
}
