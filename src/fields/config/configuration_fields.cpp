// The field lists of the configuration file, as data; the tests check their
// totals and that each number is the field its comment names.
#include "fields/config/configuration_fields.h"

// Tables: one row per line.
// clang-format off

const JSONFields ConfigRegister[72] = {
    {60, false},  // KD7000Revision (full)
    {24, false},  // UnitID (full)
    {32709, false},  // Language (full)
    {269, true},  // Jurisdiction
    {102, true},  // QVPNodeAddress
    {19, true},  // DateFormat
    {265, true},  // TimeFormat
    {38, true},  // VolumeUOM
    {8, true},  // Residual
    {41, true},  // FlowRateBase
    {35, true},  // TemperatureUOM
    {298, true},  // GrossPresetsAllowed
    {299, true},  // NetPresetsAllowed
    {300, true},  // WeightPresetsAllowed
    {301, true},  // PricePresetsAllowed
    {357, true},  // PricePresetsTarget
    {27, true},  // PresetType
    {270, true},  // PresetRequired
    {22, false},  // SaleNumber (full)
    {23, false},  // TicketNumber (full)
    {56, true},  // PrinterType
    {391, true},  // DisplayPrinterIcon
    {37, true},  // TicketRequired
    {276, true},  // DeliveryTicket
    {285, true},  // PrintGross
    {286, true},  // PrintParam
    {32, true},  // PrintVolCorrected
    {277, true},  // PrintMultipleDeliveries
    {278, true},  // PrintAvgFlowRate
    {279, true},  // PrintAvgTemperature
    {294, true},  // PrintAvgDensity
    {295, true},  // PrintWeight
    {433, true},  // PrintQRcode
    {280, true},  // BlankLinesBeforeTicket
    {281, true},  // BlankLinesAfterTicket
    {304, true},  // MonetaryUOM
    {266, true},  // MonetaryDecimals
    {282, true},  // HoseResetOption
    {25, true},  // NoFlowTimer
    {32696, true},  // DeadmanTotalTimeout
    {32697, true},  // DeadmanWarningTimeout
    {32698, true},  // DeadmanToggleTime
    {351, true},  // AffectOfQVRHost
    {32758, true},  // DayNightMode
    {32756, false},  // DayBrightness (full)
    {32757, false},  // NightBrightness (full)
    {81, true},  // UserSetKey
    {305, true},  // MaintenanceKey
    {73, true},  // UserSecurity
    {275, true},  // MenuAccessProtection
    {107, true},  // UseShiftPassword
    {108, true},  // UseCustomerID
    {360, true},  // BTOperationMode
    {350, true},  // NetworkOperationMode
    {32710, true},  // NetworkName
    {32712, true},  // NetworkIPAddress
    {370, false},  // NumberOfTanks (full)
    {383, false},  // InventoryDecimals (full)
    {384, false},  // TankLowLevelShutdown (full)
    {382, false},  // DeliveryTank (full)
    {32676, false},  // SplitScreenDataDisplay (full)
    {32672, true},  // FeatureLoggingFrequency
    {424, true},  // UseStandbyMode
    {425, true},  // NetForReferenceOnly
    {439, false},  // WasteOilThreshold (full)
    {440, false},  // WasteOilInterlockBoard (full)
    {441, false},  // WasteOilInterlockIX (full)
    {438, true},  // EnableLowPowerMode
    {32705, false},  // QVRKxNetRole (full)
    {32671, false},  // QVRKxNetTicketPrinting (full)
    {32725, false},  // QVRKxNetPassThroughQVP (full)
    {32706, false},  // QVRKxNetNumSlaves (full)
};

const JSONFields ConfigMeter[35] = {
    {258, false},  // BoardName (full)
    {36, false},  // MeterID (full)
    {39, true},  // DecimalDigits
    {260, true},  // PulserType
    {271, true},  // PulserBetweenDeliveries
    {284, true},  // ValveLogicType
    {40, false},  // FlowDirection (full)
    {267, true},  // MinimumMeterFlowRate
    {268, true},  // MaximumMeterFlowRate
    {273, true},  // MinimumMeterFlowRateTimeout
    {274, true},  // MaximumMeterFlowRateTimeout
    {34, false},  // TemperatureOffset (full)
    {306, true},  // HEPCVInUse
    {358, true},  // RemoteDisplayValue
    {132, true},  // MaximumFilterFlowRate
    {111, true},  // dPShutdownValue
    {288, true},  // WeightUOM
    {289, true},  // DensityUOM
    {290, true},  // Density
    {293, false},  // DensityOffset (full)
    {292, true},  // DensityMinFlowRate
    {402, true},  // StartFlowVolume
    {403, true},  // StartFlowRate
    {404, true},  // StartFlowRateDeadBand
    {405, true},  // DeliveryFlowRate
    {406, true},  // DeliveryFlowRateDeadBand
    {407, true},  // StageOneFlowVolume
    {408, true},  // StageOneFlowRate
    {409, true},  // StageOneFlowRateDeadBand
    {410, true},  // StageTwoFlowVolume
    {411, true},  // StageTwoFlowRate
    {412, true},  // StageTwoFlowRateDeadBand
    {413, true},  // FlowScanTime
    {414, true},  // ValveDwellTime
    {415, true},  // AdaptiveValveControl
};

const JSONFields ConfigCalibration[24] = {
    {94, true},  // ProductType
    {47, false},  // kFactor (full)
    {57, true},  // CompensationType
    {58, true},  // CompensationParam
    {59, true},  // BaseTemperature
    {1, true},  // ProductCode
    {11, true},  // ProductName
    {390, false},  // PriceIncludingTaxes (full)
    {61, false},  // PricePerUnit (full)
    {62, false},  // TaxPerUnit (full)
    {63, false},  // PercentTax (full)
    {26, true},  // S1Close
    {119, true},  // PulseOutputFrequency
    {28, true},  // PulseOutputEdge
    {86, true},  // Aux1Out
    {120, true},  // Aux1FlowRateToggle
    {87, true},  // Aux2Out
    {121, true},  // Aux2FlowRateToggle
    {17, false},  // GrossTotalizer (full)
    {18, false},  // NetTotalizer (full)
    {49, true},  // SecondaryUOM
    {48, true},  // SecondaryUnitMultiplier
    {363, false},  // MaxDeltaLinearError (full)
    {55, false},  // LinearizationMode (full)
};

const JSONFields ConfigLinearization[2] = {
    {52, false},  // LinearizationFlowRate (full)
    {53, false},  // LinearizationError (full)
};

const JSONFields ConfigIODeadman[6] = {
    {32678, true},  // IODeadmanGoodTime
    {32679, true},  // IODeadmanWarningTime
    {32677, true},  // IODeadmanExpiredTime
    {32681, true},  // IODeadmanGoodSetting
    {32682, true},  // IODeadmanWarningSetting
    {32680, true},  // IODeadmanExpiredSetting
};

const JSONFields ConfigSDXDeadman[6] = {
    {32684, true},  // SDXDeadmanGoodTime
    {32685, true},  // SDXDeadmanWarningTime
    {32683, true},  // SDXDeadmanExpiredTime
    {32687, true},  // SDXDeadmanGoodSetting
    {32688, true},  // SDXDeadmanWarningSetting
    {32686, true},  // SDXDeadmanExpiredSetting
};

const JSONFields ConfigCOMPort[4] = {
    {32728, true},  // Type
    {32729, true},  // Baud
    {32730, true},  // Timeout
    {32731, true},  // Retries
};

const JSONFields ConfigWiFiPort[3] = {
    {32718, true},  // WiFiPort
    {32730, true},  // Timeout
    {32731, true},  // Retries
};

const JSONFields ConfigAnalogPort[14] = {
    {307, true},  // AnalogPortService
    {315, true},  // AnalogActionBelow4mA
    {316, true},  // AnalogActionAbove20mA
    {317, true},  // AnalogPortName
    {318, true},  // AnalogPortUOM
    {386, true},  // AnalogMinReading
    {387, true},  // AnalogMaxReading
    {319, true},  // AnalogPortValueAt4mA
    {320, true},  // AnalogPortValueAt20mA
    {323, true},  // PrintLowAnalogValue
    {324, true},  // PrintHighAnalogValue
    {325, true},  // PrintAvgAnalogValue
    {359, true},  // ErrorThreshold
    {416, true},  // AnalogTriggerDelay
};

const JSONFields ConfigAnalogTrigger[5] = {
    {311, true},  // AnalogTriggerActivate
    {312, true},  // AnalogTriggerThreshold
    {313, true},  // AnalogTriggerAction
    {392, true},  // AnalogTriggerDOUTBoard
    {314, true},  // AnalogTriggerDOUT
};

const JSONFields ConfigSDXAnalogPort[14] = {
    {330, true},  // SDXAnalogPortService
    {338, true},  // SDXAnalogActionBelow4mA
    {339, true},  // SDXAnalogActionAbove20mA
    {340, true},  // SDXAnalogPortName
    {341, true},  // SDXAnalogPortUOM
    {388, true},  // SDXAnalogMinReading
    {389, true},  // SDXAnalogMaxReading
    {342, true},  // SDXAnalogPortValueAt4mA
    {343, true},  // SDXAnalogPortValueAt20mA
    {346, true},  // PrintLowSDXAnalogValue
    {347, true},  // PrintHighSDXAnalogValue
    {348, true},  // PrintAvgSDXAnalogValue
    {367, true},  // SDXAnalogErrorThreshold
    {417, true},  // SDXAnalogTriggerDelay
};

const JSONFields ConfigSDXAnalogTrigger[5] = {
    {334, true},  // SDXAnalogTriggerActivate
    {335, true},  // SDXAnalogTriggerThreshold
    {336, true},  // SDXAnalogTriggerAction
    {393, true},  // SDXAnalogTriggerDOUTBoard
    {337, true},  // SDXAnalogTriggerDOUT
};

const JSONFields GaulixField[7] = {
    {372, false},  // TankName (full)
    {375, false},  // TankInputMethod (full)
    {400, false},  // TankAnalogPortBoard (full)
    {376, false},  // TankLevelSensor (full)
    {373, false},  // TankCapacity (full)
    {374, false},  // TankDataPresentation (full)
    {379, false},  // TankProduct (full)
};

const JSONFields ConfigInventoryAnalogTrigger[5] = {
    {395, false},  // InventoryTriggerActivate (full)
    {396, false},  // InventoryTriggerThreshold (full)
    {397, false},  // InventoryTriggerAction (full)
    {398, false},  // InventoryTriggerDOUTBoard (full)
    {399, false},  // InventoryTriggerDOUT (full)
};

const JSONFields ConfigIOAirInput[1] = {{32741, true}};  // D-In7 Air
const JSONFields ConfigSDXAirInput[1] = {{32691, true}};  // SDXD-In5 Air

const uint16_t EWPseudoFieldNum[NumEWPseudoFields] = {
    32811, 32812, 32813, 32814, 32815, 32816,
    32821, 32822, 32823, 32824, 32825, 32826,
};
const char* const EWPseudoFieldName[NumEWPseudoFields] = {
    "AnalogPort11ValueLive", "AnalogPort12ValueLive", "AnalogPort13ValueLive",
    "AnalogPort14ValueLive", "AnalogPort15ValueLive", "AnalogPort16ValueLive",
    "AnalogPort11ValueAverage", "AnalogPort12ValueAverage", "AnalogPort13ValueAverage",
    "AnalogPort14ValueAverage", "AnalogPort15ValueAverage", "AnalogPort16ValueAverage",
};

const char* const ConfigLogName[NumConfigLogs] = {
    "RetainTransactionData", "RetainMessageLogData", "RetainWaterLogData", "RetainSmartPumpLogData", "RetaindPGaugeLogData",
};
const uint16_t ConfigLogIndex[NumConfigLogs] = {0, 1, 12, 13, 14};

// clang-format on
