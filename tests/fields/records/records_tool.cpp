// A command-line door to the records, for the checks from outside: the
// scripts run it in a sandbox root and look at the image files it leaves.
//
//   records_tool start            start-up load; prints the damage flag and
//                                 the register-state word
//   records_tool clear-all        start-up load, Clear All, save to flash
//   records_tool rebuild          start-up load, Rebuild, save to flash
//   records_tool set-sale N [D]   start-up load, commit saleNumber N, save
//                                 to drive D (default 1, the RAM disk)
//   records_tool values           start-up load; prints the counters the
//                                 save loop writes
//   records_tool save-loop [N]    start-up load (Clear All when damaged),
//                                 then commits and saves N times (without
//                                 end when N is not given), printing
//                                 "saved N" after each save that completed,
//                                 "saved N flash" when it reached flash too
//   records_tool restore          the supervisor's start step: mount the RAM
//                                 disk and fill it from flash
//   records_tool supervisor-save  the supervisor's stop step: save the RAM
//                                 disk to flash and unmount it
//   records_tool restart          what follows a killed register: the file
//                                 sets left, the supervisor's save and
//                                 restore, then "values"
//   records_tool set-fields N TEXT [N TEXT...]
//                                 start-up load, each field N written from
//                                 its TEXT through the field layer with
//                                 commit, as a screen or a host writes it,
//                                 then the register-state pass's save: the
//                                 RAM disk alone, when a commit changed a
//                                 record; prints the first refusal, or 0
//   records_tool words            start-up load; prints the register-state
//                                 and feature-state words
//
// The supervisor steps are the supervisor's own code (they need the sandbox's
// stand-ins for mount, umount and mountpoint first on PATH).
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "fields/access/field_access.h"
#include "fields/access/field_text.h"
#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"
#include "platform/root_prefix.h"
#include "supervisor/ram_disk.h"

// Notes a line in the file-operation trace when the tool is built with the
// recorder (records_tool_traced); the plain tool has no recorder.
#ifdef QV_RECORDS_TOOL_TRACED
extern "C" void fs_trace_note(const char* text);
#endif

namespace {

constexpr uint8_t FLASH = 0;
constexpr uint8_t RAM_DISK = 1;

// The ticket and user texts that follow the records carry no CRC. The save
// loop fills them with its counter, so that a torn or stale page there shows
// as well as one among the records.
constexpr std::size_t kTextsOffset = offsetof(RecordImageStructure, deliveryTicketStatus);
constexpr std::size_t kTextsSize = QVRKX_CAL_FILE_SIZE - kTextsOffset;

uint8_t* texts() { return reinterpret_cast<uint8_t*>(&NVSRAM) + kTextsOffset; }

void fill_texts(int32_t n)
{
    char word[16];
    const int length = std::snprintf(word, sizeof word, "%" PRId32 " ", n);
    for (std::size_t i = 0; i < kTextsSize; ++i)
        texts()[i] = uint8_t(word[i % std::size_t(length)]);
}

// The counter the texts were filled with, or -1 when they are not one
// counter's pattern throughout.
long texts_counter()
{
    char first[16] = {};
    std::memcpy(first, texts(), sizeof first - 1);
    const long n = std::strtol(first, nullptr, 10);
    char word[24];
    const int length = std::snprintf(word, sizeof word, "%ld ", n);
    for (std::size_t i = 0; i < kTextsSize; ++i) {
        if (texts()[i] != uint8_t(word[i % std::size_t(length)]))
            return -1;
    }
    return n;
}

void note([[maybe_unused]] const char* text)
{
#ifdef QV_RECORDS_TOOL_TRACED
    fs_trace_note(text);
#endif
}

bool start()
{
    const bool damaged = ReadActiveDataStructures();
    std::printf("damaged %d registerState 0x%08" PRIX32 " errors %d\n", damaged ? 1 : 0, IOBoardDataRW.registerState,
                ParameterBlockCRCErrors() ? 1 : 0);
    return damaged;
}

void reset(uint8_t operation)
{
    ClearAll = operation;
    (void)EditQVRReset(false);
    WriteCalibrationData(FLASH);
}

// The values the save loop writes: the same counter in one record of each
// group and in the texts, so a lost or torn save shows as a mismatch
// between them.
void print_values()
{
    // Texts of a damaged record may lack their terminator: bounded prints.
    std::printf("sale %" PRId32 " grossTotal %" PRId32 " calibrationEvent %" PRIu32 " deliveryStart %.*s"
                " avgCount %" PRIu32 " service %.*s profile %.*s texts %ld\n",
                SystemDataRW.saleNumber, CalibrationDataRO.grossTotal, SystemDataFactory.calibrationEvent,
                int(sizeof CalibrationDataRO.deliveryStart), CalibrationDataRO.deliveryStart, IOBoardDataRW.avgCount,
                int(sizeof Service.name), Service.name, int(sizeof Profile.name), Profile.name, texts_counter());
}

// Commits and saves count times (count < 0: without end).
int save_loop(long count)
{
    if (start())
        reset(0);
    int32_t n = SystemDataRW.saleNumber;
    char text[12];
    for (long done = 0; count < 0 || done < count; ++done) {
        ++n;
        {
            std::lock_guard lock(DBmutex);
            std::snprintf(text, sizeof text, "%" PRId32, n);
            SystemDataRW.saleNumber = n;
            CalibrationDataRO.grossTotal = n;
            std::snprintf(CalibrationDataRO.deliveryStart, sizeof CalibrationDataRO.deliveryStart, "%s", text);
            SystemDataFactory.calibrationEvent = uint32_t(n);
            IOBoardDataRW.avgCount = uint32_t(n);
            std::snprintf(Service.name, sizeof Service.name, "service %s", text);
            std::snprintf(Profile.name, sizeof Profile.name, "profile %s", text);
            fill_texts(n);
            if (UpdateSystemDataRW() || UpdateCalibrationDataRO() || UpdateSystemDataFactory() || UpdateIOBoardDataRW()
                || UpdateService() || UpdateProfile()) {
                std::printf("commit failed\n");
                return 1;
            }
        }
        char line[40];
        std::snprintf(line, sizeof line, "commit %" PRId32, n);
        note(line);
        // Every fourth save goes to flash as well, as at the end of a delivery.
        const bool flash = n % 4 == 0;
        WriteCalibrationData(flash ? FLASH : RAM_DISK);
        if (SaveDatabase) {
            std::printf("save failed\n");
            return 1;
        }
        std::snprintf(line, sizeof line, flash ? "saved %" PRId32 " flash" : "saved %" PRId32, n);
        note(line);
        std::printf("%s\n", line);
        std::fflush(stdout);
    }
    return 0;
}

// The image files of a folder and their sizes, "-" for a missing file:
// "files /mnt/ramdisk bin 144924 tmp 1000 new -".
void print_files(const char* folder)
{
    std::printf("files %s", folder);
    for (const char* name : {QVRKxCalBin, QVRKxCalTmp, QVRKxCalNew}) {
        struct stat st { };
        const std::string path = qv_path(std::string(folder) + "/" + name);
        std::printf(" %s ", std::strrchr(name, '.') + 1);
        if (::stat(path.c_str(), &st) == 0)
            std::printf("%lld", static_cast<long long>(st.st_size));
        else
            std::printf("-");
    }
    std::printf("\n");
}

// Fields written as the screens and hosts write them, then saved as the
// register-state pass saves: to the RAM disk, only when a commit changed a
// record. Nothing reaches flash here; the supervisor's save at a power cut
// takes it there.
int set_fields(int count, char** pairs)
{
    (void)ReadActiveDataStructures();
    uint8_t rc = 0;
    for (int i = 0; rc == 0 && i + 1 < count; i += 2) {
        const auto field = static_cast<uint16_t>(std::strtoul(pairs[i], nullptr, 10));
        FieldStorage value{};
        rc = ValidateFieldString(field, pairs[i + 1], &value);
        if (rc == 0)
            rc = SetFieldValue(field, &value, true, false);
    }
    if (SaveDatabase)
        WriteCalibrationData(RAM_DISK);
    std::printf("%u\n", rc);
    return rc == 0 ? 0 : 1;
}

int supervisor_save()
{
    const bool saved = ramdisk_save();
    const char* line = saved ? "supervisor saved" : "supervisor save failed";
    note(line);
    std::printf("%s\n", line);
    std::fflush(stdout);
    return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "start") {
        start();
        return 0;
    }
    if (command == "clear-all" || command == "rebuild") {
        start();
        reset(command == "clear-all" ? 0 : 2);
        return 0;
    }
    if (command == "set-sale" && argc > 2) {
        start();
        std::lock_guard lock(DBmutex);
        SystemDataRW.saleNumber = int32_t(std::strtol(argv[2], nullptr, 10));
        const uint8_t rc = UpdateSystemDataRW();
        std::printf("commit %u\n", rc);
        WriteCalibrationData(argc > 3 ? uint8_t(std::atoi(argv[3])) : RAM_DISK);
        return rc == 0 ? 0 : 1;
    }
    if (command == "values") {
        start();
        print_values();
        return 0;
    }
    if (command == "set-fields" && argc > 3 && argc % 2 == 0)
        return set_fields(argc - 2, argv + 2);
    if (command == "words") {
        (void)ReadActiveDataStructures();
        std::printf("registerState 0x%08" PRIX32 " featureState 0x%08" PRIX32 "\n", IOBoardDataRW.registerState,
                    IOBoardDataRW.featureState);
        return 0;
    }
    if (command == "save-loop")
        return save_loop(argc > 2 ? std::strtol(argv[2], nullptr, 10) : -1);
    if (command == "restore") {
        ramdisk_restore();
        return 0;
    }
    if (command == "supervisor-save")
        return supervisor_save();
    if (command == "restart") {
        print_files(QVRKxDBRAMPath);
        print_files(QVRKxDBPath);
        if (supervisor_save() != 0)
            return 1;
        ramdisk_restore();
        start();
        print_values();
        return 0;
    }
    std::fprintf(stderr,
                 "usage: records_tool start|clear-all|rebuild|set-sale N [drive]|values|save-loop [N]|"
                 "restore|supervisor-save|restart|set-fields N TEXT [N TEXT...]|words\n");
    return 2;
}
