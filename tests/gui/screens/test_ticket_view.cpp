// The ticket view on the GUI rig: the ticket text beside its code, the
// escaped copy the text view shows, scrolling by line and page, a ticket too
// long for a code, the no-ticket layout, the keys (reprint, close, look-up),
// the observers that take the operator away when a delivery opens, and,
// over the database, the view opened on a sale number chosen in the look-up.
//
// The current ticket is the one whose QR-code text file lies in the case's
// root (DTQRCode.txt) with its sale number in field 32667; the cases that
// choose a stored ticket seed the ticket table (ticket_rig.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "delivery/printing/printer_driver.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/delivery/sale_number_select_qr.h"
#include "gui/screens/delivery/ticket_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/screens/ticket_rig.h"

namespace guitest {
namespace {

using Screens::SaleNumberSelectQR;

std::string Utf8(const XString& text) { return EwStringToUtf8(text); }
// Looks the constant up in the language in force, so an expectation built on it compares with the
// text the screen itself would show instead of with fixed words.
std::string Text(const XStringConstant& text) { return Utf8(EwGetVariantOfString(text)); }

constexpr const char* kQRFile = "/var/lib/KD7000/general/DTQRCode.txt";

// A ticket of `rows` short lines (none wraps): the rows the text view shows
// once the file's three closing marks are cut.
std::string TicketOfRows(int rows)
{
    std::string text;
    for (int i = 1; i <= rows; ++i)
        text += "Line " + std::to_string(i) + (i < rows ? "\n" : "");
    return text + "***";
}

// What a view shows and offers: the parts a case looks at.
struct Looks {
    // LooksOf fills these members by position, so their order here and the order of its
    // initializer must change together.
    bool code = false;
    bool frame = false;
    bool instructions = false;
    bool print = false;
    bool up = false;
    bool down = false;
};

// The fixture for the current ticket. A case first boots, then stores a ticket, then opens the
// view: StoreTicket puts down the file and the sale number that the view takes up on opening, and
// the sale number decides between the ticket layout and the no-ticket one.
class TicketView : public ReadyRig {
protected:
    // The current ticket: its QR text file in the case's root and the
    // displayed sale number as the register leaves it.
    void StoreTicket(const std::string& text, int32_t sale)
    {
        const std::filesystem::path file = records->at(kQRFile);
        // An output stream creates the file but not its directories, so these must exist first.
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps carriage returns as given. The stream is a temporary, so the file is
        // flushed and closed at the end of this statement, before a view can read it.
        std::ofstream(file, std::ios::binary) << text;
        // The system data is shared with the register's side, so it is written under its mutex,
        // which is held to the end of the method.
        std::lock_guard lock(DBmutex);
        SystemDataRW.displayedSaleNumber = sale;
    }
    // The view opened on the current ticket, as the ready screen's F4 opens
    // it, and the passes that activate it.
    SaleNumberSelectQR& Open(const XStringConstant& noTicket = QVRStringsNoTicketStored, bool clearPrint = true)
    {
        // The text passed here is shown only in the no-ticket layout. With clearPrint true that
        // layout also takes away the background of the print key; with false the background stays.
        Screens::Tickets::OpenViewOnCurrentTicket(EwGetVariantOfString(noTicket), clearPrint);
        harness->RunPasses(3);
        SaleNumberSelectQR* view = View();
        EXPECT_NE(view, nullptr) << TopName();
        return *view;
    }
    // Null when another screen is on top, even if the view lies beneath it; ViewOpen covers that
    // case.
    SaleNumberSelectQR* View() { return EwCastObject<SaleNumberSelectQR>(Top()); }
    bool ViewOpen()
    {
        // Searches the whole stack, so a view covered by another screen still counts as open.
        for (const std::string& s : Stack())
            if (s == "SaleNumberSelectQR")
                return true;
        return false;
    }
    static Looks LooksOf(SaleNumberSelectQR& v)
    {
        LRScreens::LRSaleNumberSelectQR& lr = v.LR;
        // Visibility alone is not enough for two of these: a code counts only when it has modules,
        // and the print key only when it has a label.
        return {lr.QRCode.OnGetVisible() && lr.QRCode.getSize() > 0,
                lr.RectangleQR.OnGetVisible(),
                lr.QRInstructions.OnGetVisible(),
                lr.PrintQR.OnGetVisible() && !lr.PrintQR.OnGetString().empty(),
                lr.UpPointer.OnGetVisible(),
                lr.DownPointer.OnGetVisible()};
    }
    std::string StatusText() { return Utf8(device->DeliveryStatusText); }
};

// ---- The text and the code ----

TEST_F(TicketView, TheCodeCarriesTheFileAndTheTextShowsItsMarksOnce)
{
    BootReady();
    StoreTicket("Sale 12\r\n50% off ^~ header\n***", 12);
    SaleNumberSelectQR& view = Open();
    EXPECT_EQ(view.LR.Command, Screens::Tickets::kOpenCommand);
    // The code gets the file with its marks and closing asterisks intact; only the carriage return
    // is changed, to a blank. The text view's copy differs: each percent, caret and tilde is
    // preceded by a percent, and the last three characters are gone.
    EXPECT_EQ(Utf8(view.LR.QRCode.Text), "Sale 12 \n50% off ^~ header\n***");
    EXPECT_EQ(Utf8(view.LR.InfoTextIng.OnGetString()), "Sale 12 \n50%% off %^%~ header\n");
    // The text view shows each mark once: the escaped row is as wide as
    // the same number of plain characters in the ticket's fixed-width font.
    auto width = [&](const XString& row) {
        XPtr<Views::Text> probe = EwNewObject<Views::Text>();
        probe->OnSetBounds({0, 0, 800, 40});
        probe->OnSetFont(view.LR.InfoTextIng.OnGetFont());
        probe->OnSetString(row);
        return probe->GetContentArea().W();
    };
    // Rows count from 0, so this is the second line. Both strings come to 17 shown characters; an
    // escape drawn as two characters would make the ticket's row wider.
    EXPECT_EQ(width(view.LR.InfoTextIng.GetRowString(1)), width(u"50x off xx header"));
    EXPECT_EQ(device->ActualDisplayedSaleNumber, 12);
    const Looks looks = LooksOf(view);
    EXPECT_TRUE(looks.code && looks.frame && looks.instructions && looks.print);
    EXPECT_FALSE(looks.up || looks.down) << "two rows do not scroll";
}

// One file content and the copy expected from it. The name becomes part of the test's name, so it
// must be unique and made of letters, digits and underscores.
struct CopyCase {
    const char* name;
    std::string raw;
    std::string shown;
};

class TicketCopy : public TicketView, public ::testing::WithParamInterface<CopyCase> { };

TEST_P(TicketCopy, TheTextViewGetsTheEscapedCopyWithoutTheClosingMarks)
{
    BootReady();
    StoreTicket(GetParam().raw, 3);
    SaleNumberSelectQR& view = Open();
    // The three closing characters are cut after escaping, and a percent left without its partner
    // goes too. "a^bc" becomes "a%^bc", is cut to "a%" and ends as "a". "ab%^cd" becomes
    // "ab%%%^cd", is cut to "ab%%%" and ends as "ab%%": the whole pair stays and only the odd
    // percent goes.
    EXPECT_EQ(Utf8(view.LR.InfoTextIng.OnGetString()), GetParam().shown);
}

// The two buffer cases in numbers: 4998 x and one percent are kept of the first file; the pair
// would need 5000 places, so it is dropped, and cutting three leaves 4995 x. Of the second, 4996
// x, the percent and two y are kept; the copy holds the x, the pair and one y, 4999 in all, and
// cutting three leaves 4996 x.
INSTANTIATE_TEST_SUITE_P(
    Copies, TicketCopy,
    ::testing::Values(CopyCase{"Plain", "ABC\nDEF\n***", "ABC\nDEF\n"}, CopyCase{"ShorterThanTheMarks", "ab", ""},
                      CopyCase{"EscapeOfACutCaretGoes", "a^bc", "a"},
                      CopyCase{"PercentPairsStayWhole", "ab%^cd", "ab%%"},
                      CopyCase{"CarriageReturnsAreBlanks", "A\r\nB\r\n***", "A \nB \n"},
                      // The register keeps 4999 characters of the file;
                      // an escaped character that no longer fits the copy's
                      // 4999 is left out whole.
                      CopyCase{"CutAtTheBufferLeavesNoHalfPair", std::string(4998, 'x') + "%%", std::string(4995, 'x')},
                      CopyCase{"CutAtTheBufferKeepsWhatFits", std::string(4996, 'x') + "%yyyy",
                               std::string(4996, 'x')}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TicketView, ATicketTooLongForACodeShowsItsTextWithoutCodeOrFrame)
{
    BootReady();
    std::string text;
    // The running size goes into each line, so the lines differ and the loop stops at the first
    // length of 3000 or more.
    while (text.size() < 3000)
        text += "Line " + std::to_string(text.size()) + " of a long ticket\n";
    StoreTicket(text, 8);
    SaleNumberSelectQR& view = Open();
    // The largest QR code at level M takes 2331 bytes, which puts this ticket above the limit and
    // the 2300 bytes tried further down just below it.
    EXPECT_EQ(view.LR.QRCode.getSize(), 0) << "3000 bytes do not fit a code at level M";
    EXPECT_FALSE(view.LR.RectangleQR.OnGetVisible());
    EXPECT_FALSE(view.LR.QRInstructions.OnGetVisible());
    EXPECT_EQ(Utf8(view.LR.InfoTextIng.GetRowString(0)), "Line 0 of a long ticket");
    EXPECT_TRUE(view.LR.PrintQR.OnGetVisible());
    EXPECT_TRUE(view.LR.DownPointer.OnGetVisible());
    const std::string dump = harness->DumpTree();
    EXPECT_NE(dump.find("modules=0"), std::string::npos);

    // A ticket that fits (2300 bytes) gets its code and the frame.
    text.resize(2300);
    StoreTicket(text, 8);
    SaleNumberSelectQR& fits = Open();
    EXPECT_GT(fits.LR.QRCode.getSize(), 0);
    EXPECT_TRUE(fits.LR.RectangleQR.OnGetVisible());
    EXPECT_TRUE(fits.LR.QRInstructions.OnGetVisible());
}

TEST_F(TicketView, AMissingFileIsShownAndEncodedAndTheLayoutFollowsTheSaleNumber)
{
    BootReady();
    // Removing a file that is not there is no error, so the case holds whether or not the boot
    // left one. StoreTicket cannot be used here, as it would write the file.
    std::filesystem::remove(records->at(kQRFile));
    {
        std::lock_guard lock(DBmutex);
        // A sale number other than 0 selects the ticket layout even though there is no file; the
        // message then takes the place of the ticket text.
        SystemDataRW.displayedSaleNumber = 5;
    }
    SaleNumberSelectQR& view = Open();
    const std::string message = "Could not open file or it does not exist!";
    EXPECT_EQ(Utf8(view.LR.QRCode.Text), message + "\n");
    // The message is treated like any ticket: the copy loses its last three characters, which here
    // are the line break, the exclamation mark and the final "t". That is two characters of the
    // message itself.
    EXPECT_EQ(Utf8(view.LR.InfoTextIng.OnGetString()), message.substr(0, message.size() - 2));
    EXPECT_TRUE(LooksOf(view).code);
    EXPECT_TRUE(LooksOf(view).print);
}

// ---- Scrolling ----

struct ScrollCase {
    const char* name;
    // The view shows 11 rows, so a ticket can be scrolled by rows - 11 lines at most, and by none
    // if it has 11 rows or fewer.
    int rows;
    // Keys, each followed by the lines scrolled and the arrows shown after
    // it: "Right:11:ud" (u: up arrow, d: down arrow).
    std::vector<std::string> steps;
    bool downAtStart;
};

class TicketScroll : public TicketView, public ::testing::WithParamInterface<ScrollCase> { };

// Right and Left move by 11 lines, Down and Up by one, and each stops at the ends. With 30 rows
// the limit is 19: Right goes from 0 to 11, then to 19 instead of 22; Left goes back to 8, then to
// 0. The up arrow shows above 0, the down arrow below the limit.
TEST_P(TicketScroll, KeysScrollWhereAStepIsPossibleAndTheArrowsSayWhere)
{
    const ScrollCase& c = GetParam();
    BootReady();
    StoreTicket(TicketOfRows(c.rows), 4);
    SaleNumberSelectQR& view = Open();
    LRScreens::LRSaleNumberSelectQR& lr = view.LR;
    // A wrapped line would add rows and shift every limit in the steps, so the count is checked
    // before any key.
    ASSERT_EQ(lr.InfoTextIng.GetNoOfRows(), c.rows);
    EXPECT_FALSE(lr.UpPointer.OnGetVisible());
    EXPECT_EQ(lr.DownPointer.OnGetVisible(), c.downAtStart);
    // The height of one scrolled line, from integer division of the view's height by its 11 rows.
    const int32_t line = lr.InfoTextIng.OnGetBounds().H() / 11;
    ASSERT_EQ(line, 29);
    for (const std::string& step : c.steps) {
        std::istringstream in(step);
        std::string key, lines, arrows;
        std::getline(in, key, ':');
        std::getline(in, lines, ':');
        // When nothing follows the second colon, as in "Down:0:", this read leaves the string
        // empty, and neither arrow is expected.
        std::getline(in, arrows);
        Press(key);
        SCOPED_TRACE(step);
        EXPECT_EQ(lr.ScrolledLines, std::stoi(lines));
        // The offset is negative because the text moves up: 11 lines scrolled give -319.
        EXPECT_EQ(lr.InfoTextIng.OnGetScrollOffset().Y, -line * std::stoi(lines));
        EXPECT_EQ(lr.UpPointer.OnGetVisible(), arrows.find('u') != std::string::npos);
        EXPECT_EQ(lr.DownPointer.OnGetVisible(), arrows.find('d') != std::string::npos);
    }
    EXPECT_EQ(Top(), &view) << "no key left the view";
}

std::vector<std::string> Downs(int n, int rows)
{
    std::vector<std::string> steps;
    for (int i = 1; i <= n; ++i)
        steps.push_back("Down:" + std::to_string(std::min(i, rows - 11)) + (i < rows - 11 ? ":ud" : ":u"));
    return steps;
}

// The short tickets sit around the limit: 13 rows leave two lines to scroll, so a page key moves
// only two; 12 leave one; 11 leave none, and neither arrow ever shows.
INSTANTIATE_TEST_SUITE_P(
    Tickets, TicketScroll,
    ::testing::Values(
        ScrollCase{"ThirtyRowsByPage",
                   30,
                   {"Right:11:ud", "Right:19:u", "Right:19:u", "Left:8:ud", "Left:0:d", "Left:0:d", "Up:0:d"},
                   true},
        ScrollCase{"ThirtyRowsByLine", 30, Downs(21, 30), true},
        ScrollCase{"ThirteenRowsScrollTwice", 13, {"Right:2:u", "Down:2:u", "Up:1:ud", "Down:2:u", "Left:0:d"}, true},
        ScrollCase{"TwelveRowsScrollOnce", 12, {"Down:1:u", "Down:1:u", "Up:0:d"}, true},
        ScrollCase{"ElevenRowsNeverScroll", 11, {"Right:0:", "Down:0:", "Left:0:"}, false}),
    [](const auto& param) { return std::string(param.param.name); });

// Scrolling moves by a fixed step of 29 pixels, while the rows have the height of the font. A
// difference of one pixel would add up to 19 at the end and could push the last row out of the
// view, which the line counts alone would not reveal.
TEST_F(TicketView, ScrolledToTheEndTheLastRowIsWholeInTheView)
{
    BootReady();
    StoreTicket(TicketOfRows(30), 4);
    SaleNumberSelectQR& view = Open();
    Press("Right");
    Press("Right");
    ASSERT_EQ(view.LR.ScrolledLines, 19);
    Views::Text& text = view.LR.InfoTextIng;
    const XRect bounds = text.OnGetBounds();
    // The content area moves with the scroll offset, so its lower edge is the lower edge of the
    // last row.
    const XRect content = text.GetContentArea();
    EXPECT_LE(content.Point2.Y, bounds.Point2.Y) << "the last row ends inside the view";
    const int32_t rowHeight = content.H() / 30;
    EXPECT_GE(content.Point2.Y - rowHeight, bounds.Point1.Y) << "and begins inside it";
}

// ---- No ticket ----

TEST_F(TicketView, WithoutAStoredTicketTheViewSaysSoOffersNoPrintAndOkDoesNothing)
{
    BootReady();
    // The file exists here, but sale number 0 alone means that there is no ticket; the file's text
    // must not appear.
    StoreTicket("Sale 0\n***", 0);
    SaleNumberSelectQR& view = Open();
    LRScreens::LRSaleNumberSelectQR& lr = view.LR;
    EXPECT_EQ(Utf8(lr.InfoTextIng.OnGetString()), Text(QVRStringsNoTicketStored));
    EXPECT_EQ(lr.InfoTextIng.OnGetBounds(), (XRect{210, 90, 645, 418}));
    EXPECT_TRUE(lr.VerticalList.OnGetBounds().IsEmpty());
    const Looks looks = LooksOf(view);
    EXPECT_FALSE(looks.code || looks.frame || looks.instructions || looks.up || looks.down);
    // Activation ran the security observer: Print stays away.
    EXPECT_FALSE(lr.PrintQR.OnGetVisible());
    EXPECT_FALSE(lr.PrintTicketLine6.OnGetVisible());
    EXPECT_FALSE(lr.PrintTicketButton4.OnGetVisible());
    EXPECT_TRUE(lr.OkayButtonQR.OnGetVisible());
    // Printing always leaves a trace in the status text or opens a dialog, so the text is kept to
    // compare with after the key.
    const std::string status = StatusText();
    Press("F1");
    EXPECT_EQ(StatusText(), status) << "nothing was sent to the printer";
    Press("Ok");
    // The stack runs from the bottom up: the ready screen first, the top screen last.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "SaleNumberSelectQR"}));
    Press("F5");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
}

TEST_F(TicketView, TheLookUpsF5KeepsThePrintKeysBackgroundWithoutATicket)
{
    BootReady();
    StoreTicket("Sale 0\n***", 0);
    // The same missing ticket as in the case before, but opened with clearPrint false: the key's
    // background and its label stay, and only the label's visibility is taken away.
    SaleNumberSelectQR& view = Open(QVRStringsNoTicketChosen, false);
    EXPECT_EQ(Utf8(view.LR.InfoTextIng.OnGetString()), Text(QVRStringsNoTicketChosen));
    EXPECT_TRUE(view.LR.PrintTicketButton4.OnGetVisible());
    EXPECT_EQ(Utf8(view.LR.PrintQR.OnGetString()), Text(QVRStringsPrintButton));
    EXPECT_FALSE(view.LR.PrintQR.OnGetVisible());
}

// ---- Keys ----

TEST_F(TicketView, PrintSendsTheReprintAndSaysSoOrShowsTheRefusal)
{
    BootReady();
    StoreTicket("Sale 9\n***", 9);
    SaleNumberSelectQR& view = Open();
    ASSERT_TRUE(view.LR.PrintQR.OnGetVisible());
    Press("F1");
    EXPECT_EQ(StatusText(), Text(QVRStringsStatusPrintCmdSent)) << "no printer: nothing queued, still sent";
    EXPECT_EQ(Top(), &view);

    // A printer connected but without its driver: the error dialog of 100
    // over the view.
    device->OnSetDeliveryStatusText(u"");
    {
        std::lock_guard lock(DBmutex);
        PrinterConnected = true;
    }
    PRNInstalled = false;
    Press("F1");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "SaleNumberSelectQR", "ErrorScreen"}));
    auto* error = EwCastObject<Application::ErrorScreen>(Top());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->rc, 100);
    EXPECT_NE(StatusText(), Text(QVRStringsStatusPrintCmdSent));
    {
        // The flag is a global that outlives the case, so it is put back for the cases that
        // follow.
        std::lock_guard lock(DBmutex);
        PrinterConnected = false;
    }
}

TEST_F(TicketView, ThePrintKeyTakesThePressedLookAndGivesItBack)
{
    BootReady();
    StoreTicket("Sale 9\n***", 9);
    SaleNumberSelectQR& view = Open();
    // The key tried here is F5, whose label is the OkayButtonQR; F1 is not pressed.
    const XRect before = view.LR.OkayButtonQR.OnGetBounds();
    // Press and release are sent apart, because the pressed look, a shift of 5 pixels to the
    // right, exists only between them and the key acts on its release.
    harness->Key(CoreKeyCodeF5, true);
    harness->RunPasses(1);
    EXPECT_EQ(view.LR.OkayButtonQR.OnGetBounds().Point1.X, before.Point1.X + 5);
    // F5's release closes the view; held here, it is still there to be
    // looked at.
    const XPtr<SaleNumberSelectQR> held(&view);
    harness->Key(CoreKeyCodeF5, false);
    harness->RunPasses(3);
    EXPECT_EQ(view.LR.OkayButtonQR.OnGetBounds(), before);
    EXPECT_FALSE(ViewOpen()) << "F5 closed the view";
}

// ---- Observers ----

TEST_F(TicketView, AHostStartOutsideCalibrationReturnsHome)
{
    BootReady();
    StoreTicket("Sale 9\n***", 9);
    (void)Open();
    // Active without the calibration bit: the view must be gone from the whole stack, not merely
    // covered.
    SetDeliveryStatus(REG_DELIVERY_ACTIVE);
    EXPECT_FALSE(ViewOpen()) << ::testing::PrintToString(Stack());
}

TEST_F(TicketView, CalibrationModeClosesTheViewRightAfterItsActivation)
{
    BootReady();
    StoreTicket("Sale 9\n***", 9);
    SetDeliveryStatus(REG_CALIBRATION_MODE);
    // Called directly instead of through Open, which expects to find the view on top after its
    // passes; here the view has closed itself by then.
    Screens::Tickets::OpenViewOnCurrentTicket(EwGetVariantOfString(QVRStringsNoTicketStored), true);
    harness->RunPasses(3);
    EXPECT_FALSE(ViewOpen()) << ::testing::PrintToString(Stack());
}

TEST_F(TicketView, ACalibrationRunOpensItsScreenOverTheViewAndTheViewStays)
{
    BootReady();
    StoreTicket("Sale 9\n***", 9);
    (void)Open();
    // With both bits set, two reactions meet: calibration mode alone would close the view, and the
    // run opens a screen of its own. The run's screen must win and the view stay beneath it.
    SetDeliveryStatus(REG_CALIBRATION_MODE | REG_DELIVERY_ACTIVE);
    const std::vector<std::string> stack = Stack();
    // Guards the index size - 2 used below.
    ASSERT_GE(stack.size(), 2u);
    EXPECT_EQ(stack.back(), "CalibrationDelivery");
    EXPECT_EQ(stack[stack.size() - 2], "SaleNumberSelectQR") << "the view's pop did not undo the run's screen";
    EXPECT_EQ(StatusText(), Text(QVRStringsCalibDelivActiveStatus));
}

TEST_F(TicketView, TheSecurityObserverShowsTheLockAndFocusingTwiceAttachesOnce)
{
    BootReady();
    StoreTicket("Sale 9\n***", 9);
    SaleNumberSelectQR& view = Open();
    EXPECT_EQ(view.LR.Icons.Security.OnGetBitmap(), &QVRResources::Lock());
    EXPECT_EQ(view.Observers.Count(), 7);
    // Covered and uncovered again: one attachment per observer, so one
    // notification runs the observer once.
    Refocus();
    // A plain screen laid over the view takes the focus away and, once closed, gives it back,
    // which sends the view through its activation again.
    XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0));
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
    harness->RunPasses(2);
    global->CloseModalScreen(cover.get());
    harness->RunPasses(3);
    ASSERT_EQ(Top(), &view);
    // Hidden by hand, so that only the observer, run by the notification below, can bring the key
    // back.
    view.LR.PrintQR.OnSetVisible(false);
    EwNotifyRefObservers(Application::ScreenParts::DeliveryStatusRef());
    harness->RunPasses(2);
    EXPECT_TRUE(view.LR.PrintQR.OnGetVisible()) << "the observer is attached";
}

// ---- Over the database: a chosen sale number ----

class ChosenTicket : public TicketRig {
protected:
    SaleNumberSelectQR* View() { return EwCastObject<SaleNumberSelectQR>(Top()); }
    TicketRig::Ticket Lines(int32_t sale)
    {
        TicketRig::Ticket t;
        // The percent and the tilde in the header make the code's text and the escaped copy
        // differ, so a case can tell which of the two it is looking at.
        t.lines = {"HEADER 50% ~" + std::to_string(sale), "SALE " + std::to_string(sale), "END"};
        return t;
    }
    // Stores one ticket for each number from first to last, both included. The cases seed before
    // they boot.
    void SeedEach(int32_t first, int32_t last)
    {
        for (int32_t s = first; s <= last; ++s)
            Seed(s, s, Lines(s));
    }
};

TEST_F(ChosenTicket, OpeningOnAStoredNumberShowsThatTicketAndMakesItTheDisplayedOne)
{
    SeedEach(1, 6);
    BootReady();
    // The trailing blanks must not keep the number from being found.
    Screens::Tickets::OpenViewOnSaleNumber(u"4          ");
    harness->RunPasses(3);
    SaleNumberSelectQR* view = View();
    ASSERT_NE(view, nullptr) << TopName();
    EXPECT_EQ(device->ActualDisplayedSaleNumber, 4);
    EXPECT_EQ(Record(QVRF_DisplayedSaleNumber), "4");
    EXPECT_NE(Utf8(view->LR.QRCode.Text).find("SALE 4"), std::string::npos) << Utf8(view->LR.QRCode.Text);
    EXPECT_NE(Utf8(view->LR.InfoTextIng.OnGetString()).find("HEADER 50%% %~4"), std::string::npos);
    EXPECT_TRUE(view->LR.RectangleQR.OnGetVisible());
    EXPECT_TRUE(view->LR.PrintQR.OnGetVisible());
    // The row above the text shows the number once the poller has it.
    EXPECT_TRUE(RunUntil([&] {
        // The list may not have a view for the item yet; the cast then gives null and the wait
        // goes on.
        auto* row = EwCastObject<Widgets::LRListItem>(view->LR.VerticalList.GetViewForItem(0));
        return row && row->FieldNum == QVRF_DisplayedSaleNumber
            && Utf8(row->ValueText.OnGetString()).find('4') != std::string::npos;
    })) << harness->DumpTree();
}

TEST_F(ChosenTicket, ANumberNoLongerStoredShowsTheHighestAndOkKeepsTheChoice)
{
    SeedEach(1, 6);
    BootReady();
    // Only 1 to 6 are stored. The register falls back to 6, and its text and record follow, but
    // the device keeps the chosen 9, which the look-up opened by Ok starts from.
    Screens::Tickets::OpenViewOnSaleNumber(u"9");
    harness->RunPasses(3);
    SaleNumberSelectQR* view = View();
    ASSERT_NE(view, nullptr) << TopName();
    EXPECT_NE(Utf8(view->LR.QRCode.Text).find("SALE 6"), std::string::npos);
    EXPECT_EQ(Record(QVRF_DisplayedSaleNumber), "6");
    EXPECT_EQ(device->ActualDisplayedSaleNumber, 9);
    ASSERT_TRUE(harness->RunKeyScript("Ok pass:3"));
    EXPECT_EQ(ClassName(Top()), "TicketLookUp");
    for (const std::string& s : Stack())
        EXPECT_NE(s, "SaleNumberSelectQR") << "Ok replaced the view";
    EXPECT_EQ(device->ActualDisplayedSaleNumber, 9) << "the look-up opens at the chosen number";
}

TEST_F(ChosenTicket, NothingChosenGivesTheNoTicketLayoutAndLeavesTheDisplayedTicket)
{
    SeedEach(1, 3);
    BootReady();
    ASSERT_EQ(MakeCurrent(2), 0);
    Screens::Tickets::OpenViewOnSaleNumber(u"");
    harness->RunPasses(3);
    SaleNumberSelectQR* view = View();
    ASSERT_NE(view, nullptr) << TopName();
    // The device's number and the register's part ways here: the first becomes -2, while the
    // record checked below keeps the 2 that MakeCurrent set.
    EXPECT_EQ(device->ActualDisplayedSaleNumber, -2);
    EXPECT_EQ(Utf8(view->LR.InfoTextIng.OnGetString()), Text(QVRStringsNoTicketChosen));
    EXPECT_FALSE(view->LR.QRCode.OnGetVisible());
    EXPECT_FALSE(view->LR.PrintQR.OnGetVisible());
    EXPECT_EQ(Record(QVRF_DisplayedSaleNumber), "2");
    ASSERT_TRUE(harness->RunKeyScript("Ok pass:3"));
    EXPECT_EQ(Top(), view) << "Ok does nothing without a ticket";
}

}  // namespace
}  // namespace guitest
