// The long-list editor (screen 29): a list-selection editor whose drop-down
// list spans the whole width of the screen, for option lists with long entry
// texts (the host link's effect 351, the profile 32746, and the services of
// the analog ports 32806 and 32808). Also the frame it shares with the
// product-list editor (field_medium_list_screen.h).
//
// States (the Arrow's bitmap records the first two, as the editors test it):
// - list open (down arrow): the open list is a modal group of its own and has
//   the keys; the editor has lost the focus and its watches are let go;
// - information page (up arrow): the list is closed, the descriptions show,
//   Up and Down scroll the field's description, F1 or Ok return to the list;
// - list closed without the page (after F2-F4 in the list): any key but Ok,
//   F1 and F5 opens it again;
// - closing: CloseDialogTimer runs 250 ms, then CloseDialog removes the
//   editor.
// Applying a choice takes two stages. Ok in the open list first runs the
// editor's key release with the position confirmed before (it writes only a
// changed position), then closes the list, which copies the highlighted row
// into the page's SelectedItem and runs DropDownListClose: that stage writes
// the row chosen (always, even when it is the preselected one). A write that
// fails shows its error and keeps the editor open.
#pragma once

#include <cstdint>

#include "gui/editors/dd_pages.h"
#include "gui/editors/description_scroll.h"
#include "gui/editors/drop_down.h"
#include "gui/editors/write_error_line.h"
#include "gui/global/field_views.h"
#include "gui/kit/kit.h"
#include "gui/parts/screen_parts.h"
#include "gui/widgets/qvr_text_field.h"

namespace QVRFields {
class QVRField;
}

namespace Widgets {

// The screen, soft keys, information page, scrolling, watches and closing of
// the long-list and product-list editors. The views are set up here in the
// long-list editor's layout; each editor moves what it places differently
// and adds the views in its own order.
class ListEditorFrame : public Core::Group,
                        public Application::FieldEditorView,
                        public ListEditorOwner,
                        public Application::LanguageTexts {
public:
    ListEditorFrame();
    ~ListEditorFrame() override;

    // After a language change: the field bound again (OnSetQVRField), so
    // that its title, value lines, description and choices, with the row
    // of its value preselected, are those of the new language; an open list
    // shows the new choices, and a refused write's error line is worded
    // anew.
    void ReapplyTexts() override;

    // Neither text is used by the list editors.
    void OnSetInfoToShow(const XString& info) override;
    void OnSetUnitOfMeasureField(int32_t fieldNum) override;

    Core::KeyPressHandler& ListKeyHandler() override { return KeyHandler; }

    // Press feedback of the F1 and F5 captions; Up and Down scroll the
    // description while its scroll bar shows.
    void onKeyPress(XObject* sender);
    void onFinishScrollEffect(XObject* sender);
    // The description's update slot: places the scroll bar, shown only while
    // the text is taller than its box.
    void onUpdate(XObject* sender);
    // Closes every modal screen down to the ready screen when the register
    // reports a delivery the GUI has not taken note of.
    void OnDeliveryUpdate(XObject* sender);
    // The security watch: the editor closes, its list with it, when the
    // level has moved into or out of level 3 since it was built.
    void OnSecurityLevelUpdate(XObject* sender);
    // The close timer's trigger.
    void CloseDialog(XObject* sender);

    QVRFields::QVRField* QVRField = nullptr;
    Core::KeyPressHandler KeyHandler{this};
    Views::Rectangle Rectangle2;
    Views::Rectangle BlueRectangle;
    Views::AttributedText FieldDescription;
    QVRTextField FieldLabel;
    Views::Image Image;
    Views::Rectangle Rectangle5;
    Views::Rectangle StartButton4;
    Views::Rectangle StartButton3;
    Views::Rectangle StartButton1;
    QVRTextField Button1;
    Views::Rectangle StartButton2;
    Views::Line Line4;
    Views::Rectangle StartButton5;
    QVRTextField Button5;
    Views::Line Line3;
    Views::Image Arrow;
    Views::Border Border;
    Views::Text FieldLabel1;
    Views::Text FieldLabel2;
    Views::Image Image1;
    Views::Image Image2;
    XPtr<Views::AttrSet> AttrSet;
    Views::AttributedText FieldValueDescription;
    Views::Rectangle ScrollBar;
    Effects::PointEffect ScrollEffect;
    QVRTextField ErrorMessage;
    Core::Timer CloseDialogTimer;
    int32_t PrevSelectedItem = 0;
    XPoint ScrollOffset;
    // The security level when the editor was built (-1 before).
    int8_t Security = -1;
    bool ListActive = false;

protected:
    // The editor's drop-down page.
    virtual ListPage& Page() = 0;

    // The title, the two value lines and the description of a field.
    void BindTexts(const QVRFields::QVRField& field);
    // Shows or hides the information page: the descriptions and the scroll
    // bar against the hints beside the list, the arrow and the F1 caption.
    void ShowInfoPage(bool show);
    // The list again after the information page or a close with F2-F4:
    // opened, the descriptions and the scroll bar hidden, the F1 caption
    // "Info".
    void ReopenList();
    // The selection hints beside the list.
    void ShowHints(bool visible);
    // The error line: cleared, or the error of a refused write.
    void ResetErrorLine();
    void ShowWriteError(uint16_t rc);
    // True while the arrow shows the list open.
    bool ArrowDown() const;
    // True when the security level has moved into or out of level 3 since
    // the editor was built.
    bool SecurityCloses() const;
    // Closes the list (the drop-down's action: the highlighted row is taken)
    // and starts the close timer.
    void CloseWithList();
    // The release of the caption the press moved.
    void ReleaseCaption();
    // The device object's field observers of the bound field.
    void NotifyField(int32_t fieldNum);
    // Any key but Ok, F1 and F5 while neither the list nor the information
    // page shows: the list opens again; with fewer than two rows the arrow
    // points up when asked to.
    void OtherKey(int32_t code, bool upArrowBelowTwoRows);
    // Attaches the watches of a focused editor (the delivery watch, run once
    // soon, and the security watch), or lets them go.
    void WatchWhileFocused(bool focused);
    // True when the editor has just gained the focus; when it has just lost
    // it, its watches are let go.
    bool FocusGained(int32_t state);

    // The set-up steps of a view: name, bounds and look.
    static void SetUpFill(Views::Rectangle& view, const char* name, XRect bounds, XColor colour);
    // A text field bound to no field, as a plain line of text.
    static void SetUpPlainText(QVRTextField& text, const char* name, XRect bounds, Resources::Font& font, XColor colour,
                               int32_t alignment);
    // The device object's delivery status, as its observers see it.
    static XRef DeliveryStatusRef();

private:
    // The caption a press moved, until its release moves it back.
    Application::ScreenParts::PressedLook look_;
    bool focused_ = false;
    DescriptionScroll scroll_;
    WriteErrorLine writeError_{ErrorMessage};
};

class FieldLongListScreen : public ListEditorFrame {
public:
    FieldLongListScreen();
    ~FieldLongListScreen() override;

    void OnSetQVRField(QVRFields::QVRField* field) override;
    void UpdateViewState(int32_t state) override;
    void OnSetListActive(bool value);
    void OnListActive(XObject* sender);
    void onKeyRelease(XObject* sender) override;
    void DropDownListClose(XObject* sender) override;

    DDMediumPage DDTestPage;

protected:
    ListPage& Page() override { return DDTestPage; }

private:
    // The analog service pickers write the port's service.
    bool IsPortServicePicker() const;
    // Ok's first stage: a changed position written to the bound field.
    uint16_t ApplyPosition();
    // The write of a chosen row by the bound field (the second stage).
    uint16_t RouteChoice(int32_t position);
    // True while a failed second stage holds the editor open.
    bool routeFailed_ = false;
};

}  // namespace Widgets
