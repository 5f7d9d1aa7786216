// The completed-transaction record and the host record beside it, gathered
// through GatherCompTran from a field layer the test scripts
// (scripted_fields.cpp): one table of transactions, each a change of the
// regular delivery below and what CompTran and the host record must then
// hold. Reads that fail take their fallbacks and reach the message-record
// builder; a selection that fails leaves its member as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "delivery/control/delivery_control.h"
#include "delivery/logs_exports/transaction_record.h"
#include "fields/field_numbers.h"
#include "platform/root_prefix.h"
#include "tests/delivery/delivery_neighbour_fakes.h"
#include "tests/delivery/logs_exports/scripted_fields.h"
#include "tests/delivery/recorded_log_records.h"
#include "tests/support/sandbox_root.h"

namespace {

constexpr uint8_t kDamaged = 50;
constexpr uint8_t kOutOfRange = 113;
constexpr int16_t kWater = 8;
constexpr int16_t kTank = 11;

// A compensated regular delivery of product 3 with its prompts, the
// register's water input and a sensor board whose port 0 is a water sensor
// and port 1 a tank gauge.
void RegularDelivery()
{
    using namespace scripted;
    // The scripted maps are shared by all cases, so without this a failure scripted by one case
    // would leak into the next.
    Clear();
    Long(QVRF_SaleNumber, 321);
    // The number counts from zero: 2 is product 3, and the record's calibration holds the same 2.
    Byte(QVRF_ProductNumber, 2);
    Byte(QVRF_DecimalDigits, 1);
    Byte(QVRF_VolumeUOM, 0);
    Byte(QVRF_TemperatureUOM, 1);
    Byte(QVRF_FlowRateBase, 1);
    Byte(QVRF_WeightUOM, 1);
    Byte(QVRF_MonetaryDecimals, 2);
    Byte(QVRF_UseAdditive, 0);
    Byte(QVRF_SecondaryUOM, 1);
    // Type 1 makes the host record take the net totalizers, 900 and 2100; with type 0 it takes the
    // gross ones, 1000 and 2234. The pairs differ so that a mix-up shows.
    Byte(QVRF_CompensationType, 1);
    Byte(QVRF_DateFormat, 2);
    Long(QVRF_GrossQty, 1234);
    Long(QVRF_NetQty, 1200);
    Long(QVRF_PreviousGross, 1000);
    Long(QVRF_GrossTotalizer, 2234);
    Long(QVRF_PreviousNet, 900);
    Long(QVRF_NetTotalizer, 2100);
    Long(QVRF_AvgFlowRate, 456);
    Long(QVRF_MaxRawPressureFlowRate, 300);
    Long(QVRF_Mass, 500);
    Long(QVRF_AuxQty, 100);
    Long(QVRF_FlushTotal, 4321);
    Real(QVRF_AverageTemperature, 61.5);
    Real(QVRF_MaxCorrectedPressure, 10.5);
    Real(QVRF_MaxRawPressure, 11.5);
    Real(QVRF_PercentTax, 5.0);
    Real(QVRF_PricePerUnit, 2.5);
    Real(QVRF_PriceSubTot, 300.0);
    Real(QVRF_TaxPerUnit, 0.1);
    Real(QVRF_TotalTax, 26.55);
    Real(QVRF_TaxPercTot, 15.0);
    Real(QVRF_TotalPrice, 326.55);
    Real(QVRF_TaxPerTot, 12.0);
    Text(QVRF_CustomerID, "C-1");
    Text(QVRF_DeliveryStart, "06/15/24 10:00:00");
    Text(QVRF_DeliveryFinish, "06/15/24 10:30:15");
    Text(QVRF_MeterID, "M-7");
    Text(QVRF_MonetaryUOM, "EUR");
    Text(QVRF_ProductCode, "REG");
    Text(QVRF_ProductName, "REGULAR");
    Text(QVRF_UnitID, "U-1");
    Byte(QVRF_SmartPumpState, 3);
    // Each prompt carries its index in its text, so a prompt stored in the wrong slot or read
    // under the wrong selection is noticed: index 5 gives "PROMPT 5" and "A5".
    for (int i = 0; i < 6; ++i) {
        Text(QVRF_DeliveryPromptName, "PROMPT " + std::to_string(i), i);
        Text(QVRF_DeliveryPrompt, "A" + std::to_string(i), i);
    }
    for (int i = 0; i < 4; ++i) {
        Text(QVRF_EndDeliveryPromptName, "END " + std::to_string(i), i);
        Text(QVRF_EndDeliveryPrompt, "E" + std::to_string(i), i);
    }
    Integer(QVRF_AnalogPortService, kWater);
    Byte(QVRF_AnalogPortUOM, 1);
    Text(QVRF_AnalogPortName, "SUMP");
    Real(QVRF_AnalogPortValueLow, 1.0);
    Real(QVRF_AnalogPortValueHigh, 40.0);
    Real(QVRF_AnalogPortValueAverage, 12.0);
    Byte(QVRF_NumSDXBoards, 1);
    Integer(QVRF_SDXAnalogPortService, kWater, 0);
    Byte(QVRF_SDXAnalogPortUOM, 2, 0);
    Text(QVRF_SDXAnalogPortName, "PORT A", 0);
    Real(QVRF_SDXAnalogPortValueLow, 2.0, 0);
    Real(QVRF_SDXAnalogPortValueHigh, 7.0, 0);
    Real(QVRF_SDXAnalogPortValueAverage, 3.0, 0);
    // The tank gauge has a high reading of 70 so that a gather which ignored the service would
    // leave a visible value in block 1 or in the host's water.
    Integer(QVRF_SDXAnalogPortService, kTank, 1);
    Real(QVRF_SDXAnalogPortValueHigh, 70.0, 1);
    // Differs from the sale number 321, so the flushing cases can tell which of the two was
    // stored.
    Long(QVRF_FlushNumber, 17);
    Byte(QVRF_InventoryDecimals, 0);
    Byte(QVRF_NumberOfTanks, 3);
    // All 12 tanks have values although the count above says 3. A gather that ran past the count
    // would pick up 4000 for tank index 3, and the case without a readable count needs the rest.
    for (int t = 0; t < 12; ++t) {
        Long(QVRF_WasteOilStart, 1000 * (t + 1), t);
        Long(QVRF_WasteOilEnd, 100 * (t + 1), t);
    }
    Long(QVRF_WasteOilTotal, 800);
    // An index other than 0 makes the later check of the restored tank selection meaningful, since
    // 0 is also what an untouched selection reads as.
    Select(QVRF_TankIndex, 5);
}

// What an earlier transaction left in the record.
void EarlierTransaction()
{
    // Fills the record with a non-zero byte, so that a member the gather forgets to write does not
    // pass for a cleared one. The fill leaves the texts without a terminator, which is why those
    // compared as kept are then set to a proper string.
    std::memset(&CompTran, 0x7F, sizeof CompTran);
    CompTran.saleNumber = 999;
    for (auto& block : CompTran.SDX)
        std::strcpy(block.analogName, "EARLIER");
    std::strcpy(CompTran.deliveryPrompt[1], "EARLIER");
    std::strcpy(CompTran.promptName[1], "EARLIER");
}

using Check = std::function<void(const QVRExTransaction&)>;

// One row of the table. The script runs on top of RegularDelivery, so a row states only what
// differs; rc is what GatherCompTran must return. The check gets the host record as its argument
// and reads the gathered record from the global CompTran.
struct Case {
    const char* name;
    uint8_t type;
    std::function<void()> script;  // the changes to the regular delivery
    uint8_t rc;
    Check check;
};

// An empty name is recognised by its first character alone, so bytes left behind the terminator do
// not matter.
bool Cleared(const QVRSDXPortTranRecord& block)
{
    return block.analogUOM == 0 && block.analogAverage == 0 && block.analogHigh == 0 && block.analogLow == 0
        && block.analogName[0] == '\0';
}

const Case kCases[] = {
    {"a compensated regular delivery", TRANSACTION_REGULAR, [] {}, 0,
     [](const QVRExTransaction& h) {
         const QVRKxTranRecord& c = CompTran;
         EXPECT_EQ(c.saleNumber, 321);
         EXPECT_STREQ(c.transactionType, "REGULAR");
         EXPECT_EQ(c.calibration, 2);
         EXPECT_EQ(c.decimals, 1);
         EXPECT_EQ(c.uom, 0);
         EXPECT_EQ(c.tempUnit, 1);
         EXPECT_EQ(c.rateUnit, 1);
         EXPECT_EQ(c.massUOM, 1);
         EXPECT_EQ(c.monetaryPrecision, 2);
         EXPECT_EQ(c.useAdditive, 0);
         EXPECT_EQ(c.auxUOM, 1);
         EXPECT_EQ(c.grossQty, 1234);
         EXPECT_EQ(c.netQty, 1200);
         EXPECT_EQ(c.startGrossTotal, 1000);
         EXPECT_EQ(c.endGrossTotal, 2234);
         EXPECT_EQ(c.startNetTotal, 900);
         EXPECT_EQ(c.endNetTotal, 2100);
         EXPECT_EQ(c.avgFlowRate, 456);
         EXPECT_EQ(c.maxdPFlowRate, 300);
         EXPECT_EQ(c.mass, 500);
         EXPECT_EQ(c.auxQty, 100);
         // Exact comparison works here because the values are expected to be passed through
         // without arithmetic; 61.5 is also exact as a float, which the host's temperature check
         // relies on.
         EXPECT_EQ(c.avgTemp, 61.5);
         EXPECT_EQ(c.maxCorrecteddP, 10.5);
         EXPECT_EQ(c.maxRawdP, 11.5);
         EXPECT_EQ(c.percentTax, 5.0);
         EXPECT_EQ(c.pricePerUnit, 2.5);
         EXPECT_EQ(c.subTotalPrice, 300.0);
         EXPECT_EQ(c.taxPerUnit, 0.1);
         EXPECT_EQ(c.totalCombinedTax, 26.55);
         EXPECT_EQ(c.totalPercentTax, 15.0);
         EXPECT_EQ(c.totalPrice, 326.55);
         EXPECT_EQ(c.totalTaxPerUnit, 12.0);
         EXPECT_STREQ(c.customerID, "C-1");
         EXPECT_STREQ(c.deliveryStart, "06/15/24 10:00:00");
         EXPECT_STREQ(c.deliveryFinish, "06/15/24 10:30:15");
         EXPECT_STREQ(c.meterNumber, "M-7");
         EXPECT_STREQ(c.monetaryUOM, "EUR");
         EXPECT_STREQ(c.productCode, "REG");
         EXPECT_STREQ(c.productName, "REGULAR");
         EXPECT_STREQ(c.unitID, "U-1");
         // The pump state is scripted as the number 3 and must arrive in the record as its text.
         EXPECT_STREQ(c.smartPumpState, "OVERRIDE");
         EXPECT_STREQ(c.promptName[5], "PROMPT 5");
         EXPECT_STREQ(c.deliveryPrompt[5], "A5");
         EXPECT_STREQ(c.endPromptName[3], "END 3");
         EXPECT_STREQ(c.endDeliveryPrompt[3], "E3");
         // Clear left the index at 0 and gathering steps through the prompts, so ending on 0 means
         // the index was put back.
         EXPECT_EQ(scripted::Selection(QVRF_DeliveryPromptIX), 0) << "the selection is restored";
         EXPECT_EQ(c.analogUOM, 1);
         EXPECT_STREQ(c.analogName, "SUMP");
         EXPECT_EQ(c.analogHigh, 40.0);
         EXPECT_STREQ(c.SDX[0].analogName, "PORT A");
         EXPECT_EQ(c.SDX[0].analogUOM, 2);
         EXPECT_EQ(c.SDX[0].analogHigh, 7.0);
         EXPECT_EQ(c.SDX[0].analogLow, 2.0);
         EXPECT_EQ(c.SDX[0].analogAverage, 3.0);
         EXPECT_TRUE(Cleared(c.SDX[1])) << "a tank gauge is no water sensor";
         EXPECT_TRUE(Cleared(c.SDX[5]));
         // Tank 0 is scripted with a start of 1000, yet the record holds 0: a regular delivery
         // clears the tank members instead of reading them.
         EXPECT_EQ(c.Tank[0].start, 0);
         EXPECT_EQ(c.recoveryTotal, 0);
         EXPECT_EQ(h.saleNumber, 321);
         EXPECT_EQ(h.temperature, 61.5f);
         // The register's own water input wins: its high reading of 40 is taken, not the 7 of
         // sensor port 0.
         EXPECT_EQ(h.water, 40.0);
         EXPECT_EQ(h.gross, 1234);
         EXPECT_EQ(h.net, 1200);
         EXPECT_EQ(h.startTotalizer, 900) << "compensated: the net totalizers";
         EXPECT_EQ(h.endTotalizer, 2100);
         EXPECT_EQ(h.flowRate, 456);
         // The word comes from FakeDeliveryStatus, which the test loop sets before each gather,
         // not from a scripted field.
         EXPECT_EQ(h.status, 0x1234) << "the delivery status word, asked live";
         EXPECT_EQ(h.compType, 1);
         EXPECT_EQ(h.dateFormat, 2);
         EXPECT_EQ(h.decimals, 1);
         EXPECT_EQ(h.product, 2);
         EXPECT_EQ(h.qtyUnits, 0);
         EXPECT_EQ(h.tempUOM, 1);
         EXPECT_STREQ(h.startDateTime, "06/15/24 10:00:00");
         EXPECT_STREQ(h.endDateTime, "06/15/24 10:30:15");
         EXPECT_TRUE(scripted::Selection(QVRF_SDXAnalogPortIX) == 0);
     }},
    {"uncompensated: the gross totalizers", TRANSACTION_REGULAR, [] { scripted::Byte(QVRF_CompensationType, 0); }, 0,
     [](const QVRExTransaction& h) {
         EXPECT_EQ(h.compType, 0);
         EXPECT_EQ(h.startTotalizer, 1000);
         EXPECT_EQ(h.endTotalizer, 2234);
     }},
    {"a compensation type that cannot be read counts as none", TRANSACTION_REGULAR,
     [] { scripted::Fail(QVRF_CompensationType, kDamaged); }, 0,
     [](const QVRExTransaction& h) {
         EXPECT_EQ(h.compType, 0);
         EXPECT_EQ(h.endTotalizer, 2234);
     }},
    {"product 16, unit 9 and the other unit fallbacks", TRANSACTION_REGULAR,
     [] {
         // Mixes two ways into a fallback: reads that fail and values that are out of range.
         // Volume unit 12 becomes 9, decimals 7 become 1, flow base 5 becomes 3, monetary decimals
         // 11 become 4 and analog unit 9 becomes 0. Only the failed reads count towards the number
         // of records checked at the end.
         scripted::Fail(QVRF_ProductNumber, kDamaged);
         scripted::Byte(QVRF_VolumeUOM, 12);
         scripted::Byte(QVRF_DecimalDigits, 7);
         scripted::Fail(QVRF_TemperatureUOM, kDamaged);
         scripted::Byte(QVRF_FlowRateBase, 5);
         scripted::Byte(QVRF_MonetaryDecimals, 11);
         scripted::Fail(QVRF_WeightUOM, kDamaged);
         scripted::Fail(QVRF_UseAdditive, kDamaged);
         scripted::Fail(QVRF_SecondaryUOM, kDamaged);
         scripted::Fail(QVRF_DateFormat, kDamaged);
         scripted::Byte(QVRF_AnalogPortUOM, 9);
         scripted::Fail(QVRF_AnalogPortName, kDamaged);
         scripted::Fail(QVRF_GrossQty, kDamaged);
         scripted::Fail(QVRF_AverageTemperature, kDamaged);
         scripted::Fail(QVRF_MeterID, kDamaged);
         scripted::Fail(QVRF_SmartPumpState, kDamaged);
     },
     0,
     [](const QVRExTransaction& h) {
         const QVRKxTranRecord& c = CompTran;
         EXPECT_EQ(c.calibration, 16);
         EXPECT_EQ(h.product, 16);
         EXPECT_EQ(c.uom, 9);
         EXPECT_EQ(h.qtyUnits, 9);
         EXPECT_EQ(c.decimals, 1);
         EXPECT_EQ(c.tempUnit, 2);
         EXPECT_EQ(h.tempUOM, 2);
         EXPECT_EQ(c.rateUnit, 3);
         EXPECT_EQ(c.monetaryPrecision, 4);
         EXPECT_EQ(c.massUOM, 0);
         EXPECT_EQ(c.useAdditive, 1);
         EXPECT_EQ(c.auxUOM, 0);
         EXPECT_EQ(h.dateFormat, 3);
         EXPECT_EQ(c.analogUOM, 0);
         EXPECT_STREQ(c.analogName, "WATER LVL");
         EXPECT_EQ(c.grossQty, 0);
         EXPECT_EQ(h.gross, 0);
         EXPECT_EQ(c.avgTemp, 0.0);
         EXPECT_STREQ(c.meterNumber, "");
         EXPECT_STREQ(c.smartPumpState, "");
         // Ten reads failed (the smart-pump state's text reports to its
         // caller only); values out of range are no failures.
         EXPECT_EQ(qvtest::QVPRecords().size(), 10u) << "each failed read is recorded";
     }},
    {"no sensor board", TRANSACTION_REGULAR, [] { scripted::Byte(QVRF_NumSDXBoards, 0); }, 0,
     [](const QVRExTransaction&) {
         // Port 0 is still scripted as a water sensor, so empty blocks show that the board count
         // is honoured and that the earlier names are wiped.
         for (const auto& block : CompTran.SDX)
             EXPECT_TRUE(Cleared(block));
     }},
    {"a sensor-board count that cannot be read", TRANSACTION_REGULAR,
     [] { scripted::Fail(QVRF_NumSDXBoards, kDamaged); }, 0,
     [](const QVRExTransaction&) {
         for (const auto& block : CompTran.SDX)
             EXPECT_TRUE(Cleared(block));
     }},
    {"a water port without a readable name, a port that cannot be selected", TRANSACTION_REGULAR,
     [] {
         // Three troubles with different outcomes: port 3 is read but its name gets a substitute,
         // while ports 4 and 5 keep their old blocks. After the failed selection the index still
         // points at the previous port, so reading on regardless would copy that port's values
         // into block 4.
         scripted::Integer(QVRF_SDXAnalogPortService, kWater, 3);
         scripted::Fail(QVRF_SDXAnalogPortName, kDamaged, 3);
         scripted::FailSelection(QVRF_SDXAnalogPortIX, 4, kOutOfRange);
         scripted::Fail(QVRF_SDXAnalogPortService, kDamaged, 5);
     },
     0,
     [](const QVRExTransaction&) {
         EXPECT_STREQ(CompTran.SDX[3].analogName, "WATER 3");
         EXPECT_STREQ(CompTran.SDX[4].analogName, "EARLIER") << "kept";
         EXPECT_STREQ(CompTran.SDX[5].analogName, "EARLIER") << "kept";
     }},
    {"the water value from the first water port with a reading", TRANSACTION_REGULAR,
     [] {
         // Takes the register's own input out of play, so the ports decide. Port 0 reads 0 and is
         // passed over, port 1 is a tank gauge, port 2 gives 9 and ends the search. The 11 on port
         // 3 shows that the first reading is taken and not the highest.
         scripted::Integer(QVRF_AnalogPortService, 0);
         scripted::Real(QVRF_SDXAnalogPortValueHigh, 0.0, 0);
         scripted::Integer(QVRF_SDXAnalogPortService, kWater, 2);
         scripted::Real(QVRF_SDXAnalogPortValueHigh, 9.0, 2);
         scripted::Integer(QVRF_SDXAnalogPortService, kWater, 3);
         scripted::Real(QVRF_SDXAnalogPortValueHigh, 11.0, 3);
     },
     0,
     [](const QVRExTransaction& h) {
         EXPECT_STREQ(CompTran.analogName, "");
         EXPECT_EQ(CompTran.analogHigh, 0.0);
         EXPECT_EQ(h.water, 9.0);
     }},
    {"a waste-oil recovery of 3 tanks", TRANSACTION_WASTE_OIL, [] {}, 0,
     [](const QVRExTransaction& h) {
         const QVRKxTranRecord& c = CompTran;
         EXPECT_STREQ(c.transactionType, "WASTE OIL");
         // Tank index 2, for example, must hold 3000 at the start and 300 at the end.
         for (int t = 0; t < 3; ++t) {
             EXPECT_EQ(c.Tank[t].start, 1000 * (t + 1)) << t;
             EXPECT_EQ(c.Tank[t].end, 100 * (t + 1)) << t;
         }
         // These tanks have scripted values too, so zeros prove that the count of 3 limits the
         // reading and that the old contents are cleared.
         for (int t = 3; t < 12; ++t)
             EXPECT_TRUE(c.Tank[t].start == 0 && c.Tank[t].end == 0) << t;
         EXPECT_EQ(c.recoveryTotal, 800);
         EXPECT_EQ(scripted::Selection(QVRF_TankIndex), 5) << "the tank selection is restored";
         // The regular decimals are scripted as 1 and the inventory's as 0, so the value shows
         // which field was used.
         EXPECT_EQ(c.decimals, 0) << "the inventory's decimals";
         // The delivery's quantities, prices and sensors are all scripted with values, so the
         // zeros and empty texts below come from the transaction type and not from missing input.
         EXPECT_EQ(c.grossQty, 0);
         EXPECT_EQ(c.netQty, 0);
         EXPECT_EQ(c.endGrossTotal, 0);
         EXPECT_EQ(c.avgFlowRate, 0);
         EXPECT_EQ(c.avgTemp, 0.0);
         EXPECT_EQ(c.totalPrice, 0.0);
         EXPECT_EQ(c.analogUOM, 0);
         EXPECT_EQ(c.auxUOM, 0);
         EXPECT_EQ(c.massUOM, 0);
         // The units take the same values as when their fields cannot be read or are out of range:
         // 4, 3, 2 and 1.
         EXPECT_EQ(c.monetaryPrecision, 4);
         EXPECT_EQ(c.rateUnit, 3);
         EXPECT_EQ(c.tempUnit, 2);
         EXPECT_EQ(c.useAdditive, 1);
         EXPECT_STREQ(c.meterNumber, "");
         EXPECT_STREQ(c.monetaryUOM, "");
         EXPECT_STREQ(c.smartPumpState, "");
         EXPECT_STREQ(c.analogName, "");
         for (const auto& block : c.SDX)
             EXPECT_TRUE(Cleared(block));
         // The product's name is still gathered for a recovery, unlike the meter and the currency.
         EXPECT_STREQ(c.productName, "REGULAR");
         EXPECT_EQ(h.temperature, 0.0f);
         EXPECT_EQ(h.gross, 0);
         EXPECT_EQ(h.net, 0);
         EXPECT_EQ(h.startTotalizer, 0);
         EXPECT_EQ(h.endTotalizer, 0);
         EXPECT_EQ(h.flowRate, 0);
         EXPECT_EQ(h.water, 0.0);
         EXPECT_EQ(h.tempUOM, 2);
         EXPECT_EQ(h.saleNumber, 321);
     }},
    {"a waste-oil recovery whose tank selection cannot be read", TRANSACTION_WASTE_OIL,
     [] {
         // Makes only the reading of the current tank fail; tanks can still be selected, except
         // index 4 below. With no old index to go back to, the gather must end on WasteOilTankIX,
         // here 7.
         scripted::Fail(QVRF_TankIndex, kDamaged);
         scripted::Fail(QVRF_NumberOfTanks, kDamaged);
         scripted::Fail(QVRF_InventoryDecimals, kDamaged);
         scripted::FailSelection(QVRF_TankIndex, 4, kOutOfRange);
         // A global that RegularDelivery does not reset, so the value stays for the cases that
         // follow.
         WasteOilTankIX = 7;
     },
     0,
     [](const QVRExTransaction&) {
         // 12000 is 1000 * (11 + 1), the start of the last tank.
         EXPECT_EQ(CompTran.Tank[11].start, 12000) << "12 tanks when the count cannot be read";
         // Unlike a sensor port or a prompt, which keeps its old contents when the selection
         // fails.
         EXPECT_EQ(CompTran.Tank[4].start, 0) << "a tank that cannot be selected is cleared";
         EXPECT_EQ(scripted::Selection(QVRF_TankIndex), 7) << "the recovery's delivery tank";
         EXPECT_EQ(CompTran.decimals, 2);
     }},
    {"a flushing", TRANSACTION_FLUSHING, [] { scripted::Byte(QVRF_CompensationType, 0); }, 0,
     [](const QVRExTransaction& h) {
         EXPECT_STREQ(CompTran.transactionType, "FLUSHING");
         // The two records part here: CompTran is numbered by the flush, 17, while the host record
         // keeps the sale number, 321.
         EXPECT_EQ(CompTran.saleNumber, 17) << "the flush number";
         EXPECT_EQ(CompTran.endGrossTotal, 4321) << "the flush total";
         EXPECT_EQ(h.saleNumber, 321) << "the sale number";
         // With compensation off the host takes the gross end, which for a flushing is the flush
         // total.
         EXPECT_EQ(h.endTotalizer, 4321);
     }},
    {"another type counts as a flushing; a flush number that cannot be read", 5,
     [] { scripted::Fail(QVRF_FlushNumber, kDamaged); }, 0,
     [](const QVRExTransaction&) {
         EXPECT_STREQ(CompTran.transactionType, "FLUSHING");
         // Falls back to the sale number, and the gather still returns 0.
         EXPECT_EQ(CompTran.saleNumber, 321);
     }},
    {"a prompt that cannot be selected keeps what it held", TRANSACTION_REGULAR,
     [] { scripted::FailSelection(QVRF_DeliveryPromptIX, 1, kOutOfRange); }, 0,
     [](const QVRExTransaction&) {
         EXPECT_STREQ(CompTran.promptName[1], "EARLIER");
         EXPECT_STREQ(CompTran.deliveryPrompt[1], "EARLIER");
         // The next prompt is still gathered, so one failed selection does not end the loop.
         EXPECT_STREQ(CompTran.promptName[2], "PROMPT 2");
     }},
    {"a sale number that cannot be read gathers nothing", TRANSACTION_REGULAR,
     [] { scripted::Fail(QVRF_SaleNumber, kDamaged); }, kDamaged,
     [](const QVRExTransaction& h) {
         // 999 is the number EarlierTransaction planted, so the record was not touched before the
         // return.
         EXPECT_EQ(CompTran.saleNumber, 999);
         EXPECT_EQ(h.saleNumber, 4444) << "the host record is left as it was";
     }},
};

TEST(CompTran, IsGatheredWithItsFallbacksBesideTheHostRecord)
{
    // The order matters: the script must follow RegularDelivery, which clears everything, and the
    // record list is emptied just before the gather so that its size counts this case alone.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RegularDelivery();
        FakeDeliveryStatus = 0x1234;
        c.script();
        EarlierTransaction();
        qvtest::QVPRecords().clear();
        QVRExTransaction host{};
        // The number 4444 is scripted nowhere, so finding it afterwards means the gather did not
        // write the host record.
        host.saleNumber = 4444;
        // EXPECT and not ASSERT, so a failing row does not keep the later ones from running; the
        // trace names the row.
        EXPECT_EQ(GatherCompTran(c.type, &host), c.rc);
        c.check(host);
    }
}

// The second record builder checks the sale number and appends nothing: the
// transaction's host record is the log writer's.
TEST(CompTran, TheSecondBuilderChecksTheSaleNumberAndAppendsNothing)
{
    // Gives the test its own root, so the export file looked for below cannot be a leftover from
    // elsewhere.
    qvtest::SandboxRoot root;
    RegularDelivery();
    EXPECT_EQ(CreateTransLogRecord(), 0);
    scripted::Fail(QVRF_SaleNumber, kDamaged);
    EXPECT_EQ(CreateTransLogRecord(), kDamaged);
    struct stat st { };
    // A non-zero result from stat means there is no file, after the successful call as well as the
    // failed one.
    EXPECT_NE(stat(root.at("/home/user/Export/QVRKxTrn.bin").c_str(), &st), 0);
}

}  // namespace
