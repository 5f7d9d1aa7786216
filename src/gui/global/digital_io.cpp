// The functions of the digital inputs, outputs and solenoid outputs of the
// I/O board and the sensor board, and the deadman timings of their outputs.
//
// Each kind is an index field that selects the input or output and a value
// field that then holds its function; the air input of either board has no
// index and a field of its own, reached by the index just above the range.
// All getters leave what they read in the copy of the kind's value field,
// which the I/O pages show right after the call.
#include "gui/global/lr_global.h"

#include "gui/global/global_support.h"

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"

namespace Application {

namespace {

constexpr int32_t NoSpecial = -1;

// One kind of input or output: indexes 0 to count - 1 go through the index
// field; `special` (when there is one) reaches `specialField` directly.
struct Kind {
    int32_t indexField;
    int32_t valueField;
    int32_t count;
    int32_t special;
    int32_t specialField;
};

constexpr Kind IOInputs{QVRF_DigitalInputIX, QVRF_DigitalInput, 6, 6, QVRF_D_In7_Air};
constexpr Kind IOOutputs{QVRF_DigitalOutputIX, QVRF_DigitalOutput, 6, NoSpecial, 0};
constexpr Kind IOSolenoids{QVRF_SolenoidOutputIX, QVRF_SolenoidOutput, 4, NoSpecial, 0};
constexpr Kind SDXInputs{QVRF_SDXDigitalInputIX, QVRF_SDXDigitalInput, 4, 4, QVRF_SDXD_In5_Air};
constexpr Kind SDXOutputs{QVRF_SDXDigitalOutputIX, QVRF_SDXDigitalOutput, 4, NoSpecial, 0};
constexpr Kind SDXSolenoids{QVRF_SDXSolenoidOutputIX, QVRF_SDXSolenoidOutput, 3, NoSpecial, 0};

// The index a text names: its leading digits, 0 without any. A number too
// long for any index counts as beyond (it is never wrapped into range).
int32_t IndexOf(const XString& text)
{
    int32_t value = 0;
    for (XChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + int32_t(c - u'0');
        if (value > 9999)
            return 9999;
    }
    return value;
}

uint16_t GetValue(LRGlobal& global, const Kind& kind, const XString& index)
{
    const int32_t i = IndexOf(index);
    QVRFields::QVRField* copy = global.GetQVRField(kind.valueField);
    PausedPolling paused;
    int32_t source = kind.specialField;
    if (i < kind.count) {
        // A refused selection is reported: the value field would still name
        // the input or output selected before.
        if (const uint8_t rc = global.SetQVRFieldValue(kind.indexField, EwNewStringInt(i)); rc != 0)
            return rc;
        paused.Again();
        source = kind.valueField;
    } else if (i != kind.special) {
        if (copy)
            copy->OnSetFieldValue(u"0");
        return 0;
    }
    XPtr<QVRFields::QVRReturnInfo> read = global.GetQVRFieldValue(source);
    if (read->ReturnCode == 0 && copy)
        copy->OnSetFieldValue(read->FieldValue);
    return read->ReturnCode;
}

uint8_t SetValue(LRGlobal& global, const Kind& kind, const XString& index, const XString& value)
{
    const int32_t i = IndexOf(index);
    PausedPolling paused;
    if (i < kind.count) {
        if (const uint8_t rc = global.SetQVRFieldValue(kind.indexField, EwNewStringInt(i)); rc != 0)
            return rc;
        paused.Again();
        return global.SetQVRFieldValue(kind.valueField, value);
    }
    if (i == kind.special)
        return global.SetQVRFieldValue(kind.specialField, value);
    return 0;
}

}  // namespace

uint16_t LRGlobal::GetDigitalInputValue(const XString& index) { return GetValue(*this, IOInputs, index); }
uint16_t LRGlobal::GetDigitalOutputValue(const XString& index) { return GetValue(*this, IOOutputs, index); }
uint16_t LRGlobal::GetSolenoidOutputValue(const XString& index) { return GetValue(*this, IOSolenoids, index); }
uint16_t LRGlobal::GetSDXDigitalInputValue(const XString& index) { return GetValue(*this, SDXInputs, index); }
uint16_t LRGlobal::GetSDXDigitalOutputValue(const XString& index) { return GetValue(*this, SDXOutputs, index); }
uint16_t LRGlobal::GetSDXSolenoidOutputValue(const XString& index) { return GetValue(*this, SDXSolenoids, index); }

uint8_t LRGlobal::SetDigitalInputValue(const XString& index, const XString& value)
{
    return SetValue(*this, IOInputs, index, value);
}

uint8_t LRGlobal::SetDigitalOutputValue(const XString& index, const XString& value)
{
    return SetValue(*this, IOOutputs, index, value);
}

uint8_t LRGlobal::SetSolenoidOutputValue(const XString& index, const XString& value)
{
    return SetValue(*this, IOSolenoids, index, value);
}

uint8_t LRGlobal::SetSDXDigitalInputValue(const XString& index, const XString& value)
{
    return SetValue(*this, SDXInputs, index, value);
}

uint8_t LRGlobal::SetSDXDigitalOutputValue(const XString& index, const XString& value)
{
    return SetValue(*this, SDXOutputs, index, value);
}

uint8_t LRGlobal::SetSDXSolenoidOutputValue(const XString& index, const XString& value)
{
    return SetValue(*this, SDXSolenoids, index, value);
}

// The output is the one the page edits, as the device holds it; the field
// layer judges it (an output it refuses changes no copy).
void LRGlobal::ReadDeadmanValues()
{
    PausedPolling paused;
    if (SetQVRFieldValue(QVRF_DigitalOutputIX, EwGetAutoObject<DeviceClass>()->CurrentOutput) != 0)
        return;
    paused.Again();
    for (int32_t n : {QVRF_IODeadmanExpiredSetting, QVRF_IODeadmanGoodSetting, QVRF_IODeadmanWarningSetting,
                      QVRF_IODeadmanExpiredTime, QVRF_IODeadmanGoodTime, QVRF_IODeadmanWarningTime})
        RefreshCopy(n);
}

void LRGlobal::ReadSDXDeadmanValues()
{
    PausedPolling paused;
    if (SetQVRFieldValue(QVRF_SDXDigitalOutputIX, EwGetAutoObject<DeviceClass>()->CurrentSDXOutput) != 0)
        return;
    paused.Again();
    for (int32_t n : {QVRF_SDXDeadmanExpiredSetting, QVRF_SDXDeadmanGoodSetting, QVRF_SDXDeadmanWarningSetting,
                      QVRF_SDXDeadmanExpiredTime, QVRF_SDXDeadmanGoodTime, QVRF_SDXDeadmanWarningTime})
        RefreshCopy(n);
}

}  // namespace Application
