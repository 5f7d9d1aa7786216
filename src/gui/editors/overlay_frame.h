// What the start-of-delivery wizard's three overlay editors share: the
// background over the left 640 x 440 px of the wizard, the heading bar with
// the logo and the heading, the red error line, and the information view
// (the field's description, which Up and Down scroll, its scroll bar, and
// the value description).
//
// An overlay is no screen of its own: the wizard makes it, loads the field
// into it (OnSetQVRField), adds it to its own group, gives it the focus and
// hands it the keys it does not keep (KeyRelease; KeyPress for the
// scrolling). Each overlay places the shared views itself and adds them in
// its own drawing order.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/editors/description_scroll.h"
#include "gui/editors/write_error_line.h"
#include "gui/kit/kit.h"
#include "gui/widgets/qvr_text_field.h"

namespace QVRFields {
class QVRField;
}

namespace Widgets {

// The last line of an overlay's value description ends with this (the
// others with ValueLineEndText).
extern const XStringConstant ValueLineLastEndText;

class OverlayFrame : public Core::Group {
public:
    OverlayFrame();
    ~OverlayFrame() override;

    // Loads a field; the object already loaded changes nothing.
    virtual void OnSetQVRField(QVRFields::QVRField* field) = 0;
    // After a language change: what the overlay put together from its
    // field (heading, value description, description) and a refused write's
    // error line, worded anew; the entry and the list stay as they are.
    void ReapplyTexts();

    // A pressed key the wizard hands on: Up and Down scroll the description
    // by 40 px while its scroll bar shows; nothing else.
    void KeyPress(int32_t code);
    // The end of the scroll animation.
    void onFinishScrollEffect(XObject* sender);
    // The description's update slot: places the scroll bar beside it, shown
    // only while the text is taller than its view.
    void onUpdate(XObject* sender);

    QVRFields::QVRField* QVRField = nullptr;
    Views::Rectangle Rectangle1;
    Views::Rectangle HeaderRectangle;
    QVRTextField FieldLabel;
    Views::Image Image;
    XPtr<Views::AttrSet> AttrSet;
    Effects::PointEffect ScrollEffect;
    Views::AttributedText FieldValueDescription;
    Views::AttributedText FieldDescription;
    Views::Rectangle ScrollBar;
    QVRTextField ErrorMessage;

protected:
    // True while the description shows.
    bool InfoViewOpen() const { return FieldDescription.OnGetVisible(); }
    // Shows or hides the description, the value description and the scroll
    // bar; shown, the bar is placed at once.
    void ShowInfoView(bool show);
    // The error line: the no-error text, or the error of a refused write.
    void ClearError();
    void ShowWriteError(uint16_t rc);
    // True when the error line shows an error.
    bool ErrorShown() const;
    // The device object's observers of a field number (every view bound to
    // the field shows its value again).
    static void NotifyField(int32_t fieldNum);
    // The field's description at its top.
    void LoadDescription(const QVRFields::QVRField& field);
    // A value description's lines (ValueLine ...) with the last one closed
    // as the last.
    static XString CloseLastLine(XString lines);

    // The texts of the loaded field in the current language.
    virtual void ReapplyFieldTexts(QVRFields::QVRField& field) = 0;

    // Set-up steps: name and bounds; a plain text line bound to no field.
    static void Place(Core::View& view, const char* name, XRect bounds);
    static void SetUpPlainText(QVRTextField& text, const char* name, XRect bounds, Resources::Font& font, XColor colour,
                               int32_t alignment);

private:
    void stopScroll();
    DescriptionScroll scroll_;
    WriteErrorLine writeError_{ErrorMessage};
};

}  // namespace Widgets
