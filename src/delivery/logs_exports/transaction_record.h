// The completed-transaction record: what the register gathers from its fields
// at the end of every transaction (a regular delivery, a line flushing or a
// waste-oil recovery) into CompTran, and the host transaction record filled
// beside it for the host transaction file.
//
// The transaction log writer gathers once per transaction (GatherCompTran),
// writes its log lines from CompTran and appends the host record; the export
// writers then read CompTran. Every field read that fails gives its member a
// fallback; only the sale number's failure stops the gathering. CompTran is
// written and read on the main thread only, and is never cleared as a whole:
// a member a transaction does not reach keeps the previous transaction's
// value.
#pragma once

#include "foundation/db/register_table_records.h"
#include "link/services/host_transaction_file.h"

#include <cstdint>

// Transaction types; any other non-zero type counts as a line flushing.
inline constexpr uint8_t TRANSACTION_REGULAR = 0;
inline constexpr uint8_t TRANSACTION_FLUSHING = 1;
inline constexpr uint8_t TRANSACTION_WASTE_OIL = 2;

extern QVRKxTranRecord CompTran;

// Gathers CompTran for a transaction of the given type and fills *host from
// it, starting from zeros. 0, or the result of the sale number's read: then
// nothing is gathered and *host is left as it was.
uint8_t GatherCompTran(uint8_t transactionType, QVRExTransaction* host);

// The end-of-delivery check of the sale number: 0, or the read's result. The
// transaction's host record is the transaction log writer's alone, so nothing
// is appended here.
uint8_t CreateTransLogRecord();

// The unit texts of the record's unit members, for the log lines and the
// exports; the last entry of each is the "not set" text. The mass and analog
// units are the tickets' MassUOMText and AnalogValueUOMText.
namespace comptran {
extern const char* const VolumeUOMTextP[10];  // by uom and auxUOM
extern const char* const QtyUOMTextS[10];     // by uom
extern const char* const QtyUOMTextF[10];     // by uom, the flow-rate unit's volume
extern const char* const FlowRateTimeUOM[4];  // by rateUnit
extern const char* const CalTempUOMText[3];   // by tempUnit
extern const char* const UseAdditiveText[3];  // by useAdditive
}  // namespace comptran
