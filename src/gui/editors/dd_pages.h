// The list pages the list editors embed: a drop-down (drop_down.h) over the
// choices of one list field, the row chosen (SelectedItem) and the number
// of rows built (NumItems).
//
// The three pages are one page with a layout record each: DDPage, the
// list-selection editor's, offers any list field's choice set
// (choice_sets.h); DDMediumPage, the long-list editor's, a wider one-column
// list of the host link's effect, the profile and the analog ports'
// services; DDWidePage, the product pickers', a row of three columns per
// calibrated product (its number, name and product type).
//
// An editor builds the page with itself, then calls SetDataArray with the
// field, OnSetSelectedItem with the current value's row, OnKeyRelease(true)
// to open the list, and reads SelectedItem when the list closes (the
// drop-down writes the chosen row there and calls the editor's
// DropDownListClose).
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/editors/dd_data.h"
#include "gui/editors/drop_down.h"
#include "gui/kit/kit.h"

namespace Widgets {

// Where a page puts its views (page coordinates).
struct ListPageLayout {
    XRect page;
    XRect outline;
    XRect head;
};

class ListPage : public Core::Group {
public:
    explicit ListPage(const ListPageLayout& layout);
    ~ListPage() override;

    // With IsOpen true and rows to show: opens the list when it is closed,
    // closes it when it is open. Otherwise nothing.
    void OnKeyRelease(bool IsOpen);
    int32_t OnGetSelectedItem() const { return SelectedItem; }
    // A changed row is stored and shown in the head (the drop-down's Outlet
    // observers are not told).
    virtual void OnSetSelectedItem(int32_t value) = 0;
    // Builds the rows of a field in a new item source, hands it to the
    // drop-down and returns their number (NumItems).
    virtual int32_t SetDataArray(int32_t FieldNum) = 0;

    Views::Rectangle Rectangle;
    Core::Outline Outline;
    DropDown DropDownList;
    int32_t SelectedItem = 0;
    int32_t NumItems = 0;

    // The item source the drop-down shows (null never: the page starts with
    // an empty one).
    DDPageData* Source() const;

protected:
    // Hands a filled source to the drop-down; its rows are counted.
    int32_t Hand(XPtr<DDPageData> source, int32_t rows);
    // The head shows a row as its number, as a bare row number is all the
    // page knows until the drop-down shows the entry.
    void ShowRowNumber(int32_t value);
};

class DDPage : public ListPage {
public:
    DDPage();
    void OnSetSelectedItem(int32_t value) override;
    // Any list field's choice set.
    int32_t SetDataArray(int32_t FieldNum) override;
};

class DDMediumPage : public ListPage {
public:
    DDMediumPage();
    void OnSetSelectedItem(int32_t value) override;
    // Fields 351 and 32746 (their offered options) and 32806 and 32808 (the
    // services an analog port may take, by name); no rows for another field.
    int32_t SetDataArray(int32_t FieldNum) override;
};

class DDWidePage : public ListPage {
public:
    DDWidePage();
    // The head shows the row's three columns.
    void OnSetSelectedItem(int32_t value) override;
    // For 32772 and 379: row i is the product in entry i of the device's
    // KFactorArray, "number<sep>name<sep>type"; the default product is made
    // current again after the product reads.
    int32_t SetDataArray(int32_t FieldNum) override;
};

}  // namespace Widgets
