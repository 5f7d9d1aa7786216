// The texts the field edit screen and the text overlay share
// (field_edit_texts.h).
#include "gui/editors/field_edit_texts.h"

#include <algorithm>

#include "fields/field_numbers.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/global/lr_global.h"
#include "gui/texts/texts.h"

namespace Widgets::FieldTexts {

namespace {

using Application::global;

}  // namespace

// Builds unit texts, type names and limits for a field, partly from the values other fields hold
// now. A unit lookup reads the value text from the field object, turns it into an index, checks
// that index and only then takes an entry. A missing object or an index out of range ends in an
// empty text, so the parts can be joined without a test. ReadLimits is the one function here that
// changes a field object: it sets the width.
XString Text(const XStringConstant& c) { return EwGetVariantOfString(c); }

XString ValueOf(int32_t fieldNum)
{
    QVRFields::QVRField* field = global().GetQVRField(fieldNum);
    return field ? field->FieldValue : XString();
}

// A missing object gives 0, which is also a valid index. Code that indexes with the result must
// check the object as well, as InActiveRange and OwnOptionUnit do.
int32_t IntOf(int32_t fieldNum)
{
    QVRFields::QVRField* field = global().GetQVRField(fieldNum);
    return field ? global().StringToInt32(field->FieldValue) : 0;
}

bool InActiveRange(int32_t index, int32_t listField)
{
    QVRFields::QVRField* field = global().GetQVRField(listField);
    return field && index >= 0 && index < field->ActiveListSize;
}

bool IsOneOf(int32_t n, std::initializer_list<int32_t> list)
{
    return std::find(list.begin(), list.end(), n) != list.end();
}

XString Enclosed(const XString& unit) { return Text(UnitOpeningText) + unit + Text(UnitClosingText); }

XString OwnOptionUnit(int32_t listField)
{
    QVRFields::QVRField* field = global().GetQVRField(listField);
    const int32_t v = IntOf(listField);
    // The bound is the capacity of the option array, not the count offered now that InActiveRange
    // uses.
    if (!field || v < 0 || v >= QVRFields::OptionTexts::Capacity)
        return XString();
    return Enclosed(field->ListItems[v]);
}

XString FlowRateUnit()
{
    const int32_t q = IntOf(QVRF_VolumeUOM);
    const int32_t t = IntOf(QVRF_FlowRateBase);
    // Both parts or none: half a rate unit would mislead.
    if (!InActiveRange(q, QVRF_VolumeUOM) || !InActiveRange(t, QVRF_FlowRateBase))
        return XString();
    Application::LRGlobal& g = global();
    return Entry(g.AbbrvUnitOfMeasureListItems, q) + Entry(g.AbbrvFlowRateBaseListItems, t);
}

XString SingularVolumeUnit()
{
    const int32_t q = IntOf(QVRF_VolumeUOM);
    return InActiveRange(q, QVRF_VolumeUOM) ? Entry(global().SingularUnitOfMeasureListItems, q) : XString();
}

const XStringConstant& TypeText(int32_t type)
{
    switch (type) {
    case 1:
    case 7: return QVRStringsInteger;
    case 4: return QVRStringsLong;
    case 6: return QVRStringsFreeFloat;
    case 90: return QVRStringsSignedFloat;
    case 80: return QVRStringsUnSignedFloat;
    case 5: return QVRStringsVolume;
    default: return QVRStringsNotApplicable;
    }
}

void ReadLimits(QVRFields::QVRField& field, const XStringConstant& guiOnlyMinimum, XString& min, XString& max)
{
    Application::LRGlobal& g = global();
    const int32_t n = field.FieldNum;
    // The values held only by the GUI.
    if (n >= GUIF_First) {
        min = Text(guiOnlyMinimum);
        max = EwNewStringUInt(field.FieldWidth);
        return;
    }
    // Selector 2 reads the minimum and 3 the maximum.
    XPtr<QVRFields::QVRReturnInfo> low = g.GetFieldTypeFieldValue(2, n);
    XPtr<QVRFields::QVRReturnInfo> high = g.GetFieldTypeFieldValue(3, n);
    min = low->ReturnCode == 0 ? low->FieldValue : XString();
    max = high->ReturnCode == 0 ? high->FieldValue : XString();
    int32_t width = 0;
    if (n == QVRF_CompensationParam)
        width = 8;
    else if (field.FieldType == 0)
        width = g.StringToInt32(max);
    else
        width = int32_t(std::max(min.size(), max.size()));
    // The clamp comes before the cast, because a width of 300 would otherwise wrap to 44 in eight
    // bits.
    field.OnSetFieldWidth(uint8_t(std::clamp(width, 0, 255)));
}

// "12\n3" becomes "123": line feeds inside the text go too, not just one at the end.
XString WithoutLineFeeds(const XString& text)
{
    XString out;
    out.reserve(text.size());
    for (XChar c : text)
        if (c != u'\n')
            out += c;
    return out;
}

}  // namespace Widgets::FieldTexts
