// The configuration-load error list: the errors found while a configuration
// file was loaded, as a text that scrolls under a scroll bar when it has more
// rows than the page shows. Ok or F5 closes it; a delivery opening removes
// it with every other dialog.
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

using namespace ScreenParts;

// The text area is 350 pixels high (70 to 420), which gives 25 pixels to each of the 14 rows.
constexpr int32_t kVisibleRows = 14;
constexpr int32_t kScrollStep = 40;

}  // namespace

// Keeps the views, the scrolling and the key handling together; as an XObject it can be the target
// of their slots.
struct LoadConfigErrorsScreen::Parts : XObject {
    explicit Parts(LoadConfigErrorsScreen& screen)
        : self(screen)
    {
        AddPage(screen, Rectangle, EwGetVariantOf(QVRResources::ColorRect2Day), TitleRect, QVImage);
        SetUpTitle(Title, "Title", {220, 5, 580, 45}, kRed);
        Title.OnSetConstant(QVRStringsConfigLoadFailed);
        // Aligned left and top so that a long list begins with its first row. The right edge at
        // 760 leaves room for the bar, which starts at 763.
        SetUpText(InfoText, "InfoText", {10, 70, 760, 420}, QVRResources::FontS(),
                  EwGetVariantOf(QVRResources::ColorMainText),
                  ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop, true);
        InfoText.OnSetConstant(QVRStringsConfigLoadNoErrorText);
        SetUpKeyHandler(KeyHandler, this);
        ScrollBar.SetName("ScrollBar");
        ScrollBar.OnSetBounds({763, 71, 773, 419});
        ScrollBar.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
        // Hidden at first. onKeyPress tests this visibility before it scrolls, so Up and Down do
        // nothing while there is no bar.
        ScrollBar.OnSetVisible(false);
        // The scroll effect reports back through these two slots: onUpdate moves the bar along
        // with the text, and onFinishScrollEffect ends the movement.
        scroll.SetUp(EwNewSlot(this, &Parts::onFinishScrollEffect), EwNewSlot(this, &Parts::onUpdate));
        SetUpKeyBar({Rectangle6, StartButton4, StartButton3, StartButton2, StartButton1, StartButton}, "Rectangle6",
                    "StartButton", kLowKeyBarBounds);
        SetUpKey(Button5, "Button5", Line7, "Line7", Key::F5);
        Button5.OnSetConstant(QVRStringsOKButton);
        for (Core::View* v :
             std::initializer_list<Core::View*>{&Title, &InfoText, &ScrollBar, &Rectangle6, &StartButton, &StartButton4,
                                                &StartButton3, &StartButton1, &StartButton2, &Button5, &Line7})
            screen.Add(v);
    }

    void UpdateViewState(int32_t state)
    {
        bool gained = false;
        if (!FocusChanged(focused, state, gained))
            return;
        const XSlot slot = EwNewSlot(this, &Parts::OnDeliveryUpdate);
        // Serves both directions: on a loss it ends the observation, and on a gain it makes sure
        // that the observer is attached just once.
        EwDetachRefObserver(slot, DeliveryStatusRef());
        if (gained) {
            EwAttachRefObserver(slot, DeliveryStatusRef());
            // A delivery may have opened while the list was covered and not observing, so its
            // state is checked at once on every gain of focus.
            EwPostSignal(slot, this);
        } else {
            // Ends a scroll movement still running when another dialog covers the list.
            scroll.Stop();
        }
    }

    void OnDeliveryUpdate(XObject*)
    {
        if (EwGetAutoObject<DeviceClass>()->OnGetDeliveryStatus() & REG_DELIVERY_ACTIVE)
            (void)global().PopAllModalDialogs();
    }

    void onUpdate(XObject*) { scroll.PlaceBar(); }
    void onFinishScrollEffect(XObject*) { scroll.Finished(); }
    void CloseDialog(XObject*) { global().CloseModalScreen(&self); }

    // Ok and F5 are only marked here and take effect on release, whereas Up and Down scroll on the
    // press itself. Repetitions are dropped, so a held arrow key gives one step and the next needs
    // a new press.
    void onKeyPress(XObject*)
    {
        const int32_t code = KeyHandler.Code;
        if (KeyHandler.Repetition)
            return;
        if (code == CoreKeyCodeOk || code == CoreKeyCodeF5) {
            if (Button5.OnGetVisible())
                look.Press(Button5);
        } else if (ScrollBar.OnGetVisible() && code == CoreKeyCodeUp) {
            // Up passes +40 and Down -40: a positive step brings earlier rows back into view, a
            // negative one leads further down the list.
            scroll.Scroll(self.GetRoot(), kScrollStep);
        } else if (ScrollBar.OnGetVisible() && code == CoreKeyCodeDown) {
            scroll.Scroll(self.GetRoot(), -kScrollStep);
        }
    }

    void onKeyRelease(XObject*)
    {
        const int32_t code = KeyHandler.Code;
        if (code != CoreKeyCodeOk && code != CoreKeyCodeF5)
            return;
        (void)look.Release();
        // The close is posted, not called, so that the key handler has returned before the screen
        // is taken away.
        EwPostSignal(EwNewSlot(this, &Parts::CloseDialog), this);
    }

    LoadConfigErrorsScreen& self;
    Views::Rectangle Rectangle;
    Views::Rectangle TitleRect;
    Views::Image QVImage;
    Widgets::QVRTextField Title;
    Views::Text InfoText;
    Core::KeyPressHandler KeyHandler{&self};
    Views::Rectangle ScrollBar;
    Effects::PointEffect ScrollEffect;
    Views::Rectangle Rectangle6;
    Views::Rectangle StartButton;
    Views::Rectangle StartButton4;
    Views::Rectangle StartButton3;
    Views::Rectangle StartButton1;
    Views::Rectangle StartButton2;
    Widgets::QVRTextField Button5;
    Views::Line Line7;
    // Built from the text, the bar and the effect, so it must be declared after these three.
    ScrolledText scroll{InfoText, ScrollBar, ScrollEffect};
    PressedLook look;
    bool focused = false;
};

// ErrorText starts with the same wording that Parts puts into InfoText, so the stored and the
// shown text agree before any errors are set.
LoadConfigErrorsScreen::LoadConfigErrorsScreen()
    : ErrorText(EwGetVariantOfString(QVRStringsConfigLoadNoErrorText))
    , parts_(std::make_unique<Parts>(*this))
{ }

LoadConfigErrorsScreen::~LoadConfigErrorsScreen() = default;

// May be called again with another text, which replaces the one before. The text goes to the
// scroller first, and the bar is placed afterwards, because its position depends on the new
// content.
void LoadConfigErrorsScreen::OnSetErrorText(const XString& text)
{
    ErrorText = text;
    (void)parts_->scroll.Show(text, kVisibleRows);
    EwSignal(EwNewSlot(parts_.get(), &Parts::onUpdate), this);
}

void LoadConfigErrorsScreen::UpdateViewState(int32_t state)
{
    // The group takes the state in first, then Parts attaches or detaches its delivery observer.
    Core::Group::UpdateViewState(state);
    parts_->UpdateViewState(state);
}

}  // namespace Application
