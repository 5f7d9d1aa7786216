// libFuzzer target: the JSON configuration file read back by the import.
//
// A register with freshly cleared records in a sandbox root (sim/sandbox),
// the sandbox's mount tools first on PATH and a USB stick that is a folder
// of the root; no I/O board link. Each input is written as the stick's
// QVRKxConfig/fuzz.json and imported, after the records were put back as
// they were at the start. Properties:
//   - the result is one the import gives: 0, 113 (error lines collected) or
//     246 (not read whole, not parsed, no "QVR.Kx" object, a member that is
//     not a string), or a field layer's code;
//   - a file that does not parse, or whose root has no object "QVR.Kx",
//     ends with 246 and leaves the record image as it was;
//   - every error line holds at most 127 characters; the error text of a
//     file that does not parse holds at most 255 and no tab;
//   - an import that ends with 0 puts back every selection it moved (the
//     sensor board's analog port selection 329 apart, which it leaves at the
//     last tank's level-sensor port; one that ends early may leave them
//     where it stopped, and 113 may be such an end).
//   - every load leaves the stick unmounted, whatever its end.
#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/config/configuration_file.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/services/board_polling.h"
#include "platform/root_prefix.h"
#include "tests/fuzz/common/fuzz_support.h"
#include "tests/support/sandbox_root.h"

#include <cJSON.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace qvfuzz;

std::unique_ptr<qvtest::SandboxRoot> root;
std::string imageFile;

// The selections the import moves and puts back (329 apart).
constexpr uint16_t kSelections[] = {
    QVRF_ProductNumber,
    QVRF_DefaultProduct,
    QVRF_HeaderIX,
    QVRF_FooterIX,
    QVRF_DeliveryPromptIX,
    QVRF_Profile,
    QVRF_ProfileHomeFieldIX,
    QVRF_ProfileSetupFieldIX,
    QVRF_ServiceIX,
    QVRF_PortNumber,
    QVRF_AnalogTriggerIX,
    QVRF_DigitalInputIX,
    QVRF_DigitalOutputIX,
    QVRF_SolenoidOutputIX,
    QVRF_LogIX,
    QVRF_LinearPoint,
    QVRF_TankIndex,
    QVRF_InventoryTriggerIX,
    QVRF_SDXAnalogTriggerIX,
    QVRF_SDXDigitalInputIX,
    QVRF_SDXDigitalOutputIX,
    QVRF_SDXSolenoidOutputIX,
    QVRF_QVRKxNetSlaveDeviceIX,
    QVRF_ActiveSDXBoard,
};

std::vector<std::string> selections()
{
    std::vector<std::string> out;
    for (const uint16_t field : kSelections) {
        FieldStorage value{};
        const uint8_t rc = GetFieldValue(field, &value, true);
        char text[64];
        std::snprintf(text, sizeof text, "%u:%u:%02x%02x", field, rc, value._raw[0], value._raw[1]);
        out.emplace_back(text);
    }
    return out;
}

std::vector<uint8_t> image()
{
    std::lock_guard lock(DBmutex);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&NVSRAM);
    return std::vector<uint8_t>(bytes, bytes + sizeof NVSRAM);
}

// Whether the text is JSON whose root holds an object "QVR.Kx" (as cJSON,
// the import's own parser, reads it).
bool has_register_object(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    cJSON* document = cJSON_Parse(text.c_str());
    if (!document)
        return false;
    const cJSON* object = cJSON_GetObjectItemCaseSensitive(document, "QVR.Kx");
    const bool found = object && cJSON_IsObject(object);
    cJSON_Delete(document);
    return found;
}

bool parses(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    cJSON* document = cJSON_Parse(text.c_str());
    cJSON_Delete(document);
    return document != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QV_SOURCE_DIR", QV_FUZZ_TOP, 0);
    const std::string path = std::string(QV_FUZZ_TOP) + "/sim/fakebin:" + std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);
    root = std::make_unique<qvtest::SandboxRoot>();
    std::filesystem::create_directories(root->at("/dev/sda1/QVRKxConfig"));
    std::atexit([] { root.reset(); });

    UpperLayerCalls calls{};
    calls.GetSecurityLevel = [] { return int8_t{4}; };
    // No board link: the polling has nothing to stop or start.
    calls.ShutdownPollIOBoardsThread = [] { return uint8_t{0}; };
    calls.StartPollIOBoardsThread = [] { return uint8_t{0}; };
    calls.QVP02IOInstalled = &QVP02IOInstalled;
    calls.InitializeGaulixLevels = [](uint8_t, double, double) {};
    SetUpperLayerCalls(calls);
    AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
    // The cleared records saved to flash, and kept to be put back.
    WriteCalibrationData(0);
    imageFile = qv_path(std::string(QVRKxDBPath) + "/" + QVRKxCalBin);
    std::filesystem::copy_file(imageFile, imageFile + ".start");
    return 0;
}

// Whether the sandbox's mount table still lists the stick: every load
// unmounts what it mounted, whatever its end.
bool stick_mounted()
{
    std::ifstream mtab(root->at("/var/lib/fakebin/mtab"));
    std::string line;
    while (std::getline(mtab, line))
        if (line.find("sda1") != std::string::npos)
            return true;
    return false;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The records as they were at the start: their image file put back and
    // read again.
    std::filesystem::copy_file(imageFile + ".start", imageFile, std::filesystem::copy_options::overwrite_existing);
    if (ReadActiveDataStructures(0))
        fail("the records read again are damaged");

    {
        std::ofstream file(root->at("/dev/sda1/QVRKxConfig/fuzz.json"), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::vector<uint8_t> before = image();
    const std::vector<std::string> selectedBefore = selections();
    char* errors = nullptr;
    const uint8_t rc = LoadJSONConfiguration("fuzz", 0, false, &errors);
    const std::string text = errors ? errors : "";
    std::free(errors);

    const bool parsed = parses(data, size);
    if (!parsed || !has_register_object(data, size)) {
        if (rc != configrc::CannotRead)
            fail("a file that %s ended with %u", parsed ? "has no \"QVR.Kx\" object" : "does not parse", rc);
        if (image() != before)
            fail("a file that %s changed the record image", parsed ? "has no \"QVR.Kx\" object" : "does not parse");
        if (!parsed && (text.size() > 255 || text.find('\t') != std::string::npos))
            fail("the parse error text holds %zu characters or a tab", text.size());
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (parsed && end - start > 127)
            fail("an error line of %zu characters", end - start);
        start = end + 1;
    }
    if (rc == configrc::Ok && selections() != selectedBefore)
        fail("an import that ran to its end left a selection moved");
    if (stick_mounted())
        fail("the load ended with %u and left the stick mounted", rc);
    return 0;
}
