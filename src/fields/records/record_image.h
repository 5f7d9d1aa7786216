// The record image: one contiguous block that holds the persistent copy of
// every record instance, one shadow per record type, and the texts of the
// last tickets. Its first QVRKX_CAL_FILE_SIZE bytes are the file
// QVRKxCal.bin; the offsets below are therefore a file format, checked at
// compile time, and must never move.
//
// Each instance sits in a slot of its record size rounded up to a multiple
// of 4; the rest of a slot is zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fields/records/record_layouts.h"

// The saved part of the image and the whole memory block.
constexpr std::size_t QVRKX_CAL_FILE_SIZE = 144924;
constexpr std::size_t NVSRAM_SIZE = 147456;

// Ticket text areas: lines of 38 characters.
constexpr std::size_t TICKET_LINE_SIZE = 38;
constexpr std::size_t DELIVERY_TICKET_LINES = 82;
constexpr std::size_t SHIFT_TICKET_LINES = 128;
constexpr std::size_t CALIBRATION_TICKET_LINES = 270;

template <typename T>
constexpr std::size_t record_slot_padding = (sizeof(T) + 3) / 4 * 4 - sizeof(T);

#pragma pack(push, 1)

// A record in its image slot.
template <typename T, std::size_t Pad = record_slot_padding<T>>
struct RecordSlot {
    T record;
    uint8_t filler[Pad];
};
template <typename T>
struct RecordSlot<T, 0> {
    T record;
};

struct RecordImageStructure {
    // Persistent copies of every instance.
    RecordSlot<CalibrationDataROStructure> CalibrationDataRO[NUM_PRODUCTS];
    RecordSlot<CalibrationDataWMStructure> CalibrationDataWM[NUM_PRODUCTS];
    RecordSlot<CalibrationDataRWStructure> CalibrationDataRW[NUM_PRODUCTS];
    RecordSlot<SystemDataWMStructure> SystemDataWM;
    RecordSlot<SystemDataRWStructure> SystemDataRW;
    RecordSlot<SystemDataFactoryStructure> SystemDataFactory;
    RecordSlot<IOBoardDataFactoryStructure> IOBoardDataFactory;
    RecordSlot<IOBoardDataRWStructure> IOBoardDataRW;
    RecordSlot<IOBoardDataWMStructure> IOBoardDataWM;
    RecordSlot<SDXDataFactoryStructure> SDXDataFactory[NUM_SDX_BOARDS];
    RecordSlot<SDXDataRWStructure> SDXDataRW[NUM_SDX_BOARDS];
    RecordSlot<SDXDataWMStructure> SDXDataWM[NUM_SDX_BOARDS];
    RecordSlot<ServiceStructure> Service[NUM_SERVICES];
    RecordSlot<ProfileStructure> Profile[NUM_PROFILES];

    // One shadow per record type, for the active instance.
    RecordSlot<CalibrationDataROStructure> ShadowCalibrationDataRO;
    RecordSlot<CalibrationDataWMStructure> ShadowCalibrationDataWM;
    RecordSlot<CalibrationDataRWStructure> ShadowCalibrationDataRW;
    RecordSlot<SystemDataWMStructure> ShadowSystemDataWM;
    RecordSlot<SystemDataRWStructure> ShadowSystemDataRW;
    RecordSlot<SystemDataFactoryStructure> ShadowSystemDataFactory;
    RecordSlot<IOBoardDataFactoryStructure> ShadowIOBoardDataFactory;
    RecordSlot<IOBoardDataRWStructure> ShadowIOBoardDataRW;
    RecordSlot<IOBoardDataWMStructure> ShadowIOBoardDataWM;
    RecordSlot<SDXDataFactoryStructure> ShadowSDXDataFactory;
    RecordSlot<SDXDataRWStructure> ShadowSDXDataRW;
    RecordSlot<SDXDataWMStructure> ShadowSDXDataWM;
    RecordSlot<ServiceStructure> ShadowService;
    RecordSlot<ProfileStructure> ShadowProfile;

    // Texts of the last tickets, written by the ticket code and read by the
    // host link. Status bytes: 0 none, 1 being written, 2 complete.
    uint8_t deliveryTicketStatus;
    char deliveryTicketLine[TICKET_LINE_SIZE];  // line work area
    char deliveryTicket[DELIVERY_TICKET_LINES][TICKET_LINE_SIZE];
    uint8_t shiftTicketStatus;
    char shiftTicket[SHIFT_TICKET_LINES][TICKET_LINE_SIZE];
    uint8_t calibrationTicketStatus;
    char calibrationTicket[CALIBRATION_TICKET_LINES][TICKET_LINE_SIZE];
    uint8_t userTextStatus;
    uint32_t userTextLength;
    char userText[QVRKX_CAL_FILE_SIZE - 106882];

    // The tail of the memory block is never saved.
    uint8_t unsaved[NVSRAM_SIZE - QVRKX_CAL_FILE_SIZE];
};

#pragma pack(pop)

// Slot strides.
static_assert(sizeof(RecordSlot<CalibrationDataROStructure>) == 128);
static_assert(sizeof(RecordSlot<CalibrationDataWMStructure>) == 316);
static_assert(sizeof(RecordSlot<CalibrationDataRWStructure>) == 140);
static_assert(sizeof(RecordSlot<SystemDataWMStructure>) == 336);
static_assert(sizeof(RecordSlot<SystemDataRWStructure>) == 34800);
static_assert(sizeof(RecordSlot<SystemDataFactoryStructure>) == 28);
static_assert(sizeof(RecordSlot<IOBoardDataFactoryStructure>) == 60);
static_assert(sizeof(RecordSlot<IOBoardDataRWStructure>) == 228);
static_assert(sizeof(RecordSlot<IOBoardDataWMStructure>) == 480);
static_assert(sizeof(RecordSlot<SDXDataFactoryStructure>) == 60);
static_assert(sizeof(RecordSlot<SDXDataRWStructure>) == 368);
static_assert(sizeof(RecordSlot<SDXDataWMStructure>) == 964);
static_assert(sizeof(RecordSlot<ServiceStructure>) == 76);
static_assert(sizeof(RecordSlot<ProfileStructure>) == 156);

// The image layout, offset by offset, as the file holds it.
static_assert(offsetof(RecordImageStructure, CalibrationDataRO) == 0);
static_assert(offsetof(RecordImageStructure, CalibrationDataWM) == 2048);
static_assert(offsetof(RecordImageStructure, CalibrationDataRW) == 7104);
static_assert(offsetof(RecordImageStructure, SystemDataWM) == 9344);
static_assert(offsetof(RecordImageStructure, SystemDataRW) == 9680);
static_assert(offsetof(RecordImageStructure, SystemDataFactory) == 44480);
static_assert(offsetof(RecordImageStructure, IOBoardDataFactory) == 44508);
static_assert(offsetof(RecordImageStructure, IOBoardDataRW) == 44568);
static_assert(offsetof(RecordImageStructure, IOBoardDataWM) == 44796);
static_assert(offsetof(RecordImageStructure, SDXDataFactory) == 45276);
static_assert(offsetof(RecordImageStructure, SDXDataRW) == 45336);
static_assert(offsetof(RecordImageStructure, SDXDataWM) == 45704);
static_assert(offsetof(RecordImageStructure, Service) == 46668);
static_assert(offsetof(RecordImageStructure, Profile) == 47960);
static_assert(offsetof(RecordImageStructure, ShadowCalibrationDataRO) == 50456);
static_assert(offsetof(RecordImageStructure, ShadowCalibrationDataWM) == 50584);
static_assert(offsetof(RecordImageStructure, ShadowCalibrationDataRW) == 50900);
static_assert(offsetof(RecordImageStructure, ShadowSystemDataWM) == 51040);
static_assert(offsetof(RecordImageStructure, ShadowSystemDataRW) == 51376);
static_assert(offsetof(RecordImageStructure, ShadowSystemDataFactory) == 86176);
static_assert(offsetof(RecordImageStructure, ShadowIOBoardDataFactory) == 86204);
static_assert(offsetof(RecordImageStructure, ShadowIOBoardDataRW) == 86264);
static_assert(offsetof(RecordImageStructure, ShadowIOBoardDataWM) == 86492);
static_assert(offsetof(RecordImageStructure, ShadowSDXDataFactory) == 86972);
static_assert(offsetof(RecordImageStructure, ShadowSDXDataRW) == 87032);
static_assert(offsetof(RecordImageStructure, ShadowSDXDataWM) == 87400);
static_assert(offsetof(RecordImageStructure, ShadowService) == 88364);
static_assert(offsetof(RecordImageStructure, ShadowProfile) == 88440);
static_assert(offsetof(RecordImageStructure, deliveryTicketStatus) == 88596);
static_assert(offsetof(RecordImageStructure, deliveryTicketLine) == 88597);
static_assert(offsetof(RecordImageStructure, deliveryTicket) == 88635);
static_assert(offsetof(RecordImageStructure, shiftTicketStatus) == 91751);
static_assert(offsetof(RecordImageStructure, shiftTicket) == 91752);
static_assert(offsetof(RecordImageStructure, calibrationTicketStatus) == 96616);
static_assert(offsetof(RecordImageStructure, calibrationTicket) == 96617);
static_assert(offsetof(RecordImageStructure, userTextStatus) == 106877);
static_assert(offsetof(RecordImageStructure, userTextLength) == 106878);
static_assert(offsetof(RecordImageStructure, userText) == 106882);
static_assert(offsetof(RecordImageStructure, unsaved) == QVRKX_CAL_FILE_SIZE);
static_assert(sizeof(RecordImageStructure) == NVSRAM_SIZE);
