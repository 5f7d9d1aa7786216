// What every simulator has around its own device: the command line, the
// control socket that tests steer it through, the JSON-line log with a size
// cap, and the orderly stop on SIGTERM or SIGINT. Each simulator keeps its
// own poll loop and adds the control socket's descriptors to it.
#pragma once

#include <poll.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace simframe {

// ---- Stop ----
// SIGTERM and SIGINT ask the simulator to stop at the top of its loop;
// SIGPIPE is ignored, so that a client gone before its answer ends nothing.
void InstallStopSignals();
bool StopRequested();

// ---- Command line ----
// The options a simulator takes, each "--name VALUE" or a flag "--name".
class Arguments {
public:
    Arguments& Text(const char* name, std::string* out);
    // The value read by the simulator's own function; false refuses it.
    Arguments& Value(const char* name, std::function<bool(const std::string&)> read);
    Arguments& Flag(const char* name, bool* out);
    // True when every argument is one of the options, with its value.
    bool Parse(int argc, char** argv) const;

private:
    struct Option {
        std::string name;
        std::function<bool(const std::string&)> read;  // null for a flag
        bool* flag = nullptr;
    };
    std::vector<Option> options_;
};

// ---- Control socket ----
// A Unix stream socket at a path; every client sends one command a line and
// gets one answer line for each, in order.
class ControlSocket {
public:
    using Handler = std::function<std::string(const std::string& command)>;

    ControlSocket() = default;
    ~ControlSocket() { Close(); }
    ControlSocket(const ControlSocket&) = delete;
    ControlSocket& operator=(const ControlSocket&) = delete;

    // Listens at a machine path (its folders made, an old socket replaced).
    bool Listen(const std::string& machinePath);
    // Adds the listener and every client to a poll set.
    void AddTo(std::vector<pollfd>& fds) const;
    // After the poll, with `fds` from `first` as AddTo left them: takes a
    // new client, and answers every whole command line of a client with
    // answer(command) and a newline; a client that hung up, or that sent
    // more than 4 KiB without an end of line, is dropped.
    void Serve(const std::vector<pollfd>& fds, size_t first, const Handler& answer);
    // Closes the clients and the listener and removes the socket file.
    void Close();

private:
    struct Client {
        int fd;
        std::string pending;
    };
    int listener_ = -1;
    std::string path_;
    std::vector<Client> clients_;
};

// ---- JSON-line log ----
// One JSON object a line, appended and line-buffered. With a cap the log is
// bounded: once it has reached the cap it is renamed to PATH.1 (an older
// PATH.1 is dropped) and a new log is begun in the same stream, so a
// simulator left running for days keeps at most about twice the cap on disk.
class JsonLog {
public:
    JsonLog() = default;
    ~JsonLog();
    JsonLog(const JsonLog&) = delete;
    JsonLog& operator=(const JsonLog&) = delete;

    // Opens the log at a machine path (its folders made); maxBytes 0: no cap.
    bool Open(const std::string& machinePath, long maxBytes);
    FILE* File() const { return file_; }
    // Begins a new log when the cap is reached. False when the new log could
    // not be opened: the stream is closed then.
    bool Bound();

private:
    FILE* file_ = nullptr;
    std::string path_;
    long maxBytes_ = 0;
};

// Reads a log cap ("--log-max BYTES", a whole number above 0).
bool ReadLogMax(const std::string& text, long* maxBytes);

}  // namespace simframe
