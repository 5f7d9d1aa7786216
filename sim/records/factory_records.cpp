// factory_records: the record image of a register as it leaves the factory,
// for the main job's sandbox root (scripts/run). Run with QV_ROOT set.
//
//   factory_records make KFACTOR   the root holds no image yet: the start-up
//                                  load, the register's own Clear All, product
//                                  0 calibrated with KFACTOR pulses a unit,
//                                  calibration mode left (the seal closed),
//                                  the image saved to flash and the RAM disk
//   factory_records check          the root's flash image is one this
//                                  register reads whole and sound; it is
//                                  loaded from a scratch copy, so nothing of
//                                  the root is ever written (exit 1 when not)
//
// Nothing above the field layer is handed down: a Clear All here sets up no
// radio and sends nothing to a board, as on a register fresh from its tests.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <unistd.h>

#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "fields/records/record_image.h"
#include "platform/root_prefix.h"
#include "sim/support/sandbox_root.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t FLASH = 0;
constexpr uint16_t kNetworkFileService = 6;
constexpr unsigned kPortEntries = 10;
// The image files of one drive, as the register names them.
const char* const kImageFiles[] = {QVRKxCalBin, QVRKxCalTmp, QVRKxCalNew};

fs::path flash_dir() { return fs::path(qv_path("/var/ramdisk-backup")); }

bool any_image(const fs::path& dir)
{
    std::error_code ec;
    for (const char* name : kImageFiles)
        if (fs::exists(dir / name, ec))
            return true;
    return false;
}

int make(double kFactor)
{
    if (any_image(flash_dir()) || any_image(fs::path(qv_path("/mnt/ramdisk")))) {
        std::fprintf(stderr, "factory_records: %s already holds records; they are left as they are\n",
                     qv_path("/").c_str());
        return 1;
    }
    AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
    uint8_t rc = 0;
    {
        std::lock_guard lock(DBmutex);
        CalibrationDataWM.kFactor = kFactor;
        rc = UpdateCalibrationDataWM();
        IOBoardDataRW.registerState &= ~REG_CALIBRATION_MODE;
        if (rc == 0)
            rc = UpdateIOBoardDataRW();
    }
    WriteCalibrationData(FLASH);
    if (rc != 0 || ParameterBlockCRCErrors()) {
        std::fprintf(stderr, "factory_records: the records were not made sound (rc %u)\n", unsigned(rc));
        return 1;
    }
    std::printf("factory records: Clear All, product 0 K-factor %g, seal closed\n", kFactor);
    return 0;
}

int check()
{
    const fs::path from = flash_dir();
    std::error_code ec;
    const auto size = fs::file_size(from / QVRKxCalBin, ec);
    if (ec || size != QVRKX_CAL_FILE_SIZE) {
        std::fprintf(stderr, "factory_records: %s is not a record image of this register\n",
                     (from / QVRKxCalBin).c_str());
        return 1;
    }
    char scratch[] = "/tmp/qvrecords.XXXXXX";
    if (!mkdtemp(scratch)) {
        std::perror("factory_records: mkdtemp");
        return 1;
    }
    const fs::path to = fs::path(scratch) / "var/ramdisk-backup";
    fs::create_directories(to, ec);
    fs::create_directories(fs::path(scratch) / "mnt/ramdisk", ec);
    for (const char* name : kImageFiles)
        if (fs::exists(from / name, ec))
            fs::copy_file(from / name, to / name, ec);
    setenv("QV_ROOT", scratch, 1);
    qv_root_reload();
    AccessDBInit();
    const bool damaged = ReadActiveDataStructures() || ParameterBlockCRCErrors() || !ImageInMemorySound();
    fs::remove_all(scratch, ec);
    if (damaged) {
        std::fprintf(stderr, "factory_records: the records in %s are damaged\n", from.c_str());
        return 1;
    }
    return 0;
}

int port(uint16_t tcpPort)
{
    AccessDBInit();
    if (ReadActiveDataStructures() || ParameterBlockCRCErrors() || !ImageInMemorySound()) {
        std::fprintf(stderr, "factory_records: the records in %s are damaged\n", flash_dir().c_str());
        return 1;
    }
    uint8_t rc = 0;
    unsigned entry = kPortEntries;
    {
        std::lock_guard lock(DBmutex);
        for (unsigned i = 0; i < kPortEntries && entry == kPortEntries; ++i)
            if (SystemDataRW.Port[i].serviceIX == kNetworkFileService)
                entry = i;
        if (entry == kPortEntries)
            return 3;
        if (SystemDataRW.Port[entry].wiFiPort == tcpPort)
            return 0;
        SystemDataRW.Port[entry].wiFiPort = tcpPort;
        rc = UpdateSystemDataRW();
    }
    WriteCalibrationData(FLASH);
    if (rc != 0 || ParameterBlockCRCErrors()) {
        std::fprintf(stderr, "factory_records: the port was not saved (rc %u)\n", unsigned(rc));
        return 1;
    }
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: QV_ROOT=ROOT factory_records make KFACTOR | check | port TCPPORT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // Without a root the records would be those of this machine's own
    // /var/ramdisk-backup and /mnt/ramdisk.
    if (simframe::SandboxRoot().empty()) {
        std::fprintf(stderr, "factory_records: runs only in a sandbox root (QV_ROOT)\n");
        return usage();
    }
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "make" && argc == 3) {
        char* end = nullptr;
        const double kFactor = std::strtod(argv[2], &end);
        if (end != argv[2] && *end == '\0' && kFactor > 0)
            return make(kFactor);
    }
    if (command == "check" && argc == 2)
        return check();
    if (command == "port" && argc == 3) {
        char* end = nullptr;
        const long tcpPort = std::strtol(argv[2], &end, 10);
        if (end != argv[2] && *end == '\0' && tcpPort > 0 && tcpPort <= 65535)
            return port(uint16_t(tcpPort));
    }
    return usage();
}
