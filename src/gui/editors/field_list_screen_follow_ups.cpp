// The follow-ups of a confirmed choice in the list-selection editor
// (field_list_screen.h): many list fields are the first question of a small
// dialogue, and the choice decides which editor comes next. Each rule opens
// at most one next editor (through the global object's edit dialog, which
// picks the list or text editor by the field) or the 4 mA calibration page;
// the list editor itself closes 250 ms later, so the next one stays on top.
// The rules run after the choice's write, whatever its result.
#include <algorithm>
#include <span>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/edit_screen_frame.h"
#include "gui/editors/field_list_screen.h"
#include "gui/global/field_views.h"
#include "gui/global/lr_global.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"
#include "gui/widgets/qvr_text_field.h"

namespace Widgets {

namespace {

using Application::device;
using Application::global;

XString text_of(const XStringConstant& constant) { return EwGetVariantOfString(constant); }

void open_editor(int32_t fieldNum) { (void)global().OpenEditDialog(global().GetRootScreen(), fieldNum, -1, XString()); }

// The time-out's editor shows the port's time-out as the register has it
// now; a failed read leaves the copy as it was.
void open_timeout_editor()
{
    Application::LRGlobal& g = global();
    XPtr<QVRFields::QVRReturnInfo> read = g.GetQVRFieldValue(QVRF_Timeout);
    if (read->ReturnCode == 0)
        if (QVRFields::QVRField* timeout = g.GetQVRField(QVRF_Timeout))
            timeout->OnSetFieldValue(read->FieldValue);
    open_editor(QVRF_Timeout);
}

// The port's settings a service uses, as bits of ServicePortSettings, and
// their editors in the order they are asked.
enum PortSetting : int32_t { kBaud = 0x1, kTimeout = 0x2, kRetries = 0x4, kNetworkPort = 0x8 };

void open_port_setting(int32_t settings, int32_t asked)
{
    if ((asked & kNetworkPort) && (settings & kNetworkPort))
        open_editor(QVRF_WiFiPort);
    else if ((asked & kBaud) && (settings & kBaud))
        open_editor(QVRF_Baud);
    else if ((asked & kTimeout) && (settings & kTimeout))
        open_timeout_editor();
    else if ((asked & kRetries) && (settings & kRetries))
        open_editor(QVRF_Retries);
}

// The next question when the choice is not 0 (a trigger switched on, an
// action chosen).
struct NextWhenSet {
    int32_t field;
    int32_t next;
};
constexpr NextWhenSet kNextWhenSet[] = {
    {QVRF_AnalogTriggerActivate, QVRF_AnalogTriggerThreshold},
    {QVRF_AnalogTriggerAction, QVRF_AnalogTriggerDOUTBoard},
    {QVRF_InventoryTriggerActivate, QVRF_InventoryTriggerThreshold},
    {QVRF_InventoryTriggerAction, QVRF_InventoryTriggerDOUTBoard},
    {QVRF_SDXAnalogTriggerActivate, QVRF_SDXAnalogTriggerThreshold},
    {QVRF_SDXAnalogTriggerAction, QVRF_SDXAnalogTriggerDOUTBoard},
};

// The deadman settings whose setting 2 asks for a time.
constexpr int32_t kTimedDeadmanSetting = 2;
constexpr NextWhenSet kDeadmanTimes[] = {
    {QVRF_IODeadmanExpiredSetting, QVRF_IODeadmanExpiredTime},    // I/O board: expired
    {QVRF_IODeadmanWarningSetting, QVRF_IODeadmanWarningTime},    // warning
    {QVRF_IODeadmanGoodSetting, QVRF_IODeadmanGoodTime},          // good
    {QVRF_SDXDeadmanExpiredSetting, QVRF_SDXDeadmanExpiredTime},  // sensor board: expired
    {QVRF_SDXDeadmanWarningSetting, QVRF_SDXDeadmanWarningTime},  // warning
    {QVRF_SDXDeadmanGoodSetting, QVRF_SDXDeadmanGoodTime},        // good
};

// A trigger's output board, and the output list it decides.
constexpr NextWhenSet kOutputBoards[] = {
    {QVRF_AnalogTriggerDOUTBoard, QVRF_AnalogTriggerDOUT},
    {QVRF_SDXAnalogTriggerDOUTBoard, QVRF_SDXAnalogTriggerDOUT},
    {QVRF_InventoryTriggerDOUTBoard, QVRF_InventoryTriggerDOUT},
};

// The I/O board offers six outputs, a sensor board four.
void rebuild_output_list(int32_t outputField, int32_t board)
{
    Application::LRGlobal& g = global();
    QVRFields::QVRField* outputs = g.GetQVRField(outputField);
    if (!outputs)
        return;
    const std::span<const XString> names = board == 1 ? std::span<const XString>(g.AnalogOutputListItems)
                                                      : std::span<const XString>(g.SXBAnalogOutputListItems);
    for (size_t i = 0; i < names.size(); ++i) {
        outputs->ListItems.Set(int32_t(i), names[i]);
        outputs->ActiveListItems.Set(int32_t(i), names[i]);
    }
    outputs->ListSize = int32_t(names.size());
    outputs->ActiveListSize = int32_t(names.size());
}

// A sensor's board, the list function that fills its pick list, and the
// picker that follows.
struct BoardPicker {
    int32_t board;
    void (Application::LRGlobal::*populate)();
    int32_t picker;
};
constexpr BoardPicker kBoardPickers[] = {
    {QVRF_TankAnalogPortBoard, &Application::LRGlobal::PopulateActiveTankLevelSensorsLists,
     GUIF_TankLevelSensorSelection},
    {QVRF_WasteOilInterlockBoard, &Application::LRGlobal::PopulateWasteOilInterlockLists, GUIF_WasteOilInterlockIX},
    {GUIF_WaterSensorBoardSelection, &Application::LRGlobal::PopulateWaterSensorSensorsLists,
     GUIF_WaterLevelSensorSelection},
};

// The pick list of a board: a sensor board's is built while field 349
// names it (sensor board b - 2), and the active board is put back after.
void populate_for_board(int32_t board, void (Application::LRGlobal::*populate)())
{
    Application::LRGlobal& g = global();
    Application::DeviceClass& d = device();
    if (board > 1) {
        d.OnSetCurrentSondrixBoard(d.QVRF_ActiveSDXBoard_EW.FieldValue);
        (void)g.SetQVRFieldValue(QVRF_ActiveSDXBoard, EwNewStringInt(board - 2));
        (g.*populate)();
        (void)g.SetQVRFieldValue(QVRF_ActiveSDXBoard, d.CurrentSondrixBoard);
    } else if (board == 1) {
        (g.*populate)();
    }
}

// The log's start or end set back to no limit: its time and its date and
// time fields emptied.
struct LogLimit {
    int32_t time;
    int32_t date;
    int32_t clock;
};
constexpr LogLimit kLogStart{QVRF_LogStartTime, GUIF_LoggingStartDate, GUIF_LoggingStartTime};
constexpr LogLimit kLogEnd{QVRF_LogEndTime, GUIF_LoggingEndDate, GUIF_LoggingEndTime};
// The LogControl bit that has the log kept for a time.
constexpr int32_t kLogRetainedBit = 0x2;

void reset_log_limit(const LogLimit& limit)
{
    Application::LRGlobal& g = global();
    (void)g.WriteLogParam(limit.time, EwGetVariantOfString(Application::DefaultValueText));
    (void)g.SetQVRFieldValue(limit.date, XString());
    (void)g.SetQVRFieldValue(limit.clock, XString());
}

}  // namespace

void FieldListScreen::RunFollowUps(int32_t position)
{
    Application::LRGlobal& g = global();
    Application::DeviceClass& d = device();
    const int32_t n = QVRField->FieldNum;
    const int32_t settings = ValueOf(QVRF_ServicePortSettings);

    switch (n) {
    case GUIF_PsuedoServices: {
        g.ReadPortParams(d.CurrentPortNumber);
        // Ports 0 and 1 can be RS-232 or RS-485: the type comes first.
        const int32_t port = g.StringToInt32(d.CurrentPortNumber);
        if ((port == 0 || port == 1) && ValueOf(QVRF_Service) != 0)
            open_editor(QVRF_Type);
        else
            open_port_setting(ValueOf(QVRF_ServicePortSettings), kBaud | kTimeout | kRetries);
        return;
    }
    case GUIF_PsuedoBluetoothServices:
        g.ReadPortParams(d.CurrentPortNumber);
        open_port_setting(ValueOf(QVRF_ServicePortSettings), kTimeout | kRetries);
        return;
    case GUIF_PsuedoWifiServices:
    case GUIF_PsuedoEthernetServices:
        g.ReadPortParams(d.CurrentPortNumber);
        open_port_setting(ValueOf(QVRF_ServicePortSettings), kNetworkPort | kTimeout | kRetries);
        return;
    case QVRF_Type: open_port_setting(settings, kBaud | kTimeout | kRetries); return;
    case QVRF_Baud: open_port_setting(settings, kTimeout | kRetries); return;
    case GUIF_LogStartTimeType:
    case GUIF_LogEndTimeType:
        if (position != 0) {
            open_editor(n == GUIF_LogStartTimeType ? kLogStart.date : kLogEnd.date);
            return;
        }
        if (n == GUIF_LogStartTimeType)
            reset_log_limit(kLogStart);
        reset_log_limit(kLogEnd);
        if (ValueOf(QVRF_LogControl) & kLogRetainedBit)
            open_editor(QVRF_LogRetain);
        return;
    case GUIF_ANASelection: StartFourMilliAmpStep(position); return;
    default: break;
    }

    for (const NextWhenSet& rule : kNextWhenSet)
        if (rule.field == n && ValueOf(n) != 0)
            open_editor(rule.next);
    for (const NextWhenSet& rule : kDeadmanTimes)
        if (rule.field == n && ValueOf(n) == kTimedDeadmanSetting)
            open_editor(rule.next);
    for (const NextWhenSet& rule : kOutputBoards) {
        const int32_t board = ValueOf(n);
        if (rule.field == n && board != 0) {
            rebuild_output_list(rule.next, board);
            open_editor(rule.next);
        }
    }
    for (const BoardPicker& rule : kBoardPickers) {
        if (rule.board != n)
            continue;
        const int32_t board = ValueOf(n);
        if (board != 0) {
            populate_for_board(board, rule.populate);
            open_editor(rule.picker);
        }
    }
}

// The first step of the 4-20 mA calibration of the analog input chosen: the
// I/O board's (position 0) or one of the sensor board's six (1-6).
void FieldListScreen::StartFourMilliAmpStep(int32_t position)
{
    Application::LRGlobal& g = global();
    Application::DeviceClass& d = device();
    if (position < 0 || position > 6)
        return;
    const bool sensorBoard = position > 0;
    if (sensorBoard)
        (void)g.SetQVRFieldValue(QVRF_SDXAnalogPortIX, EwNewStringInt(position - 1));
    XPtr<Core::Group> screen = Application::ScreenTable::New(sensorBoard ? Application::ScreenNo::SecurityScreen8
                                                                         : Application::ScreenNo::SecurityScreen7);
    auto* step = EwCastObject<Application::AnalogStepScreen>(screen);
    if (!step)
        return;
    const int32_t v = g.StringToInt32(d.EWF_ANASelection.FieldValue);
    XString instruction = text_of(QVRStringsFourMilliAmpPart1);
    const bool named = sensorBoard ? v >= 1 && v <= 6 : v >= 0 && v <= 6;
    if (named) {
        const XString& input = d.EWF_ANASelection.ActiveListItems[v];
        instruction = instruction + text_of(EditSeparatorText) + input;
        if (sensorBoard) {
            d.OnSetCurrentSDXAnalogInput(EwNewStringInt(v - 1));
            (void)g.SetQVRFieldValue(QVRF_SDXAnalogPortIX, d.CurrentSDXAnalogInput);
            if (QVRTextField* caption = step->InputLoopCurrentLabel())
                caption->OnSetString(input + text_of(EditSeparatorText) + caption->OnGetString());
        }
    }
    step->Instruction().OnSetString(instruction + text_of(QVRStringsFourMilliAmpPart2));
    step->LoopCurrentValue().OnSetQVRField(sensorBoard ? QVRF_SDXRawAnalogPortValue : QVRF_RawAnalogPortValue);
    (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
}

}  // namespace Widgets
