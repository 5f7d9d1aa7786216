// The all-errors list on the rig (gui_rig.h), over the register's own field
// layer and records: its entries (active codes in order, fields in error, the damaged-
// records note), the scroll bar by the number of rows, scrolling and the
// keys dropped while it moves, and its keys: Ok, Clear and Diagnostics.
#include "fields/field_numbers.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/dialogs/all_errors_screen.h"
#include "gui/dialogs/dialogs.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/dialog_views.h"
#include "tests/gui/global/error_dialogs_rig.h"

#include <algorithm>
#include <map>
#include <set>

namespace guitest {
namespace {

class AllErrors : public DialogRig {
protected:
    XPtr<Application::AllErrorsScreen> Open()
    {
        XPtr<Application::AllErrorsScreen> screen = EwNewObject<Application::AllErrorsScreen>();
        (void)global->LoadNewScreen(global->GetRootScreen(), screen.get());
        harness->RunPasses(2);
        return screen;
    }
    std::string Entry(uint16_t code)
    {
        return EwStringToUtf8(global->GetErrorStr(code)) + "\n" + EwStringToUtf8(global->GetErrorStrHelp(code))
            + "\n\n";
    }
    // With no I/O board on line the register cannot read the board's own
    // fields: the poller leaves each as "Error 210". These are the only
    // register fields that fail on cleared records (the sensor boards'
    // fields are exempt while there is no sensor board).
    void ExpectBoardFieldsInError()
    {
        Poll();
        for (uint16_t n : kBoardFields) {
            uint8_t rc = 0;
            (void)Record(n, &rc);
            ASSERT_EQ(rc, kBoardOffLine) << "field " << n;
            ASSERT_EQ(global->GetQVRField(n)->FieldValue, u"Error " + EwNewStringUInt(kBoardOffLine)) << n;
        }
    }
    std::string FieldEntry(int32_t n, uint16_t code)
    {
        return "- " + EwStringToUtf8(EwStringToUpper(global->GetQVRField(n)->FieldLabel)) + " (field "
            + std::to_string(n) + "): " + Entry(code);
    }
    // The I/O board attached before the first load: every field reads well.
    void BootWithTheBoard()
    {
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        Boot();
        Poll();
    }
    static constexpr uint8_t kBoardOffLine = 210;
    // SupplyVoltage, IOBoardUID, IOBoardVersion, IOBoardHardwareRev.
    static constexpr uint16_t kBoardFields[] = {68, 257, 283, 356};
};

TEST_F(AllErrors, ListsActiveCodesThenFieldsInError)
{
    Boot();
    for (uint16_t code : {251, 33, 250})
        global->AddToCurrentErrors(code);
    device->SkipErrorFlags[250] = true;  // dismissed before
    ExpectBoardFieldsInError();
    global->GetQVRField(QVRF_Residual)->OnSetFieldValue(u"Errors: none");  // the plural word is no error
    XPtr<Application::AllErrorsScreen> screen = Open();
    EXPECT_EQ(Application::ScreenNumberOf(screen.get()), 1);
    EXPECT_EQ(TextOf(*screen, "InfoText"),
              Entry(251) + Entry(33) + FieldEntry(68, kBoardOffLine) + FieldEntry(257, kBoardOffLine)
                  + FieldEntry(283, kBoardOffLine) + FieldEntry(356, kBoardOffLine));
    EXPECT_EQ(TextOf(*screen, "Title"), "ERROR HELP");
    KeepPicture(*harness, "all_errors");

    // A new status text rebuilds it; a field dismissed before is left out.
    global->GetQVRField(QVRF_IOBoardVersion)->OnSetSkipErrorFlag(true);
    device->OnSetDeliveryStatusText(u"Idle");
    harness->RunPasses(2);
    EXPECT_EQ(TextOf(*screen, "InfoText"),
              Entry(251) + Entry(33) + FieldEntry(68, kBoardOffLine) + FieldEntry(257, kBoardOffLine)
                  + FieldEntry(356, kBoardOffLine));

    // Damaged records (found by the first load; the poller keeps checking).
    DamageARecord();
    device->OnSetIsMemoryCorrupt(EWParameterBlockCRCErrors());
    ASSERT_TRUE(device->IsMemoryCorrupt);
    device->OnSetDeliveryStatusText(u"Error");
    harness->RunPasses(2);
    // The note, and no field is looked at.
    EXPECT_EQ(TextOf(*screen, "InfoText"), Entry(251) + Entry(33) + Utf8(QVRStringsMemoryCorruptInfo));
}

TEST_F(AllErrors, AnEmptyListClosesItself)
{
    BootWithTheBoard();
    XPtr<Application::AllErrorsScreen> screen = Open();
    harness->RunPasses(1);
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
}

TEST_F(AllErrors, MoreThanFourteenRowsScroll)
{
    // No field in error: the one entry makes the rows.
    BootWithTheBoard();
    global->AddToCurrentErrors(7);
    // One entry of n message rows: find the texts of 14 and 15 rows.
    XPtr<Application::AllErrorsScreen> screen = Open();
    std::map<int32_t, XString> byRows;
    XString message = u"row";
    for (int n = 1; n < 20; ++n, message += u"\nrow") {
        screen->InfoText.OnSetString(message + u"\n" + global->GetErrorStrHelp(7) + u"\n\n");
        byRows[screen->InfoText.GetNoOfRows()] = message;
    }
    ASSERT_TRUE(byRows.count(14) && byRows.count(15));

    global->ErrorStrings[7] = byRows[14];
    device->OnSetDeliveryStatusText(u"a");
    harness->RunPasses(2);
    ASSERT_EQ(screen->InfoText.GetNoOfRows(), 14);
    EXPECT_FALSE(screen->ScrollBar.OnGetVisible());
    harness->RunKeyScript("Down Up");
    EXPECT_FALSE(harness->Root().IsAnimating());
    EXPECT_EQ(screen->InfoText.OnGetScrollOffset(), XPoint(0, 0));

    global->ErrorStrings[7] = byRows[15];
    device->OnSetDeliveryStatusText(u"b");
    harness->RunPasses(2);
    ASSERT_EQ(screen->InfoText.GetNoOfRows(), 15);
    EXPECT_TRUE(screen->ScrollBar.OnGetVisible());
    // Up at the top does not move.
    harness->RunKeyScript("Up");
    EXPECT_FALSE(harness->Root().IsAnimating());
    // Down moves to the end, which is less than one step away; Ok pressed
    // while the text moves is dropped.
    const XRect view = screen->InfoText.OnGetBounds();
    const int32_t toEnd = screen->InfoText.GetContentArea().Point2.Y - view.Point2.Y;
    ASSERT_GT(toEnd, 0);
    ASSERT_LT(toEnd, 40);
    harness->RunKeyScript("+Down");
    EXPECT_TRUE(harness->Root().IsAnimating());
    harness->RunKeyScript("-Down Ok");
    ASSERT_TRUE(RunUntil([&] { return !harness->Root().IsAnimating(); }, 10));
    EXPECT_EQ(Top(), screen.get());
    EXPECT_EQ(screen->InfoText.OnGetScrollOffset(), XPoint(0, -toEnd));
    KeepPicture(*harness, "all_errors_15_rows_at_end");
    // The bar: the view's share of the text, at the end.
    const XRect bar = screen->ScrollBar.OnGetBounds();
    EXPECT_EQ(bar.Point1.X, view.Point2.X + 10);
    EXPECT_EQ(bar.Point2.Y, view.Point2.Y);
    EXPECT_GT(bar.Point1.Y, view.Point1.Y);
    harness->RunKeyScript("Down");
    EXPECT_FALSE(harness->Root().IsAnimating());
    // Back to the top; Ok then closes.
    harness->RunKeyScript("Up");
    ASSERT_TRUE(RunUntil([&] { return !harness->Root().IsAnimating(); }, 10));
    EXPECT_EQ(screen->InfoText.OnGetScrollOffset(), XPoint(0, 0));
    harness->RunKeyScript("Ok pass:1");
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
}

TEST_F(AllErrors, ClosingWhileTheTextMovesGivesTheKeysBack)
{
    Boot();
    global->ErrorStrings[7] = u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20";
    global->AddToCurrentErrors(7);
    XPtr<Application::AllErrorsScreen> screen = Open();
    harness->RunKeyScript("+Down");
    ASSERT_TRUE(harness->Root().IsAnimating());
    (void)global->PopAllModalDialogs();
    EXPECT_FALSE(harness->Root().IsAnimating());
    harness->RunKeyScript("-Down pass:4");
    EXPECT_FALSE(harness->Root().IsAnimating());
}

TEST_F(AllErrors, ClearDismissesEveryCodeAndField)
{
    Boot();
    global->AddToCurrentErrors(33);
    ExpectBoardFieldsInError();
    XPtr<Application::AllErrorsScreen> screen = Open();
    ASSERT_EQ(Top(), screen.get());
    harness->RunKeyScript("F3 pass:1");
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
    EXPECT_EQ(device->NumActiveErrors, 0);
    // Every code is dismissed, but for those of the register-state word:
    // the ready screen, back on top, has the poller take the whole state
    // again, and a condition found gone forgets its dismissal.
    const std::set<uint16_t> stateWordCodes = {247, 248, 249, 293, 296, 297, 298};
    for (uint16_t code = 0; code < device->SkipErrorFlags.size(); ++code)
        EXPECT_TRUE(device->SkipErrorFlags[code] || stateWordCodes.count(code)) << code;
    EXPECT_TRUE(device->SkipErrorFlags[33]);
    for (uint16_t n : kBoardFields)
        EXPECT_TRUE(global->GetQVRField(n)->SkipErrorFlag) << n;
    // The same errors again: nothing left to list.
    global->AddToCurrentErrors(33);
    screen = Open();
    harness->RunPasses(1);
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
}

TEST_F(AllErrors, DiagnosticsReplaceEveryDialogUnlessADPShutdownIsInEffect)
{
    Boot();
    global->AddToCurrentErrors(33);
    (void)global->LoadNewScreen(global->GetRootScreen(), EwNewObject<Application::ErrorScreen>().get());
    XPtr<Application::AllErrorsScreen> screen = Open();
    harness->RunKeyScript("F1");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "DiagScreen0"}));

    (void)global->PopAllModalDialogs();
    device->dPShutdownInEffect = true;
    screen = Open();
    EXPECT_FALSE(Shown(*screen, "Button1"));
    EXPECT_FALSE(Shown(*screen, "Line6"));
    harness->RunKeyScript("F1 pass:1");
    EXPECT_EQ(Top(), screen.get());
    harness->RunKeyScript("F5 pass:1");
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
}

}  // namespace
}  // namespace guitest
