// The records of the register database's tables, one structure per table.
//
// Each main table stores the record named after it with "Record" appended
// (TransLog: QVRKxTranRecord). A sub-table stores the elements of an array
// member of its parent: its record is the element followed by its key
// members (the parent's first-key members and the element index ix0, one
// level deeper also ix1). The members follow the catalogue's columns in
// order; where the catalogue gives a text column of width n the member is
// char[n + 1]. The catalogue (register_table_catalogue.cpp) locates every column in
// these structures with offsetof, so their layout is free.
#pragma once

#include <cstdint>

// Table 0 AuditLog.
struct AuditLogRecord {
    // Room for 17 characters and the terminating zero. A writer has to cut longer input to fit,
    // because nothing in the structure records the length of the text.
    char dateTime[18];
    char text[167];
};

// Table 1 CalibRO.
struct CalibRORecord {
    // The only double of this record; the other quantities and the flow rates are int32_t, so a
    // value moved between meterQty and one of them is converted, and a plain assignment to the
    // integer drops the fraction: 12.7 becomes 12.
    double meterQty;
    uint32_t delsThisShift;
    int32_t grossOSFlowRate;
    int32_t netOSFlowRate;
    int32_t grossOSQty;
    int32_t grossQty;
    int32_t grossShift;
    int32_t grossStartQty;
    int32_t grossTotal;
    int32_t lastDeliveryQty;
    int32_t lastGrossQty;
    int32_t lastNetQty;
    int32_t netOSQty;
    int32_t netQty;
    int32_t netShift;
    int32_t netStartQty;
    int32_t netTotal;
    uint8_t calibration;
    // The finish stands before the start, here and in QVRKxTranRecord. Both are char[18], so a
    // positional initializer with the two swapped still compiles.
    char deliveryFinish[18];
    char deliveryStart[18];
};

// Table 2 CalibRW.
struct CalibRWRecord {
    double auxiliaryMultiplier;
    double percentTax;
    double priceIncludingTaxes;
    double pricePerUnit;
    double pricePreset;
    double pricePresetRemaining;
    double pulseOutputFreq;
    double taxPerUnit;
    int32_t aux1ToggleFlowRate;
    int32_t aux2ToggleFlowRate;
    int32_t massPreset;
    int32_t grossPreset;
    int32_t netPreset;
    uint8_t aux1Usage;
    uint8_t aux2Usage;
    uint8_t auxiliaryUOM;
    uint8_t calibration;
    uint8_t fuelingScreenColor;
    uint8_t pulseOutputEdge;
    // Five characters and six in all with the terminator, the size productCode has in
    // QVRKxTranRecord; name below likewise matches productName with 26. Widen one and the other
    // has to follow, or a copy between them no longer fits.
    char code[6];
    char name[26];
};

// Element of the sub-table 21 CalibWML.
struct CalibWMLElement {
    double error;
    double flowRate;
};
// One row for each element of CalibWMRecord::Linear. A row with calibration 2 and ix0 5 is
// Linear[5] of the record whose calibration is 2, so ix0 runs from 0 to 15 and one calibration has
// up to 16 rows.
struct CalibWMLRecord {
    CalibWMLElement e;
    uint8_t calibration;
    uint8_t ix0;
};

// Table 3 CalibWM.
struct CalibWMRecord {
    // Sharing the element type with CalibWMLRecord lets a whole point be copied by one assignment
    // in either direction, for example Linear[5] = row.e, with no list of fields to keep in step.
    CalibWMLElement Linear[16];
    double baseTemp;
    double compParam;
    double kFactor;
    double maxDeltaLinearError;
    int32_t s1Close;
    uint8_t calibration;
    uint8_t compType;
    uint8_t linearize;
    uint8_t productType;
    uint8_t transmitterType;
};

// Table 4 DLTicket: one stored ticket; the column lineTextN holds lineText[N - 1].
struct DLTicketRecord {
    int32_t saleNumber;
    uint8_t lineNum;
    char date[9];
    char time[9];
    // Column lineText1 is lineText[0] and lineText82 is lineText[81]. Each line takes 37
    // characters and its terminator, so the block is 82 * 38 = 3116 bytes; a ticket with more
    // lines does not fit into one record.
    char lineText[82][38];
};

// Table 5 dPLog.
struct dPLogRecord {
    char dateTime[18];
    // 63 characters at most, as in SmartLogRecord, but far fewer than the 166 of AuditLogRecord,
    // so a text that fits one log may have to be cut for another.
    char text[64];
};

// Table 6 IOBFact.
struct IOBFactRecord {
    double rtdResist1;
    double rtdResist2;
    // The two integers stand between doubles because of the column order. SDXFactRecord repeats
    // the same members under the key kxIX, but it is a separate type, so code shared by both has
    // to name the members or be a template.
    uint32_t rtdADC1;
    uint32_t rtdADC2;
    double rtdOffset;
    double rtdSlope;
    uint8_t ioIX;
};

// Table 7 IOBRW.
struct IOBRWRecord {
    double avgDensity;
    double avgFlowRate;
    double avgTemperature;
    // A single value here, where SDXRWRecord has an array of six under the same name, each entry a
    // row of a sub-table. The same holds for the low and high values, the port status and
    // lastAvgVolume.
    double avgAnalogPortValue;
    double highAnalogPortValue;
    double lowAnalogPortValue;
    double density;
    double linearError;
    double linearizationProverQty;
    double maxdP;
    double proverQty;
    double VCF;
    uint32_t analogPortStatus;
    uint32_t avgCount;
    uint32_t digitalIn;
    uint32_t digitalOut;
    uint32_t featureState;
    uint32_t registerState;
    uint32_t status;
    int32_t pulserReversals;
    int32_t compFlowRate;
    int32_t maxdPFlowRate;
    int32_t massPresetRemaining;
    int32_t massPresetTarget;
    int32_t auxiliaryQty;
    int32_t grossPresetRemaining;
    int32_t grossPresetTarget;
    int32_t hPPreset;
    int32_t hPreset;
    int32_t lastAvgVolume;
    int32_t netPresetRemaining;
    int32_t netPresetTarget;
    int32_t noFlowStartQty;
    uint32_t startHighFlowTime;
    uint32_t startLowFlowTime;
    uint32_t startNoFlowTime;
    uint32_t startResetPulseTime;
    // A signed 16-bit value ends at 32767, while the start times above are 32-bit and unsigned. A
    // difference of two of those has to be limited before it is stored here.
    int16_t timeWithNoFlow;
    uint8_t activeCalibration;
    uint8_t defaultCalibration;
    uint8_t densityState;
    uint8_t densityUOM;
    uint8_t massUOM;
    uint8_t multipleSiteDelivery;
    uint8_t remoteDisplayValue;
    uint8_t useAdditive;
    // This index sits in the middle of the byte members because the columns do. Code that needs it
    // must go by name or by the catalogue's offset, not by assuming a key at the front or the end.
    uint8_t ioIX;
    uint8_t smartPumpState;
    uint8_t highFlowTimerActive;
    uint8_t lowFlowTimerActive;
    uint8_t noFlowTimerActive;
    uint8_t startNoFlowTimer;
};

// Element of the sub-table 25 IOBAnaTr.
struct IOBAnaTrElement {
    // SDXAnaTrElement and GaulixtrElement list the same members in the same order, yet they are
    // three unrelated types to the compiler. A trigger is copied from one kind to another member
    // by member.
    double threshold;
    uint8_t action;
    uint8_t activate;
    uint8_t digitalOutput;
    uint8_t dOUTBoard;
    uint8_t status;
};
// Two levels deep: ix0 is the port in IOBWMRecord::AnalogPort and ix1 the trigger within that
// port. With one port and four triggers, ix0 is 0 and ix1 runs from 0 to 3. The board index ioIX
// is not among the key members.
struct IOBAnaTrRecord {
    IOBAnaTrElement e;
    uint8_t ix0;
    uint8_t ix1;
};

// Element of the sub-table 24 IOBAna.
struct IOBAnaElement {
    // The triggers are rows of their own table, so a row of IOBAna does not fill them. A complete
    // IOBWMRecord is put together from three levels: the board row, its port rows and their
    // trigger rows.
    IOBAnaTrElement Trigger[4];
    double maxReading;
    double minReading;
    double valueAt20mA;
    double valueAt4mA;
    uint16_t serviceIX;
    uint8_t actionAbove20mA;
    uint8_t actionBelow4mA;
    uint8_t printAvgAnalogValue;
    uint8_t printHighAnalogValue;
    uint8_t printLowAnalogValue;
    uint8_t UOM;
    uint8_t errorThreshold;
    uint8_t state;
    uint8_t triggerDelay;
    char name[11];
};
// AnalogPort has a single element, so ix0 is 0 as long as that array keeps its size.
struct IOBAnaRecord {
    IOBAnaElement e;
    uint8_t ix0;
};

// Element of the sub-table 26 IOBDead.
struct IOBDeadElement {
    int16_t expiredDOUTTime;
    int16_t goodDOUTTime;
    int16_t warningDOUTTime;
    uint8_t expiredDOUTSetting;
    uint8_t goodDOUTSetting;
    uint8_t warningDOUTSetting;
};
// ix0 is the position in DeadmanDetail, 0 to 5. The SDX counterpart has only four entries, so a
// loop limit cannot be shared between the two.
struct IOBDeadRecord {
    IOBDeadElement e;
    uint8_t ix0;
};

// Element of the sub-table 29 IOBDigV.
struct IOBDigVElement {
    int32_t lowFlowVolume;
    int32_t lowFlowRate;
    int32_t lowFlowDeadBand;
    int32_t highFlowRate;
    int32_t highFlowDeadBand;
    int32_t endFlowVolume1;
    int32_t endFlowRate1;
    int32_t endFlowDeadBand1;
    int32_t endFlowVolume2;
    int32_t endFlowRate2;
    int32_t endFlowDeadBand2;
    uint32_t flowScanTime;
    uint32_t valveDwellTime;
    uint8_t digitalValveControl;
    uint8_t adaptiveValveControl;
    uint8_t valveTestEnable;
};
struct IOBDigVRecord {
    IOBDigVElement e;
    uint8_t ix0;
};

// Element of the sub-table 36 PumpCtrl.
struct PumpCtrlElement {
    uint8_t pumpControlEnabled;
    uint8_t pumpPauseRun;
    // The delays are single bytes, so each can hold 0 to 255; a larger setting would wrap when
    // stored, 300 becoming 44.
    uint8_t pumpResumeDelay;
    uint8_t pumpStartDelay;
    uint8_t pumpStopDelay;
    uint8_t valveResumeDelay;
    uint8_t valveStartDelay;
};
struct PumpCtrlRecord {
    PumpCtrlElement e;
    uint8_t ix0;
};

// Element of the sub-table 27 IOBDigI.
struct IOBDigIElement {
    uint8_t digitalInput;
};
// The one-byte value is wrapped in a structure so that it can be handled like the larger elements:
// the record reaches it through e and then adds ix0, the position 0 to 5 in
// IOBWMRecord::digitalInput.
struct IOBDigIRecord {
    IOBDigIElement e;
    uint8_t ix0;
};

// Element of the sub-table 28 IOBDigO.
struct IOBDigOElement {
    uint8_t digitalOutput;
};
struct IOBDigORecord {
    IOBDigOElement e;
    uint8_t ix0;
};

// Element of the sub-table 30 IOBSolO.
struct IOBSolOElement {
    uint8_t solenoidOutput;
};
struct IOBSolORecord {
    IOBSolOElement e;
    uint8_t ix0;
};

// Table 8 IOBWM.
struct IOBWMRecord {
    // An array even with one element, since the port is stored as a row of a sub-table. Code that
    // walks it by its declared size keeps working if the size grows.
    IOBAnaElement AnalogPort[1];
    IOBDeadElement DeadmanDetail[6];
    IOBDigVElement DigitalValve[1];
    PumpCtrlElement PumpControl[1];
    double densityOffset;
    double dPShutdownPressure;
    double maxFilterFlowRate;
    double temperatureOffset;
    uint32_t airSolenoid;
    uint32_t aux1;
    uint32_t aux2;
    uint32_t deadmanInputs;
    uint32_t pulserChA;
    uint32_t pulserChB;
    uint32_t pulserChC;
    uint32_t pulseOutput;
    uint32_t reverseFlow;
    uint32_t smartPumpInput;
    uint32_t solenoid1;
    uint32_t solenoid2;
    uint32_t xlDisplayA;
    uint32_t xlDisplayB;
    int32_t densityMinFlowRate;
    int32_t Qmax;
    int32_t Qmin;
    int16_t highFlowTimer;
    int16_t lowFlowTimer;
    uint16_t airShutdownValue;
    uint8_t decimals;
    IOBDigIElement digitalInput[6];
    // The seventh input is a plain column of this table and not a row of IOBDigI. Code that
    // handles all inputs takes digitalInput[0] to digitalInput[5] and then this member; index 6
    // would run past the array.
    uint8_t digitalInput7;
    IOBDigOElement digitalOutput[6];
    uint8_t hepcvInUse;
    uint8_t flowDirection;
    uint8_t pulserBehavior;
    uint8_t pulserType;
    IOBSolOElement solenoidOutput[4];
    uint8_t valveLogicType;
    uint8_t ioIX;
    char ioBoardName[17];
    char meterID[11];
};

// Table 9 MsgLog.
struct MsgLogRecord {
    uint8_t type;
    // 24 characters, against 17 in the other logs. A time stamp copied from here into one of their
    // char[18] members can overflow it unless it is cut.
    char dateTime[25];
    char text[512];
};

// Element of the sub-table 34 ProHome.
struct ProHomeElement {
    uint16_t fieldNum;
};
// Profile's key is 16 bits wide, so it is carried along as uint16_t; a narrower type would turn
// profile 256 into 0. ix0 counts the home fields, 0 to 11.
struct ProHomeRecord {
    ProHomeElement e;
    uint16_t profileIX;
    uint8_t ix0;
};

// Element of the sub-table 35 ProSetup.
struct ProSetupElement {
    uint16_t fieldNum;
};
// The same members as ProHomeRecord, but ix0 runs to 23, because setupField has 24 entries and
// homeField only 12.
struct ProSetupRecord {
    ProSetupElement e;
    uint16_t profileIX;
    uint8_t ix0;
};

// Table 10 Profile.
struct ProfileRecord {
    ProHomeElement homeField[12];
    uint16_t profileIX;
    ProSetupElement setupField[24];
    uint8_t editable;
    char name[65];
};

// Table 11 Service.
struct ServiceRecord {
    uint16_t serviceIX;
    uint8_t activated;
    uint8_t type;
    uint8_t portSettings;
    char name[51];
};

// Table 12 SDXFact.
struct SDXFactRecord {
    double rtdResist1;
    double rtdResist2;
    uint32_t rtdADC1;
    uint32_t rtdADC2;
    double rtdOffset;
    double rtdSlope;
    uint8_t kxIX;
};

// Element of the sub-table 38 SDXAnaA.
struct SDXAnaAElement {
    double avgAnalogPortValue;
};
struct SDXAnaARecord {
    SDXAnaAElement e;
    // The board comes before the index in each of the SDX sub-table records. Both are uint8_t, so
    // a positional initializer with the two swapped compiles and files the value under the wrong
    // board and port.
    uint8_t kxIX;
    uint8_t ix0;
};

// Element of the sub-table 40 SDXAnaL.
struct SDXAnaLElement {
    double lowAnalogPortValue;
};
struct SDXAnaLRecord {
    SDXAnaLElement e;
    uint8_t kxIX;
    uint8_t ix0;
};

// Element of the sub-table 39 SDXAnaH.
struct SDXAnaHElement {
    double highAnalogPortValue;
};
struct SDXAnaHRecord {
    SDXAnaHElement e;
    uint8_t kxIX;
    uint8_t ix0;
};

// Element of the sub-table 41 SDXAnaS.
struct SDXAnaSElement {
    uint32_t analogPortStatus;
};
struct SDXAnaSRecord {
    SDXAnaSElement e;
    uint8_t kxIX;
    uint8_t ix0;
};

// Element of the sub-table 48 SDXVolA.
struct SDXVolAElement {
    int32_t lastAvgVolume;
};
struct SDXVolARecord {
    SDXVolAElement e;
    uint8_t kxIX;
    uint8_t ix0;
};

// Table 13 SDXRW.
struct SDXRWRecord {
    double avgFlowRate;
    double avgTemperature;
    // Each of these per-port arrays has its own sub-table with one value column. Port 3 of board 1
    // is therefore spread over five rows, one each for average, low, high, status and last average
    // volume, all with kxIX 1 and ix0 3.
    SDXAnaAElement avgAnalogPortValue[6];
    SDXAnaLElement lowAnalogPortValue[6];
    SDXAnaHElement highAnalogPortValue[6];
    double linearError;
    double linearizationProverQty;
    double maxdP;
    double proverQty;
    double VCF;
    SDXAnaSElement analogPortStatus[6];
    uint32_t avgCount;
    uint32_t digitalIn;
    uint32_t digitalOut;
    uint32_t registerState;
    uint32_t status;
    int32_t pulserReversals;
    int32_t compFlowRate;
    int32_t maxdPFlowRate;
    int32_t massPresetRemaining;
    int32_t massPresetTarget;
    int32_t auxiliaryQty;
    int32_t grossPresetRemaining;
    int32_t grossPresetTarget;
    int32_t hPPreset;
    int32_t hPreset;
    SDXVolAElement lastAvgVolume[6];
    int32_t netPresetRemaining;
    int32_t netPresetTarget;
    int32_t noFlowStartQty;
    uint32_t startHighFlowTime;
    uint32_t startLowFlowTime;
    uint32_t startNoFlowTime;
    uint32_t startResetPulseTime;
    int16_t timeWithNoFlow;
    uint8_t activeCalibration;
    uint8_t defaultCalibration;
    uint8_t massUOM;
    uint8_t multipleSiteDelivery;
    uint8_t remoteDisplayValue;
    uint8_t apIX;
    uint8_t kxIX;
    uint8_t highFlowTimerActive;
    uint8_t lowFlowTimerActive;
    uint8_t noFlowTimerActive;
    uint8_t startNoFlowTimer;
};

// Element of the sub-table 42 SDXAnaTr.
struct SDXAnaTrElement {
    double threshold;
    uint8_t action;
    uint8_t activate;
    uint8_t digitalOutput;
    uint8_t dOUTBoard;
    uint8_t status;
};
// Here the board index is part of the key, followed by the port ix0 from 0 to 5 and the trigger
// ix1 from 0 to 3. That makes 6 * 4 = 24 rows for one board.
struct SDXAnaTrRecord {
    SDXAnaTrElement e;
    uint8_t kxIX;
    uint8_t ix0;
    uint8_t ix1;
};

// Element of the sub-table 37 SDXAna.
struct SDXAnaElement {
    SDXAnaTrElement Trigger[4];
    double maxReading;
    double minReading;
    double valueAt20mA;
    double valueAt4mA;
    uint16_t serviceIX;
    uint8_t actionAbove20mA;
    uint8_t actionBelow4mA;
    uint8_t printAvgAnalogValue;
    uint8_t printHighAnalogValue;
    uint8_t printLowAnalogValue;
    uint8_t UOM;
    uint8_t errorThreshold;
    uint8_t state;
    uint8_t triggerDelay;
    char name[11];
};
// ix0 is the port, 0 to 5. The Trigger array inside e belongs to SDXAnaTr and has to be filled
// from there, under the same kxIX and ix0.
struct SDXAnaRecord {
    SDXAnaElement e;
    uint8_t kxIX;
    uint8_t ix0;
};

// Element of the sub-table 43 SDXDead.
struct SDXDeadElement {
    int16_t expiredDOUTTime;
    int16_t goodDOUTTime;
    int16_t warningDOUTTime;
    uint8_t expiredDOUTSetting;
    uint8_t goodDOUTSetting;
    uint8_t warningDOUTSetting;
};
struct SDXDeadRecord {
    SDXDeadElement e;
    uint8_t kxIX;
    uint8_t ix0;
};

// Element of the sub-table 44 SDXDigI.
struct SDXDigIElement {
    uint8_t digitalInput;
};
struct SDXDigIRecord {
    SDXDigIElement e;
    uint8_t kxIX;
    uint8_t ix0;
};

// Element of the sub-table 45 SDXDigO.
struct SDXDigOElement {
    uint8_t digitalOutput;
};
struct SDXDigORecord {
    SDXDigOElement e;
    uint8_t kxIX;
    uint8_t ix0;
};

// Element of the sub-table 47 SDXSolO.
struct SDXSolOElement {
    uint8_t solenoidOutput;
};
// Three solenoid outputs per board, so ix0 runs from 0 to 2, against 0 to 3 for IOBSolORecord.
struct SDXSolORecord {
    SDXSolOElement e;
    uint8_t kxIX;
    uint8_t ix0;
};

// Table 14 SDXWM.
struct SDXWMRecord {
    SDXAnaElement AnalogPort[6];
    SDXDeadElement DeadmanDetail[4];
    double densityOffset;
    double dPShutdownPressure;
    double maxFilterFlowRate;
    double temperatureOffset;
    uint32_t airSolenoid;
    uint32_t aux1;
    uint32_t aux2;
    uint32_t deadmanInputs;
    uint32_t pulseOutput;
    uint32_t reverseFlow;
    uint32_t smartPumpInput;
    uint32_t solenoid1;
    uint32_t solenoid2;
    uint32_t xlDisplayA;
    uint32_t xlDisplayB;
    int32_t densityMinFlowRate;
    int32_t Qmax;
    int32_t Qmin;
    int16_t highFlowTimer;
    int16_t lowFlowTimer;
    uint8_t decimals;
    SDXDigIElement digitalInput[4];
    // Stored as a column of SDXWM itself, while the four inputs before it are rows of SDXDigI. The
    // separate member therefore carries the number 5 here and 7 in IOBWMRecord.
    uint8_t digitalInput5;
    SDXDigOElement digitalOutput[4];
    uint8_t hepcvInUse;
    uint8_t flowDirection;
    uint8_t pulserBehavior;
    uint8_t pulserType;
    SDXSolOElement solenoidOutput[3];
    uint8_t valveLogicType;
    uint8_t kxIX;
    char sdxBoardName[17];
    char meterID[11];
};

// Table 15 SmartLog.
struct SmartLogRecord {
    int32_t saleNumber;
    char dateTime[18];
    char text[64];
};

// Table 16 SystemF.
struct SystemFRecord {
    uint32_t calibrationEvent;
    uint32_t calibrationNumber;
    uint32_t configurationEvent;
};

// Element of the sub-table 32 LogDef.
struct LogDefElement {
    // The end comes before the start, and both are int32_t: a positional initializer written in
    // the natural order would swap them without a warning.
    int32_t endTime;
    int32_t startTime;
    uint16_t retain;
    uint8_t checked;
    uint8_t control;
};
struct LogDefRecord {
    LogDefElement e;
    uint8_t ix0;
};

// Element of the sub-table 33 Port.
struct PortElement {
    uint16_t serviceIX;
    uint16_t wiFiPort;
    uint16_t timeout;
    uint8_t baud;
    uint8_t number;
    uint8_t txEnable;
    uint8_t type;
    uint8_t retries;
};
struct PortRecord {
    PortElement e;
    uint8_t ix0;
};

// Element of the sub-table 50 Gaulixst.
struct GaulixstElement {
    double avgCount;
    double qty;
};
// ix0 is the tank and ix1 the entry of its StrapTable, 0 to 160. Twelve tanks give 12 * 161 = 1932
// rows, the largest sub-table of SystemRW.
struct GaulixstRecord {
    GaulixstElement e;
    uint8_t ix0;
    uint8_t ix1;
};

// Element of the sub-table 51 Gaulixtr.
struct GaulixtrElement {
    double threshold;
    uint8_t action;
    uint8_t activate;
    uint8_t digitalOutput;
    uint8_t dOUTBoard;
    uint8_t status;
};
// The tank is ix0, 0 to 11, and the trigger ix1, 0 to 3, which gives 48 rows for all tanks.
struct GaulixtrRecord {
    GaulixtrElement e;
    uint8_t ix0;
    uint8_t ix1;
};

// Element of the sub-table 49 Gaulix.
struct GaulixElement {
    // At 16 bytes an entry the table takes 2576 bytes per tank, nearly 31 KB for the twelve tanks
    // of SystemRWRecord. Pass that record by reference and think twice before placing one on a
    // small thread stack.
    GaulixstElement StrapTable[161];
    GaulixtrElement Trigger[4];
    double maxReading;
    double minReading;
    int32_t highLevelInventory;
    int32_t highLevelQty;
    int32_t inventory;
    int32_t lowLevelInventory;
    int32_t maxCapacity;
    uint8_t analogPortBoard;
    uint8_t analogIX;
    uint8_t calibration;
    uint8_t dataPresentation;
    uint8_t inputMethod;
    uint8_t status;
    char name[23];
    uint8_t invertLevelSensor;
};
struct GaulixRecord {
    GaulixElement e;
    uint8_t ix0;
};

// Element of the sub-table 31 QVRKxNet.
struct QVRKxNetElement {
    uint8_t slaveNode;
};
// ix0 runs from 0 to 249 here, close to the limit of its type. An array of more than 256 nodes
// would need a wider index, or element 256 would be stored as row 0.
struct QVRKxNetRecord {
    QVRKxNetElement e;
    uint8_t ix0;
};

// Element of the sub-table 54 UEBefore (and its twin).
struct UPEntryElement {
    char text[17];
};
// Serves both deliveryPrompt with six entries and endDeliveryPrompt with four. The row does not
// tell which array it belongs to; only the table it is read from does, and that also sets the
// limit of ix0.
struct UPEntryRecord {
    UPEntryElement e;
    uint8_t ix0;
};

// Element of the sub-table 55 UPAfter (and its twin).
struct UPPromptElement {
    char text[19];
};
// Shared in the same way by promptName, ix0 0 to 5, and endPromptName, ix0 0 to 3.
struct UPPromptRecord {
    UPPromptElement e;
    uint8_t ix0;
};

// Element of the sub-table 22 Footer.
struct FooterElement {
    char footerText[36];
};
struct FooterRecord {
    FooterElement e;
    uint8_t ix0;
};

// Element of the sub-table 23 Header.
struct HeaderElement {
    char headerText[36];
};
struct HeaderRecord {
    HeaderElement e;
    uint8_t ix0;
};

// Table 17 SystemRW.
struct SystemRWRecord {
    // SystemRWRecord has no index member of its own, so the rows of its sub-tables are told apart
    // by the element index alone: ix0 0 to 14 for Log, 0 to 9 for Port and 0 to 11 for Tank.
    LogDefElement Log[15];
    PortElement Port[10];
    GaulixElement Tank[12];
    int32_t lastTime;
    uint32_t featuresActivated;
    uint32_t featuresLogFrequency;
    uint32_t featuresOnline;
    uint32_t uiState;
    int32_t displayedSaleNumber;
    int32_t saleNumber;
    int32_t ticketNumber;
    int32_t lastInventoryQty;
    uint16_t splitScreenDisplay;
    int16_t qvpNode;
    int16_t noFlowTimer;
    uint8_t affectOfQVRHost;
    uint8_t avgFlowUOM;
    uint8_t btOperationMode;
    uint8_t dateFormat;
    uint8_t dayNightMode;
    uint8_t fileFormatCompTran;
    uint8_t grossPresetsAllowed;
    uint8_t inventoryDecimals;
    uint8_t KxNetPassThroughQVP;
    uint8_t KxNetRole;
    uint8_t KxNetTicketPrinting;
    uint8_t language;
    uint8_t lowLevelShutdown;
    uint8_t massPresetsAllowed;
    uint8_t menuAccessProtection;
    uint8_t netPresetsAllowed;
    uint8_t presetsAllowed;
    uint8_t presetRequired;
    uint8_t presetType;
    uint8_t pricePresetsAllowed;
    uint8_t recirculation;
    uint8_t securityLevel;
    uint8_t timeFormat;
    uint8_t useCustomerID;
    uint8_t useShiftPassword;
    uint8_t networkOperationMode;
    uint8_t blankLinesAfterTicket;
    uint8_t blankLinesBeforeTicket;
    uint8_t dayBrightness;
    uint8_t dbmNode;
    uint8_t defaultSDXix;
    uint8_t deliveryTank;
    QVRKxNetElement KxNetSlaveNode[250];
    // A byte can hold up to 255 while KxNetSlaveNode has 250 elements. Used as a loop bound over
    // that array, the value has to be capped at 250.
    uint8_t KxNetNumSlaves;
    uint8_t nightBrightness;
    // Likewise not tied to the size of Tank: cap it at 12 before using it as a loop bound.
    uint8_t numTanks;
    char customerID[17];
    UPEntryElement deliveryPrompt[6];
    UPEntryElement endDeliveryPrompt[4];
    UPPromptElement endPromptName[4];
    FooterElement footerText[8];
    char ftpPassword[33];
    char ftpURL[51];
    char ftpUserName[21];
    HeaderElement headerText[12];
    char liveNetworkIPAddress[16];
    char maintenanceKey[11];
    UPPromptElement promptName[6];
    char shiftPassword[17];
    char shiftStart[18];
    char networkName[33];
    char networkPassword[33];
    char unitID[11];
    char userKey[11];
    char userSetKey[11];
    char networkIPAddress[16];
    uint8_t manualInventory;
};

// Element of the sub-table 46 SDXNode.
struct SDXNodeElement {
    uint8_t node;
};
// SystemWM's profileIX is not repeated here; a node is found by ix0 alone, 0 to 249.
struct SDXNodeRecord {
    SDXNodeElement e;
    uint8_t ix0;
};

// Table 18 SystemWM.
struct SystemWMRecord {
    double deadmanToggleTime;
    uint16_t profileIX;
    int16_t deadmanTotalTimeout;
    int16_t deadmanWarningTimeout;
    uint8_t bluetoothInUse;
    uint8_t deliveryTicket;
    uint8_t displayPrinterIcon;
    uint8_t flowRateUOM;
    uint8_t hoseStuffingOption;
    uint8_t jurisdiction;
    uint8_t monetaryPrecision;
    uint8_t netForReference;
    uint8_t pricePresetsTarget;
    uint8_t printAverageDensity;
    uint8_t printAverageFlowRate;
    uint8_t printAverageTemperature;
    uint8_t printCompParam;
    uint8_t printerType;
    uint8_t printGrossAndParam;
    uint8_t printGrossQty;
    uint8_t printMass;
    uint8_t printMultipleDeliveries;
    uint8_t printVolumeCorrected;
    uint8_t residual;
    uint8_t tempUOM;
    uint8_t ticketRequired;
    uint8_t useStandbyMode;
    uint8_t volumeUOM;
    uint8_t wiFiInUse;
    uint8_t ioNode;
    uint8_t numSDXBoards;
    SDXNodeElement sdxNode[250];
    char calibrationDate[18];
    char monetaryUOM[4];
};

// The water block of one analog port of the sensor board in a completed
// transaction; the element of the sub-table 52 TLSDXAna.
struct QVRSDXPortTranRecord {
    // The byte in front of the doubles leaves a gap where double is aligned to 8: analogAverage
    // then starts at offset 8 and the structure takes 48 bytes, not 36. Compare two records member
    // by member, since padding bytes can differ.
    uint8_t analogUOM;
    double analogAverage;
    double analogHigh;
    double analogLow;
    char analogName[11];
};

// The sale number links a row to its TransLog record and ix0 is the place in SDX, 0 to 5. Sale
// 1200 can thus have six rows, 1200/0 to 1200/5.
struct TLSDXAnaRecord {
    QVRSDXPortTranRecord e;
    int32_t saleNumber;
    uint8_t ix0;
};

// One tank of a waste-oil recovery in a completed transaction.
struct QVRKxTranTankRecord {
    int32_t start;
    int32_t end;
};

// Table 19 TransLog: the completed-transaction record. The columns
// deliveryPrompt, promptName, endDeliveryPrompt and endPromptName store the
// first entry of their arrays; Tank, recoveryTotal and transactionType are
// not stored.
struct QVRKxTranRecord {
    QVRSDXPortTranRecord SDX[6];
    // Since no column holds the tanks, a record read back from the table has no start and end
    // values in it. Clear the structure before loading, so that leftovers of an earlier sale are
    // not taken for data.
    QVRKxTranTankRecord Tank[12];
    uint8_t analogUOM;
    uint8_t auxUOM;
    uint8_t calibration;
    uint8_t decimals;
    uint8_t massUOM;
    uint8_t monetaryPrecision;
    uint8_t rateUnit;
    uint8_t tempUnit;
    uint8_t uom;
    uint8_t useAdditive;
    int32_t saleNumber;
    // An int32_t, although IOBRWRecord and SDXRWRecord keep a double under this name. A plain
    // assignment cuts the fraction off.
    int32_t avgFlowRate;
    int32_t maxdPFlowRate;
    int32_t mass;
    int32_t auxQty;
    int32_t grossQty;
    int32_t startGrossTotal;
    int32_t endGrossTotal;
    int32_t netQty;
    int32_t startNetTotal;
    int32_t endNetTotal;
    // Lost once the record has gone through the table, as transactionType is; code that needs
    // either has to use the record in memory.
    int32_t recoveryTotal;
    double analogAverage;
    double analogHigh;
    double analogLow;
    double avgTemp;
    double maxCorrecteddP;
    double maxRawdP;
    double percentTax;
    double pricePerUnit;
    double subTotalPrice;
    double taxPerUnit;
    double totalCombinedTax;
    double totalPercentTax;
    double totalPrice;
    double totalTaxPerUnit;
    char analogName[11];
    char customerID[17];
    char deliveryFinish[18];
    char deliveryStart[18];
    // Entries 1 to 5 exist only in memory, and after reading back just entry 0 is filled. The 17
    // bytes equal UPEntryElement::text, and the 19 of promptName equal UPPromptElement::text, so
    // the configured texts fit; change those sizes together.
    char deliveryPrompt[6][17];
    char promptName[6][19];
    char endDeliveryPrompt[4][17];
    char endPromptName[4][19];
    // As long as meterID in IOBWMRecord and SDXWMRecord, so an identifier of ten characters goes
    // in uncut.
    char meterNumber[11];
    char monetaryUOM[4];
    char productCode[6];
    char productName[26];
    char smartPumpState[11];
    char transactionType[10];
    char unitID[11];
};

// Table 20 WaterLog.
struct WaterLogRecord {
    char dateTime[18];
    // Takes 127 characters, twice the room of the dPLog and SmartLog texts but less than
    // AuditLog's.
    char text[128];
};
