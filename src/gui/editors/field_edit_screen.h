// The field edit screen (screen 27): the modal screen on which the operator
// types a new value for one text or number field. The global object's edit
// dialog makes it, sets its information text and unit field and binds it to
// the field (OnSetQVRField), which fills the title, the editor and the two
// descriptions. Ok writes the entered value through the writer that selects
// the right record first, and may open the next editor of a sequence; the
// user, maintenance and factory keys are entered here too.
//
// field_edit_screen.cpp: the layout, the binding (title, value, limits,
// descriptions), the differential-pressure panel and the watches of the
// security level and the delivery state.
// field_edit_screen_keys.cpp: the keys, the write routing, the result
// handling and the editors that follow one another.
//
// Sequences are chains of screens: each step opens the next editor through
// the edit dialog and closes itself, so the next one takes its place; Cancel
// ends a chain at the step shown.
#pragma once

#include <cstdint>

#include "gui/editors/edit_screen_frame.h"
#include "gui/global/field_views.h"
#include "gui/kit/kit.h"
#include "gui/widgets/qvr_text_field.h"

namespace QVRFields {
class QVRField;
}

namespace Widgets {

// The fixed texts of the field edit screen (the same in every language).
// Around a unit in a title.
extern const XStringConstant UnitOpeningText;
extern const XStringConstant UnitClosingText;
// A unit field's option that stands for no unit: no unit in the title.
extern const XStringConstant NoUnitText;
// Appended to the titles of percentages, pressures, timers, analog readings,
// dwell times and 12-hour times.
extern const XStringConstant TitlePercentSuffix;
extern const XStringConstant TitlePressureSuffix;
extern const XStringConstant TitleTimerSuffix;
extern const XStringConstant TitleAnalogReadingSuffix;
extern const XStringConstant TitleDwellTimeSuffix;
extern const XStringConstant Title12HourSuffix;
// The unit of the pressures of the differential-pressure panel.
extern const XStringConstant PanelPressureUnitText;

class FieldEditScreen : public EditScreenFrame, public Application::FieldEditorView {
public:
    FieldEditScreen();
    ~FieldEditScreen() override;

    // Binds the screen to a field and fills it; the same object again
    // changes nothing. The creator sets the information text and the unit
    // field first.
    void OnSetQVRField(QVRFields::QVRField* field) override;
    // Shows a different text in InfoMessage.
    void OnSetInfoToShow(const XString& info) override;
    void OnSetUnitOfMeasureField(int32_t fieldNum) override { UnitOfMeasureField = fieldNum; }

    // After a language change: the title, the value lines and the
    // description put together again, and a refused write's error line.
    void ReapplyTexts() override;

    // The end of construction: the frame's common part, then the panel shown
    // while a differential-pressure shutdown waits.
    void InitSlot(XObject* sender);
    // Fills the panel's flow-rate unit and shows (true) or hides every view
    // embedded in the outline.
    void ActivatedPErrorInfo(Core::Outline* outline, bool show);
    // Closes the screen; the diagnostics' maintenance-key request ends with it.
    void CloseDialog(XObject* sender);
    void CloseScreen() override;

    // The watches, with this screen's exceptions: neither reacts while a
    // differential-pressure shutdown waits, the security watch not while the
    // maintenance key is asked for the diagnostics, and a delivery start
    // leaves the start and end prompts and the maintenance key open.
    void OnSecurityLevelUpdate(XObject* sender) override;
    void OnDeliveryUpdate(XObject* sender) override;

    // The key handler's release slot (field_edit_screen_keys.cpp); the press
    // slot is the frame's.
    void onKeyRelease(XObject* sender);

    QVRFields::QVRField* QVRField = nullptr;
    QVRTextField InfoMessage;
    Core::Outline Outline;
    // Closes the maintenance-key prompt of the diagnostics after 5 s without
    // a key (the editor restarts it at every character).
    Core::Timer DiagnosticsTimer;
    Views::Text Value4;
    QVRTextField Value5;
    Views::Text Value6;
    Views::Text Value7;
    Views::Text Value1;
    QVRTextField Value2;
    QVRTextField Value9;
    Views::Text Value8;
    XString InfoToShow;
    int32_t UnitOfMeasureField = -1;

private:
    // The value another field's object holds.
    static XString ValueOf(int32_t fieldNum);

    // ---- Binding (field_edit_screen.cpp) ----
    XString BuildTitle(QVRFields::QVRField& field);
    void LoadValue(QVRFields::QVRField& field);
    XString TitleAfterValue(QVRFields::QVRField& field, const XString& title);
    void ApplyLimits(QVRFields::QVRField& field, XString& min, XString& max);
    void DescribeValue(QVRFields::QVRField& field, const XString& min, const XString& max);
    // Bit 0 of UIState: a differential-pressure shutdown waits.
    bool dPShutdownPending() const;

    // ---- Ok (field_edit_screen_keys.cpp) ----
    void OkKey();
    uint16_t ProverQtyStep(const XString& entry);
    uint16_t WriteEntry(const XString& entry);
    void HandleResult(uint16_t rc);
    // The next step of a sequence: the next editor, a default, the
    // delivery's start or end.
    void FollowUp();
    void StartPromptStep();
    void EndPromptStep();
    // The user and maintenance keys, once the entry is stored: true when the
    // user key matched and Ok ends as after any write; false when the check
    // settled the screen itself (a wrong key keeps it open for another try,
    // the maintenance key's actions close it).
    bool CheckUserKey(const XString& entry);
    bool CheckMaintenanceKey(const XString& entry);
    void RefuseKeyEntry(int32_t keyField);
    // The error line: "Error setting" and a text of the editor's own, or
    // the code's error text.
    void ShowError(const XStringConstant& text);
    void ShowWriteError(uint16_t rc);
    void CancelKey();

    // The user key read back from the register, unescaped, for the check of
    // the entry: held here, never in a field object a screen shows.
    XString expectedUserKey_;
    // The limits read when the field was bound, for the value lines.
    XString limitMin_;
    XString limitMax_;
    // The title asks for the maintenance key of a dP shutdown.
    bool alarmTitle_ = false;
};

}  // namespace Widgets
