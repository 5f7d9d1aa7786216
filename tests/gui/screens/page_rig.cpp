/*
 * Drives a set-up page from a test: it opens the page, reads its list and soft keys through the
 * page's LR member, and answers the editors it opens. Views are looked up anew at each read, so a
 * reader sees the rows as the last passes left them. Steps that change something run GUI passes
 * before they return, except PortService, which writes records alone.
 */
#include "tests/gui/screens/page_rig.h"

#include "fields/field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/editors/field_list_screen.h"

namespace guitest {

using Frame::Pages::Page;

void PageRig::OpenScreen(int16_t number)
{
    XPtr<Core::Group> screen = Application::ScreenTable::New(number);
    // A failed assertion returns from this function alone; OpenPage still goes on to TopPage,
    // which throws if the wrong screen is on top.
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
    // The field is set without the page being told, so its rows are marked for loading here. Items
    // from 16 up are not marked.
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
    // The value is the option's index as text: "2" names ListItems[2].
    return Utf8(f->ListItems[global->StringToInt32(f->FieldValue)]);
}

int32_t PageRig::EditorOnTop()
{
    // EditorField does not know the list editor and would give -1 for it, so that kind is tried
    // first.
    if (auto* list = EwCastObject<Widgets::FieldListScreen>(TopScreenGroup()))
        return list->QVRField ? list->QVRField->FieldNum : -1;
    return EditorField();
}

void PageRig::CloseAbove(Page& page)
{
    // The last screen on the stack is never closed, so a page that is not on the stack costs the
    // screens above the bottom one but does not empty it.
    while (Top() && Top() != &page && Stack().size() > 1)
        global->CloseModalScreen(Top());
    harness->RunPasses(3);
}

void PageRig::BackOn(Page& page)
{
    ASSERT_TRUE(RunUntil([&] { return Top() == &page; }, 400)) << TopName();
    harness->RunPasses(3);
}

int32_t PageRig::OkOn(Frame::Pages::Page& page, int32_t item)
{
    page.LR.VerticalList.OnSetSelectedItem(item);
    Press("Ok");
    return EditorOnTop();
}

void PageRig::PortService(int port, int service)
{
    // The service is written to the port selected just before, so the order matters: (8, 2)
    // selects port 8, then gives it service 2. Port 8 stays selected.
    ASSERT_EQ(SetRecord(QVRF_PortNumber, std::to_string(port)), 0) << port;
    ASSERT_EQ(SetRecord(QVRF_Service, std::to_string(service)), 0) << port << " := " << service;
}

void PageRig::AnswerEditor(const std::string& text)
{
    auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
    ASSERT_NE(editor, nullptr) << TopName();
    // A masked entry is held in Password, so the text goes there instead of through the string
    // setter.
    if (editor->FieldValue.IsPassword)
        editor->FieldValue.Password = EwNewStringUtf8(text);
    else
        editor->FieldValue.OnSetString(EwNewStringUtf8(text));
    Press("Ok");
    harness->RunPasses(4);
}

}  // namespace guitest
