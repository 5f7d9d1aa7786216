/*
 * Sets up the benchmarks' records in a one-time static initialiser, which needs QV_ROOT in place
 * before the records load.
 */
#include "bench/field_records_support.h"

#include <cstdlib>
#include <string>

#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"

namespace QvBench {

void StartClearedRecords()
{
    static bool started = [] {
        char root[] = "/tmp/qvbench.XXXXXX";
        if (mkdtemp(root) == nullptr)
            std::abort();
        setenv("QV_ROOT", root, 1);
        // Static because the captureless exit handler cannot capture a local; built before the
        // handler is registered, so it is destroyed after that handler runs.
        static std::string scratch = root;
        std::atexit([] { (void)std::system(("rm -rf " + scratch).c_str()); });
        (void)std::system((std::string("mkdir -p ") + root + "/mnt/ramdisk " + root + "/var/ramdisk-backup").c_str());
        AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
        return true;
    }();
    (void)started;
}

}  // namespace QvBench
