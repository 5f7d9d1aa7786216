// What the Bluetooth page (111), the WiFi Direct page (112) and the WiFi
// page (unnumbered) share: one page of the set-up page engine over a list of
// the wireless manager's connection table, driven by a table per page
// (WirelessTable) that gives the differences: the table half, which entries
// are listed, the hint row, the on/off switch, the search watchdog, the
// natives and the texts.
//
// Every wireless request goes through the GUI bridge's natives, which answer
// 255 while the wireless manager has not answered yet (after waiting up to a
// second); the page then repeats the same call once a second until it
// answers, and never waits longer itself:
// - the refresh (RefreshNetworks, once a second while the page has the
//   focus) reads the half of the connection table again, reloads the rows
//   and advances at most one pending request: switch on, switch off, search
//   on, search off, fetch the search's results, in that precedence; a search
//   that nobody stops ends after 60 refreshes on the pages with a watchdog,
//   which restarts the wireless manager;
// - the operations on a listed device or network (connect, disconnect,
//   pair, unpair) are sent from a key and, while unanswered, polled by their
//   own timer once a second with the address they were started for; the
//   device's WirelessOpInProgress is set from the start until the answer,
//   and meanwhile no other operation starts and Left and Right do nothing.
//   An operation still unanswered after a minute has lost its answer (the
//   wireless manager keeps it pending for ever once Nimbrel has ended): it
//   ends as failed, and the manager is restarted as after a search;
// - connect and pair ask for the PIN or pass phrase first: the page opens
//   the editor of the GUI's own field 32793 with WirelessPasswordStatus 1,
//   the editor answers 2 (cancelled) or 3 (accepted), and the next load of
//   the row that shows the wait text acts on that answer;
// - the status line shows the progress and outcome of every request; while
//   it shows a wait text (every one ends in the wait marker "...") the keys
//   that would leave the page, and on two pages F5, are hidden.
//
// An operation key acts only while the selection is a device or network of
// the current list (not the hint row, nor a row left behind by a shorter
// list). Left and Right walk the wireless pages that are set up
// (wireless_links.h).
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/bridge/qvr_field.h"
#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"
#include "gui/screens/logs_wireless/wireless_table.h"
#include "gui/widgets/check_box.h"
#include "gui/widgets/field_widgets.h"

namespace Widgets {
class LRWideListItem;
}

namespace Screens::Wireless {

// The most entries of the connection table one page lists (a half).
inline constexpr int32_t kMaxListed = 256;
// The refreshes a watched search may run before the watchdog ends it.
inline constexpr int32_t kSearchRefreshes = 60;
// How long an operation's timer asks for an answer before it gives the
// operation up as failed (a Nimbrel that ended or was restarted meanwhile
// never answers it).
inline constexpr int64_t kOperationPatienceMs = 60000;

// The fixed texts of the pages: around the signal strength (" (", " dBm)"),
// before the name in the PIN and pass phrase editor's label, and the wait
// marker that every wait text ends in.
extern const XStringConstant SignalBefore;
extern const XStringConstant SignalAfter;
extern const XStringConstant PairPrompt;
extern const XStringConstant ConnectPrompt;
extern const XStringConstant WaitMarker;

// A text as the bridge's natives take it: one byte a character, a
// character above 255 becoming a space.
std::string EightBit(const XString& text);
// A name from the connection table as a text view shows it: control
// characters as '_', the text view's marks escaped.
XString ShownName(const XString& name);

// The engine's definition of a wireless page from its table.
Frame::Pages::Definition MakeDefinition(const WirelessTable& table);

class WirelessPage : public Frame::Pages::Page {
public:
    WirelessPage(const Frame::Pages::Definition& def, const WirelessTable& table);
    ~WirelessPage() override;

    const WirelessTable& Table() const { return table_; }

    // ---- Requests ----

    // Switching the radio (Bluetooth or WiFi) on or off: a request that the
    // refresh sends until it is answered. False when refused: a switch is
    // pending already (switching on also while an operation is in progress).
    bool EnableRadio();
    bool DisableRadio();
    // Starting or stopping a search.
    void EnableScanning();
    void DisableScanning();

    // The operations' requests for an address (the PIN or pass phrase where
    // the operation takes one): the native's answer.
    uint8_t ConnectTo(const XString& address, const XString& password);
    uint8_t PairTo(const XString& address, const XString& password);
    uint8_t DisconnectFrom(const XString& address);
    uint8_t UnpairFrom(const XString& address);

    // ---- Slots ----

    // The refresh: the list read again, then one pending request advanced.
    void RefreshNetworks(XObject* sender);
    // The operation timers' slots: each polls its operation once.
    void Connect(XObject* sender);
    void Disconnect(XObject* sender);
    void Pair(XObject* sender);
    void Unpair(XObject* sender);
    // The list's row loader.
    void OnLoadItem(XObject* sender);
    // WirelessOpInProgress changed: the highlight and then the refresh.
    void UpdateScreen(XObject* sender);
    // The soft keys and the header row's highlight for the selection.
    void ResetHighlight(XObject* sender);

    // ---- Views and soft keys ----

    // F4 with its underline shown or hidden.
    void EnableScan();
    void DisableScan();
    // The status line: a text that is not the one shown replaces it.
    void OnSetStatusText(const XString& value);
    // The status line with a text constant (empty: null), kept so that a
    // language change rewords it.
    void SetStatus(const XStringConstant* text);
    // The label F4 and F5 show now (the engine's captions LR.Buttons[3] and
    // LR.Buttons[4] carry its text), and whether each is shown.
    const XStringConstant* F4Label() const { return f4Label_; }
    const XStringConstant* F5Label() const { return f5Label_; }
    bool F4Shown() const { return f4Shown_; }
    bool F5Shown() const { return f5Shown_; }

    // The radio is on: the check box checked (a page without a switch is
    // always on).
    bool RadioOn() const;
    // The selection is a device or network of the current list.
    bool OnListedEntry() const;

    // The page's keys before the engine's (its definition's onKey).
    bool TakeKey(int32_t code, bool press);
    // The neighbour for Left or Right: null while the page holds the keys
    // (an operation in progress, or a search on the pages it blocks).
    XPtr<Core::Group> Neighbour(bool right);
    // The lock observer's part: F4 offered again when nothing runs, then the
    // highlight and the refresh.
    void SecurityChanged();

    // The header row (the pages with an on/off switch): its background, the
    // highlight that marks it selected, its image, label and check box, and
    // the grey that marks it locked (the Bluetooth operation mode).
    Views::Rectangle Rectangle3;
    Views::Rectangle TopHighlight;
    Widgets::CheckBox CheckBox;
    Widgets::QVRTextField HeaderLabel;
    Views::Image Image1;
    Views::Rectangle DisableHighlight;
    // The address band (the WiFi pages): the MAC and IP address titles and
    // the two fields.
    Views::Rectangle InfoRect;
    Views::Rectangle InfoRect1;
    Widgets::QVRTextField Title1;
    Widgets::QVRTextField Title2;
    Widgets::QVRTextField MACAddress;
    Widgets::QVRTextField IPAddress;
    // The band above the list with its title, and the status line on it.
    Views::Rectangle ScanningRect;
    Widgets::QVRTextField ListTitle;
    Widgets::QVRTextField Status;
    // Shown instead of the list while the radio is off.
    Widgets::QVRTextField TurnOnText;
    // The list of wide rows.
    Core::VerticalList VerticalList;

    // The refresh (once a second while the page has the focus) and the
    // operations' timers.
    Core::Timer RefreshTimer;
    Core::Timer ConnectTimer;
    Core::Timer DisconnectTimer;
    Core::Timer PairTimer;
    Core::Timer UnpairTimer;

    // ---- State ----

    // The listed devices or networks, in table order; the first
    // NumNetworks are valid (at most the table's capacity).
    std::vector<XPtr<QVRFields::WirelessNetwork>> Networks;
    int32_t NumNetworks = 0;
    // The address operated on and the PIN or pass phrase last entered.
    XString ConnectionAddress;
    XString ConnectionPassword;
    XString StatusText;
    // Refreshes since the search was requested; -1 while none is counted.
    int32_t ScanCounter = -1;
    // Pending requests.
    bool ScanOnEnabled = false;
    bool ScanOffEnabled = false;
    bool ScanResultsEnabled = false;
    bool StartEnabled = false;
    bool ShutdownEnabled = false;

protected:
    void OnFocusGained() override;
    void OnFocusLost() override;
    void ApplyOwnTexts() override;

private:
    // ---- Construction (wireless_page.cpp) ----
    void buildViews();
    void init();
    // The radio's state on the page: the check box, the list or the hint to
    // switch on, F5's header label.
    void showRadio(bool on);

    // ---- Soft keys ----
    void setF4(const XStringConstant& label);
    void setF5(const XStringConstant& label);
    void showF4(bool shown);
    void showF5(bool shown);
    bool f5ComesBack() const;

    // ---- Device state ----
    bool opInProgress() const;
    void setOpInProgress(bool value);
    bool inUse() const;
    bool headerLocked() const;
    bool anySearchFlag() const;
    bool hasHeader() const { return table_.radio.inUseField >= 0; }

    // ---- Refresh (wireless_page_requests.cpp) ----
    void readList();
    void advanceRequest();

    // ---- Rows and selection (wireless_page_rows.cpp) ----
    QVRFields::WirelessNetwork* listed(int32_t item) const;
    void loadRow(Widgets::LRWideListItem& row, int32_t item);
    void answerEntry(Widgets::LRWideListItem& row, QVRFields::WirelessNetwork& network, Op op);
    void rowKeys(int32_t item, bool fromKeys);
    void select(int32_t code);
    void showRowIcon(Widgets::LRWideListItem& row, const QVRFields::WirelessNetwork& network, bool connectedText);

    // ---- Keys and operations (wireless_page_keys.cpp) ----
    void f4Released();
    void f5Released();
    void switchRadio();
    void askSecret(Op op);
    void startOperation(Op op);
    void pollOperation(Op op);
    uint8_t request(Op op, const XString& address, const XString& secret) const;
    Core::Timer& timerOf(Op op);
    void finished(Op op, uint8_t rc);
    // An unanswered operation now waits for its timer.
    void awaitAnswer(Op op);

    const WirelessTable& table_;
    const XStringConstant* f4Label_ = nullptr;
    const XStringConstant* f5Label_ = nullptr;
    const XStringConstant* status_ = nullptr;
    bool f4Shown_ = true;
    bool f5Shown_ = true;
    // This page set WirelessOpInProgress and has not cleared it: a page that
    // ends meanwhile clears it, as nothing else would.
    bool holdsOp_ = false;
    // When the operation now polled was sent (the kit's clock).
    int64_t opSince_ = 0;
    // The device object, for the page's end (held weakly: the GUI may be
    // gone first).
    XWeak<XObject> device_;
};

}  // namespace Screens::Wireless

namespace Screens {

// The Bluetooth page (111).
class WirelessScreen1 : public Wireless::WirelessPage {
public:
    WirelessScreen1();
    ~WirelessScreen1() override;
};

// The WiFi Direct page (112).
class WirelessScreen2 : public Wireless::WirelessPage {
public:
    WirelessScreen2();
    ~WirelessScreen2() override;
};

// The WiFi page (no screen number of its own).
class WirelessScreen4 : public Wireless::WirelessPage {
public:
    WirelessScreen4();
    ~WirelessScreen4() override;
};

// The pages' tables and definitions (tests and the bench).
const Wireless::WirelessTable& BluetoothTable();
const Wireless::WirelessTable& WiFiDirectTable();
const Wireless::WirelessTable& WiFiTable();
const Frame::Pages::Definition& BluetoothDefinition();
const Frame::Pages::Definition& WiFiDirectDefinition();
const Frame::Pages::Definition& WiFiDefinition();

}  // namespace Screens
