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

#include <algorithm>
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
#include "fields/config/configuration_layout.h"
#include "fields/config/configuration_support.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/os/watchdog_credit.h"
#include "foundation/system/shell_command.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

namespace {

using namespace config;

constexpr size_t kTextSize = 66;
constexpr const char* kUnavailable = "<Unavailable>";
constexpr const char* kMakeJSONDirectory = "mkdir -p %s";

// Writes the listed fields of whatever instance is selected now, so the caller selects first. A
// reduced export skips entries not marked alwaysSave. The first failure ends the list, leaving the
// members already added in the document.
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

// Nobody who receives the new object frees it: it belongs to the tree under its parent, which is
// released from the root.
uint8_t AddObject(cJSON* parent, const std::string& name, cJSON** object)
{
    return CreateJSONObject(object, name.c_str(), parent);
}

// An object per selected instance, keyed by its number, with the fields of
// a list.
template <size_t N>
uint8_t SaveObjects(cJSON* parent, uint16_t selector, unsigned count, Numbered key, const JSONFields (&list)[N])
{
    // The callback's index counts from 0 while the key counts from 1, so index 0 is written under
    // number 1.
    return ForEachSelected(selector, count, [&](unsigned i) {
        cJSON* object = nullptr;
        uint8_t rc = AddObject(parent, Key(key, i + 1), &object);
        if (rc == 0)
            rc = SaveList(object, list, false);
        return rc;
    });
}

// Members named after the selection's options, one per option.
uint8_t SaveNamedMembers(cJSON* object, uint16_t selector, uint16_t field, unsigned count)
{
    // The option name is looked up from the same index that is selected, which keeps each name
    // with its own value.
    return ForEachSelected(selector, count,
                           [&](unsigned i) { return SaveField(object, field, OptionName(selector, i).c_str()); });
}

// Output objects: the output's function under its name, then its dead-man
// settings.
template <size_t N>
uint8_t SaveOutputs(cJSON* parent, uint16_t selector, uint16_t field, unsigned count, Numbered key,
                    const JSONFields (&deadman)[N])
{
    // The object's key carries the output's number, while the member inside it that holds the
    // function carries the option's name. Both come from the same index i, and the dead-man fields
    // are read while that output is still selected.
    return ForEachSelected(selector, count, [&](unsigned i) {
        cJSON* object = nullptr;
        uint8_t rc = AddObject(parent, Key(key, i + 1), &object);
        if (rc == 0)
            rc = SaveField(object, field, OptionName(selector, i).c_str());
        if (rc == 0)
            rc = SaveList(object, deadman, false);
        return rc;
    });
}

// The document being built, deleted with the object.
struct Document {
    // Stays null if the root could not be made; cJSON_Delete accepts null, so the destructor needs
    // no test.
    cJSON* root = nullptr;
    ~Document() { cJSON_Delete(root); }
};

// Fills one register object from the fields. It borrows kx_ from the caller's Document and writes
// no file itself; after a failure the tree is left partly filled for the caller to discard.
class Export {
public:
    Export(cJSON* kx, bool reduced)
        : kx_(kx)
        , reduced_(reduced)
    { }

    // Runs the sections in document order, each only while rc is still 0, so the first error code
    // reaches the end unchanged. A reduced export leaves out the slave nodes, tanks, sensor boards
    // and linear points, and filters the register, meter and calibration lists. The other lists
    // are passed false and so are written whole in both kinds of export.
    uint8_t run()
    {
        uint8_t rc = saveDateTime();
        if (rc == 0)
            rc = SaveList(kx_, ConfigRegister, reduced_);
        if (rc == 0 && !reduced_)
            rc = slaveNodes();
        // After a failure the loop still steps through the remaining entries, but the test inside
        // keeps them from selecting or writing.
        for (const TextLines& lines : kTextLines) {
            if (rc == 0)
                rc = ForEachSelected(lines.selector, lines.count, [&](unsigned i) {
                    return SaveField(kx_, lines.field, Key(lines.key, i + 1).c_str());
                });
        }
        if (rc == 0)
            rc = profile();
        if (rc == 0)
            rc = services();
        if (rc == 0)
            rc = ports();
        if (rc == 0)
            rc = SaveList(kx_, ConfigAnalogPort, false);
        if (rc == 0)
            rc = SaveObjects(kx_, QVRF_AnalogTriggerIX, kTriggers, kAnalogTriggerKey, ConfigAnalogTrigger);
        if (rc == 0)
            rc = SaveNamedMembers(kx_, QVRF_DigitalInputIX, QVRF_DigitalInput, kIODigitalInputs);
        if (rc == 0)
            rc = SaveList(kx_, ConfigIOAirInput, false);
        if (rc == 0)
            rc = SaveOutputs(kx_, QVRF_DigitalOutputIX, QVRF_DigitalOutput, kIODigitalOutputs, kIOOutputKey,
                             ConfigIODeadman);
        if (rc == 0)
            rc = SaveNamedMembers(kx_, QVRF_SolenoidOutputIX, QVRF_SolenoidOutput, kIOSolenoids);
        // The counter is not the log's selection value: ConfigLogIndex translates it, and
        // ConfigLogName is read with the same counter. The two arrays must therefore stay in the
        // same order, or a retention would be written under another log's name.
        if (rc == 0)
            rc = ForEachSelected(
                QVRF_LogIX, NumConfigLogs, [](unsigned i) { return ConfigLogIndex[i]; },
                [&](unsigned i) { return SaveField(kx_, QVRF_LogRetain, ConfigLogName[i]); });
        if (rc == 0)
            rc = meter();
        if (rc == 0 && !reduced_)
            rc = tanks();
        if (rc == 0 && !reduced_)
            rc = sensorBoards();
        return rc;
    }

private:
    // A clock that cannot be read does not end the export; the member is still written, with the
    // placeholder as its text.
    uint8_t saveDateTime()
    {
        char now[32];
        if (GetDateTime(now) != 0)
            std::snprintf(now, sizeof now, "%s", kUnavailable);
        return AddString(kx_, "SaveDateTime", now);
    }

    // The network slaves' nodes, numbered from 1 as the selection shows them.
    uint8_t slaveNodes()
    {
        FieldStorage count{};
        const uint8_t rc = GetFieldValue(QVRF_QVRKxNetNumSlaves, &count, false);
        if (rc != 0)
            return rc;
        // This selection counts from 1, so the index is shifted for the selection as well as for
        // the key: with three slaves, 1, 2 and 3 are selected and written under those same
        // numbers.
        return ForEachSelected(
            QVRF_QVRKxNetSlaveDeviceIX, count._Byte, [](unsigned i) { return i + 1; },
            [&](unsigned i) { return SaveField(kx_, QVRF_QVRKxNetSlaveNode, Key(kSlaveNodeKey, i + 1).c_str()); });
    }

    // The fields held in the home and setup positions of profile 15, by
    // name, then the name of the profile in use.
    uint8_t profile()
    {
        uint8_t rc = 0;
        {
            // The inner block limits how long kFileProfile is chosen. The profile name read below
            // it must belong to the profile in use, so that read has to stay outside the block.
            Selection chosen(QVRF_Profile);
            rc = chosen.select(kFileProfile);
            if (rc == 0)
                rc = ForEachSelected(QVRF_ProfileHomeFieldIX, kHomePositions,
                                     [&](unsigned i) { return heldFieldName(QVRF_ProfileHomeField, HomeFieldKey(i)); });
            if (rc == 0)
                rc = ForEachSelected(QVRF_ProfileSetupFieldIX, kSetupPositions, [&](unsigned i) {
                    return heldFieldName(QVRF_ProfileSetupField, Key(kSetupFieldKey, i + 1));
                });
        }
        char key[kTextSize];
        char name[kTextSize];
        if (rc == 0)
            rc = GetFieldName(QVRF_Profile, key, sizeof key);
        if (rc == 0)
            rc = GetFieldString(QVRF_ProfileName, name, sizeof name);
        // The member's key is the field's own name and its value is the profile's name, not its
        // number.
        return rc == 0 ? AddString(kx_, key, name) : rc;
    }

    // The position holds a field number, but the file gets that field's name. The caller must have
    // selected both the profile and the position.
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
        const uint8_t rc = AddObject(kx_, kServicesObject, &activated);
        if (rc != 0)
            return rc;
        // Services below kFirstSwitchableService are left out. The count is reduced by the same
        // amount that is added to the index, so the last one selected is kServices - 1.
        return ForEachSelected(
            QVRF_ServiceIX, kServices - kFirstSwitchableService, [](unsigned i) { return i + kFirstSwitchableService; },
            [&](unsigned) {
                char name[kTextSize];
                // The service's name becomes the member's key, so it is read first, while that
                // service is selected; if it cannot be read, the export ends instead of writing a
                // value without a name.
                const uint8_t named = GetFieldString(QVRF_ServiceName, name, sizeof name);
                return named == 0 ? SaveField(activated, QVRF_ServiceActivated, name) : named;
            });
    }

    // The port index also decides which list applies: indexes below kSerialPorts get the COM
    // settings, the rest the WiFi settings. The service is written first for both kinds.
    uint8_t ports()
    {
        return ForEachSelected(QVRF_PortNumber, kPorts, [&](unsigned p) {
            cJSON* object = nullptr;
            uint8_t rc = AddObject(kx_, OptionName(QVRF_PortNumber, p), &object);
            if (rc == 0)
                rc = SaveField(object, QVRF_Service, nullptr);
            if (rc == 0)
                rc =
                    p < kSerialPorts ? SaveList(object, ConfigCOMPort, false) : SaveList(object, ConfigWiFiPort, false);
            return rc;
        });
    }

    // Writes the meter's own fields, then one calibration object per product inside the meter
    // object. The product is selected before its object is made, so a product that cannot be
    // selected leaves no empty object behind.
    uint8_t meter()
    {
        cJSON* object = nullptr;
        uint8_t rc = AddObject(kx_, kMeterObject, &object);
        if (rc == 0)
            rc = SaveList(object, ConfigMeter, reduced_);
        ProductSelection product;
        if (rc == 0)
            rc = product.rc();
        for (unsigned p = 0; rc == 0 && p < kProducts; ++p) {
            const uint8_t selected = product.select(static_cast<uint8_t>(p));
            // The result is judged by ProductSelected rather than compared with 0, and a refused
            // selection is returned as the export's code.
            if (!ProductSelected(selected))
                return selected;
            cJSON* calibration = nullptr;
            rc = AddObject(object, Key(kCalibrationKey, p + 1), &calibration);
            // The only list saved with unusedAsEmpty set; the other callers of SaveList leave it
            // false.
            if (rc == 0)
                rc = SaveList(calibration, ConfigCalibration, reduced_, true);
            if (rc == 0 && !reduced_)
                rc = SaveObjects(calibration, QVRF_LinearPoint, kLinearPoints, kLinearPointKey, ConfigLinearization);
        }
        return rc;
    }

    uint8_t tanks()
    {
        FieldStorage count{};
        const uint8_t rc = GetFieldValue(QVRF_NumberOfTanks, &count, false);
        if (rc != 0)
            return rc;
        // The count comes from a field and t later indexes the Tank array directly in strapTable,
        // so it is capped at kTanks before the loop.
        return ForEachSelected(QVRF_TankIndex, std::min<unsigned>(count._Byte, kTanks), [&](unsigned t) {
            cJSON* object = nullptr;
            uint8_t saved = AddObject(kx_, Key(kTankKey, t + 1), &object);
            if (saved == 0)
                saved = SaveList(object, GaulixField, false);
            if (saved == 0)
                saved = SaveObjects(object, QVRF_InventoryTriggerIX, kTriggers, kTankTriggerKey,
                                    ConfigInventoryAnalogTrigger);
            if (saved == 0)
                saved = strapTable(object, t);
            return saved;
        });
    }

    // Reads the points straight from the system record instead of through fields. It therefore has
    // to take DBmutex and check the record's state itself. It needs the tank's index, as the tank
    // selection has no effect on this access.
    static uint8_t strapTable(cJSON* tank, unsigned t)
    {
        cJSON* table = nullptr;
        uint8_t rc = AddObject(tank, kStrapTableObject, &table);
        // Held until the last point is written, so the table cannot change halfway under another
        // thread that honours the mutex.
        std::lock_guard lock(DBmutex);
        // A record marked damaged is refused before any point is read, which ends the whole export
        // rather than saving doubtful values.
        if (rc == 0 && SystemDataRW.Header.crcError != 0)
            rc = fieldrc::DamagedRecord;
        for (unsigned i = 0; rc == 0 && i < kStrapPoints; ++i) {
            (void)WDTkick(kStepCreditMs);
            const auto& point = SystemDataRW.Tank[t].StrapTable[i];
            cJSON* object = nullptr;
            char qty[64];
            char avgCount[64];
            // The values are stored as text with six decimals, so a quantity of 12.5 is written as
            // the string "12.500000", not as a JSON number.
            std::snprintf(qty, sizeof qty, "%.6lf", point.qty);
            std::snprintf(avgCount, sizeof avgCount, "%.6lf", point.avgCount);
            // Points are keyed from 0, unlike the tanks and triggers around them; the first point
            // is number 0.
            rc = AddObject(table, Key(kStrapPointKey, i), &object);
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
        // The number of boards is written even when it is 0, ahead of the board objects. The
        // member comes from the field itself, while the loop below caps the count at
        // NUM_SDX_BOARDS.
        if (rc == 0)
            rc = SaveField(kx_, QVRF_NumSDXBoards, nullptr);
        if (rc != 0)
            return rc;
        return ForEachSelected(QVRF_ActiveSDXBoard, std::min<unsigned>(count._Byte, NUM_SDX_BOARDS), [&](unsigned b) {
            cJSON* object = nullptr;
            // Boards are keyed by the bare index, so the first is number 0, whereas the analog
            // ports inside a board start at 1.
            const uint8_t added = AddObject(kx_, Key(kSensorBoardKey, b), &object);
            return added == 0 ? sensorBoard(object) : added;
        });
    }

    // Reads whichever board is selected at the time and only receives the object to write into, so
    // it must be called from within the board loop.
    static uint8_t sensorBoard(cJSON* sdx)
    {
        uint8_t rc = ForEachSelected(QVRF_SDXAnalogPortIX, kSDXAnalogPorts, [&](unsigned p) {
            cJSON* object = nullptr;
            uint8_t saved = AddObject(sdx, Key(kSDXAnalogPortKey, p + 1), &object);
            if (saved == 0)
                saved = SaveList(object, ConfigSDXAnalogPort, false);
            if (saved == 0)
                saved =
                    SaveObjects(object, QVRF_SDXAnalogTriggerIX, kTriggers, kAnalogTriggerKey, ConfigSDXAnalogTrigger);
            return saved;
        });
        if (rc == 0)
            rc = SaveNamedMembers(sdx, QVRF_SDXDigitalInputIX, QVRF_SDXDigitalInput, kSDXDigitalInputs);
        if (rc == 0)
            rc = SaveList(sdx, ConfigSDXAirInput, false);
        if (rc == 0)
            rc = SaveOutputs(sdx, QVRF_SDXDigitalOutputIX, QVRF_SDXDigitalOutput, kSDXDigitalOutputs, kSDXOutputKey,
                             ConfigSDXDeadman);
        if (rc == 0)
            rc = SaveNamedMembers(sdx, QVRF_SDXSolenoidOutputIX, QVRF_SDXSolenoidOutput, kSDXSolenoids);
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
    // The temporary file lies in the same folder as the target, because rename can only replace a
    // file within one file system.
    const std::string part = machine + ".part";
    // O_TRUNC drops whatever an interrupted export may have left under the temporary name.
    UniqueFd fd(::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd)
        return configrc::CannotOpen;
    // The text is flushed to the drive before the rename; otherwise a power loss could leave the
    // final name on incomplete contents. The flush is skipped when the write has already failed.
    uint8_t rc =
        write_all(fd.get(), text, std::strlen(text)) && ::fsync(fd.get()) == 0 ? configrc::Ok : configrc::CannotWrite;
    // The close comes first in the test so that it happens in every case, but its failure is
    // reported only if nothing failed earlier.
    if (!fd.close() && rc == configrc::Ok)
        rc = configrc::CannotClose;
    if (rc == configrc::Ok && ::rename(part.c_str(), machine.c_str()) != 0)
        rc = configrc::CannotWrite;
    // Reached after a failed write, close or rename alike, so no partial file stays beside the old
    // one.
    if (rc != configrc::Ok)
        ::unlink(part.c_str());
    return rc;
}

}  // namespace

// Checks the name, opens the drive, makes the folder, builds the document in memory and only then
// writes it. A dataSet of 0 gives the full export, any other value the reduced one.
uint8_t SaveJSONConfiguration(const char* fileName, uint8_t dataSet, uint8_t drive)
{
    // A name that is refused touches nothing: no mount, no folder, no file.
    if (!IsConfigurationFileName(fileName))
        return configrc::BadName;
    (void)WDTkick(kStepCreditMs);
    // Declared before the session, so it is destroyed after it and still covers the session's own
    // clean-up.
    const WatchdogCreditKeeper credit(kStepCreditMs);
    DriveSession session(drive);
    if (session.rc() != 0)
        return session.rc();

    // The command's result is ignored: if the folder is still missing, opening the temporary file
    // fails and gives CannotOpen.
    char command[128];
    std::snprintf(command, sizeof command, kMakeJSONDirectory, JsonFolder(drive).c_str());
    (void)ExecSysCommand(command, nullptr, nullptr, 0);

    // From here on failures are kept in rc instead of being returned, so that every path reaches
    // session.finish().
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
        // The snapshot lives only while the fields are read. Its block ends before the printing
        // and the slow drive write, which need nothing but the finished tree.
        const SelectionSnapshot selections(true);
        rc = Export(kx, dataSet != 0).run();
    }
    if (rc == configrc::Ok) {
        // cJSON_Print allocates the text and returns null when it cannot, which becomes NoMemory.
        // The text must be released with cJSON_free, hence the deleter.
        const std::unique_ptr<char, decltype(&cJSON_free)> text(cJSON_Print(document.root), cJSON_free);
        rc = text ? WriteFile(path, text.get()) : configrc::NoMemory;
    }
    const uint8_t unmounted = session.finish();
    // An export error takes precedence over one from finishing the session; the latter is returned
    // only when the file itself was written.
    return rc != configrc::Ok ? rc : unmounted;
}
