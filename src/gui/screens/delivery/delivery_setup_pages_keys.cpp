// The keys of the delivery-details pages: End shift, Start and the line
// editors of the ticket pages.
//
// Start closes every screen above the ready screen before it starts, so the
// page that took the key is gone by the time the register answers: the
// ready screen awaits the answer, and a refused start still shows its error.
#include "fields/field_numbers.h"
#include "gui/editors/index_field_edit_screen.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/delivery/delivery_setup_pages.h"

namespace Screens::DeliveryDetails {

namespace {

namespace Support = DeliveryScreens;
using Frame::Pages::Page;

// The message box's end-shift question.
constexpr uint8_t kEndShiftQuestion = 2;
// The rows of the ticket lines: from row 2, twelve header and eight footer
// lines.
constexpr int32_t kFirstLineRow = 2;
constexpr int32_t kHeaderLines = 12;
constexpr int32_t kFooterLines = 8;

// Opens the line editor of line `row` - 2 of an indexed text field, the
// index written to the index field before the editor shows.
bool open_line_editor(int32_t row, int32_t lines, uint16_t textField, int32_t indexField)
{
    Application::LRGlobal& g = Support::global();
    const int32_t line = row - kFirstLineRow;
    if (line < 0 || line >= lines || !g.IsFieldEditable(textField))
        return false;
    XPtr<Widgets::IndexFieldEditScreen> editor = EwNewObject<Widgets::IndexFieldEditScreen>();
    editor->FieldNum = textField;
    editor->OnSetLineIndexNum(uint8_t(line));
    (void)g.SetQVRFieldValue(indexField, EwNewStringInt(editor->LineIndexNum));
    (void)g.LoadNewScreen(g.GetRootScreen(), editor.get());
    return true;
}

}  // namespace

void EndShiftKey(Page&) { Support::OpenConfirmation(kEndShiftQuestion); }

void StartKey(Page& page)
{
    // As on the ready screen, a grey start key starts nothing: the register
    // is not ready for a start, or setup prompts it requires are not entered.
    if (!StartKeyLit(page))
        return;
    (void)Support::global().PopAllModalDialogs();
    Support::StartDelivery(Support::HomeStartResultSlot());
}

bool HeaderLineOk(Page&, int32_t row) { return open_line_editor(row, kHeaderLines, QVRF_TicketHeader, QVRF_HeaderIX); }

bool FooterLineOk(Page&, int32_t row) { return open_line_editor(row, kFooterLines, QVRF_TicketFooter, QVRF_FooterIX); }

// A row reads its line and gives the register back the line selected before.
XString HeaderLine(int32_t index)
{
    return Support::global().TextAt(QVRF_HeaderIX, EwNewStringInt(index), QVRF_TicketHeader);
}

XString FooterLine(int32_t index)
{
    return Support::global().TextAt(QVRF_FooterIX, EwNewStringInt(index), QVRF_TicketFooter);
}

}  // namespace Screens::DeliveryDetails
