// The search over the register's dictionary table: a binary search by index,
// then sub-index, over the rows after the sentinel.
#include "connectivity/can/object_dictionary.h"
#include "connectivity/can/sdo_server.h"

const CosDicEntry_ts* CosDictFindEntry(uint16_t uwIndexV, uint8_t ubSubIndexV, uint8_t* pubStatusV)
{
    // The second PDO of each PDO object is served by the first one's row.
    switch (uwIndexV) {
    case 0x1401:
    case 0x1601:
    case 0x1801:
    case 0x1A01: --uwIndexV; break;
    default: break;
    }
    uint8_t status = eCosDict_FAIL_INDEX;
    const CosDicEntry_ts* found = nullptr;
    int left = 1;
    int right = static_cast<int>(uwDicTableSizeS) - 1;
    while (left <= right) {
        const int middle = (left + right) / 2;
        const CosDicEntry_ts& row = aDicTableS[middle];
        if (uwIndexV < row.uwIndex) {
            right = middle - 1;
        } else if (uwIndexV > row.uwIndex) {
            left = middle + 1;
        } else if ((row.ubAttribute & CoATTR_HANDLER) || ubSubIndexV == row.ubSubIndex) {
            // A handler row stands for every sub-index of its object.
            status = eCosDict_FOUND_OBJECT;
            found = &row;
            break;
        } else {
            status = eCosDict_FAIL_SUBINDEX;
            if (ubSubIndexV < row.ubSubIndex)
                right = middle - 1;
            else
                left = middle + 1;
        }
    }
    if (pubStatusV != nullptr)
        *pubStatusV = status;
    return found;
}
