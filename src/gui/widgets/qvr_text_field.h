// The text that shows one field: its label (IsLabel) or its value with the
// field's unit, options, currency, error word and fonts. Bound to a field
// with OnSetQVRField, it observes the device object under that number (and
// the numbers its text is built from) and renders again at each change.
// QVRField -1 is unbound, -2 shows an empty text.
#pragma once

#include <array>
#include <cstdint>

#include "gui/global/field_views.h"
#include "gui/kit/kit.h"

namespace Widgets {

class QVRTextField : public Views::Text, public Application::FieldTextView {
public:
    QVRTextField();
    ~QVRTextField() override;
    // Binds the view to a field number and renders it at once; the same
    // number again does nothing. A valid number is observed on the device
    // object, with the numbers its text is built from (a flow rate's unit
    // and rate base, a price's currency, the temperature-correction text's
    // base temperature and compensation type); what the view observed for
    // its previous number is let go, so it renders only for the current one.
    void OnSetQVRField(int32_t value);
    // The field whose unit follows a value; used at the next rendering.
    void OnSetUnitOfMeasureField(int32_t value);
    // Stores the text; a text too wide for the view that holds the wrap
    // mark switches the view to the extra-small font, wrapped (not in a view
    // given smaller faces to step down to: its text takes one of them).
    void OnSetString(const XString& text) override;
    // Renders the bound field (the observer slot).
    void onUpdateField(XObject* sender);
    int32_t BoundField() const override { return QVRField; }
    int32_t BoundUnitField() const override { return UnitOfMeasureField; }

    int32_t QVRField = -1;
    int32_t UnitOfMeasureField = -1;
    // Layout flags, set by the screen before it binds the view.
    bool IsSplitScreenField = false;
    bool IsDeliverySetupValue = false;
    bool IsScreenField = false;
    bool IsMediumVolume = false;
    bool IsDeliveryVol = false;
    bool IsFullVolume = false;
    bool IsLabel = true;

private:
    // Lets go of every number observed now.
    void detachObserved();
    // Observes the device object under one more number.
    void observe(XObject* device, int32_t fieldNum);

    // The numbers the update slot is attached under (the bound field and at
    // most two companions), on the device object it was attached to.
    static constexpr int kMaxObserved = 3;
    std::array<int32_t, kMaxObserved> observed_{};
    int observedCount_ = 0;
    XWeak<XObject> observedDevice_;
};

// The class of a field object's type, as the text and the list rows show a
// value: 0-9 stay, 80-89 are 80 and 90-99 are 90 (reals), every other type
// is ListTypeClass (an option list, its value an option index).
inline constexpr int32_t ListTypeClass = 50;
int32_t FieldTypeClass(int32_t fieldType);

}  // namespace Widgets
