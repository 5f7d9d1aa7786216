// The composite rows of the legally relevant lists (Widgets::LRListItem) on
// the rig (gui_rig.h): rows that show an indexed line, two table slots, a
// pair of linearization points, a port, a trigger, a transfer's tank levels
// or an analog input's service. The records are set through the field layer
// before the GUI starts; a row is bound as a screen's item loader binds it
// (label, item number, field number) on a screen of its own, and what it
// shows is read from the screen's tree. What the row asked of the register
// is judged in the records: a row reads its element through the element's
// index and gives the register back the selection a page made, so the
// selection a test makes before a row is the one after it.
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/widgets/lr_list_item.h"
#include "gui/widgets/lr_vertical_list.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

using Widgets::LRListItem;

constexpr int32_t kCustomProfile = 15;

// What a view shows before the row renders: a text no rendering gives.
const std::string kPrev = "prev";

std::string Fixed(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}
std::string U8(const XString& s) { return EwStringToUtf8(s); }
XString X(const std::string& s) { return EwNewStringUtf8(s); }

// The names of the services of the records (the register's defaults).
constexpr const char* kNotUsed = "Not Used";
constexpr const char* kPrinter = "Printer";
constexpr const char* kQVP = "QVP";
constexpr const char* kFTP = "FTP";

// The home slots of the Custom profile (slot 2 a price per unit, slot 8 the
// total price, slot 5 empty) and its setup slots 9 and 21.
constexpr int kHomePrice = 2, kHomeTotal = 8, kHomeEmpty = 5;
constexpr int kSetupLeft = 9, kSetupRight = 21;
const char* const kSetupLeftField = "0";   // product number
const char* const kSetupRightField = "5";  // gross preset

// Four tanks; their inventories.
const char* const kTankInventory[4] = {"100", "450", "10", "295"};

class CompositeRows : public GuiRig {
protected:
    void PrepareRecords() override
    {
        // Header lines 0-11, footer lines 0-7, start prompts 0-5, end prompts 0-3.
        for (int line = 0; line < 12; ++line) {
            ASSERT_EQ(SetRecord(QVRF_HeaderIX, std::to_string(line)), 0);
            ASSERT_EQ(SetRecord(QVRF_TicketHeader, "Header " + std::to_string(line)), 0) << line;
        }
        for (int line = 0; line < 8; ++line) {
            ASSERT_EQ(SetRecord(QVRF_FooterIX, std::to_string(line)), 0);
            ASSERT_EQ(SetRecord(QVRF_TicketFooter, "Footer " + std::to_string(line)), 0) << line;
        }
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(SetRecord(QVRF_DeliveryPromptIX, std::to_string(i)), 0);
            ASSERT_EQ(SetRecord(QVRF_DeliveryPromptName, "Start " + std::to_string(i)), 0) << i;
            if (i < 4) {
                ASSERT_EQ(SetRecord(QVRF_EndDeliveryPromptName, "End " + std::to_string(i)), 0) << i;
            }
        }

        // The Custom profile's slots.
        ASSERT_EQ(SetRecord(QVRF_Profile, std::to_string(kCustomProfile)), 0);
        ASSERT_EQ(SetRecord(QVRF_VolumeUOM, "1"), 0);
        for (auto [slot, field] : {std::pair{kHomePrice, "61"}, std::pair{kHomeTotal, "97"},
                                   std::pair{kHomePrice - 1, "2"}, std::pair{kHomeTotal - 1, "3"}}) {
            ASSERT_EQ(SetRecord(QVRF_ProfileHomeFieldIX, std::to_string(slot)), 0);
            ASSERT_EQ(SetRecord(QVRF_ProfileHomeField, field), 0) << "home slot " << slot;
        }
        ASSERT_EQ(SetRecord(QVRF_ProfileHomeFieldIX, std::to_string(kHomeEmpty)), 0);
        ASSERT_EQ(SetRecord(QVRF_ProfileHomeField, "65535"), 0);
        for (auto [slot, field] : {std::pair{kSetupLeft, kSetupLeftField}, std::pair{kSetupRight, kSetupRightField}}) {
            ASSERT_EQ(SetRecord(QVRF_ProfileSetupFieldIX, std::to_string(slot)), 0);
            ASSERT_EQ(SetRecord(QVRF_ProfileSetupField, field), 0) << "setup slot " << slot;
        }

        // Linearization points 0-15, each with a flow rate and an error of
        // its own.
        for (int p = 0; p < 16; ++p) {
            ASSERT_EQ(SetRecord(QVRF_LinearPoint, std::to_string(p)), 0);
            ASSERT_EQ(SetRecord(QVRF_LinearizationFlowRate, std::to_string(100 * (p + 1))), 0) << p;
            ASSERT_EQ(SetRecord(QVRF_LinearizationError, Fixed((p - 8) * 0.05)), 0) << p;
        }

        // Port 0 the printer (only its baud rate applies), port 1 QVP (baud,
        // time-out and retries), port 2 no service (none applies), Bluetooth
        // and the first Ethernet port QVP, the first WiFi port FTP (its TCP
        // port applies).
        for (auto [port, service] : {std::pair{0, "2"}, std::pair{1, "3"}, std::pair{2, "0"}, std::pair{5, "3"},
                                     std::pair{6, "6"}, std::pair{8, "3"}}) {
            ASSERT_EQ(SetRecord(QVRF_PortNumber, std::to_string(port)), 0);
            ASSERT_EQ(SetRecord(QVRF_Service, service), 0) << "port " << port;
            ASSERT_EQ(SetRecord(QVRF_Timeout, std::to_string(700 + port)), 0) << "port " << port;
            ASSERT_EQ(SetRecord(QVRF_Retries, std::to_string(2 + port)), 0) << "port " << port;
            ASSERT_EQ(SetRecord(QVRF_WiFiPort, std::to_string(5000 + port)), 0) << "port " << port;
        }

        // The analog inputs' services: the water sensor on the I/O board,
        // the tank inventory on the sensor board's first input.
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "8"), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, "0"), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, "11"), 0);

        // I/O board triggers: 0 above 50 signalling output 2 of the I/O
        // board, 1 below 20 stopping, 2 off, 3 above 90 on output 6 (an
        // output the board has no name for, as an old record may hold).
        SetTrigger(QVRF_AnalogTriggerIX, 0, {"2", "50", "3", "1", "2"});
        SetTrigger(QVRF_AnalogTriggerIX, 1, {"1", "20", "1", "0", "0"});
        SetTrigger(QVRF_AnalogTriggerIX, 2, {"0", "30", "2", "1", "4"});
        SetTrigger(QVRF_AnalogTriggerIX, 3, {"2", "90", "3", "1", "5"});
        {
            std::lock_guard lock(DBmutex);
            IOBoardDataWM.AnalogPort.Trigger[3].digitalOutput = 6;
            ASSERT_EQ(UpdateIOBoardDataWM(), 0);
        }
        // The sensor board's input 0, trigger 1: above 5 signalling on the
        // sensor board's output 3 (a board the field offers no choice of
        // today, as an old record may hold).
        SetTrigger(QVRF_SDXAnalogTriggerIX, 1, {"2", "5", "3", "1", "3"});
        {
            std::lock_guard lock(DBmutex);
            SDXDataWM.AnalogPort[0].Trigger[1].dOUTBoard = 2;
            ASSERT_EQ(UpdateSDXDataWM(), 0);
        }

        // Four tanks; tank 2's trigger 0 is below 40 on output 1.
        ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, "4"), 0);
        for (int t = 0; t < 4; ++t) {
            ASSERT_EQ(SetRecord(QVRF_TankIndex, std::to_string(t)), 0);
            ASSERT_EQ(SetRecord(QVRF_TankCapacity, "1000"), 0) << t;
            ASSERT_EQ(SetRecord(QVRF_TankInventory, kTankInventory[t]), 0) << t;
        }
        ASSERT_EQ(SetRecord(QVRF_TankIndex, "2"), 0);
        SetTrigger(QVRF_InventoryTriggerIX, 0, {"1", "40", "3", "1", "1"});
    }

    void SetUp() override
    {
        GuiRig::SetUp();
        if (HasFatalFailure())
            return;
        Boot();
        if (HasFatalFailure())
            return;
        screen = PlainScreen(XColor::Rgb(0xFFFFFF));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
    }

    void TearDown() override
    {
        rows.clear();
        screen = nullptr;
        GuiRig::TearDown();
    }

    // A trigger's activation, threshold, action, output board and output, in
    // the order of the index field's family.
    static void SetTrigger(uint16_t indexField, int trigger, std::vector<std::string> values)
    {
        const uint16_t first = indexField == QVRF_AnalogTriggerIX ? QVRF_AnalogTriggerActivate
            : indexField == QVRF_SDXAnalogTriggerIX               ? QVRF_SDXAnalogTriggerActivate
                                                                  : QVRF_InventoryTriggerActivate;
        const uint16_t fields[5] = {
            first, indexField == QVRF_InventoryTriggerIX ? QVRF_InventoryTriggerThreshold : uint16_t(first + 1),
            indexField == QVRF_InventoryTriggerIX ? QVRF_InventoryTriggerAction : uint16_t(first + 2),
            indexField == QVRF_AnalogTriggerIX          ? QVRF_AnalogTriggerDOUTBoard
                : indexField == QVRF_SDXAnalogTriggerIX ? QVRF_SDXAnalogTriggerDOUTBoard
                                                        : QVRF_InventoryTriggerDOUTBoard,
            indexField == QVRF_AnalogTriggerIX          ? QVRF_AnalogTriggerDOUT
                : indexField == QVRF_SDXAnalogTriggerIX ? QVRF_SDXAnalogTriggerDOUT
                                                        : QVRF_InventoryTriggerDOUT};
        ASSERT_EQ(SetRecord(indexField, std::to_string(trigger)), 0);
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(SetRecord(fields[i], values[size_t(i)]), 0) << "trigger " << trigger << " field " << fields[i];
    }

    // A row as a screen's item loader makes it: its item number, its texts
    // (every view starts with kPrev) and its label, then its field and unit
    // field.
    LRListItem* Row(int32_t field, const std::string& label, int32_t item = 0, bool split = true, int32_t unit = -1)
    {
        XPtr<LRListItem> row = EwNewObject<LRListItem>();
        row->SetName("Row" + std::to_string(rows.size()));
        row->OnSetBounds({5, 60 + 30 * int32_t(rows.size() % 12), 795, 90 + 30 * int32_t(rows.size() % 12)});
        row->itemNo = item;
        for (Widgets::QVRTextField* view : Views(*row))
            view->OnSetString(X(kPrev));
        if (!label.empty() && split)
            row->OnSetLeftLabel(X(label));
        else if (!label.empty())
            row->OnSetLabel(X(label));
        screen->Add(row.get());
        row->OnSetFieldNum(field);
        if (unit >= 0)
            row->OnSetUnitOfMeasureField(unit);
        rows.push_back(row);
        return row.get();
    }

    static std::vector<Widgets::QVRTextField*> Views(LRListItem& row)
    {
        return {&row.LabelText,      &row.ValueText,     &row.HeaderText,     &row.LeftLabelText,
                &row.LeftHeaderText, &row.LeftValueText, &row.RightLabelText, &row.RightHeaderText,
                &row.RightValueText, &row.LeftFieldName, &row.RightFieldName};
    }

    // What a view of a row shows, from the screen's tree.
    std::string Shows(LRListItem* row, const char* view) { return Facts(row->Name() + "/" + view).text; }

    std::string Label(int32_t n) { return U8(global->GetQVRField(n)->FieldLabel); }
    std::string Option(int32_t n, int32_t i) { return U8(global->GetQVRField(n)->ListItems[i]); }
    static std::string TankRecord(int tank, uint16_t field)
    {
        EXPECT_EQ(SetRecord(QVRF_TankIndex, std::to_string(tank)), 0);
        return Record(field);
    }

    XPtr<Core::Group> screen;
    std::vector<XPtr<LRListItem>> rows;
};

// ---- Indexed lines ----

struct LineCase {
    int32_t field;
    const char* label;
    const char* shows;
    uint16_t indexField;
};

TEST_F(CompositeRows, AnIndexedLineIsTheLineItsLabelNumbers)
{
    const LineCase cases[] = {
        {QVRF_TicketHeader, "7x", "Header 6", QVRF_HeaderIX},
        {QVRF_TicketHeader, "12x", "Header 11", QVRF_HeaderIX},
        {QVRF_TicketHeader, "A", "Header 0", QVRF_HeaderIX},
        // Line 13 does not exist: no line, not the one read before.
        {QVRF_TicketHeader, "13x", "", QVRF_HeaderIX},
        // A label that numbers no line reads none.
        {QVRF_TicketHeader, "0x", "", QVRF_HeaderIX},
        {QVRF_TicketFooter, "3x", "Footer 2", QVRF_FooterIX},
        {QVRF_TicketFooter, "8x", "Footer 7", QVRF_FooterIX},
        // Footers are numbered by one digit: a three-character label is line 1.
        {QVRF_TicketFooter, "12x", "Footer 0", QVRF_FooterIX},
        {QVRF_TicketFooter, "9x", "", QVRF_FooterIX},
        {QVRF_DeliveryPromptName, "5x", "Start 4", QVRF_DeliveryPromptIX},
        {QVRF_DeliveryPromptName, "B", "Start 0", QVRF_DeliveryPromptIX},
        {QVRF_EndDeliveryPromptName, "2x", "End 1", QVRF_DeliveryPromptIX},
        {QVRF_EndDeliveryPromptName, "4x", "End 3", QVRF_DeliveryPromptIX},
        // End prompt 5 is not stored: no text (the index itself is the start
        // prompts' and takes 4).
        {QVRF_EndDeliveryPromptName, "5x", "", QVRF_DeliveryPromptIX},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " labelled " + c.label);
        // The page's own line, 5, which no row here shows.
        ASSERT_EQ(SetRecord(c.indexField, "5"), 0);
        LRListItem* row = Row(c.field, c.label, 0, false);
        EXPECT_EQ(Shows(row, "ValueText"), c.shows);
        EXPECT_EQ(Shows(row, "LabelText"), c.label);
        EXPECT_EQ(Record(c.indexField), "5");
    }
}

// ---- Slot pairs ----

TEST_F(CompositeRows, AHomeRowShowsItsTwoSlotsByName)
{
    const std::string litre = U8(global->SingularUnitOfMeasureListItems[1]);
    ASSERT_FALSE(litre.empty());
    // The slot the page edits, 4, stays selected.
    ASSERT_EQ(SetRecord(QVRF_ProfileHomeFieldIX, "4"), 0);
    LRListItem* row = Row(QVRF_ProfileHomeField, "3");
    EXPECT_EQ(Shows(row, "LeftFieldName"), "Price per " + litre);
    EXPECT_EQ(Shows(row, "RightFieldName"), Label(QVRF_TotalPrice));
    EXPECT_EQ(Record(QVRF_ProfileHomeFieldIX), "4") << "slots 2 and 8 were read";

    // Row 2 shows slots 1 and 7; row 6 an empty slot 5 with no name.
    row = Row(QVRF_ProfileHomeField, "2");
    EXPECT_EQ(Shows(row, "LeftFieldName"), Label(2));
    EXPECT_EQ(Shows(row, "RightFieldName"), Label(3));
    row = Row(QVRF_ProfileHomeField, "6");
    EXPECT_EQ(Shows(row, "LeftFieldName"), "");
    EXPECT_EQ(Record(QVRF_ProfileHomeFieldIX), "4");
}

TEST_F(CompositeRows, ASetupRowShowsSlotsTwelveApart)
{
    ASSERT_EQ(SetRecord(QVRF_ProfileSetupFieldIX, "3"), 0);
    LRListItem* row = Row(QVRF_ProfileSetupField, "10x");
    EXPECT_EQ(Shows(row, "LeftFieldName"), Label(std::stoi(kSetupLeftField)));
    EXPECT_EQ(Shows(row, "RightFieldName"), Label(std::stoi(kSetupRightField)));
    EXPECT_EQ(Record(QVRF_ProfileSetupFieldIX), "3");
    // Row 1 (slots 0 and 12) and a label of another length (slots 0 and 12
    // too) read the same slots.
    // Slot 0 holds the gross preset.
    ASSERT_EQ(SetRecord(QVRF_ProfileSetupFieldIX, "0"), 0);
    ASSERT_EQ(SetRecord(QVRF_ProfileSetupField, kSetupRightField), 0);
    ASSERT_EQ(SetRecord(QVRF_ProfileSetupFieldIX, "3"), 0);
    for (const char* label : {"1x", "1234"}) {
        SCOPED_TRACE(label);
        row = Row(QVRF_ProfileSetupField, label);
        EXPECT_EQ(Shows(row, "LeftFieldName"), Label(std::stoi(kSetupRightField))) << "slot 0";
        EXPECT_EQ(Record(QVRF_ProfileSetupFieldIX), "3");
    }
}

TEST_F(CompositeRows, ASlotThatCannotBeReadKeepsItsName)
{
    // The profile's slot records damaged: every read fails.
    MarkDamaged(::Profile.Header, true);
    LRListItem* row = Row(QVRF_ProfileHomeField, "3");
    EXPECT_EQ(Shows(row, "LeftFieldName"), kPrev);
    EXPECT_EQ(Shows(row, "RightFieldName"), kPrev);
    MarkDamaged(::Profile.Header, false);
}

// ---- Linearization pairs ----

TEST_F(CompositeRows, LinearizationRowsShowTheSixteenPointsAsStored)
{
    std::vector<std::string> rate(16), error(16);
    for (int p = 0; p < 16; ++p) {
        ASSERT_EQ(SetRecord(QVRF_LinearPoint, std::to_string(p)), 0);
        rate[size_t(p)] = Record(QVRF_LinearizationFlowRate);
        error[size_t(p)] = Record(QVRF_LinearizationError);
        ASSERT_FALSE(rate[size_t(p)].empty());
    }
    ASSERT_NE(rate[0], rate[8]);
    // The point the page edits, 3, stays selected.
    ASSERT_EQ(SetRecord(QVRF_LinearPoint, "3"), 0);
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE("row " + std::to_string(n));
        LRListItem* row = Row(QVRF_LinearizationFlowRate, "P" + std::to_string(n));
        EXPECT_EQ(Shows(row, "LeftHeaderText"), rate[size_t(n - 1)]);
        EXPECT_EQ(Shows(row, "LeftValueText"), error[size_t(n - 1)]);
        EXPECT_EQ(Shows(row, "RightHeaderText"), rate[size_t(n + 7)]);
        EXPECT_EQ(Shows(row, "RightValueText"), error[size_t(n + 7)]);
        // The row's split properties hold them too.
        EXPECT_EQ(U8(row->LeftHeader), rate[size_t(n - 1)]);
        EXPECT_EQ(U8(row->RightValue), error[size_t(n + 7)]);
        EXPECT_EQ(Record(QVRF_LinearPoint), "3");
    }
    // Row 9 names point 16, which does not exist: the right half stays.
    LRListItem* row = Row(QVRF_LinearizationFlowRate, "P9");
    EXPECT_EQ(Shows(row, "LeftHeaderText"), rate[8]);
    EXPECT_EQ(Shows(row, "RightHeaderText"), kPrev);
    EXPECT_EQ(Shows(row, "RightValueText"), kPrev);
}

// ---- Port rows ----

struct PortCase {
    const char* name;
    int32_t field;
    const char* label;
    const char* current;  // CurrentPortNumber
    // The port read (and left selected); nullptr: the row keeps its texts.
    const char* port;
    const char* service;
    bool timeout, retries, baud, wifiPort, type;
};

TEST_F(CompositeRows, APortRowShowsTheCurrentPortsSettingsThatApply)
{
    const PortCase cases[] = {
        {"SerialQVP", GUIF_PsuedoServices, "COM1", "1", "1", kQVP, true, true, true, false, true},
        {"SerialPrinterBaudOnly", GUIF_PsuedoServices, "COM0", "0", "0", kPrinter, false, false, true, false, true},
        {"SerialNoSettingApplies", GUIF_PsuedoServices, "COM2", "2", "2", kNotUsed, false, false, false, false, true},
        {"SerialNotCurrent", GUIF_PsuedoServices, "COM2", "1", nullptr, nullptr, false, false, false, false, false},
        {"SerialNoPortLoaded", GUIF_PsuedoServices, "COM", "", nullptr, nullptr, false, false, false, false, false},
        {"WifiFTP", GUIF_PsuedoWifiServices, "WF0", "6", "6", kFTP, false, false, false, true, false},
        {"WifiNotCurrent", GUIF_PsuedoWifiServices, "WF1", "6", nullptr, nullptr, false, false, false, false, false},
        // A port past the table: the register refuses it, and the row shows
        // nothing of the port read before.
        {"WifiPastTheTable", GUIF_PsuedoWifiServices, "WF9", "15", nullptr, nullptr, false, false, false, false, false},
        {"Ethernet", GUIF_PsuedoEthernetServices, "ETH0", "8", "8", kQVP, true, true, false, false, false},
        {"EthernetNotCurrent", GUIF_PsuedoEthernetServices, "ETH1", "8", nullptr, nullptr, false, false, false, false,
         false},
        // The Bluetooth port is always shown.
        {"Bluetooth", GUIF_PsuedoBluetoothServices, "BT", "3", "5", kQVP, true, true, false, false, false},
    };
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SetRecord(QVRF_PortNumber, "3"), 0);
        device->OnSetCurrentPortNumber(X(c.current));
        LRListItem* row = Row(c.field, c.label);
        if (!c.port) {
            for (const char* view : {"LeftHeaderText", "LeftValueText", "RightLabelText", "RightHeaderText",
                                     "RightValueText", "ValueText", "HeaderText"})
                EXPECT_EQ(Shows(row, view), kPrev) << view;
            EXPECT_EQ(Record(QVRF_PortNumber), "3") << "no port was read";
            continue;
        }
        EXPECT_EQ(Record(QVRF_PortNumber), c.port);
        const int port = std::stoi(c.port);
        EXPECT_EQ(Shows(row, "LeftHeaderText"), c.service);
        EXPECT_EQ(Shows(row, "RightHeaderText"), c.timeout ? std::to_string(700 + port) : "");
        EXPECT_EQ(Shows(row, "RightValueText"), c.retries ? std::to_string(2 + port) : "");
        const std::string baud = Option(QVRF_Baud, std::stoi(Record(QVRF_Baud)));
        ASSERT_FALSE(baud.empty());
        EXPECT_EQ(Shows(row, "RightLabelText"), c.field != GUIF_PsuedoServices ? kPrev : c.baud ? baud : "");
        const std::string left = c.type ? Option(QVRF_Type, std::stoi(Record(QVRF_Type)))
            : c.field == GUIF_PsuedoWifiServices || c.field == GUIF_PsuedoEthernetServices
            ? (c.wifiPort ? std::to_string(5000 + port) : "")
            : kPrev;
        EXPECT_EQ(Shows(row, "LeftValueText"), left);
        EXPECT_EQ(Shows(row, "ValueText"), "");
        EXPECT_EQ(Shows(row, "HeaderText"), "");
    }
}

// ---- Trigger rows ----

// A list of trigger rows as the trigger pages have it: items 0-2 other
// rows, then one row per trigger.
class TriggerRows : public CompositeRows {
protected:
    struct TriggerTexts {
        std::string activation, threshold, action, output;
    };
    TriggerTexts Trigger(LRListItem* row)
    {
        return {Shows(row, "LeftLabelText"), Shows(row, "LeftHeaderText"), Shows(row, "RightLabelText"),
                Shows(row, "RightValueText")};
    }
    std::string Unit(int32_t unitField, int32_t i) { return " " + Option(unitField, i); }
    std::string Board(int32_t boardField, int32_t b) { return Option(boardField, b); }
};

TEST_F(TriggerRows, ATriggerRowShowsItsTriggerByItemNumber)
{
    const std::string above = Option(QVRF_AnalogTriggerActivate, 2);
    const std::string below = Option(QVRF_AnalogTriggerActivate, 1);
    const std::string off = Option(QVRF_AnalogTriggerActivate, 0);
    const std::string signal = Option(QVRF_AnalogTriggerAction, 3);
    const std::string stop = Option(QVRF_AnalogTriggerAction, 1);
    const std::string ioBoard = Board(QVRF_AnalogTriggerDOUTBoard, 1);
    const std::string noBoard = Board(QVRF_AnalogTriggerDOUTBoard, 0);
    const std::string ppm = Unit(QVRF_AnalogPortUOM, 0);
    ASSERT_NE(above, below);
    ASSERT_FALSE(ioBoard.empty() || signal.empty() || ppm == " ");
    global->ReadAnalogTriggerParams(u"2");
    const std::string threshold2 = U8(global->GetQVRField(QVRF_AnalogTriggerThreshold)->FieldValue);
    ASSERT_FALSE(threshold2.empty());

    // I/O board triggers 0-3 on items 3-6; trigger 2, the one the page
    // edits, stays selected.
    ASSERT_EQ(SetRecord(QVRF_AnalogTriggerIX, "2"), 0);
    LRListItem* t0 = Row(GUIF_PsuedoAnalogTrigger, "", 3);
    EXPECT_EQ(Record(QVRF_AnalogTriggerIX), "2");
    const TriggerTexts s0 = Trigger(t0);
    EXPECT_EQ(s0.activation, above);
    EXPECT_EQ(s0.threshold.rfind("50", 0), 0u) << s0.threshold;
    EXPECT_EQ(s0.threshold.substr(s0.threshold.size() - ppm.size()), ppm) << s0.threshold;
    EXPECT_EQ(s0.action, signal);
    EXPECT_EQ(s0.output, ioBoard + " - " + U8(global->AnalogOutputListItems[2]));

    const TriggerTexts s1 = Trigger(Row(GUIF_PsuedoAnalogTrigger, "", 4));
    EXPECT_EQ(s1.activation, below);
    EXPECT_EQ(s1.action, stop);
    EXPECT_EQ(s1.output, noBoard) << "no board, no output name";

    // Off: only the activation shows.
    const TriggerTexts s2 = Trigger(Row(GUIF_PsuedoAnalogTrigger, "", 5));
    EXPECT_EQ(s2.activation, off);
    EXPECT_EQ(s2.threshold, "");
    EXPECT_EQ(s2.action, "");
    EXPECT_EQ(s2.output, "");

    // Output 6 of the I/O board has no name.
    const TriggerTexts s3 = Trigger(Row(GUIF_PsuedoAnalogTrigger, "", 6));
    EXPECT_EQ(s3.output, ioBoard);
    EXPECT_EQ(Record(QVRF_AnalogTriggerIX), "2");

    // Item 7 names trigger 4, which does not exist: the row shows nothing
    // of another trigger.
    LRListItem* t4 = Row(GUIF_PsuedoAnalogTrigger, "", 7);
    EXPECT_EQ(Trigger(t4).activation, kPrev);
    EXPECT_EQ(Trigger(t4).threshold, kPrev);
    EXPECT_EQ(Trigger(t4).output, kPrev);
    // Items before the triggers read none.
    LRListItem* none = Row(GUIF_PsuedoAnalogTrigger, "", 2);
    EXPECT_EQ(Trigger(none).activation, kPrev);
    EXPECT_EQ(Record(QVRF_AnalogTriggerIX), "2");
    // Nor does a row change the field objects the trigger's editors read.
    EXPECT_EQ(U8(global->GetQVRField(QVRF_AnalogTriggerThreshold)->FieldValue), threshold2);
}

TEST_F(TriggerRows, ATriggerSwitchedOffEmptiesItsColumnsAndOnFillsThemAgain)
{
    LRListItem* row = Row(GUIF_PsuedoAnalogTrigger, "", 3);
    const TriggerTexts on = Trigger(row);
    ASSERT_FALSE(on.threshold.empty() || on.action.empty() || on.output.empty());

    // The trigger page writes trigger 0's settings; the row renders again
    // once the device object tells it.
    device->OnSetCurrentAnalogTriggerIndex(u"0");
    auto store = [&](std::initializer_list<std::pair<int32_t, const char*>> settings) {
        for (auto [field, text] : settings)
            ASSERT_EQ(global->WriteAnalogTriggerParam(field, X(text)), 0) << field;
        EwNotifyObjObservers(device, uint32_t(GUIF_PsuedoAnalogTrigger));
    };
    store({{QVRF_AnalogTriggerActivate, "0"}});
    const std::string off = Option(QVRF_AnalogTriggerActivate, 0);
    ASSERT_TRUE(RunUntil([&] { return Trigger(row).activation == off; }));
    EXPECT_EQ(Record(QVRF_AnalogTriggerActivate), "0");
    EXPECT_EQ(Trigger(row).threshold, "");
    EXPECT_EQ(Trigger(row).action, "");
    EXPECT_EQ(Trigger(row).output, "");

    // On again, below 60, stopping, on the I/O board's output 3.
    store({{QVRF_AnalogTriggerActivate, "1"},
           {QVRF_AnalogTriggerThreshold, "60"},
           {QVRF_AnalogTriggerAction, "1"},
           {QVRF_AnalogTriggerDOUTBoard, "1"},
           {QVRF_AnalogTriggerDOUT, "3"}});
    const std::string below = Option(QVRF_AnalogTriggerActivate, 1);
    ASSERT_TRUE(RunUntil([&] { return Trigger(row).activation == below; }));
    const TriggerTexts again = Trigger(row);
    EXPECT_EQ(again.threshold.rfind("60", 0), 0u) << again.threshold;
    EXPECT_EQ(again.threshold.substr(again.threshold.find(' ')), Unit(QVRF_AnalogPortUOM, 0));
    EXPECT_EQ(again.action, Option(QVRF_AnalogTriggerAction, 1));
    EXPECT_EQ(again.output, Board(QVRF_AnalogTriggerDOUTBoard, 1) + " - " + U8(global->AnalogOutputListItems[3]));
}

TEST_F(TriggerRows, SensorBoardAndInventoryTriggers)
{
    // The sensor board's input 0, trigger 1 (item 4): the input a tank's
    // level sensor (service 11), so its threshold is a volume in field 38's
    // unit; its output on the sensor board.
    global->ReadSXBAnalogPortParams(u"0");
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogTriggerIX, "0"), 0);
    LRListItem* sdx = Row(GUIF_PsuedoSDXAnalogTrigger, "", 4);
    EXPECT_EQ(Record(QVRF_SDXAnalogTriggerIX), "0");
    const TriggerTexts s = Trigger(sdx);
    EXPECT_EQ(s.activation, Option(QVRF_SDXAnalogTriggerActivate, 2));
    const std::string unit = Unit(QVRF_VolumeUOM, 1);
    EXPECT_EQ(s.threshold.substr(s.threshold.size() - unit.size()), unit) << s.threshold;
    EXPECT_EQ(s.output, Board(QVRF_SDXAnalogTriggerDOUTBoard, 2) + " - " + U8(global->SXBAnalogOutputListItems[3]));

    // Tank 2's trigger 0 (item 2): its unit is the quantity unit.
    global->ReadTankLevelParams(u"2");
    ASSERT_EQ(SetRecord(QVRF_InventoryTriggerIX, "2"), 0);
    const TriggerTexts t = Trigger(Row(GUIF_PsuedoInventoryTrigger, "", 2));
    EXPECT_EQ(Record(QVRF_InventoryTriggerIX), "2");
    EXPECT_EQ(t.activation, Option(QVRF_InventoryTriggerActivate, 1));
    EXPECT_EQ(t.threshold.rfind("40", 0), 0u) << t.threshold;
    const std::string qty = Unit(QVRF_VolumeUOM, 1);
    EXPECT_EQ(t.threshold.substr(t.threshold.size() - qty.size()), qty) << t.threshold;
    EXPECT_EQ(t.action, Option(QVRF_InventoryTriggerAction, 3));
    EXPECT_EQ(t.output, Board(QVRF_InventoryTriggerDOUTBoard, 1) + " - " + U8(global->AnalogOutputListItems[1]));
}

// ---- Inventory levels ----

TEST_F(CompositeRows, ATransfersTwoRowsShowBothTanksAndThePagesTankStaysSelected)
{
    // The inventory setup works on tank 1; the transfer moves from 2 to 3.
    device->OnSetCurrentTankIndex(u"1");
    ASSERT_EQ(Write(QVRF_TankIndex, "1"), 0);
    ASSERT_EQ(Write(GUIF_FromTankSelection, "2"), 0);
    ASSERT_EQ(Write(GUIF_ToTankSelection, "3"), 0);
    // The transfer screen's rows show the levels in the quantity unit.
    const std::string unit = " " + U8(global->AbbrvUnitOfMeasureListItems[1]);
    ASSERT_NE(unit, " ");
    LRListItem* from = Row(GUIF_FromInventoryLevel, "", 1, false, QVRF_VolumeUOM);
    LRListItem* to = Row(GUIF_ToInventoryLevel, "", 3, false, QVRF_VolumeUOM);
    EXPECT_EQ(Shows(from, "ValueText"), kTankInventory[2] + unit);
    EXPECT_EQ(Shows(to, "ValueText"), kTankInventory[3] + unit);
    // The rows' own fields hold the levels.
    EXPECT_EQ(Shown(GUIF_FromInventoryLevel), kTankInventory[2]);
    EXPECT_EQ(Shown(GUIF_ToInventoryLevel), kTankInventory[3]);

    // After each row the page's tank is selected again, so what the page
    // writes next goes to tank 1, not to the tank a row showed last.
    EXPECT_EQ(Record(QVRF_TankIndex), "1");
    EXPECT_EQ(Shown(QVRF_TankIndex), "1");
    EXPECT_EQ(U8(device->CurrentTankIndex), "1");
    ASSERT_EQ(global->WriteTankLevelParam(QVRF_TankInventory, u"123"), 0);
    EXPECT_EQ(TankRecord(1, QVRF_TankInventory), "123");
    EXPECT_EQ(TankRecord(3, QVRF_TankInventory), kTankInventory[3]);

    // A tank that does not exist shows nothing of the tank read before.
    ASSERT_EQ(Write(GUIF_ToTankSelection, "12"), 0);
    LRListItem* none = Row(GUIF_ToInventoryLevel, "", 3, false);
    EXPECT_EQ(Shows(none, "ValueText"), kPrev);
}

// ---- Analog service rows ----

TEST_F(CompositeRows, AnAnalogServiceRowNamesTheInputsService)
{
    struct Case {
        int32_t field;
        const char* own;  // the row field's own index
        int service;      // stored for the input first, or -1
        std::string shows;
    };
    const std::string water = U8(global->ServiceNameListItems[8]);
    const std::string tanks = U8(global->ServiceNameListItems[11]);
    const std::string flushing = U8(global->ServiceNameListItems[16]);
    ASSERT_FALSE(water.empty() || tanks.empty() || flushing.empty());
    const Case cases[] = {
        {GUIF_PsuedoAnalogServiceType, "0", -1, water},
        {GUIF_PsuedoSDXAnalogServiceType, "3", -1, tanks},
        {GUIF_PsuedoAnalogServiceType, "16", 16, flushing},
        {GUIF_PsuedoSDXAnalogServiceType, "2", 16, flushing},
        // The row's own index past the names: the text stays.
        {GUIF_PsuedoAnalogServiceType, "17", -1, kPrev},
        // A service past the names, as a record may hold one: the text stays.
        {GUIF_PsuedoAnalogServiceType, "2", 17, kPrev},
        {GUIF_PsuedoSDXAnalogServiceType, "2", 17, kPrev},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " own " + c.own + " service " + std::to_string(c.service));
        if (c.service >= 0) {
            std::lock_guard lock(DBmutex);
            if (c.field == GUIF_PsuedoAnalogServiceType) {
                IOBoardDataWM.AnalogPort.serviceIX = uint16_t(c.service);
                ASSERT_EQ(UpdateIOBoardDataWM(), 0);
            } else {
                SDXDataWM.AnalogPort[0].serviceIX = uint16_t(c.service);
                ASSERT_EQ(UpdateSDXDataWM(), 0);
            }
        }
        // The analog pages read their input before the rows.
        global->ReadAnalogPortParams();
        global->ReadSXBAnalogPortParams(u"0");
        ASSERT_EQ(Write(c.field, c.own), 0);
        LRListItem* row = Row(c.field, "", 0, false);
        EXPECT_EQ(Shows(row, "ValueText"), c.shows);
    }
}

}  // namespace
}  // namespace guitest
