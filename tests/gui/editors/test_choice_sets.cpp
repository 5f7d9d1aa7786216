// The list fields' choice sets (gui/editors/choice_sets.h) and the item
// source that counts them: the table against the field catalogue and the
// device object's field objects, and the sets the list-selection editor's
// page builds on the rig over the register's own field layer (services
// switched on and off in the records), with the board pickers' two-board
// cases against given answers (the catalogue allows one sensor board).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "fields/access/field_catalogue.h"
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/option_rules.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/choice_sets.h"
#include "gui/editors/dd_data.h"
#include "gui/editors/dd_pages.h"
#include "gui/global/lr_global.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

using Widgets::ChoiceBuild;
using Widgets::ChoiceCount;

std::string Utf8(const XString& s) { return EwStringToUtf8(s); }

// ---- The table ----

struct FieldObject {
    int32_t number;
    uint8_t type;
};

// The device object's field objects by member name, as it declares them.
std::map<std::string, FieldObject> FieldObjects()
{
    std::map<std::string, FieldObject> objects;
#define QVR_FIELD(member, number, type, ...) objects.emplace(#member, FieldObject{number, type});
#include "gui/bridge/device_fields.inc"
#undef QVR_FIELD
    return objects;
}

// The GUI as the program has it (the option lists need the global object).
class ChoiceSetTable : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        if (HasFatalFailure())
            return;
        Boot();
    }
};

TEST_F(ChoiceSetTable, EveryRuleNamesAListFieldOfTheCatalogueByItsObject)
{
    const std::map<std::string, FieldObject> objects = FieldObjects();
    int32_t before = -1;
    for (const Widgets::ChoiceSetRule& rule : Widgets::ChoiceSetRules()) {
        SCOPED_TRACE(std::to_string(rule.field) + " " + rule.object);
        // In order and once each: a field is found by a binary search.
        EXPECT_GT(rule.field, before);
        before = rule.field;
        EXPECT_EQ(Widgets::FindChoiceSet(rule.field), &rule);
        const auto object = objects.find(rule.object);
        ASSERT_NE(object, objects.end()) << "no field object of that name";
        EXPECT_EQ(object->second.number, rule.field);
        // A list field: a list type (the register's fields take their type
        // from the catalogue, the GUI's own keep the object's), or a number
        // whose object the GUI gives an option list (a tank, a profile), or
        // one of the two field pickers, whose options the global object
        // builds from the fields offered.
        const uint8_t type = rule.field < 32768 && FindCatalogueEntry(uint16_t(rule.field))
            ? FindCatalogueEntry(uint16_t(rule.field))->type
            : object->second.type;
        XPtr<QVRFields::QVRField> probe = EwNewObject<QVRFields::QVRField>();
        probe->FieldNum = rule.field;
        QVRFields::ApplyOptionRule(*probe);
        const bool picker = rule.field == QVRF_SplitScreenDataDisplay || rule.field == 32768;
        EXPECT_TRUE(FamilyOf(type) == TypeFamily::List || probe->ListSize > 0 || picker) << "type " << int(type);
    }
    EXPECT_EQ(Widgets::ChoiceSetRules().size(), 163u);
    EXPECT_EQ(Widgets::FindChoiceSet(QVRF_ProductName), nullptr);
}

TEST_F(ChoiceSetTable, TheGatesOfABuildAreTheGatesOfItsCount)
{
    for (const Widgets::ChoiceSetRule& rule : Widgets::ChoiceSetRules()) {
        SCOPED_TRACE(rule.field);
        // Gated entries and gated counts go together, except the ticket
        // formats, whose page stores every format and whose count hides the
        // last.
        if (rule.build == ChoiceBuild::Gated) {
            EXPECT_EQ(rule.count, ChoiceCount::Gated);
        }
        EXPECT_EQ(rule.count == ChoiceCount::Gated, !rule.gates.empty());
        if (rule.count == ChoiceCount::Gated && rule.build != ChoiceBuild::Gated) {
            EXPECT_EQ(rule.field, QVRF_DeliveryTicket);
        }
    }
}

// ---- The board pickers against given answers ----

class BoardChoices : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int c = 0; c < 8; ++c)
            field->ListItems.Set(c, EwNewStringUtf8("Choice " + std::to_string(c)));
    }
    std::vector<std::string> Build(ChoiceBuild build)
    {
        std::vector<std::string> texts;
        for (const XString& t : Widgets::BuildBoardChoices(*field, build, answers))
            texts.push_back(Utf8(t));
        EXPECT_EQ(field->ActiveListSize, int32_t(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(Utf8(field->ActiveListItems[int32_t(i)]), texts[i]);
        return texts;
    }

    XPtr<QVRFields::QVRField> field = EwNewObject<QVRFields::QVRField>();
    // Two sensor boards; the I/O board's port serves another service, of
    // the sensor boards only the second has a port free.
    Widgets::BoardAnswers answers{[] { return 2; }, [] { return false; }, [] { return false; },
                                  [](uint8_t b) { return b == 1; }, [](uint8_t b) { return b == 1; }};
};

TEST_F(BoardChoices, ATriggerOutputsBoardIsAnyBoard)
{
    EXPECT_EQ(Build(ChoiceBuild::Boards), (std::vector<std::string>{"Choice 0", "Choice 1", "Choice 2", "Choice 3"}));
}

TEST_F(BoardChoices, ASensorsBoardIsOneWithAPortForIt)
{
    EXPECT_EQ(Build(ChoiceBuild::WaterSensorBoards), (std::vector<std::string>{"Choice 0", "Choice 3"}));
    EXPECT_EQ(Build(ChoiceBuild::TankLevelSensorBoards), (std::vector<std::string>{"Choice 0", "Choice 3"}));
    answers.ioWaterSensor = [] { return true; };
    answers.sensorBoardWaterSensor = [](uint8_t) { return false; };
    EXPECT_EQ(Build(ChoiceBuild::WaterSensorBoards), (std::vector<std::string>{"Choice 0", "Choice 1"}));
}

// ---- The sets on the rig ----

class ChoiceSets : public BootedRig {
protected:
    // A service activated (0 Yes) or not (1 No) in the records.
    void Service(int service, bool on)
    {
        ASSERT_EQ(SetRecord(QVRF_ServiceIX, std::to_string(service)), 0);
        ASSERT_EQ(SetRecord(QVRF_ServiceActivated, on ? "0" : "1"), 0);
    }
    // The texts the list-selection editor's page builds for a field; its
    // count, the number of rows its item source reports, and the number of
    // rows it built agree.
    std::vector<std::string> Choices(int32_t field)
    {
        XPtr<Widgets::DDPage> page = EwNewObject<Widgets::DDPage>();
        const int32_t n = page->SetDataArray(field);
        const std::vector<std::string> texts = PageTexts(*page);
        EXPECT_EQ(n, int32_t(texts.size())) << field;
        EXPECT_EQ(page->NumItems, n) << field;
        EXPECT_EQ(page->Source()->GetNoOfItems(), n) << field;
        return texts;
    }
    // A field's offered options at the given positions.
    std::vector<std::string> Offered(int32_t field, std::initializer_list<int> positions)
    {
        std::vector<std::string> texts;
        for (int i : positions)
            texts.push_back(Utf8(global->GetQVRField(field)->ActiveListItems[i]));
        return texts;
    }
};

TEST_F(ChoiceSets, TheTankInputMethodsNeedTheTankInventoryService)
{
    Service(Widgets::TankInputGateService, false);
    EXPECT_EQ(Choices(QVRF_TankInputMethod), Offered(QVRF_TankInputMethod, {0}));
    Service(Widgets::TankInputGateService, true);
    EXPECT_EQ(Choices(QVRF_TankInputMethod), Offered(QVRF_TankInputMethod, {0, 1, 2, 3}));
}

TEST_F(ChoiceSets, DigitalFunctionsLeaveOutTheOptionsOfServicesNotActivated)
{
    struct Case {
        int32_t field;
        std::vector<int> off;  // the gate services switched off
        std::initializer_list<int> offered;
    };
    const Case cases[] = {
        {QVRF_DigitalInput, {Widgets::GateServiceG1, Widgets::GateServiceG4}, {0, 1, 2, 3, 5, 6, 7, 8, 9, 10}},
        {QVRF_DigitalOutput, {Widgets::GateServiceG4}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {QVRF_DigitalOutput, {Widgets::GateServiceG1, Widgets::GateServiceG4}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}},
        {QVRF_DigitalInput, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {QVRF_DigitalInput,
         {Widgets::GateServiceG1, Widgets::GateServiceG2, Widgets::GateServiceG3, Widgets::GateServiceG4},
         {0, 1, 2, 3, 5, 6, 7, 8}},
        // The recovery and pressure relief services gate no output.
        {QVRF_DigitalOutput,
         {Widgets::GateServiceG2, Widgets::GateServiceG3},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {QVRF_SDXDigitalInput, {Widgets::GateServiceG4}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        for (int service :
             {Widgets::GateServiceG1, Widgets::GateServiceG2, Widgets::GateServiceG3, Widgets::GateServiceG4})
            Service(service, std::find(c.off.begin(), c.off.end(), service) == c.off.end());
        EXPECT_EQ(Choices(c.field), Offered(c.field, c.offered));
    }
}

TEST_F(ChoiceSets, CountingAGatedListLeavesTheLastGateServiceSelected)
{
    Service(Widgets::GateServiceG2, true);
    ASSERT_EQ(Record(QVRF_ServiceIX), std::to_string(Widgets::GateServiceG2));
    EXPECT_GT(Widgets::CountChoices(QVRF_DigitalInput), 0);
    EXPECT_EQ(Record(QVRF_ServiceIX), std::to_string(Widgets::GateServiceG4));
}

TEST_F(ChoiceSets, TheDeliveryTicketsLastFormatNeedsTheRecoveryService)
{
    const int32_t offered = global->GetQVRField(QVRF_DeliveryTicket)->ActiveListSize;
    ASSERT_GT(offered, 1);
    Service(Widgets::GateServiceG2, true);
    EXPECT_EQ(Widgets::CountChoices(QVRF_DeliveryTicket), offered);
    Service(Widgets::GateServiceG2, false);
    EXPECT_EQ(Widgets::CountChoices(QVRF_DeliveryTicket), offered - 1);
    // The page stores every format; the count hides the last.
    XPtr<Widgets::DDPage> page = EwNewObject<Widgets::DDPage>();
    EXPECT_EQ(page->SetDataArray(QVRF_DeliveryTicket), offered);
    EXPECT_EQ(Utf8(page->Source()->GetStrDataByIndex(offered - 1)), "");
    EXPECT_NE(Utf8(page->Source()->GetStrDataByIndex(offered - 2)), "");
}

TEST_F(ChoiceSets, TheTriggerOutputsBoardOffersEveryBoardOfTheRegister)
{
    ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
    EXPECT_EQ(Choices(392),
              (std::vector<std::string>{Utf8(global->GetQVRField(QVRF_AnalogTriggerDOUTBoard)->ListItems[0]),
                                        Utf8(global->GetQVRField(QVRF_AnalogTriggerDOUTBoard)->ListItems[1]),
                                        Utf8(global->GetQVRField(QVRF_AnalogTriggerDOUTBoard)->ListItems[2])}));
    ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "0"), 0);
    EXPECT_EQ(Choices(392).size(), 2u);
}

TEST_F(ChoiceSets, TheTankLevelSensorsBoardIsTheIOBoardOnlyWhileItsPortCanTakeIt)
{
    ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
    const QVRFields::QVRField* boards = global->GetQVRField(QVRF_TankAnalogPortBoard);
    const std::string none = Utf8(boards->ListItems[0]), io = Utf8(boards->ListItems[1]),
                      sensor = Utf8(boards->ListItems[2]);
    EXPECT_EQ(Choices(QVRF_TankAnalogPortBoard), (std::vector<std::string>{none, io, sensor}));
    // The I/O board's analog port serves the water sensor.
    ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "8"), 0);
    EXPECT_EQ(Choices(QVRF_TankAnalogPortBoard), (std::vector<std::string>{none, sensor}));
    // The choices are what the field object offers from then on.
    EXPECT_EQ(boards->ActiveListSize, 2);
}

TEST_F(ChoiceSets, APortsServicePickerOffersNotUsedAndTheActivatedServicesByName)
{
    Service(8, true);  // the water sensor
    const std::vector<std::string> serial = Choices(GUIF_PsuedoServices);
    ASSERT_FALSE(serial.empty());
    EXPECT_EQ(serial.front(), "Not Used");
    EXPECT_EQ(Choices(GUIF_PsuedoAnalogServiceType), (std::vector<std::string>{"Not Used", "Water Sensor"}));
}

TEST_F(ChoiceSets, TheHomeFieldPickerOffers55FieldsAndNamesThePriceUnit)
{
    ASSERT_EQ(SetRecord(QVRF_VolumeUOM, "1"), 0);
    // As many as the device offers (55 at most: the global object lowers the
    // number to the fields the register's services give).
    const std::vector<std::string> fields = Choices(QVRF_ProfileHomeFieldIX);
    ASSERT_EQ(fields.size(), size_t(device->MaxDynamicHomeFields));
    EXPECT_GT(fields.size(), 40u);
    EXPECT_LE(fields.size(), 55u);
    EXPECT_NE(std::find(fields.begin(), fields.end(), "Price per Litre"), fields.end());
    EXPECT_EQ(std::find(fields.begin(), fields.end(), "Price per unit"), fields.end());
    EXPECT_EQ(Choices(QVRF_ProfileSetupFieldIX).size(), 20u);
}

TEST_F(ChoiceSets, TheDeliveryTankOffersTheTanksOfTheProductAndMovesNoTankIndex)
{
    ASSERT_EQ(SetRecord(QVRF_TankIndex, "0"), 0);
    QVRFields::QVRField* tanks = global->GetQVRField(QVRF_DeliveryTank);
    // As the global object offers them: two tanks hold the product.
    tanks->ActiveListItems.Set(0, u"North");
    tanks->ActiveListItems.Set(1, u"South");
    tanks->ActiveListSize = 2;
    EXPECT_EQ(Choices(QVRF_DeliveryTank), (std::vector<std::string>{"North", "South"}));
    EXPECT_EQ(Record(QVRF_TankIndex), "0");
}

TEST_F(ChoiceSets, TheTankSelectionsFollowTheNumberOfTanks)
{
    for (const char* tanks : {"3", "0"}) {
        ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, tanks), 0);
        EXPECT_EQ(Choices(GUIF_TankSelection).size(), size_t(std::stoi(tanks))) << tanks;
        EXPECT_EQ(Widgets::CountChoices(GUIF_ToTankSelection), std::stoi(tanks)) << tanks;
    }
}

TEST_F(ChoiceSets, AFieldWithoutARuleOffersNothingAndOpensNoList)
{
    EXPECT_TRUE(Choices(QVRF_ProductName).empty());
    XPtr<Widgets::DDPageData> source = EwNewObject<Widgets::DDPageData>();
    source->QVRFieldNum = QVRF_ProductName;
    source->Array = {u"stray"};
    EXPECT_EQ(source->GetNoOfItems(), 0);
    EXPECT_EQ(Utf8(source->GetStrDataByIndex(0)), "");

    // On a screen: the page opens a list of a list field, not of a text field.
    XPtr<Core::Group> screen = EwNewObject<Core::Group>();
    screen->OnSetBounds({0, 0, 800, 480});
    XPtr<Widgets::DDPage> page = EwNewObject<Widgets::DDPage>();
    screen->Add(page.get());
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
    EXPECT_EQ(page->SetDataArray(QVRF_ProductName), 0);
    page->OnKeyRelease(true);
    harness->RunPasses(2);
    EXPECT_EQ(page->DropDownList.List, nullptr);
    ASSERT_GT(page->SetDataArray(QVRF_VolumeUOM), 0);
    page->OnKeyRelease(false);
    EXPECT_EQ(page->DropDownList.List, nullptr);
    page->OnKeyRelease(true);
    harness->RunPasses(2);
    EXPECT_NE(page->DropDownList.List, nullptr);
}

}  // namespace
}  // namespace guitest
