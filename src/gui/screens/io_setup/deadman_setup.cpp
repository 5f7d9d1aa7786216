// The deadman setups (gui/screens/io_setup/output_pages.h): what a deadman
// output does while the deadman is good, in its warning and once it has
// expired, for an output of the I/O board (47) or of the selected sensor
// board (no number). One definition builder for both boards.
//
// The outputs page that opens a setup names the output in the device's
// current output first. Each focus gain reads that output's settings and
// times again (the editor of a setting goes on to its time, and both are
// shown on return) and reloads every row, its heading with the output's
// number included. The setups ignore Left and Right, and Home restarts no
// port service.
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/io_setup/output_pages.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

namespace {

using namespace Frame::Pages;

struct DeadmanBoard {
    const XStringConstant* outputPrefix;
    XString Application::DeviceClass::*currentOutput;
    void (Application::LRGlobal::*read)();
    int32_t good;
    int32_t warning;
    int32_t expired;
};

const DeadmanBoard kIOBoard{&QVRStringsIOBoardDOUT1,
                            &Application::DeviceClass::CurrentOutput,
                            &Application::LRGlobal::ReadDeadmanValues,
                            QVRF_IODeadmanGoodSetting,
                            QVRF_IODeadmanWarningSetting,
                            QVRF_IODeadmanExpiredSetting};
const DeadmanBoard kSensorBoard{&QVRStringsSDXBoardDOUT1,
                                &Application::DeviceClass::CurrentSDXOutput,
                                &Application::LRGlobal::ReadSDXDeadmanValues,
                                QVRF_SDXDeadmanGoodSetting,
                                QVRF_SDXDeadmanWarningSetting,
                                QVRF_SDXDeadmanExpiredSetting};

const DeadmanBoard& board_of(const Page& page)
{
    return &page.Def() == &SDXDeadmanDefinition() ? kSensorBoard : kIOBoard;
}

// The heading row: the board's output and its number (counted from 1), as
// the row's title.
void fill_heading(Page& page, Widgets::LRListItem& row, const Row&)
{
    const DeadmanBoard& board = board_of(page);
    Application::LRGlobal& g = Frame::global();
    const int32_t number = g.StringToInt32(Frame::device().*board.currentOutput) + 1;
    row.OnSetFieldNum(-1);
    row.OnSetIsLabelItem(true);
    row.OnSetLabel(XString());
    row.OnSetHeader(EwGetVariantOfString(*board.outputPrefix) + EwNewStringInt(number));
    row.OnSetValue(XString());
}

void on_activated(Page& page)
{
    (Frame::global().*board_of(page).read)();
    page.LR.VerticalList.InvalidateItems(0, page.RowCount() - 1);
}

Definition deadman_page(const DeadmanBoard& board)
{
    Definition d;
    d.number = &board == &kIOBoard ? Application::ScreenNo::DeadmanSetup : int16_t(-1);
    d.heading = &QVRStringsDeadmanDigitalOutputSetup;
    d.headingBox = {230, 9, 580, 42};
    d.closeLabel = &QVRStringsCloseButton;
    // The heading is no field's: the NLR part hands it to the page.
    d.rows = {OwnRow(-1, 0, fill_heading, DrawnBy::NLR), BlankRow(), LRRow(board.good, ValueFrom::OptionText),
              LRRow(board.warning, ValueFrom::OptionText), LRRow(board.expired, ValueFrom::OptionText)};
    while (d.rows.size() < 16)
        d.rows.push_back(BlankRow());
    d.onActivated = on_activated;
    return d;
}

}  // namespace

const Definition& DeadmanDefinition()
{
    static const Definition d = deadman_page(kIOBoard);
    return d;
}

const Definition& SDXDeadmanDefinition()
{
    static const Definition d = deadman_page(kSensorBoard);
    return d;
}

DeadmanSetup::DeadmanSetup()
    : Page(DeadmanDefinition())
{ }

DeadmanSetup::~DeadmanSetup() = default;

SDXDeadmanSetup::SDXDeadmanSetup()
    : Page(SDXDeadmanDefinition())
{ }

SDXDeadmanSetup::~SDXDeadmanSetup() = default;

}  // namespace Screens
