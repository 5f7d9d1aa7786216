// Stand-ins for the drop-down pages the list editors embed, until the list
// pages are built: the list-selection editor's page (DDPage), the long-list
// editor's (DDMediumPage) and the product-list editor's (DDWidePage), with
// their drop-down (DropDown) and its open list (DDItemList).
//
// They are plain to look at (a head with the chosen entry's text, and a list
// of the choices' texts under it) but keep the protocol the editors rely on:
// - The page builds its choices for a field (SetDataArray) and counts them
//   (NumItems). SelectedItem is the confirmed position: the editor presets
//   it, the open list starts on it, and it takes the highlighted row only
//   when the drop-down performs its action (onActionDropDown), never while
//   the operator moves the highlight.
// - The open list is a modal group of the root of its own, so the editor
//   loses the focus while it is open and gains it again when it closes.
// - The open list reports keys to the editor that owns the page (the
//   nearest group above the page that is a ListEditorOwner): Ok and F5 set
//   the editor's ListKeyPressed and its key handler's Code and run the
//   editor's onKeyRelease at once, the list still open; F1 sets
//   ListKeyPressed to F1 and closes the list; F2, F3 and F4 only close it;
//   Up and Down move the highlight, wrapping around at both ends.
// - Closing the list (onActionDropDown, or showHideList with a list open)
//   runs the editor's DropDownListClose at once, then hands the focus back.
//   The stand-in closes at once, without the list pages' close animation.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/kit/kit.h"

namespace Widgets {

class DDItemList;

// The services that gate options of the list fields, by service number: the
// digital input and output functions that need a service (A-D) and the tank
// input methods that need the tank-level service. The list pages leave such
// options out while their service is not activated; the list editors use
// the same numbers to translate between positions and options.
inline constexpr int32_t GateServiceA = 9;           // smart pump: its sensor input, its shutdown output
inline constexpr int32_t GateServiceB = 15;          // recovery: the interlock input
inline constexpr int32_t GateServiceC = 13;          // pressure relief: the valve-present input
inline constexpr int32_t GateServiceD = 16;          // line flushing: three inputs, three outputs
inline constexpr int32_t TankInputGateService = 11;  // tank inventory

// What the open list needs of the editor that owns its page. The list
// editors (and an overlay editor) implement it.
class ListEditorOwner {
public:
    // The last key the open list reported (0 none yet, Ok 1, F1 26, F5 30).
    int32_t ListKeyPressed = 0;

    // The editor's own key handler: the list puts the reported key in its
    // Code before it runs onKeyRelease.
    virtual Core::KeyPressHandler& ListKeyHandler() = 0;
    // The editor's release slot, run for Ok and F5 in the open list.
    virtual void onKeyRelease(XObject* sender) = 0;
    // Run when the open list closes, after SelectedItem took the row.
    virtual void DropDownListClose(XObject* sender) = 0;

protected:
    ~ListEditorOwner() = default;
};

// The drop-down of a page: the head that shows the confirmed entry, and the
// list it opens below the head.
class DropDown : public Core::Group {
public:
    DropDown();
    ~DropDown() override;

    // The choices' texts (a copy); the head shows the confirmed entry's.
    void OnSetData(std::vector<XString> items);
    const std::vector<XString>& Data() const { return items_; }
    int32_t NoOfItems() const { return int32_t(items_.size()); }

    // The confirmed position (the page's SelectedItem).
    XRef Outlet;

    // The open list; null while no list is open.
    XPtr<DDItemList> List;

    // With a list open: copies the highlighted row into the outlet, tells
    // the outlet's observers and closes the list (showHideList). With none,
    // nothing.
    void onActionDropDown(XObject* sender);
    // With a list open: closes it and runs the owning editor's
    // DropDownListClose at once. With none: opens the list on the outlet's
    // position.
    void showHideList(XObject* sender);

    // The head's text again from the outlet (after the outlet changed).
    void UpdateHead();
    // The editor that owns the page: the nearest group above that is a
    // ListEditorOwner; null when there is none.
    ListEditorOwner* Owner() const;

    Views::Rectangle Head;
    Views::Text HeadText;

protected:
    void UpdateLayout(XPoint size) override;

private:
    void openList();
    void closeList();
    std::vector<XString> items_;
};

// The open list: a modal group below the drop-down's head, a row per choice
// in a vertical list whose SelectedItem is the highlighted row.
class DDItemList : public Core::Group {
public:
    DDItemList();
    ~DDItemList() override;

    // Rows visible at once and their height.
    static constexpr int32_t kVisibleRows = 4;
    static constexpr int32_t kItemHeight = 50;

    Core::KeyPressHandler KeyHandler{this};
    Views::Rectangle Background;
    Core::VerticalList VerticalList;

    // The key handler's release slot (see the top of this file).
    void onKeyRelease(XObject* sender);
    // Closes the list through its drop-down (onActionDropDown).
    void OnAction(XObject* sender);
    // The vertical list's row loader.
    void onLoadItem(XObject* sender);

    // Moves the highlight by one row, wrapping around.
    void MoveHighlight(int32_t step);

protected:
    void UpdateLayout(XPoint size) override;

private:
    friend class DropDown;
    XWeak<DropDown> dropDown_;
};

// The page the list-selection editor embeds, and the base of the other two:
// the drop-down with its choices, the confirmed position and the count.
class DDPage : public Core::Group {
public:
    DDPage();
    ~DDPage() override;

    // The confirmed position; a changed one is shown in the head.
    void OnSetSelectedItem(int32_t position);
    int32_t OnGetSelectedItem() const { return SelectedItem; }
    // With `open` true and at least one choice: shows the list (closes it
    // when it is open already).
    void OnKeyRelease(bool open);
    // Builds the choices of a field and returns their count (NumItems).
    virtual int32_t SetDataArray(int32_t fieldNum);

    int32_t SelectedItem = 0;
    int32_t NumItems = 0;
    DropDown DropDownList;

protected:
    // Places the drop-down's head (page coordinates).
    void PlaceHead(XRect head);
    // Hands the choices to the drop-down and counts them.
    int32_t SetChoices(std::vector<XString> items);
};

// The long-list editor's page: a wide one-column list.
class DDMediumPage : public DDPage {
public:
    DDMediumPage();
    // The field object's offered options (at most 100); for the analog
    // service pickers 32806 and 32808 the names of the services an analog
    // port may take, also stored as the field object's offered options.
    int32_t SetDataArray(int32_t fieldNum) override;
};

// The product-list editor's page: one row per calibrated product (number,
// name and type). Row r stands for the product in entry r of the device's
// KFactorArray.
class DDWidePage : public DDPage {
public:
    DDWidePage();
    // For 32772 or 379: the calibrated products' rows, their count also
    // stored as the field object's ListSize; the default product is made
    // current again after the product reads.
    int32_t SetDataArray(int32_t fieldNum) override;
};

}  // namespace Widgets
