// The list-selection editor (screen 28): the modal editor of the option-list
// fields. Its drop-down page offers the field's choices; Ok writes the chosen
// one through the writer that selects the right record first, and may open
// the editor of the next question of a dialogue (a port's service, then its
// line settings; a trigger's activation, then its threshold ...).
//
// The screen, its soft keys, information page, scrolling and error line are
// the list editors' frame (field_long_list_screen.h), placed in this
// editor's own layout. What only this editor does:
// - binding (field_list_screen.cpp): the title (the digital functions name
//   their input or output, the sensor pickers their board), the value lines,
//   and the position preselected in the list, which for several fields is
//   not the plain position of the stored option;
// - confirming and cancelling (field_list_screen_close.cpp): Ok in the open
//   list first runs the key release with the preselected position (a few
//   fields write there), then closes the list, whose close routing writes
//   the highlighted row through the field's writer; a refused write keeps
//   the editor open with its error. F5 writes nothing and puts a port's
//   saved settings back;
// - the follow-ups (field_list_screen_follow_ups.cpp): the editor or
//   calibration page a confirmed choice leads to.
//
// States, as the arrow beside the list head shows the first two:
// - list open (down arrow): the open list is a modal group of its own and
//   takes the keys; the editor has lost the focus and watches nothing;
// - information page (up arrow): Up and Down scroll the description, F1 or
//   Ok return to the list;
// - list closed without the page (F2-F4 in the list, or a refused write):
//   Ok confirms the row the list shows, any other key but F1 and F5 opens
//   the list again;
// - closing: CloseDialogTimer runs 250 ms, then the editor goes.
// While it has the focus the editor watches the security level (a change
// across level 3 closes it) and the delivery state (a delivery start closes
// every modal screen, unless the editor picks the delivery tank).
//
// ListKeyPressed records how the list was last left (Ok 1, F1 26, F5 30).
// The editor clears an Ok or F1 once it has acted on it, so that a later
// close of the list (F2-F4, a watch) is not taken for a confirmation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "gui/editors/choice_sets.h"
#include "gui/editors/dd_pages.h"
#include "gui/editors/field_long_list_screen.h"
#include "gui/kit/kit.h"

namespace QVRFields {
class QVRField;
}

namespace Widgets {

class FieldListScreen : public ListEditorFrame {
public:
    FieldListScreen();
    ~FieldListScreen() override;

    // Binds the editor to a field: title, value lines, description, the
    // page's choices and the preselected position. The object already bound
    // changes nothing.
    void OnSetQVRField(QVRFields::QVRField* field) override;
    // On gaining the focus: the list is opened the first time, the
    // information page toggled when the list was left with F1, and the
    // watches attached; on losing it they are let go.
    void UpdateViewState(int32_t state) override;
    // Requests the list (posts OnListActive when the request changes).
    void OnSetListActive(bool value);
    // Opens the list; with nothing to choose from, closes the editor.
    void OnListActive(XObject* sender);

    // The release side of the keys (also run by the open list for Ok and F5).
    void onKeyRelease(XObject* sender) override;
    // The list closed: after Ok, the chosen row is written and its
    // follow-ups run.
    void DropDownListClose(XObject* sender) override;

    // The delivery watch: a delivery start closes every modal screen, unless
    // the editor picks the delivery tank. (The security watch is the
    // frame's.)
    void OnListDeliveryUpdate(XObject* sender);
    // The close timer's trigger: the editor goes, and a delivery tank chosen
    // and written starts its delivery.
    void OnCloseDialog(XObject* sender);

    DDPage DDTestPage;

protected:
    ListPage& Page() override { return DDTestPage; }

private:
    // ---- binding (field_list_screen.cpp) ----
    XString TitleOf(QVRFields::QVRField& field);
    // The position to preselect; replaces the value lines where they show
    // something else than the stored option.
    int32_t Preselection(QVRFields::QVRField& field);
    // The information page shown, or hidden; hidden from the F1 key, the
    // list opens again.
    void ToggleInfoPage(bool fromKey);
    // The watches attached (true) or let go.
    void Watch(bool focused);

    // ---- confirming (field_list_screen_close.cpp) ----
    // Ok: with the list open the key release's pass and then the list's
    // close; with it closed, the row it shows confirmed.
    void Confirm();
    // The key release's writes (the preselected position); its result.
    uint16_t DirectPass(int32_t position);
    // The close routing of a chosen row, its follow-ups and its error line;
    // true when a refusal is shown (the editor then stays).
    bool ConfirmChoice(int32_t position);
    // The row's writes through the field's writer; the first refusal.
    uint16_t RouteChoice(int32_t position);
    // F5.
    void Cancel();
    // A refusal on the error line (the profile and split-screen pickers show
    // none for their first row); true when one is shown.
    bool ReportResult(uint16_t rc, int32_t position);

    // ---- follow-ups (field_list_screen_follow_ups.cpp) ----
    void RunFollowUps(int32_t position);
    void StartFourMilliAmpStep(int32_t position);

    // ---- positions, options and services ----
    // The stored index of a position of a field's list, as decimal text.
    static XString ListIndexText(int32_t fieldNum, int32_t position);
    // A field object's value as a number (0 without an object).
    static int32_t ValueOf(int32_t fieldNum);
    // Whether a service is not switched off (its ServiceActivated, read
    // afresh, is not No).
    static bool ServiceActivated(int32_t service);
    // The stored function of a digital input or output for a position of
    // its list (the list leaves out options whose service is off), and the
    // position of a stored function.
    static int32_t Widened(int32_t fieldNum, int32_t position);
    static int32_t Lowered(int32_t fieldNum, int32_t value);
    // The tank input method stored for a position of 375's list.
    static int32_t TankInputValue(int32_t position);
    // The calibrated product of a position, and the field number at a
    // position of the device's home, setup or split-screen array; none for
    // a position past the table.
    static std::optional<XString> ProductAt(int32_t position);
    static std::optional<XString> FieldNumberAt(const std::array<int32_t, 100>& fields, int32_t position);

    // Set once the delivery tank's choice has been written: only then does
    // the closing editor start the delivery.
    bool tankWritten_ = false;
    // Whether the watches are attached (the editor has the focus).
    bool watching_ = false;
};

}  // namespace Widgets
