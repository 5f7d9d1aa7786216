// A fake Nimbrel, the wireless helper program of the register, for tests and
// the sandbox: it reads one command per line on its standard input and
// answers each on its standard output as its scenario file says, and logs
// what it was given. It ends at the end of its input.
//
// Files, under the sandbox root $QV_ROOT:
//   /var/lib/nimbrel/scenario.json   read afresh for every command line
//   /var/log/nimbrel.jsonl           one JSON object per line:
//       {"event":"start","pid":N,"argv":["",""]}
//       {"event":"line","pid":N,"line":"wifi status 0"}
//       {"event":"term","pid":N,"ignored":false}
//       {"event":"exit","pid":N,"status":S}      (a scenario's exit)
//       {"event":"eof","pid":N}
//
// The scenario file:
//   {"ignore_sigterm": false,
//    "answers": [{"command": "wifi status 0", ...}, {"prefix": "wifi connect ", ...}]}
// The first answer whose "command" equals the line, or whose "prefix" begins
// it, is taken; each may wait first ("delay_ms") and then
//   "reply": a text (sent as it is) or a JSON value (sent compact),
//   "error": n with "message": {"ER":n,"OU":{"message":"..."}},
//   "silence": true     nothing is sent,
//   "long": n           a line of n characters,
//   "exit": status      the program ends without an answer.
// Without a matching answer the reply is {"OK":0,"OU":{"result":"ok"}}.
// With "ignore_sigterm" the program logs SIGTERM and goes on.
#include "sim/support/sandbox_root.h"

#include <cjson/cJSON.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kDefaultReply = "{\"OK\":0,\"OU\":{\"result\":\"ok\"}}";

std::string root;
int logFd = -1;
char termLine[128];
size_t termLineLength = 0;
char ignoredTermLine[128];
size_t ignoredTermLineLength = 0;

std::string read_file(const std::string& path)
{
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

void log_json(cJSON* object)
{
    char* text = cJSON_PrintUnformatted(object);
    if (text && logFd >= 0) {
        std::string line = std::string(text) + "\n";
        (void)!::write(logFd, line.data(), line.size());
    }
    cJSON_free(text);
    cJSON_Delete(object);
}

cJSON* event(const char* name)
{
    cJSON* object = cJSON_CreateObject();
    cJSON_AddStringToObject(object, "event", name);
    cJSON_AddNumberToObject(object, "pid", ::getpid());
    return object;
}

void on_term(int)
{
    (void)!::write(logFd, termLine, termLineLength);
    ::_exit(0);
}

void on_ignored_term(int) { (void)!::write(logFd, ignoredTermLine, ignoredTermLineLength); }

void prepare_term_lines()
{
    termLineLength = static_cast<size_t>(std::snprintf(
        termLine, sizeof termLine, "{\"event\":\"term\",\"pid\":%d,\"ignored\":false}\n", int(::getpid())));
    ignoredTermLineLength =
        static_cast<size_t>(std::snprintf(ignoredTermLine, sizeof ignoredTermLine,
                                          "{\"event\":\"term\",\"pid\":%d,\"ignored\":true}\n", int(::getpid())));
}

cJSON* scenario()
{
    const std::string text = read_file(root + "/var/lib/nimbrel/scenario.json");
    return text.empty() ? nullptr : cJSON_Parse(text.c_str());
}

// Sleeps the whole time, also across signals that only get logged.
void pause_ms(long ms)
{
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += ms / 1000;
    until.tv_nsec += (ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_nsec -= 1000000000L;
        ++until.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) { }
}

const cJSON* matching_answer(const cJSON* plan, const std::string& line)
{
    const cJSON* answers = cJSON_GetObjectItemCaseSensitive(plan, "answers");
    const cJSON* answer = nullptr;
    cJSON_ArrayForEach(answer, answers)
    {
        const cJSON* command = cJSON_GetObjectItemCaseSensitive(answer, "command");
        const cJSON* prefix = cJSON_GetObjectItemCaseSensitive(answer, "prefix");
        if (cJSON_IsString(command) && line == command->valuestring)
            return answer;
        if (cJSON_IsString(prefix) && line.rfind(prefix->valuestring, 0) == 0)
            return answer;
    }
    return nullptr;
}

void send_line(const std::string& text)
{
    std::string line = text + "\n";
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            std::exit(0);
        done += static_cast<size_t>(n);
    }
}

void answer_line(const std::string& line)
{
    cJSON* plan = scenario();
    const cJSON* answer = matching_answer(plan, line);
    if (!answer) {
        send_line(kDefaultReply);
        cJSON_Delete(plan);
        return;
    }
    const cJSON* delay = cJSON_GetObjectItemCaseSensitive(answer, "delay_ms");
    if (cJSON_IsNumber(delay))
        pause_ms(static_cast<long>(delay->valuedouble));
    const cJSON* reply = cJSON_GetObjectItemCaseSensitive(answer, "reply");
    const cJSON* error = cJSON_GetObjectItemCaseSensitive(answer, "error");
    const cJSON* exitStatus = cJSON_GetObjectItemCaseSensitive(answer, "exit");
    const cJSON* longLine = cJSON_GetObjectItemCaseSensitive(answer, "long");
    if (cJSON_IsTrue(cJSON_GetObjectItemCaseSensitive(answer, "silence"))) {
        // nothing is sent
    } else if (cJSON_IsNumber(exitStatus)) {
        cJSON* e = event("exit");
        cJSON_AddNumberToObject(e, "status", exitStatus->valueint);
        log_json(e);
        std::exit(exitStatus->valueint);
    } else if (cJSON_IsNumber(longLine)) {
        send_line(std::string(static_cast<size_t>(longLine->valueint), 'x'));
    } else if (cJSON_IsNumber(error)) {
        const cJSON* message = cJSON_GetObjectItemCaseSensitive(answer, "message");
        cJSON* out = cJSON_CreateObject();
        cJSON_AddNumberToObject(out, "ER", error->valueint);
        cJSON* ou = cJSON_AddObjectToObject(out, "OU");
        cJSON_AddStringToObject(ou, "message", cJSON_IsString(message) ? message->valuestring : "");
        char* text = cJSON_PrintUnformatted(out);
        send_line(text);
        cJSON_free(text);
        cJSON_Delete(out);
    } else if (cJSON_IsString(reply)) {
        send_line(reply->valuestring);
    } else if (reply) {
        char* text = cJSON_PrintUnformatted(reply);
        send_line(text);
        cJSON_free(text);
    } else {
        send_line(kDefaultReply);
    }
    cJSON_Delete(plan);
}

}  // namespace

int main(int argc, char** argv)
{
    root = simframe::SandboxRoot();
    if (root.empty()) {
        std::fprintf(stderr,
                     "nimbrel_sim: runs only in a sandbox root (QV_ROOT)\n"
                     "usage: QV_ROOT=ROOT nimbrel_sim [ARG...] (one command a line on standard input)\n");
        return 2;
    }
    logFd = ::open((root + "/var/log/nimbrel.jsonl").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    prepare_term_lines();

    cJSON* start = event("start");
    cJSON* args = cJSON_AddArrayToObject(start, "argv");
    for (int i = 0; i < argc; ++i)
        cJSON_AddItemToArray(args, cJSON_CreateString(argv[i]));
    log_json(start);

    cJSON* plan = scenario();
    struct sigaction term { };
    term.sa_flags = SA_RESTART;
    term.sa_handler =
        cJSON_IsTrue(cJSON_GetObjectItemCaseSensitive(plan, "ignore_sigterm")) ? on_ignored_term : on_term;
    sigaction(SIGTERM, &term, nullptr);
    cJSON_Delete(plan);

    std::string line;
    for (;;) {
        const int c = std::getchar();
        if (c == EOF) {
            if (std::ferror(stdin) && errno == EINTR) {
                std::clearerr(stdin);
                continue;
            }
            log_json(event("eof"));
            return 0;
        }
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        cJSON* received = event("line");
        cJSON_AddStringToObject(received, "line", line.c_str());
        log_json(received);
        answer_line(line);
        line.clear();
    }
}
