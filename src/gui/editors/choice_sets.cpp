// The choice sets of the list fields (choice_sets.h): the table and the
// build and count rules.
#include "gui/editors/choice_sets.h"

#include <algorithm>
#include <utility>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/field_texts.h"
#include "gui/global/lr_global.h"

namespace Widgets {

namespace {

// Option lists hold this many texts.
constexpr int32_t kOptionCapacity = QVRFields::OptionTexts::Capacity;
// Choice 1 of a board picker is the I/O board, choice b + 2 sensor board b.
constexpr int32_t kFirstSensorBoardChoice = 2;
// The opener mark of the differential-pressure and pump-control setups.
constexpr int32_t kDPOpenerMark = 23;

// The options each service gates, in the order the services are checked.
constexpr ChoiceGate kDigitalInputGates[] = {
    {GateServiceG1, 4, 4}, {GateServiceG2, 9, 9}, {GateServiceG3, 10, 10}, {GateServiceG4, 11, 13}};
// Both the I/O board and the SDX digital output pickers use these gates. The numbers are positions
// in the field's offered list before anything is filtered out, so inserting an option ahead of a
// gated one means shifting the gate's first and last. With neither service activated, positions 10
// and 13 to 15 drop out, four options in all.
constexpr ChoiceGate kDigitalOutputGates[] = {{GateServiceG1, 10, 10}, {GateServiceG4, 13, 15}};
// The SDX inputs have no option gated by GateServiceG3, so the GateServiceG4 range starts at 10
// here and not at 11 as in kDigitalInputGates. The two tables cannot be swapped for one another.
constexpr ChoiceGate kSDXDigitalInputGates[] = {{GateServiceG1, 4, 4}, {GateServiceG2, 9, 9}, {GateServiceG4, 10, 12}};
// The last delivery-ticket format needs the recovery service; its page
// offers every format and the count hides the last.
constexpr ChoiceGate kTicketGates[] = {{GateServiceG2, kLastOption, kLastOption}};
// The last three tank input methods need the tank inventory service.
constexpr ChoiceGate kTankInputGates[] = {{TankInputGateService, 1, 3}};

// Rows must stay in ascending field number, because FindChoiceSet does a binary search and a row
// out of order could be missed. The build rule says how BuildChoices makes the texts, the count
// rule how CountChoices gets their number, and the two are chosen separately: field 276 copies its
// list but counts through a gate. The gates in the last column matter only where build or count is
// Gated.
constexpr ChoiceSetRule kRules[] = {
    {0, "QVRF_ProductNumber_DL_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {8, "QVRF_Residual_WM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {16, "QVRF_ClearShift_DL_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {19, "QVRF_DateFormat_UL_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {27, "QVRF_PresetType_DL_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {28, "QVRF_PulseOutputEdge_UL_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {31, "QVRF_PrintGrossAndParam_WM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32, "QVRF_VolCorrectedMsg_WM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {35, "QVRF_TempScale_WM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {37, "QVRF_TicketRequired_WM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {38, "QVRF_QtyUnits_WM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {39, "QVRF_Decimals_WM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {40, "QVRF_FlowDirection_WM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {41, "QVRF_TimeUnit_WM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {49, "QVRF_AuxUnit_WM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {51, "QVRF_LinearPoint_AE_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {55, "QVRF_Linearize_WM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {56, "QVRF_Printer_WM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {57, "QVRF_CompensationType_WM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {73, "QVRF_Security_UL_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {82, "QVRF_QVRReset_FL_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {85, "QVRF_PresetsAllowed_DL_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {86, "QVRF_Aux1_DL_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {87, "QVRF_Aux2_DL_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {94, "QVRF_ProductType_WM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {107, "QVRF_UsePassword_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {108, "QVRF_UseCustomer_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {114, "QVRF_FSPort_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {115, "QVRF_FSBaud_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {117, "QVRF_FSTxEnable_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {260, "QVRF_PulserType_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {261, "QVRF_MultipleSiteDelivery_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {265, "QVRF_TimeFormat_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {266, "QVRF_MonetaryPrecision_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {269, "QVRF_Jurisdiction_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {270, "QVRF_PresetRequired_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {271, "QVRF_PulserBehavior_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {272, "QVRF_FuelingScreenColor_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {275, "QVRF_MenuAccessProtection_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {276, "QVRF_DeliveryTicket_EW", ChoiceBuild::Copy, ChoiceCount::Gated, kTicketGates},
    {277, "QVRF_PrintMultipleDeliveries_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {278, "QVRF_PrintAverageFlowRate_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {279, "QVRF_PrintAverageTemperature_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {282, "QVRF_HoseStuffingOption_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {284, "QVRF_ValveLogicType_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {285, "QVRF_PrintGrossQty_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {286, "QVRF_PrintCompParam_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {288, "QVRF_MassUOM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {289, "QVRF_DensityUOM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {294, "QVRF_PrintAverageDensity_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {295, "QVRF_PrintMass_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {298, "QVRF_GrossPresetsAllowed_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {299, "QVRF_NetPresetsAllowed_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {300, "QVRF_MassPresetsAllowed_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {301, "QVRF_PricePresetsAllowed_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {306, "QVRF_HEPCVInUse_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {311, "QVRF_AnalogTriggerActivate_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {313, "QVRF_AnalogTriggerAction_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {314, "QVRF_AnalogTriggerDOUT_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {315, "QVRF_AnalogActionBelow4mA_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {316, "QVRF_AnalogActionAbove20mA_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {318, "QVRF_AnalogPortUOM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {323, "QVRF_PrintLowAnalogValue_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {324, "QVRF_PrintHighAnalogValue_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {325, "QVRF_PrintAvgAnalogValue_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {334, "QVRF_SDXAnalogTriggerActivate_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {336, "QVRF_SDXAnalogTriggerAction_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {337, "QVRF_SDXAnalogTriggerDOUT_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {338, "QVRF_SDXAnalogActionBelow4mA_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {339, "QVRF_SDXAnalogActionAbove20mA_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {341, "QVRF_SDXAnalogPortUOM_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {346, "QVRF_PrintLowSDXAnalogValue_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {347, "QVRF_PrintHighSDXAnalogValue_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {348, "QVRF_PrintAvgSDXAnalogValue_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {350, "QVRF_NetworkOperationMode_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {351, "QVRF_AffectOfQVRHost_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {357, "QVRF_PricePresetsTarget_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {358, "QVRF_RemoteDisplayValue_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {360, "QVRF_BTOperationMode_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {374, "QVRF_TankDataPresentation_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {375, "QVRF_TankInputMethod_EW", ChoiceBuild::Gated, ChoiceCount::Gated, kTankInputGates},
    {379, "QVRF_TankProduct_EW", ChoiceBuild::KFactorProducts, ChoiceCount::ActiveListSize, {}},
    {382, "QVRF_DeliveryTank_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {383, "QVRF_InventoryDecimals_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {385, "QVRF_RecirculationDelivery_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {391, "QVRF_DisplayPrinterIcon_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {392, "QVRF_AnalogTriggerDOUTBoard_EW", ChoiceBuild::Boards, ChoiceCount::ActiveListSize, {}},
    {393, "QVRF_SDXAnalogTriggerDOUTBoard_EW", ChoiceBuild::Boards, ChoiceCount::ActiveListSize, {}},
    {395, "QVRF_InventoryTriggerActivate_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {397, "QVRF_InventoryTriggerAction_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {398, "QVRF_InventoryTriggerDOUTBoard_EW", ChoiceBuild::Boards, ChoiceCount::ActiveListSize, {}},
    {399, "QVRF_InventoryTriggerDOUT_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {400, "QVRF_TankLevelSensorBoard_EW", ChoiceBuild::TankLevelSensorBoards, ChoiceCount::ActiveListSize, {}},
    {415, "QVRF_AdaptiveValveControl_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {423, "QVRF_UseAdditive_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {425, "QVRF_NetForReference_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {426, "QVRF_PumpControlEnabled_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {427, "QVRF_PumpPauseRun_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {433, "QVRF_PrintQRcode_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {434, "QVRF_EthernetOperationMode_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {435, "QVRF_ReshapeStrappingTable_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {436, "QVRF_PromptsRequired_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {437, "QVRF_PrintLineFlushQty_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {438, "QVRF_UseLowPowerMode_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {440, "QVRF_WasteOilInterlockBoard_EW", ChoiceBuild::Boards, ChoiceCount::ActiveListSize, {}},
    {32661, "QVRF_DefaultDeliveryScreen_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32666, "QVRF_SearchKey_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32668, "QVRF_TransmitterType_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32671, "QVRF_QVRKxNetTicketPrinting_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32676, "QVRF_SplitScreenDataDisplay_EW", ChoiceBuild::SplitScreenFields, ChoiceCount::SplitScreenMax, {}},
    {32680, "QVRF_IODeadmanExpiredSetting_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32681, "QVRF_IODeadmanGoodSetting_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32682, "QVRF_IODeadmanWarningSetting_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32686, "QVRF_SDXDeadmanExpiredSetting_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32687, "QVRF_SDXDeadmanGoodSetting_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32688, "QVRF_SDXDeadmanWarningSetting_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32690, "QVRF_SDXDigitalInput_EW", ChoiceBuild::Gated, ChoiceCount::Gated, kSDXDigitalInputGates},
    {32691, "QVRF_SDXDigitalInput5_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32693, "QVRF_SDXDigitalOutput_EW", ChoiceBuild::Gated, ChoiceCount::Gated, kDigitalOutputGates},
    {32695, "QVRF_SDXSolenoidOutput_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32705, "QVRF_QVRKxNetRole_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32708, "QVRF_QVRKxNetHostSupport_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32709, "QVRF_Language_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32722, "QVRF_CompTranFormat_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32725, "QVRF_QVRKxNetPassThroughQVP_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32726, "QVRF_IOPortNumber_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32728, "QVRF_IOPortType_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32729, "QVRF_IOBaudRate_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32732, "QVRF_IOTxEnable_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32735, "QVRF_ServiceType_EW", ChoiceBuild::None, ChoiceCount::ActiveListSize, {}},
    {32736, "QVRF_ServiceActivated_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32740, "QVRF_DigitalInput_EW", ChoiceBuild::Gated, ChoiceCount::Gated, kDigitalInputGates},
    {32741, "QVRF_DigitalInput7_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32743, "QVRF_DigitalOutput_EW", ChoiceBuild::Gated, ChoiceCount::Gated, kDigitalOutputGates},
    {32745, "QVRF_SolenoidOutput_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32746, "QVRF_ProfileIX_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32747, "QVRF_ProfileHomeFieldIX_EW", ChoiceBuild::HomeFields, ChoiceCount::HomeFieldsMax, {}},
    {32749, "QVRF_ProfileSetupFieldIX_EW", ChoiceBuild::SetupFields, ChoiceCount::SetupFieldsMax, {}},
    {32752, "QVRF_ProfileEditable_EW", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32768, "EWF_ScreenFields", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32772, "EWF_PsuedoProdNum", ChoiceBuild::KFactorProducts, ChoiceCount::ActiveListSize, {}},
    {32774, "EWF_PsuedoServices", ChoiceBuild::ServiceNames, ChoiceCount::ActiveListSize, {}},
    {32775, "EWF_LogMsgType", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32787, "EWF_LogStartTimeType", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32788, "EWF_LogEndTimeType", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32794, "EWF_PsuedoWifiServices", ChoiceBuild::ServiceNames, ChoiceCount::ActiveListSize, {}},
    {32795, "EWF_PsuedoBluetoothServices", ChoiceBuild::ServiceNames, ChoiceCount::ActiveListSize, {}},
    {32798, "EWF_Drive", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32799, "EWF_ConfigStyle", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32800, "EWF_PerformClearAll", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32801, "EWF_DestConfigFileName", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32805, "EWF_ANASelection", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32806, "EWF_PsuedoAnalogServiceType", ChoiceBuild::ServiceNames, ChoiceCount::ActiveListSize, {}},
    {32808, "EWF_PsuedoSDXAnalogServiceType", ChoiceBuild::ServiceNames, ChoiceCount::ActiveListSize, {}},
    {32817, "EWF_LogType", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32819, "EWF_PsuedoEthernetServices", ChoiceBuild::ServiceNames, ChoiceCount::ActiveListSize, {}},
    {32828, "EWF_TankSelection", ChoiceBuild::Tanks, ChoiceCount::NumberOfTanks, {}},
    {32829, "EWF_TankLevelSensorSelection", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32833, "EWF_FromTankSelection", ChoiceBuild::Tanks, ChoiceCount::NumberOfTanks, {}},
    {32834, "EWF_ToTankSelection", ChoiceBuild::Tanks, ChoiceCount::NumberOfTanks, {}},
    {32838, "EWF_WaterLevelSensorSelection", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
    {32839, "EWF_WaterSensorBoardSelection", ChoiceBuild::WaterSensorBoards, ChoiceCount::ActiveListSize, {}},
    {32843, "EWF_WasteOilInterlockIX", ChoiceBuild::Copy, ChoiceCount::ActiveListSize, {}},
};

using Application::device;
using Application::global;

// A register field's value as a number (0 when it cannot be read or holds
// no digits). Read from the register rather than the field object, whose
// copy is refreshed only while a screen shows the field.
int32_t registerNumber(int32_t field)
{
    XPtr<QVRFields::QVRReturnInfo> read = global().GetQVRFieldValue(field);
    // Callers cannot tell a failed read from a stored 0. For the number of tanks both lead to an
    // empty list, while for the volume unit both select the first unit.
    return read->ReturnCode == 0 ? global().StringToInt32(read->FieldValue) : 0;
}

// The first n offered options of a field object (n within the options).
std::vector<XString> offered(const QVRFields::QVRField& field, int32_t n)
{
    // Callers pass device limits and register values that are not tied to the size of this list,
    // so the count is bounded here. A negative n gives an empty list, and one above the capacity
    // stops at the last slot instead of indexing past it.
    n = std::clamp(n, 0, kOptionCapacity);
    std::vector<XString> items;
    items.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i)
        items.push_back(field.ActiveListItems[i]);
    return items;
}

// The options a gate covers in a list of n options.
std::pair<int32_t, int32_t> gatedRange(const ChoiceGate& gate, int32_t n)
{
    // kLastOption is a marker, not a position, and is resolved against the list length passed in.
    // With n = 5 the range is {4, 4}; with n = 0 it is {-1, -1}, which matches no option but is
    // still one wide when CountChoices subtracts it.
    if (gate.first == kLastOption)
        return {n - 1, n - 1};
    return {gate.first, gate.last};
}

// The names of the services a port of the picker's kind may take, also
// made the field object's offered options, so that the editors translate
// positions through the field object.
std::vector<XString> serviceNames(QVRFields::QVRField& field)
{
    Application::LRGlobal& g = global();
    // The returned count is bounded by the size of ActiveServiceListItems, so the loop cannot run
    // past that list, and a negative count gives no services.
    const int32_t n = std::clamp(g.GetActiveServicesArray(field.FieldNum), 0, int32_t(g.ActiveServiceListItems.size()));
    std::vector<XString> items;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t service = g.StringToInt32(g.ActiveServiceListItems[size_t(i)]);
        // A service number outside the name list gets an empty name but is not skipped. That keeps
        // position i here equal to position i in ActiveServiceListItems, which a translation from
        // position to service depends on.
        const XString name = service >= 0 && service < int32_t(g.ServiceNameListItems.size())
            ? g.ServiceNameListItems[size_t(service)]
            : XString();
        field.ActiveListItems.Set(i, name);
        items.push_back(name);
    }
    // CountChoices takes this size as the count for the service pickers, so their count reflects
    // the latest build of the list. Entries past the new size may still hold names from a longer
    // earlier list, and the size is what hides them.
    field.ActiveListSize = n;
    return items;
}

// The offered options without those of gate services not activated. A
// service is loaded when the walk reaches the first option it gates.
std::vector<XString> gated(const QVRFields::QVRField& field, std::span<const ChoiceGate> gates)
{
    // The field object is read and not changed, so the result can be shorter than ActiveListItems
    // and its positions close up. With GateServiceG1 not activated on the digital inputs, option 4
    // is left out and option 5 moves to position 4 of the result.
    const int32_t n = std::clamp(field.ActiveListSize, 0, kOptionCapacity);
    // One answer is kept per gate, so that a range of several options loads its service once. The
    // initial true is replaced when the walk reaches the first option of the gate, before that
    // option is judged. For kDigitalInputGates and 14 options, GateServiceG4 is loaded at option
    // 11 and the same answer serves 12 and 13.
    std::vector<bool> activated(gates.size(), true);
    std::vector<XString> items;
    for (int32_t option = 0; option < n; ++option) {
        bool offer = true;
        for (size_t k = 0; k < gates.size(); ++k) {
            const auto [first, last] = gatedRange(gates[k], n);
            if (option < first || option > last)
                continue;
            // This must come before the answer is used below, or the first option of a range would
            // be judged by the initial true. A gate whose first option lies beyond the end of the
            // list never loads its service.
            if (option == first)
                activated[k] = GateServiceActivated(gates[k].service);
            // Where ranges overlap, an option stays only if the services of all the gates covering
            // it are activated.
            offer = offer && activated[k];
        }
        if (offer)
            items.push_back(field.ActiveListItems[option]);
    }
    return items;
}

// The field pickers name the unit of the per-unit prices and taxes: their
// label is followed by the singular name of the quantity unit.
std::vector<XString> withUnits(std::vector<XString> items)
{
    Application::LRGlobal& g = global();
    const QVRFields::QVRField* units = g.GetQVRField(QVRF_VolumeUOM);
    // The unit in use comes from the register, while the field object above serves for the number
    // of units offered. The index is then checked against that number and against the singular
    // names as well, since the two lists are separate. When it fits neither or just one of them,
    // the labels are returned without a unit.
    const int32_t u = registerNumber(QVRF_VolumeUOM);
    if (!units || u < 0 || u >= units->ActiveListSize || u >= int32_t(g.SingularUnitOfMeasureListItems.size()))
        return items;
    const XString& unit = g.SingularUnitOfMeasureListItems[size_t(u)];
    // The price fields are looked up once before the walk over the items. A field with no object
    // is left out, so that the comparison below needs no null check.
    std::vector<const QVRFields::QVRField*> prices;
    for (int32_t f : {QVRF_PricePerUnit, QVRF_TaxPerUnit, QVRF_TaxPerTot, QVRF_PriceIncludingTaxes})
        if (const QVRFields::QVRField* price = g.GetQVRField(f))
            prices.push_back(price);
    // The items are plain texts with no field number, so a price is recognised by comparing the
    // text with the field's label. This has to happen on the unmodified label.
    for (XString& item : items)
        for (const QVRFields::QVRField* price : prices)
            if (item == price->FieldLabel) {
                // The item is overwritten here, so the search stops at the first match. Going on
                // would compare the new text, unit included, with the remaining labels.
                item = Application::PerUnitLabel(*price, unit);
                break;
            }
    return items;
}

}  // namespace

// Bundles the questions about the boards as callables, so that BuildBoardChoices does not query
// the device itself and can be given other answers. Nothing is read when the bundle is made: each
// register or availability query runs when its callable is called. The callables hold a reference
// to the global object and not to a local, so they stay usable after this function returns.
BoardAnswers RegisterBoardAnswers()
{
    Application::LRGlobal& g = global();
    BoardAnswers a;
    a.sensorBoards = [] { return registerNumber(QVRF_NumSDXBoards); };
    // The board choice is shared by the water-sensor setup and the
    // differential-pressure and pump-control setups: the opener mark tells
    // whose inputs count.
    auto dP = [] { return EwGetAutoObject<Application::DeviceClass>()->AnalogOpenerMark == kDPOpenerMark; };
    // dP is captured by value because it is a local of this function. It looks at the opener mark
    // on each call, so the mark at the time of asking decides between the two kinds of sensor, not
    // the mark at the time the bundle was made.
    a.ioWaterSensor = [&g, dP] { return dP() ? g.IsIODPSensorAvailable() : g.IsIOWaterSensorAvailable(); };
    a.ioTankLevelSensor = [&g] { return g.IsIOActiveTankLevelSensorAvailable(); };
    a.sensorBoardWaterSensor = [&g, dP](uint8_t b) {
        return dP() ? g.IsSondrixDPSensorAvailable(b) : g.IsSondrixWaterSensorAvailable(b);
    };
    a.sensorBoardTankLevelSensor = [&g](uint8_t b) { return g.IsSondrixActiveTankLevelSensorAvailable(b); };
    return a;
}

// Returns the texts and also rewrites the offered list of the field object to match them, so both
// share the same positions. The caller passes one of the three board builds: whatever is neither
// Boards nor WaterSensorBoards is handled as the tank-level kind, so a further kind of board
// picker needs its own branch in both tests below.
std::vector<XString> BuildBoardChoices(QVRFields::QVRField& field, ChoiceBuild build, const BoardAnswers& boards)
{
    // Choice 0 (no board) always; choice 1 the I/O board, choice b + 2
    // sensor board b, for a water or tank-level sensor only where a port of
    // the board can take one.
    std::vector<int32_t> choices{0};
    // For the plain Boards build the test ends at its first part, so the I/O board is offered
    // without asking about its sensors.
    const bool io = build == ChoiceBuild::Boards
        || (build == ChoiceBuild::WaterSensorBoards ? boards.ioWaterSensor() : boards.ioTankLevelSensor());
    if (io)
        choices.push_back(1);
    // The upper bound leaves room for the two choices ahead of the sensor boards. The highest b is
    // then the capacity minus 3, and its choice b + 2 is the last slot of the list. A negative
    // board count gives no sensor boards.
    const int32_t sensorBoards = std::clamp(boards.sensorBoards(), 0, kOptionCapacity - kFirstSensorBoardChoice);
    for (int32_t b = 0; b < sensorBoards; ++b) {
        const bool offered = build == ChoiceBuild::Boards
            || (build == ChoiceBuild::WaterSensorBoards ? boards.sensorBoardWaterSensor(uint8_t(b))
                                                        : boards.sensorBoardTankLevelSensor(uint8_t(b)));
        if (offered)
            choices.push_back(b + kFirstSensorBoardChoice);
    }
    std::vector<XString> items;
    for (int32_t c : choices) {
        // Choices are numbered in the full ListItems and packed without gaps into ActiveListItems.
        // If the I/O board is not offered and sensor boards 0 and 2 are, choices is {0, 2, 4} and
        // these land at positions 0, 1 and 2. A position in the offered list is therefore not a
        // board number.
        field.ActiveListItems.Set(int32_t(items.size()), field.ListItems[c]);
        items.push_back(field.ListItems[c]);
    }
    // The size is set last, from the texts actually written. CountChoices reads it for the board
    // pickers, and slots past it may still hold texts of an earlier, longer list.
    field.ActiveListSize = int32_t(items.size());
    return items;
}

// The span refers to the constant table itself, so it remains valid for the whole run of the
// program and lists the rows in ascending field number.
std::span<const ChoiceSetRule> ChoiceSetRules() { return kRules; }

const ChoiceSetRule* FindChoiceSet(int32_t field)
{
    const auto* end = std::end(kRules);
    // The search finds the first row whose field is not below the one asked for, which need not be
    // a match. Field 9 lands on the row of field 16 and so gives null; a field above the last row
    // gives the end, which is tested before the row is read.
    const auto* at =
        std::lower_bound(std::begin(kRules), end, field, [](const ChoiceSetRule& r, int32_t f) { return r.field < f; });
    return at != end && at->field == field ? at : nullptr;
}

bool GateServiceActivated(int32_t service)
{
    Application::LRGlobal& g = global();
    // The load has to precede the look at QVRF_ServiceActivated, as that one field object serves
    // whichever service was loaded last. A caller that needs the answers for several services must
    // keep each one before asking for the next.
    g.ReadServiceParams(EwNewStringInt(service));
    // Only a clear No (1) counts as not activated; whatever a failed load
    // left in the field object decides.
    const QVRFields::QVRField* activated = g.GetQVRField(QVRF_ServiceActivated);
    // A missing field object also counts as activated, so a gated option stays on offer unless the
    // value reads as 1.
    return !activated || g.StringToInt32(activated->FieldValue) != 1;
}

// Builds the texts of a list field by its rule; a field without a rule or without a field object
// gives an empty list. This is not a pure query: the service and board builds rewrite the field's
// offered list, the gated build loads services, and the split-screen and home-field builds run an
// update first.
std::vector<XString> BuildChoices(int32_t fieldNum)
{
    const ChoiceSetRule* rule = FindChoiceSet(fieldNum);
    Application::LRGlobal& g = global();
    QVRFields::QVRField* field = g.GetQVRField(fieldNum);
    if (!rule || !field)
        return {};
    Application::DeviceClass& d = device();
    switch (rule->build) {
    case ChoiceBuild::None: return {};
    case ChoiceBuild::Copy: return offered(*field, field->ActiveListSize);
    case ChoiceBuild::KFactorProducts: {
        const QVRFields::QVRField* numbers = g.GetQVRField(QVRF_ProductNumber);
        // The product count is bounded by the array it indexes, so a count larger than the array
        // cannot lead the loop past its end.
        const int32_t n = std::clamp(d.NumKFactorProducts, 0, int32_t(d.KFactorArray.size()));
        std::vector<XString> items;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t p = d.KFactorArray[size_t(i)];
            // The texts come from the product number field, not from the field being built. A
            // product beyond the option capacity gets an empty text and keeps its place, so
            // position i still stands for KFactorArray[i].
            items.push_back(numbers && p < kOptionCapacity ? numbers->ListItems[p] : XString());
        }
        return items;
    }
    case ChoiceBuild::ServiceNames: return serviceNames(*field);
    case ChoiceBuild::WaterSensorBoards:
    case ChoiceBuild::TankLevelSensorBoards:
    case ChoiceBuild::Boards: return BuildBoardChoices(*field, rule->build, RegisterBoardAnswers());
    case ChoiceBuild::Gated: return gated(*field, rule->gates);
    // The number of tanks in the register sets the length here, not the field's own
    // ActiveListSize, and offered() holds it within the capacity.
    case ChoiceBuild::Tanks: return offered(*field, registerNumber(QVRF_NumberOfTanks));
    case ChoiceBuild::SplitScreenFields:
        // The fields are populated before the list and its size are read on the next line; in the
        // other order the picker would show the previous contents.
        g.PopulateSplitScreenFields();
        return withUnits(offered(*field, field->ActiveListSize));
    // As with the split screen, the update runs before the options are copied. The length is the
    // device's limit for home fields and not ActiveListSize, which matches the HomeFieldsMax count
    // rule.
    case ChoiceBuild::HomeFields: g.UpdateCustomHomeFields(); return withUnits(offered(*field, d.MaxDynamicHomeFields));
    case ChoiceBuild::SetupFields: return withUnits(offered(*field, d.MaxSetupFields));
    }
    return {};
}

// Gives the number of choices without building them. For rows counted by ActiveListSize the answer
// is the size the field object holds now, so for the service and board pickers BuildChoices has to
// run first for the count to match the current device state.
int32_t CountChoices(int32_t fieldNum)
{
    const ChoiceSetRule* rule = FindChoiceSet(fieldNum);
    if (!rule)
        return 0;
    const Application::DeviceClass& d = device();
    const QVRFields::QVRField* field = global().GetQVRField(fieldNum);
    // A missing field object counts as an empty list. The tank count and the three device limits
    // below do not use this value, so they are returned even without a field object.
    const int32_t offeredNow = field ? field->ActiveListSize : 0;
    switch (rule->count) {
    case ChoiceCount::ActiveListSize: return std::max(offeredNow, 0);
    case ChoiceCount::Gated: {
        // Every service is loaded again, in table order, whatever the
        // answer of the one before.
        int32_t n = offeredNow;
        // Each gate not activated takes off the width of its range. For 16 digital outputs with
        // both services not activated that is 16 - 1 - 3 = 12, the same number of options gated()
        // leaves. For the delivery ticket with 5 formats the count is 4, although the built list
        // keeps all 5.
        for (const ChoiceGate& gate : rule->gates) {
            // The range is resolved against the full length and not the reduced n, so what an
            // earlier gate removed does not shift a later one.
            const auto [first, last] = gatedRange(gate, offeredNow);
            if (!GateServiceActivated(gate.service))
                n -= last - first + 1;
        }
        // An empty list with a gate not activated would otherwise come out negative: 0 options
        // less a one-wide range is -1, returned as 0.
        return std::max(n, 0);
    }
    case ChoiceCount::NumberOfTanks: return std::max(registerNumber(QVRF_NumberOfTanks), 0);
    case ChoiceCount::SplitScreenMax: return std::max(d.MaxSplitScreenFields, 0);
    case ChoiceCount::HomeFieldsMax: return std::max(d.MaxDynamicHomeFields, 0);
    case ChoiceCount::SetupFieldsMax: return std::max(d.MaxSetupFields, 0);
    }
    return 0;
}

}  // namespace Widgets
