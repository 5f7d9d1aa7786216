// The definitions of the four meter pages: their rows, one per line, and
// what each page adds to the engine. A row's part follows its field's class
// in the register's catalogue: the board's name, the logging frequency and
// the remote display value (class 2) are the NLR part's; mass (class 9) and
// the weight unit, density and density unit (class 1) are drawn by either
// part as their class says; every other field row is legally relevant.
//
// The pages share one look, which differs from the other pages: a wider
// heading, the page arrows inside its box, and the soft-key bar one pixel
// lower.
#include "fields/field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/menus/meter_pages.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

using namespace Frame::Pages;

// The logging frequency's row is labelled with its field's label.
Row logging_frequency_row()
{
    Row r = NLRRow(QVRF_FeatureLoggingFrequency);
    r.label = LabelFrom::FieldLabel;
    return r;
}

Definition common(int16_t number, const XStringConstant& heading, Neighbour left, Neighbour right,
                  void (*onFocus)(Page&), bool (*rowShown)(Page&, int32_t))
{
    Definition d;
    d.number = number;
    d.heading = &heading;
    d.headingBox = {216, 4, 576, 49};
    d.leftArrowBox = {288, 8, 318, 48};
    d.rightArrowBox = {473, 8, 503, 48};
    d.keyBarBox = Application::ScreenParts::kLowKeyBarBounds;
    d.closeLabel = &QVRStringsSetupMenu;
    d.left = left;
    d.right = right;
    d.onFocus = onFocus;
    d.rowShown = rowShown;
    return d;
}

// Page 1: a legally relevant row whose field is not of a legally relevant
// class stays as it is (the engine's rule), so it needs no row hook.
Definition page1()
{
    namespace No = Application::ScreenNo;
    Definition d = common(No::MeterScreen0, QVRStringsMeter1of4Heading, Meter::BeforePage1, Meter::NewPage2,
                          Meter::FocusPage1, nullptr);
    d.rows = {
        NLRRow(QVRF_BoardName),
        LRRow(QVRF_IOBoardUID),
        BlankRow(),
        LRRow(QVRF_MeterID),
        BlankRow(),
        LRRow(QVRF_PulserType, ValueFrom::OptionText),
        LRRow(QVRF_FlowDirection, ValueFrom::OptionText),
        LRRow(QVRF_PulserBetweenDeliveries, ValueFrom::OptionText),
        LRRow(QVRF_HEPCVInUse, ValueFrom::OptionText),
        BlankRow(),
        LRRow(QVRF_DecimalDigits, ValueFrom::OptionText),
        BlankRow(),
        LRRow(QVRF_Temperature_WM, ValueFrom::FieldValue, QVRF_TemperatureUOM),
        LRRow(QVRF_TemperatureOffset, ValueFrom::FieldValue, QVRF_TemperatureUOM),
        BlankRow(),
        BlankRow(),
    };
    return d;
}

Definition page2()
{
    namespace No = Application::ScreenNo;
    Definition d = common(No::MeterScreen1, QVRStringsMeter2of4Heading, Meter::NewPage1, Meter::NewPage3,
                          Meter::FocusPage2, Meter::RowShown);
    d.rows = {
        NLRRow(QVRF_BoardName),
        BlankRow(),
        LRRow(QVRF_MaximumFilterFlowRate),
        LRRow(QVRF_dPShutdownValue),
        logging_frequency_row(),
        BlankRow(),
        BothRow(QVRF_Mass),
        BothRow(QVRF_WeightUOM),
        BlankRow(),
        BothRow(QVRF_Density),
        LRRow(QVRF_DensityOffset),
        BothRow(QVRF_DensityUOM),
        BlankRow(),
        LRRow(QVRF_DensityMinFlowRate),
        BlankRow(),
        NLRRow(QVRF_RemoteDisplayValue, ValueFrom::OptionText),
    };
    return d;
}

Definition page3()
{
    namespace No = Application::ScreenNo;
    Definition d = common(No::MeterScreen2, QVRStringsMeter3of4Heading, Meter::NewPage2, Meter::AfterPage3,
                          Meter::FocusPage3, Meter::Page3RowShown);
    d.rows = {
        NLRRow(QVRF_BoardName),
        BlankRow(),
        LRRow(QVRF_ValveLogicType),
        BlankRow(),
        LRRow(QVRF_MinimumMeterFlowRate),
        LRRow(QVRF_MaximumMeterFlowRate),
        BlankRow(),
        LRRow(QVRF_MinimumMeterFlowRateTimeout),
        LRRow(QVRF_MaximumMeterFlowRateTimeout),
        BlankRow(),
        // A two-stage valve's start and delivery settings.
        LRRow(QVRF_StartFlowRate),
        LRRow(QVRF_StartFlowVolume, ValueFrom::FieldValue, QVRF_VolumeUOM),
        LRRow(QVRF_StartFlowRateDeadBand, ValueFrom::FieldValue, QVRF_VolumeUOM),
        BlankRow(),
        LRRow(QVRF_DeliveryFlowRate),
        LRRow(QVRF_DeliveryFlowRateDeadBand, ValueFrom::FieldValue, QVRF_VolumeUOM),
    };
    return d;
}

Definition page4()
{
    Definition d =
        common(-1, QVRStringsMeter4of4Heading, Meter::NewPage3, Meter::NewPage1, Meter::FocusPage4, Meter::RowShown);
    d.rows = {
        NLRRow(QVRF_BoardName),
        BlankRow(),
        LRRow(QVRF_StageOneFlowRate),
        LRRow(QVRF_StageOneFlowVolume, ValueFrom::FieldValue, QVRF_VolumeUOM),
        LRRow(QVRF_StageOneFlowRateDeadBand, ValueFrom::FieldValue, QVRF_VolumeUOM),
        BlankRow(),
        LRRow(QVRF_StageTwoFlowRate),
        LRRow(QVRF_StageTwoFlowVolume, ValueFrom::FieldValue, QVRF_VolumeUOM),
        LRRow(QVRF_StageTwoFlowRateDeadBand, ValueFrom::FieldValue, QVRF_VolumeUOM),
        BlankRow(),
        LRRow(QVRF_FlowScanTime),
        LRRow(QVRF_ValveDwellTime),
        BlankRow(),
        LRRow(QVRF_AdaptiveValveControl),
        BlankRow(),
        BlankRow(),
    };
    return d;
}

}  // namespace

const Frame::Pages::Definition& MeterDefinition(int page)
{
    static const Definition pages[Meter::kPages] = {page1(), page2(), page3(), page4()};
    return pages[page >= 0 && page < Meter::kPages ? page : 0];
}

}  // namespace Screens
