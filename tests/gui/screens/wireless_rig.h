// The wireless pages on the pages' rig: the register's wireless module
// started in the case's root with the fake Nimbrel (sim/nimbrel), its
// scenario written and its log read back, the connection table filled where
// a scan's results would be, the ports that set the pages up, and what a
// page shows: its rows, its soft keys and its status line.
#pragma once

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "connectivity/connection_table.h"
#include "connectivity/wireless_monitor.h"
#include "fields/field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/screens/logs_wireless/wireless_page.h"
#include "gui/widgets/wide_list_item.h"
#include "tests/connectivity/wireless/nimbrel_fixture.h"
#include "tests/gui/screens/page_rig.h"
#include "tests/support/sandbox_root.h"

namespace guitest {

using Screens::Wireless::WirelessPage;

// The soft keys by index.
inline constexpr int kF1 = 0, kF2 = 1, kF3 = 2, kF4 = 3, kF5 = 4;
// Connection types and status bits.
inline constexpr uint32_t kWiFiType = 0x1, kBluetoothType = 0x2;
inline constexpr uint32_t kPaired = 0x1, kConnected = 0x4, kSecured = 0x8;

// One connection-table entry as a scan leaves it.
struct Entry {
    int index;
    uint32_t type;
    const char* name;
    const char* address = "";
    uint32_t status = 0;
    float rssi = -60.0f;
};

class WirelessRig : public PageRig {
protected:
    void SetUp() override
    {
        std::memset(ConnectionsTable, 0, sizeof ConnectionsTable);
        PageRig::SetUp();
    }
    void TearDown() override
    {
        // The module's threads and Nimbrel end before the case's root goes.
        if (started_)
            ShutdownWireless();
        started_ = false;
        PageRig::TearDown();
        std::memset(ConnectionsTable, 0, sizeof ConnectionsTable);
    }

    // The wireless module started with the fake Nimbrel answering as the
    // scenario says (every command answered at once with success when it
    // says nothing), once the fake has started.
    void StartWireless(const std::string& scenario = R"({"answers":[]})")
    {
        const std::string helper = records->at("/root/Nimbrel");
        if (::access(helper.c_str(), X_OK) != 0) {
            const std::string fake = qvtest::binary_dir() + "/sim/nimbrel/nimbrel_sim";
            ASSERT_EQ(::access(fake.c_str(), X_OK), 0) << "the fake Nimbrel is not built: " << fake;
            ASSERT_EQ(::symlink(fake.c_str(), helper.c_str()), 0) << helper;
        }
        Scenario(scenario);
        SetupWireless();
        started_ = true;
        ASSERT_TRUE(nimbreltest::WaitFor([&] { return Starts() > 0; })) << "the fake Nimbrel did not start";
    }
    void Scenario(const std::string& json) { qvtest::write_file(records->at("/var/lib/nimbrel/scenario.json"), json); }
    std::vector<nimbreltest::Event> Events() const
    {
        return nimbreltest::ReadLog(records->at("/var/log/nimbrel.jsonl"));
    }
    size_t Starts() const
    {
        size_t n = 0;
        for (const auto& e : Events())
            n += e.event == "start" ? 1 : 0;
        return n;
    }
    // The command lines the fake received, in order.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const auto& e : Events())
            if (e.event == "line")
                lines.push_back(e.line);
        return lines;
    }
    // How often a line was received.
    size_t Sent(const std::string& line) const
    {
        size_t n = 0;
        for (const std::string& l : Lines())
            n += l == line ? 1 : 0;
        return n;
    }

    // Entries of the connection table, as a scan would leave them.
    static void Fill(const std::vector<Entry>& entries)
    {
        for (const Entry& e : entries) {
            ASSERT_EQ(SetConnectionType(e.index, e.type), 0) << e.index;
            ASSERT_EQ(SetConnectionName(e.index, e.name), 0);
            ASSERT_EQ(SetConnectionAddress(e.index, e.address), 0);
            ASSERT_EQ(SetConnectionStatus(e.index, e.status), 0);
            ASSERT_EQ(SetConnectionRSSI(e.index, e.rssi), 0);
        }
    }

    // The network ports: Bluetooth, the first WiFi port and the first
    // Ethernet port as given, the second WiFi port unused.
    static void Ports(int bluetooth, int wifi, int ethernet)
    {
        PortService(kBluetoothPort, bluetooth);
        PortService(kFirstWiFiPort, wifi);
        PortService(kSecondWiFiPort, kNoService);
        PortService(kFirstEthernetPort, ethernet);
    }

    // A page opened over the ready screen, and the passes of its first
    // refresh.
    WirelessPage& OpenBluetooth()
    {
        return Open(Application::ScreenTable::New(Application::ScreenNo::WirelessScreen1));
    }
    WirelessPage& OpenDirect() { return Open(Application::ScreenTable::New(Application::ScreenNo::WirelessScreen2)); }
    WirelessPage& OpenWiFi()
    {
        return Open(Application::ScreenTable::NewUnnumbered(Application::ScreenNo::WirelessScreen4After));
    }
    WirelessPage& Open(XPtr<Core::Group> screen)
    {
        auto* page = EwCastObject<WirelessPage>(screen.get());
        if (!page || !global->LoadNewScreen(global->GetRootScreen(), screen.get()))
            throw std::runtime_error("the wireless page did not open");
        harness->RunPasses(4);
        return *page;
    }
    WirelessPage& TopWireless() { return TopPage<WirelessPage>(); }

    // The selected row of a page's own list (-1: the header row).
    static int32_t Selected(WirelessPage& page) { return page.VerticalList.OnGetSelectedItem(); }

    // A row's view and texts.
    static Widgets::LRWideListItem& WideRow(WirelessPage& page, int32_t item)
    {
        auto* row = EwCastObject<Widgets::LRWideListItem>(page.VerticalList.GetViewForItem(item));
        if (!row)
            throw std::runtime_error("no row view " + std::to_string(item));
        return *row;
    }
    static std::string RowName(WirelessPage& page, int32_t item)
    {
        return Utf8(WideRow(page, item).NetworkNameText.OnGetString());
    }
    static std::string RowStatus(WirelessPage& page, int32_t item)
    {
        return Utf8(WideRow(page, item).NetworkStatusText.OnGetString());
    }
    static std::string RowInfo(WirelessPage& page, int32_t item)
    {
        return Utf8(WideRow(page, item).InfoText.OnGetString());
    }
    // The names of the listed entries' rows.
    static std::vector<std::string> Names(WirelessPage& page)
    {
        std::vector<std::string> names;
        for (int32_t item = 0; item < page.NumNetworks; ++item)
            names.push_back(Utf8(page.Networks[size_t(item)]->Name));
        return names;
    }

    // A soft key's caption, and whether it shows.
    static std::string Caption(WirelessPage& page, int k) { return Utf8(page.LR.Buttons[size_t(k)].OnGetString()); }
    static std::string StatusLine(WirelessPage& page) { return Utf8(page.Status.OnGetString()); }

    // The page's refresh now, as its timer runs it.
    void Refresh(WirelessPage& page, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            page.RefreshNetworks(nullptr);
    }
    // The refresh again and again until a condition holds (a request that
    // a busy machine leaves unanswered for a second is asked again), within
    // a generous deadline.
    template <class F>
    bool RefreshUntil(WirelessPage& page, F done)
    {
        return nimbreltest::WaitFor([&] {
            if (done())
                return true;
            Refresh(page);
            return done();
        });
    }
    // The passes of one second of the kit's clock (the refresh's and the
    // operations' timers fire once).
    void OneSecond() { harness->RunPasses(20); }

    // The editor on top closed with its cancel key (F5), and the passes
    // that follow its close.
    void CancelEditor()
    {
        ASSERT_NE(EwCastObject<Widgets::FieldEditScreen>(Top()), nullptr) << TopName();
        Press("F5");
        harness->RunPasses(4);
    }

private:
    bool started_ = false;
};

}  // namespace guitest
