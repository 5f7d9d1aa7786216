// The JSON import: a file read whole and parsed, then applied field by
// field through each field's own validation and setter, in this order:
//
//   ServicesActivated, the ten ports, (the board polling stopped and started
//   again), the number of sensor boards, the register settings, the network
//   slaves' nodes, the log retention, the ticket lines and prompts, the
//   fields of profile 15 and Profile, the I/O board's analog port and
//   triggers, its digital inputs, outputs and solenoids, Meter000 with its
//   products, the sensor boards, the tanks with their strapping tables.
//
// Nothing is changed before the file has been read, parsed and found to hold
// "QVR.Kx", Clear All included. A text a field refuses becomes a line of the
// error text and the import goes on; the result is then 113. A member that
// is not a string, or a strapping value that is not a number, ends the
// import: what was applied before stays applied, the result says it did not
// finish, and the error text's last line says where it stopped.
#include <cJSON.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>

#include "fields/access/record_reset.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/config/configuration_fields.h"
#include "fields/config/configuration_file.h"
#include "fields/config/configuration_internal.h"
#include "fields/config/configuration_layout.h"
#include "fields/config/configuration_support.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/os/watchdog_credit.h"
#include "foundation/util/text_validators.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

namespace {

using namespace config;

constexpr size_t kTextSize = 66;
// An I/O board of this hardware revision has no analog port.
constexpr int16_t kBoardWithoutAnalogPort = 69;
// A tank read by an active level sensor, and the boards that may carry it.
constexpr uint8_t kActiveSensor = 2;
constexpr uint8_t kNoBoard = 0;
constexpr uint8_t kIOBoard = 1;
// The security class of the strapping table, as of the tank settings.
constexpr int8_t kStrapTableClass = 2;
// The longest file taken; an export of every setting is a few hundred KiB.
constexpr off_t kLongestFile = 8 * 1024 * 1024;
constexpr size_t kParseErrorLimit = 255;
constexpr const char* kParseError = "Error parsing configuration file.";
constexpr const char* kParseErrorAt = "\n\nError occurred at or before:\n";

// Whether the line that says where the import stopped is written.
bool stopLineWritten = false;

// An object member by its name (matched with case); null when there is none
// or it is no object.
cJSON* ObjectOf(cJSON* parent, const std::string& name)
{
    cJSON* item = cJSON_GetObjectItemCaseSensitive(parent, name.c_str());
    return cJSON_IsObject(item) ? item : nullptr;
}

// The import works inside this object for the life of the scope. A scope
// left with a failure writes the line that says where the import stopped,
// the innermost one first, while every name is still in force.
class Scope {
public:
    Scope(unsigned level, const std::string& name, const uint8_t& rc)
        : level_(level)
        , rc_(rc)
    {
        SetObjectName(level, name.c_str());
    }
    ~Scope()
    {
        if (rc_ != 0 && !stopLineWritten) {
            const std::string& key = CurrentKey();
            AppendLoadErrorText(key.empty() ? nullptr : key.c_str(), nullptr);
            stopLineWritten = true;
        }
        SetObjectName(level_, "");
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    unsigned level_;
    const uint8_t& rc_;
};

template <size_t N>
uint8_t LoadList(cJSON* object, const JSONFields (&list)[N], size_t first = 0)
{
    for (size_t i = first; i < N; ++i)
        if (const uint8_t rc = LoadField(object, list[i].fieldNum); rc != 0)
            return rc;
    return 0;
}

// Works inside the object of that name, when the file has it.
template <typename Work>
uint8_t InObject(cJSON* parent, unsigned level, const std::string& name, Work work)
{
    uint8_t rc = 0;
    cJSON* object = ObjectOf(parent, name);
    if (object == nullptr)
        return rc;
    const Scope scope(level, name, rc);
    rc = work(object);
    return rc;
}

// The objects of selected instances, keyed by their number, with the fields
// of a list.
template <size_t N>
uint8_t LoadObjects(cJSON* parent, unsigned level, uint16_t selector, unsigned count, Numbered key,
                    const JSONFields (&list)[N])
{
    return ForEachSelected(selector, count, [&](unsigned i) {
        return InObject(parent, level, Key(key, i + 1), [&](cJSON* object) { return LoadList(object, list); });
    });
}

uint8_t LoadNamedMembers(cJSON* object, uint16_t selector, uint16_t field, unsigned count)
{
    return ForEachSelected(selector, count,
                           [&](unsigned i) { return LoadField(object, field, OptionName(selector, i).c_str()); });
}

template <size_t N>
uint8_t LoadOutputs(cJSON* parent, unsigned level, uint16_t selector, uint16_t field, unsigned count, Numbered key,
                    const JSONFields (&deadman)[N])
{
    return ForEachSelected(selector, count, [&](unsigned i) {
        return InObject(parent, level, Key(key, i + 1), [&](cJSON* object) {
            uint8_t rc = LoadField(object, field, OptionName(selector, i).c_str());
            if (rc == 0)
                rc = LoadList(object, deadman);
            return rc;
        });
    });
}

double RealField(uint16_t field)
{
    FieldStorage value{};
    return GetFieldValue(field, &value, false) == fieldrc::Ok ? value._fFloat : 0.0;
}

uint8_t ByteField(uint16_t field, uint8_t* value)
{
    FieldStorage stored{};
    const uint8_t rc = GetFieldValue(field, &stored, false);
    *value = stored._Byte;
    return rc;
}

class Import {
public:
    explicit Import(cJSON* kx)
        : kx_(kx)
    { }

    uint8_t run()
    {
        uint8_t rc = 0;
        const Scope scope(1, RegisterObjectName, rc);
        rc = InObject(kx_, 2, kServicesObject, servicesActivated);
        if (rc == 0)
            rc = ForEachSelected(QVRF_PortNumber, kPorts, [&](unsigned p) {
                return InObject(kx_, 2, OptionName(QVRF_PortNumber, p), [&](cJSON* object) {
                    uint8_t loaded = LoadField(object, QVRF_Service);
                    if (loaded == 0)
                        loaded = p < kSerialPorts ? LoadList(object, ConfigCOMPort) : LoadList(object, ConfigWiFiPort);
                    return loaded;
                });
            });
        if (rc == 0)
            rc = restartPolling();
        if (rc == 0)
            rc = LoadField(kx_, QVRF_NumSDXBoards);
        // The software revision (the first entry) is the register's own.
        if (rc == 0)
            rc = LoadList(kx_, ConfigRegister, 1);
        if (rc == 0)
            rc = slaveNodes();
        if (rc == 0)
            rc = ForEachSelected(
                QVRF_LogIX, NumConfigLogs, [](unsigned i) { return ConfigLogIndex[i]; },
                [&](unsigned i) { return LoadField(kx_, QVRF_LogRetain, ConfigLogName[i]); });
        for (const TextLines& lines : kTextLines) {
            if (rc == 0)
                rc = ForEachSelected(lines.selector, lines.count, [&](unsigned i) {
                    return LoadField(kx_, lines.field, Key(lines.key, i + 1).c_str());
                });
        }
        if (rc == 0)
            rc = profile();
        if (rc == 0)
            rc = analogPort();
        if (rc == 0)
            rc = LoadNamedMembers(kx_, QVRF_DigitalInputIX, QVRF_DigitalInput, kIODigitalInputs);
        if (rc == 0)
            rc = LoadList(kx_, ConfigIOAirInput);
        if (rc == 0)
            rc = LoadOutputs(kx_, 2, QVRF_DigitalOutputIX, QVRF_DigitalOutput, kIODigitalOutputs, kIOOutputKey,
                             ConfigIODeadman);
        if (rc == 0)
            rc = LoadNamedMembers(kx_, QVRF_SolenoidOutputIX, QVRF_SolenoidOutput, kIOSolenoids);
        if (rc == 0)
            rc = InObject(kx_, 2, kMeterObject, meter);
        if (rc == 0)
            rc = sensorBoards();
        if (rc == 0)
            rc = ForEachSelected(QVRF_TankIndex, kTanks, [&](unsigned t) {
                return InObject(kx_, 2, Key(kTankKey, t + 1), [t](cJSON* object) { return tank(object, t); });
            });
        return rc;
    }

private:
    static uint8_t servicesActivated(cJSON* object)
    {
        return ForEachSelected(
            QVRF_ServiceIX, kServices - kFirstSwitchableService, [](unsigned i) { return i + kFirstSwitchableService; },
            [&](unsigned) {
                char name[kTextSize];
                const uint8_t named = GetFieldString(QVRF_ServiceName, name, sizeof name);
                return named == 0 ? LoadField(object, QVRF_ServiceActivated, name) : named;
            });
    }

    // The polling starts again with the ports and the board's node as the
    // file left them. Only a polling that ran is started again: a register
    // whose board did not answer takes a configuration all the same (its
    // settings go to the board when it answers), and a failed import never
    // leaves unpolled a board that was polled.
    static uint8_t restartPolling()
    {
        const bool polled = upper_layer::BoardLinkInstalled();
        uint8_t rc = upper_layer::ShutdownPollIOBoardsThread();
        if (rc != 0)
            return rc;
        FieldStorage node{};
        rc = GetFieldValue(QVRF_IOBoardNode, &node, false);
        const uint8_t started = polled ? upper_layer::StartPollIOBoardsThread() : 0;
        return rc != 0 ? rc : started;
    }

    uint8_t slaveNodes()
    {
        uint8_t count = 0;
        const uint8_t rc = ByteField(QVRF_QVRKxNetNumSlaves, &count);
        if (rc != 0)
            return rc;
        return ForEachSelected(
            QVRF_QVRKxNetSlaveDeviceIX, count, [](unsigned i) { return i + 1; },
            [&](unsigned i) { return LoadField(kx_, QVRF_QVRKxNetSlaveNode, Key(kSlaveNodeKey, i + 1).c_str()); });
    }

    uint8_t profile()
    {
        uint8_t rc = 0;
        {
            Selection chosen(QVRF_Profile);
            rc = chosen.select(kFileProfile);
            if (rc == 0)
                rc = ForEachSelected(QVRF_ProfileHomeFieldIX, kHomePositions, [&](unsigned i) {
                    return LoadField(kx_, QVRF_ProfileHomeField, HomeFieldKey(i).c_str());
                });
            if (rc == 0)
                rc = ForEachSelected(QVRF_ProfileSetupFieldIX, kSetupPositions, [&](unsigned i) {
                    return LoadField(kx_, QVRF_ProfileSetupField, Key(kSetupFieldKey, i + 1).c_str());
                });
        }
        // The profile the register uses, as the file names it.
        return rc == 0 ? LoadField(kx_, QVRF_Profile) : rc;
    }

    uint8_t analogPort()
    {
        FieldStorage revision{};
        if (GetFieldValue(QVRF_IOBoardHardwareRev, &revision, false) != fieldrc::Ok
            || revision._sInteger == kBoardWithoutAnalogPort)
            return 0;
        const uint8_t rc = LoadList(kx_, ConfigAnalogPort);
        return rc == 0 ? LoadObjects(kx_, 2, QVRF_AnalogTriggerIX, kTriggers, kAnalogTriggerKey, ConfigAnalogTrigger)
                       : rc;
    }

    // The meter's settings, then each product's: its linearisation points
    // first, then its calibration.
    static uint8_t meter(cJSON* object)
    {
        uint8_t rc = LoadList(object, ConfigMeter);
        ProductSelection product;
        for (unsigned p = 0; rc == 0 && p < kProducts; ++p) {
            const std::string name = Key(kCalibrationKey, p + 1);
            if (ObjectOf(object, name) == nullptr)
                continue;
            const uint8_t selected = product.select(static_cast<uint8_t>(p));
            rc = ProductSelected(selected) ? 0 : selected;
            if (rc == 0)
                rc = InObject(object, 3, name, [](cJSON* calibration) {
                    const uint8_t loaded = LoadObjects(calibration, 4, QVRF_LinearPoint, kLinearPoints, kLinearPointKey,
                                                       ConfigLinearization);
                    return loaded == 0 ? LoadList(calibration, ConfigCalibration) : loaded;
                });
        }
        return rc;
    }

    uint8_t sensorBoards()
    {
        uint8_t count = 0;
        const uint8_t rc = ByteField(QVRF_NumSDXBoards, &count);
        if (rc != 0)
            return rc;
        return ForEachSelected(QVRF_ActiveSDXBoard, std::min<unsigned>(count, NUM_SDX_BOARDS),
                               [&](unsigned b) { return InObject(kx_, 2, Key(kSensorBoardKey, b), sensorBoard); });
    }

    static uint8_t sensorBoard(cJSON* sdx)
    {
        uint8_t rc = ForEachSelected(QVRF_SDXAnalogPortIX, kSDXAnalogPorts, [&](unsigned p) {
            return InObject(sdx, 3, Key(kSDXAnalogPortKey, p + 1), [](cJSON* object) {
                const uint8_t loaded = LoadList(object, ConfigSDXAnalogPort);
                return loaded == 0 ? LoadObjects(object, 4, QVRF_SDXAnalogTriggerIX, kTriggers, kAnalogTriggerKey,
                                                 ConfigSDXAnalogTrigger)
                                   : loaded;
            });
        });
        if (rc == 0)
            rc = LoadNamedMembers(sdx, QVRF_SDXDigitalInputIX, QVRF_SDXDigitalInput, kSDXDigitalInputs);
        if (rc == 0)
            rc = LoadList(sdx, ConfigSDXAirInput);
        if (rc == 0)
            rc = LoadOutputs(sdx, 3, QVRF_SDXDigitalOutputIX, QVRF_SDXDigitalOutput, kSDXDigitalOutputs, kSDXOutputKey,
                             ConfigSDXDeadman);
        if (rc == 0)
            rc = LoadNamedMembers(sdx, QVRF_SDXSolenoidOutputIX, QVRF_SDXSolenoidOutput, kSDXSolenoids);
        return rc;
    }

    // A tank's settings, its level scaling, its triggers and its strapping
    // table.
    static uint8_t tank(cJSON* object, unsigned t)
    {
        uint8_t rc = LoadList(object, GaulixField);
        if (rc == 0)
            rc = tankLevels(t);
        if (rc == 0)
            rc = LoadObjects(object, 3, QVRF_InventoryTriggerIX, kTriggers, kTankTriggerKey,
                             ConfigInventoryAnalogTrigger);
        if (rc == 0)
            rc = InObject(object, 3, kStrapTableObject, [t](cJSON* table) { return strapTable(table, t); });
        return rc;
    }

    // A tank read by an active sensor takes its level scaling from the port
    // of that sensor.
    static uint8_t tankLevels(unsigned t)
    {
        uint8_t method = 0;
        uint8_t board = kNoBoard;
        if (ByteField(QVRF_TankInputMethod, &method) != 0 || ByteField(QVRF_TankAnalogPortBoard, &board) != 0
            || method != kActiveSensor || board == kNoBoard)
            return 0;
        if (board == kIOBoard) {
            upper_layer::InitializeGaulixLevels(static_cast<uint8_t>(t), RealField(QVRF_AnalogPortValueAt4mA),
                                                RealField(QVRF_AnalogPortValueAt20mA));
            return 0;
        }
        uint8_t sensor = 0;
        uint8_t rc = ByteField(QVRF_TankLevelSensor, &sensor);
        Selection port(QVRF_SDXAnalogPortIX);
        if (rc == 0)
            rc = port.select(sensor);
        if (rc == 0)
            upper_layer::InitializeGaulixLevels(static_cast<uint8_t>(t), RealField(QVRF_SDXAnalogPortValueAt4mA),
                                                RealField(QVRF_SDXAnalogPortValueAt20mA));
        return rc;
    }

    // One strapping value of a point, when the point gives it.
    static uint8_t strapValue(cJSON* point, const char* member, double* value)
    {
        const cJSON* item = cJSON_GetObjectItem(point, member);
        if (item == nullptr)
            return 0;
        SetCurrentKey(member);
        if (!cJSON_IsString(item) || item->valuestring == nullptr)
            return configrc::CannotRead;
        if (!IsFloatingPoint(item->valuestring) || std::sscanf(item->valuestring, "%lf", value) != 1)
            return configrc::ErrorsCollected;
        SetCurrentKey("");
        return 0;
    }

    // The file's table over a copy of the tank's, read quietly (no error
    // line, no stop): false when a value is not a number.
    static bool fileTable(cJSON* table, TankStrapTableStructure (&points)[kStrapPoints])
    {
        for (unsigned i = 0; i < kStrapPoints; ++i) {
            cJSON* point = ObjectOf(table, Key(kStrapPointKey, i));
            if (point == nullptr)
                continue;
            for (auto [member, value] :
                 {std::pair{"qty", &points[i].qty}, std::pair{"avgCount", &points[i].avgCount}}) {
                const cJSON* item = cJSON_GetObjectItem(point, member);
                if (item == nullptr)
                    continue;
                if (!cJSON_IsString(item) || item->valuestring == nullptr || !IsFloatingPoint(item->valuestring)
                    || std::sscanf(item->valuestring, "%lf", value) != 1)
                    return false;
            }
        }
        return true;
    }

    // Two tables alike as the file writes them (six decimals).
    static bool sameTable(const TankStrapTableStructure (&a)[kStrapPoints],
                          const TankStrapTableStructure (&b)[kStrapPoints])
    {
        const auto text = [](double v) {
            char t[64];
            std::snprintf(t, sizeof t, "%.6lf", v);
            return std::string(t);
        };
        for (unsigned i = 0; i < kStrapPoints; ++i)
            if (text(a[i].qty) != text(b[i].qty) || text(a[i].avgCount) != text(b[i].avgCount))
                return false;
        return true;
    }

    // A table the level may not change is left as it is; when the file's is
    // another, the load names it as not loaded.
    static uint8_t keptStrapTable(cJSON* table, unsigned t)
    {
        std::lock_guard lock(DBmutex);
        TankStrapTableStructure points[kStrapPoints];
        std::copy(std::begin(SystemDataRW.Tank[t].StrapTable), std::end(SystemDataRW.Tank[t].StrapTable), points);
        if (SystemDataRW.Header.crcError != 0 || !fileTable(table, points)
            || !sameTable(points, SystemDataRW.Tank[t].StrapTable))
            AppendLoadErrorText(nullptr, NotLoadedText);
        return 0;
    }

    // The strapping table goes into the system record directly, under
    // DBmutex, when the level may change tank settings: the whole table of
    // the tank or nothing of it, with one commit.
    static uint8_t strapTable(cJSON* table, unsigned t)
    {
        if (upper_layer::GetSecurityLevel() < kStrapTableClass)
            return keptStrapTable(table, t);
        (void)WDTkick(kStepCreditMs);
        std::lock_guard lock(DBmutex);
        if (SystemDataRW.Header.crcError != 0)
            return fieldrc::DamagedRecord;
        TankStrapTableStructure points[kStrapPoints];
        std::copy(std::begin(SystemDataRW.Tank[t].StrapTable), std::end(SystemDataRW.Tank[t].StrapTable), points);
        uint8_t rc = 0;
        for (unsigned i = 0; rc == 0 && i < kStrapPoints; ++i) {
            rc = InObject(table, 4, Key(kStrapPointKey, i), [&](cJSON* point) {
                const uint8_t read = strapValue(point, "qty", &points[i].qty);
                return read == 0 ? strapValue(point, "avgCount", &points[i].avgCount) : read;
            });
        }
        if (rc != 0)
            return rc;
        std::copy(std::begin(points), std::end(points), SystemDataRW.Tank[t].StrapTable);
        return UpdateSystemDataRW();
    }

    cJSON* kx_;
};

// The file read whole into text.
uint8_t ReadWhole(const std::string& path, std::string* text)
{
    UniqueFd fd(::open(qv_path(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return configrc::CannotOpen;
    const off_t size = ::lseek(fd.get(), 0, SEEK_END);
    if (size < 0 || ::lseek(fd.get(), 0, SEEK_SET) != 0)
        return configrc::NoSize;
    if (size > kLongestFile)
        return configrc::NoMemory;
    text->resize(static_cast<size_t>(size));
    size_t done = 0;
    while (done < text->size()) {
        const ssize_t n = ::read(fd.get(), text->data() + done, text->size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    if (done != text->size())
        return configrc::CannotRead;
    return fd.close() ? configrc::Ok : configrc::CannotClose;
}

// Parses the text; a text that is no JSON is told in the error text, with
// the place the parser stopped at, within 255 characters.
uint8_t Parse(const std::string& text, cJSON** root)
{
    const char* end = nullptr;
    *root = cJSON_ParseWithOpts(text.c_str(), &end, false);
    if (*root != nullptr)
        return configrc::Ok;
    std::string error = kParseError;
    if (end != nullptr && end >= text.c_str() && end <= text.c_str() + text.size()) {
        error += kParseErrorAt;
        error += end;
        if (error.size() > kParseErrorLimit)
            error.resize(kParseErrorLimit);
        std::replace(error.begin(), error.end(), '\t', ' ');
    }
    (void)AppendErrorText(error);
    return configrc::CannotRead;
}

struct Document {
    cJSON* root = nullptr;
    ~Document() { cJSON_Delete(root); }
};

}  // namespace

uint8_t LoadJSONConfiguration(const char* fileName, uint8_t drive, bool clearAll, char** errorStr)
{
    (void)WDTkick(kStepCreditMs);
    const WatchdogCreditKeeper credit(kStepCreditMs);
    ClearImportState();
    stopLineWritten = false;
    if (errorStr != nullptr)
        *errorStr = nullptr;
    DriveSession session(drive);
    if (session.rc() != 0)
        return session.rc();

    uint8_t rc = configrc::Ok;
    std::string path;
    std::string text;
    if (!JsonFilePath(drive, fileName, &path))
        rc = configrc::CannotOpen;
    if (rc == configrc::Ok)
        rc = ReadWhole(path, &text);

    Document document;
    cJSON* kx = nullptr;
    if (rc == configrc::Ok)
        rc = Parse(text, &document.root);
    if (rc == configrc::Ok) {
        kx = cJSON_GetObjectItemCaseSensitive(document.root, RegisterObjectName);
        if (!cJSON_IsObject(kx))
            rc = configrc::CannotRead;
    }

    // From here on the register changes.
    const bool applying = rc == configrc::Ok;
    if (applying && clearAll) {
        ClearAll = 0;
        rc = EditQVRReset(false);
    }
    if (rc == configrc::Ok && applying) {
        const SelectionSnapshot selections(false);
        rc = Import(kx).run();
    }
    if (applying) {
        // The port assignments are made again from the settings imported.
        std::lock_guard lock(DBmutex);
        ResetPorts = true;
    }

    const uint8_t unmounted = session.finish();
    if (rc == configrc::Ok)
        rc = unmounted;
    if (applying) {
        (void)upper_layer::UpdateSSIDandWiFi();
        (void)upper_layer::InitializeSSIDandWiFi();
    }
    if (rc == configrc::Ok && LoadErrorLen != 0)
        rc = configrc::ErrorsCollected;
    if (errorStr != nullptr) {
        *errorStr = LoadErrorText;
        LoadErrorText = nullptr;
        LoadErrorLen = 0;
    }
    ClearImportState();
    return rc;
}
