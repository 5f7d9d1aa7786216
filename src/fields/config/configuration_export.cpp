// The JSON export: the register's settings written member by member into
// one document, printed and written to the drive. The members follow the
// order below, which the import and the people who edit the file rely on:
//
//   SaveDateTime, the register settings, the network slaves' nodes (full),
//   the ticket header and footer lines, the start and end prompts, the home
//   and setup fields of profile 15, Profile, ServicesActivated, the ten
//   ports, the I/O board's analog port and its triggers, the I/O board's
//   digital inputs, outputs and solenoids, the log retention, Meter000 with
//   the sixteen products, then (full) the tanks and the sensor boards.
//
// The first field that cannot be read, or member that cannot be made, ends
// the export with its code; the file then keeps what it held before, as the
// text goes to a temporary name that only a complete write replaces the
// file with.
#include <cJSON.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

#include "fields/access/field_utilities.h"
#include "fields/config/configuration_fields.h"
#include "fields/config/configuration_file.h"
#include "fields/config/configuration_internal.h"
#include "fields/config/configuration_support.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/os/watchdog_credit.h"
#include "foundation/system/shell_command.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

namespace {

using namespace config;

constexpr unsigned kHeaderLines = 12;
constexpr unsigned kFooterLines = 8;
constexpr unsigned kStartPrompts = 6;
constexpr unsigned kEndPrompts = 4;
// The profile whose home and setup fields the file carries.
constexpr unsigned kFileProfile = 15;
constexpr unsigned kHomeFieldsPerSide = 6;
constexpr unsigned kSetupFields = 24;
constexpr unsigned kFirstSwitchableService = 2;
constexpr unsigned kLastService = 16;
constexpr unsigned kPorts = 10;
constexpr unsigned kSerialPorts = 6;  // ports 0-5; 6-9 are network ports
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

constexpr const char* kUnavailable = "<Unavailable>";
constexpr const char* kMakeJSONDirectory = "mkdir -p %s";

// The two single fields of the inputs with a function of their own (the air
// eliminator inputs), as the lists write them.
const JSONFields IODigitalInput7[] = {{32741, true}};
const JSONFields SDXDigitalInput5[] = {{32691, true}};

template <size_t N>
uint8_t SaveList(cJSON* object, const JSONFields (&list)[N], bool reduced, bool unusedAsEmpty = false)
{
    for (const JSONFields& entry : list) {
        if (reduced && !entry.alwaysSave)
            continue;
        if (const uint8_t rc = SaveField(object, entry.fieldNum, nullptr, unusedAsEmpty); rc != 0)
            return rc;
    }
    return 0;
}

uint8_t AddObject(cJSON* parent, const std::string& name, cJSON** object)
{
    return CreateJSONObject(object, name.c_str(), parent);
}

// The document being built, deleted with the object.
struct Document {
    cJSON* root = nullptr;
    ~Document() { cJSON_Delete(root); }
};

class Export {
public:
    Export(cJSON* kx, bool reduced)
        : kx_(kx)
        , reduced_(reduced)
    { }

    uint8_t run()
    {
        uint8_t rc = saveDateTime();
        if (rc == 0)
            rc = SaveList(kx_, ConfigRegister, reduced_);
        if (rc == 0 && !reduced_)
            rc = slaveNodes();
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
            rc = services();
        if (rc == 0)
            rc = ports();
        if (rc == 0)
            rc = analogPort();
        if (rc == 0)
            rc = ioAssignments();
        if (rc == 0)
            rc = logRetention();
        if (rc == 0)
            rc = meter();
        if (rc == 0 && !reduced_)
            rc = tanks();
        if (rc == 0 && !reduced_)
            rc = sensorBoards();
        return rc;
    }

private:
    uint8_t saveDateTime()
    {
        char now[32];
        if (GetDateTime(now) != 0)
            std::snprintf(now, sizeof now, "%s", kUnavailable);
        return AddString(kx_, "SaveDateTime", now);
    }

    uint8_t slaveNodes()
    {
        FieldStorage count{};
        uint8_t rc = GetFieldValue(QVRF_QVRKxNetNumSlaves, &count, false);
        if (rc != 0 || count._Byte == 0)
            return rc;
        Selection slave(QVRF_QVRKxNetSlaveDeviceIX);
        for (unsigned s = 1; rc == 0 && s <= count._Byte; ++s) {
            rc = slave.select(s);
            if (rc == 0)
                rc = SaveField(kx_, QVRF_QVRKxNetSlaveNode, Key(Numbered{"QVRKxNetSlaveNode", 3}, s).c_str());
        }
        return rc;
    }

    // Numbered lines of one text field, each through its selection.
    uint8_t textLines(uint16_t selector, uint16_t field, unsigned count, Numbered name)
    {
        Selection line(selector);
        uint8_t rc = line.rc();
        for (unsigned i = 0; rc == 0 && i < count; ++i) {
            rc = line.select(i);
            if (rc == 0)
                rc = SaveField(kx_, field, Key(name, i + 1).c_str());
        }
        return rc;
    }

    // The fields held in positions of profile 15, by name, then the name of
    // the profile that was in use.
    uint8_t profile()
    {
        uint8_t rc = 0;
        {
            Selection chosen(QVRF_Profile);
            rc = chosen.select(kFileProfile);
            Selection home(QVRF_ProfileHomeFieldIX);
            for (unsigned i = 0; rc == 0 && i < 2 * kHomeFieldsPerSide; ++i) {
                const bool left = i < kHomeFieldsPerSide;
                const std::string key = Key(left ? Numbered{"HomeScreenLeft", 0} : Numbered{"HomeScreenRight", 0},
                                            (left ? i : i - kHomeFieldsPerSide) + 1);
                rc = home.select(i);
                if (rc == 0)
                    rc = heldFieldName(QVRF_ProfileHomeField, key);
            }
            Selection setup(QVRF_ProfileSetupFieldIX);
            for (unsigned i = 0; rc == 0 && i < kSetupFields; ++i) {
                rc = setup.select(i);
                if (rc == 0)
                    rc = heldFieldName(QVRF_ProfileSetupField, Key(Numbered{"DeliveryPrompt", 2}, i + 1));
            }
        }
        if (rc != 0)
            return rc;
        char key[kKeySize];
        char name[kKeySize + 2];
        rc = GetFieldName(QVRF_Profile, key, sizeof key);
        if (rc == 0)
            rc = GetFieldString(QVRF_ProfileName, name, sizeof name);
        return rc == 0 ? AddString(kx_, key, name) : rc;
    }

    uint8_t heldFieldName(uint16_t positionField, const std::string& key)
    {
        (void)WDTkick(kStepCreditMs);
        FieldStorage held{};
        const uint8_t rc = GetFieldValue(positionField, &held, false);
        return rc == 0 ? AddString(kx_, key.c_str(), FieldNameOf(held._uInteger).c_str()) : rc;
    }

    uint8_t services()
    {
        cJSON* activated = nullptr;
        uint8_t rc = AddObject(kx_, "ServicesActivated", &activated);
        Selection service(QVRF_ServiceIX);
        for (unsigned s = kFirstSwitchableService; rc == 0 && s <= kLastService; ++s) {
            rc = service.select(s);
            char name[kKeySize + 2];
            if (rc == 0)
                rc = GetFieldString(QVRF_ServiceName, name, sizeof name);
            if (rc == 0)
                rc = SaveField(activated, QVRF_ServiceActivated, name);
        }
        return rc;
    }

    uint8_t ports()
    {
        Selection port(QVRF_PortNumber);
        uint8_t rc = port.rc();
        for (unsigned p = 0; rc == 0 && p < kPorts; ++p) {
            cJSON* object = nullptr;
            rc = port.select(p);
            if (rc == 0)
                rc = AddObject(kx_, OptionName(QVRF_PortNumber, p), &object);
            if (rc == 0)
                rc = SaveField(object, QVRF_Service, nullptr);
            if (rc == 0)
                rc =
                    p < kSerialPorts ? SaveList(object, ConfigCOMPort, false) : SaveList(object, ConfigWiFiPort, false);
        }
        return rc;
    }

    uint8_t analogPort()
    {
        uint8_t rc = SaveList(kx_, ConfigAnalogPort, false);
        if (rc == 0)
            rc = triggers(kx_, QVRF_AnalogTriggerIX, ConfigAnalogTrigger, Numbered{"AnalogTrigger", 0});
        return rc;
    }

    template <size_t N>
    uint8_t triggers(cJSON* parent, uint16_t selector, const JSONFields (&list)[N], Numbered name)
    {
        Selection trigger(selector);
        uint8_t rc = trigger.rc();
        for (unsigned t = 0; rc == 0 && t < kTriggers; ++t) {
            cJSON* object = nullptr;
            rc = trigger.select(t);
            if (rc == 0)
                rc = AddObject(parent, Key(name, t + 1), &object);
            if (rc == 0)
                rc = SaveList(object, list, false);
        }
        return rc;
    }

    // Members named after the selection's options, one per option.
    uint8_t namedMembers(cJSON* object, uint16_t selector, uint16_t field, unsigned count)
    {
        Selection which(selector);
        uint8_t rc = which.rc();
        for (unsigned i = 0; rc == 0 && i < count; ++i) {
            rc = which.select(i);
            if (rc == 0)
                rc = SaveField(object, field, OptionName(selector, i).c_str());
        }
        return rc;
    }

    // Output objects: the output's function under its name, then its
    // dead-man settings.
    template <size_t N>
    uint8_t outputs(cJSON* parent, uint16_t selector, uint16_t field, unsigned count, Numbered name,
                    const JSONFields (&deadman)[N])
    {
        Selection output(selector);
        uint8_t rc = output.rc();
        for (unsigned i = 0; rc == 0 && i < count; ++i) {
            cJSON* object = nullptr;
            rc = output.select(i);
            if (rc == 0)
                rc = AddObject(parent, Key(name, i + 1), &object);
            if (rc == 0)
                rc = SaveField(object, field, OptionName(selector, i).c_str());
            if (rc == 0)
                rc = SaveList(object, deadman, false);
        }
        return rc;
    }

    uint8_t ioAssignments()
    {
        uint8_t rc = namedMembers(kx_, QVRF_DigitalInputIX, QVRF_DigitalInput, kIODigitalInputs);
        if (rc == 0)
            rc = SaveList(kx_, IODigitalInput7, false);
        if (rc == 0)
            rc = outputs(kx_, QVRF_DigitalOutputIX, QVRF_DigitalOutput, kIODigitalOutputs, Numbered{"DOut", 0},
                         ConfigIODeadman);
        if (rc == 0)
            rc = namedMembers(kx_, QVRF_SolenoidOutputIX, QVRF_SolenoidOutput, kIOSolenoids);
        return rc;
    }

    uint8_t logRetention()
    {
        Selection log(QVRF_LogIX);
        uint8_t rc = log.rc();
        for (unsigned i = 0; rc == 0 && i < NumConfigLogs; ++i) {
            rc = log.select(ConfigLogIndex[i]);
            if (rc == 0)
                rc = SaveField(kx_, QVRF_LogRetain, ConfigLogName[i]);
        }
        return rc;
    }

    uint8_t meter()
    {
        cJSON* object = nullptr;
        uint8_t rc = AddObject(kx_, "Meter000", &object);
        if (rc == 0)
            rc = SaveList(object, ConfigMeter, reduced_);
        ProductSelection product;
        if (rc == 0)
            rc = product.rc();
        for (unsigned p = 0; rc == 0 && p < kProducts; ++p) {
            const uint8_t selected = product.select(static_cast<uint8_t>(p));
            if (!ProductSelected(selected))
                return selected;
            cJSON* calibration = nullptr;
            rc = AddObject(object, Key(Numbered{"Calibration", 2}, p + 1), &calibration);
            if (rc == 0)
                rc = SaveList(calibration, ConfigCalibration, reduced_, true);
            if (rc == 0 && !reduced_)
                rc = linearPoints(calibration);
        }
        return rc;
    }

    uint8_t linearPoints(cJSON* calibration)
    {
        Selection point(QVRF_LinearPoint);
        uint8_t rc = point.rc();
        for (unsigned i = 0; rc == 0 && i < kLinearPoints; ++i) {
            cJSON* object = nullptr;
            rc = point.select(i);
            if (rc == 0)
                rc = AddObject(calibration, Key(Numbered{"LinearPoint", 2}, i + 1), &object);
            if (rc == 0)
                rc = SaveList(object, ConfigLinearization, false);
        }
        return rc;
    }

    uint8_t tanks()
    {
        FieldStorage count{};
        uint8_t rc = GetFieldValue(QVRF_NumberOfTanks, &count, false);
        Selection tank(QVRF_TankIndex);
        if (rc == 0)
            rc = tank.rc();
        for (unsigned t = 0; rc == 0 && t < count._Byte && t < kTanks; ++t) {
            cJSON* object = nullptr;
            rc = tank.select(t);
            if (rc == 0)
                rc = AddObject(kx_, Key(Numbered{"Tank", 2}, t + 1), &object);
            if (rc == 0)
                rc = SaveList(object, GaulixField, false);
            if (rc == 0)
                rc = triggers(object, QVRF_InventoryTriggerIX, ConfigInventoryAnalogTrigger, Numbered{"Trigger", 0});
            if (rc == 0)
                rc = strapTable(object, t);
        }
        return rc;
    }

    uint8_t strapTable(cJSON* tank, unsigned t)
    {
        cJSON* table = nullptr;
        uint8_t rc = AddObject(tank, "StrapTable", &table);
        std::lock_guard lock(DBmutex);
        if (rc == 0 && SystemDataRW.Header.crcError != 0)
            rc = fieldrc::DamagedRecord;
        for (unsigned i = 0; rc == 0 && i < kStrapPoints; ++i) {
            (void)WDTkick(kStepCreditMs);
            const auto& point = SystemDataRW.Tank[t].StrapTable[i];
            cJSON* object = nullptr;
            char qty[64];
            char avgCount[64];
            std::snprintf(qty, sizeof qty, "%.6lf", point.qty);
            std::snprintf(avgCount, sizeof avgCount, "%.6lf", point.avgCount);
            rc = AddObject(table, Key(Numbered{"mA", 3}, i), &object);
            if (rc == 0)
                rc = AddString(object, "qty", qty);
            if (rc == 0)
                rc = AddString(object, "avgCount", avgCount);
        }
        return rc;
    }

    uint8_t sensorBoards()
    {
        FieldStorage count{};
        uint8_t rc = GetFieldValue(QVRF_NumSDXBoards, &count, false);
        if (rc == 0)
            rc = SaveField(kx_, QVRF_NumSDXBoards, nullptr);
        if (rc != 0 || count._Byte == 0)
            return rc;
        Selection board(QVRF_ActiveSDXBoard);
        for (unsigned b = 0; rc == 0 && b < count._Byte && b < NUM_SDX_BOARDS; ++b) {
            cJSON* object = nullptr;
            rc = board.select(b);
            if (rc == 0)
                rc = AddObject(kx_, Key(Numbered{"SDX", 3}, b), &object);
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
            rc = port.rc();
            for (unsigned p = 0; rc == 0 && p < kSDXAnalogPorts; ++p) {
                cJSON* object = nullptr;
                rc = port.select(p);
                if (rc == 0)
                    rc = AddObject(sdx, Key(Numbered{"AnalogPortANA1", 0}, p + 1), &object);
                if (rc == 0)
                    rc = SaveList(object, ConfigSDXAnalogPort, false);
                if (rc == 0)
                    rc =
                        triggers(object, QVRF_SDXAnalogTriggerIX, ConfigSDXAnalogTrigger, Numbered{"AnalogTrigger", 0});
            }
        }
        if (rc == 0)
            rc = namedMembers(sdx, QVRF_SDXDigitalInputIX, QVRF_SDXDigitalInput, kSDXDigitalInputs);
        if (rc == 0)
            rc = SaveList(sdx, SDXDigitalInput5, false);
        if (rc == 0)
            rc = outputs(sdx, QVRF_SDXDigitalOutputIX, QVRF_SDXDigitalOutput, kSDXDigitalOutputs, Numbered{"DOut1", 0},
                         ConfigSDXDeadman);
        if (rc == 0)
            rc = namedMembers(sdx, QVRF_SDXSolenoidOutputIX, QVRF_SDXSolenoidOutput, kSDXSolenoids);
        return rc;
    }

    cJSON* kx_;
    bool reduced_;
};

// Writes the printed document under a temporary name beside the file and
// renames it into place once it is complete on the drive.
uint8_t WriteFile(const std::string& path, const char* text)
{
    const std::string machine = qv_path(path);
    const std::string part = machine + ".part";
    UniqueFd fd(::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd)
        return configrc::CannotOpen;
    uint8_t rc =
        write_all(fd.get(), text, std::strlen(text)) && ::fsync(fd.get()) == 0 ? configrc::Ok : configrc::CannotWrite;
    if (!fd.close() && rc == configrc::Ok)
        rc = configrc::CannotClose;
    if (rc == configrc::Ok && ::rename(part.c_str(), machine.c_str()) != 0)
        rc = configrc::CannotWrite;
    if (rc != configrc::Ok)
        ::unlink(part.c_str());
    return rc;
}

}  // namespace

uint8_t SaveJSONConfiguration(const char* fileName, uint8_t dataSet, uint8_t drive)
{
    (void)WDTkick(kStepCreditMs);
    DriveSession session(drive);
    if (session.rc() != 0)
        return session.rc();

    char command[128];
    std::snprintf(command, sizeof command, kMakeJSONDirectory, JsonFolder(drive).c_str());
    (void)ExecSysCommand(command, nullptr, nullptr, 0);

    uint8_t rc = configrc::Ok;
    std::string path;
    if (!JsonFilePath(drive, fileName, &path))
        rc = configrc::CannotOpen;

    Document document;
    cJSON* kx = nullptr;
    if (rc == configrc::Ok)
        rc = CreateJSONObject(&document.root, nullptr, nullptr);
    if (rc == configrc::Ok)
        rc = CreateJSONObject(&kx, RegisterObjectName, document.root);
    if (rc == configrc::Ok) {
        const SelectionSnapshot selections(true);
        rc = Export(kx, dataSet != 0).run();
    }
    if (rc == configrc::Ok) {
        const std::unique_ptr<char, decltype(&cJSON_free)> text(cJSON_Print(document.root), cJSON_free);
        rc = text ? WriteFile(path, text.get()) : configrc::NoMemory;
    }
    const uint8_t unmounted = session.finish();
    return rc != configrc::Ok ? rc : unmounted;
}
