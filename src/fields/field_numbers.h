// The field numbers the register's code names: one constant per field, named
// QVRF_ and the field's name as the catalogue spells it, a character that
// cannot stand in a name written as an underscore ("D-In7 Air" is
// QVRF_D_In7_Air). Where several fields share a name, the constant adds what
// tells them apart after an underscore (33, the weights-and-measures entry of
// the temperature, is QVRF_Temperature_WM; 7, the live reading, would be
// QVRF_Temperature).
//
// This is the only place a field number is given a name: code that addresses
// a field by number uses these, never a bare number or a local constant.
// Tables that list field numbers as data (the profiles' home and setup
// fields, the field choices of the profile fields) keep their numbers, as the
// catalogue keeps its own.
//
// The header stands alone (no library of its own, nothing but <cstdint>), so
// the records, the field access and every layer above may include it.
#pragma once

#include <cstdint>

// Register fields, 0-444.
inline constexpr uint16_t QVRF_ProductNumber = 0;
// The constants stand in ascending order of number, so a new one goes in at its number and a
// number used twice is easy to see. A number says nothing about its field's width: Selection asks
// GetFieldSize at run time whether to write one byte or two.
inline constexpr uint16_t QVRF_GrossQty = 2;
inline constexpr uint16_t QVRF_NetQty = 3;
inline constexpr uint16_t QVRF_FlowRate = 4;
inline constexpr uint16_t QVRF_GrossPreset = 5;
inline constexpr uint16_t QVRF_NetPreset = 6;
inline constexpr uint16_t QVRF_Temperature = 7;
inline constexpr uint16_t QVRF_Residual = 8;
inline constexpr uint16_t QVRF_ProductName = 11;
inline constexpr uint16_t QVRF_GrossShift = 13;
inline constexpr uint16_t QVRF_NetShift = 14;
inline constexpr uint16_t QVRF_ShiftDeliveries = 15;
inline constexpr uint16_t QVRF_ClearShift = 16;
inline constexpr uint16_t QVRF_GrossTotalizer = 17;
inline constexpr uint16_t QVRF_NetTotalizer = 18;
// The format of the time is not beside this one but at 265, QVRF_TimeFormat.
inline constexpr uint16_t QVRF_DateFormat = 19;
inline constexpr uint16_t QVRF_Date = 20;
inline constexpr uint16_t QVRF_Time = 21;
// Not the same field as QVRF_DisplayedSaleNumber, 32667, which is among the pseudo fields.
inline constexpr uint16_t QVRF_SaleNumber = 22;
inline constexpr uint16_t QVRF_NoFlowTimer = 25;
inline constexpr uint16_t QVRF_S1Close = 26;
inline constexpr uint16_t QVRF_PresetType = 27;
inline constexpr uint16_t QVRF_PulseOutputEdge = 28;
inline constexpr uint16_t QVRF_TicketHeader = 30;
inline constexpr uint16_t QVRF_Temperature_WM = 33;
inline constexpr uint16_t QVRF_TemperatureOffset = 34;
inline constexpr uint16_t QVRF_TemperatureUOM = 35;
inline constexpr uint16_t QVRF_TicketRequired = 37;
inline constexpr uint16_t QVRF_VolumeUOM = 38;
inline constexpr uint16_t QVRF_DecimalDigits = 39;
inline constexpr uint16_t QVRF_FlowDirection = 40;
inline constexpr uint16_t QVRF_GrossCalibQty = 46;
inline constexpr uint16_t QVRF_kFactor = 47;
inline constexpr uint16_t QVRF_SecondaryUnitMultiplier = 48;
inline constexpr uint16_t QVRF_CalibNumber = 50;
inline constexpr uint16_t QVRF_LinearizationFlowRate = 52;
inline constexpr uint16_t QVRF_LinearizationError = 53;
inline constexpr uint16_t QVRF_LinearProverQty = 54;
inline constexpr uint16_t QVRF_LinearizationMode = 55;
inline constexpr uint16_t QVRF_PrinterType = 56;
inline constexpr uint16_t QVRF_CompensationType = 57;
inline constexpr uint16_t QVRF_CompensationParam = 58;
inline constexpr uint16_t QVRF_BaseTemperature = 59;
inline constexpr uint16_t QVRF_KD7000Revision = 60;
inline constexpr uint16_t QVRF_PricePerUnit = 61;
inline constexpr uint16_t QVRF_TaxPerUnit = 62;
inline constexpr uint16_t QVRF_PercentTax = 63;
inline constexpr uint16_t QVRF_SupplyVoltage = 68;
inline constexpr uint16_t QVRF_UserKey = 72;
inline constexpr uint16_t QVRF_UserSecurity = 73;
inline constexpr uint16_t QVRF_R100_0 = 75;
inline constexpr uint16_t QVRF_R128_6 = 76;
inline constexpr uint16_t QVRF_UserSetKey = 81;
inline constexpr uint16_t QVRF_QVRReset = 82;
inline constexpr uint16_t QVRF_Aux1Out = 86;
inline constexpr uint16_t QVRF_Aux2Out = 87;
// Setting the product number overwrites this field. ProductSelection and SelectionSnapshot
// therefore write the product back first and this one after it; the other way round, the product's
// setter would replace the restored default.
inline constexpr uint16_t QVRF_DefaultProduct = 88;
inline constexpr uint16_t QVRF_ProductType = 94;
inline constexpr uint16_t QVRF_TotalPrice = 97;
inline constexpr uint16_t QVRF_QVPNodeAddress = 102;
inline constexpr uint16_t QVRF_CustomerID = 106;
inline constexpr uint16_t QVRF_MaxRawPressure = 109;
inline constexpr uint16_t QVRF_MaxRawPressureFlowRate = 110;
inline constexpr uint16_t QVRF_dPShutdownValue = 111;
inline constexpr uint16_t QVRF_PulseOutputFrequency = 119;
inline constexpr uint16_t QVRF_Aux1FlowRateToggle = 120;
inline constexpr uint16_t QVRF_Aux2FlowRateToggle = 121;
inline constexpr uint16_t QVRF_CompFlowRate = 127;
inline constexpr uint16_t QVRF_MaximumFilterFlowRate = 132;
inline constexpr uint16_t QVRF_MaxCorrectedPressure = 133;
// The presets do not stand together: gross is 5, net 6, price 192 and mass 296.
inline constexpr uint16_t QVRF_PricePreset = 192;
// UID and node are two apart for both boards (257 and 259 here, 326 and 328 for the SDX board),
// but the versions are 283 and 354 and the hardware revisions 356 and 362, so no fixed step leads
// from one board's fields to the other's.
inline constexpr uint16_t QVRF_IOBoardUID = 257;
inline constexpr uint16_t QVRF_IOBoardNode = 259;
inline constexpr uint16_t QVRF_PulserType = 260;
inline constexpr uint16_t QVRF_TimeFormat = 265;
inline constexpr uint16_t QVRF_MonetaryDecimals = 266;
inline constexpr uint16_t QVRF_MinimumMeterFlowRate = 267;
inline constexpr uint16_t QVRF_MaximumMeterFlowRate = 268;
inline constexpr uint16_t QVRF_Jurisdiction = 269;
inline constexpr uint16_t QVRF_PresetRequired = 270;
inline constexpr uint16_t QVRF_PulserBetweenDeliveries = 271;
inline constexpr uint16_t QVRF_DeliveryTicket = 276;
inline constexpr uint16_t QVRF_HoseResetOption = 282;
inline constexpr uint16_t QVRF_IOBoardVersion = 283;
inline constexpr uint16_t QVRF_PrintGross = 285;
inline constexpr uint16_t QVRF_PrintParam = 286;
inline constexpr uint16_t QVRF_Mass = 287;
inline constexpr uint16_t QVRF_DensityUOM = 289;
inline constexpr uint16_t QVRF_Density = 290;
inline constexpr uint16_t QVRF_AverageDensity = 291;
inline constexpr uint16_t QVRF_DensityMinFlowRate = 292;
inline constexpr uint16_t QVRF_DensityOffset = 293;
inline constexpr uint16_t QVRF_MassPreset = 296;
inline constexpr uint16_t QVRF_GrossPresetsAllowed = 298;
inline constexpr uint16_t QVRF_NetPresetsAllowed = 299;
inline constexpr uint16_t QVRF_WeightPresetsAllowed = 300;
inline constexpr uint16_t QVRF_PricePresetsAllowed = 301;
inline constexpr uint16_t QVRF_MonetaryUOM = 304;
inline constexpr uint16_t QVRF_HEPCVInUse = 306;
// From here to 321 each named field has an SDX counterpart 23 higher: 307 and 330, 310 and 333,
// 321 and 344. The step does not hold further up: the minimum readings are 386 and 388, the boards
// of the trigger outputs 392 and 393. Use the constants, not a sum.
inline constexpr uint16_t QVRF_AnalogPortService = 307;
inline constexpr uint16_t QVRF_CalibrateAnalogPort = 308;
inline constexpr uint16_t QVRF_RawAnalogPortValue = 309;
// A selection that SelectionSnapshot reads and puts back, so that walking through the triggers for
// the configuration file does not leave it on another trigger.
inline constexpr uint16_t QVRF_AnalogTriggerIX = 310;
inline constexpr uint16_t QVRF_AnalogTriggerActivate = 311;
inline constexpr uint16_t QVRF_AnalogTriggerThreshold = 312;
inline constexpr uint16_t QVRF_AnalogTriggerAction = 313;
// Four above the trigger selection here (310 and 314), but among the inventory triggers four above
// the selection is the output's board (394 and 398), and the output itself is 399.
inline constexpr uint16_t QVRF_AnalogTriggerDOUT = 314;
inline constexpr uint16_t QVRF_AnalogPortName = 317;
inline constexpr uint16_t QVRF_AnalogPortValueAt4mA = 319;
inline constexpr uint16_t QVRF_AnalogPortValueAt20mA = 320;
inline constexpr uint16_t QVRF_AnalogPortValueLive = 321;
inline constexpr uint16_t QVRF_SDXBoardUID = 326;
inline constexpr uint16_t QVRF_SDXBoardName = 327;
inline constexpr uint16_t QVRF_SDXBoardNode = 328;
inline constexpr uint16_t QVRF_SDXAnalogPortIX = 329;
inline constexpr uint16_t QVRF_SDXAnalogPortService = 330;
inline constexpr uint16_t QVRF_SDXCalibrateAnalogPort = 331;
inline constexpr uint16_t QVRF_SDXRawAnalogPortValue = 332;
inline constexpr uint16_t QVRF_SDXAnalogTriggerIX = 333;
inline constexpr uint16_t QVRF_SDXAnalogTriggerActivate = 334;
inline constexpr uint16_t QVRF_SDXAnalogTriggerThreshold = 335;
inline constexpr uint16_t QVRF_SDXAnalogTriggerAction = 336;
inline constexpr uint16_t QVRF_SDXAnalogTriggerDOUT = 337;
inline constexpr uint16_t QVRF_SDXAnalogPortName = 340;
inline constexpr uint16_t QVRF_SDXAnalogPortValueAt4mA = 342;
inline constexpr uint16_t QVRF_SDXAnalogPortValueAt20mA = 343;
inline constexpr uint16_t QVRF_SDXAnalogPortValueLive = 344;
// In kSnapshot this comes before the SDX port, trigger, input and output selections, so the board
// is back in place when those are compared and written.
inline constexpr uint16_t QVRF_ActiveSDXBoard = 349;
inline constexpr uint16_t QVRF_AffectOfQVRHost = 351;
inline constexpr uint16_t QVRF_SDXBoardVersion = 354;
inline constexpr uint16_t QVRF_TimeZone = 355;
inline constexpr uint16_t QVRF_IOBoardHardwareRev = 356;
inline constexpr uint16_t QVRF_RemoteDisplayValue = 358;
inline constexpr uint16_t QVRF_CodeSpaceCRC = 361;
inline constexpr uint16_t QVRF_SDXBoardHardwareRev = 362;
inline constexpr uint16_t QVRF_MaxDeltaLinearError = 363;
inline constexpr uint16_t QVRF_SmartPumpShutdownValue = 366;
// Changing the number of tanks can move the tank selection, QVRF_TankIndex, which is why
// SelectionSnapshot keeps that one.
inline constexpr uint16_t QVRF_NumberOfTanks = 370;
inline constexpr uint16_t QVRF_TankIndex = 371;
inline constexpr uint16_t QVRF_TankName = 372;
inline constexpr uint16_t QVRF_TankCapacity = 373;
inline constexpr uint16_t QVRF_TankDataPresentation = 374;
inline constexpr uint16_t QVRF_TankInputMethod = 375;
inline constexpr uint16_t QVRF_TankLevelSensor = 376;
inline constexpr uint16_t QVRF_TankInventory = 377;
inline constexpr uint16_t QVRF_TankPercentFull = 378;
inline constexpr uint16_t QVRF_TankHighLevelQty = 380;
inline constexpr uint16_t QVRF_TankStatus = 381;
inline constexpr uint16_t QVRF_DeliveryTank = 382;
inline constexpr uint16_t QVRF_InventoryDecimals = 383;
inline constexpr uint16_t QVRF_AnalogMinReading = 386;
inline constexpr uint16_t QVRF_AnalogMaxReading = 387;
inline constexpr uint16_t QVRF_SDXAnalogMinReading = 388;
inline constexpr uint16_t QVRF_SDXAnalogMaxReading = 389;
inline constexpr uint16_t QVRF_PriceIncludingTaxes = 390;
inline constexpr uint16_t QVRF_DisplayPrinterIcon = 391;
inline constexpr uint16_t QVRF_AnalogTriggerDOUTBoard = 392;
inline constexpr uint16_t QVRF_SDXAnalogTriggerDOUTBoard = 393;
// One of three trigger selections in kSnapshot, with 310 and 333; each is read and put back by
// itself.
inline constexpr uint16_t QVRF_InventoryTriggerIX = 394;
inline constexpr uint16_t QVRF_InventoryTriggerActivate = 395;
inline constexpr uint16_t QVRF_InventoryTriggerThreshold = 396;
inline constexpr uint16_t QVRF_InventoryTriggerAction = 397;
inline constexpr uint16_t QVRF_InventoryTriggerDOUTBoard = 398;
inline constexpr uint16_t QVRF_InventoryTriggerDOUT = 399;
inline constexpr uint16_t QVRF_TankAnalogPortBoard = 400;
// The flow stages do not share one layout. The start has volume, rate and dead band (402 to 404),
// the delivery only rate and dead band (405 and 406), and stages one and two have all three again
// (407 to 409 and 410 to 412).
inline constexpr uint16_t QVRF_StartFlowVolume = 402;
inline constexpr uint16_t QVRF_StartFlowRate = 403;
inline constexpr uint16_t QVRF_StartFlowRateDeadBand = 404;
inline constexpr uint16_t QVRF_DeliveryFlowRate = 405;
inline constexpr uint16_t QVRF_DeliveryFlowRateDeadBand = 406;
inline constexpr uint16_t QVRF_StageOneFlowVolume = 407;
inline constexpr uint16_t QVRF_StageOneFlowRate = 408;
inline constexpr uint16_t QVRF_StageOneFlowRateDeadBand = 409;
inline constexpr uint16_t QVRF_StageTwoFlowVolume = 410;
inline constexpr uint16_t QVRF_StageTwoFlowRate = 411;
inline constexpr uint16_t QVRF_StageTwoFlowRateDeadBand = 412;
// The selection is 418 and the prompt's own field 420; the snapshot keeps only the selection.
inline constexpr uint16_t QVRF_DeliveryPromptIX = 418;
inline constexpr uint16_t QVRF_DeliveryPrompt = 420;
inline constexpr uint16_t QVRF_EndDeliveryPrompt = 422;
inline constexpr uint16_t QVRF_UseAdditive = 423;
inline constexpr uint16_t QVRF_NetForReferenceOnly = 425;
inline constexpr uint16_t QVRF_PumpPauseRun = 427;
inline constexpr uint16_t QVRF_PumpStartDelay = 428;
inline constexpr uint16_t QVRF_PumpResumeDelay = 429;
inline constexpr uint16_t QVRF_PumpStopDelay = 430;
inline constexpr uint16_t QVRF_ValveStartDelay = 431;
inline constexpr uint16_t QVRF_ValveResumeDelay = 432;
inline constexpr uint16_t QVRF_ReshapeStrappingTable = 435;
inline constexpr uint16_t QVRF_WasteOilInterlockBoard = 440;
inline constexpr uint16_t QVRF_WasteOilInterlockIX = 441;

// Pseudo fields, 32661-32766.
inline constexpr uint16_t QVRF_FlushingState = 32663;
// The pseudo field numbers would still fit a signed 16-bit value, whose largest is 32767, but the
// empty-slot marker 65535 would not, so a field number must stay in an unsigned type.
inline constexpr uint16_t QVRF_FlushNumber = 32665;
inline constexpr uint16_t QVRF_DisplayedSaleNumber = 32667;
inline constexpr uint16_t QVRF_SplitScreenDataDisplay = 32676;
// The SDX digital fields lie 50 below their counterparts: 32689 and 32739, 32690 and 32740, 32692
// and 32742, 32693 and 32743. The analog pairs go the other way, with the SDX number the higher.
inline constexpr uint16_t QVRF_SDXDigitalInputIX = 32689;
inline constexpr uint16_t QVRF_SDXDigitalInput = 32690;
inline constexpr uint16_t QVRF_SDXDigitalOutputIX = 32692;
inline constexpr uint16_t QVRF_SDXDigitalOutput = 32693;
// Writing this can move the selections within the boards, as the number of slaves can move
// QVRF_QVRKxNetSlaveDeviceIX; SelectionSnapshot reads them beforehand and puts back those that
// moved.
inline constexpr uint16_t QVRF_NumSDXBoards = 32704;
inline constexpr uint16_t QVRF_QVRKxNetNumSlaves = 32706;
inline constexpr uint16_t QVRF_QVRKxNetSlaveDeviceIX = 32708;
inline constexpr uint16_t QVRF_RawDensityTemperature = 32715;
inline constexpr uint16_t QVRF_RawDensity = 32716;
inline constexpr uint16_t QVRF_DensityState = 32717;
inline constexpr uint16_t QVRF_WiFiPort = 32718;
// Not the selection: to reach a service, ServiceNameOf moves QVRF_ServiceIX, 32733.
inline constexpr uint16_t QVRF_Service = 32727;
inline constexpr uint16_t QVRF_Baud = 32729;
inline constexpr uint16_t QVRF_Timeout = 32730;
// Whatever is read through this selection needs DBmutex held from the move to the read, or another
// thread could move it in between. A Selection object holds the mutex for that time and restores
// the value found.
inline constexpr uint16_t QVRF_ServiceIX = 32733;
inline constexpr uint16_t QVRF_ServiceActivated = 32736;
inline constexpr uint16_t QVRF_DigitalInputIX = 32739;
inline constexpr uint16_t QVRF_DigitalInput = 32740;
inline constexpr uint16_t QVRF_D_In7_Air = 32741;
inline constexpr uint16_t QVRF_DigitalOutputIX = 32742;
inline constexpr uint16_t QVRF_DigitalOutput = 32743;
// SelectionSnapshot leaves this out when withProfile is false, as for the import: the file sets
// the profile, and a restore would undo that.
inline constexpr uint16_t QVRF_Profile = 32746;
inline constexpr uint16_t QVRF_ProfileHomeField = 32748;
inline constexpr uint16_t QVRF_ProfileSetupField = 32750;
inline constexpr uint16_t QVRF_LiveRawdP = 32753;
inline constexpr uint16_t QVRF_LiveCorrecteddP = 32754;
inline constexpr uint16_t QVRF_LivedPFlowRate = 32755;
inline constexpr uint16_t QVRF_UIState = 32759;
inline constexpr uint16_t QVRF_LogStartTime = 32762;
// The highest field number named here, still within the pseudo range that ends at 32766. Zero
// cannot mark an empty slot, because it is the product number; 65535 lies clear of both ranges.
inline constexpr uint16_t QVRF_LogEndTime = 32763;

// The number that names no field (an empty slot of a field-number list).
inline constexpr uint16_t QVRF_NoField = 65535;
