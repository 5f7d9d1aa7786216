// Application control: everything the supervisor does to the rest of the
// system goes through these routines. They run on the supervisor's only thread
// and block until their child processes have ended; the applications
// themselves are started in the background and are nobody's children here.
#include "supervisor/application_control.h"

#include "foundation/drivers/board_nodes.h"
#include "foundation/os/ticks.h"
#include "platform/root_prefix.h"
#include "platform/sysfs_attribute.h"
#include "supervisor/supervisor_notify.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kPgrep = "/usr/bin/pgrep";
constexpr const char* kPkill = "/usr/bin/pkill";
constexpr const char* kMaxBrightness = BoardNodes::kBacklightMaxBrightness;
constexpr const char* kBrightness = BoardNodes::kBacklightBrightness;

// The wait after a signal: a check every 100 ms, 52 checks in all (a little
// over 5 s), then the next pass with SIGKILL.
constexpr int kChecksPerPass = 52;
constexpr unsigned kCheckPauseMs = 100;
constexpr int kKillPasses = 3;

constexpr std::string_view kSudoPrefix = "sudo -s ";
constexpr size_t kCommandMaxAsRoot = kCommandLineSize - 1;
constexpr size_t kCommandMaxWithSudo = 4085;
static_assert(kSudoPrefix.size() + kCommandMaxWithSudo < kCommandLineSize);

// Blocks until the application is gone or the checks of one pass are used up.
bool wait_until_gone(const std::string& name)
{
    for (int check = 1;; ++check) {
        if (application_instance_count(name) == 0)
            return true;
        if (check == kChecksPerPass)
            return false;
        qv_ticks_delay_msec(kCheckPauseMs);
    }
}

void signal_applications(int signal, const ApplicationList& names)
{
    notify("STATUS=Send Kill Signal to Application(s).\n");
    for (const auto& name : names) {
        const std::string command = process_kill_command(signal, name);
        notifyf("STATUS=# %s\n\n", command.c_str());
        dbg_printf("# %s\n\r", command.c_str());
        (void)std::system(command.c_str());
    }
}

}  // namespace

std::string shell_path(std::string_view logical) { return shell_word(qv_path(logical)); }

std::string command_line_for(std::string_view command, bool root)
{
    if (root)
        return std::string(command.substr(0, kCommandMaxAsRoot));
    std::string line(kSudoPrefix);
    line += command.substr(0, kCommandMaxWithSudo);
    return line;
}

bool is_root() { return geteuid() == 0; }

void dbg_printf(const char* /*format*/, ...) { }

int send_command(const char* command, const char* good_response, std::string* first_piece)
{
    if (first_piece)
        first_piece->clear();
    const std::string line = command_line_for(command ? command : "", is_root());
    notifyf("STATUS=# %s\n", line.c_str());
    dbg_printf("# %s\n\r", line.c_str());

    int result = 0;
    FILE* pipe = popen(line.c_str(), "re");
    if (!pipe) {
        notifyf("STATUS=Error: popoen() failed.\nERRNO=%i", errno);
    } else {
        std::array<char, kOutputPieceSize> piece{};
        bool first = true;
        // Read to the end in any case, so that the command never blocks on a
        // full pipe and every line reaches the journal.
        while (std::fgets(piece.data(), static_cast<int>(piece.size()), pipe)) {
            notifyf("STATUS=%s", piece.data());
            dbg_printf("%s", piece.data());
            if (first && first_piece)
                *first_piece = piece.data();
            first = false;
            if (good_response && std::strstr(piece.data(), good_response))
                result = 1;
        }
        (void)pclose(pipe);
    }
    notify("STATUS=\n");
    return result;
}

std::string process_count_command(const std::string& name)
{
    return shell_path(kPgrep) + " -f -x " + shell_word(name) + " | wc -l 2>&1";
}

std::string process_kill_command(int signal, const std::string& name)
{
    return shell_path(kPkill) + " -f -x -" + std::to_string(signal) + " " + shell_word(name);
}

std::string application_start_command(const std::string& name) { return name + "&"; }

bool application_name_fits(const std::string& name)
{
    const size_t limit = kProcessCommandSize - 1;
    return !name.empty() && process_count_command(name).size() <= limit
        && process_kill_command(SIGTERM, name).size() <= limit && process_kill_command(SIGKILL, name).size() <= limit
        && application_start_command(name).size() <= limit;
}

int parse_process_count(std::string_view text)
{
    const size_t begin = text.find_first_not_of(" \t");
    const size_t end = text.find_last_not_of(" \t\r\n");
    if (begin == std::string_view::npos || end == std::string_view::npos || end < begin)
        return -1;
    const std::string_view digits = text.substr(begin, end - begin + 1);
    if (digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return -1;
    return std::stoi(std::string(digits));
}

int application_instance_count(const std::string& name)
{
    std::string count;
    (void)send_command(process_count_command(name).c_str(), nullptr, &count);
    return parse_process_count(count);
}

bool shutdown_applications(const ApplicationList& names)
{
    int signal = SIGTERM;
    for (int killPass = 0;; ++killPass) {
        signal_applications(signal, names);
        notify("STATUS=Wait for Application(s) to Shutdown.\n");
        std::vector<const std::string*> alive;
        for (const auto& name : names) {
            if (!wait_until_gone(name))
                alive.push_back(&name);
        }
        if (alive.empty())
            return true;
        // An application that survives SIGKILL is beyond our reach (stuck in
        // the kernel, or not ours to signal). Waiting for ever would leave the
        // RAM disk unsaved when the power goes, so the caller saves anyway.
        if (killPass == kKillPasses) {
            for (const std::string* name : alive)
                notifyf("STATUS=Error: The %s application did not stop after SIGKILL.\n", name->c_str());
            return false;
        }
        signal = SIGKILL;
    }
}

void lcd_backlight_brightness(unsigned brightness_pct)
{
    char text[5];
    size_t got = 0;
    const SysfsResult read = sysfs_read(kMaxBrightness, text, sizeof text, &got);
    const int readError = read == SysfsResult::Done ? 0 : errno;
    if (read == SysfsResult::NotOpened) {
        notifyf("STATUS=Panic: Could not open %s\nERRNO=%i", kMaxBrightness, readError);
        std::exit(6);
    }

    // A maximum that cannot be read leaves the brightness as it is, since any
    // value written would be a guess; only "off" needs no maximum.
    const bool known = got > 0 && text[0] >= '0' && text[0] <= '9';
    if (!known) {
        notifyf("STATUS=Error: Could not read %s\nERRNO=%i", kMaxBrightness, readError);
        if (brightness_pct != 0)
            return;
    }
    // At most 4 digits of maximum and at most 100 %: the value has at most 4 digits.
    const unsigned maximum = known ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 0;
    const unsigned percent = brightness_pct > 100 ? 100 : brightness_pct;
    const unsigned value = (maximum * percent + 50) / 100;

    char out[12];
    std::snprintf(out, sizeof out, "%02u", value);
    if (sysfs_write(kBrightness, out) == SysfsResult::NotOpened) {
        notifyf("STATUS=Panic: Could not open %s\nERRNO=%i", kBrightness, errno);
        std::exit(7);
    }
}
