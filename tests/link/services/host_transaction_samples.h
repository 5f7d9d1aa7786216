// Sample records of the host transaction file, every member derived from one
// number (the sale number), so that a record torn or mixed from two shows.
// check_host_transactions.py builds the same bytes on its own.
#pragma once

#include "link/services/host_transaction_file.h"

#include <cstdio>

namespace qvtest {

inline QVRExTransaction sample_transaction(int32_t n)
{
    QVRExTransaction t{};
    t.temperature = static_cast<float>(n % 1000) / 4;
    t.saleNumber = n;
    t.water = n * 0.125;
    t.gross = n * 10;
    t.net = n * 10 - 3;
    t.startTotalizer = n * 100;
    t.endTotalizer = n * 100 + 10;
    t.flowRate = n % 977;
    t.status = static_cast<uint16_t>(n * 7);
    t.compType = static_cast<uint8_t>(n % 3);
    t.dateFormat = static_cast<uint8_t>(n % 4);
    t.decimals = static_cast<uint8_t>(n % 4);
    t.product = static_cast<uint8_t>(n % 8);
    t.qtyUnits = static_cast<uint8_t>(n % 5);
    t.tempUOM = static_cast<uint8_t>(n % 2);
    std::snprintf(t.startDateTime, sizeof t.startDateTime, "S%09d", n);
    std::snprintf(t.endDateTime, sizeof t.endDateTime, "E%09d", n);
    return t;
}

}  // namespace qvtest
