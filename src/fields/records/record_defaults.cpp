// The constant default records. Every record starts from all zeros with
// recSize set; the builders below put in the values that differ, so a
// reviewer can read each default as a short list of exceptions. All of them
// are built at compile time.
#include <cstddef>

#include "fields/field_numbers.h"
#include "fields/records/record_layouts.h"

// Tables: one row per line, as wide as a row needs.
// clang-format off

namespace {

// Records start as zeros, so an option of this kind that a builder leaves out reads as Yes; just
// the ones that default to No need an assignment.
constexpr uint8_t kNo = 1;  // Yes/No options store 0 for Yes and 1 for No.

// Copies at most N - 1 characters and zeroes the rest, so the array is terminated even when the
// text is cut to fit. "QVP" in an 8-byte array gives three characters and five zeros. A text that
// is too long is shortened without any error, and a null text must not be passed.
template <std::size_t N>
constexpr void set_text(char (&dst)[N], const char* text)
{
    std::size_t i = 0;
    // The test i + 1 < N ends the copy one place early, which leaves at least one byte for the
    // terminating zero.
    for (; text[i] != '\0' && i + 1 < N; ++i)
        dst[i] = text[i];
    for (; i < N; ++i)
        dst[i] = '\0';
}

// Common start of the builders: they assign on top of this result, and what they don't mention
// stays zero. The header gets neither a CRC nor the stable status here; UpdateParameterBlock
// computes both when a live record is committed.
template <typename T>
constexpr T zero_record()
{
    T r{};
    // recSize lies behind the header, so the record CRC covers it, and adding a member to T
    // changes this value along with the layout.
    r.recSize = sizeof(T);
    return r;
}

constexpr CalibrationDataWMStructure make_calibration_wm()
{
    auto r = zero_record<CalibrationDataWMStructure>();
    r.maxDeltaLinearError = 0.25;
    r.linearize = 1;
    r.productType = 7;
    return r;
}

constexpr CalibrationDataRWStructure make_calibration_rw()
{
    auto r = zero_record<CalibrationDataRWStructure>();
    r.pulseOutputFreq = 1.0;
    r.fuelingScreenColor = 14;
    return r;
}

// profileIX is not assigned and so stays 0. ReadActiveDataStructures falls back to this value when
// the stored record is damaged or names no profile, so it must remain below NUM_PROFILES.
constexpr SystemDataWMStructure make_system_wm()
{
    auto r = zero_record<SystemDataWMStructure>();
    r.deadmanToggleTime = 0.4;
    r.deadmanTotalTimeout = 120;
    r.deadmanWarningTimeout = 90;
    r.ioNode = 250;
    // Every sensor board entry gets the same node number, one below the 250 of ioNode.
    for (auto& node : r.sdxNode)
        node = 249;
    r.monetaryPrecision = 2;
    r.printerType = 2;
    set_text(r.calibrationDate, "01/01/00 00:00:00");
    // Sets just the first character; anything after it in the array is still zero from
    // zero_record.
    r.monetaryUOM[0] = '$';
    r.bluetoothInUse = kNo;
    r.deliveryTicket = 1;
    r.flowRateUOM = 1;
    r.netForReference = kNo;
    r.printAverageDensity = kNo;
    r.printAverageFlowRate = kNo;
    r.printAverageTemperature = kNo;
    r.printCompParam = kNo;
    r.printGrossAndParam = kNo;
    r.printGrossQty = kNo;
    r.printLineFlushQty = kNo;
    r.printMass = kNo;
    r.printQRcode = kNo;
    r.promptsRequired = kNo;
    r.reshapeStrapTable = kNo;
    r.tempUOM = 1;
    r.wiFiInUse = kNo;
    return r;
}

// Log entries that differ from the common default (control 1 for entries
// 2-11, everything else zero).
struct LogDefault {
    unsigned index;
    uint16_t retain;
    uint8_t control;
};
// A row replaces both retain and control, so both must be given even if one equals the common
// default.
constexpr LogDefault kLogDefaults[] = {
    {0, 365, 135},
    {1, 90, 6},
    {12, 50, 7},
    {13, 45, 7},
    {14, 50, 7},
};
// Kept apart from kLogDefaults because the two sets only partly overlap: entries 4, 5, 10 and 11
// are checked but otherwise common, while 0 and 1 have their own row but are not checked.
constexpr unsigned kCheckedLogs[] = {4, 5, 10, 11, 12, 13, 14};

// Ports that differ from the common default (number = index, timeout 700,
// baud option 3, everything else zero).
struct PortDefault {
    unsigned index;
    uint16_t serviceIX;
    uint16_t wiFiPort;
    uint16_t timeout;
    uint8_t baud;
    uint8_t type;
    uint8_t retries;
};
// Each row overwrites all six settings, so common values must be repeated: the rows for ports 2
// and 3 differ from the default in type alone. serviceIX is a position in kServiceDefaults, for
// example 2 for "Printer" and 6 for "FTP", so reordering that table would point these ports at
// other services.
constexpr PortDefault kPortDefaults[] = {
    {0, 2, 0, 700, 3, 0, 0},     // printer
    {1, 3, 0, 500, 2, 1, 1},     // host link
    {2, 0, 0, 700, 3, 1, 0},
    {3, 0, 0, 700, 3, 1, 0},
    {4, 1, 0, 200, 0, 1, 1},     // I/O boards
    {7, 6, 8080, 700, 3, 0, 0},  // file transfer
};

constexpr SystemDataRWStructure make_system_rw()
{
    auto r = zero_record<SystemDataRWStructure>();
    // The common control value goes in before the table is applied, so that a row added later for
    // one of entries 2-11 would still win.
    for (unsigned i = 2; i <= 11; ++i)
        r.Log[i].control = 1;
    for (const auto& log : kLogDefaults) {
        r.Log[log.index].retain = log.retain;
        r.Log[log.index].control = log.control;
    }
    for (unsigned i : kCheckedLogs)
        r.Log[i].checked = 1;

    // All ten ports get the common values first and the table then replaces some. Port 4 goes from
    // timeout 700 and baud 3 to 200 and 0 but keeps number 4; ports 5, 6, 8 and 9 have no row and
    // stay as set here.
    for (unsigned i = 0; i < 10; ++i) {
        r.Port[i].number = static_cast<uint8_t>(i);
        r.Port[i].timeout = 700;
        r.Port[i].baud = 3;
    }
    for (const auto& port : kPortDefaults) {
        auto& p = r.Port[port.index];
        p.serviceIX = port.serviceIX;
        p.wiFiPort = port.wiFiPort;
        p.timeout = port.timeout;
        p.baud = port.baud;
        p.type = port.type;
        p.retries = port.retries;
    }

    const char* const tankNames[12] = {"Tank 1", "Tank 2", "Tank 3", "Tank 4",  "Tank 5",  "Tank 6",
                                       "Tank 7", "Tank 8", "Tank 9", "Tank 10", "Tank 11", "Tank 12"};
    for (unsigned i = 0; i < 12; ++i) {
        auto& tank = r.Tank[i];
        // The same 4.0 to 20.0 span that set_default_analog_port gives the analog ports.
        tank.maxReading = 20.0;
        tank.minReading = 4.0;
        tank.maxSTix = 161;
        tank.stIXLow = 161;
        set_text(tank.name, tankNames[i]);
    }

    r.featuresOnline = 0xFFFFFFFFu;
    // Must be set explicitly: 0 is a usable field number (the profile table lists it among the
    // setup fields), so a zeroed member would name field 0 instead of no field.
    r.splitScreenDisplay = QVRF_NoField;
    r.qvpNode = 250;
    r.noFlowTimer = 180;
    r.dayBrightness = 95;
    r.nightBrightness = 95;
    r.dbmNode = 255;
    // Entries 0-248 receive nodes 2-250 and entry 249 receives node 1, so each node from 1 to 250
    // appears exactly once, with node 1 last.
    for (unsigned i = 0; i < 249; ++i)
        r.KxNetSlaveNode[i] = static_cast<uint8_t>(i + 2);
    r.KxNetSlaveNode[249] = 1;
    set_text(r.ethernetIPAddress, "0.0.0.0");
    set_text(r.networkIPAddress, "0.0.0.0");
    set_text(r.shiftStart, "01/01/00 00:00:00");
    r.manualInventory = 1;
    r.searchKey = 1;
    r.avgFlowUOM = 1;
    r.dayNightMode = 1;
    r.KxNetPassThroughQVP = 1;
    r.KxNetRole = 1;
    r.KxNetTicketPrinting = 1;
    r.lowLevelShutdown = 1;
    r.massPresetsAllowed = 1;
    r.networkOperationMode = 1;
    r.presetRequired = 1;
    r.pricePresetsAllowed = 1;
    r.recirculation = 1;
    r.enableLowPowerMode = 1;
    r.presetsAllowed = 3;
    return r;
}

constexpr SystemDataFactoryStructure make_system_factory()
{
    auto r = zero_record<SystemDataFactoryStructure>();
    r.calibrationNumber = 1;
    return r;
}

// The RTD calibration points of a fresh board: 100.0 and 128.6 ohms.
constexpr QVRCalibrationParams kDefaultRtdCalibration = {100.0, 128.6, 1677889, 2158028};

// Serves both the I/O board and the sensor board. T can't be deduced from an argument, so callers
// name it, and it must have a CalibrationParams member.
template <typename T>
constexpr T make_factory()
{
    auto r = zero_record<T>();
    r.CalibrationParams = kDefaultRtdCalibration;
    return r;
}

// Changes just the members listed, so the port has to come from a zeroed record. The I/O board
// record has one such port, the sensor board record an array of them.
constexpr void set_default_analog_port(AnalogPortDefinitionStructure& port)
{
    port.maxReading = 20.0;
    port.minReading = 4.0;
    port.errorThreshold = 10;
    port.triggerDelay = 10;
    port.printAvgAnalogValue = 1;
    port.printHighAnalogValue = 1;
    port.printLowAnalogValue = 1;
}

constexpr void set_default_deadman(DeadmanDetailDefinitionStructure& detail)
{
    detail.warningDOUTTime = 500;
    detail.goodDOUTSetting = 1;
    detail.warningDOUTSetting = 2;
}

// The board configuration values the I/O board and the sensor board share.
template <typename T>
constexpr void set_default_board_wm(T& r)
{
    // A template because the two record types share member names but not a type; a value changed
    // here changes the defaults of both boards.
    r.dPShutdownPressure = 15.0;
    r.maxFilterFlowRate = 800.0;
    // These four values are separate single bits: 0 and 1 for the aux pair, 16 and 17 for the
    // solenoids.
    r.aux1 = 0x1;
    r.aux2 = 0x2;
    r.solenoid1 = 0x10000;
    r.solenoid2 = 0x20000;
    r.decimals = 1;
    r.hepcvInUse = 1;
    r.pulserBehavior = 3;
    r.pulserType = 2;
    for (auto& detail : r.DeadmanDetail)
        set_default_deadman(detail);
}

constexpr IOBoardDataWMStructure make_io_board_wm()
{
    auto r = zero_record<IOBoardDataWMStructure>();
    set_default_analog_port(r.AnalogPort);
    set_default_board_wm(r);
    auto& v = r.DigitalValve;
    // The rates step down from highFlowRate 6000 through endFlowRate1 2250 to endFlowRate2 1500,
    // which equals lowFlowRate. The end volumes shrink likewise, from 700 to 200, and all four
    // dead bands are 400.
    v.lowFlowVolume = 500;
    v.lowFlowRate = 1500;
    v.lowFlowDeadBand = 400;
    v.highFlowRate = 6000;
    v.highFlowDeadBand = 400;
    v.endFlowVolume1 = 700;
    v.endFlowRate1 = 2250;
    v.endFlowDeadBand1 = 400;
    v.endFlowVolume2 = 200;
    v.endFlowRate2 = 1500;
    v.endFlowDeadBand2 = 400;
    v.flowScanTime = 200;
    v.valveDwellTime = 60;
    v.digitalValveControl = 1;
    v.adaptiveValveControl = 1;
    v.valveTestEnable = 1;
    r.PumpControl.pumpControlEnabled = 1;
    r.PumpControl.pumpPauseRun = 1;
    r.airShutdownValue = 50;
    // In these three arrays the first two entries hold their position plus one; any further
    // entries stay 0.
    r.digitalInput[0] = 1;
    r.digitalInput[1] = 2;
    r.digitalOutput[0] = 1;
    r.digitalOutput[1] = 2;
    r.solenoidOutput[0] = 1;
    r.solenoidOutput[1] = 2;
    return r;
}

// activeCalibration and defaultCalibration stay 0, so a fresh record selects product 0, which is
// where commit_calibration then writes the calibration records.
constexpr IOBoardDataRWStructure make_io_board_rw()
{
    auto r = zero_record<IOBoardDataRWStructure>();
    r.digitalIn = 0x20000;
    // The same state that ReadActiveDataStructures forces when it finds a damaged live record.
    r.registerState = REG_CALIBRATION_MODE;
    r.multipleSiteDelivery = 1;
    r.useAdditive = 1;
    r.startNoFlowTimer = 1;
    return r;
}

constexpr SDXDataWMStructure make_sdx_wm()
{
    auto r = zero_record<SDXDataWMStructure>();
    for (auto& port : r.AnalogPort)
        set_default_analog_port(port);
    set_default_board_wm(r);
    return r;
}

// Differs from the I/O board defaults in two places: remoteDisplayValue is 2, and useAdditive is
// not set.
constexpr SDXDataRWStructure make_sdx_rw()
{
    auto r = zero_record<SDXDataRWStructure>();
    r.digitalIn = 0x20000;
    r.registerState = REG_CALIBRATION_MODE;
    r.multipleSiteDelivery = 1;
    r.remoteDisplayValue = 2;
    r.startNoFlowTimer = 1;
    return r;
}

struct ServiceDefault {
    const char* name;
    uint8_t type;
    uint8_t portSettings;
    uint8_t activated;
};
// The position of a row is the service's index, and make_service stores it as serviceIX. A row too
// few leaves a null name, which set_text can't read during constant evaluation, so the build
// stops.
constexpr ServiceDefault kServiceDefaults[NUM_SERVICES] = {
    {"Not Used", 127, 0, 0},
    {"I/O Boards", 1, 7, 0},
    {"Printer", 9, 1, 0},
    {"QVP", 89, 7, 0},
    {"dP Gauge", 1, 1, 1},
    {"Density", 1, 1, 1},
    {"FTP", 80, 8, 0},
    {"QVR.Kx Network", 1, 7, 1},
    {"Water Sensor", 32, 16, 1},
    {"Smart Pump", 4, 16, 1},
    {"Mass Meter", 1, 1, 1},
    {"Tank Inventory", 33, 23, 1},
    {"CAN Communication", 32, 1, 1},
    {"LPG Pressure Relief", 4, 0, 1},
    {"Pump Control", 4, 0, 1},
    {"Recovery/Non-Metered", 33, 23, 1},
    {"Line Flushing", 4, 0, 1},
};

// For ix 2 this yields serviceIX 2, name "Printer", type 9, portSettings 1 and activated 0. An ix
// outside the table is rejected at compile time, as the results initialise constexpr objects.
constexpr ServiceStructure make_service(unsigned ix)
{
    auto r = zero_record<ServiceStructure>();
    const auto& d = kServiceDefaults[ix];
    r.serviceIX = static_cast<uint16_t>(ix);
    r.activated = d.activated;
    r.type = d.type;
    r.portSettings = d.portSettings;
    set_text(r.name, d.name);
    return r;
}

// Home fields in slot order 1-12 (N: none); setup fields from slot 1, the
// remaining slots none. Every profile but Custom is not editable.
constexpr uint16_t N = QVRF_NoField;
// setupCount is needed because unused places in setup are filled with 0, itself a valid field
// number: {5} is stored as 5, 0, 0, 0, 0, 0 and only the count of 1 tells that the zeros are not
// entries.
struct ProfileDefault {
    const char* name;
    uint16_t home[12];
    uint16_t setup[6];
    uint8_t setupCount;
    uint8_t editable;
};
// The row position becomes profileIX. Each home list must give all twelve values, with N for an
// empty slot, since an omitted value would become field 0.
constexpr ProfileDefault kProfileDefaults[NUM_PROFILES] = {
    {"QVR.Kx", {N, N, N, N, N, N, 20, 21, 5, 92, 4, 17}, {5}, 1, kNo},
    {"QVR.Kx w/Pricing, Tax", {20, 21, 5, 92, 4, 17, 61, 62, 63, 95, 96, 97}, {0, 5, 261, 61, 62, 63}, 6, kNo},
    {"Aviation", {N, N, N, N, N, N, 20, 21, N, N, 4, 17}, {}, 0, kNo},
    {"Aviation w/Preset", {N, N, N, N, N, N, 20, 21, 5, 92, 4, 17}, {5}, 1, kNo},
    {"Aviation w/Preset, dP", {20, N, 32753, 32754, N, 4, 21, N, 5, 92, N, 17}, {5}, 1, kNo},
    {"Aviation w/Preset, dP, Temperature", {20, N, 32753, 32754, 7, 4, 21, N, 5, 92, N, 17}, {5}, 1, kNo},
    {"LPG - Basic Pump and Print", {N, N, N, N, N, N, 20, 21, 11, 7, 4, 18}, {0}, 1, kNo},
    {"LPG - Preset", {N, N, N, N, N, N, 20, 21, 6, 93, 4, 18}, {0, 6}, 2, kNo},
    {"LPG - Preset, Multiple Deliveries", {20, 11, 6, N, 7, 261, 21, 24, 93, N, 4, 18}, {0, 6, 261}, 3, kNo},
    {"LPG - Preset, Multiple Deliveries, Pricing", {6, 93, 261, 7, 4, 18, 61, 62, 63, 95, 96, 97}, {0, 6, 261, 61, 62, 63}, 6, kNo},
    {"Refined Fuels - w/Preset", {N, N, N, N, N, N, 20, 21, 5, 92, 4, 17}, {0, 5}, 2, kNo},
    {"Refined Fuels - w/Preset, Multiple Deliveries", {20, 0, N, 5, 261, 4, 21, 11, N, 92, N, 17}, {0, 5, 261}, 3, kNo},
    {"Refined Fuels - w/Preset, Multiple Deliveries, Price", {11, 5, 92, 261, 4, 17, 61, 62, 63, 95, 96, 97}, {0, 5, 261, 61, 62, 63}, 6, kNo},
    {"Mobile Fueling - w/Price Preset, Price Including Taxes", {N, N, N, N, N, N, 20, 21, 192, 390, 97, 4}, {0, 390, 192}, 3, kNo},
    {"Net Calculation for Reference Only", {N, N, N, N, N, N, 20, 21, 7, 3, 59, 4}, {5}, 1, kNo},
    {"Custom", {N, N, N, N, N, N, N, N, N, N, N, N}, {}, 0, 0},
};

constexpr ProfileStructure make_profile(unsigned ix)
{
    auto r = zero_record<ProfileStructure>();
    const auto& d = kProfileDefaults[ix];
    for (unsigned i = 0; i < 12; ++i)
        r.homeField[i] = d.home[i];
    r.profileIX = static_cast<uint16_t>(ix);
    // Testing setupCount first also keeps the index inside the six-element setup array while 24
    // slots are filled. For profile 8 slots 0-2 get 0, 6 and 261, and slots 3-23 get QVRF_NoField.
    for (unsigned i = 0; i < 24; ++i)
        r.setupField[i] = i < d.setupCount ? d.setup[i] : QVRF_NoField;
    r.editable = d.editable;
    set_text(r.name, d.name);
    return r;
}

} // namespace

// A constexpr object at namespace scope has internal linkage unless an extern declaration was seen
// before it, so other files can use these records only if an included header declares them.
constexpr CalibrationDataROStructure DefaultCalibrationDataRO = zero_record<CalibrationDataROStructure>();
constexpr CalibrationDataWMStructure DefaultCalibrationDataWM = make_calibration_wm();
constexpr CalibrationDataRWStructure DefaultCalibrationDataRW = make_calibration_rw();
constexpr SystemDataWMStructure DefaultSystemDataWM = make_system_wm();
constexpr SystemDataRWStructure DefaultSystemDataRW = make_system_rw();
constexpr SystemDataFactoryStructure DefaultSystemDataFactory = make_system_factory();
constexpr IOBoardDataFactoryStructure DefaultIOBoardDataFactory = make_factory<IOBoardDataFactoryStructure>();
constexpr IOBoardDataRWStructure DefaultIOBoardDataRW = make_io_board_rw();
constexpr IOBoardDataWMStructure DefaultIOBoardDataWM = make_io_board_wm();
constexpr SDXDataFactoryStructure DefaultSDXDataFactory = make_factory<SDXDataFactoryStructure>();
constexpr SDXDataRWStructure DefaultSDXDataRW = make_sdx_rw();
constexpr SDXDataWMStructure DefaultSDXDataWM = make_sdx_wm();
// A new service needs a table row and a call here. If NUM_SERVICES grows without the call, the
// last element is silently value-initialised, with no name and without the recSize that
// zero_record sets.
constexpr ServiceStructure DefaultService[NUM_SERVICES] = {
    make_service(0),  make_service(1),  make_service(2),  make_service(3),  make_service(4),  make_service(5),
    make_service(6),  make_service(7),  make_service(8),  make_service(9),  make_service(10), make_service(11),
    make_service(12), make_service(13), make_service(14), make_service(15), make_service(16),
};
// The argument must equal the element's position, because profileIX is taken from it and not from
// where the record ends up; as with the services, a missing call is not reported.
constexpr ProfileStructure DefaultProfile[NUM_PROFILES] = {
    make_profile(0),  make_profile(1),  make_profile(2),  make_profile(3),
    make_profile(4),  make_profile(5),  make_profile(6),  make_profile(7),
    make_profile(8),  make_profile(9),  make_profile(10), make_profile(11),
    make_profile(12), make_profile(13), make_profile(14), make_profile(15),
};
// clang-format on
