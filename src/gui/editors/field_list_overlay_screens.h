// The wizard's list overlays: the start-of-delivery wizard lays one over
// the left part of its screen for a setup field whose type is a list.
// FieldShortListOverlayScreen offers any list field's active options (the
// list-field page); FieldMediumListOverlayScreen, loaded with the product
// picker 32772, offers the calibrated products (the wide page) and writes
// the chosen product into field 0.
//
// The list opens by itself and stays open while the overlay is in use: it
// closes only for a function key passed back by it, or for the information
// view. While it is open it has the keys: Up and Down move its highlight,
// Ok and the soft keys come back through the wizard (ListOverlayHost), which
// hands them to OnSetListKeyPressed; the overlay runs them through the
// wizard's own key handler, so that they act as if pressed on the wizard.
//
// State (what decides the next step):
// - ListKeyPressed: the last key the open list passed back (0 none yet). It
//   decides what the next focus and the next close of the list do.
// - the Arrow's bitmap: down while the list is in use, up while the
//   information view is open or there is nothing to list.
// - ProcessedFnKey: set once a choice has been stored; later Ok and Next
//   store nothing.
// - ListActive: set on the first focus, its observer (OnListActive) opens
//   the list; cleared once Ok, F1 or F2 have been passed back.
// KeyRelease returns the write's result code: a refused choice keeps the
// wizard on the field with the list open and the error line saying why.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/editors/dd_pages.h"
#include "gui/editors/drop_down.h"
#include "gui/editors/overlay_frame.h"

namespace Widgets {

class ListOverlayScreen : public OverlayFrame, public ListEditorOwner {
public:
    ListOverlayScreen();
    ~ListOverlayScreen() override;

    // A key the wizard hands on (Algorithm of the list overlays): F3 opens or
    // closes the information view (Ok too while it is open); the first Ok or
    // Next stores the highlighted row and returns the write's result; other
    // keys reopen the list. 0 for every key that writes nothing.
    uint16_t KeyRelease(int32_t code);
    // Focused: opens the list, or settles after the key the list passed back.
    void UpdateViewState(int32_t state) override;
    // Opens the list when it is closed.
    void OpenList(XObject* sender);
    // A key the open list passed back (Ok, F5, F1-F4).
    void OnSetListKeyPressed(int32_t code);
    void OnListActive(XObject* sender);
    void OnSetListActive(bool value);
    bool OnGetListActive() const { return ListActive; }

    // ListEditorOwner: the list calls these when the overlay itself lies
    // directly beneath it (no host screen); the wizard is beneath otherwise.
    Core::KeyPressHandler& ListKeyHandler() override { return KeyHandler; }
    void onKeyRelease(XObject* sender) override;
    // The list has started to close.
    void DropDownListClose(XObject* sender) override;

    // Never enabled: it only carries a key the list hands over.
    Core::KeyPressHandler KeyHandler{this};
    Views::Image Arrow;
    Views::Border Border;
    Views::Text FieldLabel1;
    Views::Text FieldLabel2;
    Views::Image Image1;
    Views::Image Image2;
    bool ProcessedFnKey = false;
    bool ListActive = false;

protected:
    virtual ListPage& Page() = 0;
    // Writes the highlighted row (the list exists); its result.
    virtual uint16_t StoreRow(int32_t row) = 0;
    // The field whose observers hear of a stored choice.
    virtual int32_t NotifiedField() const = 0;
    // True when Ok and Next must do nothing at all (no product to pick).
    virtual bool NothingToStore() const { return false; }
    // F3 closing the view on a page without rows.
    virtual void CloseInfoWithoutRows() { }

    void ShowHints(bool visible);
    bool ArrowDown() const;
    // The information view opened (up arrow, hints hidden), or closed (hints
    // back unless an error shows, down arrow).
    void OpenInfo();
    void CloseInfo();
    // True when the wizard's Info caption asks for the information view.
    bool InfoWanted() const;
    // Opens the list when it is closed, closes it when it is open; nothing
    // without rows.
    void ToggleList();
    void EnsureListOpen();
    // The value description: the current and the default option.
    void DescribeOptions(const QVRFields::QVRField& field);
    void LoadHeading(const QVRFields::QVRField& field);
    // Posts OpenList, when there are rows.
    void OpenWhenShown();

    // Without a host the overlay keeps the Info caption's state itself.
    bool infoWanted_ = false;

private:
    ListOverlayHost* Host() const;
    uint16_t StoreChoice();
    void SetAndSignalListActive();
    bool focused_ = false;
};

class FieldShortListOverlayScreen : public ListOverlayScreen {
public:
    FieldShortListOverlayScreen();
    ~FieldShortListOverlayScreen() override;
    void OnSetQVRField(QVRFields::QVRField* field) override;

    DDPage DDTestPage;

protected:
    ListPage& Page() override { return DDTestPage; }
    uint16_t StoreRow(int32_t row) override;
    int32_t NotifiedField() const override;
    void ReapplyFieldTexts(QVRFields::QVRField& field) override;
};

class FieldMediumListOverlayScreen : public ListOverlayScreen {
public:
    FieldMediumListOverlayScreen();
    ~FieldMediumListOverlayScreen() override;
    // Loaded with the product picker (32772).
    void OnSetQVRField(QVRFields::QVRField* field) override;

    Views::Rectangle LabelRectangle;
    QVRTextField ListDescription;
    DDWidePage DDTestPage;

protected:
    ListPage& Page() override { return DDTestPage; }
    uint16_t StoreRow(int32_t row) override;
    int32_t NotifiedField() const override;
    void ReapplyFieldTexts(QVRFields::QVRField& field) override;
    bool NothingToStore() const override { return DDTestPage.NumItems <= 0; }
    void CloseInfoWithoutRows() override;
};

}  // namespace Widgets
