// The fake long jobs (see job_fakes.h). The names are the natives' linker
// names, as --wrap expects them.
#include "tests/gui/global/job_fakes.h"

#include "gui/bridge/native_entry_points.h"

namespace jobfake {

State& Jobs()
{
    static State state;
    return state;
}

void ResetJobs() { Jobs() = State{}; }

}  // namespace jobfake

using jobfake::Jobs;

namespace {

void log(const std::string& line) { Jobs().calls.push_back(line); }
std::string flag(bool mustLoad) { return mustLoad ? " must" : ""; }

// A worker job's end: its result through the worker's mailbox.
void end_job()
{
    if (Jobs().result)
        ew_async_return(*Jobs().result);
}

}  // namespace

extern "C" {

// void EWUpgradeKD7000(uint32_t fileNum)
void __wrap__Z15EWUpgradeKD7000j(uint32_t fileNum)
{
    log("upgrade " + std::to_string(fileNum));
    end_job();
}

// void EWMountDrive(uint8_t drive)
void __wrap__Z12EWMountDriveh(uint8_t drive)
{
    log("mount " + std::to_string(drive));
    end_job();
}

// void EWExportLogFiles(uint8_t drive, uint32_t logType)
void __wrap__Z16EWExportLogFileshj(uint8_t drive, uint32_t logType)
{
    log("export " + std::to_string(drive) + " " + std::to_string(logType));
    end_job();
}

// void EWLoadKD7010FactoryImage(bool mustLoad)
void __wrap__Z24EWLoadKD7010FactoryImageb(bool mustLoad) { log("load KD7010" + flag(mustLoad)); }

// void EWLoadKD7011FactoryImage(uint8_t sdxIX, bool mustLoad)
void __wrap__Z24EWLoadKD7011FactoryImagehb(uint8_t sdxIX, bool mustLoad)
{
    log("load KD7011 " + std::to_string(sdxIX) + flag(mustLoad));
}

// uint8_t EWSaveJSONConfiguration(const char* fileName, uint8_t dataSet, uint8_t drive)
uint8_t __wrap__Z23EWSaveJSONConfigurationPKchh(const char* fileName, uint8_t dataSet, uint8_t drive)
{
    log(std::string("save ") + (fileName ? fileName : "") + " " + std::to_string(dataSet) + " "
        + std::to_string(drive));
    return Jobs().saveRc;
}

}  // extern "C"
