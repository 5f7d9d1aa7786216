// The register pages (gui/screens/menus/register_pages.h): the page classes,
// what pages 2 and 5 add to the engine, the ring and the registration.
//
// Page 5's names live in the register as two indexed texts, the start and
// the end prompts, both selected by the prompt index (418): every name read
// writes the index first, so loading the page leaves it at the last prompt
// loaded, and the name editor writes it again, to its own prompt, before it
// shows.
#include "gui/screens/menus/register_pages.h"

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/index_field_edit_screen.h"
#include "gui/global/lr_global.h"
#include "gui/screens/menus/setup_pages.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

using Frame::Pages::Page;

RegisterScreen0::RegisterScreen0()
    : Page(RegisterPageDefinition(0))
{ }

RegisterScreen1::RegisterScreen1()
    : Page(RegisterPageDefinition(1))
{ }

RegisterScreen2::RegisterScreen2()
    : Page(RegisterPageDefinition(2))
{ }

RegisterScreen3::RegisterScreen3()
    : Page(RegisterPageDefinition(3))
{ }

RegisterScreen4::RegisterScreen4()
    : Page(RegisterPageDefinition(4))
{ }

void RegisterRegisterPages()
{
    using Application::ScreenTable::Register;
    namespace No = Application::ScreenNo;
    (void)Register<RegisterScreen0>(No::RegisterScreen0);
    (void)Register<RegisterScreen1>(No::RegisterScreen1);
    (void)Register<RegisterScreen2>(No::RegisterScreen2);
    (void)Register<RegisterScreen3>(No::RegisterScreen3);
    (void)Register<RegisterScreen4>(No::RegisterScreen4);
    for (int page = 0; page < RegisterPages::kPages; ++page)
        Frame::Pages::RegisterDefinition(RegisterPageDefinition(page));
}

}  // namespace Screens

namespace Screens::RegisterPages {

namespace {

// Page 2's rows that follow other rows' fields and the security level.
constexpr int32_t kPriceTargetRow = 9;
constexpr int32_t kPresetRequiredRow = 10;

Widgets::LRListItem* row_view(Page& page, int32_t item)
{
    return EwCastObject<Widgets::LRListItem>(Frame::global().GetCurrentListViewItem(item, &page.LR.VerticalList));
}

// Opens the name editor of prompt `index` of a prompt name field.
void open_prompt_editor(uint16_t field, int32_t index)
{
    Application::LRGlobal& g = Frame::global();
    XPtr<Widgets::IndexFieldEditScreen> editor = EwNewObject<Widgets::IndexFieldEditScreen>();
    editor->FieldNum = field;
    editor->OnSetLineIndexNum(uint8_t(index));
    // The editor's write lands on the prompt the index selects; it selects
    // the prompt again itself before it writes.
    (void)g.SetQVRFieldValue(QVRF_DeliveryPromptIX, EwNewStringInt(editor->LineIndexNum));
    (void)g.LoadNewScreen(g.GetRootScreen(), editor.get());
}

}  // namespace

XPtr<Core::Group> PageBefore(Page& page)
{
    const int index = page.Def().number - kFirstPage;
    return Application::ScreenTable::New(int16_t(kFirstPage + (index + kPages - 1) % kPages));
}

XPtr<Core::Group> PageAfter(Page& page)
{
    const int index = page.Def().number - kFirstPage;
    return Application::ScreenTable::New(int16_t(kFirstPage + (index + 1) % kPages));
}

void PresetRequiredAtFocus(Page& page)
{
    // The presets allowed may have changed while an editor covered the
    // page: every view of the preset-required field renders again, and its
    // row's editable look follows.
    EwNotifyObjObservers(&Frame::device(), QVRF_PresetRequired);
    if (Widgets::LRListItem* row = row_view(page, kPresetRequiredRow))
        row->InvalidateViewState();
}

void PriceTargetAtSecurity(Page& page)
{
    if (Widgets::LRListItem* row = row_view(page, kPriceTargetRow))
        EwPostSignal(EwNewSlot(row, &Widgets::LRListItem::OnSecurityLevelUpdate), &page);
}

void SectionHeading(Page& page, Widgets::LRListItem& row, int32_t item)
{
    const Frame::Pages::Row* def = page.RowAt(item);
    if (!def || def->kind != Frame::Pages::RowKind::Header || !row.IsLabelItem || row.Label.empty())
        return;
    // The title stands as the row's heading, centred, not as a label.
    const XString title = row.Label;
    row.OnSetLabel(XString());
    row.OnSetHeader(title);
}

// A row reads its prompt's name and gives the register back the prompt
// selected before.
XString StartPromptName(int32_t index)
{
    return Frame::global().TextAt(QVRF_DeliveryPromptIX, EwNewStringInt(index), QVRF_DeliveryPromptName);
}

XString EndPromptName(int32_t index)
{
    return Frame::global().TextAt(QVRF_DeliveryPromptIX, EwNewStringInt(index), QVRF_EndDeliveryPromptName);
}

bool PromptOk(Page&, int32_t row)
{
    Application::LRGlobal& g = Frame::global();
    const int32_t start = row - kFirstStartPromptRow;
    const int32_t end = row - kFirstEndPromptRow;
    if (start >= 0 && start < kStartPrompts && g.IsFieldEditable(QVRF_DeliveryPromptName)) {
        open_prompt_editor(QVRF_DeliveryPromptName, start);
        return true;
    }
    if (end >= 0 && end < kEndPrompts && g.IsFieldEditable(QVRF_EndDeliveryPromptName)) {
        open_prompt_editor(QVRF_EndDeliveryPromptName, end);
        return true;
    }
    return false;
}

}  // namespace Screens::RegisterPages
