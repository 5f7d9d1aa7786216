// A text bound to a register field (QVRField, -1 for none) that shows the
// unit of another field beside it (UnitOfMeasureField, -1 for none); unbound,
// it shows the text it is given.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/global/field_views.h"
#include "gui/kit/kit.h"

namespace Widgets {

class QVRTextField : public Core::Group, public Application::FieldTextView {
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
    int32_t BoundField() const override { return QVRField; }
    int32_t BoundUnitField() const override { return UnitOfMeasureField; }

    int32_t QVRField = -1;
    int32_t UnitOfMeasureField = -1;
    bool IsLabel = false;

protected:
    void BoundsChanged(XRect old) override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Widgets
