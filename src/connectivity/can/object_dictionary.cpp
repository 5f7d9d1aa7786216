// The register's object dictionary: its value records and its table.
//
// The table is data, one row per line, sorted by index and sub-index after
// the empty sentinel row. A plain row points at its value in a record and
// gives the value's size; a handler row (CoATTR_HANDLER_RW) serves every
// sub-index of its object through its handler. The record objects (0x1018,
// 0x1200-0x1A00) are served per sub-index from their descriptions, each
// sub-entry with its own field and length.
#include "connectivity/can/object_dictionary.h"

#include "connectivity/can/canopen_slave.h"

#include <iterator>

// Text objects that start as 64 characters "0".
#define QV_OD_ZEROS_64 "0000000000000000000000000000000000000000000000000000000000000000"

// Start values of the RAM record. The initialisers have to stay in the order in which the
// structure declares its members, and a member left out is zero-initialised. In storeParameters
// and restoreDefaultParameters the braces set the first element, the one the table's rows for
// 0x1010 and 0x1011 point at. The status handlers at the end of the file read and write
// deliveryStatus, deliveryCode, machineStatus and printerStatus in place, so the values here are
// what a client reads before the first change.
sCO_OD_RAM CO_OD_RAM = {
    .FirstWord = COS_OD_GUARD_WORD,
    .errorRegister = 0,
    .manufacturerStatusRegister = 0,
    .preDefinedErrorField = {},
    .lifeTimeFactor = 0,
    .storeParameters = {3},
    .restoreDefaultParameters = {1},
    .highResolutionTimeStamp = 0,
    .communication_csCommand = QV_OD_ZEROS_64,
    .I32uSeparator1 = 0,
    .communication_csResponse = QV_OD_ZEROS_64,
    .I32uSeparator2 = 0,
    .communication_csActiveCommand = QV_OD_ZEROS_64,
    .I32uSeparator3 = 0,
    .communication_csLastCommand = QV_OD_ZEROS_64,
    .I32uSeparator4 = 0,
    .communication_csNotification = QV_OD_ZEROS_64,
    .csCurrentDate = "MM/DD/YYYY",
    .param_csCurrentTime = "HH:MM:SS",
    .SDOClientParameter =
        {{.maxSubIndex = 3, .COB_IDClientToServer = 0, .COB_IDServerToClient = 0, .nodeIDOfTheSDOServer = 0}},
    .deliveryStatus = 0,
    .deliveryCode = 220,
    .machineStatus = 20,
    .printerStatus = 0,
    .QVR1_QvrDat_Delvry_FueFlw = 0,
    .QVR1_QvrDat_Delvry_FueSum = 0,
    .QVR1_QvrDat_PreSet_FueSum = 0,
    .productNumber = 0,
    .productCode = 0,
    .volume = 0,
    .volDecimal = 0,
    .simulated = 0,
    .weightsAndMeasures = 0,
    .DIN_03 = 0,
    .DIN_04 = 0,
    .QVR_Simulated_KeyPress = 0,
    .myResults = 0,
    .LastWord = COS_OD_GUARD_WORD,
};

// In spite of its name this record is not const: the descriptions below mark its fields CoATTR_RW,
// and serve_record writes into them. Objects 0x1005 and 0x1006 are answered from variables in
// canopen_sync.cpp, so changing COB_ID_SYNCMessage or communicationCyclePeriod here does not
// change what those two objects return.
sCO_OD_ROM CO_OD_ROM = {
    .FirstWord = COS_OD_GUARD_WORD,
    .deviceType = 0,
    .COB_ID_SYNCMessage = 0x80,
    .communicationCyclePeriod = 0,
    .synchronousWindowLength = 0,
    .manufacturerDeviceName = "QVRKxKD7000",
    .manufacturerHardwareVersion = "3.00",
    .manufacturerSoftwareVersion = "3.00",
    .guardTime = 0,
    .COB_ID_TIME = 0,
    .COB_ID_EMCY = 0x80,
    .inhibitTimeEMCY = 100,
    .consumerHeartbeatTime = {},
    .producerHeartbeatTime = 1000,
    .identity = {.maxSubIndex = 4, .vendorID = 0, .productCode = 0, .revisionNumber = 0, .serialNumber = 0},
    .synchronousCounterOverflowValue = 0,
    .SDOServerParameter = {{.maxSubIndex = 2, .COB_IDClientToServer = 0x600, .COB_IDServerToClient = 0x580}},
    .RPDOCommunicationParameter = {{.maxSubIndex = 2, .COB_IDUsedByRPDO = 0x200, .transmissionType = 255}},
    .RPDOMappingParameter = {{.numberOfMappedObjects = 2}},
    .TPDOCommunicationParameter = {{.maxSubIndex = 6,
                                    .COB_IDUsedByTPDO = 0x180,
                                    .transmissionType = 255,
                                    .inhibitTime = 100,
                                    .compatibilityEntry = 0,
                                    .eventTimer = 0,
                                    .SYNCStartValue = 0}},
    .TPDOMappingParameter = {{.numberOfMappedObjects = 2}},
    .LastWord = COS_OD_GUARD_WORD,
};

// Just the two guard words are given values; no row of the table points into this record.
sCO_OD_EEPROM CO_OD_EEPROM = {.FirstWord = COS_OD_GUARD_WORD, .LastWord = COS_OD_GUARD_WORD};

namespace {

// Expands to one description row: address, access and length. The length comes from sizeof, so it
// follows the member's declared type, and serve_record derives the SDO data type from it. Members
// used here should therefore be 1, 2 or 4 bytes long.
#define QV_OD_FIELD(record, member)                     \
    {                                                   \
        &record.member, CoATTR_RW, sizeof record.member \
    }

// Record descriptions, one row per sub-index from 0.
CO_OD_entryRecord_t OD_record1018[] = {
    QV_OD_FIELD(CO_OD_ROM, identity.maxSubIndex),  QV_OD_FIELD(CO_OD_ROM, identity.vendorID),
    QV_OD_FIELD(CO_OD_ROM, identity.productCode),  QV_OD_FIELD(CO_OD_ROM, identity.revisionNumber),
    QV_OD_FIELD(CO_OD_ROM, identity.serialNumber),
};
// The position of a row is its sub-index, here and in the other descriptions. Inserting or
// reordering rows changes which field a client reaches: here sub-index 1 is COB_IDClientToServer
// and sub-index 2 is COB_IDServerToClient.
CO_OD_entryRecord_t OD_record1200[] = {
    QV_OD_FIELD(CO_OD_ROM, SDOServerParameter[0].maxSubIndex),
    QV_OD_FIELD(CO_OD_ROM, SDOServerParameter[0].COB_IDClientToServer),
    QV_OD_FIELD(CO_OD_ROM, SDOServerParameter[0].COB_IDServerToClient),
};
// The one description whose fields live in CO_OD_RAM; the others point into CO_OD_ROM.
CO_OD_entryRecord_t OD_record1280[] = {
    QV_OD_FIELD(CO_OD_RAM, SDOClientParameter[0].maxSubIndex),
    QV_OD_FIELD(CO_OD_RAM, SDOClientParameter[0].COB_IDClientToServer),
    QV_OD_FIELD(CO_OD_RAM, SDOClientParameter[0].COB_IDServerToClient),
    QV_OD_FIELD(CO_OD_RAM, SDOClientParameter[0].nodeIDOfTheSDOServer),
};
// CosDictFindEntry turns 0x1401 into 0x1400, so a request for either receive PDO reads and writes
// this same record. Writing it does not reconfigure a PDO: CosPdoInit works from its own
// communication records.
CO_OD_entryRecord_t OD_record1400[] = {
    QV_OD_FIELD(CO_OD_ROM, RPDOCommunicationParameter[0].maxSubIndex),
    QV_OD_FIELD(CO_OD_ROM, RPDOCommunicationParameter[0].COB_IDUsedByRPDO),
    QV_OD_FIELD(CO_OD_ROM, RPDOCommunicationParameter[0].transmissionType),
};
// Sub-index 0 is the count and 1 to 8 are the mapped objects. The count does not limit access:
// with its start value of 2, sub-indexes 3 to 8 can still be read and written.
CO_OD_entryRecord_t OD_record1600[] = {
    QV_OD_FIELD(CO_OD_ROM, RPDOMappingParameter[0].numberOfMappedObjects),
    QV_OD_FIELD(CO_OD_ROM, RPDOMappingParameter[0].mappedObject1),
    QV_OD_FIELD(CO_OD_ROM, RPDOMappingParameter[0].mappedObject2),
    QV_OD_FIELD(CO_OD_ROM, RPDOMappingParameter[0].mappedObject3),
    QV_OD_FIELD(CO_OD_ROM, RPDOMappingParameter[0].mappedObject4),
    QV_OD_FIELD(CO_OD_ROM, RPDOMappingParameter[0].mappedObject5),
    QV_OD_FIELD(CO_OD_ROM, RPDOMappingParameter[0].mappedObject6),
    QV_OD_FIELD(CO_OD_ROM, RPDOMappingParameter[0].mappedObject7),
    QV_OD_FIELD(CO_OD_ROM, RPDOMappingParameter[0].mappedObject8),
};
// compatibilityEntry has to keep its row although it carries no setting of its own, because it
// holds sub-index 4 and so keeps eventTimer at 5 and SYNCStartValue at 6.
CO_OD_entryRecord_t OD_record1800[] = {
    QV_OD_FIELD(CO_OD_ROM, TPDOCommunicationParameter[0].maxSubIndex),
    QV_OD_FIELD(CO_OD_ROM, TPDOCommunicationParameter[0].COB_IDUsedByTPDO),
    QV_OD_FIELD(CO_OD_ROM, TPDOCommunicationParameter[0].transmissionType),
    QV_OD_FIELD(CO_OD_ROM, TPDOCommunicationParameter[0].inhibitTime),
    QV_OD_FIELD(CO_OD_ROM, TPDOCommunicationParameter[0].compatibilityEntry),
    QV_OD_FIELD(CO_OD_ROM, TPDOCommunicationParameter[0].eventTimer),
    QV_OD_FIELD(CO_OD_ROM, TPDOCommunicationParameter[0].SYNCStartValue),
};
// Laid out like the receive mapping, with the count first and eight objects after it. Requests for
// 0x1A01 end up here too, as the search lowers that index by one.
CO_OD_entryRecord_t OD_record1a00[] = {
    QV_OD_FIELD(CO_OD_ROM, TPDOMappingParameter[0].numberOfMappedObjects),
    QV_OD_FIELD(CO_OD_ROM, TPDOMappingParameter[0].mappedObject1),
    QV_OD_FIELD(CO_OD_ROM, TPDOMappingParameter[0].mappedObject2),
    QV_OD_FIELD(CO_OD_ROM, TPDOMappingParameter[0].mappedObject3),
    QV_OD_FIELD(CO_OD_ROM, TPDOMappingParameter[0].mappedObject4),
    QV_OD_FIELD(CO_OD_ROM, TPDOMappingParameter[0].mappedObject5),
    QV_OD_FIELD(CO_OD_ROM, TPDOMappingParameter[0].mappedObject6),
    QV_OD_FIELD(CO_OD_ROM, TPDOMappingParameter[0].mappedObject7),
    QV_OD_FIELD(CO_OD_ROM, TPDOMappingParameter[0].mappedObject8),
};

#undef QV_OD_FIELD

// One sub-entry of a record object, by its length: 1, 2 or 4 bytes.
CosSdo_e serve_record(const CO_OD_entryRecord_t* record, size_t entries, uint8_t sub, uint8_t request)
{
    // Handler rows match any sub-index in the search, so the range has to be checked here before
    // the array is indexed. OD_record1200 has three rows: sub-index 2 passes and 3 is refused.
    if (sub >= entries)
        return eCosSdo_ERR_NO_SUB_INDEX;
    const CO_OD_entryRecord_t& entry = record[sub];
    // A length other than 1 or 2 is treated as 32 bits, so a field of another size would be copied
    // with the wrong width.
    const uint8_t type = entry.length == 1 ? CoDT_UNSIGNED8 : entry.length == 2 ? CoDT_UNSIGNED16 : CoDT_UNSIGNED32;
    // The expedited download request that states exactly this field's size, such as
    // COS_SDO_DOWNLOAD_EXP_2 for a 2-byte field.
    const uint8_t exact = entry.length == 1 ? COS_SDO_DOWNLOAD_EXP_1
        : entry.length == 2                 ? COS_SDO_DOWNLOAD_EXP_2
                                            : COS_SDO_DOWNLOAD_EXP_4;
    switch (request) {
    case COS_SDO_INIT_UPLOAD:
        // Access is tested before the value is copied, so a refused upload leaves the message data
        // alone.
        if ((entry.attribute & CoATTR_READ) == 0)
            return eCosSdo_ERR_ACCESS_WO;
        CosSdoCopyValueToMessage(entry.pData, type);
        // The result code also tells how many bytes the answer carries, so it has to agree with
        // the type used for the copy above.
        return entry.length == 1 ? eCosSdo_READ1_OK : entry.length == 2 ? eCosSdo_READ2_OK : eCosSdo_READ4_OK;
    case COS_SDO_DOWNLOAD_EXP:
    case COS_SDO_DOWNLOAD_EXP_1:
    case COS_SDO_DOWNLOAD_EXP_2:
    case COS_SDO_DOWNLOAD_EXP_3:
    case COS_SDO_DOWNLOAD_EXP_4:
        if ((entry.attribute & CoATTR_WRITE) == 0)
            return eCosSdo_ERR_ACCESS_RO;
        // COS_SDO_DOWNLOAD_EXP names no size and is accepted for a field of any length; the sized
        // requests must match. A 2-byte field takes _EXP and _EXP_2 and refuses _EXP_1, _EXP_3 and
        // _EXP_4. No field accepts _EXP_3, since exact is never that value.
        if (request != COS_SDO_DOWNLOAD_EXP && request != exact)
            return eCosSdo_ERR_DATATYPE;
        CosSdoCopyMessageToValue(entry.pData, type);
        return eCosSdo_WRITE_OK;
    case COS_SDO_INIT_DOWNLOAD_SEG: {
        if ((entry.attribute & CoATTR_WRITE) == 0)
            return eCosSdo_ERR_ACCESS_RO;
        // At the start of a segmented download the message holds the announced total size, not the
        // value itself.
        uint32_t size = 0;
        CosSdoCopyMessageToValue(&size, CoDT_UNSIGNED32);
        // The size must equal the field's length before the field is handed over as the
        // destination; a larger one could run into the neighbouring member. For a 2-byte field, 4
        // is answered with the too-high error and 1 with the too-low error.
        if (size > entry.length)
            return eCosSdo_ERR_DATATYPE_HIGH;
        if (size < entry.length)
            return eCosSdo_ERR_DATATYPE_LOW;
        // Gives the segment transfer its destination and size. The field's address must stay valid
        // until the transfer ends, which holds because the records are static objects.
        CosSdoSegSetup(entry.pData, size);
        return eCosSdo_WRITE_OK;
    }
    // Nothing is left to store at the end, because the destination was already set when the
    // transfer began.
    case COS_SDO_SEG_DOWNLOAD_END: return eCosSdo_WRITE_OK;
    default: return eCosSdo_ERR_DATATYPE;
    }
}

// A handler receives just a sub-index and a request, with no argument to say which record is
// meant. Making the array a template argument gives each record a function of its own with the
// signature the table needs. The reference keeps the array type, so std::size yields the number of
// rows, and a row added to a description extends the accepted sub-indexes without another change.
template <auto& Record>
CosSdo_e record_handler(uint8_t ubSubIndexV, uint8_t ubRequestV)
{
    return serve_record(Record, std::size(Record), ubSubIndexV, ubRequestV);
}

// Builds a row whose value is reached directly through a pointer. The pointer is not const because
// the row allows writing, so the records it points into must stay modifiable. The size is kept in
// 16 bits, which limits a value to 65535 bytes.
constexpr CosDicEntry_ts plain(uint16_t index, uint8_t sub, uint8_t type, void* value, uint16_t size)
{
    CosDicEntry_ts row{index, sub, CoATTR_RW, type, size, {}};
    row.tuValue.pvData = value;
    return row;
}

// Type and size stay 0 because the handler decides both for each sub-index. The search does not
// compare the sub-index of such a row; for the record objects it gives the highest one, for
// example 8 for 0x1600.
constexpr CosDicEntry_ts handler(uint16_t index, uint8_t sub, SdoHandler_fn fn)
{
    CosDicEntry_ts row{index, sub, CoATTR_HANDLER_RW, 0, 0, {}};
    row.tuValue.pfnHandler = fn;
    return row;
}

}  // namespace

// Expands to two arguments, address and size, which fill the last two parameters of plain. Taking
// both from one member keeps the size in step with its declaration.
#define QV_OD_VALUE(record, member) &record.member, sizeof record.member

// The binary search in CosDictFindEntry depends on the ascending order: a row put in the wrong
// place can become unreachable and can hide others. A new row also needs COS_OD_TABLE_ROWS raised.
// Too many rows do not compile, while too few leave zero rows at the end, whose index 0 breaks the
// order. A plain row answers its own sub-index alone, so 0x1010 is found with sub-index 1 and
// fails with 0. The second PDOs, such as 0x1801, need no rows because the search maps them to the
// first.
const CosDicEntry_ts aDicTableS[COS_OD_TABLE_ROWS] = {
    {},
    plain(0x1000, 0, CoDT_UNSIGNED32, QV_OD_VALUE(CO_OD_ROM, deviceType)),
    plain(0x1001, 0, CoDT_UNSIGNED8, QV_OD_VALUE(CO_OD_RAM, errorRegister)),
    plain(0x1002, 0, CoDT_UNSIGNED32, QV_OD_VALUE(CO_OD_RAM, manufacturerStatusRegister)),
    handler(0x1003, 0, CosEmcyErrorField),
    handler(0x1005, 0, CosSync_Idx1005),
    handler(0x1006, 0, CosSync_Idx1006),
    plain(0x1007, 0, CoDT_UNSIGNED32, QV_OD_VALUE(CO_OD_ROM, synchronousWindowLength)),
    plain(0x1008, 0, CoDT_VISIBLE_STRING, QV_OD_VALUE(CO_OD_ROM, manufacturerDeviceName)),
    plain(0x1009, 0, CoDT_VISIBLE_STRING, QV_OD_VALUE(CO_OD_ROM, manufacturerHardwareVersion)),
    plain(0x100A, 0, CoDT_VISIBLE_STRING, QV_OD_VALUE(CO_OD_ROM, manufacturerSoftwareVersion)),
    plain(0x100C, 0, CoDT_UNSIGNED16, QV_OD_VALUE(CO_OD_ROM, guardTime)),
    plain(0x100D, 0, CoDT_UNSIGNED8, QV_OD_VALUE(CO_OD_RAM, lifeTimeFactor)),
    plain(0x1010, 1, CoDT_UNSIGNED32, QV_OD_VALUE(CO_OD_RAM, storeParameters[0])),
    plain(0x1011, 1, CoDT_UNSIGNED32, QV_OD_VALUE(CO_OD_RAM, restoreDefaultParameters[0])),
    plain(0x1012, 0, CoDT_UNSIGNED32, QV_OD_VALUE(CO_OD_ROM, COB_ID_TIME)),
    plain(0x1013, 0, CoDT_UNSIGNED32, QV_OD_VALUE(CO_OD_RAM, highResolutionTimeStamp)),
    plain(0x1014, 0, CoDT_UNSIGNED32, QV_OD_VALUE(CO_OD_ROM, COB_ID_EMCY)),
    plain(0x1015, 0, CoDT_UNSIGNED16, QV_OD_VALUE(CO_OD_ROM, inhibitTimeEMCY)),
    plain(0x1016, 4, CoDT_UNSIGNED32, QV_OD_VALUE(CO_OD_ROM, consumerHeartbeatTime[0])),
    handler(0x1017, 0, CosNmt_Idx1017),
    handler(0x1018, 4, record_handler<OD_record1018>),
    plain(0x1019, 0, CoDT_UNSIGNED8, QV_OD_VALUE(CO_OD_ROM, synchronousCounterOverflowValue)),
    plain(0x1021, 0, CoDT_VISIBLE_STRING, QV_OD_VALUE(CO_OD_RAM, communication_csCommand)),
    plain(0x1022, 0, CoDT_UNSIGNED32, QV_OD_VALUE(CO_OD_RAM, I32uSeparator1)),
    plain(0x1023, 0, CoDT_VISIBLE_STRING, QV_OD_VALUE(CO_OD_RAM, communication_csResponse)),
    plain(0x1024, 0, CoDT_UNSIGNED32, QV_OD_VALUE(CO_OD_RAM, I32uSeparator2)),
    plain(0x1025, 0, CoDT_VISIBLE_STRING, QV_OD_VALUE(CO_OD_RAM, communication_csActiveCommand)),
    plain(0x1026, 0, CoDT_UNSIGNED32, QV_OD_VALUE(CO_OD_RAM, I32uSeparator3)),
    plain(0x1027, 0, CoDT_VISIBLE_STRING, QV_OD_VALUE(CO_OD_RAM, communication_csLastCommand)),
    plain(0x1028, 0, CoDT_UNSIGNED32, QV_OD_VALUE(CO_OD_RAM, I32uSeparator4)),
    plain(0x1029, 0, CoDT_VISIBLE_STRING, QV_OD_VALUE(CO_OD_RAM, communication_csNotification)),
    plain(0x102A, 0, CoDT_VISIBLE_STRING, QV_OD_VALUE(CO_OD_RAM, csCurrentDate)),
    plain(0x102B, 0, CoDT_VISIBLE_STRING, QV_OD_VALUE(CO_OD_RAM, param_csCurrentTime)),
    handler(0x1200, 2, record_handler<OD_record1200>),
    handler(0x1280, 3, record_handler<OD_record1280>),
    handler(0x1400, 2, record_handler<OD_record1400>),
    handler(0x1600, 8, record_handler<OD_record1600>),
    handler(0x1800, 6, record_handler<OD_record1800>),
    handler(0x1A00, 8, record_handler<OD_record1a00>),
    handler(0x2000, 0, CO_OD_RAM_deliveryStatus_fc),
    handler(0x2001, 0, CO_OD_RAM_deliveryCode_fc),
    handler(0x2002, 0, CO_OD_RAM_machineStatus_fc),
    handler(0x2003, 0, CO_OD_RAM_printerStatus_fc),
    plain(0x2004, 0, CoDT_UNSIGNED32, QV_OD_VALUE(CO_OD_RAM, QVR1_QvrDat_Delvry_FueFlw)),
    plain(0x2005, 0, CoDT_UNSIGNED32, QV_OD_VALUE(CO_OD_RAM, QVR1_QvrDat_Delvry_FueSum)),
    plain(0x2006, 0, CoDT_UNSIGNED32, QV_OD_VALUE(CO_OD_RAM, QVR1_QvrDat_PreSet_FueSum)),
    plain(0x2010, 0, CoDT_UNSIGNED64, QV_OD_VALUE(CO_OD_RAM, productNumber)),
    plain(0x2011, 0, CoDT_UNSIGNED64, QV_OD_VALUE(CO_OD_RAM, productCode)),
    plain(0x2012, 0, CoDT_INTEGER32, QV_OD_VALUE(CO_OD_RAM, volume)),
    plain(0x2014, 0, CoDT_UNSIGNED32, QV_OD_VALUE(CO_OD_RAM, volDecimal)),
    plain(0x2015, 0, CoDT_BOOLEAN, QV_OD_VALUE(CO_OD_RAM, simulated)),
    plain(0x2016, 0, CoDT_BOOLEAN, QV_OD_VALUE(CO_OD_RAM, weightsAndMeasures)),
    plain(0x2017, 0, CoDT_BOOLEAN, QV_OD_VALUE(CO_OD_RAM, DIN_03)),
    plain(0x2018, 0, CoDT_BOOLEAN, QV_OD_VALUE(CO_OD_RAM, DIN_04)),
    plain(0x2020, 0, CoDT_INTEGER16, QV_OD_VALUE(CO_OD_RAM, QVR_Simulated_KeyPress)),
    plain(0x2021, 0, CoDT_INTEGER16, QV_OD_VALUE(CO_OD_RAM, myResults)),
};

#undef QV_OD_VALUE

// The count includes the sentinel, so the search runs from row 1 to this value minus 1.
const uint16_t uwDicTableSizeS = COS_OD_TABLE_ROWS;

namespace {

// The register's status objects: one UNSIGNED16 each, expedited only.
CosSdo_e serve_status_word(uint16_t& field, uint8_t sub, uint8_t request)
{
    // These objects are single values, yet their handler rows match any sub-index, so the others
    // have to be refused here.
    if (sub != 0)
        return eCosSdo_ERR_NO_SUB_INDEX;
    switch (request) {
    // Either no stated size or exactly 2 bytes is accepted. The copy goes straight into the
    // CO_OD_RAM member, because the field is passed by reference.
    case COS_SDO_DOWNLOAD_EXP:
    case COS_SDO_DOWNLOAD_EXP_2: CosSdoCopyMessageToValue(&field, CoDT_UNSIGNED16); return eCosSdo_WRITE_OK;
    case COS_SDO_INIT_UPLOAD: CosSdoCopyValueToMessage(&field, CoDT_UNSIGNED16); return eCosSdo_READ2_OK;
    // Other download sizes and segmented transfers end here, so a 4-byte write is refused and the
    // word keeps its value.
    default: return eCosSdo_ERR_DATATYPE;
    }
}

}  // namespace

CosSdo_e CO_OD_RAM_deliveryStatus_fc(uint8_t ubSubIndexV, uint8_t ubRequestV)
{
    // This and the next three handlers differ just in the member they pass on; the table binds
    // them to 0x2000 to 0x2003.
    return serve_status_word(CO_OD_RAM.deliveryStatus, ubSubIndexV, ubRequestV);
}

CosSdo_e CO_OD_RAM_deliveryCode_fc(uint8_t ubSubIndexV, uint8_t ubRequestV)
{
    // Reads as 220 until something changes it, the start value set in CO_OD_RAM.
    return serve_status_word(CO_OD_RAM.deliveryCode, ubSubIndexV, ubRequestV);
}

CosSdo_e CO_OD_RAM_machineStatus_fc(uint8_t ubSubIndexV, uint8_t ubRequestV)
{
    // Reads as 20 at start. The first transmit PDO's mapping list names this object as 8 bits, but
    // over SDO it is a 16-bit word.
    return serve_status_word(CO_OD_RAM.machineStatus, ubSubIndexV, ubRequestV);
}

CosSdo_e CO_OD_RAM_printerStatus_fc(uint8_t ubSubIndexV, uint8_t ubRequestV)
{
    // The second receive PDO's mapping list names 0x2003 four times, but CosPdoRcvDataUpdate
    // copies received data into its own buffer and leaves this word unchanged.
    return serve_status_word(CO_OD_RAM.printerStatus, ubSubIndexV, ubRequestV);
}
