// The water-sensor alarm screen (water_sensor_screen.h), opened by the device
// object when a sensor stops a delivery.
//
// While it is on top it follows the analog status words (the device notifies
// the observers of its I/O-board word whenever any of the seven changes) and
// rebuilds its list of inputs in alarm: the I/O board's input first (entry 0),
// then the sensor board's inputs 0-5 (entries 1-6). A list that empties closes
// it. It shows one input at a time; Left and Right step through the list.
// Per input it names the input and shows either the trigger's threshold and
// the live value (a trigger paused or ended the delivery) or the raw loop
// current with what is wrong with it (the current left 4-20 mA).
//
// Ok acknowledges: with a trigger that ended the delivery or a current fault
// it asks for the maintenance key, otherwise it clears the triggers (unless a
// delivery is open or paused) and closes. F1 leads to the security page
// while no delivery is open.
#include "gui/dialogs/water_sensor_screen.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/opened_screens.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

using namespace ScreenParts;

constexpr int32_t kSensorInputs = 6;
constexpr int32_t kEntries = 1 + kSensorInputs;

// Analog status word.
constexpr uint32_t kTriggerPaused = 0x2;
constexpr uint32_t kTriggerEnded = 0x4;
constexpr uint32_t kInputError = 0x8;
constexpr uint32_t kAlarmBits = kTriggerPaused | kTriggerEnded | kInputError;
constexpr uint32_t kFirstTriggerBit = 0x1000;
constexpr int32_t kTriggers = 4;
// The trigger index of an input whose trigger bits name none.
constexpr int32_t kNoTrigger = 255;

constexpr double kLowestCurrent = 4.0;
constexpr double kHighestCurrent = 20.0;

XString text_of(const XStringConstant& constant) { return EwGetVariantOfString(constant); }

bool delivery_open() { return (device().OnGetDeliveryStatus() & REG_DELIVERY_ACTIVE) != 0; }

XRef analog_status_ref()
{
    return EwNewRef(&device(), &DeviceClass::OnGetAnalogInputStatusBits, &DeviceClass::OnSetAnalogInputStatusBits);
}

// The first trigger whose bit is set, or kNoTrigger.
int32_t fired_trigger(uint32_t status)
{
    for (int32_t t = 0; t < kTriggers; ++t)
        if (status & (kFirstTriggerBit << t))
            return t;
    return kNoTrigger;
}

// A loop current as its field's copy shows it; -1 for a text that is not a
// number.
double current_of(const XString& text)
{
    const std::string utf8 = EwStringToUtf8(text);
    char* end = nullptr;
    const double value = std::strtod(utf8.c_str(), &end);
    return end == utf8.c_str() ? -1.0 : value;
}

void set_up_value(Widgets::QVRTextField& value, const char* name, XRect bounds)
{
    SetUpLabel(value, name, bounds, QVRResources::FontM(), kWhite, kRight);
    value.OnSetUnitOfMeasureField(-1);
}

}  // namespace

struct WaterSensorShutDownScreen::Parts : XObject {
    explicit Parts(WaterSensorShutDownScreen& screen)
        : self(screen)
    {
        Resources::Font& fontM = QVRResources::FontM();
        Resources::Font& fontL = QVRResources::FontL();
        AddPage(screen, Rectangle, kGrey, TitleRect, QVImage);
        // The title takes two rows.
        SetUpTitleBar(TitleRect, "TitleRect", 70);
        Builder b(screen);
        SetUpTitle(Title, "Title", {103, 2, 703, 67}, kRed, fontL);
        b.Add(Title);
        b.Text(WaterSensorInfoText, "WaterSensorInfoText", {43, 58, 753, 118}, fontL, kWhite, kCentred, true);
        b.Text(Value1, "Value1", {131, 140, 381, 170}, fontM, kWhite, kRight);
        set_up_value(Value2, "Value2", {382, 140, 632, 176});
        Value2.OnSetQVRField(QVRF_AnalogPortName);
        b.Add(Value2);
        b.Text(Value4, "Value4", {131, 165, 381, 195}, fontM, kWhite, kRight);
        set_up_value(Value5, "Value5", {382, 165, 632, 202});
        b.Add(Value5);
        b.Text(Value7, "Value7", {131, 190, 381, 222}, fontM, kWhite, kRight);
        set_up_value(Value9, "Value9", {382, 190, 632, 227});
        b.Add(Value9);
        b.Text(MaintenanceKeyText, "MaintenanceKeyText", {38, 230, 750, 290}, fontL, kWhite, kCentred, true);
        b.Text(SensorWarning, "SensorWarning", {90, 286, 710, 419}, QVRResources::FontS(), kWhite, kCentred, true);
        b.Picture(LeftArrow, "LeftArrow", {70, 210, 100, 250}, QVRResources::ArrowLeftWhite());
        b.Picture(RightArrow, "RightArrow", {700, 210, 730, 250}, QVRResources::ArrowRightWhite());
        SetUpKeyBackground(OKButton1, "OKButton1", Key::F1);
        SetUpKey(SecurityButton, "SecurityButton", SecurityButtonLine, "SecurityButtonLine", Key::F1);
        SetUpKeyBackground(OKButton, "OKButton", Key::F5);
        SetUpKey(YesButton, "YesButton", Line6, "Line6", Key::F5);
        for (Core::View* v : std::initializer_list<Core::View*>{&OKButton1, &SecurityButton, &SecurityButtonLine,
                                                                &OKButton, &YesButton, &Line6})
            b.Add(*v);
        SetUpKeyHandler(KeyHandler, this);
        AnalogInputArray.fill(-1);
        ApplyTexts();
    }

    // The constant texts, and the value labels put together.
    void ApplyTexts()
    {
        WaterSensorInfoText.OnSetConstant(QVRStringsWaterSensorShutdownDetected);
        ShowLabels();
        MaintenanceKeyText.OnSetConstant(QVRStringsEnterMaintenanceKey);
        SecurityButton.OnSetConstant(QVRStringsSecurity);
        YesButton.OnSetConstant(QVRStringsOKButton);
    }

    // "<label>: " of the three value rows; the second row's label is the
    // one the input shown asks for.
    void ShowLabels()
    {
        const XString separator = text_of(AlarmLabelSeparator);
        Value1.OnSetString(text_of(QVRStringsAnalogInputName) + separator);
        Value4.OnSetString(text_of(*value4Label) + separator);
        Value7.OnSetString(text_of(QVRStringsDetectedAnalogValue) + separator);
    }

    // ---- Focus ----

    void UpdateViewState(int32_t state)
    {
        bool gained = false;
        if (!FocusChanged(focused, state, gained))
            return;
        const XSlot update = EwNewSlot(this, &Parts::AnalogStatusBitUpdate);
        DeviceClass& d = device();
        if (!gained) {
            for (Widgets::QVRTextField* value : {&Value2, &Value5, &Value9})
                Deactivate(*value);
            EwDetachRefObserver(update, analog_status_ref());
            return;
        }
        (void)global().DeActivateScreen();
        d.OnSetScreenUpdateNeeded(true);
        const bool offerSecurity = !delivery_open();
        for (Core::View* v : std::initializer_list<Core::View*>{&SecurityButton, &SecurityButtonLine, &OKButton1})
            v->OnSetVisible(offerSecurity);
        if (d.IsBoardRevJOrHigher)
            d.OnSetAnalogInputStatusBits(EWGetAnalogStatusBits());
        if (d.SondrixBoardsPresent)
            for (int32_t i = 0; i < kSensorInputs; ++i)
                d.SondrixAnalogInputStatusBits[size_t(i)] = EWGetSondrixAnalogStatusBits(uint16_t(i));
        // Any of the seven words is announced as a change of this one.
        EwDetachRefObserver(update, analog_status_ref());
        EwAttachRefObserver(update, analog_status_ref());
        EwPostSignal(update, this);
    }

    // ---- The list of inputs in alarm ----

    void AnalogStatusBitUpdate(XObject*)
    {
        // Closing may free the screen; it lives to the end of this slot.
        XPtr<WaterSensorShutDownScreen> keep(&self);
        DeviceClass& d = device();
        LRGlobal& g = global();
        NumAnalogInputs = 0;
        AnalogInputArray.fill(-1);
        MaintenanceKeyText.OnSetVisible(false);
        if (d.IsBoardRevJOrHigher && (d.AnalogInputStatusBits & kAlarmBits)) {
            Classify(d.AnalogInputStatusBits, QVRF_AnalogState);
            AnalogInputArray[size_t(NumAnalogInputs++)] = 0;
            LeftArrow.OnSetVisible(false);
            RightArrow.OnSetVisible(false);
        }
        if (d.SondrixBoardsPresent)
            for (int32_t i = 0; i < kSensorInputs; ++i) {
                const uint32_t status = d.SondrixAnalogInputStatusBits[size_t(i)];
                if (!(status & kAlarmBits) || g.SetQVRFieldValue(QVRF_SDXAnalogPortIX, EwNewStringInt(i)) != 0)
                    continue;
                Classify(status, QVRF_SDXAnalogState);
                AnalogInputArray[size_t(NumAnalogInputs++)] = i + 1;
            }
        if (!MaintenanceKeyText.OnGetVisible()) {
            SecurityButton.OnSetVisible(false);
            SecurityButtonLine.OnSetVisible(false);
        }
        if (NumAnalogInputs >= 2) {
            Title.OnSetConstant(QVRStringsMultipleTriggers);
            LeftArrow.OnSetVisible(false);
            RightArrow.OnSetVisible(true);
        } else {
            ShowTitle(TitleForm::Alarm);
            LeftArrow.OnSetVisible(false);
            RightArrow.OnSetVisible(false);
        }
        if (NumAnalogInputs == 0) {
            g.CloseModalScreen(&self);
            if (d.WaterSensorShutDownScreen.get() == &self)
                d.OnSetWaterSensorShutDownScreen(nullptr);
            return;
        }
        LoadEntry(0);
    }

    // A trigger that ended the delivery or a current fault asks for the
    // maintenance key; a trigger that only paused it marks the input stopped
    // (its state field written, the input already selected).
    void Classify(uint32_t status, int32_t stateField)
    {
        if (status & (kTriggerEnded | kInputError))
            MaintenanceKeyText.OnSetVisible(true);
        else
            (void)global().SetQVRFieldValue(stateField, text_of(AnalogStateShutdown));
    }

    // Shows the input at a position of the list.
    void LoadEntry(int32_t position)
    {
        const int32_t entry = AnalogInputArray[size_t(position)];
        if (entry == 0) {
            LoadAnalogErrorInfo();
        } else if (entry > 0) {
            device().OnSetCurrentSDXAnalogInput(EwNewStringInt(entry - 1));
            LoadSondrixAnalogErrorInfo(entry - 1);
        }
        CurrentAnalogInput = position;
    }

    // ---- One input ----

    // The title of the input shown, after "Multiple triggers - " while the
    // list holds more than one input.
    enum class TitleForm : uint8_t { Alarm, Alert, Error };
    void ShowTitle(TitleForm form)
    {
        titleForm = form;
        const XString prefix =
            NumAnalogInputs >= 2 ? text_of(QVRStringsMultipleTriggers) + text_of(AlarmTitleSeparator) : XString();
        switch (form) {
        case TitleForm::Alarm:
            Title.OnSetString(prefix + global().ToUpper(text_of(QVRStringsAlarm)) + text_of(AlarmScreenTitleSuffix));
            break;
        case TitleForm::Alert: Title.OnSetString(prefix + global().ToUpper(text_of(QVRStringsAlert))); break;
        case TitleForm::Error: Title.OnSetString(prefix + text_of(QVRStringsERROR)); break;
        }
    }

    // The warning of a loop current below 4 mA, which names the input.
    void ShowLowCurrentWarning()
    {
        const XString quote = text_of(AlarmNameQuote);
        SensorWarning.OnSetString(text_of(QVRStringsSensorLessThanFourPartI) + quote + *lowCurrentInput + quote
                                  + text_of(QVRStringsSensorLessThanFourPartII));
    }

    // What a board's input is made of: its fields, and whether the live
    // values are polled.
    struct Input {
        uint32_t status;
        int32_t name;
        int32_t threshold;
        int32_t live;
        int32_t raw;
        bool polled;
    };

    void LoadAnalogErrorInfo()
    {
        LoadInput({device().AnalogInputStatusBits, QVRF_AnalogPortName, QVRF_AnalogTriggerThreshold,
                   QVRF_AnalogPortValueLive, QVRF_RawAnalogPortValue, true},
                  [](int32_t trigger) { global().ReadAnalogTriggerParams(EwNewStringInt(trigger)); });
    }

    void LoadSondrixAnalogErrorInfo(int32_t input)
    {
        global().ReadSXBAnalogPortParams(EwNewStringInt(input));
        LoadInput({device().SondrixAnalogInputStatusBits[size_t(input)], QVRF_SDXAnalogPortName,
                   QVRF_SDXAnalogTriggerThreshold, QVRF_SDXAnalogPortValueLive, QVRF_SDXRawAnalogPortValue, false},
                  [](int32_t trigger) {
                      device().OnSetCurrentAnalogTriggerIndex(EwNewStringInt(trigger));
                      if (trigger != kNoTrigger)
                          global().ReadSXBAnalogTriggerParams(EwNewStringInt(trigger));
                  });
    }

    template <class ReadTrigger>
    void LoadInput(const Input& in, ReadTrigger readTrigger)
    {
        LRGlobal& g = global();
        ShowTitle(TitleForm::Alarm);
        lowCurrentInput.reset();
        Value2.OnSetQVRField(in.name);
        Unbind(Value5);
        Unbind(Value9);
        for (Core::View* v : std::initializer_list<Core::View*>{&Value4, &Value5, &Value7, &Value9})
            v->OnSetVisible(true);
        if (in.status & (kTriggerPaused | kTriggerEnded)) {
            const int32_t trigger = fired_trigger(in.status);
            readTrigger(trigger);
            value4Label = &QVRStringsThreshold;
            ShowLabels();
            // A trigger bit names the trigger; without one there is no
            // threshold to show.
            if (trigger != kNoTrigger)
                Bind(Value5, in.threshold, in.polled);
            if ((in.status & kTriggerPaused) || !(in.status & kTriggerEnded)) {
                ShowTitle(TitleForm::Alert);
                SensorWarning.OnSetConstant(QVRStringsSensorDeliveryStop);
            } else {
                SensorWarning.OnSetConstant(QVRStringsSensorDeliveryEnd);
            }
            SensorWarning.OnSetVisible(true);
            Bind(Value9, in.live, in.polled);
            return;
        }
        if (in.status & kInputError) {
            value4Label = &QVRStringsRawAnalogCurrent;
            ShowLabels();
            (void)g.RefreshCopy(in.raw);
            Bind(Value5, in.raw, false);
            Value7.OnSetVisible(false);
            Value9.OnSetVisible(false);
            const double current = current_of(Copy(in.raw));
            if (current < kLowestCurrent) {
                ShowTitle(TitleForm::Error);
                lowCurrentInput = Copy(in.name);
                ShowLowCurrentWarning();
                SensorWarning.OnSetVisible(true);
            } else if (current > kHighestCurrent) {
                SensorWarning.OnSetConstant(QVRStringsSensorGreaterThanTwenty);
                SensorWarning.OnSetVisible(true);
            } else {
                SensorWarning.OnSetVisible(false);
            }
            return;
        }
        for (Core::View* v : std::initializer_list<Core::View*>{&Value4, &Value5, &Value7, &Value9})
            v->OnSetVisible(false);
    }

    static XString Copy(int32_t field)
    {
        QVRFields::QVRField* object = global().GetQVRField(field);
        return object ? object->FieldValue : XString();
    }

    // The field object behind a value view, when it is bound to one.
    static QVRFields::QVRField* FieldOf(const Widgets::QVRTextField& value)
    {
        return value.QVRField >= 0 ? global().GetQVRField(value.QVRField) : nullptr;
    }
    static void Deactivate(const Widgets::QVRTextField& value)
    {
        if (QVRFields::QVRField* field = FieldOf(value))
            field->OnSetIsActive(false);
    }
    static void Unbind(Widgets::QVRTextField& value)
    {
        Deactivate(value);
        value.OnSetQVRField(-1);
    }
    // Binds a value view; a polled one is kept current by the device's timer.
    static void Bind(Widgets::QVRTextField& value, int32_t field, bool polled)
    {
        value.OnSetQVRField(field);
        if (QVRFields::QVRField* object = FieldOf(value); object && polled)
            object->OnSetIsActive(true);
    }

    // ---- Keys ----

    Widgets::QVRTextField* Caption(int32_t code)
    {
        if (code == CoreKeyCodeOk || code == CoreKeyCodeF5)
            return &YesButton;
        if (code == CoreKeyCodeF1)
            return &SecurityButton;
        return nullptr;
    }

    void onKeyPress(XObject*)
    {
        Widgets::QVRTextField* caption = Caption(KeyHandler.Code);
        if (caption && caption->OnGetVisible() && !KeyHandler.Repetition)
            look.Press(*caption);
    }

    void onKeyRelease(XObject*)
    {
        const int32_t code = KeyHandler.Code;
        Core::View* caption = look.Release();
        if (caption == &YesButton && Caption(code) == &YesButton)
            Acknowledge();
        else if (caption == &SecurityButton && Caption(code) == &SecurityButton)
            OpenSecurity();
        else if (code == CoreKeyCodeRight && RightArrow.OnGetVisible())
            Step(+1);
        else if (code == CoreKeyCodeLeft && LeftArrow.OnGetVisible())
            Step(-1);
    }

    void Acknowledge()
    {
        XPtr<WaterSensorShutDownScreen> keep(&self);
        DeviceClass& d = device();
        LRGlobal& g = global();
        const uint32_t delivery = d.OnGetDeliveryStatus();
        if ((delivery & REG_DELIVERY_FINISHED) && (delivery & REG_DELIVERY_ENDING))
            d.OnSetBeginProcessingEndDelivery(true);
        if (MaintenanceKeyText.OnGetVisible()) {
            // The key editor clears the triggers and closes this screen
            // once the key is right.
            d.EWF_MaintenanceKeyPassword.OnSetFieldValue(XString());
            (void)g.OpenEditDialog(g.GetRootScreen(), d.EWF_MaintenanceKeyPassword.FieldNum, -1, XString());
            return;
        }
        // An open or paused delivery keeps its triggers until it ends.
        if (!(delivery & (REG_PAUSED | REG_DELIVERY_ACTIVE)))
            EWClearAnalogTrigger();
        g.CloseModalScreen(&self);
        if (d.WaterSensorShutDownScreen.get() == &self)
            d.OnSetWaterSensorShutDownScreen(nullptr);
        g.SetWaterSensorShutdownResumeDelivery();
    }

    void OpenSecurity()
    {
        if (delivery_open())
            return;
        LRGlobal& g = global();
        XPtr<Core::Group> security = ScreenTable::New(ScreenNo::SecurityScreen0);
        if (auto* page = EwCastObject<ShutdownOpenedScreen>(security))
            page->OnSetFromShutdownScreen(true);
        (void)g.LoadNewScreen(g.GetRootScreen(), security.get());
    }

    void Step(int32_t by)
    {
        const int32_t position = CurrentAnalogInput + by;
        if (position < 0 || position >= NumAnalogInputs)
            return;
        RightArrow.OnSetVisible(NumAnalogInputs != position + 1);
        LeftArrow.OnSetVisible(position > 0);
        LoadEntry(position);
    }

    // ---- Language ----

    // The texts put together for the input shown, worded anew; the input's
    // values are the fields' own, which follow by themselves.
    void ReapplyTexts()
    {
        ShowLabels();
        if (CurrentAnalogInput < 0 || CurrentAnalogInput >= NumAnalogInputs)
            return;
        ShowTitle(titleForm);
        if (lowCurrentInput)
            ShowLowCurrentWarning();
    }

    WaterSensorShutDownScreen& self;
    Views::Rectangle Rectangle;
    Views::Rectangle TitleRect;
    Views::Image QVImage;
    Widgets::QVRTextField Title;
    Views::Text WaterSensorInfoText;
    Views::Text Value1;
    Widgets::QVRTextField Value2;
    Views::Text Value4;
    Widgets::QVRTextField Value5;
    Views::Text Value7;
    Widgets::QVRTextField Value9;
    Views::Text MaintenanceKeyText;
    Views::Text SensorWarning;
    Views::Image LeftArrow;
    Views::Image RightArrow;
    Views::Rectangle OKButton1;
    Widgets::QVRTextField SecurityButton;
    Views::Line SecurityButtonLine;
    Views::Rectangle OKButton;
    Widgets::QVRTextField YesButton;
    Views::Line Line6;
    Core::KeyPressHandler KeyHandler{&self};

    // The inputs in alarm in display order: 0 the I/O board's input, k the
    // sensor board's input k - 1; -1 no entry.
    std::array<int32_t, kEntries> AnalogInputArray{};
    int32_t NumAnalogInputs = 0;
    // The position in AnalogInputArray of the input shown.
    int32_t CurrentAnalogInput = -1;
    // What the texts of the input shown are put together from: the title's
    // form, the second value row's label and, for a loop current below
    // 4 mA, the input's name in the warning.
    TitleForm titleForm = TitleForm::Alarm;
    const XStringConstant* value4Label = &QVRStringsThreshold;
    std::optional<XString> lowCurrentInput;
    PressedLook look;
    bool focused = false;
};

WaterSensorShutDownScreen::WaterSensorShutDownScreen()
    : parts_(std::make_unique<Parts>(*this))
{ }

WaterSensorShutDownScreen::~WaterSensorShutDownScreen() = default;

void WaterSensorShutDownScreen::UpdateViewState(int32_t state)
{
    Core::Group::UpdateViewState(state);
    parts_->UpdateViewState(state);
}

void WaterSensorShutDownScreen::AnalogStatusBitUpdate(XObject* sender) { parts_->AnalogStatusBitUpdate(sender); }

void WaterSensorShutDownScreen::ReapplyTexts() { parts_->ReapplyTexts(); }

}  // namespace Application
