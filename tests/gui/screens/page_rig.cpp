#include "tests/gui/screens/page_rig.h"

#include <algorithm>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/editors/field_list_screen.h"
#include "tests/gui/editors/drop_down_probe.h"

namespace guitest {

using Frame::Pages::Page;

void PageRig::OpenScreen(int16_t number)
{
    XPtr<Core::Group> screen = Application::ScreenTable::New(number);
    ASSERT_NE(screen, nullptr) << number;
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get())) << number;
    harness->RunPasses(4);
}

void PageRig::BootReadyOnTop()
{
    BootReady();
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);
}

Widgets::LRListItem& PageRig::RowView(Page& page, int32_t item)
{
    auto* row = EwCastObject<Widgets::LRListItem>(page.LR.VerticalList.GetViewForItem(item));
    if (!row)
        throw std::runtime_error("no row view " + std::to_string(item));
    return *row;
}

std::string PageRig::Label(Page& page, int32_t item) { return Utf8(RowView(page, item).Label); }

std::string PageRig::Shown(Page& page, int32_t item) { return Utf8(RowView(page, item).ValueText.OnGetString()); }

int32_t PageRig::Selected(Page& page) { return page.LR.VerticalList.OnGetSelectedItem(); }

std::string PageRig::Heading(Page& page) { return Utf8(page.LR.Heading.OnGetString()); }

bool PageRig::KeyShown(Page& page, int k) { return page.LR.Buttons[size_t(k)].OnGetVisible(); }

bool PageRig::BarShown(Page& page, int k) { return page.LR.Lines[size_t(k)].OnGetVisible(); }

std::string PageRig::RowValueWith(Page& page, int32_t item, QVRFields::QVRField& field, const XString& value)
{
    field.OnSetFieldValue(value);
    page.LR.VerticalList.InvalidateItems(0, 15);
    harness->RunPasses(3);
    return Utf8(RowView(page, item).Value);
}

std::string PageRig::EditLabel(int32_t field) { return Utf8(global->GetQVRField(field)->EditLabel); }

std::string PageRig::FieldLabel(int32_t field) { return Utf8(global->GetQVRField(field)->FieldLabel); }

std::string PageRig::Option(int32_t field, int32_t at) { return Utf8(global->GetQVRField(field)->ListItems[at]); }

std::string PageRig::OptionNow(int32_t field)
{
    QVRFields::QVRField* f = global->GetQVRField(field);
    return Utf8(f->ListItems[global->StringToInt32(f->FieldValue)]);
}

int32_t PageRig::EditorOnTop()
{
    if (auto* list = EwCastObject<Widgets::FieldListScreen>(TopScreenGroup()))
        return list->QVRField ? list->QVRField->FieldNum : -1;
    return EditorField();
}

int32_t PageRig::OkOn(Frame::Pages::Page& page, int32_t item)
{
    page.LR.VerticalList.OnSetSelectedItem(item);
    Press("Ok");
    return EditorOnTop();
}

std::vector<std::string> PageRig::Options()
{
    EXPECT_TRUE(RunUntil([&] { return ListSettled(harness->Root()); }, 40));
    auto* editor = EwCastObject<Widgets::FieldListScreen>(TopScreenGroup());
    return editor ? PageTexts(editor->DDTestPage) : std::vector<std::string>{};
}

void PageRig::PortService(int port, int service)
{
    ASSERT_EQ(SetRecord(QVRF_PortNumber, std::to_string(port)), 0) << port;
    ASSERT_EQ(SetRecord(QVRF_Service, std::to_string(service)), 0) << port << " := " << service;
}

void PageRig::AnswerEditor(const std::string& text)
{
    auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
    ASSERT_NE(editor, nullptr) << TopName();
    if (editor->FieldValue.IsPassword)
        editor->FieldValue.Password = EwNewStringUtf8(text);
    else
        editor->FieldValue.OnSetString(EwNewStringUtf8(text));
    Press("Ok");
    harness->RunPasses(4);
}

void PageRig::SealAndKeyLevel(int8_t to)
{
    ASSERT_EQ(SetRecord(QVRF_UserSecurity, to == 2 ? "1" : "0"), 0);
    SetBoardWords([to](auto& w) {
        w.registerState =
            to == 3 ? (w.registerState | REG_CALIBRATION_MODE) : (w.registerState & ~REG_CALIBRATION_MODE);
    });
    ASSERT_TRUE(RunUntil([&] {
        Poll();
        return device->SystemSecurity == to;
    })) << int(device->SystemSecurity);
    harness->RunPasses(3);
}

void PageRig::ListKey(const std::string& key)
{
    ASSERT_TRUE(RunUntil([&] { return ListSettled(harness->Root()); }, 40)) << key;
    ASSERT_TRUE(harness->RunKeyScript(key + " pass:2")) << key;
}

void PageRig::Choose(const std::string& text)
{
    auto* editor = EwCastObject<Widgets::FieldListScreen>(TopScreenGroup());
    ASSERT_NE(editor, nullptr) << TopName();
    const std::vector<std::string> offered = Options();
    const auto at = std::find(offered.begin(), offered.end(), text);
    ASSERT_NE(at, offered.end()) << text << " is not offered";
    const int32_t position = int32_t(at - offered.begin());
    ASSERT_NE(editor->DDTestPage.DropDownList.List, nullptr);
    Widgets::DDItemList& list = *editor->DDTestPage.DropDownList.List;
    for (int i = 0; i < 16 && list.OnGetSelectedItem() != position; ++i)
        ListKey(list.OnGetSelectedItem() < position ? "Down" : "Up");
    ASSERT_EQ(list.OnGetSelectedItem(), position);
    ListKey("Ok");
    ASSERT_TRUE(harness->RunKeyScript("wait:300 pass:3"));
    ASSERT_TRUE(RunUntil([&] { return ListSettled(harness->Root()); }, 40));
}

}  // namespace guitest
