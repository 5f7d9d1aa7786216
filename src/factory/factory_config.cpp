/*
 * Keeps the factory state as one text line on disk, with a single name table serving both
 * directions. Writing turns a state into its name and replaces the whole file, so other lines in
 * it are dropped. Reading searches by substring, so text around the keyword and the name does not
 * matter.
 */
#include "factory/factory_config.h"

#include "factory/factory_test_support.h"
#include "foundation/drivers/text_console.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kFactoryConfigFile = "/root/Config/FactoryConfig";
constexpr const char* kFactoryConfigFolder = "/root/Config";
// The new content is written here first and renamed over the file.
constexpr const char* kFactoryConfigTemporary = "/root/Config/FactoryConfig.new";
// Lines are read in pieces of at most 254 characters.
constexpr size_t kLineSize = 255;

struct StateName {
    const char* text;
    factory_config_state state;
};

// The names are also search patterns, tried in this order: a name containing another, as "SCAN
// TEST" contains "CAN TEST", would have to stand before it.
constexpr StateName kStateNames[] = {
    {"NO TEST", NO_TEST},
    {"FACTORY TEST", FACTORY_TEST},
    {"KEYPAD TEST", KEYPAD_TEST},
    {"CAN TEST", CAN_TEST},
};

const char* state_name(factory_config_state state)
{
    for (const StateName& name : kStateNames)
        if (name.state == state)
            return name.text;
    return nullptr;
}

// Writes the whole line to the temporary file, syncs it, renames it over the
// file and syncs the folder, so that the rename itself survives a power cut.
bool write_state_line(const std::string& line)
{
    const std::string temporary = qv_path(kFactoryConfigTemporary);
    UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd)
        return false;
    // The order matters: the rename below may only follow once the data is on disk, or a power cut
    // could leave the new name on an empty file.
    const bool written = write_all(fd.get(), line.data(), line.size()) && ::fsync(fd.get()) == 0 && fd.close();
    if (!written || ::rename(temporary.c_str(), qv_path(kFactoryConfigFile).c_str()) != 0) {
        (void)::unlink(temporary.c_str());
        return false;
    }
    const UniqueFd folder(::open(qv_path(kFactoryConfigFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The rename has already taken effect here, so a failed folder sync does not turn the result
    // into a failure.
    if (folder)
        (void)::fsync(folder.get());
    return true;
}

}  // namespace

void ReadFactoryConfigFileState(factory_config_state* state)
{
    if (!state)
        return;
    FILE* file = std::fopen(qv_path(kFactoryConfigFile).c_str(), "re");
    if (!file)
        return;
    char line[kLineSize];
    while (std::fgets(line, sizeof line, file)) {
        if (!std::strstr(line, "STATE"))
            continue;
        for (const StateName& name : kStateNames) {
            if (std::strstr(line, name.text)) {
                *state = name.state;
                // Leaves only the name loop; a later matching line overwrites *state, so the last
                // one wins.
                break;
            }
        }
    }
    std::fclose(file);
}

int UpdateFactoryConfigFileState(unsigned mode, factory_config_state state)
{
    display_layer_struct* layer = &nlr_display_layer;
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, "Update Factory Config File State\n\r\n\r");
    const char* name = state_name(state);
    // An unknown state gives a null name, which stops here before the string is built or the file
    // touched.
    const bool written = name && write_state_line(std::string("STATE=") + name + "\n");
    if (written)
        outstrf(layer, "STATE=%s\n\r", name);
    show_result_and_pause(written, &mode, true);
    return written ? 1 : 0;
}
