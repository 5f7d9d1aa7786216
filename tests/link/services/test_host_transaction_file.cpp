// The host transaction file in a sandbox root, checked from outside through
// the file's bytes and the message log: the record layout on disk, appends,
// reads that remove nothing, deletes of the head as the host link makes them
// (open, delete, close), the empty, missing and cut files, the full queue,
// short writes (a file size limit) that leave the queue as it was, a
// descriptor that a delete made stale, and a writer and the host at work at
// once.
#include "link/services/host_transaction_file.h"

#include "foundation/log/message_log.h"
#include "tests/link/services/host_transaction_samples.h"
#include "tests/support/sandbox_root.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using qvtest::sample_transaction;

constexpr size_t kRecord = sizeof(QVRExTransaction);

std::string image(int32_t n)
{
    const QVRExTransaction t = sample_transaction(n);
    return std::string(reinterpret_cast<const char*>(&t), kRecord);
}

std::string images(int32_t first, int32_t last)
{
    std::string s;
    for (int32_t n = first; n <= last; ++n)
        s += image(n);
    return s;
}

class HostTransactionFile : public ::testing::Test {
protected:
    void SetUp() override { message_log_startup(); }
    void TearDown() override { message_log_shutdown(); }

    std::string path() const { return root.at(QVRKxTrnFile); }
    std::string contents() const { return qvtest::read_file(path()); }
    void put(const std::string& bytes) const { qvtest::write_file(path(), bytes); }
    // The sale numbers of the whole records in the file, in order.
    std::vector<int32_t> numbers() const
    {
        const std::string bytes = contents();
        std::vector<int32_t> out;
        for (size_t at = 0; at + kRecord <= bytes.size(); at += kRecord) {
            int32_t n;
            std::memcpy(&n, bytes.data() + at + offsetof(QVRExTransaction, saleNumber), sizeof n);
            out.push_back(n);
        }
        return out;
    }
    // A delete as the host link makes it: open, delete, close.
    uint8_t host_delete() const
    {
        const int fd = ::open(path().c_str(), O_RDWR);
        const uint8_t rc = DeleteTransactionRecord(fd);
        if (fd >= 0)
            ::close(fd);
        return rc;
    }
    int32_t read_head(uint8_t* rc) const
    {
        QVRExTransaction t{};
        *rc = ReadTransactionRecord(&t);
        return t.saleNumber;
    }
    // The message log's texts of one type after their source position.
    std::vector<std::string> log(const std::string& tag) const
    {
        std::ifstream in(root.at("/root/Message_Log/Message_Log.log"));
        std::vector<std::string> texts;
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find("[" + tag + "],");
            const size_t text = line.find("(), ", at);
            if (at != std::string::npos && text != std::string::npos)
                texts.push_back(line.substr(text + 4));
        }
        return texts;
    }

    qvtest::SandboxRoot root;
};

TEST_F(HostTransactionFile, ARecordLiesOnDiskLittleEndianInItsEightyBytes)
{
    QVRExTransaction t{};
    t.temperature = 1.5f;
    t.saleNumber = 0x01020304;
    t.water = 2.0;
    t.gross = -2;
    t.net = 0x10;
    t.startTotalizer = 0x100;
    t.endTotalizer = 0x200;
    t.flowRate = 7;
    t.status = 0xA55A;
    t.compType = 1;
    t.dateFormat = 2;
    t.decimals = 3;
    t.product = 4;
    t.qtyUnits = 5;
    t.tempUOM = 1;
    std::strcpy(t.startDateTime, "24/05/01 10:20:30");
    std::strcpy(t.endDateTime, "24/05/01 10:25:00");
    WriteTransactionRecord(&t);

    // The record's bytes member by member, worked out by hand.
    const std::string members[] = {
        {"\x00\x00\xC0\x3F", 4},          // temperature 1.5
        {"\x04\x03\x02\x01", 4},          // saleNumber
        {"\0\0\0\0\0\0\0\x40", 8},        // water 2.0
        {"\xFE\xFF\xFF\xFF", 4},          // gross -2
        {"\x10\0\0\0", 4},                // net
        {"\0\x01\0\0", 4},                // startTotalizer
        {"\0\x02\0\0", 4},                // endTotalizer
        {"\x07\0\0\0", 4},                // flowRate
        {"\x5A\xA5", 2},                  // status
        {"\x01\x02\x03\x04\x05\x01", 6},  // compType ... tempUOM
        {"24/05/01 10:20:30\0", 18},      // startDateTime
        {"24/05/01 10:25:00\0", 18},      // endDateTime
    };
    std::string expected;
    for (const auto& m : members)
        expected += m;
    ASSERT_EQ(expected.size(), 80U);
    EXPECT_EQ(contents(), expected);
    struct stat st { };
    ASSERT_EQ(::stat(path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644U);
}

TEST_F(HostTransactionFile, ReadsRemoveNothingAndDeletesTakeTheHead)
{
    for (int32_t n = 1; n <= 3; ++n) {
        const QVRExTransaction t = sample_transaction(n);
        WriteTransactionRecord(&t);
    }
    ASSERT_EQ(contents(), images(1, 3));

    uint8_t rc = 0;
    EXPECT_EQ(read_head(&rc), 1);
    EXPECT_EQ(rc, 0);
    QVRExTransaction t{};
    ASSERT_EQ(ReadTransactionRecord(&t), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t), kRecord), image(1)) << "read twice: the same record";
    EXPECT_EQ(contents(), images(1, 3)) << "reads remove nothing";

    EXPECT_EQ(host_delete(), 0);
    EXPECT_EQ(contents(), images(2, 3));
    EXPECT_EQ(read_head(&rc), 2);
    EXPECT_EQ(host_delete(), 0);
    EXPECT_EQ(host_delete(), 0);
    EXPECT_EQ(contents(), "");
    EXPECT_EQ(read_head(&rc), 0);
    EXPECT_EQ(rc, QVRKX_TRN_RC_NO_RECORD) << "empty";
    EXPECT_EQ(host_delete(), QVRKX_TRN_RC_NO_RECORD) << "nothing to delete";

    const QVRExTransaction four = sample_transaction(4);
    WriteTransactionRecord(&four);
    EXPECT_EQ(contents(), image(4)) << "an append after the deletes";
    EXPECT_FALSE(std::ifstream(path() + ".tmp").good()) << "no temporary file left";
    const auto warnings = log("WRNNG");
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_EQ(warnings[0], "Could not read transaction because /home/user/Export/QVRKxTrn.bin didn't have data in it.");
    const auto debug = log("SFTWR");
    ASSERT_EQ(debug.size(), 1U);
    EXPECT_EQ(debug[0], "Could not delete a transaction because /home/user/Export/QVRKxTrn.bin is empty.");
}

TEST_F(HostTransactionFile, AMissingFileOrABadArgumentIsReportedAndChangesNothing)
{
    uint8_t rc = 0;
    (void)read_head(&rc);
    EXPECT_EQ(rc, QVRKX_TRN_RC_NO_RECORD);
    EXPECT_EQ(DeleteTransactionRecord(-1), QVRKX_TRN_RC_OPEN);
    EXPECT_EQ(ReadTransactionRecord(nullptr), QVRKX_TRN_RC_NULL_POINTER);
    WriteTransactionRecord(nullptr);
    EXPECT_FALSE(std::ifstream(path()).good()) << "nothing was created";

    // A folder that cannot be written: the record is not kept, the delivery
    // goes on, and the warning says why.
    ASSERT_EQ(::rmdir(root.at("/home/user/Export").c_str()), 0);
    const QVRExTransaction one = sample_transaction(1);
    WriteTransactionRecord(&one);
    const std::vector<std::string> warnings = {
        "Could not read transaction because /home/user/Export/QVRKxTrn.bin doesn't exist.",
        "Pointer to NULL.",
        "Pointer to NULL.",
        "Could not open /home/user/Export/QVRKxTrn.bin. errno= 2",
    };
    EXPECT_EQ(log("WRNNG"), warnings);
    const std::vector<std::string> debug = {"Invalid file descriptor for /home/user/Export/QVRKxTrn.bin. fd= -1"};
    EXPECT_EQ(log("SFTWR"), debug);
}

TEST_F(HostTransactionFile, AFullQueueDropsItsOldestRecords)
{
    put(images(1, 200));
    const QVRExTransaction next = sample_transaction(201);
    WriteTransactionRecord(&next);
    EXPECT_EQ(contents(), images(2, 201)) << "200 records: the oldest dropped";

    // A file over the limit (a hand-made one) is cut down to room for one.
    put(images(1, 203));
    const QVRExTransaction last = sample_transaction(204);
    WriteTransactionRecord(&last);
    EXPECT_EQ(contents(), images(5, 204));
}

TEST_F(HostTransactionFile, APieceOfARecordIsShiftedAsItIsAndCutBeforeTheNextAppend)
{
    const std::string piece = image(3).substr(0, 17);
    put(images(1, 2) + piece);
    uint8_t rc = 0;
    EXPECT_EQ(read_head(&rc), 1);
    EXPECT_EQ(host_delete(), 0);
    EXPECT_EQ(contents(), image(2) + piece);
    const QVRExTransaction three = sample_transaction(3);
    WriteTransactionRecord(&three);
    EXPECT_EQ(contents(), images(2, 3)) << "whole records again";

    // Less than one record holds none: nothing to read or delete.
    put(piece);
    (void)read_head(&rc);
    EXPECT_EQ(rc, QVRKX_TRN_RC_NO_RECORD);
    EXPECT_EQ(host_delete(), QVRKX_TRN_RC_NO_RECORD);
    EXPECT_EQ(contents(), piece);
    WriteTransactionRecord(&three);
    EXPECT_EQ(contents(), image(3));
}

TEST_F(HostTransactionFile, AShortWriteLeavesTheQueueAsItWas)
{
    // A file size limit makes the kernel stop a write part of the way. It
    // holds for every file of the process, so the message log is shut first.
    message_log_shutdown();
    ASSERT_NE(std::signal(SIGXFSZ, SIG_IGN), SIG_ERR);
    put(images(1, 3));
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlim_t unlimited = limit.rlim_cur;
    limit.rlim_cur = 260;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const QVRExTransaction four = sample_transaction(4);
    WriteTransactionRecord(&four);
    EXPECT_EQ(contents(), images(1, 3)) << "the 20 bytes written are cut off again";

    limit.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_EQ(host_delete(), QVRKX_TRN_RC_WRITE) << "the shortened copy does not fit";
    EXPECT_EQ(contents(), images(1, 3));
    EXPECT_FALSE(std::ifstream(path() + ".tmp").good()) << "the cut copy is removed";

    limit.rlim_cur = unlimited;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_EQ(host_delete(), 0);
    EXPECT_EQ(contents(), images(2, 3));
}

TEST_F(HostTransactionFile, ADeleteThroughADescriptorThatAnotherDeleteMadeStaleTakesTheNewHead)
{
    put(images(1, 3));
    const int first = ::open(path().c_str(), O_RDWR);
    const int second = ::open(path().c_str(), O_RDWR);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(DeleteTransactionRecord(first), 0);
    EXPECT_EQ(DeleteTransactionRecord(second), 0);
    ::close(first);
    ::close(second);
    EXPECT_EQ(contents(), image(3)) << "records 1 and 2 gone, none twice, none back";
}

// The writer appends while the host reads and deletes the head: every record
// arrives, in order, and the host sees each once.
TEST_F(HostTransactionFile, AWriterAndTheHostAtOnceLoseAndDoubleNothing)
{
    struct Scenario {
        const char* what;
        int32_t prefilled;  // records 1..prefilled in the file at the start
        int32_t appended;   // the writer's records after them
        int32_t deleted;    // the host's deletes
    };
    const Scenario scenarios[] = {
        {"below the limit", 0, 120, 80},
        {"at the limit: appends drop heads as well", 199, 60, 40},
    };
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.what);
        put(images(1, s.prefilled));
        const int32_t last = s.prefilled + s.appended;
        std::thread writer([&] {
            for (int32_t n = s.prefilled + 1; n <= last; ++n) {
                const QVRExTransaction t = sample_transaction(n);
                WriteTransactionRecord(&t);
            }
        });
        std::vector<int32_t> seen;
        bool failed = false;
        // Records the writer lost would leave the host waiting for ever.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (int32_t(seen.size()) < s.deleted && !failed) {
            uint8_t rc = 0;
            const int32_t head = read_head(&rc);
            if (rc == QVRKX_TRN_RC_NO_RECORD) {
                if (std::chrono::steady_clock::now() >= deadline) {
                    ADD_FAILURE() << "records missing: the host saw " << seen.size();
                    failed = true;
                }
                std::this_thread::yield();
                continue;
            }
            failed = rc != 0 || host_delete() != 0;
            seen.push_back(head);
        }
        writer.join();
        ASSERT_FALSE(failed);
        for (size_t i = 1; i < seen.size(); ++i)
            ASSERT_LT(seen[i - 1], seen[i]) << "the host saw a record twice or out of order";
        const auto left = numbers();
        ASSERT_FALSE(left.empty());
        EXPECT_EQ(contents().size() % kRecord, 0U);
        EXPECT_EQ(left.back(), last) << "the last append is there";
        EXPECT_GT(left.front(), seen.back()) << "a deleted record came back";
        for (size_t i = 1; i < left.size(); ++i)
            ASSERT_EQ(left[i], left[i - 1] + 1) << "a record lost or doubled";
        EXPECT_EQ(contents(), images(left.front(), left.back())) << "every record whole";
        if (s.prefilled == 0) {
            EXPECT_EQ(seen.front(), 1);
            EXPECT_EQ(seen.back(), s.deleted) << "the host took the records one by one from the first";
            EXPECT_EQ(left.front(), s.deleted + 1);
        } else {
            EXPECT_LE(left.size(), QVRKxTrnMaxRecords);
        }
    }
}

}  // namespace
