// The set-up pages on the ready screen's rig: the steps their cases share,
// opening a page through the screen table, the page on top, a row's view,
// label and shown value, the selection, the soft keys, and a field's labels
// and option as the GUI's field object holds them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/bridge/qvr_field.h"
#include "gui/screens/frame/setup_page.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/screens/ready_rig.h"

namespace guitest {

// A kit string as UTF-8.
inline std::string Utf8(const XString& text) { return EwStringToUtf8(text); }
// A text constant in the current language, as UTF-8.
inline std::string Text(const XStringConstant& text) { return Utf8(EwGetVariantOfString(text)); }

// The network ports as the register numbers them, and services they take.
inline constexpr int kBluetoothPort = 5, kFirstWiFiPort = 6, kSecondWiFiPort = 7, kFirstEthernetPort = 8;
inline constexpr int kNoService = 0, kPrinterService = 2, kQVPService = 3, kFtpService = 6;

class PageRig : public ReadyRig {
protected:
    // The rig's own Shown(field) stays in reach beside Shown(page, item).
    using GuiRig::Shown;

    // A screen opened through the screen table over what is on top, and the
    // passes that follow (whatever then comes over it).
    void OpenScreen(int16_t number);
    // A page opened through the screen table over what is on top: the page
    // on top then, as P.
    template <class P = Frame::Pages::Page>
    P& OpenPage(int16_t number)
    {
        OpenScreen(number);
        return TopPage<P>();
    }
    // The page on top as P; throws when another screen is on top.
    template <class P = Frame::Pages::Page>
    P& TopPage()
    {
        auto* page = EwCastObject<P>(Top());
        if (!page)
            throw std::runtime_error("no page of the kind asked for on top but " + TopName());
        return *page;
    }
    // Boots with the ready screen on top: the dialogs the start brings over
    // it (the open seal's main menu) closed again.
    void BootReadyOnTop();
    // A port's service in the records (the port chosen, then its service).
    static void PortService(int port, int service);
    // The editor on top with its entry replaced (a masked one too), then
    // Ok; the passes that follow its close.
    void AnswerEditor(const std::string& text);

    // The view of a list item of a page; throws when there is none.
    static Widgets::LRListItem& RowView(Frame::Pages::Page& page, int32_t item);
    // A row's label.
    static std::string Label(Frame::Pages::Page& page, int32_t item);
    // The value text a row shows.
    static std::string Shown(Frame::Pages::Page& page, int32_t item);
    // The selected list item of a page.
    static int32_t Selected(Frame::Pages::Page& page);
    // A page's heading.
    static std::string Heading(Frame::Pages::Page& page);
    // Whether soft key k (0-4) is shown.
    static bool KeyShown(Frame::Pages::Page& page, int k);
    // Whether line k (0-4) of the soft-key bar is shown.
    static bool BarShown(Frame::Pages::Page& page, int k);

    // The value a row loads once a field's value is set behind the page's
    // back and the page's rows are drawn again (the field keeps the value).
    std::string RowValueWith(Frame::Pages::Page& page, int32_t item, QVRFields::QVRField& field, const XString& value);

    // A field's edit label.
    std::string EditLabel(int32_t field);
    // A field's field label.
    std::string FieldLabel(int32_t field);
    // The text of a list field's option at an index.
    std::string Option(int32_t field, int32_t at);
    // The text of a list field's option that its value now names.
    std::string OptionNow(int32_t field);

    // The field of the editor on top (a list editor's or another's; -1 for
    // none).
    int32_t EditorOnTop();
    // Ok on a row: the field of the editor it opened, which is left open.
    int32_t OkOn(Frame::Pages::Page& page, int32_t item);
    // Closes every screen above a page: it gains the focus again.
    void CloseAbove(Frame::Pages::Page& page);
    // Waits until the page is on top again, after its editors closed.
    void BackOn(Frame::Pages::Page& page);
    // A plain screen over the page while `change` runs, as an editor lies
    // over it; the page then gains the focus again.
    template <class F>
    void WhileCovered(F change)
    {
        XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0x000000));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
        harness->RunPasses(2);
        change();
        global->CloseModalScreen(cover.get());
        harness->RunPasses(4);
    }
};

}  // namespace guitest
