// A ring of message records that a message buffer can be given to collect
// its frames in. Nothing in the register attaches one; the driver keeps the
// pointers so that a buffer can be given one.
#pragma once

#include "connectivity/can/can_message.h"

#include <cstdint>

struct CpFifo_s {
    uint32_t ulIndexIn;   // next record to fill
    uint32_t ulIndexOut;  // next record to take
    uint32_t ulIndexMax;  // number of records
    uint32_t ulState;
    CpCanMsg_ts* ptsCanMsg;
};
typedef struct CpFifo_s CpFifo_ts;

// Both indexes 0, the maximum the array's size. Nothing for a missing ring.
void CpFifoInit(CpFifo_ts* ptsFifoV, CpCanMsg_ts* ptsCanMsgV, uint32_t ulSizeV);
// Advance an index, back to 0 at the maximum.
void CpFifoIncIn(CpFifo_ts* ptsFifoV);
void CpFifoIncOut(CpFifo_ts* ptsFifoV);
bool CpFifoIsEmpty(const CpFifo_ts* ptsFifoV);
// One record stays free, so that a full ring is told from an empty one.
bool CpFifoIsFull(const CpFifo_ts* ptsFifoV);
// The record at the in or out index; none for a missing ring or an index
// outside its array.
CpCanMsg_ts* CpFifoDataInPtr(CpFifo_ts* ptsFifoV);
CpCanMsg_ts* CpFifoDataOutPtr(CpFifo_ts* ptsFifoV);
