// The home, delivery-setup and split-screen field sets on the rig (gui_rig.h):
// which fields the home slots are offered (the fixed ones, then the analog
// ports of the I/O board and the sensor board by their services, the
// delivery tank and the flush total), under which labels; the home slots
// cleared in the records once their field is no longer offered; the fields
// of the delivery-setup prompts; the split display's choices and fonts; the
// I/O board's revision at each first load, from the board simulator.
// Services, names and profile slots are set in the records before the GUI
// starts; what a slot holds is read back from the records.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/qvr_resources.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

// The profile number PrepareRecords selects before it writes any home slot, so the slot texts land
// in this profile and not in whichever one was selected before.
constexpr int32_t CustomProfile = 15;

// The register's home fields that are always offered, in table order; the
// supply voltage (68) only on boards of revision J or later.
const std::vector<int32_t> kFixedBeforeSupply = {65535,
                                                 0,
                                                 94,
                                                 1,
                                                 11,
                                                 2,
                                                 3,
                                                 17,
                                                 18,
                                                 QVRF_SmartPreset,
                                                 192,
                                                 5,
                                                 6,
                                                 401,
                                                 92,
                                                 93,
                                                 13,
                                                 14,
                                                 15,
                                                 70,
                                                 27,
                                                 7,
                                                 20,
                                                 21,
                                                 390,
                                                 61,
                                                 62,
                                                 63,
                                                 65,
                                                 66,
                                                 95,
                                                 96,
                                                 97,
                                                 24,
                                                 36,
                                                 71,
                                                 48,
                                                 4,
                                                 261,
                                                 25,
                                                 22,
                                                 23,
                                                 QVRF_LiveRawdP,
                                                 QVRF_LiveCorrecteddP};
// Kept apart from the first table because field 68 goes between the two: the first holds 44
// entries (0 to 43), so 68 takes index 44 and pushes these six from 44-49 to 45-50.
const std::vector<int32_t> kFixedAfterSupply = {102, 290, 287, 296, 297, 59};

// Builds the expected fixed part of the home list, 51 entries with the supply voltage and 50
// without. The tests compare whole lists against it, so a change in the order of the tables counts
// as a failure just as a missing field does.
std::vector<int32_t> FixedHomeFields(bool revisionJ)
{
    std::vector<int32_t> fields = kFixedBeforeSupply;
    if (revisionJ)
        fields.push_back(68);
    fields.insert(fields.end(), kFixedAfterSupply.begin(), kFixedAfterSupply.end());
    return fields;
}

std::string Utf8(const XString& text) { return EwStringToUtf8(text); }

// Base of the home, setup and split-display cases. A derived class sets the members below in its
// constructor, which googletest runs before SetUp, and PrepareRecords then turns them into
// records. A test that changes a port later writes the record directly and has to call the global
// object's check or update itself before the GUI lists follow.
class HomeFields : public GuiRig {
protected:
    // Both texts go to the records as they stand. Service "0" with an empty name is the default, a
    // port that offers no home field.
    struct Port {
        const char* service;
        const char* name;
    };
    Port io{"0", ""};
    // Indexed from 0 as in the records, while the GUI field names count from 1: sensor[1] is
    // behind GUIF_SondrixLive2 and sensor[3] behind GUIF_SondrixLive4.
    Port sensor[6] = {{"0", ""}, {"0", ""}, {"0", ""}, {"0", ""}, {"0", ""}, {"0", ""}};
    // The tank inventory with two tanks, and line flushing, in use.
    bool tanksAndFlushing = false;
    // The Custom profile's home slots, from slot 0.
    std::vector<const char*> homeSlots;

    // Writes the case's ports, tanks and home slots. The order matters throughout: an index or
    // selection record is written first, and the value written next belongs to the instance it
    // selected. An ASSERT here leaves this method only, so the first refused write skips the rest
    // of the set-up.
    void PrepareRecords() override
    {
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_AnalogPortService, io.service), 0);
        ASSERT_EQ(SetRecord(QVRF_AnalogPortName, io.name), 0);
        for (int j = 0; j < 6; ++j) {
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(j)), 0);
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, sensor[j].service), 0) << "port " << j;
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortName, sensor[j].name), 0) << "port " << j;
        }
        // The loop leaves port 5 selected; the selection goes back to the first port so that the
        // GUI does not start on the last one written.
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, "0"), 0);
        // Cases with this flag expect two more entries at the end of the home list, field 382 and
        // the flush total. Both services get the same text "0" in their activation record.
        if (tanksAndFlushing) {
            for (const char* service : {"11", "16"}) {
                ASSERT_EQ(SetRecord(QVRF_ServiceIX, service), 0);
                ASSERT_EQ(SetRecord(QVRF_ServiceActivated, "0"), 0) << "service " << service;
            }
            ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, "2"), 0);
        }
        ASSERT_EQ(SetRecord(QVRF_Profile, std::to_string(CustomProfile)), 0);
        // Slots beyond the end of homeSlots are not written. Each slot number is selected first,
        // since the home field record holds the value of the selected slot.
        for (size_t slot = 0; slot < homeSlots.size(); ++slot) {
            ASSERT_EQ(SetRecord(QVRF_ProfileHomeFieldIX, std::to_string(slot)), 0);
            ASSERT_EQ(SetRecord(QVRF_ProfileHomeField, homeSlots[slot]), 0) << "slot " << slot;
        }
    }

    // Boots with the I/O board of that revision (a character code), or with
    // no board at all (0).
    void BootWithRevision(char revision)
    {
        // The board must be attached and given its revision before Boot, because the first load
        // reads it. The code goes over as a decimal number: 'J' is sent as "set 356 74".
        if (revision) {
            AttachBoard();
            // A failed ASSERT inside AttachBoard returns from that call only, so it is checked
            // here before the board pointer is used. Callers of BootWithRevision check again for
            // the same reason.
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(board->command("set 356 " + std::to_string(int(revision))), "ok");
        }
        Boot();
    }

    // The offered home fields are the first MaxDynamicHomeFields entries of the device's array.
    // Entries behind that count can be left over from an earlier, longer list, so the array must
    // not be read to its end.
    std::vector<int32_t> Offered()
    {
        return {device->HomeFields.begin(), device->HomeFields.begin() + device->MaxDynamicHomeFields};
    }
    std::string Label(int32_t n) { return Utf8(global->GetQVRField(n)->FieldLabel); }
    std::string ShortLabel(int32_t n) { return Utf8(global->GetQVRField(n)->ShortFieldLabel); }
    // What home slot `slot` holds in the records.
    static std::string Slot(int slot)
    {
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value. The
        // call moves the slot selection in the records and leaves it on the slot asked for.
        EXPECT_EQ(SetRecord(QVRF_ProfileHomeFieldIX, std::to_string(slot)), 0);
        return Record(QVRF_ProfileHomeField);
    }
    // Changes the record only and leaves port j selected. The GUI's home list and slots stay as
    // they were until CheckCustomHomeFields or UpdateCustomHomeFields is called.
    void SetSensorService(int j, const char* service)
    {
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(j)), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, service), 0);
    }
};

// ---- The home candidates ----

struct HomeCase {
    const char* name;
    char revision;  // the I/O board's, 0 for no board (not known)
    const char* ioService;
    const char* ioName;
    bool extras;                // sensor ports 1 and 3, the tanks and line flushing
    // Only what follows the fixed fields, in the order expected: the I/O board's port, the sensor
    // ports, then the tank and the flush total.
    std::vector<int32_t> tail;  // offered after the fixed fields
    // Labels of the offered analog fields: field, label, short label ("-":
    // not looked at).
    std::vector<std::vector<std::string>> labels;
};

// What the extras add. Sensor port 1 with service 11 gives a live value alone, port 3 with service
// 8 gives live and average, and port 5 with service 4 gives nothing. The tank and the flush total
// close the list.
const std::vector<int32_t> kExtras = {GUIF_SondrixLive2, GUIF_SondrixLive4, GUIF_SondrixAverage4, 382, QVRF_FlushTotal};
// Takes the head by value and returns it with the tail appended, so shared lists such as kExtras
// stay unchanged for the next case.
template <class T>
std::vector<T> With(std::vector<T> head, const std::vector<T>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Runs one row of the table: the constructor turns the row into port settings, PrepareRecords
// writes them, and the test boots and compares the offered list, the labels and the choices of the
// slot index.
class HomeCandidates : public HomeFields, public ::testing::WithParamInterface<HomeCase> {
protected:
    HomeCandidates()
    {
        io = {GetParam().ioService, GetParam().ioName};
        if (GetParam().extras) {
            sensor[1] = {"11", "Tank"};
            sensor[3] = {"8", "-"};      // the placeholder: no name
            sensor[5] = {"4", "Gauge"};  // another service: not offered
            tanksAndFlushing = true;
        }
    }
};

// Field numbers are texts here so that a row can be one list of strings; the test converts them
// with stoi. Live values run from 32811 and averages from 32821 by port, so port 3 has 32814 and
// 32824. Having no name, it is labelled "Analog 14", while port 1 takes its name "Tank".
const std::vector<std::vector<std::string>> kExtraLabels = {
    {"32812", "Tank Live", "-"},
    {"32814", "Analog 14 Live", "-"},
    {"32824", "Analog 14 Average", "Analog 14 Avg"},
};

TEST_P(HomeCandidates, FixedFieldsThenThePortsByServiceThenTankAndFlushTotal)
{
    const HomeCase& c = GetParam();
    BootWithRevision(c.revision);
    ASSERT_FALSE(HasFatalFailure());
    // With no board the revision is not known and the register is treated as J or higher, so the
    // supply voltage is offered. Otherwise the letters compare by character code: 'H' (72) is
    // below 'J' (74).
    const bool revisionJ = c.revision == 0 || c.revision >= 'J';
    ASSERT_EQ(device->IsBoardRevJOrHigher, revisionJ);
    // The first load has rebuilt them; a rebuild gives the same.
    const std::vector<int32_t> expected = With(FixedHomeFields(revisionJ), c.tail);
    EXPECT_EQ(Offered(), expected);
    global->UpdateCustomHomeFields();
    EXPECT_EQ(Offered(), expected);
    for (const auto& l : c.labels) {
        const int32_t n = std::stoi(l[0]);
        EXPECT_EQ(Label(n), l[1]) << n;
        if (l[2] != "-") {
            EXPECT_EQ(ShortLabel(n), l[2]) << n;
        }
    }
    // The home slot index offers their labels, the empty choice first.
    QVRFields::QVRField& choices = *global->GetQVRField(QVRF_ProfileHomeFieldIX);
    // The choice list must match the offered list entry for entry, since a position in one is used
    // as the position in the other. LevelSensor, for example, has 51 fixed fields, 321 and five
    // extras, so 57 choices.
    ASSERT_EQ(choices.ListSize, int32_t(expected.size()));
    ASSERT_EQ(choices.ActiveListSize, int32_t(expected.size()));
    EXPECT_EQ(Utf8(choices.ListItems[0]), "");
    // Starts at 1 because entry 0 is 65535, the empty choice, which was checked above and is not
    // looked up as a field.
    for (size_t i = 1; i < expected.size(); ++i) {
        EXPECT_EQ(choices.ListItems[int32_t(i)], global->GetQVRField(expected[i])->FieldLabel) << i;
        EXPECT_EQ(choices.ActiveListItems[int32_t(i)], choices.ListItems[int32_t(i)]) << i;
    }
}

// On the I/O board's port, service 11 offers 321 alone, services 8 and 4 offer 321 and 322, and
// service 0 offers neither even when a name is set. RevisionH has the same port settings as
// RevisionJ, yet both fields are missing: below J the port is not offered at all.
INSTANTIATE_TEST_SUITE_P(
    Table, HomeCandidates,
    ::testing::Values(HomeCase{"LevelSensor", 0, "11", "Level", true, With<int32_t>({321}, kExtras),
                               With<std::vector<std::string>>({{"321", "Level Live", "-"}}, kExtraLabels)},
                      HomeCase{"WaterSensor", 0, "8", "", true, With<int32_t>({321, 322}, kExtras),
                               With<std::vector<std::string>>({{"321", "Analog Live", "-"},
                                                               {"322", "Analog Average", "Analog Avg"}},
                                                              kExtraLabels)},
                      HomeCase{"NoService", 0, "0", "Level", true, kExtras, kExtraLabels},
                      HomeCase{"OtherService", 0, "4", "Gauge", false, {321, 322}, {}},
                      HomeCase{"NothingInUse", 0, "0", "", false, {}, {}},
                      HomeCase{"RevisionJ",
                               'J',
                               "8",
                               "Probe",
                               true,
                               With<int32_t>({321, 322}, kExtras),
                               {{"321", "Probe Live", "-"}, {"322", "Probe Average", "Probe Avg"}}},
                      HomeCase{"RevisionH", 'H', "8", "Probe", true, kExtras, kExtraLabels}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- Clearing home slots ----

class HomeSlots : public HomeFields {
protected:
    HomeSlots()
    {
        // Both ports have service 8, so live and average are offered for each and every slot below
        // starts out valid. Slots 0 and 2 hold the sensor port's live and average, 3 and 4 the I/O
        // port's, slot 1 a fixed field and slot 5 the empty choice.
        io = {"8", "Probe"};
        sensor[0] = {"8", "Sump"};
        homeSlots = {"32811", "4", "32821", "321", "322", "65535"};
    }
};

TEST_F(HomeSlots, ASlotIsClearedOnceItsPortLosesItsServiceAFixedFieldNever)
{
    Boot();
    // Every field offered: the first load cleared nothing.
    for (auto [slot, held] : std::vector<std::pair<int, std::string>>{
             {0, "32811"}, {1, "4"}, {2, "32821"}, {3, "321"}, {4, "322"}, {5, "65535"}})
        EXPECT_EQ(Slot(slot), held) << "slot " << slot;

    // A level sensor keeps the live value only.
    SetSensorService(0, "11");
    ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "11"), 0);
    // With service 11 the averages are no longer offered, so slots 2 (32821) and 4 (322) become
    // 65535 while the live values in 0 and 3 stay.
    global->CheckCustomHomeFields();
    for (auto [slot, held] : std::vector<std::pair<int, std::string>>{
             {0, "32811"}, {1, "4"}, {2, "65535"}, {3, "321"}, {4, "65535"}, {5, "65535"}})
        EXPECT_EQ(Slot(slot), held) << "slot " << slot;

    // Then no service at all.
    SetSensorService(0, "0");
    ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "0"), 0);
    global->CheckCustomHomeFields();
    for (auto [slot, held] : std::vector<std::pair<int, std::string>>{
             {0, "65535"}, {1, "4"}, {2, "65535"}, {3, "65535"}, {4, "65535"}, {5, "65535"}})
        EXPECT_EQ(Slot(slot), held) << "slot " << slot;
}

// A port that cannot be read must not cost the user a slot: a failed read says nothing about the
// service, and a cleared slot would not come back when the record is readable again.
TEST_F(HomeSlots, UnreadablePortsClearNothingAndKeepTheCopies)
{
    Boot();
    // The GUI's copy must hold the old service before the record changes, otherwise the check
    // after the failed read would prove nothing.
    ASSERT_EQ(Shown(QVRF_AnalogPortService), "8");
    // Neither port serves any more, but neither can be read.
    SetSensorService(0, "0");
    ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "0"), 0);
    GuiRig::MarkDamaged(IOBoardDataWM.Header, true);
    GuiRig::MarkDamaged(SDXDataWM.Header, true);
    uint8_t rc = 0;
    (void)Record(QVRF_SDXAnalogPortService, &rc);
    // Makes sure the damage mark has its effect. If the read still succeeded, the check below
    // would see service 0 and clear the slots for a valid reason.
    ASSERT_EQ(rc, 50);
    (void)Record(QVRF_AnalogPortService, &rc);
    ASSERT_EQ(rc, 50);
    global->CheckCustomHomeFields();
    // The I/O board's port as its copy says; the sensor port left out.
    EXPECT_EQ(Shown(QVRF_AnalogPortService), "8");
    // The offered list and the slots differ here on purpose: the sensor port's fields are missing
    // from the list, yet slots 0 and 2 still hold 32811 and 32821 afterwards.
    EXPECT_EQ(Offered(), With<int32_t>(FixedHomeFields(true), {321, 322}));
    EXPECT_EQ(Label(321), "Probe Live");
    EXPECT_EQ(Label(GUIF_SondrixLive1), "");
    GuiRig::MarkDamaged(IOBoardDataWM.Header, false);
    GuiRig::MarkDamaged(SDXDataWM.Header, false);
    for (auto [slot, held] :
         std::vector<std::pair<int, std::string>>{{0, "32811"}, {1, "4"}, {2, "32821"}, {3, "321"}, {4, "322"}})
        EXPECT_EQ(Slot(slot), held) << "slot " << slot;

    // Readable again, they go.
    global->CheckCustomHomeFields();
    // The service is now really read as 0 on both ports, so the four analog slots are cleared.
    // Slot 1 holds fixed field 4 and stays.
    for (int slot : {0, 2, 3, 4})
        EXPECT_EQ(Slot(slot), "65535") << "slot " << slot;
    EXPECT_EQ(Slot(1), "4");
}

// GetCustomHomeField first writes the slot selection and then reads the field. When the selection
// is refused the old slot is still selected, so a read would return the wrong slot's value.
TEST_F(HomeSlots, ASlotIsReadAfterItsSelectionAndARefusedSelectionReadsNothing)
{
    Boot();
    XPtr<QVRFields::QVRReturnInfo> held = global->GetCustomHomeField(u"2", QVRF_ProfileHomeField);
    EXPECT_EQ(held->ReturnCode, 0);
    EXPECT_EQ(Utf8(held->FieldValue), "32821");
    EXPECT_EQ(Record(QVRF_ProfileHomeFieldIX), "2");
    held = global->GetCustomHomeField(u"12", QVRF_ProfileHomeField);
    // Slot 12 is refused with 113 and slot 2 stays selected. The text must be empty; "32821" here
    // would mean that slot 2 had been read in place of 12.
    EXPECT_EQ(held->ReturnCode, 113);
    EXPECT_EQ(Utf8(held->FieldValue), "");
    EXPECT_EQ(Record(QVRF_ProfileHomeFieldIX), "2");
    held = global->GetCustomDelivSetupField(u"24", QVRF_ProfileSetupField);
    EXPECT_EQ(held->ReturnCode, 113);
    EXPECT_EQ(Utf8(held->FieldValue), "");
}

// ---- Look-ups ----

TEST_F(HomeSlots, LookUpsFindOnlyTheOfferedEntries)
{
    Boot();
    const std::vector<int32_t> offered = Offered();
    const int32_t at321 = global->FindCustomHomeArrayIndex(321);
    // The look-up returns 0 both for the empty choice and for a field it does not find, so a real
    // hit has to be greater than 0. Here 321 follows the 51 fixed fields, at index 51.
    ASSERT_GT(at321, 0);
    EXPECT_EQ(offered[size_t(at321)], 321);
    // Index 37 holds for both kinds of board, because field 4 stands before the place where 68 is
    // inserted.
    EXPECT_EQ(global->FindCustomHomeArrayIndex(4), 37);
    EXPECT_EQ(global->FindCustomHomeArrayIndex(65535), 0);
    EXPECT_EQ(global->FindCustomHomeArrayIndex(12345), 0);
    // Without a service the port's entries are no longer offered, though
    // they stay behind the offered ones.
    SetSensorService(0, "0");
    ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "0"), 0);
    global->UpdateCustomHomeFields();
    // Shows that 321 is still in the array, right behind the last offered entry. The look-up must
    // therefore stop at MaxDynamicHomeFields; a search of the whole array would find it.
    ASSERT_EQ(device->HomeFields[size_t(device->MaxDynamicHomeFields)], 321);
    EXPECT_EQ(global->FindCustomHomeArrayIndex(321), 0);
    EXPECT_EQ(global->FindCustomHomeArrayIndex(GUIF_SondrixLive1), 0);

    EXPECT_EQ(global->FindCustomSetupArrayIndex(423), 19);
    EXPECT_EQ(global->FindCustomSetupArrayIndex(5), 6);
    EXPECT_EQ(global->FindSplitScreenArrayIndex(97), 1);
    EXPECT_EQ(global->FindSplitScreenArrayIndex(4), 2);
    // Both values are planted just past the entries in use, index 3 behind the three split choices
    // and index 20 behind setup entry 19, so a search that runs one too far would return 3 or 20
    // instead of 0.
    device->SplitScreenFields[3] = 5;
    device->SetupFields[20] = 7;
    EXPECT_EQ(global->FindSplitScreenArrayIndex(5), 0);
    EXPECT_EQ(global->FindCustomSetupArrayIndex(7), 0);
}

// ---- The delivery-setup prompts ----

struct SetupCase {
    const char* name;
    std::vector<const char*> kFactors;  // products 0.. in the records
    int currentProduct;
    std::vector<uint16_t> sequence;
};

// Checks the list of prompts built from the setup slots: empty slots are skipped, slot order is
// kept, and product field 0 is left out when the current product is the only one with a K-factor.
class SetupSequence : public HomeFields, public ::testing::WithParamInterface<SetupCase> {
protected:
    // A product change tells the I/O board, so the board is attached.
    void SetProducts()
    {
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        const SetupCase& c = GetParam();
        // The K-factor record belongs to the selected product, so each product is selected before
        // its factor is written. The selection after the loop sets the current product and has to
        // come last.
        for (size_t p = 0; p < c.kFactors.size(); ++p) {
            ASSERT_EQ(SetRecord(QVRF_ProductNumber, std::to_string(p)), 0);
            ASSERT_EQ(SetRecord(QVRF_kFactor, c.kFactors[p]), 0) << "product " << p;
        }
        ASSERT_EQ(SetRecord(QVRF_ProductNumber, std::to_string(c.currentProduct)), 0);
    }
    void PrepareRecords() override
    {
        // The base goes first because it selects the Custom profile; the setup slots written below
        // belong to the selected profile.
        HomeFields::PrepareRecords();
        // Slots 0-5: the product, none, the preset, none, the sale number,
        // the price; the others none.
        const char* slots[] = {"0", "65535", "5", "65535", "261", "61"};
        for (int slot = 0; slot < 6; ++slot) {
            ASSERT_EQ(SetRecord(QVRF_ProfileSetupFieldIX, std::to_string(slot)), 0);
            ASSERT_EQ(SetRecord(QVRF_ProfileSetupField, slots[slot]), 0) << "slot " << slot;
        }
    }
};

TEST_P(SetupSequence, HoldsTheSlotsFieldsInOrderAndTheProductOnlyWhenThereIsAChoice)
{
    const SetupCase& c = GetParam();
    SetProducts();
    ASSERT_FALSE(HasFatalFailure());
    Boot();
    // All four fields are made inactive first, so one found active afterwards was made so by the
    // call under test and not by the boot.
    for (int32_t n : {0, 5, 261, 61})
        global->GetQVRField(n)->OnSetIsActive(false);
    global->PopulateActiveDelivSetupFieldArray();
    std::vector<uint16_t> sequence(device->ActiveDelivSetupFieldArray.begin(),
                                   device->ActiveDelivSetupFieldArray.begin() + device->NumActiveDelivSetupFields);
    EXPECT_EQ(sequence, c.sequence);
    for (int32_t n : {0, 5, 261, 61}) {
        const bool listed = std::find(sequence.begin(), sequence.end(), uint16_t(n)) != sequence.end();
        EXPECT_EQ(global->GetQVRField(n)->IsActive, listed) << n;
    }
    // Again: the same, not appended.
    global->PopulateActiveDelivSetupFieldArray();
    EXPECT_EQ(device->NumActiveDelivSetupFields, int32_t(c.sequence.size()));
}

// Product 1 has K-factor 0 in the first and third rows. With product 0 current there is nothing to
// choose and field 0 drops out; with product 1 current the prompt stays, so that the calibrated
// product can be picked.
INSTANTIATE_TEST_SUITE_P(Table, SetupSequence,
                         ::testing::Values(SetupCase{"OneCalibratedProduct", {"1000", "0"}, 0, {5, 261, 61}},
                                           SetupCase{"TwoCalibratedProducts", {"1000", "2000"}, 0, {0, 5, 261, 61}},
                                           SetupCase{"CurrentProductNotCalibrated", {"1000", "0"}, 1, {0, 5, 261, 61}}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- The split delivery display ----

TEST_F(HomeFields, SplitDisplayChoicesAreNoneThenTheFieldsLabels)
{
    Boot();
    QVRFields::QVRField& choices = *global->GetQVRField(QVRF_SplitScreenDataDisplay);
    // Clears the size left by the boot, so that the 3 below can only come from this call.
    choices.ListSize = 0;
    global->PopulateSplitScreenFields();
    ASSERT_EQ(choices.ListSize, 3);
    ASSERT_EQ(choices.ActiveListSize, 3);
    EXPECT_EQ(Utf8(choices.ListItems[0]), "None");
    EXPECT_EQ(choices.ListItems[1], global->GetQVRField(QVRF_TotalPrice)->FieldLabel);
    EXPECT_EQ(choices.ListItems[2], global->GetQVRField(QVRF_FlowRate)->FieldLabel);
    EXPECT_FALSE(choices.ListItems[2].empty());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(choices.ActiveListItems[i], choices.ListItems[i]) << i;
}

TEST_F(HomeFields, SplitDisplayFontByLengthWithoutTheDecimalMark)
{
    Boot();
    using QVRResources::FontDelivDataM;
    using QVRResources::FontDelivDataS;
    using QVRResources::FontDelivDataXS;
    using QVRResources::FontDelivDataXXS;
    using QVRResources::FontDelivDataXXXS;
    // Fonts are compared by address, so each row names the very object the global object must
    // return and not one that merely looks the same.
    struct Case {
        const char* quantity;
        bool medium, full;
        Resources::Font* font;
    };
    // Each limit is the greatest number of digits for its font, from M down to XXS, and anything
    // longer gets XXXS. "1234.56" on the narrow display shows that the mark is not counted: six
    // digits give S, seven characters would give XS. "1234567890." likewise stays XXS with ten.
    const Case cases[] = {
        // Six digits and a mark count six.
        {"1234.56", false, true, &FontDelivDataM()},
        {"1234.56", true, false, &FontDelivDataM()},
        {"1234.56", false, false, &FontDelivDataS()},
        {"1234567", false, false, &FontDelivDataXS()},
        // The full display: 9, 11, 13, 17; full wins over medium.
        {"123456789", true, true, &FontDelivDataM()},
        {"1234567890", false, true, &FontDelivDataS()},
        {"12345678901", false, true, &FontDelivDataS()},
        {"123456789012", false, true, &FontDelivDataXS()},
        {"1234567890123", false, true, &FontDelivDataXS()},
        {"12345678901234", false, true, &FontDelivDataXXS()},
        {"12345678901234567", false, true, &FontDelivDataXXS()},
        {"123456789012345678", false, true, &FontDelivDataXXXS()},
        // Medium: 7, 9, 10, 14.
        {"1234567", true, false, &FontDelivDataM()},
        {"12345678", true, false, &FontDelivDataS()},
        {"123456789", true, false, &FontDelivDataS()},
        {"1234567890", true, false, &FontDelivDataXS()},
        {"12345678901", true, false, &FontDelivDataXXS()},
        {"12345678901234", true, false, &FontDelivDataXXS()},
        {"123456789012345", true, false, &FontDelivDataXXXS()},
        // Neither: 5, 6, 7, 10.
        {"", false, false, &FontDelivDataM()},
        {"12345", false, false, &FontDelivDataM()},
        {"123456", false, false, &FontDelivDataS()},
        {"12345678", false, false, &FontDelivDataXXS()},
        {"1234567890", false, false, &FontDelivDataXXS()},
        {"12345678901", false, false, &FontDelivDataXXXS()},
        {"1234567890.", false, false, &FontDelivDataXXS()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(global->GetSplitDeliveryFontSize(EwNewStringUtf8(c.quantity), c.medium, c.full), c.font)
            << c.quantity << " medium " << c.medium << " full " << c.full;
}

// ---- The I/O board's revision ----

TEST_F(HomeFields, EachFirstLoadTakesTheBoardsRevision)
{
    BootWithRevision('J');
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Shown(QVRF_IOBoardHardwareRev), std::to_string('J'));
    EXPECT_TRUE(device->IsBoardRevJOrHigher);
    // Revision, then what the load makes of it. 0: none given.
    const std::vector<std::pair<int, bool>> revisions = {{'H', false}, {'Z', true},  {'I', false},
                                                         {0, true},    {'A', false}, {'J', true}};
    // The expected result flips at every step, starting from true for the 'J' of the boot, so a
    // load that kept the earlier revision's result would fail at once. Code 0 counts as J or
    // higher, as with no board.
    for (auto [revision, jOrHigher] : revisions) {
        ASSERT_EQ(board->command("set 356 " + std::to_string(revision)), "ok");
        device->ReInitialize();
        EXPECT_EQ(Shown(QVRF_IOBoardHardwareRev), std::to_string(revision));
        EXPECT_EQ(device->IsBoardRevJOrHigher, jOrHigher) << revision;
        // The fixed home fields follow it.
        const std::vector<int32_t> fixed = FixedHomeFields(jOrHigher);
        // The total goes beyond the fixed fields by four on J or higher and by two below it: 51 +
        // 4 = 55 against 50 + 2 = 52.
        EXPECT_EQ(device->MaxHomeFields, int32_t(fixed.size() + (jOrHigher ? 4 : 2))) << revision;
    }
}

}  // namespace
}  // namespace guitest
