#include "tests/supervisor/supervisor_scenario.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <linux/capability.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace supervisor_test {

namespace {

// A deadline given by a test says when the thing awaited is due; on a busy
// machine it may come much later and is still right. A deadline only ends a
// wait for something that is not coming, so every one is at least a minute
// (0 stays 0: a look-up of what has already come).
Clock::duration generous(Clock::duration timeout)
{
    // 5s becomes 60 s, 90s stays 90 s. The template argument is spelled out because the two values
    // have different duration types, which std::max does not deduce.
    return timeout <= Clock::duration::zero() ? timeout : std::max<Clock::duration>(timeout, std::chrono::minutes(1));
}

// The environment of the test, less what systemd would set for the service.
std::vector<std::string> base_environment()
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        // PATH goes too because start adds its own; with two entries of one name it would be open
        // which of them the child sees.
        const std::string_view text = *entry;
        if (text.starts_with("NOTIFY_SOCKET=") || text.starts_with("WATCHDOG_USEC=")
            || text.starts_with("WATCHDOG_PID=") || text.starts_with("PATH="))
            continue;
        env.emplace_back(text);
    }
    return env;
}

// The result points into texts, so texts must stay alive and unchanged until the exec. The closing
// null pointer is how execve finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> out;
    for (auto& text : texts)
        out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

void mkdirs(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
}

}  // namespace

long long monotonic_ms(Clock::time_point at)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

std::string command_status(const std::string& command_line) { return "STATUS=# " + command_line + "\n"; }

// Two newlines end this text, one ends that of command_status. Datagrams are compared as a whole,
// so the difference counts.
std::string start_status(const std::string& name) { return "STATUS=# " + name + "&\n\n"; }

// A command shows up as its text, its output lines and an empty status; the application start has
// no such closing. Paths in the commands carry the sandbox root, while the mountpoint answer names
// the plain /mnt/ramdisk.
std::vector<std::string> first_startup(const Scenario& scenario, const std::string& name)
{
    const std::string& r = scenario.root();
    return {
        "STATUS=Application Startup.\n",
        "STATUS=Turn on LCD Power and Data Signals.\n",
        "STATUS=Turn on LCD backlight.\n",
        command_status("mountpoint " + r + "/mnt/ramdisk 2>&1"),
        "STATUS=/mnt/ramdisk is not a mountpoint\n",
        "STATUS=\n",
        command_status("mkdir -p " + r + "/mnt/ramdisk 2>&1 && echo Done"),
        "STATUS=Done\n",
        "STATUS=\n",
        command_status("mount -t tmpfs -o size=16m tmpfs " + r + "/mnt/ramdisk 2>&1 && echo Done"),
        "STATUS=Done\n",
        "STATUS=\n",
        command_status("cp -f -v -r " + r + "/var/ramdisk-backup/* " + r + "/mnt/ramdisk 2>&1 && echo Done"),
        "STATUS='" + r + "/var/ramdisk-backup/QVRKxCal.bin' -> '" + r + "/mnt/ramdisk/QVRKxCal.bin'\n",
        "STATUS=Done\n",
        "STATUS=\n",
        command_status(r + "/usr/bin/pgrep -f -x " + name + " | wc -l 2>&1"),
        "STATUS=0\n",
        "STATUS=\n",
        start_status(name),
        "STATUS=Application Startup Done.\n",
    };
}

// Unlike first_startup this lists no echoed "Done" and no closing empty status, so it suits a
// search in order rather than a comparison entry by entry. "STATUS=0" is the process count that
// ends the wait for the applications. The two save texts name paths without the sandbox root.
std::vector<std::string> shutdown_texts(const Scenario& scenario, const std::string& name)
{
    const std::string& r = scenario.root();
    return {
        "STATUS=Application Shutdown.\n",
        "STATUS=Turn off LCD backlight.\n",
        "STATUS=Turn off LCD Power and Data Signals.\n",
        "STATUS=Send Kill Signal to Application(s).\n",
        "STATUS=# " + r + "/usr/bin/pkill -f -x -15 " + name + "\n\n",
        "STATUS=Wait for Application(s) to Shutdown.\n",
        "STATUS=0\n",
        "STATUS=Sync and Unmount File System.\n",
        command_status("sync 2>&1 && echo Done"),
        command_status("mkdir -p " + r + "/var/ramdisk-backup 2>&1 && echo Done"),
        "STATUS=# save /mnt/ramdisk/* to /var/ramdisk-backup/\n",
        "STATUS='/mnt/ramdisk/QVRKxCal.bin' -> '/var/ramdisk-backup/QVRKxCal.bin'\n",
        command_status("umount " + r + "/mnt/ramdisk 2>&1 && sync && echo Done"),
        command_status("rmdir " + r + "/mnt/ramdisk 2>&1 && echo Done"),
        "STATUS=Application Shutdown Done.\n",
    };
}

Scenario::Scenario()
{
    // The board's values at the start of every scenario; each test changes
    // what it is about.
    put("/sys/class/gpio/gpio146/value", "1\n");
    put("/sys/class/backlight/backlight/max_brightness", "7\n");
    put("/sys/class/backlight/backlight/brightness", "0\n");
    put("/sys/class/graphics/fb0/blank", "1\n");
    // first_startup and shutdown_texts name this file in the copy output they expect, so its name
    // must change together with theirs.
    put("/var/ramdisk-backup/QVRKxCal.bin", "record image from flash");

    // The stand-in answers to the register's name; further names are links.
    standinDir_ = at("/opt/standin/bin");
    mkdirs(standinDir_);
    for (const char* name : {"kd7000", "kd7000aux"}) {
        if (::symlink(STANDIN_PROGRAM, (standinDir_ + "/" + name).c_str()) != 0)
            throw std::runtime_error("cannot link the stand-in");
    }
    mkdirs(at("/var/lib/standin"));
    // Stand-ins of other users write their log too.
    put("/var/log/standin.log", "");
    ::chmod(at("/var/log/standin.log").c_str(), 0666);

    mkdirs(at("/run"));
    // Built only now, hence the optional: binding creates the socket file but not its directory.
    // start takes the path for NOTIFY_SOCKET from here.
    notify_.emplace(at("/run/notify"));
}

Scenario::~Scenario()
{
    // sentrel_ is -1 before start and after a reaped exit; kill with -1 would address every
    // process the test may signal.
    if (sentrel_ > 0) {
        ::kill(sentrel_, SIGKILL);
        ::waitpid(sentrel_, nullptr, 0);
    }
    for (pid_t pid : spawned_) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

void Scenario::put(const std::string& logical, const std::string& content) const
{
    // The part before the last slash is the directory: "/run/notify" gives "/run". The logical
    // path must therefore contain a slash.
    mkdirs(at(logical.substr(0, logical.rfind('/'))));
    qvtest::write_file(at(logical), content);
}

std::string Scenario::get(const std::string& logical) const { return qvtest::read_file(at(logical)); }

bool Scenario::exists(const std::string& logical) const
{
    // lstat looks at the entry itself, so a symbolic link counts even when its target is gone.
    struct stat st { };
    return ::lstat(at(logical).c_str(), &st) == 0;
}

void Scenario::set_power_good(char value) const
{
    // Neither truncates nor creates: writing '0' over "1\n" leaves "0\n" in the same file, which a
    // descriptor already open on it can read.
    const int fd = ::open(at("/sys/class/gpio/gpio146/value").c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::pwrite(fd, &value, 1, 0) != 1)
        throw std::runtime_error("cannot write the power-good value");
    ::close(fd);
}

void Scenario::set_mode(const std::string& application, const std::string& words) const
{
    put("/var/lib/standin/" + application, words + "\n");
}

pid_t Scenario::spawn_application(const std::string& name, int uid)
{
    std::vector<std::string> env = base_environment();
    // argv[0] is the bare name, not the path of the link, so that the command line equals what
    // pgrep -f -x is given.
    std::vector<std::string> args{name};
    auto envp = pointers(env);
    auto argv = pointers(args);
    const std::string program = standinDir_ + "/" + name;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group first: after setuid the process may no longer have the right to change it.
        // _exit keeps the forked copy from running the test program's exit handlers.
        if (uid >= 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0))
            ::_exit(126);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    // Recorded before the wait, so that the destructor ends the process even if the wait below
    // throws.
    spawned_.push_back(pid);
    // Up once its start is logged.
    const auto deadline = Clock::now() + generous(1s);
    while (Clock::now() < deadline) {
        for (const auto& event : standin_events("start"))
            if (event.pid == pid)
                return pid;
        std::this_thread::sleep_for(10ms);
    }
    throw std::runtime_error("the stand-in " + name + " did not start");
}

// Before a second start in one scenario, let wait_exit return the status of the first: sentrel_
// holds a single pid.
void Scenario::start(const Options& options)
{
    std::vector<std::string> env = base_environment();
    env.push_back("NOTIFY_SOCKET=" + notify_->path());
    env.push_back(std::string("PATH=") + FAKEBIN_DIR + ":" + standinDir_ + ":" + std::getenv("PATH"));
    if (options.watchdog)
        env.push_back("WATCHDOG_USEC=" + std::to_string(options.watchdog->count()));
    std::vector<std::string> args{SENTREL_PROGRAM};
    args.insert(args.end(), options.applications.begin(), options.applications.end());
    auto envp = pointers(env);
    auto argv = pointers(args);
    const std::string out = at("/var/log/sentrel.out");

    sentrel_ = ::fork();
    if (sentrel_ == 0) {
        // A file, not a pipe: the applications inherit the supervisor's output
        // and outlive it.
        const int log = ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int none = ::open("/dev/null", O_RDONLY);
        if (log < 0 || none < 0)
            ::_exit(125);
        ::dup2(none, 0);
        ::dup2(log, 1);
        ::dup2(log, 2);
        // The bounding set limits what execve grants, so even a supervisor run as root comes up
        // without CAP_KILL.
        if (options.without_kill_capability && ::prctl(PR_CAPBSET_DROP, CAP_KILL, 0, 0, 0) != 0)
            ::_exit(126);
        ::execve(SENTREL_PROGRAM, argv.data(), envp.data());
        ::_exit(127);
    }
    started_ = sentrel_;
}

// Needs a running supervisor: outside the time from start to the reaped exit sentrel_ is -1, which
// kill takes as every process it may signal.
void Scenario::send_signal(int sig) const { ::kill(sentrel_, sig); }

std::optional<int> Scenario::wait_exit(Clock::duration timeout)
{
    const auto deadline = Clock::now() + generous(timeout);
    for (;;) {
        int status = 0;
        // The look comes before the deadline check, so a timeout of 0 still reports an exit that
        // has already happened.
        const pid_t done = ::waitpid(sentrel_, &status, WNOHANG);
        if (done == sentrel_) {
            sentrel_ = -1;
            notify_->settle();
            // Death by SIGKILL gives 128 + 9 = 137, as in a shell.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
}

std::string Scenario::standard_output() const { return get("/var/log/sentrel.out"); }

// To find a later copy of a repeated text, pass the index after the previous hit as from;
// otherwise the same datagram is found again.
size_t Scenario::await(std::string_view text, Clock::duration timeout, size_t from) const
{
    if (auto index = notify_->await(text, generous(timeout), from))
        return *index;
    throw std::runtime_error("\"" + printable(text) + "\" did not come; received:\n" + notify_->dump());
}

// The index must be one already received, such as a result of await; at() throws for others.
Clock::time_point Scenario::at_index(size_t index) const { return notify_->received().at(index).at; }

std::vector<StandinEvent> Scenario::standin_events() const
{
    std::vector<StandinEvent> events;
    std::istringstream lines(get("/var/log/standin.log"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        StandinEvent event{0, "", 0, "", -1};
        fields >> event.ms >> event.name >> event.pid >> event.event;
        // A failed read stores 0 in the field, which would look like a real time, so -1 is put
        // back. Lines such as "start" carry no number, nor does a "hang" logged before the first
        // raise.
        if (!(fields >> event.arg))
            event.arg = -1;
        events.push_back(event);
    }
    return events;
}

std::vector<StandinEvent> Scenario::standin_events(const std::string& event) const
{
    std::vector<StandinEvent> matching;
    for (const auto& e : standin_events())
        if (e.event == event)
            matching.push_back(e);
    return matching;
}

// Does not throw at the deadline but returns what there is, so the caller must check the size.
// count covers the whole log: to wait for a second start, pass 2.
std::vector<StandinEvent> Scenario::await_standin(const std::string& event, size_t count, Clock::duration timeout) const
{
    const auto deadline = Clock::now() + generous(timeout);
    for (;;) {
        auto events = standin_events(event);
        if (events.size() >= count || Clock::now() >= deadline)
            return events;
        std::this_thread::sleep_for(10ms);
    }
}

std::vector<pid_t> Scenario::processes(const std::string& command_line) const
{
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return found;
    while (dirent* entry = ::readdir(proc)) {
        // Names that are not numbers, such as "self", give 0 and are skipped.
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        // The kernel ends each argument with a null byte: "kd7000\0-c\0" becomes "kd7000 -c". The
        // last one is dropped first, or a trailing space would spoil the comparison. A zombie has
        // an empty command line and so does not match a name.
        std::string cmdline = qvtest::read_file("/proc/" + std::to_string(pid) + "/cmdline");
        if (!cmdline.empty() && cmdline.back() == '\0')
            cmdline.pop_back();
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        if (cmdline == command_line)
            found.push_back(pid);
    }
    ::closedir(proc);
    return found;
}

std::vector<std::string> Scenario::fakebin_calls() const
{
    std::vector<std::string> calls;
    std::istringstream lines(get("/var/log/fakebin.log"));
    for (std::string line; std::getline(lines, line);)
        calls.push_back(line);
    return calls;
}

bool Scenario::ramdisk_mounted() const
{
    std::istringstream lines(get("/var/lib/fakebin/mtab"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string source, target;
        fields >> source >> target;
        // The supervisor mounts at the path inside the sandbox, so the target is compared with the
        // mapped path, not with the plain /mnt/ramdisk.
        if (target == at("/mnt/ramdisk"))
            return true;
    }
    return false;
}

}  // namespace supervisor_test
