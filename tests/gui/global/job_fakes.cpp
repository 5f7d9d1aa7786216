// The fake long jobs (see job_fakes.h).
#include "tests/gui/global/job_fakes.h"

#include <cstdlib>
#include <cstring>

#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/worker_jobs.h"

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

}  // namespace

void EWDeleteLogFiles(uint8_t logType) { log("delete " + std::to_string(logType)); }
void EWUpgradeKD7000(uint32_t fileNum) { log("upgrade " + std::to_string(fileNum)); }
void EWMountDrive(uint8_t drive) { log("mount " + std::to_string(drive)); }
void EWExportLogFiles(uint8_t drive, uint32_t logType)
{
    log("export " + std::to_string(drive) + " " + std::to_string(logType));
}
void EWLoadKD7010FactoryImage(bool mustLoad) { log("load KD7010" + flag(mustLoad)); }
void EWLoadKD7011FactoryImage(uint8_t sdxIX, bool mustLoad)
{
    log("load KD7011 " + std::to_string(sdxIX) + flag(mustLoad));
}

uint8_t EWPerformClearAll()
{
    log("clear all");
    return Jobs().clearAllRc;
}

uint8_t GetMariaDBVersion(char* buffer, bool)
{
    log("database version");
    const std::string& text = Jobs().mariaDBStopped ? std::string("Not Installed") : Jobs().mariaDBVersion;
    std::strncpy(buffer, text.c_str(), kVersionTextSize - 1);
    buffer[kVersionTextSize - 1] = '\0';
    return Jobs().mariaDBStopped ? 20 : 0;
}

const char* EWGetCurrentVersion() { return "v1.19.00"; }

uint8_t GetBrandNewVersion(char* buffer, bool)
{
    std::strncpy(buffer, Jobs().brandVersion.c_str(), 16);
    buffer[16] = '\0';
    return 0;
}
