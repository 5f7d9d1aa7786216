// The diagnostics CAN monitor pages' reference images: the received-message
// monitor with one frame of 0x1B1 on its list row, and the transmitted-
// message monitor with the register's six cyclic frames. The tables' time
// stamps come from the clock, which no image can hold: the pages read tables
// of fixed texts here, laid out as the CAN manager's readers fill them, a
// table row every 100 ms, until every row was shown.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "gui/screens/diagnostics/can_monitors.h"
#include "gui/screens/diagnostics/diag_ring.h"
#include "gui/texts/texts.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

namespace D = Screens::Diagnostics;

using RowTexts = std::array<const char*, 7>;
// Rows 1-10 of the table the page reads (empty: a row no frame filled).
using Table = std::array<RowTexts, 10>;

const Table* table = nullptr;
int32_t position = 1;

// Copies the row at the position and names the next one, as the CAN
// manager's readers do.
int32_t ReadTable(char* texts)
{
    const RowTexts& row = (*table)[size_t(position - 1)];
    for (size_t k = 0; k < row.size(); ++k)
        std::strncpy(texts + k * 40, row[k] ? row[k] : "", 39);
    position = position == 10 ? 1 : position + 1;
    return position;
}

class FixedMonitor : public D::CanMonitorPage {
public:
    explicit FixedMonitor(bool received)
        : CanMonitorPage(received ? Screens::CanReceiveDefinition() : Screens::CanTransmitDefinition(),
                         received ? D::kCanReceive : D::kCanTransmit,
                         received ? QVRStringsRxCANMessages : QVRStringsTxCANMessages, ReadTable)
    { }
};

class DiagCanImages : public ReferenceImages {
protected:
    void Show(const Table& rows, bool received)
    {
        table = &rows;
        position = 1;
        Boot();
        harness->RunPasses(3);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
        XPtr<FixedMonitor> page = EwNewObject<FixedMonitor>(received);
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), page.get()));
        // A full pass over the table and then some.
        harness->RunPasses(24);
        ASSERT_EQ(Top(), page.get());
    }
};

TEST_F(DiagCanImages, ReceiveMonitorWithAFrame)
{
    static const Table rows{{
        {},
        {"1B1", "11-Bit", "ERR_NONE", "1700000000.250", "0", "8", "01 02 03 04 05 06 07 08"},
    }};
    Show(rows, true);
    ExpectScreen("diag_can_receive");
}

TEST_F(DiagCanImages, TransmitMonitorWithTheCyclicFrames)
{
    static const Table rows{{
        {"1B0", "11-Bit", "ERR_NONE", "1700000000.100", "41", "08", "A1 4C 09 00 0A 00 00 00"},
        {"1B1", "11-Bit", "ERR_NONE", "1700000000.101", "41", "08", "00 0C 00 00 00 00 00 00"},
        {"1B2", "11-Bit", "ERR_NONE", "1700000000.102", "41", "08", "C8 00 A0 0F 00 00 00 00"},
        {"1B3", "11-Bit", "ERR_NONE", "1700000000.103", "41", "08", "01 01 02 03 05 05 06 07"},
        {"1B4", "11-Bit", "ERR_NONE", "1700000000.104", "41", "08", "00 00 00 0C 80 00 00 00"},
        {"1B5", "11-Bit", "ERR_NONE", "1700000000.105", "41", "08", "00 00 0C 00 00 00 00 00"},
    }};
    Show(rows, false);
    ExpectScreen("diag_can_transmit");
}

}  // namespace
}  // namespace guitest
