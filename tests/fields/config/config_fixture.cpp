/*
 * Gives each configuration test a sandbox with known records, a board link that may or may not
 * answer, and helpers to change and inspect the result. SetUp isolates the message queues,
 * registers the callbacks, initialises the records and stores a few distinctive settings;
 * StartBoard is separate, so a case picks its board state afterwards. MoveSelections and
 * Selections walk the same table, which lets a case move the selections, run an operation and
 * compare snapshots taken before and after. The member tables hold expected names, each with a
 * flag for the full export. Record structures read or changed directly are accessed under DBmutex.
 */
#include "tests/fields/config/config_fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sched.h>

#include "fields/access/record_reset.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_link_thread.h"
#include "link/services/board_polling.h"

namespace configtest {

// The level the registered GetSecurityLevel callback reports. It is read at each call, so a case
// can change it without registering again; TearDown puts back 4.
int8_t SecurityLevel = 4;
// One text for each InitializeGaulixLevels call, in call order. Neither SetUp nor TearDown empties
// it, so a case looking at one operation has to allow for entries already there.
std::vector<std::string> GaulixLevels;

// The member names as the file's description lists them; true marks the
// members only the full export writes.
// clang-format off
// ConfigRegister
const std::vector<Member> RegisterMembers = {
    {"KD7000Revision", true}, {"UnitID", true}, {"Language", true}, {"Jurisdiction", false},
    {"QVPNodeAddress", false}, {"DateFormat", false}, {"TimeFormat", false}, {"VolumeUOM", false},
    {"Residual", false}, {"FlowRateBase", false}, {"TemperatureUOM", false}, {"GrossPresetsAllowed", false},
    {"NetPresetsAllowed", false}, {"WeightPresetsAllowed", false}, {"PricePresetsAllowed", false},
    {"PricePresetsTarget", false}, {"PresetType", false}, {"PresetRequired", false}, {"SaleNumber", true},
    {"TicketNumber", true}, {"PrinterType", false}, {"DisplayPrinterIcon", false}, {"TicketRequired", false},
    {"DeliveryTicket", false}, {"PrintGross", false}, {"PrintParam", false}, {"PrintVolCorrected", false},
    {"PrintMultipleDeliveries", false}, {"PrintAvgFlowRate", false}, {"PrintAvgTemperature", false},
    {"PrintAvgDensity", false}, {"PrintWeight", false}, {"PrintQRcode", false}, {"BlankLinesBeforeTicket", false},
    {"BlankLinesAfterTicket", false}, {"MonetaryUOM", false}, {"MonetaryDecimals", false},
    {"HoseResetOption", false}, {"NoFlowTimer", false}, {"DeadmanTotalTimeout", false},
    {"DeadmanWarningTimeout", false}, {"DeadmanToggleTime", false}, {"AffectOfQVRHost", false},
    {"DayNightMode", false}, {"DayBrightness", true}, {"NightBrightness", true}, {"UserSetKey", false},
    {"MaintenanceKey", false}, {"UserSecurity", false}, {"MenuAccessProtection", false},
    {"UseShiftPassword", false}, {"UseCustomerID", false}, {"BTOperationMode", false},
    {"NetworkOperationMode", false}, {"NetworkName", false}, {"NetworkIPAddress", false}, {"NumberOfTanks", true},
    {"InventoryDecimals", true}, {"TankLowLevelShutdown", true}, {"DeliveryTank", true},
    {"SplitScreenDataDisplay", true}, {"FeatureLoggingFrequency", false}, {"UseStandbyMode", false},
    {"NetForReferenceOnly", false}, {"WasteOilThreshold", true}, {"WasteOilInterlockBoard", true},
    {"WasteOilInterlockIX", true}, {"EnableLowPowerMode", false}, {"QVRKxNetRole", true},
    {"QVRKxNetTicketPrinting", true}, {"QVRKxNetPassThroughQVP", true}, {"QVRKxNetNumSlaves", true},
};

// ConfigMeter
const std::vector<Member> MeterMembers = {
    {"BoardName", true}, {"MeterID", true}, {"DecimalDigits", false}, {"PulserType", false},
    {"PulserBetweenDeliveries", false}, {"ValveLogicType", false}, {"FlowDirection", true},
    {"MinimumMeterFlowRate", false}, {"MaximumMeterFlowRate", false}, {"MinimumMeterFlowRateTimeout", false},
    {"MaximumMeterFlowRateTimeout", false}, {"TemperatureOffset", true}, {"HEPCVInUse", false},
    {"RemoteDisplayValue", false}, {"MaximumFilterFlowRate", false}, {"dPShutdownValue", false},
    {"WeightUOM", false}, {"DensityUOM", false}, {"Density", false}, {"DensityOffset", true},
    {"DensityMinFlowRate", false}, {"StartFlowVolume", false}, {"StartFlowRate", false},
    {"StartFlowRateDeadBand", false}, {"DeliveryFlowRate", false}, {"DeliveryFlowRateDeadBand", false},
    {"StageOneFlowVolume", false}, {"StageOneFlowRate", false}, {"StageOneFlowRateDeadBand", false},
    {"StageTwoFlowVolume", false}, {"StageTwoFlowRate", false}, {"StageTwoFlowRateDeadBand", false},
    {"FlowScanTime", false}, {"ValveDwellTime", false}, {"AdaptiveValveControl", false},
};

// ConfigCalibration
const std::vector<Member> CalibrationMembers = {
    {"ProductType", false}, {"kFactor", true}, {"CompensationType", false}, {"CompensationParam", false},
    {"BaseTemperature", false}, {"ProductCode", false}, {"ProductName", false}, {"PriceIncludingTaxes", true},
    {"PricePerUnit", true}, {"TaxPerUnit", true}, {"PercentTax", true}, {"S1Close", false},
    {"PulseOutputFrequency", false}, {"PulseOutputEdge", false}, {"Aux1Out", false}, {"Aux1FlowRateToggle", false},
    {"Aux2Out", false}, {"Aux2FlowRateToggle", false}, {"GrossTotalizer", true}, {"NetTotalizer", true},
    {"SecondaryUOM", false}, {"SecondaryUnitMultiplier", false}, {"MaxDeltaLinearError", true},
    {"LinearizationMode", true},
};

// ConfigLinearization
const std::vector<Member> LinearizationMembers = {
    {"LinearizationFlowRate", true}, {"LinearizationError", true},
};

// ConfigIODeadman
const std::vector<Member> IODeadmanMembers = {
    {"IODeadmanGoodTime", false}, {"IODeadmanWarningTime", false}, {"IODeadmanExpiredTime", false},
    {"IODeadmanGoodSetting", false}, {"IODeadmanWarningSetting", false}, {"IODeadmanExpiredSetting", false},
};

// ConfigSDXDeadman
const std::vector<Member> SDXDeadmanMembers = {
    {"SDXDeadmanGoodTime", false}, {"SDXDeadmanWarningTime", false}, {"SDXDeadmanExpiredTime", false},
    {"SDXDeadmanGoodSetting", false}, {"SDXDeadmanWarningSetting", false}, {"SDXDeadmanExpiredSetting", false},
};

// ConfigCOMPort
const std::vector<Member> COMPortMembers = {
    {"Type", false}, {"Baud", false}, {"Timeout", false}, {"Retries", false},
};

// ConfigWiFiPort
const std::vector<Member> WiFiPortMembers = {
    {"WiFiPort", false}, {"Timeout", false}, {"Retries", false},
};

// ConfigAnalogPort
const std::vector<Member> AnalogPortMembers = {
    {"AnalogPortService", false}, {"AnalogActionBelow4mA", false}, {"AnalogActionAbove20mA", false},
    {"AnalogPortName", false}, {"AnalogPortUOM", false}, {"AnalogMinReading", false}, {"AnalogMaxReading", false},
    {"AnalogPortValueAt4mA", false}, {"AnalogPortValueAt20mA", false}, {"PrintLowAnalogValue", false},
    {"PrintHighAnalogValue", false}, {"PrintAvgAnalogValue", false}, {"ErrorThreshold", false},
    {"AnalogTriggerDelay", false},
};

// ConfigAnalogTrigger
const std::vector<Member> AnalogTriggerMembers = {
    {"AnalogTriggerActivate", false}, {"AnalogTriggerThreshold", false}, {"AnalogTriggerAction", false},
    {"AnalogTriggerDOUTBoard", false}, {"AnalogTriggerDOUT", false},
};

// ConfigSDXAnalogPort
const std::vector<Member> SDXAnalogPortMembers = {
    {"SDXAnalogPortService", false}, {"SDXAnalogActionBelow4mA", false}, {"SDXAnalogActionAbove20mA", false},
    {"SDXAnalogPortName", false}, {"SDXAnalogPortUOM", false}, {"SDXAnalogMinReading", false},
    {"SDXAnalogMaxReading", false}, {"SDXAnalogPortValueAt4mA", false}, {"SDXAnalogPortValueAt20mA", false},
    {"PrintLowSDXAnalogValue", false}, {"PrintHighSDXAnalogValue", false}, {"PrintAvgSDXAnalogValue", false},
    {"SDXAnalogErrorThreshold", false}, {"SDXAnalogTriggerDelay", false},
};

// ConfigSDXAnalogTrigger
const std::vector<Member> SDXAnalogTriggerMembers = {
    {"SDXAnalogTriggerActivate", false}, {"SDXAnalogTriggerThreshold", false}, {"SDXAnalogTriggerAction", false},
    {"SDXAnalogTriggerDOUTBoard", false}, {"SDXAnalogTriggerDOUT", false},
};

// GaulixField
const std::vector<Member> TankMembers = {
    {"TankName", true}, {"TankInputMethod", true}, {"TankAnalogPortBoard", true}, {"TankLevelSensor", true},
    {"TankCapacity", true}, {"TankDataPresentation", true}, {"TankProduct", true},
};

// ConfigInventoryAnalogTrigger
const std::vector<Member> InventoryTriggerMembers = {
    {"InventoryTriggerActivate", true}, {"InventoryTriggerThreshold", true}, {"InventoryTriggerAction", true},
    {"InventoryTriggerDOUTBoard", true}, {"InventoryTriggerDOUT", true},
};
// clang-format on

namespace {

// The node StartBoard waits for before it reports the board as usable.
constexpr uint8_t kIONode = 250;
// Entered by SetUp as the first and only SDX node.
constexpr uint8_t kSensorNode = 249;
// This and the next constant are values for QVRF_ServiceIX, which SetUp writes before it touches
// the service's own setting.
constexpr uint16_t kRegisterNetwork = 7;
constexpr uint16_t kTankInventory = 11;

// The selections the export and the import move, and the value each is
// moved to before a case (the product first, then the default product
// apart from it).
struct Moved {
    uint16_t field;
    // Wide enough for both field sizes; MoveSelections narrows it to one or two bytes according to
    // what GetFieldSize reports.
    unsigned value;
};
// The order matters twice: the fields are written from top to bottom, and Selections lists them in
// the same order, so two snapshots can be compared entry by entry. Product 2 and default product 5
// differ on purpose, so mixing up the two shows.
const Moved kMoved[] = {
    {QVRF_ProductNumber, 2},      {QVRF_DefaultProduct, 5},      {QVRF_HeaderIX, 3},
    {QVRF_FooterIX, 2},           {QVRF_DeliveryPromptIX, 1},    {QVRF_Profile, 3},
    {QVRF_ProfileHomeFieldIX, 4}, {QVRF_ProfileSetupFieldIX, 5}, {QVRF_ServiceIX, 7},
    {QVRF_PortNumber, 2},         {QVRF_AnalogTriggerIX, 1},     {QVRF_DigitalInputIX, 2},
    {QVRF_DigitalOutputIX, 3},    {QVRF_SolenoidOutputIX, 1},    {QVRF_LogIX, 12},
    {QVRF_LinearPoint, 4},        {QVRF_TankIndex, 1},           {QVRF_InventoryTriggerIX, 2},
    {QVRF_SDXAnalogPortIX, 3},    {QVRF_SDXAnalogTriggerIX, 1},  {QVRF_SDXDigitalInputIX, 2},
    {QVRF_SDXDigitalOutputIX, 1}, {QVRF_SDXSolenoidOutputIX, 2}, {QVRF_QVRKxNetSlaveDeviceIX, 2},
    {QVRF_ActiveSDXBoard, 0},
};

}  // namespace

// The order counts: the queue namespace and PATH come first, then the callbacks, then the records,
// and the settings last because they are written into the initialised records. A failed ASSERT
// leaves the rest undone; googletest then skips the test body but still runs TearDown.
void ConfigurationFixture::SetUp()
{
    // The board link's queue has a fixed name: each case (its own process)
    // takes an IPC namespace of its own, with queues of 16 messages.
    ASSERT_EQ(unshare(CLONE_NEWIPC), 0) << "the tests need to be root";
    // This limit belongs to the IPC namespace, so it must be written after unshare to affect the
    // new one and not the host's. The temporary stream closes at the end of the statement, which
    // flushes the value before any queue is created.
    std::ofstream("/proc/sys/fs/mqueue/msg_max") << 16;
    const std::string path = qvtest::source_dir() + "/sim/fakebin:" + std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);
    // A plain directory takes the place of the device node; PutConfiguration places its files
    // beneath it.
    std::filesystem::create_directories(root.at("/dev/sda1"));

    // Value-initialised, so callbacks not assigned below do not hold stray values.
    UpperLayerCalls calls{};
    calls.GetSecurityLevel = [] { return SecurityLevel; };
    calls.ShutdownPollIOBoardsThread = ShutdownPollIOBoardsThread;
    calls.StartPollIOBoardsThread = StartPollIOBoardsThread;
    calls.QVP02IOInstalled = &QVP02IOInstalled;
    // Records the arguments as text for easy comparison: tank 1 with 10.5 and 200.0 becomes "1
    // 10.5 200", since %g drops trailing zeros. The cast makes the tank print as a number.
    calls.InitializeGaulixLevels = [](uint8_t tank, double low, double high) {
        char text[96];
        std::snprintf(text, sizeof text, "%u %g %g", unsigned(tank), low, high);
        GaulixLevels.push_back(text);
    };
    // Registered before AccessDBInit, so the callbacks are in place for whatever the record
    // start-up and the field writes below call.
    SetUpperLayerCalls(calls);
    AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);

    // Settings of its own in every part of the file, with the services that
    // keep the tanks and the network slaves switched on.
    for (const uint16_t service : {kRegisterNetwork, kTankInventory}) {
        // The index goes first because the next write applies to the service it selects.
        ASSERT_EQ(Write<uint16_t>(QVRF_ServiceIX, service), 0);
        ASSERT_EQ(Write<uint8_t>(QVRF_ServiceActivated, 0), 0);
    }
    // Returns the selection to the first service, so cases do not start on the last one the loop
    // visited.
    ASSERT_EQ(Write<uint16_t>(QVRF_ServiceIX, 0), 0);
    Set(24, "UNIT-7");
    Set(QVRF_DayBrightness, "42");
    Set(QVRF_NumberOfTanks, "2");
    Set(QVRF_QVRKxNetNumSlaves, "2");
    ASSERT_EQ(Write<uint8_t>(QVRF_HeaderIX, 0), 0);
    Set(QVRF_TicketHeader, "ACME Fuels");
    // Product 3 gets a name of its own (the board is not there yet: the
    // product is chosen all the same).
    (void)Write<uint8_t>(QVRF_ProductNumber, 2);
    // The product index counts from zero, so index 2 is the third product. The name lands on the
    // product selected at that moment, hence the move to 2 before it and back to 0 after it.
    Set(QVRF_ProductName, "Kerosene");
    (void)Write<uint8_t>(QVRF_ProductNumber, 0);
    {
        // Held over the edits and both updates, so no other thread that takes the mutex sees a
        // half-filled table. The block ends the lock, also when an ASSERT returns early.
        std::lock_guard lock(DBmutex);
        // Fills the whole range with a straight line, so each entry is distinct and a shifted or
        // dropped one shows: entry 0 is 0 at 4.0, entry 10 is 105 at 5.0 and entry 160 is 1680 at
        // 20.0.
        for (unsigned i = 0; i < 161; ++i) {
            SystemDataRW.Tank[0].StrapTable[i].qty = 10.5 * i;
            SystemDataRW.Tank[0].StrapTable[i].avgCount = 4.0 + 0.1 * i;
        }
        // The count and the node list belong together: one board, with its node in slot 0.
        SystemDataWM.numSDXBoards = 1;
        SystemDataWM.sdxNode[0] = kSensorNode;
        ASSERT_EQ(UpdateSystemDataRW(), 0);
        ASSERT_EQ(UpdateSystemDataWM(), 0);
    }
}

void ConfigurationFixture::TearDown()
{
    // Cases that never got through the link setup have no threads to stop. Polling is shut down
    // before the I/O thread, the reverse of the order in which StartBoard brings them up.
    if (linkStarted) {
        (void)ShutdownPollIOBoardsThread();
        (void)ShutdownQVP02IOThread();
    }
    SecurityLevel = 4;
}

// NotInstalled leaves the link untouched, Silent sets it up but expects polling to fail to start,
// and the remaining state waits until the board is on line. An ASSERT here returns only from this
// method, so a caller that depends on the board must check for a fatal failure itself.
void ConfigurationFixture::StartBoard(Board state)
{
    if (state == Board::NotInstalled)
        return;
    SetupQVP02IO();
    ASSERT_NE(QVP02IOmh, nullptr);
    // Set as soon as the link setup has succeeded, before the steps that can still fail, so
    // TearDown shuts the threads down even if a later ASSERT returns early.
    linkStarted = true;
    // The fixture owns the simulator, which has to exist before polling starts because the link
    // opens towards it.
    sim = std::make_unique<qvtest::BoardSim>(root.path(), "/dev/ttymxc3", std::vector<std::string>{"--sensor"});
    if (state == Board::Silent) {
        // As at a start without the board: the link does not open.
        ASSERT_EQ(sim->command("silent on"), "ok");
        ASSERT_NE(StartPollIOBoardsThread(), 0);
        return;
    }
    // A zero result only means that polling has started; the board comes on line later, so the
    // next line waits for that.
    ASSERT_EQ(StartPollIOBoardsThread(), 0);
    ASSERT_TRUE(qvtest::wait_until([] { return QVP02IOOnline(kIONode); })) << "the board did not come on line";
}

// Takes the route of a typed entry: the text is validated and converted into storage, then that
// storage is written. A non-zero code from either step fails the case and names the field and
// text.
void ConfigurationFixture::Set(uint16_t field, const std::string& text)
{
    FieldStorage value{};
    ASSERT_EQ(ValidateFieldString(field, text.c_str(), &value), 0) << field << " " << text;
    ASSERT_EQ(SetFieldValue(field, &value, true, false), 0) << field << " " << text;
}

// A failed read comes back as "rc " and the code, for example "rc 118", so a comparison with the
// expected text fails and shows why.
std::string ConfigurationFixture::Get(uint16_t field)
{
    char text[80] = "";
    // The length passed stays below the 80 bytes of the buffer, which starts as an empty string.
    const uint8_t rc = GetFieldString(field, text, 65);
    return rc == 0 ? std::string(text) : "rc " + std::to_string(rc);
}

// Returns 28 texts: 25 for the table and three taken straight from the records, which reveal a
// record left on another entry even if the selection field looks right. Read errors become part of
// the text, so a selection that stops being readable also counts as a difference.
std::vector<std::string> ConfigurationFixture::Selections()
{
    std::vector<std::string> values;
    for (const Moved& m : kMoved) {
        FieldStorage value{};
        // One byte is assumed if the size cannot be obtained, as in MoveSelections.
        uint8_t size = 1;
        (void)GetFieldSize(m.field, &size);
        const uint8_t rc = GetFieldValue(m.field, &value, false);
        // The size decides which member is read. A two-byte field 500 holding 7 would give
        // "500=7", with " rc " and the code added if the read failed.
        values.push_back(std::to_string(m.field) + "=" + std::to_string(size == 2 ? value._uInteger : value._Byte)
                         + (rc != 0 ? " rc " + std::to_string(rc) : ""));
    }
    // Taken only after the loop, so the field calls above run without this lock held.
    std::lock_guard lock(DBmutex);
    values.push_back("active product " + std::to_string(IOBoardDataRW.activeCalibration));
    values.push_back("default product " + std::to_string(IOBoardDataRW.defaultCalibration));
    values.push_back("service record " + std::to_string(ServiceIX) + " profile record " + std::to_string(ProfileIX));
    return values;
}

// Puts the selections on known values, mostly other than zero, so an operation that resets one or
// leaves it moved can be noticed. A refused write is reported without stopping the loop, so the
// remaining fields are still moved.
void ConfigurationFixture::MoveSelections()
{
    for (const Moved& m : kMoved) {
        FieldStorage value{};
        uint8_t size = 1;
        (void)GetFieldSize(m.field, &size);
        if (size == 2)
            value._uInteger = static_cast<uint16_t>(m.value);
        else
            value._Byte = static_cast<uint8_t>(m.value);
        // Codes 210 and 215 are accepted for the product number alone; for the other fields
        // anything but 0 fails the case.
        const uint8_t rc = SetFieldValue(m.field, &value, true, false);
        // The product is chosen whatever the board answers.
        EXPECT_TRUE(rc == 0 || (m.field == QVRF_ProductNumber && (rc == 210 || rc == 215)))
            << m.field << " rc " << unsigned(rc);
    }
}

// The filter and the path are put between single quotes for the shell, so neither may contain one;
// double quotes inside a filter are fine. Error output is merged into the result, so a failing
// filter returns its message as text. With -r, strings come without their JSON quotes.
std::string ConfigurationFixture::Jq(const std::string& filter, const std::string& file, int* status) const
{
    std::string out = qvtest::run_capture("jq -r '" + filter + "' '" + file + "' 2>&1", status);
    // The emptiness test must come first, as back() is undefined on an empty string. A result of
    // "42\n" becomes "42".
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Can be called repeatedly in one case, since create_directories accepts a directory that already
// exists.
void ConfigurationFixture::PutConfiguration(const std::string& name, const std::string& text) const
{
    std::filesystem::create_directories(root.at("/dev/sda1/QVRKxConfig"));
    qvtest::write_file(root.at("/dev/sda1/QVRKxConfig/" + name), text);
}

// Returns a copy, so an image taken before an operation can be compared with one taken after it.
std::string ConfigurationFixture::ImageBytes()
{
    std::lock_guard lock(DBmutex);
    // The explicit length keeps zero bytes; without it the copy would end at the first one.
    return std::string(reinterpret_cast<const char*>(&NVSRAM), QVRKX_CAL_FILE_SIZE);
}

}  // namespace configtest
