// The ready screen's keys on the rig: F1's caption and what it opens from
// the delivery-setup fields, the road of a delivery start from F5 (the start
// key's colour, line flushing, the customer number, the start prompts, the
// register's refusal), and the line-flush steps of F2 and the flush state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "delivery/printing/printer_driver.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/delivery/sale_number_select_qr.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"
#include "tests/gui/screens/ready_rig.h"

namespace guitest {
namespace {

// Each test puts its starting values into the rig (setup slots, field values or services), boots
// the ready screen and then changes device or record state as the register would. A key press
// follows, and the outcome is read from the screen stack, the open editor, the records and the
// device's status text. Most checks rest on a plain contrast: a stack holding only
// DetailedPumpAndPrint means the key opened nothing. Values meant for the records must be in place
// before the base PrepareRecords runs, and state changed by hand after boot needs a refocus, a
// notification or a status update before the screen is checked.
std::string Utf8(const XString& text) { return EwStringToUtf8(text); }
std::string Text(const XStringConstant& text) { return Utf8(EwGetVariantOfString(text)); }

// Written out here rather than read from the colour resources, so a changed start key colour fails
// these tests until both constants follow.
const XColor kLit = XColor::Rgb(0xFFFF00);
const XColor kGrey = XColor::Rgb(0x323232);

class ReadyKeys : public ReadyRig {
protected:
    // Pump and print on and told, as the poller tells it.
    void PumpAndPrint(bool on)
    {
        // The value is set before the observers are told, since an observer reading it during the
        // notification must find the new one. The passes then let the screen settle before a
        // colour is read.
        device->IsPumpAndPrintActive = on;
        EwNotifyRefObservers(Frame::IsPumpAndPrintActiveRef());
        harness->RunPasses(3);
    }
    XColor StartKey() { return Ready().NLR.StartButton[4].OnGetColor(); }
};

// ---- F1 ----

struct SetupCase {
    const char* name;
    std::vector<std::string> setup;
    int calibratedProducts;
    // The caption: "" empty, "*" Setup Delivery, else the field's short label.
    int32_t captionField;
    // The test looks at captionField == -1 before this flag, so a wizard case must carry another
    // number there; TwoFields uses -2, which is never looked up as a field.
    bool wizard;
    // -1 with wizard false means F1 must leave the ready screen alone on the stack. The test
    // compares with >= 0, so field 0 would count as a real editor field.
    int32_t editorField;
    int32_t editorUnit;
};

class ReadySetupKey : public ReadyKeys, public ::testing::WithParamInterface<SetupCase> {
protected:
    void PrepareRecords() override
    {
        // The slots come from the test parameter and must be filled before the base call, which
        // prepares the records.
        setupSlots = GetParam().setup;
        ReadyRig::PrepareRecords();
    }
};

TEST_P(ReadySetupKey, F1sCaptionAndWhatItOpensFollowTheSetupFields)
{
    const SetupCase& c = GetParam();
    BootReady();
    // The count is set by hand after boot, so the screen is refocused before its caption is read.
    device->NumKFactorProducts = c.calibratedProducts;
    Refocus();
    Screens::DetailedPumpAndPrint& ready = Ready();
    const std::string caption = Utf8(ready.NLR.Button1.OnGetString());
    if (c.captionField == -1) {
        EXPECT_EQ(caption, "");
        EXPECT_FALSE(ready.NLR.Line[0].OnGetVisible());
    } else if (c.wizard) {
        EXPECT_EQ(caption, Text(QVRStringsSetupDeliveryButton));
        EXPECT_TRUE(ready.NLR.Line[0].OnGetVisible());
    } else {
        const QVRFields::QVRField* field = global->GetQVRField(c.captionField);
        // A field without a short label falls back to its full one, so the expectation holds for
        // either kind of field.
        const std::string expected = Utf8(field->ShortFieldLabel.empty() ? field->FieldLabel : field->ShortFieldLabel);
        EXPECT_EQ(caption, expected);
    }
    const std::string productBefore = Record(QVRF_ProductNumber);
    Press("F1");
    if (c.wizard) {
        EXPECT_EQ(TopName(), "DeliverySetupScreen");
        EXPECT_EQ(Record(QVRF_ProductNumber), productBefore) << "nothing is written to the product";
    } else if (c.editorField >= 0) {
        EXPECT_EQ(EditorField(), c.editorField);
        EXPECT_EQ(EditorUnit(), c.editorUnit);
        EXPECT_TRUE(device->SetupPromptsEntered);
        EXPECT_EQ(Utf8(device->DeliveryStatusText), Text(QVRStringsStatusReady));
    } else {
        EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
    }
}

// Two setup fields lead to the wizard. A single one opens its own editor: slot "5" gives the
// caption of field 5 and the editor of field 5 with the volume unit. Product alone with one
// calibrated product leaves F1 without caption or action.
INSTANTIATE_TEST_SUITE_P(SetupFields, ReadySetupKey,
                         ::testing::Values(SetupCase{"TwoFields", {"6", "5"}, 1, -2, true, -1, -1},
                                           SetupCase{"GrossPresetAlone", {"5"}, 1, 5, false, 5, QVRF_VolumeUOM},
                                           SetupCase{"ProductAloneOneCalibrated", {"0"}, 1, -1, false, -1, -1}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- F4: the ticket view ----

class ReadyTicket : public ReadyKeys {
protected:
    // A ticket stored for the printer: its text in the ticket file, the
    // displayed sale number, the print buffer holding it.
    void StoreTicket(const std::string& text, int32_t sale)
    {
        const std::filesystem::path file = records->at("/var/lib/KD7000/general/DTQRCode.txt");
        // An output stream does not create missing directories, so they are made first. Binary
        // mode keeps the "\r\n" of the ticket text as given, which the check of the carriage
        // returns depends on.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        // The sale it shows, as the register's load of a stored sale leaves
        // it (the rig has no sales database to look it up in).
        std::lock_guard lock(DBmutex);
        SystemDataRW.displayedSaleNumber = sale;
        PrinterConnected = true;
        NVSRAM.deliveryTicketStatus = 2;
    }
    XColor TicketKey() { return Ready().NLR.ButtonPT4.OnGetColor(); }
    // Null when another screen is on top, so callers assert the result before reading the view.
    Screens::SaleNumberSelectQR* TicketView() { return EwCastObject<Screens::SaleNumberSelectQR>(Top()); }
};

TEST_F(ReadyTicket, F4ShowsTheStoredTicketEscapedBesideItsCode)
{
    ReadyRig::PrepareRecords();
    BootReady();
    EXPECT_EQ(TicketKey(), EwGetVariantOf(QVRResources::ColorButtonTextDisabled));
    Press("F4");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"})) << "no ticket stored: F4 does nothing";

    StoreTicket("Sale 12\r\n50% off ^~\n***", 12);
    Refocus();
    EXPECT_EQ(TicketKey(), EwGetVariantOf(QVRResources::ColorButtonText));
    Press("F4");
    Screens::SaleNumberSelectQR* view = TicketView();
    ASSERT_NE(view, nullptr) << TopName();
    EXPECT_EQ(view->LR.Command, 59);
    // The code carries the file's text (its carriage returns read as
    // blanks); the text view has the kit's markup characters escaped and the
    // file's three closing marks cut.
    EXPECT_EQ(Utf8(view->LR.QRCode.Text), "Sale 12 \n50% off ^~\n***");
    // Traced: "12\r\n" becomes "12 \n", and each of %, ^ and ~ gets a % in front, so "50% off ^~"
    // turns into "50%% off %^%~". The newline before the closing "***" stays.
    EXPECT_EQ(Utf8(view->LR.InfoTextIng.OnGetString()), "Sale 12 \n50%% off %^%~\n");
    for (Core::View* shown : std::initializer_list<Core::View*>{&view->LR.QRCode, &view->LR.RectangleQR,
                                                                &view->LR.QRInstructions, &view->LR.PrintQR})
        EXPECT_TRUE(shown->OnGetVisible());
    EXPECT_EQ(device->ActualDisplayedSaleNumber, 12);
}

TEST_F(ReadyTicket, WithoutASaleNumberF4ShowsThatThereIsNoTicket)
{
    ReadyRig::PrepareRecords();
    BootReady();
    // Printer and ticket status are set just as for a ticket that can be shown; the sale number 0
    // is what turns the view into the notice.
    StoreTicket("Sale 0\n***", 0);
    Refocus();
    Press("F4");
    Screens::SaleNumberSelectQR* view = TicketView();
    ASSERT_NE(view, nullptr) << TopName();
    EXPECT_EQ(Utf8(view->LR.InfoTextIng.OnGetString()), Text(QVRStringsNoTicketStored));
    for (Core::View* hidden : std::initializer_list<Core::View*>{&view->LR.QRCode, &view->LR.RectangleQR,
                                                                 &view->LR.QRInstructions, &view->LR.PrintQR})
        EXPECT_FALSE(hidden->OnGetVisible());
    EXPECT_EQ(device->ActualDisplayedSaleNumber, 0);
}

// ---- F5: the road of a start ----

TEST_F(ReadyKeys, ATicketOwedToAConnectedPrinterGreysTheStartKeyAndF5DoesNothing)
{
    fields = {{QVRF_TicketRequired, "0"}, {436, "1"}};
    ReadyRig::PrepareRecords();
    BootReady();
    PumpAndPrint(true);
    EXPECT_EQ(StartKey(), kLit);
    {
        // The inner scope releases the mutex before SetDeliveryStatus runs, so nothing called from
        // there can block on a lock this test still holds.
        std::lock_guard lock(DBmutex);
        PrinterConnected = true;
    }
    SetDeliveryStatus(0x4000);
    // The device keeps its own printer flag; this makes sure the global set above has reached it
    // before the key's colour is judged.
    ASSERT_TRUE(device->PrinterConnected);
    EXPECT_EQ(StartKey(), kGrey);
    Press("F5");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
    PumpAndPrint(false);
    EXPECT_EQ(StartKey(), kGrey);
}

TEST_F(ReadyKeys, ARefusedStartOpensOneErrorDialogAndTheResultObserverDetachesItself)
{
    fields = {{436, "1"}};
    ReadyRig::PrepareRecords();
    BootReady();
    PumpAndPrint(true);
    ASSERT_EQ(StartKey(), kLit);
    // Other observers may already be attached to this reference, so the test compares with the
    // count before F5 instead of a fixed number.
    const int32_t before = EwCountRefObservers(Frame::BlackWhiteDelivStatusRef());
    Press("F5");
    // Without a board the register refuses the request itself.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "ErrorScreen"}));
    // The first refusal leaves the result observer attached; it goes only when a result arrives,
    // here code 71 below.
    EXPECT_EQ(EwCountRefObservers(Frame::BlackWhiteDelivStatusRef()), before + 1);
    global->CloseModalScreen(Top());
    harness->RunPasses(2);
    // The second stage's refusal: one dialog with its code.
    device->OnSetBlackWhiteDelivStatus(71);
    harness->RunPasses(3);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "ErrorScreen"}));
    // Only the first ten bytes of the message are searched, so a line break further on in the
    // dumped text does not matter.
    EXPECT_NE(harness->DumpTree().find(Utf8(global->GetErrorStr(71)).substr(0, 10)), std::string::npos);
    EXPECT_EQ(EwCountRefObservers(Frame::BlackWhiteDelivStatusRef()), before);
    global->CloseModalScreen(Top());
    harness->RunPasses(2);
    // A code other than 71, so that an observer still attached would see a changed value and open
    // a second dialog.
    device->OnSetBlackWhiteDelivStatus(72);
    harness->RunPasses(3);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"})) << "one shot";
}

TEST_F(ReadyKeys, UseCustomerIdOpensTheCustomerEditor)
{
    fields = {{436, "1"}, {QVRF_UseCustomerID, "1"}};
    ReadyRig::PrepareRecords();
    BootReady();
    PumpAndPrint(true);
    Press("F5");
    EXPECT_EQ(EditorField(), QVRF_CustomerID);
}

TEST_F(ReadyKeys, AStartPromptOpensThePromptEditor)
{
    // Order matters: the index selects prompt 0, and the name that follows is stored for the
    // selected prompt.
    fields = {{436, "1"}, {QVRF_DeliveryPromptIX, "0"}, {QVRF_DeliveryPromptName, "Order"}};
    ReadyRig::PrepareRecords();
    BootReady();
    PumpAndPrint(true);
    Press("F5");
    EXPECT_EQ(EditorField(), QVRF_DeliveryPrompt);
}

TEST_F(ReadyKeys, TheStartKeyStaysGreyUntilTheRequiredSetupIsEntered)
{
    // Field 436 is "1" in the tests that expect a lit key. Here it is "0" while setup slot "5" has
    // not been entered, and pump and print alone does not light the key.
    fields = {{436, "0"}};
    setupSlots = {"5"};
    ReadyRig::PrepareRecords();
    BootReady();
    PumpAndPrint(true);
    EXPECT_EQ(StartKey(), kGrey);
    Press("F5");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
}

// ---- Line flushing ----

class ReadyLineFlush : public ReadyKeys {
protected:
    void PrepareRecords() override
    {
        // The service entry sets this fixture apart: without it, and without errors, F2 is hidden.
        services = {"16"};
        fields = {{436, "1"}};
        ReadyRig::PrepareRecords();
    }
};

TEST_F(ReadyLineFlush, F2OffersLineClearAsksTheFirstQuestionAndWritesTheFlushState)
{
    BootReady();
    Screens::DetailedPumpAndPrint& ready = Ready();
    SetLineFlushState(1);
    // An active error would change what F2 offers. The message reads the first error code only
    // when the assertion fails, that is, when there is one.
    ASSERT_EQ(device->NumActiveErrors, 0) << Utf8(global->GetErrorStr(device->ActiveErrorCodes[0]));
    // The caption by what the device reports, each time told at once.
    for (const auto& [fieldError, caption] : std::vector<std::pair<bool, std::string>>{
             {false, Text(QVRStringsLineClear)}, {true, Text(QVRStringsErrorHelp)}}) {
        // The loop ends with the field error set, so the F2 press after it takes the error help
        // case.
        device->FieldErrorStatus = fieldError;
        ready.OnDeliveryStatusUpdate(nullptr);
        EXPECT_TRUE(ready.NLR.Button2.OnGetVisible()) << fieldError;
        EXPECT_EQ(Utf8(ready.NLR.Button2.OnGetString()), caption) << fieldError;
    }
    // Line clear, or error help for a field error without an active error:
    // the first line-flush question.
    Press("F2");
    EXPECT_EQ(TopName(), "ConfirmationScreen");
    EXPECT_EQ(Record(QVRF_FlushingState), "2");
}

TEST_F(ReadyKeys, WithoutLineFlushingNorErrorsF2IsHiddenAndDoesNothing)
{
    BootReady();
    Screens::DetailedPumpAndPrint& ready = Ready();
    device->FieldErrorStatus = false;
    ready.OnDeliveryStatusUpdate(nullptr);
    EXPECT_FALSE(ready.NLR.Button2.OnGetVisible());
    EXPECT_FALSE(ready.NLR.Line[1].OnGetVisible());
    // Read before the press, so the test needs no fixed starting state to show that F2 wrote
    // nothing.
    const std::string before = Record(QVRF_FlushingState);
    Press("F2");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
    EXPECT_EQ(Record(QVRF_FlushingState), before);
}

TEST_F(ReadyLineFlush, StartMovesTheFlushOnAndTheEndResetsIt)
{
    BootReady();
    PumpAndPrint(true);
    ASSERT_EQ(StartKey(), kLit);
    SetLineFlushState(4);
    EXPECT_EQ(Utf8(device->DeliveryStatusText), Text(QVRStringsStatusClearance));
    // During a flush F5 steps the state, 4 to 5 here and 10 to 11 below. A start request would
    // have put an ErrorScreen on the stack, as the register refuses it without a board.
    Press("F5");
    EXPECT_EQ(Record(QVRF_FlushingState), "5");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"})) << "no start";
    SetLineFlushState(10);
    Press("F5");
    EXPECT_EQ(Record(QVRF_FlushingState), "11");
    EXPECT_EQ(device->LineFlushState, 11);
    EXPECT_EQ(Utf8(device->DeliveryStatusText), Text(QVRStringsStatusCharge));
    // State 17 ends the flush: the record falls back to 1 without a key press, and both the
    // device's text and the screen's own show idle.
    SetLineFlushState(17);
    EXPECT_EQ(Record(QVRF_FlushingState), "1");
    EXPECT_EQ(Utf8(device->DeliveryStatusText), Text(QVRStringsStatusIdle));
    EXPECT_EQ(Utf8(Ready().NLR.StatusText.OnGetString()), Text(QVRStringsStatusIdle));
}

}  // namespace
}  // namespace guitest
