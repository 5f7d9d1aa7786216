// A command-line door to the host transaction file for the crash test, run
// in a sandbox root (QV_ROOT):
//
//   host_transactions_tool loop START   appends records START, START+1 ...
//                                       without pause, and after every two
//                                       appends reads the head and deletes
//                                       it as the host link does; until
//                                       killed
//   host_transactions_tool fill N       writes records 1..N as the file
//
// The loop says what it does on standard output, one line before and one
// after each change, unbuffered, so that whoever kills it knows which change
// was under way:
//   append N K    record N goes in; the file is full, so K heads go first
//   appended N
//   delete M      the head read was record M
//   deleted M
// and "failed ..." when a call reports a failure.
#include "link/services/host_transaction_file.h"
#include "platform/root_prefix.h"
#include "tests/link/services/host_transaction_samples.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void say(const std::string& line)
{
    const std::string text = line + "\n";
    if (write(STDOUT_FILENO, text.data(), text.size()) != ssize_t(text.size()))
        std::exit(3);
}

// The whole records in the file now.
long records(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) / long(sizeof(QVRExTransaction)) : 0;
}

int loop(int32_t next)
{
    const std::string path = qv_path(QVRKxTrnFile);
    for (unsigned step = 0;; ++step) {
        if (step % 3 != 2) {
            const long full = records(path) - long(QVRKxTrnMaxRecords) + 1;
            say("append " + std::to_string(next) + " " + std::to_string(full > 0 ? full : 0));
            const QVRExTransaction t = qvtest::sample_transaction(next);
            WriteTransactionRecord(&t);
            say("appended " + std::to_string(next));
            ++next;
            continue;
        }
        QVRExTransaction head{};
        const uint8_t rc = ReadTransactionRecord(&head);
        if (rc == QVRKX_TRN_RC_NO_RECORD)
            continue;
        if (rc != 0) {
            say("failed read " + std::to_string(rc));
            return 1;
        }
        say("delete " + std::to_string(head.saleNumber));
        const int fd = ::open(path.c_str(), O_RDWR);
        const uint8_t deleted = DeleteTransactionRecord(fd);
        if (fd >= 0)
            ::close(fd);
        if (deleted != 0) {
            say("failed delete " + std::to_string(head.saleNumber) + " " + std::to_string(deleted));
            return 1;
        }
        say("deleted " + std::to_string(head.saleNumber));
    }
}

int fill(int32_t count)
{
    std::string bytes;
    for (int32_t n = 1; n <= count; ++n) {
        const QVRExTransaction t = qvtest::sample_transaction(n);
        bytes.append(reinterpret_cast<const char*>(&t), sizeof t);
    }
    FILE* f = std::fopen(qv_path(QVRKxTrnFile).c_str(), "wb");
    const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return f && std::fclose(f) == 0 && ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    const long number = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (command == "loop" && number > 0)
        return loop(int32_t(number));
    if (command == "fill" && number >= 0)
        return fill(int32_t(number));
    std::fprintf(stderr, "usage: host_transactions_tool loop START | fill N\n");
    return 2;
}
