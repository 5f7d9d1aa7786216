// The register network, profile, log-setting and smart-preset pseudo fields
// through GetFieldValue and SetFieldValue, on records freshly rebuilt from
// their defaults. What a write commits is judged in the record image file the
// register saves (checked with its own CRC by check_image.py); what it hands
// to the layers above, by the calls handed down to the field layer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fields/access/field_access.h"
#include "fields/access/field_catalogue.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/pseudo_network_profile_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "tests/fields/access/image_peek.h"
#include "tests/fields/access/records_fixture.h"
#include "tests/fields/field_neighbour_fakes.h"

namespace {

constexpr uint16_t kCustom = 15;  // the one editable profile
constexpr uint16_t kAviation = 2;
// These flags too are inverted: 0 allows and 1 refuses, so they must not be used as truth values.
constexpr uint8_t kYes = 0;
constexpr uint8_t kNo = 1;

// Where the image file keeps what these fields commit.
const std::size_t kSystemWM = offsetof(RecordImageStructure, SystemDataWM);
const std::size_t kSystemRW = offsetof(RecordImageStructure, SystemDataRW);
// Steps by whole NVSRAM slots. Callers add a member's offset within ProfileStructure, which relies
// on the record being at the start of its slot.
std::size_t ProfileAt(unsigned ix) { return offsetof(RecordImageStructure, Profile) + ix * sizeof(NVSRAM.Profile[0]); }
// The logs are an array inside the system record and not records of their own, so the position is
// the record's start, plus the array's offset, plus ix definitions.
std::size_t LogAt(unsigned ix)
{
    return kSystemRW + offsetof(SystemDataRWStructure, Log) + ix * sizeof(LogDefinitionStructure);
}

// Shared by all tests and not reset in SetUp, so a test that judges it must set it first.
uint32_t NetStatus = 0;
std::vector<std::string> Handed;

// The selected profile, slave and log are state shared by the fields, so the tests set a selection
// before they touch what depends on it. Committed values are looked up in the image by offset,
// independently of the field layer.
class PseudoNetworkProfile : public ClearedRecords {
protected:
    void SetUp() override
    {
        ClearedRecords::SetUp();
        UpperLayerCalls calls{};
        // The lambdas capture nothing, so what they use, such as Handed, has to live at namespace
        // scope.
        calls.GetSecurityLevel = [] { return FakeSecurityLevel; };
        calls.InitializeLogs = [] { Handed.emplace_back("InitializeLogs"); };
        calls.QVRKxNetStatus = &NetStatus;
        SetUpperLayerCalls(calls);
        // Emptied last, so that a test counts only the calls it causes itself.
        Handed.clear();
    }

    static uint8_t WriteText(uint16_t field, const std::string& text, bool writeToDB = true)
    {
        std::string entry = text;
        // Pads the buffer with zeros to at least the size of a FieldStorage, so code that copies a
        // whole field value stays inside it. A longer text still gets one byte for its terminator,
        // which keeps the names that are too long valid as C strings.
        entry.resize(std::max(text.size() + 1, sizeof(FieldStorage)), '\0');
        return SetFieldValue(field, entry.data(), writeToDB, false);
    }
    // Returns the text whatever the result code was, so a test can also look at the default that
    // comes together with a 50.
    static std::string ReadText(uint16_t field, uint8_t expectRc = 0)
    {
        FieldStorage value{};
        EXPECT_EQ(GetFieldValue(field, &value, false), expectRc) << "field " << field;
        return value._Text;
    }
    // A failed ASSERT in here leaves only this helper; the calling test goes on with the profile
    // it had.
    static void UseProfile(uint16_t ix) { ASSERT_EQ(Write<int16_t>(QVRF_Profile, static_cast<int16_t>(ix)), 0); }
};

// --- Register network -------------------------------------------------------

TEST_F(PseudoNetworkProfile, ASlaveIsSelectedByItsNumberAmongTheSlavesThereAre)
{
    // The count comes first because it limits which slaves can be selected.
    ASSERT_EQ(Write<uint8_t>(QVRF_QVRKxNetNumSlaves, 3), 0);
    for (uint8_t slave = 1; slave <= 3; ++slave) {
        ASSERT_EQ(Write<uint8_t>(QVRF_QVRKxNetSlaveDeviceIX, slave), 0);
        ASSERT_EQ(Write<uint8_t>(QVRF_QVRKxNetSlaveNode, static_cast<uint8_t>(100 + slave)), 0);
    }
    ASSERT_EQ(Write<uint8_t>(QVRF_QVRKxNetSlaveDeviceIX, 1), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_QVRKxNetSlaveDeviceIX), 1);
    EXPECT_EQ(Read<uint8_t>(QVRF_QVRKxNetSlaveNode), 101) << "the first slave's node";
    // Slaves are numbered from 1 but stored from 0, so slave 1 is in slot 0 and slave 3 in slot 2.
    EXPECT_EQ(SystemDataRW.KxNetSlaveNode[0], 101);
    EXPECT_EQ(SystemDataRW.KxNetSlaveNode[2], 103);

    struct Case {
        uint16_t field;
        uint8_t value;
    };
    // Each value lies just outside its range. With three slaves a selection of 0 or 4 is refused,
    // as are a node of 0 or 251 and a count of 251.
    for (const Case c :
         {Case{QVRF_QVRKxNetSlaveDeviceIX, 0}, Case{QVRF_QVRKxNetSlaveDeviceIX, 4}, Case{QVRF_QVRKxNetSlaveNode, 0},
          Case{QVRF_QVRKxNetSlaveNode, 251}, Case{QVRF_QVRKxNetNumSlaves, 251}}) {
        EXPECT_EQ(Write<uint8_t>(c.field, c.value), 113) << c.field << " = " << unsigned(c.value);
    }
    EXPECT_EQ(Read<uint8_t>(QVRF_QVRKxNetSlaveDeviceIX), 1) << "a refused selection keeps the old one";
    EXPECT_EQ(Read<uint8_t>(QVRF_QVRKxNetSlaveNode), 101);
    EXPECT_EQ(Read<uint8_t>(QVRF_QVRKxNetNumSlaves), 3);
    // One byte past the start of the table is slot 1, the node of slave 2, which was given 102.
    EXPECT_EQ(imagepeek::Peek(kSystemRW + offsetof(SystemDataRWStructure, KxNetSlaveNode) + 1, "B"), "102");
}

TEST_F(PseudoNetworkProfile, LoweringTheSlaveCountForgetsTheSlavesDroppedAndASelectionBeyondThem)
{
    ASSERT_EQ(Write<uint8_t>(QVRF_QVRKxNetNumSlaves, 4), 0);
    for (uint8_t slave = 1; slave <= 4; ++slave) {
        ASSERT_EQ(Write<uint8_t>(QVRF_QVRKxNetSlaveDeviceIX, slave), 0);
        ASSERT_EQ(Write<uint8_t>(QVRF_QVRKxNetSlaveNode, static_cast<uint8_t>(50 + slave)), 0);
    }
    const uint8_t defaultNode = DefaultSystemDataRW.KxNetSlaveNode[2];
    // Slave 3 was given 53. If that were also the default, the test could not tell a forgotten
    // node from a kept one.
    ASSERT_NE(defaultNode, 53);
    ASSERT_EQ(Write<uint8_t>(QVRF_QVRKxNetSlaveDeviceIX, 3), 0);
    // Slots 0 and 1 keep 51 and 52, slots 2 and 3 go back to their defaults, and the selection of
    // 3 exceeds the new count and falls back to 1.
    ASSERT_EQ(Write<uint8_t>(QVRF_QVRKxNetNumSlaves, 2), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_QVRKxNetSlaveDeviceIX), 1) << "slave 3 is gone: the selection is back at the first";
    EXPECT_EQ(SystemDataRW.KxNetSlaveNode[0], 51);
    EXPECT_EQ(SystemDataRW.KxNetSlaveNode[1], 52);
    EXPECT_EQ(SystemDataRW.KxNetSlaveNode[2], defaultNode);
    EXPECT_EQ(SystemDataRW.KxNetSlaveNode[3], DefaultSystemDataRW.KxNetSlaveNode[3]);
    EXPECT_EQ(Write<uint8_t>(QVRF_QVRKxNetSlaveDeviceIX, 3), 113);

    ASSERT_EQ(Write<uint8_t>(QVRF_QVRKxNetSlaveDeviceIX, 2), 0);
    // Writes the count that is already set while the last slave is selected. A selection equal to
    // the count is still valid and must not be reset.
    ASSERT_EQ(Write<uint8_t>(QVRF_QVRKxNetNumSlaves, 2), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_QVRKxNetSlaveDeviceIX), 2) << "a selection below the count stays";
}

TEST_F(PseudoNetworkProfile, ANewRoleStartsFromTheDefaultNetworkAndTheSameRoleChangesNothing)
{
    const uint8_t role = Read<uint8_t>(QVRF_QVRKxNetRole);
    const uint8_t other = role == 0 ? 1 : 0;
    ASSERT_EQ(Write<uint8_t>(QVRF_QVRKxNetNumSlaves, 2), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_QVRKxNetSlaveDeviceIX, 2), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_QVRKxNetSlaveNode, 77), 0);
    // Both flags take 0 or 1, so 1 minus the default gives the other value, and a later return to
    // the default can be seen.
    ASSERT_EQ(Write<uint8_t>(QVRF_QVRKxNetTicketPrinting, 1 - DefaultSystemDataRW.KxNetTicketPrinting), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_QVRKxNetPassThroughQVP, 1 - DefaultSystemDataRW.KxNetPassThroughQVP), 0);
    NetStatus = 0x101;

    // The same role again: nothing restored, nothing committed.
    SystemDataRW.KxNetNumSlaves = 1;
    EXPECT_EQ(Write<uint8_t>(QVRF_QVRKxNetRole, role), 0);
    EXPECT_EQ(SystemDataRW.KxNetNumSlaves, 1);
    EXPECT_EQ(NetStatus, 0x101u);
    EXPECT_EQ(imagepeek::Peek(kSystemRW + offsetof(SystemDataRWStructure, KxNetNumSlaves), "B"), "2");

    EXPECT_EQ(Write<uint8_t>(QVRF_QVRKxNetRole, 2), 113);
    EXPECT_EQ(Write<uint8_t>(QVRF_QVRKxNetRole, other), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_QVRKxNetRole), other);
    EXPECT_EQ(Read<uint8_t>(QVRF_QVRKxNetNumSlaves), DefaultSystemDataRW.KxNetNumSlaves);
    EXPECT_EQ(Read<uint8_t>(QVRF_QVRKxNetTicketPrinting), DefaultSystemDataRW.KxNetTicketPrinting);
    EXPECT_EQ(Read<uint8_t>(QVRF_QVRKxNetPassThroughQVP), DefaultSystemDataRW.KxNetPassThroughQVP);
    EXPECT_EQ(SystemDataRW.KxNetSlaveNode[1], DefaultSystemDataRW.KxNetSlaveNode[1]);
    EXPECT_EQ(NetStatus, 0u) << "the network's status word is cleared";
    EXPECT_EQ(imagepeek::Peek(kSystemRW + offsetof(SystemDataRWStructure, KxNetRole), "B"), std::to_string(other));
}

TEST_F(PseudoNetworkProfile, ADamagedSystemRecordRefusesEveryNetworkWrite)
{
    ASSERT_EQ(Write<uint8_t>(QVRF_QVRKxNetNumSlaves, 2), 0);
    SystemDataRW.Header.crcError = 1;
    // The value 1 is in range for each of these fields, so the 50 can only come from the damaged
    // record.
    for (uint16_t field :
         {QVRF_QVRKxNetRole, QVRF_QVRKxNetNumSlaves, QVRF_QVRKxNetSlaveNode, QVRF_QVRKxNetSlaveDeviceIX})
        EXPECT_EQ(Write<uint8_t>(field, 1), 50) << field;
}

// --- Profiles -----------------------------------------------------------------

TEST_F(PseudoNetworkProfile, SelectingAProfileCommitsTheChoiceAndLoadsIt)
{
    // One write does two things: it stores the index in the SystemDataWM record and loads the
    // profile of that number. The checks look at both, since the uncommitted write further down
    // separates them.
    UseProfile(kAviation);
    EXPECT_EQ(ReadText(QVRF_ProfileName), "Aviation");
    EXPECT_EQ(Read<int16_t>(QVRF_Profile), kAviation);
    EXPECT_EQ(imagepeek::Peek(kSystemWM + offsetof(SystemDataWMStructure, profileIX), "H"), "2");

    // Profiles are numbered 0 to 15. The field is signed, so -1 arrives as a negative number and
    // is refused like 16, and the loaded profile stays.
    EXPECT_EQ(Write<int16_t>(QVRF_Profile, 16), 113);
    EXPECT_EQ(Write<int16_t>(QVRF_Profile, -1), 113);
    EXPECT_EQ(ReadText(QVRF_ProfileName), "Aviation");

    // Without a commit the profile is loaded, but the saved choice stays.
    ASSERT_EQ(Write<int16_t>(QVRF_Profile, 3, false), 0);
    EXPECT_EQ(ReadText(QVRF_ProfileName), "Aviation w/Preset");
    EXPECT_EQ(imagepeek::Peek(kSystemWM + offsetof(SystemDataWMStructure, profileIX), "H"), "2");

    // The choice is kept in this record, so its damage refuses the selection before profile 4 is
    // loaded.
    SystemDataWM.Header.crcError = 1;
    EXPECT_EQ(Write<int16_t>(QVRF_Profile, 4), 50);
    EXPECT_EQ(ReadText(QVRF_ProfileName), "Aviation w/Preset");
}

TEST_F(PseudoNetworkProfile, ADamagedProfileIsLoadedWithItsFlagAndAnswers50)
{
    // Damages the stored copy; the flag arrives in memory when the profile is selected, and that
    // selection still answers 0.
    NVSRAM.Profile[4].record.Header.crcError = 1;
    UseProfile(4);
    // The name is that of default profile 0, not of profile 4.
    EXPECT_EQ(ReadText(QVRF_ProfileName, 50), DefaultProfile[0].name) << "the default, with 50";
    // While the loaded profile is damaged, the check denies field 5; it accepts the same field for
    // profile 3 below.
    EXPECT_FALSE(CheckProfileSetupField(5));
    UseProfile(3);
    EXPECT_EQ(ReadText(QVRF_ProfileName), "Aviation w/Preset");
    EXPECT_TRUE(CheckProfileSetupField(5));
}

TEST_F(PseudoNetworkProfile, HomeAndSetupFieldsTakeTheOfferedFieldNumbers)
{
    UseProfile(kCustom);
    struct Case {
        uint16_t field;
        uint16_t value;
        uint8_t rc;
    };
    // The two lists accept different numbers. A home field takes 32768, 40000 and 65535 but not
    // 423, while a setup field takes 423 and 65535 but not 40000. The pair 32767 and 32768 shows
    // where the upper range of the home fields begins.
    const Case cases[] = {
        {QVRF_ProfileHomeField, QVRF_SmartPreset, 0},
        {QVRF_ProfileHomeField, 500, 113},
        {QVRF_ProfileHomeField, 40000, 0},
        {QVRF_ProfileHomeField, 65535, 0},
        {QVRF_ProfileHomeField, QVRF_FlushTotal, 0},
        {QVRF_ProfileHomeField, 423, 113},
        {QVRF_ProfileHomeField, 32767, 113},
        {QVRF_ProfileHomeField, 32768, 0},
        {QVRF_ProfileSetupField, 423, 0},
        {QVRF_ProfileSetupField, QVRF_SmartPreset, 0},
        {QVRF_ProfileSetupField, 40000, 113},
        {QVRF_ProfileSetupField, 65535, 0},
        {QVRF_ProfileSetupField, 2, 113},
    };
    // The highest slots of both arrays, 11 and 23. The image checks after the loop compute their
    // offsets from the same numbers, with two bytes per entry.
    ASSERT_EQ(Write<uint8_t>(QVRF_ProfileHomeFieldIX, 11), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_ProfileSetupFieldIX, 23), 0);
    for (const Case& c : cases) {
        const uint16_t before = Read<uint16_t>(c.field);
        EXPECT_EQ(Write<uint16_t>(c.field, c.value), c.rc) << c.field << " = " << c.value;
        EXPECT_EQ(Read<uint16_t>(c.field), c.rc == 0 ? c.value : before) << c.field << " = " << c.value;
    }
    // The last value accepted for this slot. For the setup slot below it is 65535, because the 2
    // that follows was refused.
    EXPECT_EQ(imagepeek::Peek(ProfileAt(kCustom) + offsetof(ProfileStructure, homeField) + 11 * 2, "H"), "32768");
    EXPECT_EQ(imagepeek::Peek(ProfileAt(kCustom) + offsetof(ProfileStructure, setupField) + 23 * 2, "H"), "65535");
    EXPECT_TRUE(CheckProfileSetupField(65535));
    EXPECT_FALSE(CheckProfileSetupField(423)) << "423 was written, then replaced";

    // A slot past its array cannot be selected; a stale one is refused.
    ProfileHomeFieldIX = 12;
    EXPECT_EQ(Write<uint16_t>(QVRF_ProfileHomeField, 5), 113);
    ProfileSetupFieldIX = 24;
    EXPECT_EQ(Write<uint16_t>(QVRF_ProfileSetupField, 5), 113);
}

TEST_F(PseudoNetworkProfile, OnlyTheEditableProfileTakesChanges)
{
    UseProfile(kAviation);
    EXPECT_EQ(Write<uint16_t>(QVRF_ProfileHomeField, 5), 117);
    EXPECT_EQ(Write<uint16_t>(QVRF_ProfileSetupField, 5), 117);
    EXPECT_EQ(WriteText(QVRF_ProfileName, "Mine"), 117);
    EXPECT_EQ(ReadText(QVRF_ProfileName), "Aviation");
    // Marks the loaded copy as damaged. The profile is still not editable, so the 50 shows that
    // damage is judged before the refusal with 117.
    Profile.Header.crcError = 1;
    EXPECT_EQ(WriteText(QVRF_ProfileName, "Mine"), 50);
    EXPECT_EQ(Write<uint16_t>(QVRF_ProfileHomeField, 5), 50);
}

TEST_F(PseudoNetworkProfile, ProfileNamesAreUniqueWhateverTheirCase)
{
    UseProfile(kCustom);
    struct Case {
        std::string name;
        uint8_t rc;
    };
    // The accepted and refused names pin these rules: another profile's name is refused in upper
    // or lower case, a trailing space makes it a different name, an empty one is refused, and the
    // limit is 64 characters. Accepted names stay until the next accepted row, so the profile ends
    // up with 64 letters N.
    const Case cases[] = {
        {"aviation", 113},
        {"AVIATION W/PRESET, DP", 113},
        {"qvr.kx", 113},
        {"", 113},
        {std::string(65, 'N'), 113},
        {"Aviation ", 0},
        {"CUSTOM", 0},
        {"My Trucks", 0},
        {std::string(64, 'N'), 0},
    };
    for (const Case& c : cases) {
        const std::string before = ReadText(QVRF_ProfileName);
        EXPECT_EQ(WriteText(QVRF_ProfileName, c.name), c.rc) << c.name;
        EXPECT_EQ(ReadText(QVRF_ProfileName), c.rc == 0 ? c.name : before) << c.name;
        // Renaming walks through the other profiles to compare their names, so it has to come back
        // to the one being renamed.
        EXPECT_EQ(Read<int16_t>(QVRF_Profile), kCustom) << "the renamed profile is selected again";
    }
    // Covers all profiles but the last, which is the one renamed. The walk loads the others and
    // must not write the new name into them.
    for (uint16_t ix = 0; ix < NUM_PROFILES - 1; ++ix)
        EXPECT_STREQ(NVSRAM.Profile[ix].record.name, DefaultProfile[ix].name) << "the others keep their names";
    EXPECT_EQ(imagepeek::PeekText(ProfileAt(kCustom) + offsetof(ProfileStructure, name), 65), std::string(64, 'N'));
    EXPECT_EQ(imagepeek::Peek(kSystemWM + offsetof(SystemDataWMStructure, profileIX), "H"), "15");

    // Stored with its letter case, and found again in another case by the
    // next renaming, from another profile.
    ASSERT_EQ(WriteText(QVRF_ProfileName, "My Trucks"), 0);
    // Profile 1 is made editable in its stored copy, and the CRC is computed after that change so
    // that it matches the record again. Otherwise the renaming would be refused for another reason
    // than the duplicate name.
    NVSRAM.Profile[1].record.editable = kYes;
    NVSRAM.Profile[1].record.Header.crc = CalculateStructCRC(&NVSRAM.Profile[1].record, sizeof(ProfileStructure));
    UseProfile(1);
    // The name belongs to profile 15, so this search has to reach past the loaded profile to the
    // last one.
    EXPECT_EQ(WriteText(QVRF_ProfileName, "MY TRUCKS"), 113);
    EXPECT_EQ(ReadText(QVRF_ProfileName), "QVR.Kx w/Pricing, Tax");
}

// A reader on another thread never sees the profiles the renaming walks
// through: the walk runs whole under DBmutex.
TEST_F(PseudoNetworkProfile, AReaderNeverSeesTheProfilesARenamingWalks)
{
    UseProfile(kCustom);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    // Only the reader fills this until it is joined, so it needs no lock of its own.
    std::vector<std::string> seen;
    std::thread reader([&] {
        // Goes on to at least 50 reads even if the renamings end sooner, so the test cannot pass
        // without having looked.
        while (!done || reads < 50) {
            FieldStorage value{};
            // The name and the number are read in two separate calls, and each must be right at
            // whatever moment it falls.
            if (GetFieldValue(QVRF_ProfileName, &value, false) != 0 || Read<int16_t>(QVRF_Profile) != kCustom)
                seen.emplace_back(std::string("read failed or moved: ") + value._Text);
            else if (std::strcmp(value._Text, "Custom") != 0 && std::strcmp(value._Text, "Renamed") != 0)
                seen.emplace_back(value._Text);
            ++reads;
        }
    });
    // The default name is Custom, so starting with Renamed makes each of the 200 writes a real
    // change. The last one, with i at 199, puts Custom back.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(WriteText(QVRF_ProfileName, i % 2 ? "Custom" : "Renamed"), 0);
    // Set before the join, as the reader would otherwise not leave its loop.
    done = true;
    reader.join();
    // The message is built only when the expectation fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(seen.empty()) << seen.size() << " foreign reads, the first " << seen.front();
}

// --- Logs ---------------------------------------------------------------------

TEST_F(PseudoNetworkProfile, ALogSettingIsCheckedStoredAndHandedToTheLogs)
{
    // Clears the mark that an event was already counted in this period; if it stayed set, the
    // count would not rise at all.
    IOBoardDataRW.registerState &= ~REG_CONFIG_EVENT_COUNTED;
    const uint32_t events = Read<uint32_t>(QVRF_ConfigEvent);
    ASSERT_EQ(Write<uint16_t>(QVRF_LogIX, 3), 0);
    struct Case {
        uint16_t field;
        int64_t value;
        uint8_t rc;
    };
    // A log is retained for at most 365, the check state is 0 or 1, and the times must not be
    // negative. The values are 64 bits wide so that one column can hold all of them; each is cast
    // to the width of its field when written.
    const Case cases[] = {
        {QVRF_LogRetain, 366, 113},
        {QVRF_LogRetain, 365, 0},
        {QVRF_LogRetain, 0, 0},
        {QVRF_LogCheckState, 2, 113},
        {QVRF_LogCheckState, 1, 0},
        {QVRF_LogStartTime, -1, 113},
        {QVRF_LogStartTime, 1700000000, 0},
        {QVRF_LogEndTime, int64_t{INT32_MIN}, 113},
        {QVRF_LogEndTime, 1700086400, 0},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so an accepted setting must cause exactly one call and a refused
        // one none.
        Handed.clear();
        const uint8_t rc = c.field == QVRF_LogRetain ? Write<uint16_t>(c.field, static_cast<uint16_t>(c.value))
            : c.field == QVRF_LogCheckState          ? Write<uint8_t>(c.field, static_cast<uint8_t>(c.value))
                                                     : Write<int32_t>(c.field, static_cast<int32_t>(c.value));
        EXPECT_EQ(rc, c.rc) << c.field << " = " << c.value;
        EXPECT_EQ(Handed.size(), c.rc == 0 ? 1u : 0u) << c.field << " = " << c.value;
    }
    // Both 365 and 0 were accepted, and the later one is stored.
    EXPECT_EQ(imagepeek::Peek(LogAt(3) + offsetof(LogDefinitionStructure, retain), "H"), "0");
    EXPECT_EQ(imagepeek::Peek(LogAt(3) + offsetof(LogDefinitionStructure, checked), "B"), "1");
    EXPECT_EQ(imagepeek::Peek(LogAt(3) + offsetof(LogDefinitionStructure, startTime), "i"), "1700000000");
    EXPECT_EQ(imagepeek::Peek(LogAt(3) + offsetof(LogDefinitionStructure, endTime), "i"), "1700086400");
    EXPECT_EQ(SystemDataRW.Log[2].retain, DefaultSystemDataRW.Log[2].retain) << "only the selected log";
    // Five settings were accepted above, yet the count goes up by one only.
    EXPECT_EQ(Read<uint32_t>(QVRF_ConfigEvent), events + 1) << "one configuration event in this period";

    // Without the commit the setting still reaches the logs, but not the file.
    Handed.clear();
    ASSERT_EQ(Write<uint16_t>(QVRF_LogRetain, 90, false), 0);
    EXPECT_EQ(Handed.size(), 1u);
    EXPECT_EQ(imagepeek::Peek(LogAt(3) + offsetof(LogDefinitionStructure, retain), "H"), "0");
}

TEST_F(PseudoNetworkProfile, LogSettingsRefuseTheLogPastTheLastAndADamagedRecord)
{
    EXPECT_EQ(Write<uint16_t>(QVRF_LogIX, 15), 113) << "15 logs, numbered 0-14";
    // Set past the selection field, which refuses 15, so that the range check in the setting
    // itself is reached.
    LogIX = 15;
    EXPECT_EQ(Write<uint16_t>(QVRF_LogRetain, 30), 113);
    // Back to an existing log, so the 50 below comes from the damaged record and not from the
    // selection.
    LogIX = 0;
    SystemDataRW.Header.crcError = 1;
    for (uint16_t field : {QVRF_LogStartTime, QVRF_LogEndTime})
        EXPECT_EQ(Write<int32_t>(field, 5), 50) << field;
    EXPECT_EQ(Write<uint16_t>(QVRF_LogRetain, 30), 50);
    EXPECT_EQ(Write<uint8_t>(QVRF_LogCheckState, 0), 50);
    EXPECT_TRUE(Handed.empty());
}

// --- Smart preset ---------------------------------------------------------------

TEST_F(PseudoNetworkProfile, TheSmartPresetIsThePresetOfTheFirstKindAllowed)
{
    struct Case {
        uint8_t weight, compensation, net, gross;  // 300, 57, 299, 298
        uint16_t target;                           // 0: none allowed
    };
    // The order is mass, then net, then gross. Net also needs a compensation other than 0: the
    // third row allows net but has 0 and falls through to gross, and the fifth is the same without
    // gross, so nothing is left. The first row shows that mass wins although the others are
    // allowed.
    const Case cases[] = {
        {kYes, 0, kYes, kYes, QVRF_MassPreset},
        {kNo, 1, kYes, kYes, QVRF_NetPreset},
        {kNo, 0, kYes, kYes, QVRF_GrossPreset},
        {kNo, 1, kNo, kYes, QVRF_GrossPreset},
        {kNo, 0, kYes, kNo, 0},
        {kNo, 1, kNo, kNo, 0},
    };
    int32_t quantity = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weight " << int(c.weight) << " compensation " << int(c.compensation)
                                        << " net " << int(c.net) << " gross " << int(c.gross));
        ASSERT_EQ(Write<uint8_t>(QVRF_WeightPresetsAllowed, c.weight), 0);
        ASSERT_EQ(Write<uint8_t>(QVRF_CompensationType, c.compensation), 0);
        ASSERT_EQ(Write<uint8_t>(QVRF_NetPresetsAllowed, c.net), 0);
        ASSERT_EQ(Write<uint8_t>(QVRF_GrossPresetsAllowed, c.gross), 0);
        // Taken before the write, so that a row without a target can show that none of the three
        // presets moved.
        const auto presets = std::vector<int32_t>{Read<int32_t>(QVRF_MassPreset), Read<int32_t>(QVRF_NetPreset),
                                                  Read<int32_t>(QVRF_GrossPreset)};
        // A new quantity for each row, 1250, 1500 and so on, so a value left by an earlier row
        // cannot be mistaken for this one.
        quantity += 250;
        if (c.target == 0) {
            EXPECT_EQ(Write<int32_t>(QVRF_SmartPreset, quantity), 115);
            Read<int32_t>(QVRF_SmartPreset, 115);
            EXPECT_EQ(presets,
                      (std::vector<int32_t>{Read<int32_t>(QVRF_MassPreset), Read<int32_t>(QVRF_NetPreset),
                                            Read<int32_t>(QVRF_GrossPreset)}));
            continue;
        }
        EXPECT_EQ(Write<int32_t>(QVRF_SmartPreset, quantity), 0);
        // The quantity is read through the target and through the smart preset, so both directions
        // are shown to use the same field.
        EXPECT_EQ(Read<int32_t>(c.target), quantity);
        EXPECT_EQ(Read<int32_t>(QVRF_SmartPreset), quantity);
        // The preset is the target's, with its own limits.
        EXPECT_EQ(Write<int32_t>(QVRF_SmartPreset, -5), 113);
        EXPECT_EQ(Read<int32_t>(c.target), quantity);
    }
}

// --- Every field of this family answers through an accessor ----------------------

TEST_F(PseudoNetworkProfile, EveryFieldHasItsAccessors)
{
    for (uint16_t field : {QVRF_DisplayedSaleNumber, QVRF_DeliveryQRCode,    QVRF_BrandVersion,
                           QVRF_LinuxOSName,         QVRF_LinuxCodeSpaceCRC, QVRF_SDXCodeSpaceCRC,
                           QVRF_IOCodeSpaceCRC,      QVRF_NumSDXBoards,      QVRF_QVRKxNetRole,
                           QVRF_QVRKxNetNumSlaves,   QVRF_QVRKxNetSlaveNode, QVRF_QVRKxNetSlaveDeviceIX,
                           QVRF_MACAddress,          QVRF_OSVersion,         QVRF_RawDensityTemperature,
                           QVRF_RawDensity,          QVRF_Profile,           QVRF_ProfileHomeField,
                           QVRF_ProfileSetupField,   QVRF_ProfileName,       QVRF_SmartPreset,
                           QVRF_LogStartTime,        QVRF_LogEndTime,        QVRF_LogRetain,
                           QVRF_LogCheckState}) {
        const FieldCatalogueEntry* row = FindCatalogueEntry(field);
        // Stops the test here for a field without a catalogue row, because the next lines use the
        // pointer. They check only that both accessors exist and call neither.
        ASSERT_NE(row, nullptr) << field;
        EXPECT_NE(row->get, nullptr) << field;
        EXPECT_NE(row->set, nullptr) << field;
    }
}

}  // namespace
