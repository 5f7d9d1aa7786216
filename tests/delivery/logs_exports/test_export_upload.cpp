// The upload of the export file to servers on loopback, judged by the
// servers' files, the export folder and the message log: SFTP with the
// server's key known, FTP where only FTP answers, an unknown key refused, the
// settings that count as incomplete, a server that refuses the login or the
// file, and a throttled FTP server killed in the middle of an upload while
// transactions keep being exported, then started again: every transaction
// reaches the server exactly once.
#include "delivery/logs_exports/export_files.h"
#include "delivery/logs_exports/export_upload.h"

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "tests/delivery/logs_exports/register_files_fixture.h"
#include "tests/delivery/logs_exports/upload_peers.h"
#include "tests/support/thread_state.h"

#include <chrono>
#include <dirent.h>
#include <functional>
#include <mutex>
#include <sched.h>
#include <set>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string kJson = "/home/user/Export/KxTransaction.json";

bool Eventually(const std::function<bool()>& condition, std::chrono::seconds within = 120s)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class ExportUpload : public qvtest::RegisterFilesTest {
protected:
    void SetUp() override
    {
        // A network namespace of the case's own: the servers' ports, found
        // free and then bound by the servers, are no other test's to take.
        ASSERT_EQ(unshare(CLONE_NEWNET), 0) << "the tests need to be root";
        ASSERT_EQ(qvtest::run_capture("ip link set lo up && echo ok"), "ok\n");
        RegisterFilesTest::SetUp();
        curl_global_init(CURL_GLOBAL_ALL);
        peers = root.path() + "/peers";
        ASSERT_EQ(qvtest::run_capture("mkdir -p " + peers + " && echo ok"), "ok\n");
        // The network file service is on WF1 in the default records; the
        // register's first Ethernet port serves it here.
        std::lock_guard<qv_mutex> lock(DBmutex);
        for (auto& port : SystemDataRW.Port)
            port.serviceIX = port.serviceIX == 6 ? 0 : port.serviceIX;
        SystemDataRW.Port[8].serviceIX = 6;
        ASSERT_EQ(UpdateSystemDataRW(), 0);
    }

    void Configure(const std::string& user, const std::string& password, const std::string& url, uint8_t format = 1)
    {
        set_text(QVRF_FTPUserName, user);
        set_text(QVRF_FTPPassword, password);
        set_text(QVRF_FTPURL, url);
        set(QVRF_FileFormatCompTran, format);
    }
    // An export as the exports make it: appended under the export lock.
    void Export(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(ExportFilesLock());
        write(kJson, (exists(kJson) ? read(kJson) : std::string()) + text);
    }
    // The number of upload runs that ended, well or not.
    std::size_t Ended() const
    {
        return log_lines("Successfully sent CompTran via FTP").size()
            + log_lines("Could not send CompTran via FTP.").size();
    }
    // Starts an upload and waits until its run ended and no upload thread
    // is left.
    void Upload()
    {
        const std::size_t before = Ended();
        SendCompTranViaFTP();
        ASSERT_TRUE(Eventually([&] { return Ended() > before; })) << Messages();
        ASSERT_TRUE(Idle()) << Messages();
    }
    static bool Idle()
    {
        return Eventually([] { return qvtest::find_thread("FTP") == 0; });
    }
    std::vector<std::string> ExportFolder() const
    {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(at("/home/user/Export").c_str())) {
            while (const dirent* e = ::readdir(dir))
                if (e->d_name[0] != '.')
                    names.push_back(e->d_name);
            ::closedir(dir);
        }
        return names;
    }
    std::string Messages() const { return read("/root/Message_Log/Message_Log.log"); }

    std::string peers;
};

TEST_F(ExportUpload, SftpAppendsTheExportAndTheLocalFileGoes)
{
    qvtest::SftpPeer sftp(peers, root.path());
    sftp.start();
    write("/root/.ssh/known_hosts", sftp.known_host());
    qvtest::write_file(sftp.folder() + "/KxTransaction.json", "{\"earlier\":1}");
    Configure(qvtest::SftpPeer::user(), "", "127.0.0.1:" + std::to_string(sftp.port()) + sftp.folder());
    Export("{\"KxTransaction\":1}");
    Upload();
    EXPECT_EQ(qvtest::read_file(sftp.folder() + "/KxTransaction.json"), "{\"earlier\":1}{\"KxTransaction\":1}");
    EXPECT_TRUE(ExportFolder().empty()) << ::testing::PrintToString(ExportFolder());
    EXPECT_EQ(log_lines("Successfully sent CompTran via FTP").size(), 1U);

    // The next transaction starts a new file, which goes the same way.
    Export("{\"KxTransaction\":2}");
    Upload();
    EXPECT_EQ(qvtest::read_file(sftp.folder() + "/KxTransaction.json"),
              "{\"earlier\":1}{\"KxTransaction\":1}{\"KxTransaction\":2}");
    EXPECT_TRUE(ExportFolder().empty());
}

TEST_F(ExportUpload, UnknownHostKeyRefusesSftpAndKeepsTheExport)
{
    qvtest::SftpPeer sftp(peers, root.path());
    sftp.start();
    for (const std::string& knownHosts : {sftp.known_host(false), std::string()}) {
        write("/root/.ssh/known_hosts", knownHosts);
        Configure(qvtest::SftpPeer::user(), "", "127.0.0.1:" + std::to_string(sftp.port()) + sftp.folder());
        Export("{\"KxTransaction\":3}");
        Upload();
        EXPECT_FALSE(qvtest::read_file(sftp.folder() + "/KxTransaction.json").size()) << "sent to an unknown server";
        EXPECT_EQ(read(kJson + ".sending"), "{\"KxTransaction\":3}");
    }
    EXPECT_EQ(log_lines("Could not send CompTran via FTP.").size(), 2U);
    EXPECT_EQ(qvtest::read_file(peers + "/sshd.log").find("Accepted publickey"), std::string::npos)
        << "the register logged in to a server it does not know";
}

// A server that answers only to FTP gets the file after the SFTP attempt
// ran out of time: the server closes nothing, as a plain FTP server does.
TEST_F(ExportUpload, FtpDeliversWhereOnlyFtpAnswers)
{
    qvtest::FtpPeer ftp(peers, "driver", "s3cret");
    ftp.start(0, false);
    Configure("driver", "s3cret", "127.0.0.1:" + std::to_string(ftp.port()) + "/up");
    Export("{\"KxTransaction\":4}");
    Upload();
    EXPECT_EQ(qvtest::read_file(ftp.home() + "/up/KxTransaction.json"), "{\"KxTransaction\":4}");
    EXPECT_TRUE(ExportFolder().empty()) << Messages();
}

TEST_F(ExportUpload, SettingsThatAreIncompleteOrMissingSendNothing)
{
    Export("{\"KxTransaction\":5}");
    struct Case {
        const char* user;
        const char* url;
        bool incomplete;
    };
    // A URL of 6 characters is incomplete; 7 are accepted and tried (the IPv6
    // loopback's port 1, where nothing listens).
    for (const Case c : {Case{"driver", "[::1]:", true}, Case{"", "[::1]:1", true}, Case{"driver", "[::1]:1", false}}) {
        const std::size_t incomplete = log_lines("FTP settings incomplete.").size();
        const std::size_t failed = log_lines("Could not send CompTran via FTP.").size();
        Configure(c.user, "", c.url);
        SendCompTranViaFTP();
        ASSERT_TRUE(Eventually([&] {
            return log_lines("FTP settings incomplete.").size() > incomplete
                || log_lines("Could not send CompTran via FTP.").size() > failed;
        })) << Messages();
        ASSERT_TRUE(Idle());
        EXPECT_EQ(log_lines("FTP settings incomplete.").size(), incomplete + (c.incomplete ? 1 : 0)) << c.url;
    }
    EXPECT_EQ(log_lines("user: 'driver', IP: '[::1]:'").size(), 1U);
    EXPECT_EQ(read(kJson + ".sending"), "{\"KxTransaction\":5}");
}

// Without a port of the network file service a request starts nothing: the
// one run that follows is the one asked for once the service is assigned.
TEST_F(ExportUpload, NoNetworkFileServiceStartsNothing)
{
    {
        std::lock_guard<qv_mutex> lock(DBmutex);
        for (auto& port : SystemDataRW.Port)
            port.serviceIX = port.serviceIX == 6 ? 0 : port.serviceIX;
        ASSERT_EQ(UpdateSystemDataRW(), 0);
    }
    Configure("driver", "", "[::1]:1");
    Export("{\"KxTransaction\":8}");
    SendCompTranViaFTP();
    EXPECT_EQ(qvtest::find_thread("FTP"), 0);
    {
        std::lock_guard<qv_mutex> lock(DBmutex);
        SystemDataRW.Port[9].serviceIX = 6;
        ASSERT_EQ(UpdateSystemDataRW(), 0);
    }
    Upload();
    EXPECT_EQ(Ended(), 1U) << Messages();
}

TEST_F(ExportUpload, ServerThatRefusesTheLoginOrTheFileKeepsTheExport)
{
    qvtest::FtpPeer ftp(peers, "driver", "s3cret");
    ftp.start();
    const std::string url = "127.0.0.1:" + std::to_string(ftp.port());
    Export("{\"KxTransaction\":6}");
    Configure("driver", "wrong", url + "/up");
    Upload();
    EXPECT_NE(log_lines("Could not send CompTran via FTP. error = 67").size(), 0U) << Messages();
    Configure("driver", "s3cret", url + "/no/such/folder");
    Upload();
    EXPECT_EQ(read(kJson + ".sending"), "{\"KxTransaction\":6}") << Messages();
    EXPECT_FALSE(exists(kJson));
    // Once the settings are right, the file left aside goes first and the
    // newer one follows.
    Export("{\"KxTransaction\":7}");
    Configure("driver", "s3cret", url + "/up");
    Upload();
    EXPECT_EQ(qvtest::read_file(ftp.home() + "/up/KxTransaction.json"), "{\"KxTransaction\":6}{\"KxTransaction\":7}");
    EXPECT_TRUE(ExportFolder().empty()) << ::testing::PrintToString(ExportFolder());
}

// A throttled FTP server is killed while it takes in an upload; exports and
// upload requests go on meanwhile; the server is started again and the
// uploads resume. The server's file then holds every sale exactly once, in
// order, and the export folder is empty.
TEST_F(ExportUpload, ServerKilledMidUploadGetsEverySaleOnce)
{
    qvtest::FtpPeer ftp(peers, "driver", "s3cret");
    ftp.start(4096);
    Configure("driver", "s3cret", "127.0.0.1:" + std::to_string(ftp.port()) + "/up");
    const std::string serverFile = ftp.home() + "/up/KxTransaction.json";
    int sale = 0;
    auto exportSales = [&](int count) {
        for (int i = 0; i < count; ++i) {
            ++sale;
            std::string record = "{\"KxTransaction\":" + std::to_string(sale) + ",\"pad\":\"";
            record.append(400, 'x');
            Export(record + "\"}\n");
        }
    };
    exportSales(60);  // about 25 KB: several seconds at 4 KB a second
    SendCompTranViaFTP();
    ASSERT_TRUE(Eventually([&] { return qvtest::read_file(serverFile).size() > 4096; })) << Messages();
    exportSales(5);
    SendCompTranViaFTP();  // while the first runs: it runs once more
    ftp.stop(true);
    ASSERT_TRUE(Eventually([&] { return Ended() >= 1; })) << Messages();
    ASSERT_TRUE(Idle());
    exportSales(5);
    ftp.start(4096);
    exportSales(5);
    for (int round = 0; round < 4 && !ExportFolder().empty(); ++round)
        Upload();
    EXPECT_TRUE(ExportFolder().empty()) << ::testing::PrintToString(ExportFolder()) << Messages();

    std::istringstream in(qvtest::read_file(serverFile));
    std::vector<int> sales;
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find("\"KxTransaction\":");
        ASSERT_EQ(at, 1U) << "a record cut or joined: " << line.substr(0, 60);
        sales.push_back(std::stoi(line.substr(17)));
    }
    std::vector<int> expected(sale);
    for (int i = 0; i < sale; ++i)
        expected[i] = i + 1;
    EXPECT_EQ(sales, expected);
}

}  // namespace
