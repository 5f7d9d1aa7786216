// The product-list editor (field_medium_list_screen.h).
#include "gui/editors/field_medium_list_screen.h"

#include <algorithm>
#include <initializer_list>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/global_support.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace Widgets {

namespace {

constexpr XColor kDescriptionText = XColor::Rgb(0x000000);
constexpr XColor kDescriptionLabel = XColor::Rgb(0x4682B4);

using Application::device;
using Application::global;

// The rows the product table holds: never more than its 16 entries.
int32_t calibrated_products()
{
    const Application::DeviceClass& d = device();
    return std::clamp(d.NumKFactorProducts, 0, int32_t(d.KFactorArray.size()));
}

}  // namespace

FieldMediumListScreen::FieldMediumListScreen()
{
    KeyHandler.OnRelease = EwNewSlot(this, &FieldMediumListScreen::onKeyRelease);
    FieldDescription.OnSetBounds({10, 241, 780, 438});
    DDTestPage.SetName("DDTestPage");
    DDTestPage.OnSetBounds({78, 52, 718, 447});
    Arrow.OnSetBounds({672, 134, 702, 174});
    Border.OnSetBounds({82, 132, 702, 171});
    FieldLabel1.OnSetBounds({714, 51, 813, 81});
    FieldLabel2.OnSetBounds({590, 52, 710, 82});
    Image1.OnSetBounds({699, 46, 729, 68});
    Image2.OnSetBounds({700, 70, 730, 94});
    Image1.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    Image2.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    FieldValueDescription.OnSetBounds({10, 179, 790, 239});
    SetUpFill(LabelRectangle, "LabelRectangle", {83, 91, 702, 126}, EwGetVariantOf(QVRResources::ColorDataTextDay));
    SetUpPlainText(ListDescription, "ListDescription", {83, 91, 702, 126}, QVRResources::FontM(),
                   EwGetVariantOf(QVRResources::ColorReverseDataTextDay),
                   ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter);
    ListDescription.OnSetLayout(CoreLayoutAlignToLeft | CoreLayoutAlignToTop);
    ErrorMessage.OnSetBounds({0, 49, 800, 120});
    // The drawing order, the lowest first: the page and its title bar, the
    // soft keys, the list, its frame and hints, the texts, the heading, the
    // error.
    using ViewGroup = std::initializer_list<Core::View*>;
    for (auto group : {ViewGroup{&Rectangle2, &BlueRectangle, &FieldDescription, &FieldLabel, &Image},
                       ViewGroup{&Rectangle5, &StartButton4, &StartButton3, &StartButton1, &Button1, &StartButton2},
                       ViewGroup{&Line4, &StartButton5, &Button5, &Line3, &DDTestPage},
                       ViewGroup{&Arrow, &Border, &FieldLabel1, &FieldLabel2, &Image1, &Image2},
                       ViewGroup{&FieldValueDescription, &ScrollBar, &LabelRectangle, &ListDescription, &ErrorMessage}})
        for (Core::View* view : group)
            Add(view);

    // InitSlot: the calibrated products afresh, the security level, and the
    // security watch, which this editor keeps for its life on the delivery
    // status (besides the security level while it has the focus).
    (void)global().UpdateKFactorProdArray();
    Security = device().SystemSecurity;
    const XSlot watch = EwNewSlot(this, &ListEditorFrame::OnSecurityLevelUpdate);
    EwDetachRefObserver(watch, DeliveryStatusRef());
    EwAttachRefObserver(watch, DeliveryStatusRef());
    AttrSet->Colors[0] = kDescriptionText;
    AttrSet->Colors[1] = kDescriptionLabel;
}

FieldMediumListScreen::~FieldMediumListScreen() = default;

void FieldMediumListScreen::ShowListHints(bool visible)
{
    ShowHints(visible);
    LabelRectangle.OnSetVisible(visible);
    ListDescription.OnSetVisible(visible);
}

void FieldMediumListScreen::OnSetQVRField(QVRFields::QVRField* field)
{
    if (!field || field == QVRField)
        return;
    QVRField = field;
    BindTexts(*field);
    ListDescription.OnSetConstant(QVRStringsLongProdHeading);
    const int32_t rows = DDTestPage.SetDataArray(field->FieldNum);
    DDTestPage.OnSetSelectedItem(0);
    // The product in use: the current product for its picker, the tank's for
    // the tank's product.
    Application::LRGlobal& g = global();
    const QVRFields::QVRField* inUse =
        field->FieldNum == GUIF_PsuedoProdNum ? g.GetQVRField(QVRF_ProductNumber) : field;
    const int32_t product = inUse ? g.StringToInt32(inUse->FieldValue) : -1;
    const int32_t searched = std::min(rows, calibrated_products());
    for (int32_t r = 0; r < searched; ++r)
        if (device().KFactorArray[size_t(r)] == product) {
            DDTestPage.OnSetSelectedItem(r);
            break;
        }
    if (rows == 0) {
        ErrorMessage.OnSetConstant(QVRStringsNoProductsError);
        ShowListHints(false);
        Arrow.OnSetBitmap(&QVRResources::ArrowUpDay());
    }
    PrevSelectedItem = DDTestPage.SelectedItem;
}

void FieldMediumListScreen::UpdateViewState(int32_t state)
{
    if (!FocusGained(state))
        return;
    if (ListKeyPressed == CoreKeyCodeNoKey && !CloseDialogTimer.OnGetEnabled()) {
        // Every focus while no key was reported opens the list: one closed
        // with F2-F4 opens again at once. Not while the editor closes (the
        // security watch closed the list): the list would outlive it.
        const XRef listActive =
            EwNewRef(this, &FieldMediumListScreen::OnGetListActive, &FieldMediumListScreen::OnSetListActive);
        const XSlot onListActive = EwNewSlot(this, &FieldMediumListScreen::OnListActive);
        EwDetachRefObserver(onListActive, listActive);
        EwAttachRefObserver(onListActive, listActive);
        OnSetListActive(true);
        EwNotifyRefObservers(listActive);
    } else if (ListKeyPressed == CoreKeyCodeF1) {
        ShowInfoPage(!FieldDescription.OnGetVisible());
    }
    WatchWhileFocused(true);
}

void FieldMediumListScreen::OnListActive(XObject*)
{
    if (!ListActive) {
        global().CloseModalScreen(this);
        return;
    }
    // Without rows the list stays closed, and the editor open with its text.
    ReopenList();
}

void FieldMediumListScreen::DropDownListClose(XObject*) { }

uint16_t FieldMediumListScreen::WriteProduct()
{
    const DDItemList* list = DDTestPage.DropDownList.List.get();
    if (!DDTestPage.DropDownList.IsListOpen() || DDTestPage.NumItems < 1)
        return 0;
    // A row outside the product table writes nothing.
    const int32_t row = list->OnGetSelectedItem();
    if (row < 0 || row >= calibrated_products())
        return 0;
    const XString product = EwNewStringInt(device().KFactorArray[size_t(row)]);
    Application::LRGlobal& g = global();
    uint16_t rc = 0;
    if (QVRField->FieldNum == QVRF_TankProduct) {
        // The tank writer selects the tank being edited first.
        rc = g.WriteTankLevelParam(QVRF_TankProduct, product);
        NotifyField(QVRF_TankProduct);
    } else if (QVRField->FieldNum == GUIF_PsuedoProdNum) {
        rc = g.SetQVRFieldValue(QVRF_ProductNumber, product);
        // The picker shows what the register took, so it keeps the number
        // only when the current product changed.
        if (rc == 0)
            (void)g.SetQVRFieldValue(GUIF_PsuedoProdNum, product);
        NotifyField(QVRF_ProductNumber);
    }
    return rc;
}

void FieldMediumListScreen::onKeyRelease(XObject*)
{
    ReleaseCaption();
    if (!QVRField)
        return;
    int32_t code = KeyHandler.Code;
    if (code == CoreKeyCodeOk && FieldDescription.OnGetVisible())
        code = CoreKeyCodeF1;
    const bool noProducts = ErrorMessage.OnGetString() == EwGetVariantOfString(QVRStringsNoProductsError);
    if (code == CoreKeyCodeF1) {
        if (FieldDescription.OnGetVisible()) {
            FieldDescription.OnSetVisible(false);
            FieldValueDescription.OnSetVisible(false);
            ScrollBar.OnSetVisible(false);
            if (!noProducts) {
                ShowHints(true);
                Arrow.OnSetBitmap(&QVRResources::ArrowDownDay());
            }
            Button1.OnSetConstant(QVRStringsInfoButton);
            DDTestPage.OnKeyRelease(true);
        } else {
            ShowInfoPage(true);
        }
    } else if (code == CoreKeyCodeOk) {
        uint16_t rc = 0;
        {
            Application::PausedPolling paused;
            rc = WriteProduct();
        }
        if (rc != 0) {
            ShowListHints(false);
            ShowWriteError(rc);
            return;
        }
        // An open list is closed whatever the arrow shows, so that no list
        // outlives its editor.
        if (DDTestPage.DropDownList.IsListOpen())
            DDTestPage.DropDownList.onActionDropDown(this);
        CloseDialogTimer.OnSetEnabled(true);
    } else if (code == CoreKeyCodeF5) {
        if (DDTestPage.DropDownList.IsListOpen())
            DDTestPage.DropDownList.showHideList(this);
        CloseDialogTimer.OnSetEnabled(true);
    }
    OtherKey(code, true);
}

}  // namespace Widgets
