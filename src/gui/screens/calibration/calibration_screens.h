// The four calibration pages (38, 40, 41, 42), pages of the set-up page
// engine: page 1 the product type, the K-factor, the prover quantity, the
// linearisation mode, the compensation and the live quantities; page 2 the
// product, the S1 close quantity, the pulse and auxiliary outputs and the
// totalizers; page 3 the secondary unit and the transmitter; page 4 the
// linearisation table of 16 points with its own cell cursor. Left and Right
// turn the pages in a ring. With the seal open (calibration mode) Home goes
// and Run (F5) starts a calibration run, after which the operator lands on
// page 1 with the prover quantity selected (page 4 keeps its own page and
// selects its prover quantity).
//
// - Definitions (calibration_pages_rows.cpp): the rows of pages 1-3.
// - Pages (calibration_pages.cpp): the page classes, the product row,
//   registration.
// - Run (calibration_run.cpp): Run, the start's result, the way back.
// - Linearisation (linearisation_page.cpp): page 4's rows and cursor.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/bridge/screen_table.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens {

// The definitions of the four pages (index 0-3).
const Frame::Pages::Definition& CalibrationDefinition(int page);

// What the four pages share: the run's start-result observer, the end of
// the run and the product row.
class CalibrationPage : public Frame::Pages::Page {
public:
    explicit CalibrationPage(const Frame::Pages::Definition& def);
    ~CalibrationPage() override;

    // The start-result observer, attached by Run after an accepted start
    // request: runs once, and shows a refused start's code.
    void OnStartDeliveryError(XObject* sender);
    // Posted at every focus gain: after a run, back to page 1 (page 4: its
    // own prover quantity).
    void OnCalibDelivEnded(XObject* sender);
    // Closes the page (posted when a run's end opened page 1 over it).
    void CloseDialog(XObject* sender);
    // Whether the start-result observer is attached now.
    bool AwaitingStartResult() const { return awaitingStart_; }
    void SetAwaitingStartResult(bool on) { awaitingStart_ = on; }

private:
    bool awaitingStart_ = false;
};

// Page 1 (38).
class CalibrationScreen0 : public CalibrationPage {
public:
    CalibrationScreen0();
};

// Page 2 (40).
class CalibrationScreen1 : public CalibrationPage {
public:
    CalibrationScreen1();
};

// Page 3 (41).
class CalibrationScreen2 : public CalibrationPage {
public:
    CalibrationScreen2();
};

// Page 4 (42): the linearisation table. Its cursor runs over 24 cells:
// 0-7 are rows 0-7, 8-15 the left cells of rows 8-15 (points 1-8) and 16-23
// their right cells (points 9-16).
class CalibrationScreen3 : public CalibrationPage {
public:
    CalibrationScreen3();

    int32_t ListItem = 0;
    // Moves the cursor to a cell and marks its half of a table row.
    void OnSetListItem(int32_t value);
};

}  // namespace Screens

namespace Screens::Calibration {

// The screen numbers of the four pages.
inline constexpr int16_t kPage1 = Application::ScreenNo::CalibrationScreen0;
inline constexpr int16_t kPage2 = Application::ScreenNo::CalibrationScreen1;
inline constexpr int16_t kPage3 = Application::ScreenNo::CalibrationScreen2;
inline constexpr int16_t kPage4 = Application::ScreenNo::CalibrationScreen3;
// The rows the operator lands on after a run: page 1's prover quantity and
// page 4's.
inline constexpr int32_t kProverRow = 5;
inline constexpr int32_t kLinearProverRow = 4;

// What the definitions call.
// Run (F5, calibration_run.cpp) and whether it shows (calibration mode).
bool InCalibrationMode(Frame::Pages::Page& page);
void RunKey(Frame::Pages::Page& page);
// The Run key's cell in the start colour in calibration mode, else the
// frame's key colour; with Home by the frame.
void ShowRunKey(Frame::Pages::Page& page);
// Row 1: the active product's name, then, when the product type can be
// read, the joining text and its name (calibration_pages.cpp).
void ShowProductAndType(Frame::Pages::Page& page);
// The neighbours in the ring 38, 40, 41, 42.
XPtr<Core::Group> PageBefore(Frame::Pages::Page& page);
XPtr<Core::Group> PageAfter(Frame::Pages::Page& page);
// What the four definitions share (calibration_pages_rows.cpp): heading and
// arrows, the keys with Run, the ring, the run's hand-over; the board's
// name and the product rows; the product type polled for the product row.
Frame::Pages::Definition CommonDefinition(int16_t number, const XStringConstant& heading);
Frame::Pages::Row BoardRow();
Frame::Pages::Row ProductRow();
void WatchProductType(Frame::Pages::Page& page);
// Page 4's definition (linearisation_page.cpp).
Frame::Pages::Definition LinearisationDefinition();

}  // namespace Screens::Calibration
