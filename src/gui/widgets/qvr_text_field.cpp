// The text bound to a field: its binding to the device object's
// notifications and the wrap rule of its text setter. The rendering is in
// qvr_text_field_render.cpp.
#include "gui/widgets/qvr_text_field.h"

#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/field_table.h"
#include "gui/global/qvr_resources.h"
#include "gui/widgets/widget_texts.h"

namespace Widgets {

namespace {

using Application::device;

}  // namespace

QVRTextField::QVRTextField() = default;

// A view that goes away leaves no slot of its own on the device object (the
// kit would drop it only at the next notification of that number).
QVRTextField::~QVRTextField() { detachObserved(); }

void QVRTextField::detachObserved()
{
    XObject* observed = observedDevice_.get();
    if (observed) {
        const XSlot slot = EwNewSlot(this, &QVRTextField::onUpdateField);
        for (int i = 0; i < observedCount_; ++i)
            EwDetachObjObserver(slot, observed, uint32_t(observed_[size_t(i)]));
    }
    observedCount_ = 0;
    observedDevice_ = XWeak<XObject>();
}

void QVRTextField::observe(XObject* on, int32_t fieldNum)
{
    for (int i = 0; i < observedCount_; ++i)
        if (observed_[size_t(i)] == fieldNum)
            return;
    if (observedCount_ == kMaxObserved)
        return;
    // Attaching a slot that is attached already adds nothing, so the view
    // is attached once under each number.
    EwAttachObjObserver(EwNewSlot(this, &QVRTextField::onUpdateField), on, uint32_t(fieldNum));
    observed_[size_t(observedCount_++)] = fieldNum;
    observedDevice_ = XWeak<XObject>(on);
}

void QVRTextField::OnSetQVRField(int32_t value)
{
    if (value == QVRField)
        return;
    detachObserved();
    QVRField = value;
    Application::DeviceClass& d = device();
    if (Application::InFieldRanges(value)) {
        observe(&d, value);
        // The numbers the text is built from, as the device's field objects
        // carry them now: a flow rate's volume unit and time base, an
        // amount's currency, the corrected-to text's temperature and type.
        switch (Application::TraitsOf(value).text) {
        case Application::TextKind::FlowRate:
            observe(&d, d.QVRF_TimeUnit_WM_EW.FieldNum);
            observe(&d, d.QVRF_QtyUnits_WM_EW.FieldNum);
            break;
        case Application::TextKind::Money: observe(&d, d.QVRF_MonetaryUOM_EW.FieldNum); break;
        case Application::TextKind::TempCorrection:
            observe(&d, d.QVRF_BaseTemp_WM_EW.FieldNum);
            observe(&d, d.QVRF_CompensationType_WM_EW.FieldNum);
            break;
        default: break;
        }
    }
    onUpdateField(nullptr);
}

void QVRTextField::OnSetUnitOfMeasureField(int32_t value)
{
    if (value != UnitOfMeasureField)
        UnitOfMeasureField = value;
}

void QVRTextField::OnSetString(const XString& text)
{
    Views::Text::OnSetString(text);
    if (HasFitFonts())
        return;
    Resources::Font* font = OnGetFont();
    if (!font || !EwStringContains(text, EwGetVariantOfString(WrapMarkerText)))
        return;
    if (font->TextWidth(text) <= OnGetBounds().W())
        return;
    OnSetFont(&QVRResources::FontXS1());
    OnSetWrapText(true);
}

}  // namespace Widgets
