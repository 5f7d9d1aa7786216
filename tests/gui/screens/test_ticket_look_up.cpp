// The ticket look-up and the sale-number page on the GUI rig over a real
// MariaDB server (ticket_rig.h): the window the list shows over tickets put
// in the ticket table by SQL, the keys that move it, the page's field row,
// editor and keys, the server gone, and the deliveries and the seal that
// take the operator out of the screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/screens/delivery/ticket_look_up.h"
#include "gui/screens/delivery/ticket_screens.h"
#include "gui/widgets/lr_list_item.h"
#include "gui/widgets/simple_list_item.h"
#include "tests/gui/screens/ticket_rig.h"

namespace guitest {
namespace {

class TicketLookUpScreen : public TicketRig {
protected:
    // What the look-up shows, read from its rows: the numbers, the row lit,
    // the two arrows.
    struct Window {
        std::vector<int32_t> rows;
        int32_t lit = -1;  // the number on the highlighted row
        bool up = false;
        bool down = false;
        bool operator==(const Window& o) const
        {
            return rows == o.rows && lit == o.lit && up == o.up && down == o.down;
        }
        friend void PrintTo(const Window& w, std::ostream* os)
        {
            *os << "rows";
            for (int32_t n : w.rows)
                *os << ' ' << n;
            *os << ", lit " << w.lit << (w.up ? ", up" : "") << (w.down ? ", down" : "");
        }
    };

    Screens::TicketLookUp* LookUp() { return EwCastObject<Screens::TicketLookUp>(Top()); }

    Window Seen()
    {
        Window w;
        Screens::TicketLookUp* lookUp = LookUp();
        EXPECT_NE(lookUp, nullptr) << "the look-up is not on top: " << TopName();
        if (!lookUp)
            return w;
        Core::VerticalList& list = lookUp->LR.VerticalList;
        for (int32_t item = 0; item < list.OnGetNoOfItems(); ++item) {
            auto* row = EwCastObject<Widgets::SimpleListItem>(list.GetViewForItem(item));
            EXPECT_NE(row, nullptr) << "row " << item << " is not shown";
            if (!row)
                continue;
            const int32_t number = Screens::Tickets::ParseSaleNumber(row->LeftLabelText.OnGetString(), -1);
            w.rows.push_back(number);
            // The lit row is the one without its light background.
            if (!GuiTest::InspectView(row->LightGreyRectangle).visible)
                w.lit = number;
        }
        w.up = GuiTest::InspectView(lookUp->LR.UpPointer).visible;
        w.down = GuiTest::InspectView(lookUp->LR.DownPointer).visible;
        return w;
    }

    // The look-up opened at a number as the ticket view or the page does.
    void Open(int32_t sale, bool pushFirst = false)
    {
        Screens::Tickets::OpenLookUp(sale, pushFirst);
        harness->RunPasses(3);
        ASSERT_EQ(TopName(), "TicketLookUp");
    }
    void Keys(const std::string& script) { ASSERT_TRUE(harness->RunKeyScript(script + " pass:3")); }
};

TEST_F(TicketLookUpScreen, TheWindowOpensAtANumberOverTheStoredTickets)
{
    BootReady();
    struct Case {
        const char* name;
        int32_t first, last;  // stored
        int32_t at;
        Window shown;
    };
    const Case cases[] = {
        {"stored: lit with 14 later ones", 101, 130, 105, {Range(105, 119), 105, true, true}},
        {"few later: earlier ones top up", 101, 110, 105, {Range(101, 110), 105, false, false}},
        {"few later in many", 101, 120, 110, {Range(106, 120), 110, true, false}},
        {"not stored: the next one above", 101, 130, 100, {Range(101, 115), 101, false, true}},
        {"above every number: the last row", 101, 120, 500, {Range(106, 120), 120, true, false}},
        {"empty table: no rows, no arrows", 1, 0, 5, {{}, -1, false, false}},
    };
    for (const Case& c : cases) {
        for (bool pushFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (pushFirst ? ", pushed first" : ", filled first"));
            ASSERT_EQ(Sql("DELETE FROM DLTicket;"), "");
            if (c.last >= c.first)
                Seed(c.first, c.last);
            Open(c.at, pushFirst);
            if (HasFatalFailure())
                return;
            EXPECT_EQ(Seen(), c.shown);
            EXPECT_EQ(WindowNumbers(), c.shown.rows) << "the device's copy";
            EXPECT_EQ(device->ActualDisplayedSaleNumber, c.at);
            global->CloseModalScreen(LookUp());
            harness->RunPasses(2);
        }
    }
}

TEST_F(TicketLookUpScreen, ArrowKeysMoveTheWindowAtItsEdges)
{
    Seed(101, 130);
    BootReady();
    Open(105);
    Keys("Up");
    EXPECT_EQ(Seen(), (Window{Range(104, 118), 104, true, true})) << "row 0 of a full window: scrolled by one";
    Keys("Down Down");
    EXPECT_EQ(Seen(), (Window{Range(104, 118), 106, true, true})) << "inside the window";
    for (int i = 0; i < 12; ++i)
        Keys("Down");
    EXPECT_EQ(Seen(), (Window{Range(104, 118), 118, true, true}));
    Keys("Down");
    EXPECT_EQ(Seen(), (Window{Range(105, 119), 119, true, true})) << "the last row of a full window";
    Keys("Right");
    EXPECT_EQ(Seen(), (Window{Range(116, 130), 119, true, false})) << "11 later tickets: the ticket stays lit";
    Keys("Right");
    EXPECT_EQ(Seen(), (Window{Range(116, 130), 130, true, false})) << "no later ticket: the last row";

    // No earlier ticket: Up on row 0 changes nothing.
    global->CloseModalScreen(LookUp());
    Open(101);
    Keys("Up");
    EXPECT_EQ(Seen(), (Window{Range(101, 115), 101, false, true}));
    // A short window: Down on its last row does nothing.
    ASSERT_EQ(Sql("DELETE FROM DLTicket WHERE saleNumber > 104;"), "");
    global->CloseModalScreen(LookUp());
    Open(104);
    Keys("Down");
    EXPECT_EQ(Seen(), (Window{Range(101, 104), 104, false, false}));
}

TEST_F(TicketLookUpScreen, APageUpKeepsTheHighlightedTicketWhileItStaysInTheWindow)
{
    Seed(1, 40);
    BootReady();
    Open(21);
    Keys("Down Down Down");
    ASSERT_EQ(Seen(), (Window{Range(21, 35), 24, true, true}));
    // 20 earlier tickets: 15 come in; the ticket would leave the window, so
    // the highlight keeps its row.
    Keys("Left");
    EXPECT_EQ(Seen(), (Window{Range(6, 20), 9, true, true}));
    // 5 earlier tickets: the highlighted one stays highlighted.
    Keys("Left");
    EXPECT_EQ(Seen(), (Window{Range(1, 15), 9, false, true}));
    Keys("Left");
    EXPECT_EQ(Seen(), (Window{Range(1, 15), 1, false, true})) << "no earlier ticket: the first row";
}

TEST_F(TicketLookUpScreen, APressMovesTheHighlightAtOnceAndTheReleaseTakesTheBrowsers)
{
    Seed(101, 105);
    BootReady();
    Open(101);
    ASSERT_TRUE(harness->RunKeyScript("+Up pass:1"));
    EXPECT_EQ(Seen().lit, 105) << "wrapped to the last row while held";
    ASSERT_TRUE(harness->RunKeyScript("-Up pass:3"));
    EXPECT_EQ(Seen().lit, 101) << "no earlier ticket: back on the first row";
    ASSERT_TRUE(harness->RunKeyScript("+Down pass:1"));
    EXPECT_EQ(Seen().lit, 102);
    ASSERT_TRUE(harness->RunKeyScript("-Down pass:3"));
    EXPECT_EQ(Seen().lit, 102);
}

TEST_F(TicketLookUpScreen, WithTheServerGoneTheListIsEmptyAndNothingIsSaid)
{
    Seed(101, 130);
    BootReady();
    Open(110);
    ASSERT_EQ(Seen(), (Window{Range(110, 124), 110, true, true}));
    Unplug();
    // At the window's edge the browser reads again, and fails.
    Keys("Left");
    EXPECT_EQ(Seen(), (Window{{}, -1, false, false}));
    EXPECT_EQ(device->NumberOfValidSaleNumbers, 0);
    EXPECT_FALSE(device->MoreNumbersAbove || device->MoreNumbersBelow);
    global->CloseModalScreen(LookUp());
    Open(110);
    EXPECT_EQ(Seen(), (Window{{}, -1, false, false}));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "TicketLookUp"})) << "no message";
    // The browser still holds its last window: moving inside it must not
    // bring those rows back while the server is gone.
    for (const char* key : {"Right", "Down", "Up", "Left"}) {
        Keys(key);
        EXPECT_EQ(Seen(), (Window{{}, -1, false, false})) << key;
        EXPECT_EQ(device->SelectedSaleNumber, 0) << key;
    }
}

TEST_F(TicketLookUpScreen, OkOpensTheHighlightedTicketAndOnAnEmptyListNoTicket)
{
    Seed(101, 110);
    BootReady();
    Open(105);
    Keys("Down Ok");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "SaleNumberSelectQR"}));
    EXPECT_EQ(device->ActualDisplayedSaleNumber, 106);
    EXPECT_EQ(Record(QVRF_DisplayedSaleNumber), "106") << "the ticket chosen for display";

    // An empty table after a full window: the stale copy is not opened.
    ASSERT_EQ(Sql("DELETE FROM DLTicket;"), "");
    global->CloseModalScreen(Top());
    Open(105);
    ASSERT_EQ(Seen(), (Window{{}, -1, false, false}));
    Keys("Ok");
    EXPECT_EQ(TopName(), "SaleNumberSelectQR");
    EXPECT_LE(device->ActualDisplayedSaleNumber, 0) << "the no-ticket layout";
}

TEST_F(TicketLookUpScreen, F5OpensTheCurrentTicketAndF2F3AreNeverOffered)
{
    Seed(101, 110);
    ASSERT_EQ(MakeCurrent(107), 0);
    BootReady();
    Open(103);
    Screens::TicketLookUp* lookUp = LookUp();
    ASSERT_NE(lookUp, nullptr);
    TellDeliveryStatusText();
    for (Core::View* v : std::initializer_list<Core::View*>{&lookUp->LR.Button2, &lookUp->LR.Line2, &lookUp->LR.Button3,
                                                            &lookUp->LR.Line3})
        EXPECT_FALSE(GuiTest::InspectView(*v).visible) << ClassName(v);
    EXPECT_TRUE(GuiTest::InspectView(lookUp->LR.Button1).visible);
    EXPECT_TRUE(GuiTest::InspectView(lookUp->LR.Button5).visible);
    Keys("F2 F3");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "TicketLookUp"})) << "hidden keys act not";
    Keys("F5");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "SaleNumberSelectQR"}));
    EXPECT_EQ(device->ActualDisplayedSaleNumber, 107) << "the current ticket";
}

// The page: F1 opens it over the look-up, F3 goes back to the look-up as it
// was; 32667 edited through its editor to a number not stored chooses the
// highest stored ticket, and F5 opens a fresh look-up there on the ready
// screen.
TEST_F(TicketLookUpScreen, TheSaleNumberPageEditsTheNumberAndLooksItUp)
{
    Seed(101, 125);
    BootReady();
    Open(105);
    Keys("Down");
    Keys("F1");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "TicketLookUp", "SaleNumberSelect"}));
    auto* page = EwCastObject<Screens::SaleNumberSelect>(Top());
    ASSERT_NE(page, nullptr);
    auto* row = EwCastObject<Widgets::LRListItem>(page->LR.VerticalList.GetViewForItem(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->FieldNum, QVRF_DisplayedSaleNumber);
    EXPECT_EQ(EwStringToUtf8(row->LabelText.OnGetString()), "Displayed sale number:");
    for (int32_t item = 1; item < 16; ++item) {
        auto* other = EwCastObject<Widgets::LRListItem>(page->LR.VerticalList.GetViewForItem(item));
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->FieldNum, -1) << "row " << item;
    }
    // Down passes over the empty rows back to the field's row.
    Keys("Down");
    EXPECT_EQ(page->LR.VerticalList.OnGetSelectedItem(), 0);
    Keys("F3");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "TicketLookUp"}));
    EXPECT_EQ(Seen(), (Window{Range(105, 119), 106, true, true})) << "unchanged";

    Keys("F1");
    Keys("Ok");
    ASSERT_EQ(EditorField(), QVRF_DisplayedSaleNumber);
    Keys("9 9 9 Ok");
    EXPECT_EQ(TopName(), "SaleNumberSelect");
    EXPECT_EQ(Record(QVRF_DisplayedSaleNumber), "125") << "999 is not stored: the highest one";
    EXPECT_TRUE(RunUntil([&] { return GuiRig::Shown(QVRF_DisplayedSaleNumber) == "125"; })) << "the device re-read it";
    Keys("F5");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "TicketLookUp"}));
    EXPECT_EQ(Seen(), (Window{Range(111, 125), 125, true, false}));
}

// A host start outside calibration mode returns home from either screen;
// the seal opening closes them; a calibration run starting in the same
// change as the seal keeps its screen.
TEST_F(TicketLookUpScreen, DeliveriesAndTheSealTakeTheOperatorOut)
{
    Seed(101, 110);
    BootReady();
    struct Case {
        const char* name;
        bool page;
        uint32_t status;
        std::vector<std::string> stack;
    };
    const Case cases[] = {
        {"host start, look-up", false, REG_DELIVERY_ACTIVE, {"DetailedPumpAndPrint"}},
        {"host start, page", true, REG_DELIVERY_ACTIVE, {"DetailedPumpAndPrint"}},
        {"seal, look-up", false, REG_CALIBRATION_MODE, {"DetailedPumpAndPrint"}},
        {"seal, page", true, REG_CALIBRATION_MODE, {"DetailedPumpAndPrint"}},
        {"calibration run",
         false,
         REG_CALIBRATION_MODE | REG_DELIVERY_ACTIVE,
         {"DetailedPumpAndPrint", "TicketLookUp", "CalibrationDelivery"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(103);
        if (c.page)
            Keys("F1");
        SetDeliveryStatus(c.status);
        harness->RunPasses(3);
        std::vector<std::string> stack = Stack();
        // The ready screen may open its own screens over itself once home.
        if (c.stack.size() == 1 && !stack.empty())
            stack.resize(1);
        EXPECT_EQ(stack, c.stack);
        for (const std::string& name : Stack())
            EXPECT_TRUE(name != "SaleNumberSelect" && (name != "TicketLookUp" || c.stack.size() > 1)) << name;
        SetDeliveryStatus(0);
        while (Stack().size() > 1) {
            global->CloseModalScreen(Top());
            harness->RunPasses(2);
        }
    }
}

}  // namespace
}  // namespace guitest
