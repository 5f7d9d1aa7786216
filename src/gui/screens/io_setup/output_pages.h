// The outputs pages of the I/O ring, the I/O board's (70) and the sensor
// board's (72), and the deadman setups of an output of either board (47, and
// the sensor board's, which has no number).
//
// An outputs page lists the board's digital and solenoid outputs with the
// function each performs. A digital output that an alarm switches (a trigger
// of an analog input or a tank's inventory trigger on this board) shows the
// alarm instead and cannot be selected; the alarms are found once, when the
// page is made. While the selected output's function is the deadman, F5
// opens that output's deadman setup.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens {

// What sets the two outputs pages apart (output_pages.cpp).
struct OutputBoard;

// The page both outputs pages are: made for one board.
class OutputsPage : public Frame::Pages::Page {
public:
    ~OutputsPage() override;

    const OutputBoard& Board() const { return board_; }

    // The alarm each digital output shows instead of its function (empty:
    // none), one entry an output, found once when the page is made.
    std::vector<XString> AnalogAlarms;

    // Whether F5 shows now, and for which list item that was decided (-1:
    // not yet).
    bool DeadmanKeyShown = false;
    int32_t DeadmanKeyItem = -1;

protected:
    explicit OutputsPage(const OutputBoard& board);
    void ApplyOwnTexts() override;

private:
    const OutputBoard& board_;
};

class IOScreen3 : public OutputsPage {
public:
    IOScreen3();
    ~IOScreen3() override;
};

class IOScreen5 : public OutputsPage {
public:
    IOScreen5();
    ~IOScreen5() override;
};

// The deadman setups: one definition of each board, no state of their own.
// Neither class derives from the other, so that the screen table tells them
// apart.
class DeadmanSetup : public Frame::Pages::Page {
public:
    DeadmanSetup();
    ~DeadmanSetup() override;
};

class SDXDeadmanSetup : public Frame::Pages::Page {
public:
    SDXDeadmanSetup();
    ~SDXDeadmanSetup() override;
};

// The pages' definitions, for the checks that walk them.
const Frame::Pages::Definition& IOOutputsDefinition();
const Frame::Pages::Definition& SDXOutputsDefinition();
const Frame::Pages::Definition& DeadmanDefinition();
const Frame::Pages::Definition& SDXDeadmanDefinition();

// The alarm scan of an outputs page, on its own: the alarm text of each
// digital output of the board (empty: none). The page runs it once as it is
// made; the bench runs it alone.
std::vector<XString> PopulateAnalogAlarms(const OutputBoard& board);
const OutputBoard& IOOutputBoard();
const OutputBoard& SDXOutputBoard();

}  // namespace Screens
