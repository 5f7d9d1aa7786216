// The row of every list of the legally relevant screens: one 790 x 30 row
// that shows one field, or two fields side by side, from the device object's
// field objects. The screen's item loader sets the row's item number, texts,
// kind flags, field number and unit field; from then on the row keeps
// itself current: it observes the device object under its field number (and
// the numbers its text is built from) and renders again at each change, and
// it observes the security level, so that its greying follows the operator's
// rights at once.
//
// - Binding (lr_list_item.cpp): the properties and their setters, and the
//   row as the composers of the global object's field table build it.
// - Rendering (lr_list_item_render.cpp): what the row shows of a field. What
//   a field has of its own (its kind of value, its option rule, its flags,
//   and for a row that stands for an indexed line, two table slots, a port,
//   a trigger, a tank level or a service's activation, its composer) the
//   row asks the field table (gui/global/field_table.h).
// - View state (lr_list_item_view_state.cpp): polling, edit rights and
//   colours.
#pragma once

#include <array>
#include <cstdint>

#include "gui/global/field_table.h"
#include "gui/global/field_texts.h"
#include "gui/global/field_views.h"
#include "gui/kit/kit.h"
#include "gui/widgets/check_box.h"
#include "gui/widgets/list_item.h"
#include "gui/widgets/qvr_text_field.h"

namespace Application {
class LRGlobal;
}

namespace Widgets {

// The fixed texts of the row, the same in every language.
// An entry of the compensation tables that names no unit.
extern const XStringConstant NoUnitMarkerText;
// The I/O board's hardware revision of a board older than revision J
// (gui/global/field_texts.h).
using Application::OldBoardRevisionText;
// A CAN message row whose status text holds this is shown in the normal
// colour.
extern const XStringConstant CANMessageGoodText;

class LRListItem : public ListItem, public Application::LegallyRelevantRow, public Application::CompositeRow {
public:
    LRListItem();
    ~LRListItem() override;

    // ---- The properties (lr_list_item.cpp) ----

    // Store a different text, show it in its view and mark the view as a
    // label.
    void OnSetLabel(const XString& value);
    void OnSetHeader(const XString& value);
    void OnSetLeftLabel(const XString& value);
    void OnSetLeftHeader(const XString& value);
    void OnSetRightLabel(const XString& value);
    void OnSetRightHeader(const XString& value);
    // Stores a different text, shows it in ValueText as a value and renders
    // the row at once (the field's rendering may replace the text).
    void OnSetValue(const XString& value);
    // Store a different text and show it in its view, as a value.
    void OnSetLeftValue(const XString& value);
    void OnSetRightValue(const XString& value);
    // Binds the row to a field number, also when it is the number bound
    // now: a valid number (but on a check-box row) is observed on the device
    // object, with the numbers its row is built from, and the row renders at
    // once; what the row observed for its previous number is let go. Every
    // row observes the security level.
    void OnSetFieldNum(int32_t value);
    // A different unit field is stored; but on the rows of indexed lines
    // (where it is the index field) it is observed and the row renders at
    // once. The previous unit field is let go.
    void OnSetUnitOfMeasureField(int32_t value);
    // The value's colour; red instead while the field's value is an error
    // text (but on the analog actions, whose option texts may read as one).
    void OnSetValueColor(XColor value);
    // The security level's observer: the view state is recomputed.
    void OnSecurityLevelUpdate(XObject* sender);
    // The service a services row stands for (-1: none); a different number
    // is stored and a row bound to ServiceActivated renders again.
    void OnSetServiceNumber(int32_t value);

    // ---- Rendering (lr_list_item_render.cpp) ----

    // The observer slot: renders the bound field into the row's views.
    void onUpdateField(XObject* sender);

    // ---- View state (lr_list_item_view_state.cpp) ----

    // Polls the shown field, decides whether it may be edited, and colours
    // the row: highlighted when selected, normal, or grey.
    void UpdateViewState(int32_t state) override;

    // ---- As the global object sees the row ----
    int32_t ItemNumber() const override { return itemNo; }
    int32_t BoundField() const override { return FieldNum; }
    XString LabelString() const override { return LabelText.OnGetString(); }
    // As a composer of the field table builds it (lr_list_item.cpp).
    int32_t RowService() const override { return ServiceNumber; }
    XString Shown(Part part) const override;
    void Show(Part part, const XString& text) override;
    void Store(Part part, const XString& text) override;
    void MarkValueWritten() override { valueWritten_ = true; }

    XString Label;
    XString Header;
    XString Value;
    XString LeftLabel;
    XString LeftHeader;
    XString LeftValue;
    XString RightLabel;
    XString RightHeader;
    XString RightValue;
    int32_t FieldNum = -1;
    int32_t UnitOfMeasureField = -1;
    // A row bound to ServiceActivated shows the activation of this service
    // once the service was opened for editing (the device's CurrentService);
    // the number is the row's, whatever its label says in any language.
    int32_t ServiceNumber = -1;
    XColor ValueColor = XColor::Rgba(0x000000FF);

    // The views, bottom first. The texts are field texts left unbound, so
    // every text the row writes goes through their setter and its wrap rule.
    Views::Rectangle ColorRect;
    Views::Border ColorBorder;
    Views::Rectangle SmallColorRect;
    Views::Rectangle DarkGreyRectangle;
    Views::Rectangle LightGreyRectangle;
    Views::Rectangle BlueRectangle;
    QVRTextField LabelText;
    QVRTextField ValueText;
    QVRTextField HeaderText;
    Views::Border SmallColorBorder;
    Views::Text SmallText;
    Views::Rectangle LeftBlueRectangle;
    QVRTextField LeftLabelText;
    QVRTextField LeftHeaderText;
    QVRTextField LeftValueText;
    Views::Rectangle RightBlueRectangle;
    QVRTextField RightLabelText;
    QVRTextField RightHeaderText;
    QVRTextField RightValueText;
    CheckBox LeftCheckBox;
    CheckBox RightCheckBox;
    QVRTextField LeftFieldName;
    QVRTextField RightFieldName;
    QVRTextField Column1;
    QVRTextField Column2;
    QVRTextField Column3;
    QVRTextField Column4;
    QVRTextField Column5;
    QVRTextField Column6;
    QVRTextField Column7;

private:
    // The view of a part of the row.
    QVRTextField& View(Part part);
    const QVRTextField& View(Part part) const;
    // The rendering's steps (lr_list_item_render.cpp): a list field's option
    // text, any other field's value with its currency, unit or suffix, and
    // the unit field's unit after the value.
    void renderListValue(Application::LRGlobal& g, QVRFields::QVRField& field, const Application::FieldTraits& traits);
    void renderValue(Application::LRGlobal& g, QVRFields::QVRField& field, const Application::FieldTraits& traits);
    void renderUnit(Application::LRGlobal& g);

    // Observes the device object under one more number, once.
    void observe(int32_t fieldNum);
    // Lets go of the bound number and its companions (but a number the unit
    // field still needs).
    void detachBound();
    // Lets go of the unit field (but a number the binding still needs).
    void detachUnit();
    bool observesBound(int32_t fieldNum) const;

    // The bound number and its companions (at most five port fields) the
    // update slot is attached under, and the unit field (-1 for none), on
    // the device object they were attached to.
    static constexpr int kMaxBound = 6;
    std::array<int32_t, kMaxBound> bound_{};
    int boundCount_ = 0;
    int32_t observedUnit_ = -1;
    XWeak<XObject> observedDevice_;
    // The field this row's view state marked to be polled (-1 for none): a
    // row bound anew lets it go.
    int32_t polledField_ = -1;
    // Whether this rendering wrote the value text (the unit follows only
    // then).
    bool valueWritten_ = false;
};

}  // namespace Widgets
