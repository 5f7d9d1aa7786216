// The wireless connection table and the access point's accept list, checked
// through the table's operations and, for the list, the accept file as the
// hostapd daemon would read it from the sandbox root.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "connectivity/connection_table.h"
#include "tests/support/sandbox_root.h"

namespace {

using qvtest::read_file;
using qvtest::write_file;

// Entry texts may fill their field to the last byte with no terminator, so the copy stops at the
// first NUL or at N, whichever comes first. N is deduced from the array, so this takes the table's
// own fields but not the bare pointers the getters hand out.
template <size_t N>
std::string Text(const char (&field)[N])
{
    return {field, strnlen(field, N)};
}

// A station address "02:00:00:00:HH:LL" for a number.
std::string Station(int n)
{
    // The text needs 17 characters and a terminator. The number's high byte comes first: 300 is
    // 0x012c and gives "02:00:00:00:01:2c", so every index of the table gets an address of its
    // own.
    char text[32];
    std::snprintf(text, sizeof text, "02:00:00:00:%02x:%02x", (n >> 8) & 0xff, n & 0xff);
    return text;
}

// The table is a global that outlives each test, while the sandbox root belongs to the fixture
// object and is new for each one. Tests therefore start from an empty table and without an accept
// file, and may run in any order.
class ConnectionTable : public ::testing::Test {
protected:
    // An all-zero entry has Type 0, which is what the search for an empty entry looks for.
    void SetUp() override { std::memset(ConnectionsTable, 0, sizeof ConnectionsTable); }

    // A missing file and an empty one both read as an empty text here, so a test that must tell
    // "not rewritten" from "emptied" first puts its own text into the file.
    std::string AcceptFile() const { return read_file(root.at("/etc/hostapd.accept")); }
    std::vector<char> Snapshot() const
    {
        // The raw bytes are taken rather than chosen fields, so a stray write anywhere in the
        // table shows up in the comparison.
        const auto* bytes = reinterpret_cast<const char*>(ConnectionsTable);
        return {bytes, bytes + sizeof ConnectionsTable};
    }

    qvtest::SandboxRoot root;
};

TEST_F(ConnectionTable, FieldOperationsRefuseIndexesOutsideTheTable)
{
    // The table is compared with this copy at the end: a refused call must not only return 1 but
    // also leave every byte as it was.
    const auto before = Snapshot();
    uint32_t word = 0;
    float real = 0;
    char* text = nullptr;
    // The indexes are the nearest ones outside either end, -1 and 512, and two far ones that would
    // show up if an offset were computed before the check.
    for (int idx : {-1, 512, 100000, INT_MIN}) {
        SCOPED_TRACE(idx);
        EXPECT_EQ(GetConnectionStatus(idx, &word), 1);
        EXPECT_EQ(SetConnectionStatus(idx, 5), 1);
        EXPECT_EQ(GetConnectionType(idx, &word), 1);
        EXPECT_EQ(SetConnectionType(idx, 5), 1);
        EXPECT_EQ(GetConnectionRSSI(idx, &real), 1);
        EXPECT_EQ(SetConnectionRSSI(idx, 1.5f), 1);
        EXPECT_EQ(GetConnectionFrequency(idx, &real), 1);
        EXPECT_EQ(SetConnectionFrequency(idx, 1.5f), 1);
        EXPECT_EQ(GetConnectionAddress(idx, &text), 1);
        EXPECT_EQ(SetConnectionAddress(idx, "x"), 1);
        EXPECT_EQ(GetConnectionName(idx, &text), 1);
        EXPECT_EQ(SetConnectionName(idx, "x"), 1);
        EXPECT_EQ(GetConnectionPort(idx, &text), 1);
        EXPECT_EQ(SetConnectionPort(idx, "x"), 1);
        EXPECT_EQ(GetConnectionPassword(idx, &text), 1);
        EXPECT_EQ(SetConnectionPassword(idx, "x"), 1);
        EXPECT_EQ(GetConnectionFlags(idx, &text), 1);
        EXPECT_EQ(SetConnectionFlags(idx, "x"), 1);
        EXPECT_EQ(GetConnectionIP(idx, &word), 1);
        EXPECT_EQ(SetConnectionIP(idx, 7), 1);
        EXPECT_EQ(ZeroConnection(idx, true), 1);
        // Source and destination are checked separately, so the bad index is tried on each side
        // with the valid index 0 on the other.
        EXPECT_EQ(CopyConnection(idx, 0, true), 1);
        EXPECT_EQ(CopyConnection(0, idx, true), 1);
    }
    // The arguments are the first source, the first destination and the last destination. Here the
    // last destination, 512, is already outside.
    EXPECT_EQ(ShiftUpConnections(300, 299, 512), 1);
    // All three indexes are valid, but filling entry 511 from one entry further on would need
    // entry 512.
    EXPECT_EQ(ShiftUpConnections(301, 300, 511), 1) << "the source would run past the table";
    // Only 1 to 255 can be copied to entry 0: 0 is the destination itself, and 256 is the first
    // WiFi entry.
    EXPECT_EQ(BLUpdateConnectedDevice(0), 1);
    EXPECT_EQ(BLUpdateConnectedDevice(256), 1);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ConnectionTable, FieldsKeepWhatIsSetAtEitherEndOfEachRange)
{
    // Bluetooth holds 0 to 255 and WiFi 256 to 511, so these are the first and last entries of
    // both ranges.
    for (int idx : {0, 255, 256, 511}) {
        SCOPED_TRACE(idx);
        ASSERT_EQ(SetConnectionStatus(idx, 0xC), 0);
        ASSERT_EQ(SetConnectionType(idx, 0x10001), 0);
        ASSERT_EQ(SetConnectionRSSI(idx, -61.5f), 0);
        ASSERT_EQ(SetConnectionFrequency(idx, 2437.0f), 0);
        ASSERT_EQ(SetConnectionAddress(idx, "aa:bb:cc:dd:ee:ff"), 0);
        ASSERT_EQ(SetConnectionName(idx, "Depot"), 0);
        ASSERT_EQ(SetConnectionPort(idx, "rfcomm0"), 0);
        ASSERT_EQ(SetConnectionPassword(idx, "secret"), 0);
        ASSERT_EQ(SetConnectionFlags(idx, "[ESS]"), 0);
        ASSERT_EQ(SetConnectionIP(idx, 0x0100007f), 0);
        uint32_t word = 0;
        float real = 0;
        char* text = nullptr;
        EXPECT_EQ(GetConnectionStatus(idx, &word), 0);
        EXPECT_EQ(word, 0xCu);
        EXPECT_EQ(GetConnectionType(idx, &word), 0);
        EXPECT_EQ(word, 0x10001u);
        EXPECT_EQ(GetConnectionRSSI(idx, &real), 0);
        // Exact comparison works because both numbers have an exact binary form and are stored
        // without arithmetic.
        EXPECT_EQ(real, -61.5f);
        EXPECT_EQ(GetConnectionFrequency(idx, &real), 0);
        EXPECT_EQ(real, 2437.0f);
        EXPECT_EQ(GetConnectionAddress(idx, &text), 0);
        // On two char pointers this compares the addresses, not the characters. Callers thus hold
        // a pointer into the live table, and what it points at changes with the entry.
        EXPECT_EQ(text, ConnectionsTable[idx].Address) << "the getter hands out the field itself";
        EXPECT_EQ(Text(ConnectionsTable[idx].Name), "Depot");
        EXPECT_EQ(Text(ConnectionsTable[idx].Port), "rfcomm0");
        EXPECT_EQ(Text(ConnectionsTable[idx].Pass), "secret");
        EXPECT_EQ(Text(ConnectionsTable[idx].Flags), "[ESS]");
        EXPECT_EQ(GetConnectionIP(idx, &word), 0);
        EXPECT_EQ(word, 0x0100007fu);
    }
}

TEST_F(ConnectionTable, TextsFillTheirFieldsAndNoMore)
{
    // 32 is the full size of Name, and Port follows it in the entry, so a terminator written after
    // the text would land in Port[0].
    const std::string exact(32, 'S');
    ASSERT_EQ(SetConnectionName(300, exact.c_str()), 0);
    EXPECT_EQ(std::string(ConnectionsTable[300].Name, 32), exact) << "stored whole, without a terminator";
    EXPECT_EQ(ConnectionsTable[300].Port[0], '\0') << "the next field is untouched";

    // These 41 characters are cut to the first 32, and the call still returns 0.
    ASSERT_EQ(SetConnectionName(300, (exact + "-and-more").c_str()), 0);
    EXPECT_EQ(std::string(ConnectionsTable[300].Name, 32), exact);
    EXPECT_EQ(ConnectionsTable[300].Port[0], '\0');

    // The field still holds 32 letters from the step before, so any byte that is not cleared would
    // show as an S.
    ASSERT_EQ(SetConnectionName(300, "ab"), 0);
    EXPECT_EQ(std::string(ConnectionsTable[300].Name, 32), std::string("ab") + std::string(30, '\0'))
        << "a shorter text zero-fills the rest";

    // The pass text holds a WPA pass phrase of 63 characters with its
    // terminator, and at most 64 bytes.
    const std::string phrase(63, 'p');
    ASSERT_EQ(SetConnectionPassword(300, phrase.c_str()), 0);
    EXPECT_EQ(std::string(ConnectionsTable[300].Pass), phrase) << "63 characters kept whole, terminated";
    // Of 66 characters 64 are kept, the 63 p and the q. No room is left for a terminator, so the
    // check below gives the length itself.
    ASSERT_EQ(SetConnectionPassword(300, (phrase + "qrs").c_str()), 0);
    EXPECT_EQ(std::string(ConnectionsTable[300].Pass, 64), phrase + "q");
    EXPECT_EQ(ConnectionsTable[300].Flags[0], '\0') << "the next field is untouched";
}

TEST_F(ConnectionTable, EntryOperationsClearCopyAndMoveWholeEntries)
{
    // Each entry gets its own name and pass text, so after a copy or a move the text tells which
    // entry it came from.
    for (int i = 0; i < kConnections; ++i) {
        (void)SetConnectionType(i, 2);
        (void)SetConnectionName(i, ("n" + std::to_string(i)).c_str());
        (void)SetConnectionPassword(i, ("p" + std::to_string(i)).c_str());
    }
    ASSERT_EQ(ZeroConnection(10, false), 0);
    EXPECT_EQ(ConnectionsTable[10].Type, 0u);
    EXPECT_EQ(Text(ConnectionsTable[10].Name), "");
    EXPECT_EQ(Text(ConnectionsTable[10].Pass), "p10") << "the pass text stays unless asked";
    ASSERT_EQ(ZeroConnection(11, true), 0);
    EXPECT_EQ(Text(ConnectionsTable[11].Pass), "");

    // The entry is copied whole, pass text included, as the comparison of all its bytes shows.
    ASSERT_EQ(BLUpdateConnectedDevice(7), 0);
    EXPECT_EQ(std::memcmp(&ConnectionsTable[0], &ConnectionsTable[7], sizeof(Connection_t)), 0);

    // Entries 400 to 403 are filled from 402 to 405. Each source lies above its destination, so it
    // must be read before the move reaches it; entries 402 and 403 are both.
    ASSERT_EQ(ShiftUpConnections(402, 400, 403), 0);
    for (int i = 400; i <= 403; ++i)
        EXPECT_EQ(Text(ConnectionsTable[i].Name), "n" + std::to_string(i + 2));

    // Entry 0 holds the copy of entry 7 at this point, which is why its name is expected to be
    // "n7" and not "n0".
    ASSERT_EQ(BLZeroConnections(false), 0);
    EXPECT_EQ(Text(ConnectionsTable[0].Name), "n7") << "entry 0 stays when not all are cleared";
    EXPECT_EQ(ConnectionsTable[1].Type, 0u);
    EXPECT_EQ(ConnectionsTable[255].Type, 0u);
    EXPECT_EQ(Text(ConnectionsTable[255].Pass), "") << "pass texts go with the entries";
    EXPECT_EQ(ConnectionsTable[256].Type, 2u) << "WiFi entries are another range";
    // The WiFi range follows the same rule: its first entry, 256, is kept and 257 to 511 are
    // cleared.
    ASSERT_EQ(WiFiZeroConnections(false), 0);
    EXPECT_EQ(ConnectionsTable[256].Type, 2u);
    EXPECT_EQ(ConnectionsTable[257].Type, 0u);
    EXPECT_EQ(ConnectionsTable[511].Type, 0u);
    ASSERT_EQ(BLZeroConnections(true), 0);
    EXPECT_EQ(ConnectionsTable[0].Type, 0u);
}

TEST_F(ConnectionTable, SearchesStayInTheWiFiRange)
{
    // The odd start value shows whether a search wrote its result. A return of 1 means the call
    // was refused, while 0 with an index of -1 means that it searched and found nothing.
    int idx = 99;
    EXPECT_EQ(WiFiFindEmptyConnection(0, 511, nullptr), 1);
    EXPECT_EQ(WiFiFindEmptyConnection(0, 511, &idx), 0);
    EXPECT_EQ(idx, 256) << "Bluetooth entries are never taken";
    (void)SetConnectionType(256, 1);
    (void)SetConnectionType(257, 1);
    // Both entries of the searched range have a Type now, so none counts as empty.
    EXPECT_EQ(WiFiFindEmptyConnection(256, 257, &idx), 0);
    EXPECT_EQ(idx, -1);

    (void)SetConnectionAddress(3, "AA:BB:CC:DD:EE:01");
    (void)SetConnectionAddress(400, "AA:BB:CC:DD:EE:01");
    EXPECT_EQ(WiFiFindConnectionByAddress(0, 511, "aa:bb:cc:dd:ee:01", nullptr), 1);
    EXPECT_EQ(WiFiFindConnectionByAddress(0, 511, "aa:bb:cc:dd:ee:01", &idx), 0);
    EXPECT_EQ(idx, 400) << "found ignoring case, and only among the WiFi entries";
    // The range starts just behind the match at 400, so its lower bound must be kept as well.
    EXPECT_EQ(WiFiFindConnectionByAddress(401, 511, "aa:bb:cc:dd:ee:01", &idx), 0);
    EXPECT_EQ(idx, -1);
}

TEST_F(ConnectionTable, AcceptFileHoldsTheAcceptedStationsInIndexOrder)
{
    // A scanned network between them is not on the list.
    (void)SetConnectionType(258, 0x11);
    (void)SetConnectionAddress(258, "02:11:11:11:11:11");
    // The stations are added in the order 300, 256, 257, yet the file lists them by index, because
    // each addition writes the list anew from the table.
    ASSERT_EQ(AddWhiteListConnection(300, "02:a1:b2:c3:d4:0e", "Van7"), 0);
    ASSERT_EQ(AddWhiteListConnection(256, "02:00:00:00:00:01", "Depot"), 0);
    ASSERT_EQ(AddWhiteListConnection(257, "02:00:00:00:00:02", ""), 0);
    // An empty name still leaves the " #" behind the address.
    EXPECT_EQ(AcceptFile(),
              "02:00:00:00:00:01 #Depot\n"
              "02:00:00:00:00:02 #\n"
              "02:a1:b2:c3:d4:0e #Van7\n");
    EXPECT_EQ(ConnectionsTable[300].Type, 0x10001u);
    EXPECT_EQ(ConnectionsTable[258].Type, 0x11u);

    // The GUI's way: a new entry, the first empty one.
    ASSERT_EQ(AddWhiteListConnection(-1, "02:00:00:00:00:03", "Yard"), 0);
    // Entries 256 and 257 are accepted stations and 258 is a scanned network, so 259 is the first
    // empty one.
    EXPECT_EQ(Text(ConnectionsTable[259].Name), "Yard");
    // An address shorter than 17 characters stands alone on its line.
    ASSERT_EQ(AddWhiteListConnection(301, "02:00:00", "Short"), 0);
    EXPECT_EQ(AcceptFile(),
              "02:00:00:00:00:01 #Depot\n"
              "02:00:00:00:00:02 #\n"
              "02:00:00:00:00:03 #Yard\n"
              "02:a1:b2:c3:d4:0e #Van7\n"
              "02:00:00\n");
    // 255 and 512 are the nearest indexes on either side of the WiFi range.
    EXPECT_EQ(AddWhiteListConnection(255, "02:00:00:00:00:04", "Bluetooth"), 1);
    EXPECT_EQ(AddWhiteListConnection(512, "02:00:00:00:00:04", "Beyond"), 1);
}

TEST_F(ConnectionTable, ControlCharactersInTextsNeverAddALine)
{
    // Written as it stands, the line feed would end the comment and turn the rest of the name into
    // an accepted address of its own.
    ASSERT_EQ(AddWhiteListConnection(256, "02:00:00:00:00:01", "Van\n02:66:66:66:66:66 #x"), 0);
    // The address is treated like the name, and the delete character 0x7f counts as a control
    // character too. Each one becomes a single underscore, so the text keeps its length.
    ASSERT_EQ(AddWhiteListConnection(257, "02:00:00:00\r00:02", "Tab\tDel\x7f"), 0);
    EXPECT_EQ(AcceptFile(),
              "02:00:00:00:00:01 #Van_02:66:66:66:66:66 #x\n"
              "02:00:00:00_00:02 #Tab_Del_\n");
}

TEST_F(ConnectionTable, AFullTableRefusesANewStationAndLeavesTheFile)
{
    // Scanned networks, Type 0x11, occupy entries just as accepted stations do, so they alone can
    // fill the range.
    for (int i = kFirstWiFiConnection; i <= kLastWiFiConnection; ++i)
        (void)SetConnectionType(i, 0x11);
    write_file(root.at("/etc/hostapd.accept"), "as it was\n");
    EXPECT_EQ(AddWhiteListConnection(-1, "02:00:00:00:00:01", "Extra"), 1);
    EXPECT_EQ(AcceptFile(), "as it was\n");
}

TEST_F(ConnectionTable, RemovalMovesTheLaterEntriesUpAndEmptiesTheLast)
{
    // All 256 WiFi entries become accepted stations whose address and name are derived from their
    // index, so a moved entry can be recognised.
    for (int i = kFirstWiFiConnection; i <= kLastWiFiConnection; ++i)
        ASSERT_EQ(AddWhiteListConnection(i, Station(i).c_str(), ("S" + std::to_string(i)).c_str()), 0);
    // Entries 301 to 511 move to 300 to 510, which leaves 511 to be cleared.
    ASSERT_EQ(RemoveWhiteListConnection(300, nullptr, nullptr), 0);
    for (int i = 300; i <= 510; ++i)
        ASSERT_EQ(Text(ConnectionsTable[i].Address), Station(i + 1)) << i;
    EXPECT_EQ(ConnectionsTable[511].Type, 0u) << "the last entry is not left standing twice";
    EXPECT_EQ(Text(ConnectionsTable[511].Address), "");

    // By address, ignoring case, as the GUI removes a station.
    std::string upper = Station(400);
    // toupper is defined only for unsigned char values and EOF, hence the inner cast.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The first removal moved station 400 to entry 399. Removing it brings station 401 there, two
    // places below its original index.
    ASSERT_EQ(RemoveWhiteListConnection(-1, upper.c_str(), nullptr), 0);
    EXPECT_EQ(Text(ConnectionsTable[399].Address), Station(401));

    const std::string file = AcceptFile();
    // Two of the 256 stations are gone, and each one left has one line.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 254);
    EXPECT_EQ(file.find(Station(300)), std::string::npos);
    EXPECT_EQ(file.find(Station(400)), std::string::npos);
    EXPECT_NE(file.find(Station(511) + " #S511\n"), std::string::npos);

    // An unknown address and an index in the Bluetooth range are both refused, and the file stays
    // as it was.
    EXPECT_EQ(RemoveWhiteListConnection(-1, "02:ff:ff:ff:ff:ff", nullptr), 1);
    EXPECT_EQ(RemoveWhiteListConnection(200, nullptr, nullptr), 1);
    EXPECT_EQ(AcceptFile(), file);
}

TEST_F(ConnectionTable, BlockListChangesTheTableOnly)
{
    ASSERT_EQ(AddBlackListConnection(-1, "02:00:00:00:00:09", "Blocked"), 0);
    // Blocked stations carry 0x20000 where accepted ones carry 0x10000, and the new entry takes
    // the first empty place, 256.
    EXPECT_EQ(ConnectionsTable[256].Type, 0x20001u);
    EXPECT_EQ(AcceptFile(), "") << "no accept file is written";
    ASSERT_EQ(RemoveBlackListConnection(-1, "02:00:00:00:00:09", nullptr), 0);
    EXPECT_EQ(ConnectionsTable[256].Type, 0u);
}

TEST_F(ConnectionTable, ReadingTheAcceptFileTakesAddressAndNameWithoutLineEnds)
{
    EXPECT_EQ(ReadWhiteList(), 0) << "a missing file is no error";
    // A scanned entry of a listed station is accepted where it stands.
    (void)SetConnectionType(256, 0x11);
    (void)SetConnectionAddress(256, "02:00:00:00:00:02");
    const std::string longName(40, 'L');
    // The lines try a carriage return, a station already in the table, a line too short for an
    // address, a name beyond 32 characters, a line of more than 300 characters and a last line
    // without a line end.
    write_file(root.at("/etc/hostapd.accept"),
               "02:00:00:00:00:01 #Depot\r\n"
               "02:00:00:00:00:02 #Scanned\n"
               "too short\n"
               "02:00:00:00:00:03 #"
                   + longName + "\n" + "02:00:00:00:00:04 #" + std::string(300, 'x') + "\n"
                   + "02:00:00:00:00:05 #Last");
    ASSERT_EQ(ReadWhiteList(), 0);
    // The accept bit 0x10000 is added to the scanned entry's 0x11, so what the scan found is kept
    // and no second entry is made for the station.
    EXPECT_EQ(ConnectionsTable[256].Type, 0x10011u);
    EXPECT_EQ(Text(ConnectionsTable[256].Name), "Scanned");
    // Entry 256 was already taken by the scanned station, so the first line of the file lands in
    // 257.
    EXPECT_EQ(Text(ConnectionsTable[257].Address), "02:00:00:00:00:01");
    EXPECT_EQ(Text(ConnectionsTable[257].Name), "Depot");
    EXPECT_EQ(Text(ConnectionsTable[258].Name), longName.substr(0, 32));
    EXPECT_EQ(Text(ConnectionsTable[259].Address), "02:00:00:00:00:04");
    EXPECT_EQ(Text(ConnectionsTable[260].Name), "Last");
    EXPECT_EQ(ConnectionsTable[261].Type, 0u) << "the long line gave one entry, not two";

    // Written back, the file reads as it was meant.
    ASSERT_EQ(WriteWhiteList(), 0);
    // The scanned station now comes first because the file follows the index. The two lines have
    // 27 and 25 characters, which makes the 52 compared here.
    EXPECT_EQ(AcceptFile().substr(0, 52), "02:00:00:00:00:02 #Scanned\n02:00:00:00:00:01 #Depot\n");
}

}  // namespace
