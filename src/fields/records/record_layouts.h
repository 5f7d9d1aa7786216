// Byte layouts of the persistent records, of the record image that holds
// their persistent copies and shadows, and the constant default records.
//
// Each record exists three times: the live record that getters, setters and
// the delivery code use, a shadow copy, and the persistent copy inside the
// record image (NVSRAM), which is saved as QVRKxCal.bin. All three use the
// layouts below, and the image file written by one build must read back byte
// for byte in any other, so every structure is `#pragma pack(1)`,
// little-endian, and every size and member offset is checked at compile
// time (the offsets in record_layout_offsets.cpp, the image in
// record_image.h).
//
// Where to find the rest of the records layer:
// - record_image.h: the image layout (slots, shadows, ticket texts).
// - persistent_records.h: the live records, NVSRAM, the two-phase commit,
//   the image file, the start-up load, and `DBmutex`, the one recursive
//   field mutex. DBmutex is defined by the records layer
//   (the lowest library of the field layer, which must lock it before the
//   field access core exists); AccessDBInit, AccessDB and ReleaseDB of the
//   field access core use that same object and must not define another.
#pragma once

#include <cstdint>

#include "fields/records/delivery_state_words.h"
#include "fields/records/record_substructures.h"

// Commit states of a record header.
constexpr uint8_t RECORD_STATUS_STABLE = 187;
constexpr uint8_t RECORD_STATUS_WRITING = 188;
constexpr uint8_t RECORD_STATUS_SHADOW_COMPLETE = 189;

#pragma pack(push, 1)

// The first 12 bytes of every record. The CRC covers the record's bytes from
// offset 12 (recSize included) to its end.
struct RecordHeaderStructure {
    uint32_t crc;
    uint8_t status;     // RECORD_STATUS_*; any other value (0xFF in a blank image) is not stable
    uint8_t crcError;   // 1 when the record failed its CRC check
    uint8_t changes;    // left as stored; the commit neither sets nor copies it
    uint8_t filler[5];  // zero
};
static_assert(sizeof(RecordHeaderStructure) == 12);

struct CalibrationDataROStructure {
    RecordHeaderStructure Header;
    uint32_t recSize;         // record size
    double meterQty;          // field 46 GrossCalibQty
    uint32_t delsThisShift;   // field 15 ShiftDeliveries
    int32_t grossOSFlowRate;  // flow rate; overshoot flow rate, gross (sent with the delivery parameters)
    int32_t netOSFlowRate;    // flow rate; overshoot flow rate, net
    int32_t grossOSQty;       // volume; overshoot quantity, gross
    int32_t grossQty;         // volume; field 2 GrossQty
    int32_t grossShift;       // volume; field 13 GrossShift
    int32_t grossStartQty;    // volume; field 100 PreviousGross
    int32_t grossTotal;       // volume; field 17 GrossTotalizer
    int32_t lastDeliveryQty;  // volume; field 264 LastDeliveryQty
    int32_t lastGrossQty;     // volume; field 262 LastGrossQty
    int32_t lastNetQty;       // volume; field 263 LastNetQty
    int32_t netOSQty;         // volume; overshoot quantity, net
    int32_t netQty;           // volume; field 3 NetQty
    int32_t netShift;         // volume; field 14 NetShift
    int32_t netStartQty;      // volume; field 101 PreviousNet
    int32_t netTotal;         // volume; field 18 NetTotalizer
    uint8_t calibration;      // option; product number of this instance (0-15)
    char deliveryFinish[18];  // field 90 DeliveryFinish
    char deliveryStart[18];   // field 89 DeliveryStart
};
static_assert(sizeof(CalibrationDataROStructure) == 125);

struct CalibrationDataWMStructure {
    RecordHeaderStructure Header;
    uint32_t recSize;               // record size
    LinearizationPoint Linear[16];  // linearisation points (error in percent, flow rate)
    double baseTemp;                // field 59 BaseTemperature
    double compParam;               // field 58 CompensationParam
    double kFactor;                 // field 47 kFactor
    double maxDeltaLinearError;     // field 363 MaxDeltaLinearError
    int32_t s1Close;      // volume; field 26 S1Close; quantity before the preset at which the first valve stage closes
    uint8_t calibration;  // option; product number of this instance (0-15)
    uint8_t compType;     // option; field 57 CompensationType
    uint8_t linearize;    // option; field 55 LinearizationMode
    uint8_t productType;  // option; field 94 ProductType
    uint8_t transmitterType;  // option; field 32668 TransmitterType
};
static_assert(sizeof(CalibrationDataWMStructure) == 313);

struct CalibrationDataRWStructure {
    RecordHeaderStructure Header;
    uint32_t recSize;             // record size
    double auxiliaryMultiplier;   // field 48 SecondaryUnitMultiplier
    double percentTax;            // field 63 PercentTax
    double priceIncludingTaxes;   // field 390 PriceIncludingTaxes
    double pricePerUnit;          // field 61 PricePerUnit
    double pricePreset;           // field 192 PricePreset
    double pricePresetRemaining;  // field 401 PriceRemaining
    double pulseOutputFreq;       // field 119 PulseOutputFrequency
    double taxPerUnit;            // field 62 TaxPerUnit
    int32_t aux1ToggleFlowRate;   // flow rate; field 120 Aux1FlowRateToggle
    int32_t aux2ToggleFlowRate;   // flow rate; field 121 Aux2FlowRateToggle
    int32_t massPreset;           // mass; field 296 MassPreset
    int32_t grossPreset;          // volume; field 5 GrossPreset
    int32_t netPreset;            // volume; field 6 NetPreset
    uint8_t aux1Usage;            // option; field 86 Aux1Out
    uint8_t aux2Usage;            // option; field 87 Aux2Out
    uint8_t auxiliaryUOM;         // option; field 49 SecondaryUOM
    uint8_t calibration;          // option; product number of this instance (0-15)
    uint8_t fuelingScreenColor;   // option; field 272 FuelingScreenColor
    uint8_t pulseOutputEdge;      // option; field 28 PulseOutputEdge
    char code[6];                 // field 1 ProductCode
    char name[26];                // field 11 ProductName
};
static_assert(sizeof(CalibrationDataRWStructure) == 138);

struct SystemDataWMStructure {
    RecordHeaderStructure Header;
    uint32_t recSize;                 // record size
    double deadmanToggleTime;         // field 32698 DeadmanToggleTime
    uint16_t profileIX;               // field 32746 Profile
    int16_t deadmanTotalTimeout;      // field 32696 DeadmanTotalTimeout
    int16_t deadmanWarningTimeout;    // field 32697 DeadmanWarningTimeout
    uint8_t bluetoothInUse;           // option; field 32723 BluetoothInUse
    uint8_t deliveryTicket;           // option; field 276 DeliveryTicket
    uint8_t displayPrinterIcon;       // option; field 391 DisplayPrinterIcon
    uint8_t flowRateUOM;              // option; field 41 FlowRateBase
    uint8_t hoseStuffingOption;       // option; field 282 HoseResetOption
    uint8_t jurisdiction;             // option; field 269 Jurisdiction
    uint8_t monetaryPrecision;        // option; field 266 MonetaryDecimals
    uint8_t netForReference;          // option; field 425 NetForReferenceOnly
    uint8_t pricePresetsTarget;       // option; field 357 PricePresetsTarget
    uint8_t printAverageDensity;      // option; field 294 PrintAvgDensity
    uint8_t printAverageFlowRate;     // option; field 278 PrintAvgFlowRate
    uint8_t printAverageTemperature;  // option; field 279 PrintAvgTemperature
    uint8_t printCompParam;           // option; field 286 PrintParam
    uint8_t printerType;              // option; field 56 PrinterType
    uint8_t printGrossAndParam;       // option; field 31 PrintGrossAndParam
    uint8_t printGrossQty;            // option; field 285 PrintGross
    uint8_t printLineFlushQty;        // option; field 437 PrintLineFlushQty
    uint8_t printMass;                // option; field 295 PrintWeight
    uint8_t printMultipleDeliveries;  // option; field 277 PrintMultipleDeliveries
    uint8_t printQRcode;              // option; field 433 PrintQRcode
    uint8_t printVolumeCorrected;     // option; field 32 PrintVolCorrected
    uint8_t promptsRequired;          // option; field 436 PromptsRequired
    uint8_t reshapeStrapTable;        // option; field 435 ReshapeStrappingTable
    uint8_t residual;                 // option; field 8 Residual
    uint8_t tempUOM;                  // option; field 35 TemperatureUOM
    uint8_t ticketRequired;           // option; field 37 TicketRequired
    uint8_t useStandbyMode;           // option; field 424 UseStandbyMode
    uint8_t volumeUOM;                // option; field 38 VolumeUOM
    uint8_t wiFiInUse;                // option; field 32724 WiFiInUse
    uint8_t ioNode;                   // field 259 IOBoardNode
    uint8_t numSDXBoards;             // field 32704 NumSDXBoards
    uint8_t sdxNode[250];             // link node address of each sensor board
    char calibrationDate[18];         // field 91 LastCalibratedDate; date and time of the last calibration
    uint8_t monetaryUOM[4];           // field 304 MonetaryUOM; currency symbol text, 4 bytes
};
static_assert(sizeof(SystemDataWMStructure) == 333);

struct SystemDataRWStructure {
    RecordHeaderStructure Header;
    uint32_t recSize;                  // record size
    LogDefinitionStructure Log[15];    // one entry per log type
    PortDefinitionStructure Port[10];  // the ten communication ports
    TankDefinitionStructure Tank[12];  // the tanks
    int32_t lastTime;                  // time, 32 bits; time stamp kept by the register-state process
    uint32_t featuresActivated;        // reserved, zero
    uint32_t featuresLogFrequency;     // field 32672 FeatureLoggingFrequency
    uint32_t featuresOnline;           // reserved, all ones
    uint32_t uiState;                  // field 32759 UIState
    int32_t displayedSaleNumber;       // field 32667 DisplayedSaleNumber
    int32_t flushNumber;               // field 32665 FlushNumber
    int32_t saleNumber;                // field 22 SaleNumber
    int32_t ticketNumber;              // field 23 TicketNumber
    int32_t flushTotal;                // volume; field 32664 FlushTotal
    int32_t lastInventoryQty;          // volume; last inventory quantity taken over from the tank gauge
    int32_t wasteOilThreshold;         // volume; field 439 WasteOilThreshold
    int32_t wasteOilTotal;             // volume; field 444 WasteOilTotal
    uint16_t splitScreenDisplay;       // field 32676 SplitScreenDataDisplay
    int16_t qvpNode;                   // field 102 QVPNodeAddress
    int16_t noFlowTimer;               // field 25 NoFlowTimer
    uint8_t affectOfQVRHost;           // option; field 351 AffectOfQVRHost
    uint8_t avgFlowUOM;                // option; unit of the average flow rate
    uint8_t btOperationMode;           // option; field 360 BTOperationMode
    uint8_t dateFormat;                // option; field 19 DateFormat
    uint8_t dayNightMode;              // option; field 32758 DayNightMode
    uint8_t defaultDeliveryScreen;     // option; field 32661 ActiveDeliveryAtStart
    uint8_t ethernetOperationMode;     // option; field 434 EthernetOperationMode
    uint8_t fileFormatCompTran;        // option; field 32722 FileFormatCompTran
    uint8_t grossPresetsAllowed;       // option; field 298 GrossPresetsAllowed
    uint8_t inventoryDecimals;         // option; field 383 InventoryDecimals
    uint8_t KxNetPassThroughQVP;       // option; field 32725 QVRKxNetPassThroughQVP
    uint8_t KxNetRole;                 // option; field 32705 QVRKxNetRole
    uint8_t KxNetTicketPrinting;       // option; field 32671 QVRKxNetTicketPrinting
    uint8_t language;                  // option; field 32709 Language
    uint8_t lowLevelShutdown;          // option; field 384 TankLowLevelShutdown
    uint8_t massPresetsAllowed;        // option; field 300 WeightPresetsAllowed
    uint8_t menuAccessProtection;      // option; field 275 MenuAccessProtection
    uint8_t netPresetsAllowed;         // option; field 299 NetPresetsAllowed
    uint8_t networkOperationMode;      // option; field 350 NetworkOperationMode
    uint8_t presetsAllowed;            // option; field 85 PresetsAllowed
    uint8_t presetRequired;            // option; field 270 PresetRequired
    uint8_t presetType;                // option; field 27 PresetType
    uint8_t pricePresetsAllowed;       // option; field 301 PricePresetsAllowed
    uint8_t recirculation;             // option; field 385 RecirculationDelivery
    uint8_t securityLevel;             // option; field 73 UserSecurity
    uint8_t timeFormat;                // option; field 265 TimeFormat
    uint8_t useCustomerID;             // option; field 108 UseCustomerID
    uint8_t useShiftPassword;          // option; field 107 UseShiftPassword
    uint8_t wasteOilInterlockBoard;    // option; field 440 WasteOilInterlockBoard
    uint8_t wasteOilInterlockIX;       // option; field 441 WasteOilInterlockIX
    uint8_t blankLinesAfterTicket;     // field 281 BlankLinesAfterTicket
    uint8_t blankLinesBeforeTicket;    // field 280 BlankLinesBeforeTicket
    uint8_t dayBrightness;             // field 32756 DayBrightness
    uint8_t dbmNode;                   // reserved node number, 255
    uint8_t defaultSDXix;              // field 349 ActiveSDXBoard
    uint8_t deliveryTank;              // field 382 DeliveryTank
    uint8_t KxNetSlaveNode[250];       // node addresses of the network slaves
    uint8_t KxNetNumSlaves;            // field 32706 QVRKxNetNumSlaves
    uint8_t nightBrightness;           // field 32757 NightBrightness
    uint8_t numTanks;                  // field 370 NumberOfTanks
    char customerID[17];               // field 106 CustomerID
    char deliveryPrompt[6][17];        // texts entered at the six start-of-delivery prompts
    char endDeliveryPrompt[4][17];     // texts entered at the four end-of-delivery prompts
    char endPromptName[4][19];         // names of the end-of-delivery prompts
    char ethernetIPAddress[16];        // field 32662 EthernetIPAddress
    char footerText[8][36];            // ticket footer lines
    char ftpPassword[33];              // field 32720 FTPPassword
    char ftpURL[51];                   // field 32721 FTPURL
    char ftpUserName[21];              // field 32719 FTPUserName
    char headerText[12][36];           // ticket header lines
    char liveNetworkIPAddress[16];     // field 32699 LiveNetworkIPAddress
    char maintenanceKey[11];           // field 305 MaintenanceKey
    char networkIPAddress[16];         // field 32712 NetworkIPAddress
    char promptName[6][19];            // names of the start-of-delivery prompts
    char shiftPassword[17];            // field 105 ShiftPassword
    char shiftStart[18];               // field 70 ShiftStart
    char networkName[33];              // field 32710 NetworkName
    char networkPassword[33];          // field 32711 NetworkPassword
    char unitID[11];                   // field 24 UnitID
    char userKey[11];                  // field 72 UserKey
    char userSetKey[11];               // field 81 UserSetKey
    uint8_t manualInventory;           // bool byte; inventory entered by hand
    uint8_t searchKey;                 // bool byte; field 32666 SearchKey
    uint8_t enableLowPowerMode;        // option; field 438 EnableLowPowerMode
};
static_assert(sizeof(SystemDataRWStructure) == 34797);

struct SystemDataFactoryStructure {
    RecordHeaderStructure Header;
    uint32_t recSize;             // record size
    uint32_t calibrationEvent;    // field 42 CalibEvent
    uint32_t calibrationNumber;   // field 50 CalibNumber
    uint32_t configurationEvent;  // field 43 ConfigEvent
};
static_assert(sizeof(SystemDataFactoryStructure) == 28);

struct IOBoardDataFactoryStructure {
    RecordHeaderStructure Header;
    uint32_t recSize;                        // record size
    QVRCalibrationParams CalibrationParams;  // RTD calibration points (QVRCalibrationParams)
    double rtdOffset;                        // field 79 RTDOffset
    double rtdSlope;                         // field 78 RTDSlope
    uint8_t ioIX;                            // board index
};
static_assert(sizeof(IOBoardDataFactoryStructure) == 57);

struct IOBoardDataRWStructure {
    RecordHeaderStructure Header;
    uint32_t recSize;               // record size
    double avgDensity;              // field 291 AverageDensity
    double avgFlowRate;             // field 126 AvgFlowRate
    double avgTemperature;          // field 129 AverageTemperature
    double avgAnalogPortValue;      // field 322 AnalogPortValueAverage
    double highAnalogPortValue;     // field 353 AnalogPortValueHigh
    double lowAnalogPortValue;      // field 352 AnalogPortValueLow
    double density;                 // field 290 Density
    double linearError;             // current linearisation error
    double linearizationProverQty;  // prover quantity of the linearisation run
    double maxdP;                   // field 133 MaxCorrectedPressure
    double proverQty;               // prover quantity of the calibration run
    double VCF;                     // volume correction factor of the current delivery
    uint32_t analogPortStatus;      // analog input status bits
    uint32_t avgCount;              // number of samples in the averages
    uint32_t digitalIn;             // digital input states reported by the board
    uint32_t digitalOut;            // digital output states
    uint32_t featureState;          // feature-state word
    uint32_t registerState;         // register-state word
    uint32_t status;                // board status word
    int32_t pulserReversals;        // field 69 PulserReversals
    int32_t compFlowRate;           // flow rate; compensated flow rate
    int32_t maxdPFlowRate;          // flow rate; field 110 MaxRawPressureFlowRate
    int32_t massPresetRemaining;    // mass; field 297 MassRemaining
    int32_t massPresetTarget;       // mass; mass preset target (set by the setter of field 296)
    int32_t auxiliaryQty;           // volume; auxiliary quantity
    int32_t grossPresetRemaining;   // volume; field 92 GrossRemaining
    int32_t grossPresetTarget;      // volume; gross preset target on the board (set by the setter of field 5)
    int32_t hPPreset;               // volume; hidden price preset
    int32_t hPreset;                // volume; hidden preset
    int32_t lastAvgVolume;          // volume; volume at the last averaging of the live values
    int32_t netPresetRemaining;     // volume; field 93 NetRemaining
    int32_t netPresetTarget;        // volume; net preset target on the board (set by the setter of field 6)
    int32_t noFlowStartQty;         // volume; quantity when the no-flow time started
    uint32_t startHighFlowTime;     // time mark when high flow began
    uint32_t startLowFlowTime;      // time mark when low flow began
    uint32_t startNoFlowTime;       // time mark when no flow began
    uint32_t startResetPulseTime;   // time mark of the last pulser reset
    int16_t timeWithNoFlow;         // time without flow
    uint8_t activeCalibration;      // option; field 0 ProductNumber; active product 0-15 (field 0)
    uint8_t defaultCalibration;     // option; field 88 DefaultProduct; default product 0-15
    uint8_t densityState;           // option; field 32717 DensityState
    uint8_t densityUOM;             // option; field 289 DensityUOM
    uint8_t massUOM;                // option; field 288 WeightUOM
    uint8_t multipleSiteDelivery;   // option; field 261 MultipleSiteDelivery
    uint8_t remoteDisplayValue;     // option; field 358 RemoteDisplayValue
    uint8_t useAdditive;            // option; field 423 UseAdditive
    uint8_t ioIX;                   // board index
    uint8_t smartPumpState;         // field 32700 SmartPumpState
    uint8_t highFlowTimerActive;    // bool byte; high-flow timer running
    uint8_t lowFlowTimerActive;     // bool byte; low-flow timer running
    uint8_t noFlowTimerActive;      // bool byte; no-flow timer running
    uint8_t startNoFlowTimer;       // bool byte; start the no-flow timer
};
static_assert(sizeof(IOBoardDataRWStructure) == 228);

struct IOBoardDataWMStructure {
    RecordHeaderStructure Header;
    uint32_t recSize;                                   // record size
    AnalogPortDefinitionStructure AnalogPort;           // analog input (AnalogPortDefinitionStructure)
    DeadmanDetailDefinitionStructure DeadmanDetail[6];  // deadman outputs per input (DeadmanDetailDefinitionStructure)
    QVRDigitalValveParams DigitalValve;                 // digital valve parameters (QVRDigitalValveParams)
    PumpControlStructure PumpControl;                   // pump control (PumpControlStructure)
    double densityOffset;                               // field 293 DensityOffset
    double dPShutdownPressure;                          // field 111 dPShutdownValue
    double maxFilterFlowRate;                           // field 132 MaximumFilterFlowRate
    double temperatureOffset;                           // field 34 TemperatureOffset
    uint32_t airSolenoid;                               // bit mask of the board I/O assigned to the air solenoid
    uint32_t aux1;                                      // bit mask of the auxiliary output 1
    uint32_t aux2;                                      // bit mask of the auxiliary output 2
    uint32_t deadmanInputs;                             // bit mask of the deadman inputs
    uint32_t flushCharge;                               // line-flush charge I/O mask
    uint32_t flushClearance;                            // line-flush clearance I/O mask
    uint32_t flushInterlock;                            // line-flush interlock I/O mask
    uint32_t flushTankEmpty;                            // line-flush tank-empty I/O mask
    uint32_t flushTankFull;                             // line-flush tank-full I/O mask
    uint32_t flushValve;                                // line-flush valve I/O mask
    uint32_t pulserChA;                                 // pulser channel A input mask
    uint32_t pulserChB;                                 // pulser channel B input mask
    uint32_t pulserChC;                                 // pulser channel C input mask
    uint32_t pulseOutput;                               // pulse output mask
    uint32_t reverseFlow;                               // reverse-flow mask
    uint32_t smartPumpInput;                            // smart-pump input mask
    uint32_t solenoid1;                                 // solenoid 1 output mask
    uint32_t solenoid2;                                 // solenoid 2 output mask
    uint32_t xlDisplayA;                                // large-display output A mask
    uint32_t xlDisplayB;                                // large-display output B mask
    int32_t densityMinFlowRate;                         // flow rate; field 292 DensityMinFlowRate
    int32_t Qmax;                                       // flow rate; field 268 MaximumMeterFlowRate
    int32_t Qmin;                                       // flow rate; field 267 MinimumMeterFlowRate
    int16_t highFlowTimer;                              // field 274 MaximumMeterFlowRateTimeout
    int16_t lowFlowTimer;                               // field 273 MinimumMeterFlowRateTimeout
    uint16_t airShutdownValue;                          // field 366 SmartPumpShutdownValue
    uint8_t decimals;                                   // option; field 39 DecimalDigits
    uint8_t digitalInput[6];                            // option; function option of each digital input
    uint8_t digitalInput7;                              // option; field 32741 D-In7 Air
    uint8_t digitalOutput[6];                           // option; function option of each digital output
    uint8_t hepcvInUse;                                 // option; field 306 HEPCVInUse
    uint8_t flowDirection;                              // option; field 40 FlowDirection
    uint8_t pulserBehavior;                             // option; field 271 PulserBetweenDeliveries
    uint8_t pulserType;                                 // option; field 260 PulserType
    uint8_t solenoidOutput[4];                          // option; solenoid output options
    uint8_t valveLogicType;                             // option; field 284 ValveLogicType
    uint8_t ioIX;                                       // board index
    char ioBoardName[17];                               // field 258 BoardName
    char meterID[11];                                   // field 36 MeterID
};
static_assert(sizeof(IOBoardDataWMStructure) == 478);

struct SDXDataFactoryStructure {
    RecordHeaderStructure Header;
    uint32_t recSize;                        // record size
    QVRCalibrationParams CalibrationParams;  // RTD calibration points (QVRCalibrationParams)
    double rtdOffset;
    double rtdSlope;
    uint8_t KxIX;  // board index
};
static_assert(sizeof(SDXDataFactoryStructure) == 57);

struct SDXDataRWStructure {
    RecordHeaderStructure Header;
    uint32_t recSize;  // record size
    double avgFlowRate;
    double avgTemperature;
    double avgAnalogPortValue[6];
    double lowAnalogPortValue[6];
    double highAnalogPortValue[6];
    double linearError;             // current linearisation error
    double linearizationProverQty;  // prover quantity of the linearisation run
    double maxdP;
    double proverQty;              // prover quantity of the calibration run
    double VCF;                    // volume correction factor of the current delivery
    uint32_t analogPortStatus[6];  // analog input status bits
    uint32_t avgCount;             // number of samples in the averages
    uint32_t digitalIn;            // digital input states reported by the board
    uint32_t digitalOut;           // digital output states
    uint32_t registerState;        // register-state word
    uint32_t status;               // board status word
    int32_t pulserReversals;
    int32_t compFlowRate;          // flow rate; compensated flow rate
    int32_t maxdPFlowRate;         // flow rate
    int32_t massPresetRemaining;   // mass; mass preset remaining
    int32_t massPresetTarget;      // mass; mass preset target on the board
    int32_t auxiliaryQty;          // volume; auxiliary quantity
    int32_t grossPresetRemaining;  // volume; gross preset remaining
    int32_t grossPresetTarget;     // volume; gross preset target on the board
    int32_t hPPreset;              // volume; hidden price preset
    int32_t hPreset;               // volume; hidden preset
    int32_t lastAvgVolume[6];      // volume; volume at the last averaging of each analog input
    int32_t netPresetRemaining;    // volume; net preset remaining
    int32_t netPresetTarget;       // volume; net preset target on the board
    int32_t noFlowStartQty;        // volume; quantity when the no-flow time started
    uint32_t startHighFlowTime;    // time mark when high flow began
    uint32_t startLowFlowTime;     // time mark when low flow began
    uint32_t startNoFlowTime;      // time mark when no flow began
    uint32_t startResetPulseTime;  // time mark of the last pulser reset
    int16_t timeWithNoFlow;        // time without flow
    uint8_t activeCalibration;     // option; active product 0-15 (field 0)
    uint8_t defaultCalibration;    // option; default product 0-15
    uint8_t massUOM;               // option
    uint8_t multipleSiteDelivery;  // option
    uint8_t remoteDisplayValue;    // option
    uint8_t apIX;                  // analog port index
    uint8_t KxIX;                  // board index
    uint8_t highFlowTimerActive;   // bool byte; high-flow timer running
    uint8_t lowFlowTimerActive;    // bool byte; low-flow timer running
    uint8_t noFlowTimerActive;     // bool byte; no-flow timer running
    uint8_t startNoFlowTimer;      // bool byte; start the no-flow timer
};
static_assert(sizeof(SDXDataRWStructure) == 365);

struct SDXDataWMStructure {
    RecordHeaderStructure Header;
    uint32_t recSize;                                   // record size
    AnalogPortDefinitionStructure AnalogPort[6];        // analog input (AnalogPortDefinitionStructure)
    DeadmanDetailDefinitionStructure DeadmanDetail[4];  // deadman outputs per input (DeadmanDetailDefinitionStructure)
    double densityOffset;
    double dPShutdownPressure;
    double maxFilterFlowRate;
    double temperatureOffset;
    uint32_t airSolenoid;        // bit mask of the board I/O assigned to the air solenoid
    uint32_t aux1;               // bit mask of the auxiliary output 1
    uint32_t aux2;               // bit mask of the auxiliary output 2
    uint32_t deadmanInputs;      // bit mask of the deadman inputs
    uint32_t flushCharge;        // line-flush charge I/O mask
    uint32_t flushClearance;     // line-flush clearance I/O mask
    uint32_t flushInterlock;     // line-flush interlock I/O mask
    uint32_t flushTankEmpty;     // line-flush tank-empty I/O mask
    uint32_t flushTankFull;      // line-flush tank-full I/O mask
    uint32_t flushValve;         // line-flush valve I/O mask
    uint32_t pulseOutput;        // pulse output mask
    uint32_t reverseFlow;        // reverse-flow mask
    uint32_t smartPumpInput;     // smart-pump input mask
    uint32_t solenoid1;          // solenoid 1 output mask
    uint32_t solenoid2;          // solenoid 2 output mask
    uint32_t xlDisplayA;         // large-display output A mask
    uint32_t xlDisplayB;         // large-display output B mask
    int32_t densityMinFlowRate;  // flow rate
    int32_t Qmax;                // flow rate
    int32_t Qmin;                // flow rate
    int16_t highFlowTimer;
    int16_t lowFlowTimer;
    uint8_t decimals;           // option
    uint8_t digitalInput[4];    // option; function option of each digital input
    uint8_t digitalInput5;      // option; field 32691 SDXD-In5 Air
    uint8_t digitalOutput[4];   // option; function option of each digital output
    uint8_t hepcvInUse;         // option
    uint8_t flowDirection;      // option
    uint8_t pulserBehavior;     // option
    uint8_t pulserType;         // option
    uint8_t solenoidOutput[3];  // option; solenoid output options
    uint8_t valveLogicType;     // option
    uint8_t KxIX;               // board index
    char sdxBoardName[17];      // field 327 SDXBoardName
    char meterID[11];
};
static_assert(sizeof(SDXDataWMStructure) == 963);

struct ServiceStructure {
    RecordHeaderStructure Header;
    uint32_t recSize;      // record size
    uint16_t serviceIX;    // service index 0-16 (see the service table)
    uint8_t activated;     // option; field 32736 ServiceActivated; service activated (Yes/No, 0 = Yes)
    uint8_t reserved;      // reserved byte, left as stored
    uint8_t type;          // option; field 32735 ServiceType
    uint8_t portSettings;  // field 32738 ServicePortSettings
    char name[51];         // field 32737 ServiceName
};
static_assert(sizeof(ServiceStructure) == 73);

struct ProfileStructure {
    RecordHeaderStructure Header;
    uint32_t recSize;         // record size
    uint16_t homeField[12];   // field numbers of the home screen (65535 none)
    uint16_t profileIX;       // index of this profile
    uint16_t setupField[24];  // field numbers of the setup screen (65535 none)
    uint8_t editable;         // option; field 32752 ProfileEditable; the profile may be edited (Yes/No)
    char name[65];            // field 32751 ProfileName
};
static_assert(sizeof(ProfileStructure) == 156);

#pragma pack(pop)

// Instances of the indexed records.
constexpr unsigned NUM_PRODUCTS = 16;   // calibration records, one per product
constexpr unsigned NUM_SDX_BOARDS = 1;  // sensor-board records: only board 0 exists
constexpr unsigned NUM_SERVICES = 17;
constexpr unsigned NUM_PROFILES = 16;

// The constant default records: a zero header, recSize set, and the values
// a Clear All puts in place. Constant-initialised, so they may be read from
// any static initialiser.
extern const CalibrationDataROStructure DefaultCalibrationDataRO;
extern const CalibrationDataWMStructure DefaultCalibrationDataWM;
extern const CalibrationDataRWStructure DefaultCalibrationDataRW;
extern const SystemDataWMStructure DefaultSystemDataWM;
extern const SystemDataRWStructure DefaultSystemDataRW;
extern const SystemDataFactoryStructure DefaultSystemDataFactory;
extern const IOBoardDataFactoryStructure DefaultIOBoardDataFactory;
extern const IOBoardDataRWStructure DefaultIOBoardDataRW;
extern const IOBoardDataWMStructure DefaultIOBoardDataWM;
extern const SDXDataFactoryStructure DefaultSDXDataFactory;
extern const SDXDataRWStructure DefaultSDXDataRW;
extern const SDXDataWMStructure DefaultSDXDataWM;
extern const ServiceStructure DefaultService[NUM_SERVICES];
extern const ProfileStructure DefaultProfile[NUM_PROFILES];
