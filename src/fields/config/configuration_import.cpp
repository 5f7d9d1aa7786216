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

#include "fields/access/record_reset.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/config/configuration_fields.h"
#include "fields/config/configuration_file.h"
#include "fields/config/configuration_internal.h"
#include "fields/config/configuration_support.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/os/watchdog_credit.h"
#include "foundation/util/text_validators.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

namespace {

using namespace config;

constexpr unsigned kHeaderLines = 12;
constexpr unsigned kFooterLines = 8;
constexpr unsigned kStartPrompts = 6;
constexpr unsigned kEndPrompts = 4;
constexpr unsigned kFileProfile = 15;
constexpr unsigned kHomeFieldsPerSide = 6;
constexpr unsigned kSetupFields = 24;
constexpr unsigned kFirstSwitchableService = 2;
constexpr unsigned kLastService = 16;
constexpr unsigned kPorts = 10;
constexpr unsigned kSerialPorts = 6;
constexpr unsigned kTriggers = 4;
constexpr unsigned kIODigitalInputs = 6;
constexpr unsigned kIODigitalOutputs = 6;
constexpr unsigned kIOSolenoids = 4;
constexpr unsigned kProducts = 16;
constexpr unsigned kLinearPoints = 16;
constexpr unsigned kTanks = 12;
constexpr unsigned kStrapPoints = 161;
constexpr unsigned kSDXAnalogPorts = 6;
constexpr unsigned kSDXDigitalInputs = 4;
constexpr unsigned kSDXDigitalOutputs = 4;
constexpr unsigned kSDXSolenoids = 3;
constexpr size_t kKeySize = 64;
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

// The two single fields of the inputs with a function of their own, as the
// lists read them.
const JSONFields IODigitalInput7[] = {{32741, true}};
const JSONFields SDXDigitalInput5[] = {{32691, true}};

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
        rc = servicesActivated();
        if (rc == 0)
            rc = ports();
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
            rc = logRetention();
        if (rc == 0)
            rc = textLines(QVRF_HeaderIX, QVRF_TicketHeader, kHeaderLines, Numbered{"TicketHeader", 2});
        if (rc == 0)
            rc = textLines(QVRF_FooterIX, QVRF_TicketFooter, kFooterLines, Numbered{"TicketFooter", 0});
        if (rc == 0)
            rc = textLines(QVRF_DeliveryPromptIX, QVRF_DeliveryPromptName, kStartPrompts,
                           Numbered{"StartDeliveryPrompt", 0});
        if (rc == 0)
            rc = textLines(QVRF_DeliveryPromptIX, QVRF_EndDeliveryPromptName, kEndPrompts,
                           Numbered{"EndDeliveryPrompt", 0});
        if (rc == 0)
            rc = profile();
        if (rc == 0)
            rc = analogPort();
        if (rc == 0)
            rc = ioAssignments();
        if (rc == 0)
            rc = meter();
        if (rc == 0)
            rc = sensorBoards();
        if (rc == 0)
            rc = tanks();
        return rc;
    }

private:
    uint8_t servicesActivated()
    {
        uint8_t rc = 0;
        cJSON* object = ObjectOf(kx_, "ServicesActivated");
        if (object == nullptr)
            return rc;
        const Scope scope(2, "ServicesActivated", rc);
        Selection service(QVRF_ServiceIX);
        for (unsigned s = kFirstSwitchableService; rc == 0 && s <= kLastService; ++s) {
            char name[kKeySize + 2];
            rc = service.select(s);
            if (rc == 0)
                rc = GetFieldString(QVRF_ServiceName, name, sizeof name);
            if (rc == 0)
                rc = LoadField(object, QVRF_ServiceActivated, name);
        }
        return rc;
    }

    uint8_t ports()
    {
        uint8_t rc = 0;
        Selection port(QVRF_PortNumber);
        for (unsigned p = 0; rc == 0 && p < kPorts; ++p) {
            const std::string name = OptionName(QVRF_PortNumber, p);
            cJSON* object = ObjectOf(kx_, name);
            if (object == nullptr)
                continue;
            const Scope scope(2, name, rc);
            rc = port.select(p);
            if (rc == 0)
                rc = LoadField(object, QVRF_Service);
            if (rc == 0)
                rc = p < kSerialPorts ? LoadList(object, ConfigCOMPort) : LoadList(object, ConfigWiFiPort);
        }
        return rc;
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
        uint8_t rc = ByteField(QVRF_QVRKxNetNumSlaves, &count);
        if (rc != 0 || count == 0)
            return rc;
        Selection slave(QVRF_QVRKxNetSlaveDeviceIX);
        for (unsigned s = 1; rc == 0 && s <= count; ++s) {
            const std::string key = Key(Numbered{"QVRKxNetSlaveNode", 3}, s);
            if (cJSON_GetObjectItem(kx_, key.c_str()) == nullptr)
                continue;
            rc = slave.select(s);
            if (rc == 0)
                rc = LoadField(kx_, QVRF_QVRKxNetSlaveNode, key.c_str());
        }
        return rc;
    }

    uint8_t logRetention()
    {
        Selection log(QVRF_LogIX);
        uint8_t rc = log.rc();
        for (unsigned i = 0; rc == 0 && i < NumConfigLogs; ++i) {
            rc = log.select(ConfigLogIndex[i]);
            if (rc == 0)
                rc = LoadField(kx_, QVRF_LogRetain, ConfigLogName[i]);
        }
        return rc;
    }

    uint8_t textLines(uint16_t selector, uint16_t field, unsigned count, Numbered name)
    {
        Selection line(selector);
        uint8_t rc = line.rc();
        for (unsigned i = 0; rc == 0 && i < count; ++i) {
            rc = line.select(i);
            if (rc == 0)
                rc = LoadField(kx_, field, Key(name, i + 1).c_str());
        }
        return rc;
    }

    uint8_t profile()
    {
        uint8_t rc = 0;
        {
            Selection chosen(QVRF_Profile);
            rc = chosen.select(kFileProfile);
            Selection home(QVRF_ProfileHomeFieldIX);
            for (unsigned i = 0; rc == 0 && i < 2 * kHomeFieldsPerSide; ++i) {
                const bool left = i < kHomeFieldsPerSide;
                rc = home.select(i);
                if (rc == 0)
                    rc = LoadField(kx_, QVRF_ProfileHomeField,
                                   Key(left ? Numbered{"HomeScreenLeft", 0} : Numbered{"HomeScreenRight", 0},
                                       (left ? i : i - kHomeFieldsPerSide) + 1)
                                       .c_str());
            }
            Selection setup(QVRF_ProfileSetupFieldIX);
            for (unsigned i = 0; rc == 0 && i < kSetupFields; ++i) {
                rc = setup.select(i);
                if (rc == 0)
                    rc = LoadField(kx_, QVRF_ProfileSetupField, Key(Numbered{"DeliveryPrompt", 2}, i + 1).c_str());
            }
        }
        // The profile the register uses, as the file names it.
        return rc == 0 ? LoadField(kx_, QVRF_Profile) : rc;
    }

    // Objects of repeated settings, each through its selection.
    template <size_t N>
    uint8_t triggers(cJSON* parent, unsigned level, uint16_t selector, const JSONFields (&list)[N], Numbered numbered)
    {
        uint8_t rc = 0;
        Selection trigger(selector);
        for (unsigned t = 0; rc == 0 && t < kTriggers; ++t) {
            const std::string name = Key(numbered, t + 1);
            cJSON* object = ObjectOf(parent, name);
            if (object == nullptr)
                continue;
            const Scope scope(level, name, rc);
            rc = trigger.select(t);
            if (rc == 0)
                rc = LoadList(object, list);
        }
        return rc;
    }

    uint8_t analogPort()
    {
        FieldStorage revision{};
        if (GetFieldValue(QVRF_IOBoardHardwareRev, &revision, false) != fieldrc::Ok
            || revision._sInteger == kBoardWithoutAnalogPort)
            return 0;
        uint8_t rc = LoadList(kx_, ConfigAnalogPort);
        if (rc == 0)
            rc = triggers(kx_, 2, QVRF_AnalogTriggerIX, ConfigAnalogTrigger, Numbered{"AnalogTrigger", 0});
        return rc;
    }

    static uint8_t namedMembers(cJSON* object, uint16_t selector, uint16_t field, unsigned count)
    {
        Selection which(selector);
        uint8_t rc = which.rc();
        for (unsigned i = 0; rc == 0 && i < count; ++i) {
            const std::string name = OptionName(selector, i);
            if (cJSON_GetObjectItem(object, name.c_str()) == nullptr)
                continue;
            rc = which.select(i);
            if (rc == 0)
                rc = LoadField(object, field, name.c_str());
        }
        return rc;
    }

    template <size_t N>
    static uint8_t outputs(cJSON* parent, unsigned level, uint16_t selector, uint16_t field, unsigned count,
                           Numbered numbered, const JSONFields (&deadman)[N])
    {
        uint8_t rc = 0;
        Selection output(selector);
        for (unsigned i = 0; rc == 0 && i < count; ++i) {
            const std::string name = Key(numbered, i + 1);
            cJSON* object = ObjectOf(parent, name);
            if (object == nullptr)
                continue;
            const Scope scope(level, name, rc);
            rc = output.select(i);
            if (rc == 0)
                rc = LoadField(object, field, OptionName(selector, i).c_str());
            if (rc == 0)
                rc = LoadList(object, deadman);
        }
        return rc;
    }

    uint8_t ioAssignments()
    {
        uint8_t rc = namedMembers(kx_, QVRF_DigitalInputIX, QVRF_DigitalInput, kIODigitalInputs);
        if (rc == 0)
            rc = LoadList(kx_, IODigitalInput7);
        if (rc == 0)
            rc = outputs(kx_, 2, QVRF_DigitalOutputIX, QVRF_DigitalOutput, kIODigitalOutputs, Numbered{"DOut", 0},
                         ConfigIODeadman);
        if (rc == 0)
            rc = namedMembers(kx_, QVRF_SolenoidOutputIX, QVRF_SolenoidOutput, kIOSolenoids);
        return rc;
    }

    uint8_t meter()
    {
        uint8_t rc = 0;
        cJSON* object = ObjectOf(kx_, "Meter000");
        if (object == nullptr)
            return rc;
        const Scope scope(2, "Meter000", rc);
        rc = LoadList(object, ConfigMeter);
        ProductSelection product;
        for (unsigned p = 0; rc == 0 && p < kProducts; ++p) {
            const std::string name = Key(Numbered{"Calibration", 2}, p + 1);
            cJSON* calibration = ObjectOf(object, name);
            if (calibration == nullptr)
                continue;
            const Scope inner(3, name, rc);
            const uint8_t selected = product.select(static_cast<uint8_t>(p));
            rc = ProductSelected(selected) ? 0 : selected;
            if (rc == 0)
                rc = linearPoints(calibration);
            if (rc == 0)
                rc = LoadList(calibration, ConfigCalibration);
        }
        return rc;
    }

    static uint8_t linearPoints(cJSON* calibration)
    {
        uint8_t rc = 0;
        Selection point(QVRF_LinearPoint);
        for (unsigned i = 0; rc == 0 && i < kLinearPoints; ++i) {
            const std::string name = Key(Numbered{"LinearPoint", 2}, i + 1);
            cJSON* object = ObjectOf(calibration, name);
            if (object == nullptr)
                continue;
            const Scope scope(4, name, rc);
            rc = point.select(i);
            if (rc == 0)
                rc = LoadList(object, ConfigLinearization);
        }
        return rc;
    }

    uint8_t sensorBoards()
    {
        uint8_t count = 0;
        uint8_t rc = ByteField(QVRF_NumSDXBoards, &count);
        if (rc != 0 || count == 0)
            return rc;
        Selection board(QVRF_ActiveSDXBoard);
        for (unsigned b = 0; rc == 0 && b < count && b < NUM_SDX_BOARDS; ++b) {
            const std::string name = Key(Numbered{"SDX", 3}, b);
            cJSON* object = ObjectOf(kx_, name);
            if (object == nullptr)
                continue;
            const Scope scope(2, name, rc);
            rc = board.select(b);
            if (rc == 0)
                rc = sensorBoard(object);
        }
        return rc;
    }

    uint8_t sensorBoard(cJSON* sdx)
    {
        uint8_t rc = 0;
        {
            Selection port(QVRF_SDXAnalogPortIX);
            for (unsigned p = 0; rc == 0 && p < kSDXAnalogPorts; ++p) {
                const std::string name = Key(Numbered{"AnalogPortANA1", 0}, p + 1);
                cJSON* object = ObjectOf(sdx, name);
                if (object == nullptr)
                    continue;
                const Scope scope(3, name, rc);
                rc = port.select(p);
                if (rc == 0)
                    rc = LoadList(object, ConfigSDXAnalogPort);
                if (rc == 0)
                    rc = triggers(object, 4, QVRF_SDXAnalogTriggerIX, ConfigSDXAnalogTrigger,
                                  Numbered{"AnalogTrigger", 0});
            }
        }
        if (rc == 0)
            rc = namedMembers(sdx, QVRF_SDXDigitalInputIX, QVRF_SDXDigitalInput, kSDXDigitalInputs);
        if (rc == 0)
            rc = LoadList(sdx, SDXDigitalInput5);
        if (rc == 0)
            rc = outputs(sdx, 3, QVRF_SDXDigitalOutputIX, QVRF_SDXDigitalOutput, kSDXDigitalOutputs,
                         Numbered{"DOut1", 0}, ConfigSDXDeadman);
        if (rc == 0)
            rc = namedMembers(sdx, QVRF_SDXSolenoidOutputIX, QVRF_SDXSolenoidOutput, kSDXSolenoids);
        return rc;
    }

    uint8_t tanks()
    {
        uint8_t rc = 0;
        Selection tank(QVRF_TankIndex);
        for (unsigned t = 0; rc == 0 && t < kTanks; ++t) {
            const std::string name = Key(Numbered{"Tank", 2}, t + 1);
            cJSON* object = ObjectOf(kx_, name);
            if (object == nullptr)
                continue;
            const Scope scope(2, name, rc);
            rc = tank.select(t);
            if (rc == 0)
                rc = LoadList(object, GaulixField);
            if (rc == 0)
                rc = tankLevels(t);
            if (rc == 0)
                rc = triggers(object, 3, QVRF_InventoryTriggerIX, ConfigInventoryAnalogTrigger, Numbered{"Trigger", 0});
            if (rc == 0)
                rc = strapTable(object, t);
        }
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

    // The strapping table goes into the system record directly, under
    // DBmutex, when the level may change tank settings: the whole table of
    // the tank or nothing of it, with one commit.
    static uint8_t strapTable(cJSON* tank, unsigned t)
    {
        uint8_t rc = 0;
        cJSON* table = ObjectOf(tank, "StrapTable");
        if (table == nullptr || upper_layer::GetSecurityLevel() < kStrapTableClass)
            return rc;
        const Scope scope(3, "StrapTable", rc);
        (void)WDTkick(kStepCreditMs);
        std::lock_guard lock(DBmutex);
        if (SystemDataRW.Header.crcError != 0)
            return rc = fieldrc::DamagedRecord;
        TankStrapTableStructure points[kStrapPoints];
        std::copy(std::begin(SystemDataRW.Tank[t].StrapTable), std::end(SystemDataRW.Tank[t].StrapTable), points);
        for (unsigned i = 0; rc == 0 && i < kStrapPoints; ++i) {
            const std::string name = Key(Numbered{"mA", 3}, i);
            cJSON* point = ObjectOf(table, name);
            if (point == nullptr)
                continue;
            const Scope inner(4, name, rc);
            rc = strapValue(point, "qty", &points[i].qty);
            if (rc == 0)
                rc = strapValue(point, "avgCount", &points[i].avgCount);
        }
        if (rc != 0)
            return rc;
        std::copy(std::begin(points), std::end(points), SystemDataRW.Tank[t].StrapTable);
        return rc = UpdateSystemDataRW();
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
