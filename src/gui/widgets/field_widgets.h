// The widgets the global object meets when it activates a screen, and the
// field editors it opens: a text field bound to a field number (with the
// field of its unit), a row of a list, and the list and text editors.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/kit/kit.h"

namespace QVRFields {
class QVRField;
}

namespace Widgets {

// A text bound to a register field (QVRField, -1 for none) that shows the
// unit of another field beside it (UnitOfMeasureField, -1 for none); unbound,
// it shows the text it is given.
class QVRTextField : public Core::Group {
public:
    QVRTextField();
    ~QVRTextField() override;
    void OnSetQVRField(int32_t fieldNum) { QVRField = fieldNum; }
    void OnSetUnitOfMeasureField(int32_t fieldNum) { UnitOfMeasureField = fieldNum; }
    void OnSetIsLabel(bool isLabel) { IsLabel = isLabel; }
    void OnSetString(const XString& text);
    XString OnGetString() const;
    void OnSetFont(Resources::Font* font);
    void OnSetColor(XColor color);
    void OnSetAlignment(int32_t alignment);

    int32_t QVRField = -1;
    int32_t UnitOfMeasureField = -1;
    bool IsLabel = false;

protected:
    void BoundsChanged(XRect old) override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// A row of a list: its item number in the list.
class ListItem : public Core::Group {
public:
    int32_t itemNo = 0;
};

// A row of a menu list: one text. The selected row shows a highlight under
// white text, the others the main text colour; a screen may recolour the
// text of a row itself while it moves the selection.
class MenuListItem : public ListItem {
public:
    MenuListItem();
    ~MenuListItem() override;
    // Stores and shows the text; the same text again changes nothing.
    void OnSetMenuString(const XString& text);
    void UpdateViewState(int32_t state) override;

    XString MenuString;
    Views::Rectangle Highlight;
    Views::Text Text;

protected:
    void BoundsChanged(XRect old) override;
};

class CheckBox : public Core::Group { };

// A horizontal slider, or a progress bar while IsLoadProgress is set: the
// brightness dialog's slider and the loading screen's progress. As the
// brightness slider it takes the keys of its dialog: Left and Right step the
// device's BrightnessPercent by 15 within 0-100, store it as the day or, in
// the night style, the night brightness and set the backlight (never below
// 15 %); Ok or F4 close the dialog.
class HorzSlider : public Core::Group {
public:
    HorzSlider();
    ~HorzSlider() override;
    void OnSetMinValue(int8_t value);
    void OnSetMaxValue(int8_t value);
    // Stores the value clamped to MinValue..MaxValue.
    void OnSetCurrentValue(int32_t value);
    // Closes the dialog that owns the slider.
    void CloseWidget();
    void onKeyRelease(XObject* sender);

    int32_t CurrentValue = 50;
    bool IsAnimation = false;
    bool IsLoadProgress = false;
    int8_t MinValue = 0;
    int8_t MaxValue = 100;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// The field editors. An editor is bound to a field object and edits it.
class FieldEditor : public Core::Group {
public:
    FieldEditor();
    ~FieldEditor() override;
    void OnSetQVRField(QVRFields::QVRField* field);
    void OnSetInfoToShow(const XString& info);
    QVRFields::QVRField* QVRField = nullptr;
    XString InfoToShow;
    int32_t UnitOfMeasureField = -1;

protected:
    virtual const char* Kind() const = 0;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class EditScreen : public FieldEditor {
protected:
    const char* Kind() const override { return "EditScreen"; }
};
class FieldEditScreen : public EditScreen {
protected:
    const char* Kind() const override { return "FieldEditScreen"; }
};
class IndexFieldEditScreen : public EditScreen {
protected:
    const char* Kind() const override { return "IndexFieldEditScreen"; }
};
class FieldListScreen : public FieldEditor {
protected:
    const char* Kind() const override { return "FieldListScreen"; }
};
class FieldMediumListScreen : public FieldEditor {
protected:
    const char* Kind() const override { return "FieldMediumListScreen"; }
};
class FieldLongListScreen : public FieldEditor {
protected:
    const char* Kind() const override { return "FieldLongListScreen"; }
};

// Registers the check box and the field editors in the screen table; once at
// start-up.
void RegisterScreens();

}  // namespace Widgets
