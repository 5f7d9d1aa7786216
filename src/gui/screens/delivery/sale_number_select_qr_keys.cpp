// The ticket view's keys, its scrolling and its observers: F1 reprints the
// ticket in the print buffer, F5 closes the view, Ok opens the look-up at the
// sale number on view, the arrows scroll the ticket text by line and page.
#include <algorithm>

#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/delivery/sale_number_select_qr.h"
#include "gui/screens/delivery/ticket_screens.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace LRScreens {

using Screens::DeliveryScreens::global;

namespace {

constexpr int32_t kOk = CoreKeyCodeOk;
constexpr int32_t kUp = CoreKeyCodeUp;
constexpr int32_t kDown = CoreKeyCodeDown;
constexpr int32_t kLeft = CoreKeyCodeLeft;
constexpr int32_t kRight = CoreKeyCodeRight;
constexpr int32_t kF1 = CoreKeyCodeF1;
constexpr int32_t kF5 = CoreKeyCodeF5;

}  // namespace

Core::View* LRSaleNumberSelectQR::TargetOf(int32_t code)
{
    switch (code) {
    case kF1: return &PrintQR;
    case kF5: return &OkayButtonQR;
    case kUp: return &LineUpButtonQR;
    case kDown: return &LineDownButton;
    case kLeft: return &PageUpButton;
    case kRight: return &PageDownButton;
    default: return nullptr;
    }
}

bool LRSaleNumberSelectQR::onKeyPress(int32_t code)
{
    if ((code == kF1 || code == kF5) && keys_.Press(TargetOf(code)))
        return true;
    // The one-row list keeps its selection on a row that may take it.
    const int32_t rows = VerticalList.OnGetNoOfItems();
    if (rows > 0 && (code == kUp || code == kDown)) {
        const int32_t step = code == kUp ? rows - 1 : 1;
        VerticalList.OnSetSelectedItem((std::max(0, VerticalList.OnGetSelectedItem()) + step) % rows);
    }
    return global().IsListItemEditable(VerticalList.OnGetSelectedItem(), &VerticalList);
}

bool LRSaleNumberSelectQR::onKeyRelease(int32_t code)
{
    Core::View* target = TargetOf(code);
    if (code == kF1 || code == kF5) {
        if (!keys_.Release(target))
            return true;
        if (code == kF1)
            screen_.PrintKey();
        else
            screen_.DoneKey();
        return true;
    }
    if (target) {
        // Hidden targets leave their keys without effect.
        if (target->OnGetVisible())
            scroll(target);
        return true;
    }
    if (code == kOk)
        screen_.LookUpKey();
    return true;
}

// ---- Scrolling ----

void LRSaleNumberSelectQR::scroll(const Core::View* target)
{
    if (!scrollingAllowedHere)
        return;
    // Whatever the text's length, its last row may come up to the view's
    // last line and no further.
    allowedLinesToScrollHere = std::max(0, InfoTextIng.GetNoOfRows() - allowedRowsNoPerPage);
    int32_t lines = ScrolledLines;
    if (target == &PageDownButton)
        lines = std::min(lines + allowedRowsNoPerPage, allowedLinesToScrollHere);
    else if (target == &PageUpButton)
        lines = std::max(lines - allowedRowsNoPerPage, 0);
    else if (target == &LineDownButton && lines < allowedLinesToScrollHere)
        ++lines;
    else if (target == &LineUpButtonQR && lines > 0)
        --lines;
    OnSetScrolledLines(lines);
    updateButtons(nullptr);
}

void LRSaleNumberSelectQR::updateButtons(XObject*)
{
    // An arrow, and its key, only where a step that way is possible.
    updateUpButtons(scrollingAllowedHere && ScrolledLines > 0);
    updateDownButtons(scrollingAllowedHere && ScrolledLines < allowedLinesToScrollHere);
}

void LRSaleNumberSelectQR::updateUpButtons(bool show)
{
    for (Core::View* v : std::initializer_list<Core::View*>{&LineUpButtonQR, &LUButton, &UpPointer})
        v->OnSetVisible(show);
}

void LRSaleNumberSelectQR::updateDownButtons(bool show)
{
    for (Core::View* v : std::initializer_list<Core::View*>{&LineDownButton, &LDButton, &DownPointer})
        v->OnSetVisible(show);
}

void LRSaleNumberSelectQR::OnSetScrolledLines(int32_t value)
{
    if (value == ScrolledLines)
        return;
    ScrolledLines = value;
    const int32_t perLine = -InfoTextIng.OnGetBounds().H() / allowedRowsNoPerPage;
    XPoint offset = InfoTextIng.OnGetScrollOffset();
    offset.Y = value * perLine;
    InfoTextIng.OnSetScrollOffset(offset);
}

}  // namespace LRScreens

namespace Screens {

using namespace DeliveryScreens;

SaleNumberSelectQR::SaleNumberSelectQR()
{
    Compose(NLR, LR);
    Bind(LR.VerticalList, LR.Icons);
}

SaleNumberSelectQR::~SaleNumberSelectQR() = default;

// ---- Keys ----

void SaleNumberSelectQR::PrintKey()
{
    Application::DeviceClass& d = device();
    const uint8_t rc = EWSendCommand(d.CurrentMeter, d.CurrentCalibration, QVRC_PRINT_LAST_TICKET);
    if (rc == 0) {
        SetStatusText(QVRStringsStatusPrintCmdSent);
        return;
    }
    Application::LRGlobal& g = global();
    XPtr<Core::Group> error = Application::ScreenTable::New(Application::ScreenNo::ErrorScreen);
    if (auto* screen = EwCastObject<Application::ResultCodeScreen>(error))
        screen->OnSetrc(rc);
    (void)g.LoadNewScreen(g.GetRootScreen(), error.get());
}

void SaleNumberSelectQR::DoneKey() { global().CloseModalScreen(this); }

void SaleNumberSelectQR::LookUpKey()
{
    const int32_t shown = device().ActualDisplayedSaleNumber;
    if (shown <= 0)
        return;
    Tickets::OpenLookUp(shown, true);
    global().CloseModalScreen(this);
}

// ---- Observers ----

void SaleNumberSelectQR::OnSecurityLevelUpdate(XObject*)
{
    global().UpdateListScreen(&LR.VerticalList);
    Frame::ShowSecurityIcon(LR.Icons);
    for (Core::View* v : std::initializer_list<Core::View*>{&LR.OkayButtonQR, &LR.Line5, &LR.StartButtonSL5})
        v->OnSetVisible(true);
    // Print only with a ticket on view: without one there is nothing to
    // reprint but whatever the print buffer last held.
    const bool ticket = device().ActualDisplayedSaleNumber > 0;
    LR.PrintQR.OnSetVisible(ticket);
    LR.PrintTicketLine6.OnSetVisible(ticket);
    (void)Tickets::CloseInCalibrationMode(*this);
}

// The status text changes nothing in this view.
void SaleNumberSelectQR::OnDeliveryStatusUpdate(XObject*) { }

}  // namespace Screens
