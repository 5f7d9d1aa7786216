// The port and service accessors of the global object on the rig (gui_rig.h):
// a port and its service read into the field objects, one port field written
// under the port's service, a port's settings kept and put back, the service
// pickers' lists over the service records, the translation between stored
// option indexes and offered positions, and the network ports' checks.
// What is stored is judged in the records (Record), in the saved image's
// bytes, and by fields_tool, which starts the records afresh from the saved
// image in the case's root.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "fields/records/record_image.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "tests/gui/global/gui_rig.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

// The port fields as the port pages show them, and all that a port stores.
constexpr int32_t kPortCopies[] = {QVRF_Service, QVRF_ServiceName, QVRF_Timeout,  QVRF_Baud,
                                   QVRF_Retries, QVRF_Type,        QVRF_WiFiPort, QVRF_ServicePortSettings};
// Unlike the list above, this one has the transmit enable and leaves out the service name and port
// settings, which come from the service's record. PortTable reads these seven for each port, so a
// write that touches another field or port shows up there.
constexpr int32_t kPortFields[] = {QVRF_Service, QVRF_Type,     QVRF_Baud,    QVRF_Timeout,
                                   QVRF_Retries, QVRF_TxEnable, QVRF_WiFiPort};

// The six service pickers.
constexpr int32_t Serial = GUIF_PsuedoServices, Bluetooth = GUIF_PsuedoBluetoothServices,
                  Wifi = GUIF_PsuedoWifiServices, Ethernet = GUIF_PsuedoEthernetServices,
                  Analog = GUIF_PsuedoAnalogServiceType, SDXAnalog = GUIF_PsuedoSDXAnalogServiceType;
// The order has no meaning to the cases, but each picker's list is built into the same array of
// the global object, so a loop over these has to use one list before asking for the next.
constexpr int32_t kPickers[] = {Serial, Bluetooth, Wifi, Ethernet, Analog, SDXAnalog};

// Three views of a value are kept apart here: Shown gives the text in the GUI's field object,
// Record the live record, and Stored or Changes what the saved image holds. Port and service
// fields belong to whichever instance QVRF_PortNumber or QVRF_ServiceIX selects, and many helpers
// and accessors move that selection, so a case selects again before it uses Record or SetRecord on
// such a field.
class PortAccessors : public GuiRig {
protected:
    // Gives a service record a type and an activation (0 Yes, 1 No), through the
    // live record as the register's own code changes it.
    static void SetService(int service, uint8_t type, uint8_t activated)
    {
        // UpdateService takes no index, so the instance has to be selected before the record is
        // changed. A failed ASSERT here leaves this helper only; the calling case runs on.
        ASSERT_EQ(SetRecord(QVRF_ServiceIX, std::to_string(service)), 0);
        // The lock is held until the function returns, so both assignments and the update are one
        // step to other code that takes DBmutex.
        std::lock_guard lock(DBmutex);
        ::Service.type = type;
        ::Service.activated = activated;
        ASSERT_EQ(UpdateService(), 0) << "service " << service;
    }
    void PrepareRecords() override
    {
        // Port 2: Tank Inventory with line settings of its own; port 1 QVP
        // with its own time-out and TCP port; the network ports free.
        ASSERT_EQ(SetRecord(QVRF_PortNumber, "2"), 0);
        // The service goes in before the line settings because a service change brings a line of
        // its own: in the put-back case below, 777 becomes 400 when port 1 gets service 11.
        // Written first, the 950 could be lost in the same way.
        ASSERT_EQ(SetRecord(QVRF_Service, "11"), 0);
        ASSERT_EQ(SetRecord(QVRF_Timeout, "950"), 0);
        ASSERT_EQ(SetRecord(QVRF_Retries, "4"), 0);
        ASSERT_EQ(SetRecord(QVRF_TxEnable, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_WiFiPort, "4001"), 0);
        // Port 1's service is not set here. The cases expect 3 (QVP) from the records as the rig
        // starts them.
        ASSERT_EQ(SetRecord(QVRF_PortNumber, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_Timeout, "777"), 0);
        ASSERT_EQ(SetRecord(QVRF_Retries, "5"), 0);
        ASSERT_EQ(SetRecord(QVRF_WiFiPort, "5020"), 0);
        // In the network cases 5 answers as Bluetooth, 6 and 7 as WiFi, 8 and 9 as Ethernet. The
        // loop leaves port 9 selected.
        for (int port : {5, 6, 7, 8, 9}) {
            ASSERT_EQ(SetRecord(QVRF_PortNumber, std::to_string(port)), 0);
            ASSERT_EQ(SetRecord(QVRF_Service, "0"), 0);
        }
    }

    // The image saved to flash, as the register saves it, and its bytes.
    std::string SavedImage()
    {
        // The save has to come first: the file holds the records as of the last save, not the live
        // ones.
        WriteCalibrationData(0);
        return qvtest::read_file(records->at("/var/ramdisk-backup/QVRKxCal.bin"));
    }
    // Where two saved images differ in the stored records (the shadows of
    // the active instances after them are working copies): "" when they do
    // not, else the count and the first few offsets.
    static std::string Changes(const std::string& before, const std::string& after)
    {
        // Both images are indexed with one bound below, so unequal lengths have to be reported
        // before the loop.
        if (before.size() != after.size())
            return "sizes " + std::to_string(before.size()) + " and " + std::to_string(after.size());
        // An image that ends before the shadows is compared to its end instead of being read past
        // it.
        const size_t end = std::min(before.size(), offsetof(RecordImageStructure, ShadowCalibrationDataRO));
        size_t count = 0;
        std::string where;
        // The counter goes up for each differing byte, but just the first eight offsets are added
        // to the text. Ten bytes changed from offset 100 on give "10 bytes, at 100 101 102 103 104
        // 105 106 107".
        for (size_t i = 0; i < end; ++i)
            if (before[i] != after[i] && count++ < 8)
                where += " " + std::to_string(i);
        return count == 0 ? std::string() : std::to_string(count) + " bytes, at" + where;
    }
    // A field of one instance as a later start of the records reads it from
    // the saved image: fields_tool's "<rc> <text>".
    std::string Stored(int32_t field, int32_t indexField, int index)
    {
        // fields_tool is a process of its own and sees nothing of this one's live records, so they
        // are saved before it runs.
        WriteCalibrationData(0);
        const std::string tool = qvtest::binary_dir() + "/tests/fields/access/fields_tool";
        std::string out = qvtest::run_capture(tool + " get " + std::to_string(field) + " " + std::to_string(indexField)
                                              + " " + std::to_string(index));
        // Without its line end the answer compares directly with a text such as "0 1234", return
        // code 0 and value 1234.
        if (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }
    // Every port's stored fields, read in this process (moves the port
    // selection).
    std::vector<std::string> PortTable()
    {
        // Ten ports with seven fields give 70 entries in a fixed order, so two tables can be
        // compared entry by entry. Port 9 is left selected.
        std::vector<std::string> table;
        for (int port = 0; port < 10; ++port) {
            // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and do not
            // compile in a function that returns one.
            EXPECT_EQ(SetRecord(QVRF_PortNumber, std::to_string(port)), 0);
            for (int32_t field : kPortFields)
                table.push_back(std::to_string(port) + "/" + std::to_string(field) + "=" + Record(uint16_t(field)));
        }
        return table;
    }
    // Writes the GUI's copies and not the records. Cases put a marker text in them and then see
    // which copies a read replaced. It needs the global object, so Boot comes first.
    void Fill(std::initializer_list<int32_t> fields, const std::string& text)
    {
        for (int32_t field : fields)
            global->GetQVRField(field)->OnSetFieldValue(EwNewStringUtf8(text));
    }
    std::vector<std::string> Offered(int32_t picker)
    {
        // The call both builds the list and returns its length. The array is shared by the
        // pickers, so the texts are copied out here, up to that length.
        const int32_t count = global->GetActiveServicesArray(picker);
        std::vector<std::string> list;
        for (int32_t i = 0; i < count; ++i)
            list.push_back(EwStringToUtf8(global->ActiveServiceListItems[size_t(i)]));
        return list;
    }
};

// ---- Reading a port ----

TEST_F(PortAccessors, ReadingAPortFillsItsCopiesButNotItsTransmitEnable)
{
    Boot();
    // No port value reads "x", so a copy that still shows it afterwards was not read. The transmit
    // enable is marked too, as the one expected to keep it.
    Fill({QVRF_Service, QVRF_ServiceName, QVRF_Timeout, QVRF_Baud, QVRF_Retries, QVRF_Type, QVRF_WiFiPort,
          QVRF_ServicePortSettings, QVRF_TxEnable},
         "x");
    global->ReadPortParams(u"2");
    EXPECT_EQ(Record(QVRF_PortNumber), "2");
    EXPECT_EQ(Record(QVRF_ServiceIX), "11") << "the port's service is selected";
    EXPECT_EQ(Shown(QVRF_Service), "11");
    EXPECT_EQ(Shown(QVRF_ServiceName), "Tank Inventory");
    EXPECT_EQ(Shown(QVRF_Timeout), "950");
    EXPECT_EQ(Shown(QVRF_Retries), "4");
    EXPECT_EQ(Shown(QVRF_WiFiPort), "4001");
    EXPECT_EQ(Shown(QVRF_ServicePortSettings), "23") << "service 11's record";
    EXPECT_EQ(Shown(QVRF_Baud), Record(QVRF_Baud));
    EXPECT_EQ(Shown(QVRF_Type), Record(QVRF_Type));
    EXPECT_EQ(Record(QVRF_TxEnable), "1");
    EXPECT_EQ(Shown(QVRF_TxEnable), "x") << "the transmit-enable copy is not read";

    // Another port replaces every copy.
    global->ReadPortParams(u"1");
    EXPECT_EQ(Shown(QVRF_Service), "3");
    EXPECT_EQ(Shown(QVRF_ServiceName), "QVP");
    EXPECT_EQ(Shown(QVRF_Timeout), "777");
    EXPECT_EQ(Shown(QVRF_WiFiPort), "5020");
    EXPECT_EQ(Shown(QVRF_ServicePortSettings), "7");
}

TEST_F(PortAccessors, APortThatCannotBeSelectedLeavesEveryCopy)
{
    Boot();
    global->ReadPortParams(u"2");
    Fill({QVRF_Service, QVRF_ServiceName, QVRF_Timeout, QVRF_Baud, QVRF_Retries, QVRF_Type, QVRF_WiFiPort,
          QVRF_ServicePortSettings},
         "kept");
    // Port 2 stays selected when 12 is refused. A read that went on regardless would fill the
    // copies with port 2's values, and "kept" would be gone.
    global->ReadPortParams(u"12");
    for (int32_t field : kPortCopies)
        EXPECT_EQ(Shown(field), "kept") << field;
    EXPECT_EQ(Record(QVRF_PortNumber), "2");
}

TEST_F(PortAccessors, ADamagedPortTableReturnsItsCodeAndTheCopiesKeepTheirText)
{
    Boot();
    global->ReadPortParams(u"2");
    // Taken while the records are whole, as the reference for the comparison at the end of the
    // case.
    const std::string before = SavedImage();
    Fill({QVRF_Service, QVRF_ServiceName, QVRF_Timeout, QVRF_Baud, QVRF_Retries, QVRF_Type, QVRF_WiFiPort,
          QVRF_ServicePortSettings},
         "kept");
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.Header.crcError = 1;
    }
    global->ReadPortParams(u"1");
    for (int32_t field : kPortCopies)
        EXPECT_EQ(Shown(field), "kept") << field;
    // 50 is the code of a damaged record, and the write passes it on to its caller instead of
    // storing 900.
    EXPECT_EQ(global->WritePortParam(u"1", QVRF_Timeout, u"900"), 50);
    EXPECT_FALSE(global->IsBluetoothSetup());
    {
        std::lock_guard lock(DBmutex);
        // Cleared before the second save, so that the flag itself cannot count as a difference
        // between the images.
        SystemDataRW.Header.crcError = 0;
    }
    EXPECT_EQ(Changes(before, SavedImage()), "") << "nothing was written";
}

TEST_F(PortAccessors, ADamagedServiceRecordLeavesTheServiceCopies)
{
    Boot();
    global->ReadServiceParams(u"3");
    EXPECT_EQ(Shown(QVRF_ServiceName), "QVP");
    EXPECT_EQ(Shown(QVRF_ServiceActivated), "0");
    // The mark is on service 5's own stored record, so 5 can still be selected while its fields
    // cannot be read. The copies therefore keep service 3's texts until the whole record of
    // service 4 is read.
    NVSRAM.Service[5].record.Header.crcError = 1;
    global->ReadServiceParams(u"5");
    EXPECT_EQ(Record(QVRF_ServiceIX), "5");
    EXPECT_EQ(Shown(QVRF_ServiceName), "QVP");
    EXPECT_EQ(Shown(QVRF_ServiceActivated), "0");
    global->ReadServiceParams(u"4");
    EXPECT_EQ(Shown(QVRF_ServiceName), "dP Gauge");
    EXPECT_EQ(Shown(QVRF_ServiceType), "1");
    EXPECT_EQ(Shown(QVRF_ServiceActivated), "1");
}

// ---- Writing a port field ----

TEST_F(PortAccessors, AFieldIsWrittenToThePortNamedOnly)
{
    Boot();
    // Reading the table leaves port 9 selected, so the write below reaches port 3 only if it
    // selects that port itself.
    const std::vector<std::string> before = PortTable();
    EXPECT_EQ(global->WritePortParam(u"3", QVRF_Timeout, u"1234"), 0);
    EXPECT_EQ(Record(QVRF_PortNumber), "3");
    EXPECT_EQ(Stored(QVRF_Timeout, QVRF_PortNumber, 3), "0 1234");
    std::vector<std::string> after = PortTable();
    ASSERT_EQ(after.size(), before.size());
    // Each differing entry adds one. A total of 1 out of 70 means that no other port and no other
    // field of port 3 moved.
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i)
        changed += after[i] != before[i];
    EXPECT_EQ(changed, 1);
}

TEST_F(PortAccessors, APortPastTheTableWritesNothingAndLeavesTheLastPort)
{
    Boot();
    // Port 7 is selected on purpose: a write that ignored the refused selection of port 12 would
    // land there. That is why port 7's stored service and time-out are read back at the end.
    global->ReadPortParams(u"7");
    const std::string before = SavedImage();
    EXPECT_EQ(global->WritePortParam(u"12", QVRF_Timeout, u"900"), 113);
    EXPECT_EQ(global->WritePortParam(u"12", QVRF_Service, u"2"), 113);
    EXPECT_EQ(Record(QVRF_PortNumber), "7") << "port 7 stays selected";
    EXPECT_EQ(Changes(before, SavedImage()), "");
    EXPECT_EQ(Stored(QVRF_Service, QVRF_PortNumber, 7), "0 0");
    EXPECT_EQ(Stored(QVRF_Timeout, QVRF_PortNumber, 7), "0 700");
}

TEST_F(PortAccessors, AValueThePortRefusesReturnsItsCode)
{
    Boot();
    const std::string before = SavedImage();
    EXPECT_EQ(global->WritePortParam(u"1", QVRF_Service, u"17"), 113);
    EXPECT_EQ(global->WritePortParam(u"4", QVRF_Baud, u"3"), 113) << "the boards' port runs at 115200 only";
    EXPECT_EQ(Changes(before, SavedImage()), "");
}

TEST_F(PortAccessors, WithTheSealClosedAPortTimeOutIsRefused)
{
    Boot();
    const std::string before = SavedImage();
    // Level 2 stands for the closed seal, level 3 for the open one. The same 1500 is accepted
    // further down, so the refusal comes from the level and not from the value.
    RigRecords::securityLevel = 2;
    EXPECT_EQ(global->WritePortParam(u"2", QVRF_Timeout, u"1500"), 35);
    EXPECT_EQ(global->WritePortParam(u"2", QVRF_Service, u"3"), 35);
    EXPECT_EQ(Changes(before, SavedImage()), "");
    RigRecords::securityLevel = 3;
    EXPECT_EQ(global->WritePortParam(u"2", QVRF_Timeout, u"1500"), 0);
    EXPECT_EQ(Stored(QVRF_Timeout, QVRF_PortNumber, 2), "0 1500");
}

TEST_F(PortAccessors, TheSettingsCopyFollowsTheServiceShown)
{
    Boot();
    struct Case {
        const char16_t* service;
        std::string settings;
    };
    // Services 5 and above leave the copy as it was.
    const Case cases[] = {{u"2", "1"}, {u"3", "7"}, {u"0", "0"}, {u"4", "1"}, {u"1", "7"}, {u"5", "7"}, {u"11", "7"}};
    // The order of the cases matters, as they all write port 3 in turn. The "7" expected for
    // services 5 and 11 is what service 1 left; placed right after service 4 they would show "1".
    for (const Case& c : cases) {
        SCOPED_TRACE(EwStringToUtf8(c.service));
        ASSERT_EQ(global->WritePortParam(u"3", QVRF_Service, c.service), 0);
        EXPECT_EQ(Shown(QVRF_Service), EwStringToUtf8(c.service));
        EXPECT_EQ(Shown(QVRF_ServicePortSettings), c.settings);
    }
}

// ---- Keeping and putting back a port's settings ----

TEST_F(PortAccessors, APortPutBackAfterAServiceChangeIsStoredAsBefore)
{
    Boot();
    const std::string before = SavedImage();
    // SavePortParams is given no port, so the port to be kept has to be read into the copies
    // first.
    global->ReadPortParams(u"1");
    global->SavePortParams();
    EXPECT_EQ(EwStringToUtf8(device->Backup_QVRF_IOPortService), "3");
    EXPECT_EQ(EwStringToUtf8(device->Backup_QVRF_IOTimeout), "777");
    EXPECT_EQ(EwStringToUtf8(device->Backup_QVRF_IORetries), "5");
    EXPECT_EQ(EwStringToUtf8(device->Backup_QVRF_WiFiPort), "5020");
    EXPECT_EQ(EwStringToUtf8(device->Backup_QVRF_IOBaudRate), Shown(QVRF_Baud));
    EXPECT_EQ(EwStringToUtf8(device->Backup_QVRF_IOPortType), Shown(QVRF_Type));

    ASSERT_EQ(global->WritePortParam(u"1", QVRF_Service, u"11"), 0);
    ASSERT_EQ(global->WritePortParam(u"1", QVRF_WiFiPort, u"9"), 0);
    // Proves that the port really changed; without it the empty comparison after the restore would
    // say nothing.
    ASSERT_NE(Changes(before, SavedImage()), "");
    ASSERT_EQ(Stored(QVRF_Timeout, QVRF_PortNumber, 1), "0 400") << "the new service's line";
    // Putting service 3 back is not enough: the time-out had become 400, so 777 and the TCP port
    // 5020 have to be written back as well.
    global->RestorePortParams(u"1");
    EXPECT_EQ(Changes(before, SavedImage()), "");
    EXPECT_EQ(Stored(QVRF_Service, QVRF_PortNumber, 1), "0 3");
    EXPECT_EQ(Stored(QVRF_Timeout, QVRF_PortNumber, 1), "0 777");
    EXPECT_EQ(Shown(QVRF_Service), "3");
    EXPECT_EQ(Shown(QVRF_Timeout), "777");
}

// ---- Service pickers ----

TEST_F(PortAccessors, EachPickerOffersTheServicesOfItsKind)
{
    // All these services start out not activated, so the loop below can switch on service 9 alone
    // and each list holds at most that one beside "0".
    for (int s = 2; s <= 16; ++s)
        SetService(s, 0x1F, 1);
    Boot();
    struct Case {
        uint8_t type;
        uint8_t activated;
        std::set<int32_t> pickers;
    };
    // Type bits add up: 0x59 is 0x01, 0x08, 0x10 and 0x40, hence the serial, Bluetooth, WiFi and
    // Ethernet pickers. 0x1F is a case of its own, as the analog and Ethernet pickers offer it
    // without 0x20 or 0x40 being set. 0x7F shows that activation is needed whatever the type.
    const Case cases[] = {
        {0x01, 0, {Serial}},
        {0x08, 0, {Bluetooth}},
        {0x10, 0, {Wifi}},
        {0x20, 0, {Analog, SDXAnalog}},
        {0x40, 0, {Ethernet}},
        {0x1F, 0, {Serial, Bluetooth, Wifi, Ethernet, Analog, SDXAnalog}},
        {0x59, 0, {Serial, Bluetooth, Wifi, Ethernet}},
        {0x7F, 1, {}},
        {0x00, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " activated " << int(c.activated));
        SetService(9, c.type, c.activated);
        for (int32_t picker : kPickers) {
            const std::vector<std::string> expected =
                c.pickers.count(picker) ? std::vector<std::string>{"0", "9"} : std::vector<std::string>{"0"};
            EXPECT_EQ(Offered(picker), expected) << "picker " << picker;
        }
        EXPECT_EQ(Record(QVRF_ServiceIX), "16") << "the last service examined stays selected";
    }
    EXPECT_EQ(Offered(QVRF_Timeout), std::vector<std::string>{"0"}) << "not a picker";
}

TEST_F(PortAccessors, FifteenServicesOfEveryKindAreAllOffered)
{
    for (int s = 2; s <= 16; ++s)
        SetService(s, 0x1F, 0);
    // Service 1, the boards' link, is never offered.
    SetService(1, 0x1F, 0);
    Boot();
    // The longest list expected here: "0" for no service and then 2 to 16, sixteen entries in
    // ascending order.
    std::vector<std::string> all{"0"};
    for (int s = 2; s <= 16; ++s)
        all.push_back(std::to_string(s));
    for (int32_t picker : kPickers)
        EXPECT_EQ(Offered(picker), all) << "picker " << picker;
}

// ---- Stored option index and offered position ----

TEST_F(PortAccessors, OptionIndexesAndOfferedPositionsTranslateBothWays)
{
    Boot();
    // A list of six options of which four are offered, sorted, and a stale
    // entry past the offered ones, left from a longer list.
    QVRFields::QVRField& field = *global->GetQVRField(GUIF_WasteOilInterlockIX);
    const char16_t* options[] = {u"Zero", u"One", u"Two", u"Three", u"Four", u""};
    for (int i = 0; i < 6; ++i)
        field.ListItems.Set(i, options[i]);
    const char16_t* offered[] = {u"Four", u"One", u"Three", u"Zero"};
    for (int p = 0; p < 4; ++p)
        field.ActiveListItems.Set(p, offered[p]);
    // Slot 6 lies past the four offered entries. Option 2 is "Two" and would be found there if the
    // search did not stop at ActiveListSize.
    field.ActiveListItems.Set(6, u"Two");
    field.ActiveListSize = 4;
    field.ListSize = 6;

    // The number picks a text from the full list, and that text is looked up among the offered
    // ones: option 4 is "Four", offered at position 0. Position 0 is also the answer when nothing
    // matches, so a 0 alone does not tell the two apart.
    EXPECT_EQ(global->TranslateToActiveIndex(GUIF_WasteOilInterlockIX, u"4"), 0);
    EXPECT_EQ(global->TranslateToActiveIndex(GUIF_WasteOilInterlockIX, u"1"), 1);
    EXPECT_EQ(global->TranslateToActiveIndex(GUIF_WasteOilInterlockIX, u"3"), 2);
    EXPECT_EQ(global->TranslateToActiveIndex(GUIF_WasteOilInterlockIX, u"0"), 3);
    EXPECT_EQ(global->TranslateToActiveIndex(GUIF_WasteOilInterlockIX, u"2"), 0) << "not offered";
    EXPECT_EQ(global->TranslateToActiveIndex(GUIF_WasteOilInterlockIX, u"5"), 0)
        << "an empty option is not an empty slot";
    EXPECT_EQ(global->TranslateToActiveIndex(GUIF_WasteOilInterlockIX, u"300"), 0);
    EXPECT_EQ(global->TranslateToActiveIndex(GUIF_WasteOilInterlockIX, u"4294967295"), 0);
    // Read as option 0, "Zero", which is offered at position 3; this is not the fallback to
    // position 0.
    EXPECT_EQ(global->TranslateToActiveIndex(GUIF_WasteOilInterlockIX, u"x"), 3) << "a text without digits is option 0";

    // The way back: position 0 shows "Four", which is option 4 of the full list. The answer for no
    // option is 300, since 0 is a valid option here.
    EXPECT_EQ(global->TranslateToListIndex(GUIF_WasteOilInterlockIX, 0), 4);
    EXPECT_EQ(global->TranslateToListIndex(GUIF_WasteOilInterlockIX, 1), 1);
    EXPECT_EQ(global->TranslateToListIndex(GUIF_WasteOilInterlockIX, 2), 3);
    EXPECT_EQ(global->TranslateToListIndex(GUIF_WasteOilInterlockIX, 3), 0);
    EXPECT_EQ(global->TranslateToListIndex(GUIF_WasteOilInterlockIX, 300), 300);
    EXPECT_EQ(global->TranslateToListIndex(GUIF_WasteOilInterlockIX, -1), 300);
    field.ActiveListItems.Set(1, u"Eleven");
    EXPECT_EQ(global->TranslateToListIndex(GUIF_WasteOilInterlockIX, 1), 300) << "missing from the full list";
    // Of two options with one text, the first.
    field.ListItems.Set(5, u"Four");
    EXPECT_EQ(global->TranslateToListIndex(GUIF_WasteOilInterlockIX, 0), 4);
}

// ---- Network ports ----

TEST_F(PortAccessors, ANetworkPortIsInUseWhenItHasAService)
{
    Boot();
    EXPECT_FALSE(global->IsBluetoothSetup());
    EXPECT_FALSE(global->IsWiFiSetup());
    EXPECT_FALSE(global->IsEthernetSetup());
    // The checks select the ports they look at and do not put the selection back. With ports 8 and
    // 9 both free, the Ethernet check ends on 9.
    EXPECT_EQ(Record(QVRF_PortNumber), "9") << "the last port looked at";
    struct Case {
        int port;
        bool bluetooth, wifi, ethernet;
    };
    const Case cases[] = {{5, true, false, false}, {6, false, true, false}, {7, false, true, false},
                          {8, false, false, true}, {9, false, false, true}, {3, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        ASSERT_EQ(SetRecord(QVRF_PortNumber, std::to_string(c.port)), 0);
        // Port 3's service is not set by PrepareRecords, so the old value is kept and not assumed
        // to be 0.
        const std::string was = Record(QVRF_Service);
        ASSERT_EQ(SetRecord(QVRF_Service, "2"), 0);
        EXPECT_EQ(global->IsBluetoothSetup(), c.bluetooth);
        EXPECT_EQ(global->IsWiFiSetup(), c.wifi);
        EXPECT_EQ(global->IsEthernetSetup(), c.ethernet);
        // The three checks have moved the selection, so the port is selected again before its
        // service is put back; otherwise another port would get it.
        ASSERT_EQ(SetRecord(QVRF_PortNumber, std::to_string(c.port)), 0);
        ASSERT_EQ(SetRecord(QVRF_Service, was), 0);
    }
}

TEST_F(PortAccessors, FtpIsSetUpWhenANetworkPortCarriesIt)
{
    Boot();
    EXPECT_FALSE(global->GetFTPStatus());
    EXPECT_EQ(Record(QVRF_PortNumber), "9");
    for (int port : {6, 7, 8, 9}) {
        SCOPED_TRACE(port);
        ASSERT_EQ(SetRecord(QVRF_PortNumber, std::to_string(port)), 0);
        // Service 6 is FTP. One port at a time carries it, so the port left selected shows where
        // the search ended.
        ASSERT_EQ(SetRecord(QVRF_Service, "6"), 0);
        EXPECT_TRUE(global->GetFTPStatus());
        EXPECT_EQ(Record(QVRF_PortNumber), std::to_string(port)) << "stops at the FTP port";
        ASSERT_EQ(SetRecord(QVRF_PortNumber, std::to_string(port)), 0);
        ASSERT_EQ(SetRecord(QVRF_Service, "0"), 0);
    }
    // FTP on a serial port is not set up.
    ASSERT_EQ(SetRecord(QVRF_PortNumber, "3"), 0);
    ASSERT_EQ(SetRecord(QVRF_Service, "6"), 0);
    EXPECT_FALSE(global->GetFTPStatus());
}

TEST_F(PortAccessors, AnFtpNameLeftFromAnEarlierReadSaysNothing)
{
    Boot();
    // Leaves "FTP" in the service name's copy. With the port table damaged nothing replaces it, so
    // a status judged by that copy without regard to the failed read would be true.
    global->ReadServiceParams(u"6");
    ASSERT_EQ(Shown(QVRF_ServiceName), "FTP");
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.Header.crcError = 1;
    }
    EXPECT_FALSE(global->GetFTPStatus()) << "no port could be read";
    EXPECT_EQ(Shown(QVRF_ServiceName), "FTP");
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.Header.crcError = 0;
    }
}

}  // namespace
}  // namespace guitest
