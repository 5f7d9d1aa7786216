// A command-line door to the software packages for the checks from outside.
// The result code of the call is the exit status.
//
//   packages_tool verify NAME            VerifyKD7000(NAME)
//   packages_tool verify-deb NAME KEYS   GPGVerifyDebPackage(NAME, KEYS)
//   packages_tool verify-archive SRC OUT GPGVerifyTarGz(SRC, OUT)
//   packages_tool upgrade NAME           UpgradeKD7000(NAME, false)
//   packages_tool upgrade-reboot NAME    the start-up load of the records, the
//                                        field calls handed down as the
//                                        register does, UpgradeKD7000(NAME, true)
//   packages_tool upgrade-reboot-busy NAME
//                                        upgrade-reboot while another thread
//                                        saves the records to the RAM disk
//                                        over and over, as the register's main
//                                        loop does when they change; the
//                                        number of its saves on standard error;
//                                        the records' lock taken and given
//                                        back are lines of the fakebin log
//                                        ("records held", "records given back")
//   packages_tool upgrade-reboot-alone NAME
//                                        UpgradeKD7000(NAME, true) with no
//                                        field calls handed down
#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/system/package_signature.h"
#include "foundation/system/software_packages.h"
#include "platform/root_prefix.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr uint8_t kRamDisk = 1;

// The records' lock, its taking and giving back logged among the package
// tools' calls.
void logged_hold(bool hold)
{
    if (hold)
        HoldRecords(true);
    std::ofstream(qv_path("/var/log/fakebin.log"), std::ios::app)
        << (hold ? "records held" : "records given back") << "\n";
    if (!hold)
        HoldRecords(false);
}

// upgrade-reboot, with a thread that saves the image to the RAM disk until
// the upgrade has returned.
int upgrade_beside_saves(const char* name)
{
    AccessDBInit();
    (void)ReadActiveDataStructures();
    SetSoftwarePackageCalls({GetFieldValue, SetFieldValue, WriteCalibrationData, QVRF_UIState, logged_hold});
    std::atomic<bool> done{false};
    unsigned saves = 0;
    std::thread saver([&] {
        while (!done.load())
            saves += WriteCalibrationData(kRamDisk) ? 1 : 0;
    });
    const int rc = UpgradeKD7000(name, true);
    done = true;
    saver.join();
    std::fprintf(stderr, "saves beside the upgrade: %u\n", saves);
    return rc;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    const char* first = argc > 2 ? argv[2] : nullptr;
    const char* second = argc > 3 ? argv[3] : nullptr;
    if (command == "verify" && first)
        return VerifyKD7000(first);
    if (command == "verify-deb" && second)
        return GPGVerifyDebPackage(first, second);
    if (command == "verify-archive" && second)
        return GPGVerifyTarGz(first, second);
    if (command == "upgrade" && first)
        return UpgradeKD7000(first, false);
    if (command == "upgrade-reboot" && first) {
        AccessDBInit();
        (void)ReadActiveDataStructures();
        SetSoftwarePackageCalls({GetFieldValue, SetFieldValue, WriteCalibrationData, QVRF_UIState, HoldRecords});
        return UpgradeKD7000(first, true);
    }
    if (command == "upgrade-reboot-busy" && first)
        return upgrade_beside_saves(first);
    if (command == "upgrade-reboot-alone" && first)
        return UpgradeKD7000(first, true);
    std::fprintf(stderr,
                 "usage: packages_tool verify|verify-deb|verify-archive|upgrade|upgrade-reboot[-busy|-alone] ...\n");
    return 2;
}
