// Row filling of the pages: the LR part fills its rows while their field is
// legally relevant and hands every other row to the NLR part, which fills
// its own rows, leaves the LR part's rows as they are and blanks the rest;
// then the label suffix, the shading and the size.
#include <algorithm>
#include <string>

#include "gui/bridge/qvr_field.h"
#include "gui/global/field_texts.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/frame/setup_page.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

using Frame::global;

namespace Frame::Pages {

namespace {

// A value this low is an entry of the field's option texts.
constexpr int32_t kOptionLimit = 300;

XString constant_text(const XStringConstant* constant)
{
    return constant ? EwGetVariantOfString(*constant) : XString();
}

// A row view keeps what it showed for another item: the texts of the other
// row kinds go, so that a reloaded row shows only its own.
void clear(Widgets::LRListItem& row)
{
    for (auto set : {&Widgets::LRListItem::OnSetHeader, &Widgets::LRListItem::OnSetLeftLabel,
                     &Widgets::LRListItem::OnSetLeftHeader, &Widgets::LRListItem::OnSetLeftValue,
                     &Widgets::LRListItem::OnSetRightLabel, &Widgets::LRListItem::OnSetRightHeader,
                     &Widgets::LRListItem::OnSetRightValue})
        (row.*set)(XString());
    row.OnSetIsSplitItem(false);
    row.OnSetIsLabelItem(false);
    row.OnSetIsMenuItem(false);
}

}  // namespace

void ShowBlank(Widgets::LRListItem& row)
{
    clear(row);
    // Unbound first: an emptied value is otherwise rendered again from the
    // field the row showed before.
    row.OnSetFieldNum(-1);
    row.OnSetLabel(XString());
    row.OnSetValue(XString());
    row.onUpdateField(nullptr);
}

void AlignTriggerColumns(Widgets::LRListItem& row)
{
    constexpr int32_t kLeftEdge = ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter;
    for (Widgets::QVRTextField* column : {&row.LeftLabelText, &row.LeftHeaderText, &row.RightLabelText})
        column->OnSetAlignment(kLeftEdge);
}

void ShowTriggerHeadings(Widgets::LRListItem& row)
{
    AlignTriggerColumns(row);
    for (Widgets::QVRTextField* column :
         {&row.LeftLabelText, &row.LeftHeaderText, &row.RightLabelText, &row.RightValueText})
        column->OnSetFont(&QVRResources::FontSemiBoldM());
    row.OnSetFieldNum(-1);
    row.OnSetIsLabelItem(true);
    row.OnSetLeftLabel(EwGetVariantOfString(QVRStringsTrigger));
    row.OnSetLeftHeader(EwGetVariantOfString(QVRStringsThreshold));
    row.OnSetRightLabel(EwGetVariantOfString(QVRStringsAction));
    row.OnSetRightValue(EwGetVariantOfString(QVRStringsOutput));
}

void Page::FillRow(Widgets::LRListItem& row, const Row& def)
{
    Application::LRGlobal& g = global();
    clear(row);
    QVRFields::QVRField* field = def.field >= 0 ? g.GetQVRField(def.field) : nullptr;
    switch (def.kind) {
    case RowKind::Blank: ShowBlank(row); return;
    case RowKind::Header:
        row.OnSetFieldNum(-1);
        row.OnSetIsLabelItem(true);
        if (def.title) {
            row.OnSetLabel(XString());
            row.OnSetHeader(constant_text(def.text));
        } else if (def.label == LabelFrom::Fixed) {
            row.OnSetLabel(constant_text(def.text));
        } else {
            // A heading naming a field shows its label as the row's header.
            row.OnSetLabel(XString());
            row.OnSetHeader(field ? field->EditLabel : XString());
        }
        row.OnSetValue(XString());
        return;
    case RowKind::Split:
        row.OnSetIsSplitItem(true);
        row.OnSetLabel(XString());
        row.OnSetLeftLabel(constant_text(def.text));
        row.OnSetRightLabel(constant_text(def.valueText));
        row.OnSetFieldNum(def.field);
        return;
    case RowKind::Action:
        row.OnSetIsMenuItem(true);
        row.OnSetFieldNum(def.field);
        row.OnSetLabel(constant_text(def.text));
        row.OnSetValue(XString());
        return;
    case RowKind::Own:
        if (def.fill)
            def.fill(*this, row, def);
        return;
    case RowKind::Field:
    case RowKind::IndexedName: break;
    }
    if (!field) {
        ShowBlank(row);
        return;
    }
    // The field first: it binds the row, which renders itself from then on.
    row.OnSetFieldNum(field->FieldNum);
    XString label;
    switch (def.label) {
    case LabelFrom::EditLabel: label = field->EditLabel; break;
    case LabelFrom::FieldLabel: label = field->FieldLabel; break;
    case LabelFrom::Fixed: label = constant_text(def.text); break;
    case LabelFrom::Indexed: label = def.labelOf ? def.labelOf(def.index) : XString(); break;
    }
    if (def.kind == RowKind::IndexedName)
        label += EwNewStringInt(def.index + 1);
    if (def.labelTail)
        label += EwGetVariantOfString(*def.labelTail);
    if (def.labelUnitField >= 0) {
        // A field counted per unit names the unit after its edit label;
        // without a unit it reads its whole label.
        XString unitName;
        if (QVRFields::QVRField* unit = g.GetQVRField(def.labelUnitField)) {
            const int32_t u = g.StringToInt32(unit->FieldValue);
            if (u >= 0 && u < kOptionLimit)
                unitName = unit->ListItems[u];
        }
        label = def.label == LabelFrom::EditLabel ? Application::PerUnitLabel(*field, unitName) : label + unitName;
    }
    row.OnSetLabel(label);
    switch (def.value) {
    case ValueFrom::FieldValue: row.OnSetValue(field->FieldValue); break;
    case ValueFrom::OptionText: {
        const int32_t v = g.StringToInt32(field->FieldValue);
        if (v >= 0 && v < kOptionLimit)
            row.OnSetValue(field->ListItems[v]);
        break;
    }
    case ValueFrom::Fixed: row.OnSetValue(constant_text(def.valueText)); break;
    case ValueFrom::Computed:
        // Straight into the view: the row's own rendering of its field (at
        // the binding, before its label was set) is replaced.
        if (def.compute)
            row.ValueText.OnSetString(def.compute(def.index));
        break;
    case ValueFrom::None: break;
    }
    if (def.unitField >= 0)
        row.OnSetUnitOfMeasureField(def.unitField);
}

void Page::FinishRow(Widgets::LRListItem& row, int32_t item)
{
    const Row* def = RowAt(item);
    if (def_.onRowLoaded)
        def_.onRowLoaded(*this, row, item);
    const bool suffix = def_.labelSuffix && !(def && def->kind == RowKind::Action);
    const XString label = row.Label;
    if (suffix && !label.empty() && label.find(u'?') == XString::npos)
        row.OnSetLabel(label + EwLoadString(LabelSuffix));
    else
        row.OnSetLabel(label);
    const bool dark = def_.shading && (item % 2) != 0;
    row.DarkGreyRectangle.OnSetVisible(dark);
    row.LightGreyRectangle.OnSetVisible(!dark);
    XRect bounds = row.OnGetBounds();
    bounds.Point2 = {bounds.Point1.X + LR.VerticalList.OnGetBounds().W(),
                     bounds.Point1.Y + LR.VerticalList.OnGetItemHeight()};
    row.OnSetBounds(bounds);
}

}  // namespace Frame::Pages

namespace LRScreens {

void LRSetupPage::OnLoadItem(XObject*)
{
    const int32_t item = VerticalList.Item;
    auto* row = EwCastObject<Widgets::LRListItem>(VerticalList.View);
    if (!row)
        return;
    row->itemNo = item;
    using Frame::Pages::DrawnBy;
    const Frame::Pages::Row* def = page_.RowAt(item);
    const Frame::Pages::Definition& pageDef = page_.Def();
    const bool legal =
        def && def->field >= 0 && def->part != DrawnBy::NLR && global().IsFieldLegallyRelevant(def->field);
    if (pageDef.rowShown && !pageDef.rowShown(page_, item)) {
        // Not part of the page now: blank, whoever would draw it.
        static const Frame::Pages::Row kBlank = Frame::Pages::BlankRow();
        page_.FillRow(*row, kBlank);
    } else if (def && def->part != DrawnBy::NLR && legal) {
        page_.FillRow(*row, *def);
    } else if (def && def->part == DrawnBy::LR) {
        // A legally relevant row of a field that is not (any more) of a
        // legally relevant class is left as it was, never drawn here.
    } else {
        row = EwCastObject<Widgets::LRListItem>(page_.NLR.LoadItem(item, row));
        if (!row)
            return;
    }
    page_.FinishRow(*row, item);
}

}  // namespace LRScreens

namespace NLRScreens {

Core::View* NLRSetupPage::LoadItem(int32_t itemNo, Core::View* itemView)
{
    auto* row = EwCastObject<Widgets::LRListItem>(itemView);
    if (!row)
        return itemView;
    const Frame::Pages::Row* def = page_.RowAt(itemNo);
    static const Frame::Pages::Row kBlank = Frame::Pages::BlankRow();
    if (!def) {
        page_.FillRow(*row, kBlank);
    } else if (def->field < 0 || def->guiOwn || !global().IsFieldLegallyRelevant(def->field)) {
        page_.FillRow(*row, *def);
    }
    // A row whose field is legally relevant is the LR part's to draw (a row
    // of both parts reaches here only when it is not): it stays as it is.
    return itemView;
}

}  // namespace NLRScreens
