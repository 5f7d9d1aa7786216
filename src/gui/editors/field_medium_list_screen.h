// The product-list editor (screen 31): picks one of the calibrated products
// (the products that have a K-factor) for the current product (opened for
// 32771, bound to 32772) or for the selected tank's product (379).
//
// It shares the long-list editor's frame (field_long_list_screen.h) and
// differs in its list (a row per calibrated product under a column heading),
// its preselection (the product in use), its writes and their moment: Ok
// writes the highlighted row from the key release, always, and the list's
// close does nothing more. With no calibrated product the editor stays open
// showing so, and Ok or F5 close it without writing. A list closed with
// F2-F4 opens again as soon as the editor has the focus.
#pragma once

#include <cstdint>

#include "gui/editors/field_long_list_screen.h"

namespace Widgets {

class FieldMediumListScreen : public ListEditorFrame {
public:
    FieldMediumListScreen();
    ~FieldMediumListScreen() override;

    void OnSetQVRField(QVRFields::QVRField* field) override;
    void UpdateViewState(int32_t state) override;
    bool OnGetListActive() const { return ListActive; }
    // Only stores: the editor notifies the property's observers itself.
    void OnSetListActive(bool value) { ListActive = value; }
    void OnListActive(XObject* sender);
    void onKeyRelease(XObject* sender) override;
    // The write happens in the key release: nothing to do here.
    void DropDownListClose(XObject* sender) override;

    DDWidePage DDTestPage;
    Views::Rectangle LabelRectangle;
    QVRTextField ListDescription;

protected:
    ListPage& Page() override { return DDTestPage; }

private:
    // The product of the highlighted row written to the bound field.
    uint16_t WriteProduct();
    // The hints beside the list and the column heading.
    void ShowListHints(bool visible);
};

}  // namespace Widgets
