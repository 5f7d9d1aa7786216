// The JSON export and import of the configuration, from outside: the files
// on the stick read with jq, the record image as saved to flash read back
// by its checker, the fakebin log of the mounts, and the board simulator's
// log of what reached the boards.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fields/access/field_catalogue.h"
#include "fields/config/configuration_fields.h"
#include "fields/config/configuration_file.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/os/watchdog_credit.h"
#include "tests/fields/access/image_peek.h"
#include "tests/fields/config/config_fixture.h"

namespace {

using namespace configtest;

constexpr uint8_t kStick = 0;
constexpr uint8_t kCard = 1;

// Offsets in the record image of the members the cases read back.
size_t SystemRW(size_t member) { return offsetof(RecordImageStructure, SystemDataRW) + member; }
size_t ProductRW(unsigned product, size_t member)
{
    return offsetof(RecordImageStructure, CalibrationDataRW) + product * sizeof NVSRAM.CalibrationDataRW[0] + member;
}
size_t StrapPoint(unsigned tank, unsigned point)
{
    return SystemRW(offsetof(SystemDataRWStructure, Tank) + tank * sizeof(TankDefinitionStructure)
                    + offsetof(TankDefinitionStructure, StrapTable) + point * sizeof(TankStrapTableStructure)
                    + offsetof(TankStrapTableStructure, qty));
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void Append(std::vector<std::string>& keys, const std::vector<Member>& members, bool full)
{
    for (const Member& m : members)
        if (full || !m.fullOnly)
            keys.push_back(m.name);
}

void AppendNumbered(std::vector<std::string>& keys, const std::string& prefix, unsigned first, unsigned last,
                    unsigned width = 0)
{
    for (unsigned n = first; n <= last; ++n) {
        std::string digits = std::to_string(n);
        if (digits.size() < width)
            digits.insert(0, width - digits.size(), '0');
        keys.push_back(prefix + digits);
    }
}

// The members of "QVR.Kx" in the order the file's description gives them,
// for a register with two network slaves, two tanks and one sensor board.
std::vector<std::string> RegisterObjectKeys(bool full)
{
    std::vector<std::string> keys{"SaveDateTime"};
    Append(keys, RegisterMembers, full);
    if (full)
        AppendNumbered(keys, "QVRKxNetSlaveNode", 1, 2, 3);
    AppendNumbered(keys, "TicketHeader", 1, 12, 2);
    AppendNumbered(keys, "TicketFooter", 1, 8);
    AppendNumbered(keys, "StartDeliveryPrompt", 1, 6);
    AppendNumbered(keys, "EndDeliveryPrompt", 1, 4);
    AppendNumbered(keys, "HomeScreenLeft", 1, 6);
    AppendNumbered(keys, "HomeScreenRight", 1, 6);
    AppendNumbered(keys, "DeliveryPrompt", 1, 24, 2);
    keys.insert(
        keys.end(),
        {"Profile", "ServicesActivated", "COM0", "COM1", "COM2", "COM3", "COM4", "BT0", "WF0", "WF1", "ETH0", "ETH1"});
    Append(keys, AnalogPortMembers, full);
    AppendNumbered(keys, "AnalogTrigger", 1, 4);
    keys.insert(keys.end(), {"D-In1 ChA", "D-In2 ChB", "D-In3 ChC", "D-In4", "D-In5", "D-In6", "D-In7 Air"});
    AppendNumbered(keys, "DOut", 1, 6);
    keys.insert(keys.end(),
                {"S1", "S2", "S3", "S4", "RetainTransactionData", "RetainMessageLogData", "RetainWaterLogData",
                 "RetainSmartPumpLogData", "RetaindPGaugeLogData", "Meter000"});
    if (full) {
        AppendNumbered(keys, "Tank", 1, 2, 2);
        keys.insert(keys.end(), {"NumSDXBoards", "SDX000"});
    }
    return keys;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

class ConfigurationFile : public ConfigurationFixture {
protected:
    // The members of an object of the file, in order, one a line.
    std::string KeysOf(const std::string& path, const std::string& file)
    {
        return Jq(".[\"QVR.Kx\"]" + path + " | keys_unsorted[]", file) + "\n";
    }
    std::string File(const std::string& name) { return StickPath("QVRKxConfig/" + name); }
    // Exports, edits the file with a jq program and puts it back under
    // another name.
    void ExportEdited(const std::string& edit, const std::string& name)
    {
        ASSERT_EQ(SaveJSONConfiguration("site", 0, kStick), 0);
        int status = -1;
        const std::string edited = Jq(edit, File("site.json"), &status);
        ASSERT_EQ(status, 0) << edited;
        PutConfiguration(name, edited);
    }
    uint8_t Import(const std::string& name, bool clearAll, std::string* errors)
    {
        char* text = nullptr;
        const uint8_t rc = LoadJSONConfiguration(name.c_str(), kStick, clearAll, &text);
        *errors = text ? text : "";
        std::free(text);
        return rc;
    }
};

// Each list as data: its length, and each entry the field of that name
// with the export it belongs to.
TEST(ConfigurationLists, EachEntryIsTheFieldItsNameSays)
{
    struct List {
        const char* name;
        std::span<const JSONFields> entries;
        const std::vector<Member>& members;
    };
    const List lists[] = {
        {"ConfigRegister", ConfigRegister, RegisterMembers},
        {"ConfigMeter", ConfigMeter, MeterMembers},
        {"ConfigCalibration", ConfigCalibration, CalibrationMembers},
        {"ConfigLinearization", ConfigLinearization, LinearizationMembers},
        {"ConfigIODeadman", ConfigIODeadman, IODeadmanMembers},
        {"ConfigSDXDeadman", ConfigSDXDeadman, SDXDeadmanMembers},
        {"ConfigCOMPort", ConfigCOMPort, COMPortMembers},
        {"ConfigWiFiPort", ConfigWiFiPort, WiFiPortMembers},
        {"ConfigAnalogPort", ConfigAnalogPort, AnalogPortMembers},
        {"ConfigAnalogTrigger", ConfigAnalogTrigger, AnalogTriggerMembers},
        {"ConfigSDXAnalogPort", ConfigSDXAnalogPort, SDXAnalogPortMembers},
        {"ConfigSDXAnalogTrigger", ConfigSDXAnalogTrigger, SDXAnalogTriggerMembers},
        {"GaulixField", GaulixField, TankMembers},
        {"ConfigInventoryAnalogTrigger", ConfigInventoryAnalogTrigger, InventoryTriggerMembers},
    };
    size_t total = 0;
    for (const List& list : lists) {
        ASSERT_EQ(list.entries.size(), list.members.size()) << list.name;
        total += list.entries.size();
        for (size_t i = 0; i < list.entries.size(); ++i) {
            const FieldCatalogueEntry* row = FindCatalogueEntry(list.entries[i].fieldNum);
            ASSERT_NE(row, nullptr) << list.name << " " << i;
            EXPECT_STREQ(row->name, list.members[i].name) << list.name << " " << i;
            EXPECT_EQ(list.entries[i].alwaysSave, !list.members[i].fullOnly) << list.name << " " << row->name;
        }
    }
    EXPECT_EQ(total, 72u + 35 + 24 + 2 + 6 + 6 + 4 + 3 + 14 + 5 + 14 + 5 + 7 + 5);
}

TEST_F(ConfigurationFile, FullAndReducedExportsReadAsJsonWithTheirMembersInOrder)
{
    StartBoard(Board::Online);
    ASSERT_EQ(SaveJSONConfiguration("site", 0, kStick), 0);
    ASSERT_EQ(SaveJSONConfiguration("site-reduced.json", 1, kStick), 0);
    const std::string full = File("site.json");
    const std::string reduced = File("site-reduced.json");
    int status = -1;
    const std::string printed = Jq(".", full, &status);
    EXPECT_EQ(status, 0) << printed;
    (void)Jq(".", reduced, &status);
    EXPECT_EQ(status, 0);
    // cJSON's formatted print: members on lines of their own, tab-indented.
    EXPECT_EQ(Lines(qvtest::read_file(full)).at(1), "\t\"QVR.Kx\":\t{");

    EXPECT_EQ(KeysOf("", full), Joined(RegisterObjectKeys(true)));
    EXPECT_EQ(KeysOf("", reduced), Joined(RegisterObjectKeys(false)));

    std::vector<std::string> meter;
    Append(meter, MeterMembers, true);
    AppendNumbered(meter, "Calibration", 1, 16, 2);
    EXPECT_EQ(KeysOf(".Meter000", full), Joined(meter));
    std::vector<std::string> calibration;
    Append(calibration, CalibrationMembers, true);
    AppendNumbered(calibration, "LinearPoint", 1, 16, 2);
    EXPECT_EQ(KeysOf(".Meter000.Calibration16", full), Joined(calibration));
    std::vector<std::string> reducedCalibration;
    Append(reducedCalibration, CalibrationMembers, false);
    EXPECT_EQ(KeysOf(".Meter000.Calibration01", reduced), Joined(reducedCalibration));
    EXPECT_EQ(KeysOf(".Meter000.Calibration01.LinearPoint03", full),
              Joined({"LinearizationFlowRate", "LinearizationError"}));

    std::vector<std::string> tank;
    Append(tank, TankMembers, true);
    AppendNumbered(tank, "Trigger", 1, 4);
    tank.push_back("StrapTable");
    EXPECT_EQ(KeysOf(".Tank02", full), Joined(tank));
    std::vector<std::string> points;
    AppendNumbered(points, "mA", 0, 160, 3);
    EXPECT_EQ(KeysOf(".Tank01.StrapTable", full), Joined(points));
    EXPECT_EQ(Jq(".[\"QVR.Kx\"].Tank01.StrapTable.mA010 | [.qty, .avgCount] | join(\" \")", full),
              "105.000000 5.000000");

    std::vector<std::string> sdx;
    AppendNumbered(sdx, "AnalogPortANA1", 1, 6);
    sdx.insert(sdx.end(), {"D-In11 ChA", "D-In12 ChB", "D-In13", "D-In14", "SDXD-In5 Air"});
    AppendNumbered(sdx, "DOut1", 1, 4);
    sdx.insert(sdx.end(), {"S5", "S6", "S7"});
    EXPECT_EQ(KeysOf(".SDX000", full), Joined(sdx));
    std::vector<std::string> sdxPort;
    Append(sdxPort, SDXAnalogPortMembers, true);
    AppendNumbered(sdxPort, "AnalogTrigger", 1, 4);
    EXPECT_EQ(KeysOf(".SDX000.AnalogPortANA13", full), Joined(sdxPort));
    std::vector<std::string> sdxOutput{"D-Out12"};
    Append(sdxOutput, SDXDeadmanMembers, true);
    EXPECT_EQ(KeysOf(".SDX000.DOut12", full), Joined(sdxOutput));
    std::vector<std::string> ioOutput{"D-Out4"};
    Append(ioOutput, IODeadmanMembers, true);
    EXPECT_EQ(KeysOf(".DOut4", full), Joined(ioOutput));
    EXPECT_EQ(KeysOf(".COM1", full), Joined({"Service", "Type", "Baud", "Timeout", "Retries"}));
    EXPECT_EQ(KeysOf(".WF0", full), Joined({"Service", "WiFiPort", "Timeout", "Retries"}));
    EXPECT_EQ(Jq(".[\"QVR.Kx\"].ServicesActivated | length", full), "15");

    // Values in their text forms: names of options, services and fields.
    EXPECT_EQ(Jq(".[\"QVR.Kx\"] | [.UnitID, .TicketHeader01, .DayBrightness, .Profile] | join(\"|\")", full),
              "UNIT-7|ACME Fuels|42|" + Get(QVRF_ProfileName));
    EXPECT_EQ(Jq(".[\"QVR.Kx\"].Meter000.Calibration03.ProductName", full), "Kerosene");
    EXPECT_EQ(Jq(".[\"QVR.Kx\"] | [.SplitScreenDataDisplay, .DateFormat] | join(\"|\")", full), "None|MM/DD/YY");
    EXPECT_EQ(Jq("[.. | scalars | select(type != \"string\")] | length", full), "0") << "a member not a string";

    // The stick was mounted for each export and unmounted after.
    const std::string log = FakebinLog();
    size_t mounts = 0;
    for (size_t at = log.find("mount -v -o shortname=winnt"); at != std::string::npos;
         at = log.find("mount -v -o shortname=winnt", at + 1))
        ++mounts;
    EXPECT_EQ(mounts, 2u) << log;
    EXPECT_FALSE(std::filesystem::exists(root.at("/media/sda1")));
}

TEST_F(ConfigurationFile, AnEditedFileGoesIntoTheImageAndItsRefusedTextsIntoTheErrorText)
{
    StartBoard(Board::Online);
    const std::string longHeader(200, 'H');
    ExportEdited(".[\"QVR.Kx\"].UnitID = \"TRUCK-9\""
                 " | .[\"QVR.Kx\"].DateFormat = \"bogus\""
                 " | .[\"QVR.Kx\"].TicketHeader02 = \""
                     + longHeader
                     + "\""
                       " | .[\"QVR.Kx\"].Meter000.Calibration05.ProductName = \"Diesel B7\""
                       " | .[\"QVR.Kx\"].Tank01.StrapTable.mA010.qty = \"1234.5\""
                       " | .[\"QVR.Kx\"].NoSuchSetting = \"x\""
                       " | .[\"QVR.Kx\"] |= (del(.Jurisdiction) | .jurisdiction = \"Measurement Canada\")",
                 "edited.json");
    std::string errors;
    EXPECT_EQ(Import("edited", false, &errors), 113);
    const auto lines = Lines(errors);
    ASSERT_EQ(lines.size(), 2u) << errors;
    EXPECT_EQ(lines[0], "QVR.Kx : DateFormat : bogus");
    EXPECT_EQ(lines[1].size(), 127u);
    EXPECT_EQ(lines[1].rfind("QVR.Kx : TicketHeader02 : HHHH", 0), 0u) << lines[1];
    EXPECT_EQ(lines[1].substr(124), "...");

    // The values as the image holds them, read back from the saved file by
    // its checker, each in a record it finds sound.
    EXPECT_EQ(imagepeek::PeekText(SystemRW(offsetof(SystemDataRWStructure, unitID)), sizeof SystemDataRW.unitID),
              "TRUCK-9");
    EXPECT_EQ(
        imagepeek::PeekText(ProductRW(4, offsetof(CalibrationDataRWStructure, name)), sizeof CalibrationDataRW.name),
        "Diesel B7");
    EXPECT_EQ(imagepeek::Peek(StrapPoint(0, 10), "d"), "1234.5");
    EXPECT_EQ(imagepeek::Peek(StrapPoint(0, 11), "d"), "115.5");
    EXPECT_EQ(Get(QVRF_Jurisdiction), "Measurement Canada") << "a key in another case is still applied";
    EXPECT_EQ(Get(QVRF_DateFormat), "MM/DD/YY");
}

// A register without a sensor board has no active board to select: the
// walk over its boards is empty, the file says 0 boards, and it goes back.
TEST_F(ConfigurationFile, WithoutSensorBoardsTheFileHoldsNoneAndImports)
{
    StartBoard(Board::Online);
    Set(QVRF_NumSDXBoards, "0");
    ASSERT_EQ(SaveJSONConfiguration("site", 0, kStick), 0);
    const std::string file = File("site.json");
    EXPECT_EQ(Jq(".[\"QVR.Kx\"] | [.NumSDXBoards, has(\"SDX000\")] | map(tostring) | join(\" \")", file), "0 false");
    PutConfiguration("back.json", qvtest::read_file(file));
    std::string errors;
    EXPECT_EQ(Import("back", false, &errors), 0) << errors;
    EXPECT_EQ(Get(QVRF_NumSDXBoards), "0");
}

// A setting the level may not change is left as it is; when the file gives
// it another value, the load names it as not loaded (result 113, the error
// list), so a load that left settings out is never reported whole. Settings
// the file gives as they are need no line: the register's own file loads
// without one.
TEST_F(ConfigurationFile, AFieldAboveTheLevelIsLeftAndNamedWhenTheFileDiffers)
{
    StartBoard(Board::Online);
    ASSERT_EQ(SaveJSONConfiguration("own", 0, kStick), 0);
    PutConfiguration("own-again.json", qvtest::read_file(File("own.json")));
    ExportEdited(".[\"QVR.Kx\"].UnitID = \"TRUCK-9\" | .[\"QVR.Kx\"].DayBrightness = \"17\""
                 " | .[\"QVR.Kx\"].Meter000.Calibration01.kFactor = \"40.0\""
                 " | .[\"QVR.Kx\"].Tank01.StrapTable.mA010.qty = \"1234.5\"",
                 "level.json");
    const std::string kFactor = Get(QVRF_kFactor);
    const std::string strap = imagepeek::Peek(StrapPoint(0, 10), "d");
    // The user level: the unit's name (setup), the K-factor (weights and
    // measures) and the strapping table stay; the brightness (screen state,
    // any level) changes.
    SecurityLevel = 1;
    std::string errors;
    EXPECT_EQ(Import("own-again.json", false, &errors), 0) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(Import("level.json", false, &errors), 113) << errors;
    EXPECT_EQ(Lines(errors),
              (std::vector<std::string>{
                  "QVR.Kx : UnitID : not loaded (security level too low)",
                  "QVR.Kx : Meter000 : Calibration01 : kFactor : not loaded (security level too low)",
                  "QVR.Kx : Tank01 : StrapTable : not loaded (security level too low)",
              }));
    EXPECT_EQ(Get(QVRF_UnitID), "UNIT-7");
    EXPECT_EQ(Get(QVRF_kFactor), kFactor);
    EXPECT_EQ(imagepeek::Peek(StrapPoint(0, 10), "d"), strap);
    EXPECT_EQ(Get(QVRF_DayBrightness), "17");
}

// Files that are no configuration change nothing, Clear All included.
TEST_F(ConfigurationFile, AFileThatIsNoConfigurationLeavesTheImageAsItWas)
{
    // No board: the polling would change the live values of the image.
    struct Case {
        const char* name;
        const char* text;  // null: no such file
        uint8_t rc;
        const char* errors;
    };
    const Case cases[] = {
        {"no-root.json", "{\"Settings\": {\"UnitID\": \"TRUCK-9\"}}", 246, ""},
        {"other-case.json", "{\"qvr.kx\": {\"UnitID\": \"TRUCK-9\"}}", 246, ""},
        {"root-text.json", "{\"QVR.Kx\": \"UnitID\"}", 246, ""},
        {"broken.json", "{\"QVR.Kx\": {\n\t\"UnitID\":\t\"TRUCK-9\",\n\t}", 246,
         "Error parsing configuration file.\n\nError occurred at or before:\n"},
        {"missing.json", nullptr, 242, ""},
    };
    const std::string before = ImageBytes();
    for (const Case& c : cases) {
        if (c.text)
            PutConfiguration(c.name, c.text);
        std::string errors;
        EXPECT_EQ(Import(c.name, true, &errors), c.rc) << c.name;
        EXPECT_EQ(errors.substr(0, std::strlen(c.errors)), c.errors) << c.name;
        EXPECT_EQ(errors.find('\t'), std::string::npos) << c.name;
        EXPECT_TRUE(ImageBytes() == before) << c.name << ": the image changed";
        EXPECT_EQ(Get(QVRF_UnitID), "UNIT-7") << c.name;
    }
    EXPECT_EQ(Mounts(), "") << "the stick was left mounted";
}

TEST_F(ConfigurationFile, AParseErrorIsToldWithinItsLimitWithoutTabs)
{
    std::string text = "{\"QVR.Kx\": {\"UnitID\": \"x\",, ";
    for (int i = 0; i < 60; ++i)
        text += "\t\"Field" + std::to_string(i) + "\":\t\"value\",\n";
    PutConfiguration("long-error.json", text);
    std::string errors;
    EXPECT_EQ(Import("long-error", false, &errors), 246);
    EXPECT_EQ(errors.size(), 255u);
    EXPECT_EQ(errors.find('\t'), std::string::npos);
    EXPECT_EQ(errors.rfind("Error parsing configuration file.\n\nError occurred at or before:\n", 0), 0u) << errors;
}

// A member of the wrong kind ends the import where it stands, and says
// where; a strapping table with a value that is no number is not taken in
// part.
TEST_F(ConfigurationFile, AMemberThatIsNoTextEndsTheImportAndSaysWhere)
{
    StartBoard(Board::Online);
    struct Case {
        const char* name;
        const char* edit;
        uint8_t rc;
        const char* lastLine;
    };
    const Case cases[] = {
        {"number.json", ".[\"QVR.Kx\"].UnitID = 5", 246, "QVR.Kx : UnitID"},
        {"nested.json", ".[\"QVR.Kx\"].Meter000.Calibration02.ProductName = true", 246,
         "QVR.Kx : Meter000 : Calibration02 : ProductName"},
        {"strap-text.json",
         ".[\"QVR.Kx\"].Tank01.StrapTable.mA004.qty = \"1.5\" | .[\"QVR.Kx\"].Tank01.StrapTable.mA005.qty = \"12,5\"",
         113, "QVR.Kx : Tank01 : StrapTable : mA005 : qty"},
        {"strap-number.json",
         ".[\"QVR.Kx\"].Tank01.StrapTable.mA004.qty = \"1.5\" | .[\"QVR.Kx\"].Tank01.StrapTable.mA005.avgCount = 4.5",
         246, "QVR.Kx : Tank01 : StrapTable : mA005 : avgCount"},
    };
    MoveSelections();
    const auto selections = Selections();
    for (const Case& c : cases) {
        ExportEdited(c.edit, c.name);
        std::string errors;
        EXPECT_EQ(Import(c.name, false, &errors), c.rc) << c.name;
        ASSERT_FALSE(errors.empty()) << c.name;
        EXPECT_EQ(Lines(errors).back(), c.lastLine) << c.name;
        EXPECT_EQ(Selections(), selections) << c.name;
    }
    // Neither table was taken: point 4 keeps its quantity.
    EXPECT_EQ(imagepeek::Peek(StrapPoint(0, 4), "d"), "42.0");
}

// Every selection the export and the import move is where it was after
// them, with the board on line, silent or without a link; the product
// selections reach the board when it answers.
class BoardStates : public ConfigurationFile, public ::testing::WithParamInterface<Board> { };

TEST_P(BoardStates, SelectionsAndTheDefaultProductStayAsTheyWere)
{
    const Board board = GetParam();
    StartBoard(board);
    MoveSelections();
    const auto before = Selections();
    EXPECT_EQ(SaveJSONConfiguration("selections", 0, kStick), 0);
    EXPECT_EQ(Selections(), before);
    std::string errors;
    EXPECT_EQ(Import("selections", false, &errors), 0) << errors;
    EXPECT_EQ(Selections(), before);
    if (board == Board::Online) {
        // Every product chosen by the export and the import, and the product
        // chosen back after each, was told to the board.
        const auto sets = sim->select("select(.request == \"set_field\" and .field == 87) | .field");
        EXPECT_GE(sets.size(), 2 * 16u);
    }
}
std::string BoardName(const ::testing::TestParamInfo<Board>& board)
{
    static const char* const names[] = {"Online", "Silent", "NotInstalled"};
    return names[static_cast<int>(board.param)];
}
INSTANTIATE_TEST_SUITE_P(Board, BoardStates, ::testing::Values(Board::Online, Board::Silent, Board::NotInstalled),
                         BoardName);

TEST_F(ConfigurationFile, StartedFromTheSdCardTheCardIsNeitherMountedNorUnmounted)
{
    // The root file system on the card's second partition: mount lists it
    // first.
    std::filesystem::create_directories(root.at("/var/lib/fakebin"));
    qvtest::write_file(root.at("/var/lib/fakebin/root-device"), "/dev/mmcblk1p2\n");
    std::filesystem::create_directories(root.at("/media/mmcblk1p1"));
    StartBoard(Board::Online);
    ASSERT_TRUE(CheckSDCardBoot());
    ASSERT_EQ(SaveJSONConfiguration("card", 0, kCard), 0);
    EXPECT_TRUE(std::filesystem::exists(root.at("/media/mmcblk1p1/QVRKxConfig/card.json")));
    char* text = nullptr;
    EXPECT_EQ(LoadJSONConfiguration("card", kCard, false, &text), 0) << (text ? text : "");
    std::free(text);
    const std::string log = FakebinLog();
    EXPECT_EQ(log.find("mmcblk1p1"), std::string::npos) << log;
}

// A name to save under is letters, digits and "._+-", not beginning with a
// dot; any other is refused before the stick is even mounted.
TEST_F(ConfigurationFile, NamesOutsideTheRuleAreRefusedWithNothingTouched)
{
    for (const char* name : {"", "../escape", "sub/site", "..", ".", ".json", ".hidden", "two words", "semi;colon",
                             "back\\slash", "caf\xE9", "$(reboot)"})
        EXPECT_EQ(SaveJSONConfiguration(name, 0, kStick), 113) << name;
    EXPECT_EQ(FakebinLog(), "") << "something was run for a refused name";
    EXPECT_FALSE(std::filesystem::exists(StickPath("QVRKxConfig"))) << "the folder was made";
    EXPECT_FALSE(std::filesystem::exists(root.at("/dev/escape.json")));

    // The names of the rule, each as the file it is saved as.
    struct Case {
        const char* name;
        const char* file;
    };
    for (const Case& c : {Case{"Cfg_1+2-3", "Cfg_1+2-3.json"}, Case{"site.json", "site.json"},
                          Case{"site.JSON", "site.JSON.json"}, Case{"v1.2", "v1.2.json"}}) {
        EXPECT_EQ(ConfigurationFileName(c.name), c.file) << c.name;
        ASSERT_EQ(SaveJSONConfiguration(c.name, 1, kStick), 0) << c.name;
        EXPECT_TRUE(std::filesystem::exists(File(c.file))) << c.name;
    }
    EXPECT_EQ(SaveJSONConfiguration("site", 0, 2), 254);
}

// The export and the import renew the watchdog credit every second from
// their own thread, so that one long step (here a mount that waits) does not
// let the credit run out while the GUI thread, which renews it otherwise,
// waits for them. The watcher takes the credit away as the supervisor would
// and lets the mount go on once it has seen it renewed twice.
TEST_F(ConfigurationFile, ALongStepKeepsTheWatchdogCreditRenewed)
{
    const std::string bin = root.at("/slow-bin");
    const std::string waiting = root.at("/mount-waiting");
    const std::string release = root.at("/mount-release");
    std::filesystem::create_directories(bin);
    qvtest::write_file(bin + "/mount",
                       "#!/usr/bin/env bash\n"
                       "[ $# -le 1 ] && exec '"
                           + qvtest::source_dir()
                           + "/sim/fakebin/mount' \"$@\"\n"
                             "touch '"
                           + waiting
                           + "'\n"
                             "for ((i = 0; i < 300; i++)); do [ -e '"
                           + release
                           + "' ] && break; sleep 0.1; done\n"
                             "rm -f '"
                           + waiting + "' '" + release
                           + "'\n"
                             "exec '"
                           + qvtest::source_dir() + "/sim/fakebin/mount' \"$@\"\n");
    std::filesystem::permissions(bin + "/mount", std::filesystem::perms::owner_all);
    setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);

    // Each wait of the mount, let go after two renewals to the step credit.
    std::atomic<bool> done{false};
    std::atomic<int> released{0};
    std::thread watcher([&] {
        int seen = -1;  // -1: the credit not yet taken away in this wait
        while (!done) {
            if (!std::filesystem::exists(waiting) || std::filesystem::exists(release)) {
                seen = -1;
            } else if (seen < 0) {
                seen = WDTrestart(0) ? 0 : -1;
            } else if (WDTread() == 5000 && WDTrestart(0) && ++seen == 2) {
                qvtest::write_file(release, "");
                ++released;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const uint8_t saved = SaveJSONConfiguration("credit", 1, kStick);
    const int afterSave = released;
    std::string errors;
    const uint8_t loaded = Import("credit", false, &errors);
    done = true;
    watcher.join();
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(loaded, 0) << errors;
    EXPECT_EQ(afterSave, 1) << "the export's mount waited without the credit renewed";
    EXPECT_EQ(released, 2) << "the import's mount waited without the credit renewed";
}

}  // namespace
