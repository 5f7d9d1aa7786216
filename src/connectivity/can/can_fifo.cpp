/*
 * Keeps the in and out indexes of a ring over the caller's array: a writer checks for room, fills
 * the in record, then advances; a reader mirrors this at the out index.
 */
#include "connectivity/can/can_fifo.h"

void CpFifoInit(CpFifo_ts* ptsFifoV, CpCanMsg_ts* ptsCanMsgV, uint32_t ulSizeV)
{
    if (ptsFifoV == nullptr)
        return;
    ptsFifoV->ulIndexIn = 0;
    ptsFifoV->ulIndexOut = 0;
    ptsFifoV->ulIndexMax = ulSizeV;
    ptsFifoV->ptsCanMsg = ptsCanMsgV;
}

namespace {

void advance(const CpFifo_ts* fifo, uint32_t& index)
{
    ++index;
    if (index >= fifo->ulIndexMax)
        index = 0;
}

// An index may be used only while it lies inside the array.
CpCanMsg_ts* at(CpFifo_ts* fifo, uint32_t index)
{
    if (fifo == nullptr || fifo->ptsCanMsg == nullptr || index >= fifo->ulIndexMax)
        return nullptr;
    return &fifo->ptsCanMsg[index];
}

}  // namespace

void CpFifoIncIn(CpFifo_ts* ptsFifoV)
{
    // Room is not checked here: advancing a full ring puts the in index onto the out index, and
    // the ring then reads as empty.
    if (ptsFifoV != nullptr)
        advance(ptsFifoV, ptsFifoV->ulIndexIn);
}

void CpFifoIncOut(CpFifo_ts* ptsFifoV)
{
    if (ptsFifoV != nullptr)
        advance(ptsFifoV, ptsFifoV->ulIndexOut);
}

bool CpFifoIsEmpty(const CpFifo_ts* ptsFifoV)
{
    return ptsFifoV == nullptr || ptsFifoV->ulIndexIn == ptsFifoV->ulIndexOut;
}

bool CpFifoIsFull(const CpFifo_ts* ptsFifoV)
{
    if (ptsFifoV == nullptr)
        return false;
    // next is not wrapped: with 4 records, in 3 and out 0 it is 4, so the second test catches that
    // case.
    const uint32_t next = ptsFifoV->ulIndexIn + 1;
    return next == ptsFifoV->ulIndexOut || (ptsFifoV->ulIndexOut == 0 && next == ptsFifoV->ulIndexMax);
}

CpCanMsg_ts* CpFifoDataInPtr(CpFifo_ts* ptsFifoV) { return at(ptsFifoV, ptsFifoV ? ptsFifoV->ulIndexIn : 0); }
CpCanMsg_ts* CpFifoDataOutPtr(CpFifo_ts* ptsFifoV) { return at(ptsFifoV, ptsFifoV ? ptsFifoV->ulIndexOut : 0); }
