// A factory shell step of 201 output lines, "seq 1 200 && echo Done", run as
// the installer's step runs (every line shown on the text console as it
// comes, the three-minute watchdog credit renewed before each, the output
// judged by its expected text), timed beside spawning the same command line
// through /bin/sh, reading its output to the end and waiting for it. The
// difference is what the step itself costs per line: the credit renewals
// (a locked read and write of the credit file each) and the console's
// drawing and scrolling. Starting the shell and its command costs far more
// than that, so the step stays within twice the plain spawn; an installer
// prints a few lines a second, so even that is no burden.
#include "bench/bench_ratio.h"
#include "factory/factory_test_support.h"
#include "foundation/drivers/frame_buffer_backlight.h"
#include "foundation/drivers/text_console.h"
#include "platform/root_prefix.h"

#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kCommand = "seq 1 200 && echo Done";

const ShellStep kStep = {"bench", "Bench Step.\n\r", {{{kCommand, "Done"}}}, true, true, true};

// The command through /bin/sh, its output read to the end; false when it
// did not start or did not end well.
bool spawn_and_read()
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    char sh[] = "/bin/sh", c[] = "-c";
    std::string command = kCommand;
    char* argv[] = {sh, c, command.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char buffer[4096];
    size_t total = 0;
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        total += static_cast<size_t>(n);
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid)
        return false;
    benchmark::DoNotOptimize(total);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ShellStepEveryLine(benchmark::State& state)
{
    // The credit file lives in the root's RAM disk.
    char tmpl[] = "/tmp/qvroot.XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("cannot make a sandbox root");
        return;
    }
    const std::string root = tmpl;
    (void)mkdir((root + "/mnt").c_str(), 0755);
    (void)mkdir((root + "/mnt/ramdisk").c_str(), 0755);
    setenv("QV_ROOT", root.c_str(), 1);
    qv_root_reload();
    // The console draws into memory, as it does into the mapped frame buffer
    // on the board.
    std::vector<uint32_t> pixels(size_t(800) * 480, 0);
    nlr_display_memory = {pixels.data(), nlr_color_lookup_table};
    setup_default_palette_buffer(&nlr_display_memory);
    nlr_display_layer = {&nlr_display_memory, 0, 0, 7, 0, 0, 0};

    bool judged = true;
    QvBench::MeasureRatio(
        state, "factory_shell_step_every_line_vs_spawn", "<=2",
        [&] {
            clear_screen(&nlr_display_layer, CONSOLE_BLACK);
            judged = run_shell_step(kStep) && judged;
        },
        [&] { judged = spawn_and_read() && judged; });
    if (!judged)
        state.SkipWithError("the step or the spawned command failed");

    nlr_display_layer.display_memory_ptr = nullptr;
    unsetenv("QV_ROOT");
    qv_root_reload();
    (void)std::system(("rm -rf '" + root + "'").c_str());
}
BENCHMARK(BM_ShellStepEveryLine)->MinTime(QvBench::MinTime(2.0))->Unit(benchmark::kMillisecond);

}  // namespace
