// The one engine of the set-up pages: the register, meter, calibration and
// security pages and the other pages of the set-up tree are each a
// definition (data) run by this engine on the screen frame. A definition
// gives the page's number, heading, list, rows, soft keys, neighbours and
// the few points where pages differ; the engine fills the rows, moves the
// selection, runs the soft keys and keeps the title bar's status icons
// current while the page has the focus. The main and set-up menus are not
// among them: they run on their own engine, the menu frame
// (gui/screens/menus/menu_frame.h).
//
// Each row names the part that draws it. The legally relevant part (LR)
// draws a row only while its field is of a legally relevant class (3, 4 or
// 9) and leaves it untouched otherwise; the other part (NLR) draws its rows
// only while their field is not legally relevant, unless the row is marked
// as one of the GUI's own rows that the NLR part draws whatever the class;
// every row of neither part is blank.
//
// - Definition and screen (setup_page.cpp): construction, views, focus and
//   the status observers.
// - Rows (setup_page_rows.cpp): row filling.
// - Keys (setup_page_keys.cpp): selection, soft keys, Ok and paging.
//
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gui/kit/kit.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/widgets/field_widgets.h"
#include "gui/widgets/lr_vertical_list.h"
#include "gui/widgets/tank_level.h"

namespace Widgets {
class LRListItem;
}

namespace Frame::Pages {

class Page;

// What a row shows.
enum class RowKind : uint8_t {
    Field,        // a field's label and value
    Blank,        // nothing; passed over by Up and Down
    Header,       // a fixed text, never selected
    Split,        // one field drawn in two halves by the row itself
    IndexedName,  // the element `index` of an indexed field (the unit field is its index field)
    Action,       // a fixed text that the page's own Ok acts on; no label suffix
    Own,          // filled by the page's own `fill`, in the part that draws it
};

// Where a row's label comes from: the field's edit label or label, a fixed
// text, or a text the page gives for the row's index (an entry of one of the
// global object's tables of names, such as the inputs' labels).
enum class LabelFrom : uint8_t { EditLabel, FieldLabel, Fixed, Indexed };

// Where a row's value comes from: the field's value text, the entry of the
// field's option texts at that value (left unset at 300 or more), a fixed
// text, a text the page computes from the row's index (written straight into
// the value's view: the indexed lines of the tickets), or nothing.
enum class ValueFrom : uint8_t { FieldValue, OptionText, Fixed, Computed, None };

// The part that draws a row; a row both parts have code for is drawn by the
// LR part while its field is legally relevant and by the NLR part otherwise.
enum class DrawnBy : uint8_t { LR, NLR, Both };

// How a page makes its fields live when it gains the focus.
enum class Activation : uint8_t {
    List,       // the fields of the list's rows
    Component,  // every field shown anywhere in the page's parts
    None,       // nothing: what the screen below made live stays so
};

// What the page does when a delivery opens while it has the focus.
enum class OnDeliveryOpen : uint8_t {
    ReturnHome,           // every screen above the ready screen closes
    CalibrationHandOver,  // a calibration run shows the calibration delivery screen on top
    // A page opened over the active delivery (the device's
    // KnownActiveDelivery set) stays: it hides its error key while no error
    // is active (unless `hideErrorOverDelivery` is false), and the keys of
    // `hiddenOverDelivery`; a page opened otherwise returns home.
    StayOverKnownDelivery,
    // The page stays whatever the delivery; its onDeliveryUpdate does the
    // rest (the valve test, itself a delivery).
    Stay,
};

// How the selection moves.
enum class Cursor : uint8_t {
    Row,    // whole rows
    Split,  // Left and Right choose the half of a selected split row
};

struct Row {
    RowKind kind = RowKind::Field;
    int32_t field = -1;
    DrawnBy part = DrawnBy::LR;
    // One of the GUI's own rows that the NLR part draws whatever the
    // field's class.
    bool guiOwn = false;
    LabelFrom label = LabelFrom::EditLabel;
    ValueFrom value = ValueFrom::FieldValue;
    // The fixed label (Fixed, Header, Action; the left half of a Split).
    const XStringConstant* text = nullptr;
    // The fixed value (Fixed; the right half's label of a Split).
    const XStringConstant* valueText = nullptr;
    int32_t unitField = -1;
    int32_t index = 0;
    // After the label: a fixed text (null: none), then the option text of
    // another field at its value (-1: none; left out at 300 or more), such
    // as the name of the volume unit after a price's label.
    const XStringConstant* labelTail = nullptr;
    int32_t labelUnitField = -1;
    // The value of a Computed row, from the row's index.
    XString (*compute)(int32_t index) = nullptr;
    // A Header row whose fixed text is the row's centred title (its header
    // text) rather than its label: no label suffix follows it.
    bool title = false;
    // The label of an Indexed-label row, from the row's index.
    XString (*labelOf)(int32_t index) = nullptr;
    // An Own row: the page fills the row (already cleared of every text and
    // kind flag) from this row of its definition; the row's index is the
    // port, input or output it stands for.
    void (*fill)(Page& page, Widgets::LRListItem& row, const Row& def) = nullptr;
};

// Short forms for the tables of definitions.
Row LRRow(int32_t field, ValueFrom value = ValueFrom::FieldValue, int32_t unitField = -1);
Row BothRow(int32_t field, ValueFrom value = ValueFrom::FieldValue, int32_t unitField = -1);
Row NLRRow(int32_t field, ValueFrom value = ValueFrom::FieldValue, int32_t unitField = -1);
// A GUI-only row the NLR part draws whatever its field's class.
Row GuiOwnRow(int32_t field, ValueFrom value = ValueFrom::FieldValue, int32_t unitField = -1);
Row BlankRow();
Row HeaderRow(const XStringConstant& text);
// A section title across the row, never selected.
Row TitleRow(const XStringConstant& text);
// A heading that names a field: the field's edit label as the row's header,
// never bound to the field (whatever its class, the NLR part draws it).
Row FieldHeaderRow(int32_t field);
Row ActionRow(const XStringConstant& text, int32_t field = -1);
// A row view emptied: unbound, no texts, no kind flags.
void ShowBlank(Widgets::LRListItem& row);
// The trigger tables (the analog inputs' and the tanks' triggers): their
// columns but the last start at their left edge; the column headings row
// (trigger, threshold, action, output) is a label row, never selected.
void AlignTriggerColumns(Widgets::LRListItem& row);
void ShowTriggerHeadings(Widgets::LRListItem& row);
// A row the page fills itself, bound to `field` for the part that draws it.
Row OwnRow(int32_t field, int32_t index, void (*fill)(Page&, Widgets::LRListItem&, const Row&),
           DrawnBy part = DrawnBy::LR);

// A page's own soft key (F4 or F5; F1 or F2 on a page without Home or the
// error help): its label, when it shows (null: always) and what it does.
// shownIf is asked by Page's constructor too, when a page of a class of its
// own is not built yet: it reads that class's members only after a
// dynamic_cast to it has succeeded.
struct SoftKey {
    const XStringConstant* label = nullptr;
    bool (*shownIf)(Page& page) = nullptr;
    void (*action)(Page& page) = nullptr;
};

// The six status observers, as bits of a set.
enum Observer : uint8_t {
    kDeliveryText = 0x01,  // DeliveryStatusText: the error-help key
    kDeliveryOpen = 0x02,  // DeliveryStatus: leaving on a delivery
    kSecurity = 0x04,      // DeliveryStatus: lock icon, Home key, selection
    kFeature = 0x08,       // FeatureStatusBits: tank-gauge icon
    kPrinter = 0x10,       // PrinterStatus: printer icon
    kWireless = 0x20,      // WirelessStatusBits: network icons
    kAllObservers = 0x3F,
};

// A screen made anew by a page's neighbour (null: none).
using Neighbour = XPtr<Core::Group> (*)(Page& page);

// How a page was left by its own keys.
enum class Leave : uint8_t {
    Home,   // F1: every screen above the ready screen closed
    Close,  // F3: the page closed
    Paged,  // Left or Right: the neighbour loaded, then this page closed
};

struct Definition {
    int16_t number = -1;
    const XStringConstant* heading = nullptr;
    XRect headingBox{318, 7, 498, 50};
    // The page arrows' boxes (empty: beside the heading) and the soft-key
    // bar's background.
    XRect leftArrowBox{};
    XRect rightArrowBox{};
    XRect keyBarBox = Application::ScreenParts::kKeyBarBounds;
    XRect listBounds{10, 55, 790, 440};
    int32_t rowHeight = 24;
    // Rows by item number; a page may show fewer rows than it defines
    // (rowCount < 0: as many as defined).
    std::vector<Row> rows;
    int32_t rowCount = -1;
    // F3: the set-up menu's label, or the close label on the pages that
    // close.
    const XStringConstant* closeLabel = nullptr;
    bool homeKey = true;
    bool errorKey = true;
    // A page's own F1 and F2, on a page whose homeKey or errorKey is false.
    SoftKey f1;
    SoftKey f2;
    SoftKey f4;
    SoftKey f5;
    Neighbour left = nullptr;
    Neighbour right = nullptr;
    // A page's own handling of a key before the engine's (a press before a
    // soft key's caption is shifted; a soft key's release only while the key
    // is shown, after its caption is restored): true when the page took it,
    // and the engine then does nothing more with it (a press taken counts as
    // landed; a soft key's press taken leaves its caption as it is).
    bool (*onKey)(Page& page, int32_t code, bool press) = nullptr;
    // Own Ok on a row: true when the page handled it.
    bool (*onOk)(Page& page, int32_t row) = nullptr;
    // Own Up and Down (a page's own selection): moves it one step and tells
    // whether it landed where Ok may edit; the engine offers the press again
    // until it does, as with its own rows. Null: the engine's row steps.
    bool (*onMove)(Page& page, int32_t code) = nullptr;
    // Whether a row is part of the page now (null: every row). A row that
    // is not is blanked by the LR part itself; asked at every load of it.
    bool (*rowShown)(Page& page, int32_t item) = nullptr;
    // A page's own last touch on a loaded row, before the engine's label
    // suffix, shading and size.
    void (*onRowLoaded)(Page& page, Widgets::LRListItem& row, int32_t item) = nullptr;
    // Run at every focus gain right after the fields are made live, before
    // the device's full re-read is asked and the observers are attached.
    void (*onActivated)(Page& page) = nullptr;
    // Run at the end of every focus gain, after the observers are attached.
    void (*onFocus)(Page& page) = nullptr;
    // Run at every focus loss, after the fields are let go.
    void (*onFocusLost)(Page& page) = nullptr;
    // Run after the page was left by F1, F3 or paging (not by a delivery).
    void (*onLeave)(Page& page, Leave how) = nullptr;
    // Run when a shown soft key (F1-F5) is released, before its action.
    void (*beforeSoftKey)(Page& page, int32_t code) = nullptr;
    // Run when a press of Up, Down or another list key has left an editable
    // row selected (a page's keys that follow the selected row).
    void (*onLanded)(Page& page) = nullptr;
    // Fields no editor may change from the page's first focus gain until the
    // page object ends (closed by its keys, by a delivery or by Home),
    // whatever screens it opens meanwhile: the analog setups opened from an
    // inputs page show the sensor type without offering it. The fields'
    // classes never change.
    std::vector<int32_t> readOnlyWhileOpen;
    // Run at the end of the lock observer (a page's own changes).
    void (*onSecurity)(Page& page) = nullptr;
    // Run at the end of the feature observer and of the printer observer (a
    // page's own changes).
    void (*onFeature)(Page& page) = nullptr;
    void (*onPrinter)(Page& page) = nullptr;
    // The air eliminator's icon, shown while the feature word says the
    // eliminator is active (in the tank icon's place while that is hidden).
    bool airIcon = false;
    // Home on a page opened over the active delivery (the device's
    // KnownActiveDelivery set) forgets that and closes the page, back to the
    // delivery below it; otherwise Home returns home.
    bool homeToKnownDelivery = false;
    // The keys (bit k: F(k+1); F3, F4 or F5) a page that stays over the
    // active delivery hides while the delivery runs. A hidden F3 comes back
    // only with a page made anew.
    uint8_t hiddenOverDelivery = 0;
    // Whether such a page hides its error key while no error is active (the
    // log setup pages keep it).
    bool hideErrorOverDelivery = true;
    // Run at the end of the delivery observer (a page's own changes, such as
    // the start key's colour); the observer then also watches the device's
    // IsPumpAndPrintActive.
    void (*onDeliveryUpdate)(Page& page) = nullptr;
    // Fields whose change notifications run onWatchedField while the page
    // has the focus, and once at each focus gain (after the printer
    // observer).
    std::vector<int32_t> watchedFields;
    void (*onWatchedField)(Page& page) = nullptr;
    Activation activation = Activation::List;
    // The observers attached at a focus gain, and those run once then.
    uint8_t observers = kAllObservers;
    uint8_t runOnFocus = kAllObservers;
    // The device's full re-read asked after the observers are attached
    // instead of before.
    bool refreshAfterObservers = false;
    OnDeliveryOpen onDelivery = OnDeliveryOpen::ReturnHome;
    Cursor cursor = Cursor::Row;
    // How often a press is offered while it lands on rows that cannot be
    // edited: the rows one press may skip.
    int32_t pressOffers = kPressOffers;
    bool labelSuffix = true;
    bool shading = true;
    // Gauge slots: one tank gauge in each box, hidden until the page shows
    // it (LR.Gauges); a page of gauges has no rows, and then no list.
    std::vector<XRect> gauges;
};

// Every definition the program knows, for the checks that walk them all.
// Pages add theirs at start-up, each once.
void RegisterDefinition(const Definition& def);
const std::vector<const Definition*>& Definitions();
// Forgets every definition (tests).
void ClearDefinitions();

// What comes after a label: ":".
extern const XStringConstant LabelSuffix;

}  // namespace Frame::Pages

namespace LRScreens {

// The legally relevant part of a page: title bar, heading, page arrows, the
// list and the soft-key bar, and the page's LR rows.
class LRSetupPage : public Frame::Part {
public:
    explicit LRSetupPage(Frame::Pages::Page& page);
    ~LRSetupPage() override;

    void OnLoadItem(XObject* sender);
    bool onKeyPress(int32_t code) override;
    bool onKeyRelease(int32_t code) override;
    // The heading's and the keys' texts in the current language.
    void ApplyTexts();

    Views::Rectangle Background;
    Views::Image QVImage;
    Application::ScreenParts::StatusIcons Icons;
    Widgets::QVRTextField Heading;
    Views::Image LeftArrow;
    Views::Image RightArrow;
    Views::Line HeadingLine;
    Widgets::LRVerticalList VerticalList;
    // The definition's gauge slots, in its order.
    std::vector<XPtr<Widgets::TankLevel>> Gauges;
    Views::Rectangle KeyBar;
    std::array<Views::Rectangle, 5> KeyBackgrounds;
    std::array<Widgets::QVRTextField, 5> Buttons;
    std::array<Views::Line, 5> Lines;

    Frame::SoftKeys Keys;

private:
    // The soft keys' labels: Home and the error help, or the page's own F1
    // and F2; F3 to F5 as the definition gives them (null: the key unused).
    std::array<const XStringConstant*, 5> keyLabels() const;
    // Moves the selection for Up and Down, wrapping at the ends.
    void move(int32_t code);
    // The half of a selected split row for Left and Right; true when moved.
    bool moveSplit(int32_t code);
    void release(int32_t code);

    Frame::Pages::Page& page_;
};

}  // namespace LRScreens

namespace NLRScreens {

// The other part of a page: no views, only the loader of its rows.
class NLRSetupPage : public Frame::Part {
public:
    explicit NLRSetupPage(Frame::Pages::Page& page);
    ~NLRSetupPage() override;

    // Fills a row of the NLR part, leaves an LR row as it is, and blanks any
    // other row. Returns the row view.
    Core::View* LoadItem(int32_t itemNo, Core::View* itemView);

private:
    Frame::Pages::Page& page_;
};

}  // namespace NLRScreens

namespace Frame::Pages {

// A page: the frame's screen run by a definition. The screens of the pages
// are thin subclasses that hand their definition to this constructor.
class Page : public Frame::Screen {
    // First: the parts read it as they are made.
    const Definition& def_;

public:
    explicit Page(const Definition& def);
    ~Page() override;

    const Definition& Def() const { return def_; }
    // The page's own soft keys shown as their conditions say now (after a
    // page changed what they look at).
    void ShowPageKeys();
    // A page that stays over the active delivery, while the delivery runs.
    bool StaysOverDelivery() const;
    // A read-only hold the page takes while something it shows says so (the
    // name of an input without a service), given back by ReleaseReadOnly or
    // when the page ends. Taking a field held already, or giving back one not
    // held, does nothing.
    void HoldReadOnly(int32_t field);
    void ReleaseReadOnly(int32_t field);
    int32_t RowCount() const;
    // The row of the definition at an item number; null past its end.
    const Row* RowAt(int32_t item) const;

    // The status observers.
    void OnDeliveryStatusUpdate(XObject* sender);
    void OnDeliveryUpdate(XObject* sender);
    void OnSecurityLevelUpdate(XObject* sender);
    void OnFeatureLevelUpdate(XObject* sender);
    void OnPrinterStatusUpdate(XObject* sender);
    void OnWirelessStatusUpdate(XObject* sender);
    // A watched field changed (the definition's onWatchedField).
    void OnWatchedFieldUpdate(XObject* sender);

    // Fills a row from its definition (either part calls it).
    void FillRow(Widgets::LRListItem& row, const Row& def);
    // The frame's last steps on a loaded row: suffix, shading, size.
    void FinishRow(Widgets::LRListItem& row, int32_t item);

    // After a language change: the texts and the rows again.
    void ReapplyTexts() override;

    NLRScreens::NLRSetupPage NLR{*this};
    LRScreens::LRSetupPage LR{*this};

protected:
    void OnFocusGained() override;
    void OnFocusLost() override;
    // A page's own texts in the current language, after the engine has set
    // the definition's (a heading or key label the page changed since).
    virtual void ApplyOwnTexts() { }

private:
    // The read-only holds the page took; given back when it ends.
    std::vector<int32_t> held_;
};

}  // namespace Frame::Pages
