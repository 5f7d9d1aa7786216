// The tanks and inventory and the start of a delivery from the GUI, on the
// rig (gui_rig.h): tank records read through the tank selection, one setting
// written for the tank a page edits, the delivery tank's choice with the tank
// behind each entry, the register's inventory arithmetic, the registered
// gauges, the start with its tank step and its refusal screen, and the
// delivery screens' colour, fonts and printer icon. What is stored is read
// back through the field layer (Record).
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/dialog_views.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

using Application::LRGlobal;

constexpr uint16_t kTankService = 11;

std::string Utf8(const XString& text) { return EwStringToUtf8(text); }

// Four tanks; tanks 1 and 3 hold product 0 (the current one) and carry one
// name, tanks 0 and 2 hold product 1.
class Tanks : public GuiRig {
protected:
    struct TankSetting {
        const char* name;
        const char* product;
        const char* capacity;
        const char* inventory;
    };
    static constexpr TankSetting kTanks[4] = {
        {"East", "1", "1000", "100"},
        {"North", "0", "500", "450"},
        {"West", "1", "800", "10"},
        {"North", "0", "300", "295"},
    };

    void PrepareRecords() override
    {
        ASSERT_EQ(SetRecord(QVRF_ProductName, "Diesel"), 0);
        ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, "4"), 0);
        for (int t = 0; t < 4; ++t) {
            ASSERT_EQ(SetRecord(QVRF_TankIndex, std::to_string(t)), 0);
            ASSERT_EQ(SetRecord(QVRF_TankName, kTanks[t].name), 0) << t;
            ASSERT_EQ(SetRecord(QVRF_TankProduct, kTanks[t].product), 0) << t;
            ASSERT_EQ(SetRecord(QVRF_TankCapacity, kTanks[t].capacity), 0) << t;
            ASSERT_EQ(SetRecord(QVRF_TankInventory, kTanks[t].inventory), 0) << t;
        }
        ASSERT_EQ(SetRecord(QVRF_TankIndex, "0"), 0);
    }

    // The tank inventory service switched on (activation 0 is Yes).
    void UseTankInventory()
    {
        ASSERT_EQ(Write(QVRF_ServiceIX, std::to_string(kTankService)), 0);
        ASSERT_EQ(Write(QVRF_ServiceActivated, "0"), 0);
        ASSERT_EQ(Record(QVRF_ServiceActivated), "0");
    }

    // A tank's field as stored, through the tank selection of the field layer.
    static std::string TankRecord(int tank, uint16_t field)
    {
        EXPECT_EQ(SetRecord(QVRF_TankIndex, std::to_string(tank)), 0) << "tank " << tank;
        return Record(field);
    }

    std::vector<std::string> DeliveryChoice()
    {
        std::vector<std::string> names;
        QVRFields::QVRField* choice = global->GetQVRField(QVRF_DeliveryTank);
        for (int32_t i = 0; i < choice->ActiveListSize; ++i)
            names.push_back(Utf8(choice->ActiveListItems[i]));
        return names;
    }

    int ErrorScreens()
    {
        int n = 0;
        for (const std::string& screen : Stack())
            n += screen == "ErrorScreen";
        return n;
    }
};

TEST_F(Tanks, ATanksReadFillsItsRecordItsFieldObjectsAndTheDevicesRecord)
{
    Boot();
    device->Tanks[3] = EwNewObject<QVRFields::Tank>();
    XPtr<QVRFields::Tank> tank = global->ReadTankLevelParams(u"3");
    EXPECT_EQ(Utf8(tank->Name), "North");
    EXPECT_EQ(Utf8(tank->MaxCapacity), TankRecord(3, QVRF_TankCapacity));
    EXPECT_EQ(Utf8(tank->CurrentInventoryLevel), TankRecord(3, QVRF_TankInventory));
    EXPECT_EQ(Utf8(tank->Product), TankRecord(3, QVRF_TankProduct));
    EXPECT_EQ(Utf8(tank->Sensor), TankRecord(3, QVRF_TankLevelSensor));
    EXPECT_EQ(Utf8(tank->ProductName), "Diesel");
    // The field objects the setup pages show.
    EXPECT_EQ(Shown(QVRF_TankName), "North");
    EXPECT_EQ(Shown(QVRF_TankCapacity), Utf8(tank->MaxCapacity));
    EXPECT_EQ(Shown(GUIF_TankLevelSensorSelection), Utf8(tank->Sensor));
    EXPECT_EQ(Shown(GUIF_TankProductName), Utf8(tank->ProductName));
    // The device's record of the tank, which the gauges read.
    EXPECT_EQ(Utf8(device->Tanks[3]->Name), "North");
    EXPECT_EQ(Utf8(device->Tanks[3]->CurrentInventoryLevel), Utf8(tank->CurrentInventoryLevel));
    EXPECT_EQ(Read(QVRF_TankIndex), "3");
}

// A product's field is read without making that product the register's: the
// register's product stays live (its own fields read as before) after each
// read, also with the board off line; a number that names no product gives
// the selection's code and no text.
TEST_F(Tanks, AnotherProductsFieldIsReadWithoutChangingTheRegistersProduct)
{
    // Product 1 named Petrol, then product 0 (Diesel) the register's again;
    // the board is off line, so each change says so (210) and is made.
    for (const auto& [product, name] : {std::pair{"1", "Petrol"}, {"0", "Diesel"}}) {
        const uint8_t rc = SetRecord(QVRF_ProductNumber, product);
        ASSERT_TRUE(rc == 0 || rc == 210) << int(rc);
        ASSERT_EQ(SetRecord(QVRF_ProductName, name), 0);
    }
    Boot();
    struct Case {
        const char* product;
        const char* name;
        uint16_t rc;
    };
    const Case cases[] = {{"1", "Petrol", 0}, {"0", "Diesel", 0}, {"16", "", 113}, {"1", "Petrol", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        XPtr<QVRFields::QVRReturnInfo> read = global->PeekProductField(EwNewStringUtf8(c.product), QVRF_ProductName);
        EXPECT_EQ(read->ReturnCode, c.rc);
        EXPECT_EQ(Utf8(read->FieldValue), c.name);
        EXPECT_EQ(Record(QVRF_ProductNumber), "0");
        EXPECT_EQ(Record(QVRF_ProductName), "Diesel") << "the register's product is live";
    }
}

// One call reads fields of another tank than the selected one and gives the
// register its selection back; the field objects' copies stay as they were.
// A tank the register refuses to select gives its code and no values.
TEST_F(Tanks, ReadingAtAnotherTankLeavesTheSelectedTankSelected)
{
    Boot();
    struct Case {
        const char16_t* tank;
        int index;
    };
    const Case cases[] = {{u"3", 3}, {u"0", 0}, {u"1", 1}, {u"2", 2}};
    std::string inventory[4];
    for (const Case& c : cases)
        inventory[c.index] = TankRecord(c.index, QVRF_TankInventory);
    ASSERT_EQ(SetRecord(QVRF_TankIndex, "1"), 0);
    const std::string indexCopy = Shown(QVRF_TankIndex);
    const std::string nameCopy = Shown(QVRF_TankName);
    const int32_t fields[] = {QVRF_TankName, QVRF_TankInventory};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        XPtr<QVRFields::QVRReturnInfo> values[2];
        EXPECT_EQ(global->ReadAt(QVRF_TankIndex, c.tank, fields, values), 0);
        ASSERT_TRUE(values[0] && values[1]);
        EXPECT_EQ(values[0]->ReturnCode, 0);
        EXPECT_EQ(Utf8(values[0]->FieldValue), kTanks[c.index].name);
        EXPECT_EQ(Utf8(values[1]->FieldValue), inventory[c.index]);
        EXPECT_EQ(Record(QVRF_TankIndex), "1");
        EXPECT_EQ(Shown(QVRF_TankIndex), indexCopy);
        EXPECT_EQ(Shown(QVRF_TankName), nameCopy);
        // The one-field form reads the same.
        EXPECT_EQ(Utf8(global->ReadAt(QVRF_TankIndex, c.tank, QVRF_TankInventory)->FieldValue), inventory[c.index]);
        EXPECT_EQ(Record(QVRF_TankIndex), "1");
    }

    XPtr<QVRFields::QVRReturnInfo> values[2];
    const uint16_t refused = global->ReadAt(QVRF_TankIndex, u"99", fields, values);
    EXPECT_NE(refused, 0);
    for (const XPtr<QVRFields::QVRReturnInfo>& value : values) {
        ASSERT_TRUE(value);
        EXPECT_EQ(value->ReturnCode, refused);
        EXPECT_TRUE(value->FieldValue.empty());
    }
    EXPECT_EQ(Record(QVRF_TankIndex), "1");
}

TEST_F(Tanks, ReadingAllTanksFillsTheDevicesRecordsUpToTheNumberOfTanks)
{
    Boot();
    for (auto& tank : device->Tanks)
        tank = XPtr<QVRFields::Tank>();
    global->ReadAllTankLevelParams();
    for (int t = 0; t < 4; ++t) {
        ASSERT_TRUE(device->Tanks[size_t(t)]) << t;
        EXPECT_EQ(Utf8(device->Tanks[size_t(t)]->Name), kTanks[t].name) << t;
    }
    for (size_t t = 4; t < 12; ++t)
        EXPECT_FALSE(device->Tanks[t]) << t;

    ASSERT_EQ(Write(QVRF_NumberOfTanks, "0"), 0);
    for (auto& tank : device->Tanks)
        tank = XPtr<QVRFields::Tank>();
    global->ReadAllTankLevelParams();
    for (size_t t = 0; t < 12; ++t)
        EXPECT_FALSE(device->Tanks[t]) << t;
    EXPECT_EQ(global->UpdateDeliveryTanks(), 0);
    EXPECT_TRUE(DeliveryChoice().empty());
}

TEST_F(Tanks, TwoTanksOfTheCurrentProductGiveTwoNamesInTankOrderEachWithItsTank)
{
    Boot();
    ASSERT_EQ(Shown(QVRF_ProductNumber), "0");
    EXPECT_EQ(global->UpdateDeliveryTanks(), 2);
    EXPECT_EQ(DeliveryChoice(), (std::vector<std::string>{"North", "North"}));
    EXPECT_EQ(global->DeliveryTankAt(0), 1);
    EXPECT_EQ(global->DeliveryTankAt(1), 3);
    EXPECT_EQ(global->DeliveryTankAt(2), 12);
    EXPECT_EQ(global->DeliveryTankAt(-1), 12);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(Utf8(global->TankNameListItems[size_t(t)]), kTanks[t].name) << t;

    // Tanks 0 and 2 take product 0, tanks 1 and 3 another.
    for (int t = 0; t < 4; ++t) {
        ASSERT_EQ(SetRecord(QVRF_TankIndex, std::to_string(t)), 0);
        ASSERT_EQ(SetRecord(QVRF_TankProduct, t % 2 == 0 ? "0" : "1"), 0);
    }
    EXPECT_EQ(global->UpdateDeliveryTanks(), 2);
    EXPECT_EQ(DeliveryChoice(), (std::vector<std::string>{"East", "West"}));
    EXPECT_EQ(global->DeliveryTankAt(0), 0);
    EXPECT_EQ(global->DeliveryTankAt(1), 2);
}

TEST_F(Tanks, ATankWithoutANameKeepsItsPreviousNameInTheList)
{
    Boot();
    global->TankNameListItems[1] = u"Before";
    ASSERT_EQ(SetRecord(QVRF_TankIndex, "1"), 0);
    ASSERT_EQ(SetRecord(QVRF_TankName, ""), 0);
    ASSERT_EQ(Record(QVRF_TankName), "");
    EXPECT_EQ(global->UpdateDeliveryTanks(), 2);
    EXPECT_EQ(DeliveryChoice(), (std::vector<std::string>{"Before", "North"}));
}

TEST_F(Tanks, ARefusedTankSelectionWritesNothingAndReturnsItsCode)
{
    Boot();
    const std::string before = TankRecord(3, QVRF_TankName);
    device->OnSetCurrentTankIndex(u"12");
    EXPECT_EQ(global->WriteTankLevelParam(QVRF_TankName, u"Changed"), 113);
    // The tank selected last is left as it was.
    EXPECT_EQ(TankRecord(3, QVRF_TankName), before);

    device->OnSetCurrentTankIndex(u"2");
    EXPECT_EQ(global->WriteTankLevelParam(QVRF_TankName, u"South"), 0);
    EXPECT_EQ(TankRecord(2, QVRF_TankName), "South");
    EXPECT_EQ(TankRecord(3, QVRF_TankName), before);

    // A read of a tank the register does not have gives an empty record and
    // changes no copy.
    device->Tanks[11] = EwNewObject<QVRFields::Tank>();
    device->Tanks[11]->OnSetName(u"Kept");
    XPtr<QVRFields::Tank> none = global->ReadTankLevelParams(u"12");
    EXPECT_TRUE(none->Name.empty());
    EXPECT_TRUE(none->Product.empty());
    EXPECT_EQ(Utf8(device->Tanks[11]->Name), "Kept");
}

TEST_F(Tanks, DamagedTankRecordsGiveTheirCodeAndNoTank)
{
    Boot();
    const std::string shown = Shown(QVRF_TankName);
    GuiRig::MarkDamaged(SystemDataRW.Header, true);
    device->OnSetCurrentTankIndex(u"1");
    EXPECT_EQ(global->WriteTankLevelParam(QVRF_TankName, u"Changed"), 50);
    XPtr<QVRFields::Tank> tank = global->ReadTankLevelParams(u"1");
    EXPECT_TRUE(tank->Name.empty());
    EXPECT_EQ(Shown(QVRF_TankName), shown);
    // No tank whose product cannot be read is offered.
    EXPECT_EQ(global->UpdateDeliveryTanks(), 0);
    EXPECT_TRUE(DeliveryChoice().empty());
    GuiRig::MarkDamaged(SystemDataRW.Header, false);
    EXPECT_EQ(TankRecord(1, QVRF_TankName), "North");
}

TEST_F(Tanks, AnAdditionPastTheCapacityLeavesTheTankFull)
{
    Boot();
    ASSERT_EQ(Write(QVRF_TankIndex, "1"), 0);
    const std::string capacity = Record(QVRF_TankCapacity);
    EXPECT_EQ(global->AddToCurrentInventoryLevel(u"80"), 0);
    EXPECT_EQ(TankRecord(1, QVRF_TankInventory), TankRecord(1, QVRF_TankCapacity));
    EXPECT_EQ(TankRecord(1, QVRF_TankCapacity), capacity);
    // A text the register cannot take changes nothing.
    ASSERT_EQ(SetRecord(QVRF_TankInventory, "100"), 0);
    EXPECT_NE(global->AddToCurrentInventoryLevel(u"x\u00e9"), 0);
    EXPECT_EQ(TankRecord(1, QVRF_TankInventory), Record(QVRF_TankInventory));
    EXPECT_EQ(Record(QVRF_TankInventory), "100");
}

TEST_F(Tanks, ATransferPastTheLimitsMovesWhatFitsAndSaysSo)
{
    Boot();
    // Tank 2 holds 10 of 800; tank 3 holds 295 of 300: 30 from 2 to 3 moves
    // the 5 that fit, so the two tanks still hold what they held together.
    const std::string capacity3 = TankRecord(3, QVRF_TankCapacity);
    EXPECT_EQ(global->TransferInventoryLevel(2, 3, u"30"), 32);
    EXPECT_EQ(TankRecord(2, QVRF_TankInventory), "5");
    EXPECT_EQ(TankRecord(3, QVRF_TankInventory), capacity3);
    // Within the limits.
    EXPECT_EQ(global->TransferInventoryLevel(3, 0, u"50"), 0);
    EXPECT_EQ(TankRecord(3, QVRF_TankInventory), "250");
    EXPECT_EQ(TankRecord(0, QVRF_TankInventory), "150");
}

// A gauge that counts its refreshes.
class CountingGauge : public Core::Group, public LRGlobal::TankGauge {
public:
    void UpdateTankLevel(XObject* sender) override
    {
        ++updates;
        lastSender = sender;
    }
    int updates = 0;
    XObject* lastSender = nullptr;
};

TEST_F(Tanks, TheRegisteredGaugesRefreshInOrderUntilCleared)
{
    Boot();
    XPtr<CountingGauge> first = EwNewObject<CountingGauge>();
    XPtr<CountingGauge> second = EwNewObject<CountingGauge>();
    XPtr<Core::Group> plain = EwNewObject<Core::Group>();
    device->ActiveTankLevels[0] = first.get();
    device->ActiveTankLevels[1] = plain.get();
    device->ActiveTankLevels[3] = second.get();
    global->UpdateActiveTankLevels();
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 1);
    EXPECT_EQ(first->lastSender, device);

    // Cleared while a delivery is open, the poller stays fast.
    device->OnSetSpeedUpCounter(true);
    device->DeliveryStatus = REG_DELIVERY_ACTIVE;
    global->ClearActiveTankLevels();
    EXPECT_TRUE(device->SpeedUpCounter);
    for (auto& gauge : device->ActiveTankLevels)
        EXPECT_FALSE(gauge.get());
    global->UpdateActiveTankLevels();
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 1);
    // Without a delivery it slows down.
    device->DeliveryStatus = 0;
    global->ClearActiveTankLevels();
    EXPECT_FALSE(device->SpeedUpCounter);
}

// ---- The start ----

TEST_F(Tanks, WithTwoTanksOfTheProductTheStartOpensThePickerAndStartsNothing)
{
    Boot();
    UseTankInventory();
    ASSERT_EQ(SetRecord(QVRF_DeliveryTank, "0"), 0);
    const size_t screens = Stack().size();
    EXPECT_EQ(global->BeginDelivery(true), 0);
    ASSERT_EQ(Stack().size(), screens + 1);
    EXPECT_EQ(Record(QVRF_DeliveryTank), "0");
    EXPECT_EQ(ErrorScreens(), 0);
    std::lock_guard lock(DBmutex);
    EXPECT_EQ(IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE, 0u);
}

TEST_F(Tanks, WithOneTankOfTheProductTheStartTakesThatTank)
{
    Boot();
    UseTankInventory();
    // Tank 1 holds another product now: tank 3 is the only one of product 0,
    // though tank 1 carries its name too.
    ASSERT_EQ(SetRecord(QVRF_TankIndex, "1"), 0);
    ASSERT_EQ(SetRecord(QVRF_TankProduct, "1"), 0);
    const uint8_t rc = global->BeginDelivery(true);
    EXPECT_EQ(Record(QVRF_DeliveryTank), "3");
    EXPECT_EQ(ErrorScreens(), rc != 0 ? 1 : 0);
}

TEST_F(Tanks, WithoutTheTankInventoryTheStartClearsTheDeliveryTank)
{
    Boot();
    ASSERT_EQ(SetRecord(QVRF_DeliveryTank, "3"), 0);
    (void)global->BeginDelivery(true);
    EXPECT_EQ(Record(QVRF_DeliveryTank), "12");
    // Without the tank step the delivery tank is left alone.
    ASSERT_EQ(SetRecord(QVRF_DeliveryTank, "3"), 0);
    (void)global->BeginDelivery(false);
    EXPECT_EQ(Record(QVRF_DeliveryTank), "3");
}

TEST_F(Tanks, ARefusedStartShowsTheStartErrorScreenWithItsCodeOnce)
{
    Boot();
    // No board link: delivery control refuses.
    const uint8_t rc = global->BeginDelivery(false);
    ASSERT_NE(rc, 0);
    ASSERT_EQ(ErrorScreens(), 1);
    auto* error = EwCastObject<Application::ErrorScreen>(Top());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->rc, rc);
    EXPECT_EQ(Utf8(error->Title), Utf8(EwGetVariantOfString(QVRStringsDeliveryStartError)));
    harness->RunPasses(2);
    EXPECT_EQ(ErrorScreens(), 1);
}

// A start refused at once for a damaged record is a delivery-start error,
// with the damaged record's start text, as the later refusal is.
TEST_F(Tanks, ADeliveryTankThatCannotBeStoredRefusesTheStart)
{
    Boot();
    GuiRig::MarkDamaged(SystemDataRW.Header, true);
    EXPECT_EQ(global->BeginDelivery(true), 50);
    EXPECT_EQ(ErrorScreens(), 1);
    auto* error = EwCastObject<Application::ErrorScreen>(Top());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->rc, 50);
    EXPECT_EQ(Utf8(error->Title), Utf8(EwGetVariantOfString(QVRStringsDeliveryStartError)));
    EXPECT_EQ(TextOf(*error, "InfoText"), Utf8(EwGetVariantOfString(QVRStringsCRCDeliveryError)));
    GuiRig::MarkDamaged(SystemDataRW.Header, false);
}

// The analog alarms the operator dismissed show again in a new delivery when
// the I/O board has its analog input (revision J) or sensor boards are there.
class AnalogAlarms : public Tanks {
protected:
    bool Listed(uint16_t code)
    {
        for (int32_t i = 0; i < device->NumActiveErrors; ++i)
            if (device->ActiveErrorCodes[size_t(i)] == code)
                return true;
        return false;
    }
    void Dismissed()
    {
        for (uint16_t code : {289, 290, 291})
            device->SkipErrorFlags[code] = true;
    }
};

TEST_F(AnalogAlarms, WithRevisionJTheDismissedAlarmsShowAgainInTheNewDelivery)
{
    Boot();
    device->OnSetIsBoardRevJOrHigher(true);
    device->OnSetSondrixBoardsPresent(false);
    // An alarm and an input error on the I/O board's analog input.
    SetBoardWords([](auto& rw) { rw.analogPortStatus = 0x1 | 0x8; });
    Dismissed();
    Poll();
    EXPECT_FALSE(Listed(289));
    EXPECT_FALSE(Listed(291));
    (void)global->BeginDelivery(false);
    for (uint16_t code : {289, 290, 291})
        EXPECT_FALSE(device->SkipErrorFlags[code]) << code;
    Poll();
    EXPECT_TRUE(Listed(289));
    EXPECT_TRUE(Listed(291));
    EXPECT_FALSE(Listed(290));
}

TEST_F(AnalogAlarms, WithoutAnalogInputsTheDismissalsStay)
{
    Boot();
    device->OnSetIsBoardRevJOrHigher(false);
    device->OnSetSondrixBoardsPresent(false);
    Dismissed();
    (void)global->BeginDelivery(false);
    for (uint16_t code : {289, 290, 291})
        EXPECT_TRUE(device->SkipErrorFlags[code]) << code;
    device->OnSetSondrixBoardsPresent(true);
    (void)global->BeginDelivery(false);
    for (uint16_t code : {289, 290, 291})
        EXPECT_FALSE(device->SkipErrorFlags[code]) << code;
}

// ---- The delivery screens' looks ----

TEST_F(Tanks, TheFuelingScreenIsYellow)
{
    Boot();
    EXPECT_EQ(global->GetFuelingScreenColor(), XColor::Rgb(0xFFFF00));
}

TEST_F(Tanks, TheDeliveryFontFollowsTheLengthOfTheQuantity)
{
    Boot();
    using Font = Resources::Font& (*)();
    namespace R = ::QVRResources;
    struct Row {
        const char16_t* total;
        Font full, medium, small;
    };
    // clang-format off
    const Row rows[] = {
        {u"",           R::FontDelivDataXXL, R::FontDelivDataXL, R::FontDelivDataL},
        {u"1234",       R::FontDelivDataXXL, R::FontDelivDataXL, R::FontDelivDataL},
        {u"12.34",      R::FontDelivDataXXL, R::FontDelivDataXL, R::FontDelivDataL},
        {u"12345",      R::FontDelivDataXL,  R::FontDelivDataL,  R::FontDelivDataM},
        {u"123456",     R::FontDelivDataXL,  R::FontDelivDataM,  R::FontDelivDataM},
        {u"12345.6",    R::FontDelivDataXL,  R::FontDelivDataM,  R::FontDelivDataM},
        {u"1234567",    R::FontDelivDataM,   R::FontDelivDataS,  R::FontDelivDataS},
        {u"12345678",   R::FontDelivDataM,   R::FontDelivDataS,  R::FontDelivDataXS},
        {u"123456789",  R::FontDelivDataM,   R::FontDelivDataS,  R::FontDelivDataXXS},
        {u"12345678.9", R::FontDelivDataM,   R::FontDelivDataS,  R::FontDelivDataXXS},
        {u"1234567890", R::FontDelivDataM,   R::FontDelivDataS,  R::FontDelivDataXXS},
    };
    // clang-format on
    for (const Row& row : rows) {
        EXPECT_EQ(global->GetDeliveryFontSize(row.total, false, true), &row.full()) << Utf8(row.total);
        EXPECT_EQ(global->GetDeliveryFontSize(row.total, true, true), &row.full()) << Utf8(row.total);
        EXPECT_EQ(global->GetDeliveryFontSize(row.total, true, false), &row.medium()) << Utf8(row.total);
        EXPECT_EQ(global->GetDeliveryFontSize(row.total, false, false), &row.small()) << Utf8(row.total);
    }
}

TEST_F(Tanks, ThePrinterIconFollowsThePrintersState)
{
    Boot();
    namespace R = ::QVRResources;
    struct Row {
        bool connected;
        const char* showIcon;  // field 391: 0 Yes, 1 No
        uint8_t status;
        Resources::Bitmap* icon;
    };
    const Row rows[] = {
        {false, "0", 0x00, nullptr},
        {true, "0", 0x00, &R::PrinterOK()},
        {true, "0", 0x10, &R::PrinterError()},
        {true, "0", 0x40, &R::PrinterError()},
        {true, "0", 0x20, &R::PrinterOK()},
        {true, "1", 0x00, nullptr},
        {true, "1", 0x10, nullptr},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(Write(QVRF_DisplayPrinterIcon, row.showIcon), 0);
        ASSERT_EQ(Record(QVRF_DisplayPrinterIcon), row.showIcon);
        device->OnSetPrinterConnected(row.connected);
        device->OnSetPrinterStatus(row.status);
        device->OnSetPrinterPauseNeeded(false);
        EXPECT_EQ(global->ProcessPrinterStatus(global->GetRootScreen()), row.icon)
            << row.connected << " " << row.showIcon << " " << int(row.status);
    }
    // A pause opens the print-progress dialog once; not without a printer.
    const size_t screens = Stack().size();
    device->OnSetPrinterConnected(false);
    device->OnSetPrinterPauseNeeded(true);
    (void)global->ProcessPrinterStatus(global->GetRootScreen());
    EXPECT_EQ(Stack().size(), screens);
    device->OnSetPrinterConnected(true);
    (void)global->ProcessPrinterStatus(global->GetRootScreen());
    (void)global->ProcessPrinterStatus(global->GetRootScreen());
    EXPECT_EQ(Stack().size(), screens + 1);
    EXPECT_TRUE(device->PrintInProgressScreen);
}

}  // namespace
}  // namespace guitest
