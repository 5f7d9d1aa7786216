// The read-only system-information pseudo fields through GetFieldValue, each
// against the fact it reports, taken from outside: the operating system's own
// "uname", an "eth0" with a chosen address in a network namespace of the
// case's own, a file in the sandbox root, the densitometer's readings in
// the units the register shows.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fields/access/field_access.h"
#include "fields/access/field_utilities.h"
#include "fields/access/pseudo_system_information.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "tests/fields/access/records_fixture.h"
#include "tests/fields/field_neighbour_fakes.h"

namespace {

constexpr uint8_t kShellFailed = 212;

std::string ReadText(uint16_t field, uint8_t expectRc = 0)
{
    FieldStorage value{};
    EXPECT_EQ(GetFieldValue(field, &value, false), expectRc) << "field " << field;
    return value._Text;
}

std::string Shell(const std::string& command)
{
    std::string out = qvtest::run_capture(command);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

class SystemInformation : public ClearedRecords {
protected:
    // A stand-in for "uname" first on PATH: prints `line` and exits with
    // `status`.
    void fake_uname(const std::string& line, int status)
    {
        const std::string bin = root.at("/fakeuname");
        ::mkdir(bin.c_str(), 0755);
        qvtest::write_file(bin + "/uname", "#!/bin/sh\necho '" + line + "'\nexit " + std::to_string(status) + "\n");
        ::chmod((bin + "/uname").c_str(), 0755);
        setenv("PATH", (bin + ":" + path_).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", path_.c_str(), 1); }

    const std::string path_ = std::getenv("PATH");
};

TEST_F(SystemInformation, TheOperatingSystemsNameAndVersionAreWhatUnameSays)
{
    EXPECT_EQ(ReadText(QVRF_LinuxOSName), Shell("uname -o"));
    EXPECT_EQ(ReadText(QVRF_OSVersion), Shell("uname -r"));
    FieldStorage value{};
    EXPECT_EQ(SetFieldValue(QVRF_LinuxOSName, &value, true, false), 117);
    EXPECT_EQ(SetFieldValue(QVRF_OSVersion, &value, true, false), 117);
}

TEST_F(SystemInformation, AFailingUnameIsAFailureWhateverItPrinted)
{
    fake_uname("GNU/Linux", 1);
    EXPECT_EQ(ReadText(QVRF_LinuxOSName, kShellFailed), "");
    EXPECT_EQ(ReadText(QVRF_OSVersion, kShellFailed), "");

    // A long answer is cut to the field.
    fake_uname(std::string(80, 'x'), 0);
    EXPECT_EQ(ReadText(QVRF_LinuxOSName), std::string(64, 'x'));
    EXPECT_EQ(ReadText(QVRF_OSVersion), std::string(32, 'x'));
}

TEST_F(SystemInformation, TheQRCodeFieldNamesTheFileWhileItExists)
{
    EXPECT_EQ(ReadText(QVRF_DeliveryQRCode), "");
    ASSERT_EQ(std::system(("mkdir -p " + root.at("/var/lib/KD7000/general")).c_str()), 0);
    qvtest::write_file(root.at("/var/lib/KD7000/general/DTQRCode.txt"), "QR\n");
    EXPECT_EQ(ReadText(QVRF_DeliveryQRCode), "/var/lib/KD7000/general/DTQRCode.txt");
}

TEST_F(SystemInformation, TheVersionAndCRCTextsAreTheOnesHeldInMemory)
{
    EXPECT_EQ(ReadText(QVRF_LinuxCodeSpaceCRC), "<Missing CRC>");
    std::strcpy(LinuxCodeSpaceCRCText, "0x1A2B3C4D");
    EXPECT_EQ(ReadText(QVRF_LinuxCodeSpaceCRC), "0x1A2B3C4D");
    std::strcpy(BrandVersion, "2.4.1 Fleet");
    EXPECT_EQ(ReadText(QVRF_BrandVersion), "2.4.1 Fleet");
}

TEST_F(SystemInformation, TheBoardsCRCsAnswerTheBoardsState)
{
    // The I/O board off line; no sensor board configured.
    EXPECT_EQ(ReadText(QVRF_IOCodeSpaceCRC, 210), "");
    EXPECT_EQ(ReadText(QVRF_SDXCodeSpaceCRC, 113), "");
    SystemDataWM.Header.crcError = 1;
    EXPECT_EQ(ReadText(QVRF_IOCodeSpaceCRC, 50), "");
    EXPECT_EQ(ReadText(QVRF_SDXCodeSpaceCRC, 50), "");
}

TEST_F(SystemInformation, RawDensitometerReadingsAreShownInTheRegistersUnits)
{
    RawDensityTemperature = 20.0;
    RawDensity = 0.84;
    struct Case {
        uint8_t temperatureUnit;  // field 35: 0 Celsius, 1 Fahrenheit
        uint8_t densityUnit;      // field 289
        double temperature;
        double density;
    };
    const Case cases[] = {
        {0, 5, 20.0, 0.84},                  // kg/L
        {1, 6, 68.0, 840.0},                 // kg/m3
        {1, 0, 68.0, 0.84 / 0.119826427},    // lb/gal
        {0, 2, 20.0, 0.84 / 0.00045359237},  // lb/m3
        {0, 7, 20.0, 0.84 / 0.00628981077},  // kg/bbl
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Write<uint8_t>(QVRF_TemperatureUOM, c.temperatureUnit), 0);
        ASSERT_EQ(Write<uint8_t>(QVRF_DensityUOM, c.densityUnit), 0);
        EXPECT_NEAR(Read<double>(QVRF_RawDensityTemperature), c.temperature, 1e-9);
        EXPECT_NEAR(Read<double>(QVRF_RawDensity), c.density, c.density * 1e-12);
        // The host reads 4-byte floats.
        float narrow = 0;
        ASSERT_EQ(GetFieldValue(QVRF_RawDensity, &narrow, true), 0);
        EXPECT_FLOAT_EQ(narrow, static_cast<float>(c.density));
    }
    IOBoardDataRW.Header.crcError = 1;  // holds the density unit
    Read<double>(QVRF_RawDensity, 50);
    SystemDataWM.Header.crcError = 1;  // holds the temperature unit
    Read<double>(QVRF_RawDensityTemperature, 50);
}

TEST_F(SystemInformation, ANetworkIsInUseWhileANetworkPortHasAService)
{
    uint8_t inUse = 9;
    ASSERT_EQ(GetNetworkInUse(&inUse, false), 0);
    EXPECT_EQ(inUse, 0) << "Yes: file transfer on WF1 by default";
    struct Case {
        unsigned port;  // the one port with a service
        uint8_t inUse;
    };
    for (const Case c : {Case{0, 1}, Case{5, 1}, Case{6, 0}, Case{8, 0}, Case{9, 0}}) {
        for (auto& entry : SystemDataRW.Port)
            entry.serviceIX = 0;
        SystemDataRW.Port[c.port].serviceIX = 6;
        ASSERT_EQ(GetNetworkInUse(&inUse, false), 0);
        EXPECT_EQ(inUse, c.inUse) << "port " << c.port;
    }
    SystemDataRW.Header.crcError = 1;
    EXPECT_EQ(GetNetworkInUse(&inUse, false), 50);
}

// The hardware address, in a network namespace of this case's own: nothing
// of the machine's network is seen or changed.
class MACAddress : public ClearedRecords {
protected:
    void SetUp() override
    {
        ASSERT_EQ(unshare(CLONE_NEWNET), 0) << "the tests need to be root";
        ClearedRecords::SetUp();
    }
};

TEST_F(MACAddress, IsEth0sAddressAndCannotBeWritten)
{
    EXPECT_EQ(ReadText(QVRF_MACAddress, 112), "") << "no eth0 yet";
    const int rc = std::system("{ ip link add eth0 type dummy 2>/dev/null"
                               " || ip link add eth0 type veth peer name eth0peer; }"
                               " && ip link set eth0 address 02:a1:b2:c3:d4:0e");
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(ReadText(QVRF_MACAddress), "02:A1:B2:C3:D4:0E");
    FieldStorage value{};
    std::strcpy(value._Text, "00:00:00:00:00:00");
    EXPECT_EQ(SetFieldValue(QVRF_MACAddress, &value, true, false), 117);
    EXPECT_EQ(ReadText(QVRF_MACAddress), "02:A1:B2:C3:D4:0E");
}

}  // namespace
