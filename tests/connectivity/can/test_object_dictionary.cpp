// The register's object dictionary as data: its rows against the list they
// were written from, the records' start values and guard words, and the
// search over the table.
#include "connectivity/can/object_dictionary.h"
#include "connectivity/can/sdo_server.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// One walk over the table compares each row with the one before it and then checks that row's own
// fields. Row 0 is read apart because the rules for real rows do not hold for it.
TEST(ObjectDictionary, FiftySevenRowsSortedAfterTheSentinel)
{
    // The count includes the sentinel, so 56 rows carry objects. ASSERT stops here on a mismatch,
    // before any row is judged.
    ASSERT_EQ(uwDicTableSizeS, 57);
    const CosDicEntry_ts& sentinel = aDicTableS[0];
    EXPECT_EQ(sentinel.uwIndex, 0);
    EXPECT_EQ(sentinel.ubAttribute, 0);
    EXPECT_EQ(sentinel.tuValue.pvData, nullptr);
    unsigned handlers = 0;
    for (unsigned i = 1; i < uwDicTableSizeS; ++i) {
        const CosDicEntry_ts& row = aDicTableS[i];
        const CosDicEntry_ts& before = aDicTableS[i - 1];
        // The order is strict in index, then sub-index, so a repeated pair fails as well as a
        // misplaced one. Row 1 is compared with the sentinel, which forces its index above 0.
        EXPECT_TRUE(row.uwIndex > before.uwIndex
                    || (row.uwIndex == before.uwIndex && row.ubSubIndex > before.ubSubIndex))
            << "row " << i;
        // The attribute is tested for the handler bit first, then as a whole. Handler rows leave
        // the loop here, so the data pointer, type and size rules below apply to plain rows alone.
        if (row.ubAttribute & CoATTR_HANDLER) {
            ++handlers;
            EXPECT_EQ(row.ubAttribute, CoATTR_HANDLER_RW);
            EXPECT_NE(row.tuValue.pfnHandler, nullptr);
            continue;
        }
        EXPECT_EQ(row.ubAttribute, CoATTR_RW) << "row " << i;
        EXPECT_NE(row.tuValue.pvData, nullptr) << "row " << i;
        // Each plain row's size is its type's width, or a string's capacity.
        switch (row.ubDataType) {
        case CoDT_BOOLEAN:
        case CoDT_UNSIGNED8: EXPECT_EQ(row.uwSize, 1) << "row " << i; break;
        case CoDT_INTEGER16:
        case CoDT_UNSIGNED16: EXPECT_EQ(row.uwSize, 2) << "row " << i; break;
        case CoDT_INTEGER32:
        case CoDT_UNSIGNED32: EXPECT_EQ(row.uwSize, 4) << "row " << i; break;
        case CoDT_UNSIGNED64: EXPECT_EQ(row.uwSize, 8) << "row " << i; break;
        case CoDT_VISIBLE_STRING:
            // A capacity counts the terminating zero: the date "MM/DD/YYYY" needs 10 + 1 = 11
            // bytes, the time "HH:MM:SS" 8 + 1 = 9. The check accepts any of the five sizes and
            // does not tie one to a particular object.
            EXPECT_TRUE(row.uwSize == 65 || row.uwSize == 14 || row.uwSize == 5 || row.uwSize == 11 || row.uwSize == 9)
                << "row " << i;
            break;
        default: ADD_FAILURE() << "row " << i << " has type " << int(row.ubDataType);
        }
    }
    // 0x1003, 0x1005, 0x1006, 0x1017, the seven record objects, 0x2000-0x2003.
    EXPECT_EQ(handlers, 15u);
}

TEST(ObjectDictionary, TheIndexesOfTheTable)
{
    // The set drops repeated indexes. It ends with 56 entries, as many as there are rows after the
    // sentinel, so each index has exactly one row.
    std::set<uint16_t> indexes;
    // Starting at 1 keeps the sentinel's index 0 out of the set.
    for (unsigned i = 1; i < uwDicTableSizeS; ++i)
        indexes.insert(aDicTableS[i].uwIndex);
    // 0x1401, 0x1601, 0x1801 and 0x1A01 have no rows of their own; the search maps them to the row
    // one below.
    const std::set<uint16_t> expected = {
        0x1000, 0x1001, 0x1002, 0x1003, 0x1005, 0x1006, 0x1007, 0x1008, 0x1009, 0x100A, 0x100C, 0x100D, 0x1010, 0x1011,
        0x1012, 0x1013, 0x1014, 0x1015, 0x1016, 0x1017, 0x1018, 0x1019, 0x1021, 0x1022, 0x1023, 0x1024, 0x1025, 0x1026,
        0x1027, 0x1028, 0x1029, 0x102A, 0x102B, 0x1200, 0x1280, 0x1400, 0x1600, 0x1800, 0x1A00, 0x2000, 0x2001, 0x2002,
        0x2003, 0x2004, 0x2005, 0x2006, 0x2010, 0x2011, 0x2012, 0x2014, 0x2015, 0x2016, 0x2017, 0x2018, 0x2020, 0x2021,
    };
    EXPECT_EQ(indexes, expected);
}

// The values are read straight from the global records, so they hold only while nothing earlier in
// the same process has written to them.
TEST(ObjectDictionary, RecordsStartWithTheirValuesBetweenGuardWords)
{
    for (const uint32_t guard : {CO_OD_RAM.FirstWord, CO_OD_RAM.LastWord, CO_OD_ROM.FirstWord, CO_OD_ROM.LastWord,
                                 CO_OD_EEPROM.FirstWord, CO_OD_EEPROM.LastWord})
        EXPECT_EQ(guard, 0x55u);
    EXPECT_STREQ(CO_OD_ROM.manufacturerDeviceName, "QVRKxKD7000");
    EXPECT_STREQ(CO_OD_ROM.manufacturerHardwareVersion, "3.00");
    EXPECT_STREQ(CO_OD_ROM.manufacturerSoftwareVersion, "3.00");
    // Building the string stops at the first zero byte, so this also proves that a terminator
    // follows the 64 characters.
    EXPECT_EQ(std::string(CO_OD_RAM.communication_csCommand), std::string(64, '0'));
    EXPECT_EQ(std::string(CO_OD_RAM.communication_csNotification), std::string(64, '0'));
    EXPECT_STREQ(CO_OD_RAM.csCurrentDate, "MM/DD/YYYY");
    EXPECT_STREQ(CO_OD_RAM.param_csCurrentTime, "HH:MM:SS");
    EXPECT_EQ(CO_OD_RAM.deliveryCode, 220);
    EXPECT_EQ(CO_OD_RAM.machineStatus, 20);
    EXPECT_EQ(CO_OD_RAM.storeParameters[0], 3u);
    EXPECT_EQ(CO_OD_RAM.restoreDefaultParameters[0], 1u);
    EXPECT_EQ(CO_OD_RAM.SDOClientParameter[0].maxSubIndex, 3);
    EXPECT_EQ(CO_OD_ROM.COB_ID_SYNCMessage, 0x80u);
    EXPECT_EQ(CO_OD_ROM.COB_ID_EMCY, 0x80u);
    EXPECT_EQ(CO_OD_ROM.inhibitTimeEMCY, 100);
    EXPECT_EQ(CO_OD_ROM.producerHeartbeatTime, 1000);
    // Sub-index 0 of 0x1018 answers this number, and a request for sub-index 5 is refused.
    EXPECT_EQ(CO_OD_ROM.identity.maxSubIndex, 4);
    // The record holds the identifier without a node number: requests to node 2 travel as 0x602.
    EXPECT_EQ(CO_OD_ROM.SDOServerParameter[0].COB_IDClientToServer, 0x600u);
    EXPECT_EQ(CO_OD_ROM.RPDOCommunicationParameter[0].COB_IDUsedByRPDO, 0x200u);
    EXPECT_EQ(CO_OD_ROM.RPDOCommunicationParameter[0].transmissionType, 255);
    EXPECT_EQ(CO_OD_ROM.TPDOCommunicationParameter[0].COB_IDUsedByTPDO, 0x180u);
    EXPECT_EQ(CO_OD_ROM.TPDOCommunicationParameter[0].maxSubIndex, 6);
    EXPECT_EQ(CO_OD_ROM.TPDOMappingParameter[0].numberOfMappedObjects, 2);
    EXPECT_EQ(sizeof CO_OD_RAM.weightsAndMeasures, 1u) << "a BOOLEAN is one byte";
}

TEST(ObjectDictionary, TheSearch)
{
    const struct {
        uint16_t index;
        uint8_t sub;
        uint8_t status;
        // Index of the row the search must return, which can differ from the one asked for: 0x1401
        // gives 0x1400. In failing cases it is 0 and is not compared.
        uint16_t rowIndex;
    } cases[] = {
        {0x1000, 0, eCosDict_FOUND_OBJECT, 0x1000},
        {0x1000, 1, eCosDict_FAIL_SUBINDEX, 0},
        {0x1004, 0, eCosDict_FAIL_INDEX, 0},
        {0x0000, 0, eCosDict_FAIL_INDEX, 0},  // the sentinel is never found
        {0xFFFF, 0, eCosDict_FAIL_INDEX, 0},
        {0x1003, 7, eCosDict_FOUND_OBJECT, 0x1003},  // a handler row, any sub-index
        {0x1010, 1, eCosDict_FOUND_OBJECT, 0x1010},
        {0x1010, 0, eCosDict_FAIL_SUBINDEX, 0},
        {0x1016, 4, eCosDict_FOUND_OBJECT, 0x1016},
        {0x1016, 1, eCosDict_FAIL_SUBINDEX, 0},
        {0x1401, 1, eCosDict_FOUND_OBJECT, 0x1400},
        {0x1601, 0, eCosDict_FOUND_OBJECT, 0x1600},
        {0x1801, 2, eCosDict_FOUND_OBJECT, 0x1800},
        {0x1A01, 0, eCosDict_FOUND_OBJECT, 0x1A00},
        {0x1402, 0, eCosDict_FAIL_INDEX, 0},
        {0x2021, 0, eCosDict_FOUND_OBJECT, 0x2021},
    };
    for (const auto& c : cases) {
        // Preset to a filler value, so a search that writes no status cannot pass on a leftover
        // from the case before.
        uint8_t status = 0xEE;
        const CosDicEntry_ts* row = CosDictFindEntry(c.index, c.sub, &status);
        EXPECT_EQ(status, c.status) << std::hex << c.index << " sub " << int(c.sub);
        if (c.status == eCosDict_FOUND_OBJECT) {
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->uwIndex, c.rowIndex);
        } else {
            EXPECT_EQ(row, nullptr);
        }
    }
    // Every row of the table is found by its own multiplexer.
    for (unsigned i = 1; i < uwDicTableSizeS; ++i) {
        uint8_t status = 0;
        // Addresses are compared, not contents, so the search must return this very row and not
        // another that looks the same.
        EXPECT_EQ(CosDictFindEntry(aDicTableS[i].uwIndex, aDicTableS[i].ubSubIndex, &status), &aDicTableS[i]);
    }
}

}  // namespace
