// QVP02 delivery requests: the polled delivery values, the delivery parameter
// block, digital outputs, probe calibration, presets, the board's volume
// correction factor and the digital valve parameters of the I/O board
// (0x30-0x37, 0x3E, 0x42); the polled values and parameter block of the
// sensor board and the oscillating digital output (0xC0-0xC2).
//
// Unlike the field requests, the records below travel as their packed
// little-endian image, copied byte for byte; only the registerState word of
// 0x30 and 0xC0, oTime of 0xC2 and the whole of 0x3E are big-endian.
//
// The parameter blocks (0x31, 0x42, 0xC1) go in blocks of at most 253 record
// bytes, each request carrying the code and the block number first. A block
// goes only after the one before it was answered with 0, each exactly once
// and in order; a block the board queues (38) is awaited with checks before
// the next one follows, whatever the mode.
#pragma once

#include "foundation/util/volume_and_date_texts.h"
#include "link/protocol/request_library.h"

#include <cstddef>
#include <cstdint>

// A flow rate, signed fixed point; its decimals are held elsewhere.
typedef int32_t QVRflowrate;
// An option index.
typedef uint8_t QVRlist;

#pragma pack(push, 1)

// The I/O board's polled values (response of 0x30).
struct QVRDeliveryValues {
    // The first sixteen bytes, four 32-bit words, lie the same way in QVRSondrixValues. The two
    // records part at adc420mA, so neither can stand in for the other beyond this head.
    uint32_t status;
    uint32_t digitalIn;
    uint32_t digitalOut;
    // Signed, unlike the three words before it.
    int32_t reversalCount;
    // Starts at 16, a multiple of eight, because four 32-bit words stand before it. A single
    // reading here, where the sensor board sends an array of six.
    double adc420mA;
    double linearError;
    double meterQty;
    double temp;  // in the unit tempUOM
    double VCF;
    // The volumes and the flow rate are plain integers on the wire. They mean something only
    // together with the decimals of the same answer, so keep them together when values are stored
    // or compared.
    QVRvolume grossTotal;
    QVRvolume netTotal;
    QVRvolume grossQty;
    QVRvolume netQty;
    QVRflowrate flowRate;
    uint16_t avgAirSample;
    // Read this before any volume or flow rate is shown or added up. The doubles above are not
    // scaled by it.
    QVRlist decimals;  // of the volumes and the flow rate above
    // Present only in the I/O board's record. QVRSondrixValues goes straight from decimals to
    // tempUOM, so the offsets there differ from this byte on by one less than before.
    QVRlist deliveryFlowState;
    QVRlist tempUOM;  // 0 Celsius, 1 Fahrenheit
    uint8_t adc420mAQuality;
    uint8_t dvStatus;  // bit 0: the board holds valid parameters
    // Last byte, at offset 83, which gives 84 in all. Without the packing the compiler would round
    // the size up to 88, the next multiple of the doubles' alignment, and a length check against
    // sizeof would no longer fit the wire.
    uint8_t rtdQuality;
};

// The I/O board's delivery parameter block (request 0x31).
struct QVRDeliveryParams {
    // The members run from wide to narrow: doubles first, then 32-bit words, 16-bit words and
    // single bytes. Each one therefore lies on its natural boundary even though the record is
    // packed, and a new member in the middle would move all that follow it.
    double kFactor;
    double baseTemp;
    double compParam;
    double deadmanToggleTime;
    double maxDeltaLinearError;
    double meterQty;
    double tempOffset;
    // Sixteen doubles take 128 bytes. The two tables follow each other whole rather than entry by
    // entry, so entry i of this one lies at 56 + 8 * i and entry i of the next at 184 + 8 * i.
    double linearError[16];
    // The cut between the first and the second block falls inside this table. Record byte 253 is
    // 69 bytes into it, and 69 = 8 * 8 + 5, so linearFlowRate[8] travels with five bytes in one
    // block and three in the next. A block is thus no unit of whole fields.
    double linearFlowRate[16];
    double pulseOutputFreq;
    uint32_t aux1;
    uint32_t aux2;
    uint32_t deadmanInputs;
    // These three words are what the sensor board's block lacks. Up to deadmanInputs both blocks
    // agree in their offsets; after here each field of this one lies 12 bytes further on.
    uint32_t pulserChA;
    uint32_t pulserChB;
    uint32_t pulserChC;
    uint32_t pulseOutput;
    // Little-endian here like the rest of the block, although the word of the same name that goes
    // with the poll 0x30 is big-endian. The two must not share one encoding step.
    uint32_t registerState;
    uint32_t reverseFlow;
    uint32_t smartPumpInput;
    uint32_t solenoid1;
    uint32_t solenoid2;
    uint32_t xlDisplayA;
    uint32_t xlDisplayB;
    // From here on the same four overshoot figures follow in the same order as in
    // QVRDeliveryPresets, bytes 376 to 391 of this record.
    QVRflowrate grossOSFlowRate;
    QVRflowrate netOSFlowRate;
    QVRvolume grossOSQty;
    QVRvolume netOSQty;
    QVRvolume grossPresetTarget;
    QVRvolume netPresetTarget;
    QVRvolume grossTotal;
    QVRvolume netTotal;
    QVRvolume grossQty;
    QVRvolume netQty;
    QVRvolume s1Close;
    QVRvolume hPreset;
    QVRvolume hPPreset;
    // Signed 16-bit values, the only ones of this width in the block. They start at the even
    // offset 428, after the last 32-bit volume.
    int16_t deadmanTotalTimeout;
    int16_t deadmanWarningTimeout;
    // Fifteen options of one byte each close the record, at offsets 432 to 446. Being bytes, they
    // have no byte order, and their order in the struct alone decides which option the board
    // reads.
    QVRlist aux1Usage;
    QVRlist aux2Usage;
    QVRlist compType;
    QVRlist decimals;
    QVRlist flowDir;
    QVRlist flowRateUOM;
    QVRlist hepcvInUse;
    QVRlist linearize;
    QVRlist netForReference;
    QVRlist pulseOutputEdge;
    QVRlist pulserBehavior;
    QVRlist pulserType;
    QVRlist remoteDisplayValue;
    QVRlist residual;
    // Ends the record at 447 bytes, one short of a multiple of eight. Unpacked, sizeof would be
    // 448 and a padding byte would be sent along.
    QVRlist tempUOM;
};

// The two temperature-probe calibration points (0x34, 0x35).
struct QVRCalibrationParams {
    // A calibration point is split over the record: RTDresist1 belongs with RTDadc1 and RTDresist2
    // with RTDadc2. The resistances come first because the wider doubles lead the record.
    double RTDresist1;
    double RTDresist2;
    // Unsigned 32-bit readings at 16 and 20. Exchange both members of a point together, or the
    // resistance of one point ends up with the reading of the other.
    uint32_t RTDadc1;
    uint32_t RTDadc2;
};

// The preset overshoot figures (0x36, 0x37).
struct QVRDeliveryPresets {
    // The rates come before the quantities, gross before net in each pair. All four members are
    // four bytes wide, so a swapped pair would still pass the size check; the offset checks below
    // catch it.
    QVRflowrate grossOSFlowRate;
    QVRflowrate netOSFlowRate;
    QVRvolume grossOSQty;
    QVRvolume netOSQty;
};

// The digital valve control parameters (0x42).
struct QVRDigitalValveParams {
    // The record is built of stages of volume, rate and dead band. The low-flow stage and both
    // end-flow stages have all three; the high-flow stage has only a rate and a dead band.
    QVRvolume lowFlowVolume;
    QVRflowrate lowFlowRate;
    QVRflowrate lowFlowDeadBand;
    // No volume member stands before this one, so the step from stage to stage is not a constant
    // 12 bytes. Do not index the stages as an array.
    QVRflowrate highFlowRate;
    QVRflowrate highFlowDeadBand;
    QVRvolume endFlowVolume1;
    QVRflowrate endFlowRate1;
    QVRflowrate endFlowDeadBand1;
    QVRvolume endFlowVolume2;
    QVRflowrate endFlowRate2;
    QVRflowrate endFlowDeadBand2;
    // Unsigned words rather than fixed-point values, at 44 and 48.
    uint32_t flowScanTime;
    uint32_t valveDwellTime;
    // Three options and the filler make up the last four bytes, which brings the 13 words before
    // them, 52 bytes, to 56.
    QVRlist digitalValveControl;
    QVRlist adaptiveValveControl;
    QVRlist valveTestEnable;
    // Value-initialise the record before filling it, so that this byte has a defined value when
    // the image is copied. It also rounds the record up to a multiple of four.
    uint8_t filler;  // sent as it lies in the record
};

// The arguments of the board's volume correction factor computation (0x3E).
struct QVRVCFParams {
    // Since this request is big-endian throughout, the record cannot be copied out as one image on
    // a little-endian host. Each double has to be turned on its own; reversing the 26 bytes as a
    // whole would also reverse the order of the fields.
    double baseTemp;
    double compParam;
    double temp;
    // Single bytes need no turning. They follow the three doubles at 24 and 25, and only the
    // packing keeps the size at 26 instead of 32.
    QVRlist compType;
    QVRlist tempUOM;
};

// The sensor board's polled values (response of 0xC0).
struct QVRSondrixValues {
    uint32_t status;
    uint32_t digitalIn;
    uint32_t digitalOut;
    int32_t reversalCount;
    // Six readings take 48 bytes instead of 8. Together with adcRTD, which the I/O board's record
    // does not have, they push linearError from 24 to 72.
    double adc420mA[6];
    // Stands between the six readings and linearError, so the shift against QVRDeliveryValues is
    // 48 bytes from here on: 5 more readings at 40 bytes, and this one at 8.
    double adcRTD;
    double linearError;
    double meterQty;
    double temp;  // in the unit tempUOM
    double VCF;
    QVRvolume grossTotal;
    QVRvolume netTotal;
    QVRvolume grossQty;
    QVRvolume netQty;
    QVRflowrate flowRate;
    uint16_t avgAirSample;
    // Applies to the integers of this answer, as in the I/O board's record, and lies at 78 + 48 =
    // 126.
    QVRlist decimals;
    QVRlist tempUOM;
    // One byte for each entry of adc420mA, under the same index, at offsets 128 to 133.
    uint8_t adc420mAQuality[6];
    uint8_t dvStatus;  // bit 0: the board holds valid parameters
    // Ends the record at 136 bytes, a multiple of eight, so this one would have the same size
    // without the packing. The other polled record would not.
    uint8_t rtdQuality;
};

// The sensor board's parameter block (request 0xC1): the I/O board's block
// without the three pulser channel words.
struct QVRSondrixParams {
    // All members up to deadmanInputs lie at the same offsets as in QVRDeliveryParams. Beyond that
    // the two images differ, so convert between them member by member and not with a block copy.
    double kFactor;
    double baseTemp;
    double compParam;
    double deadmanToggleTime;
    double maxDeltaLinearError;
    double meterQty;
    double tempOffset;
    double linearError[16];
    // The block limit of 253 bytes cuts through linearFlowRate[8] here as well, since both records
    // agree up to offset 332.
    double linearFlowRate[16];
    double pulseOutputFreq;
    uint32_t aux1;
    uint32_t aux2;
    uint32_t deadmanInputs;
    // Follows deadmanInputs directly at 332, where the I/O board's block holds pulserChA. An image
    // of the wrong kind would put pulser words where this board reads its output and register
    // words.
    uint32_t pulseOutput;
    // Little-endian inside the block, in contrast to the word sent with the poll 0xC0.
    uint32_t registerState;
    uint32_t reverseFlow;
    uint32_t smartPumpInput;
    uint32_t solenoid1;
    uint32_t solenoid2;
    uint32_t xlDisplayA;
    uint32_t xlDisplayB;
    // The four overshoot figures lie at 364 to 379, in the order used by QVRDeliveryPresets.
    QVRflowrate grossOSFlowRate;
    QVRflowrate netOSFlowRate;
    QVRvolume grossOSQty;
    QVRvolume netOSQty;
    QVRvolume grossPresetTarget;
    QVRvolume netPresetTarget;
    QVRvolume grossTotal;
    QVRvolume netTotal;
    QVRvolume grossQty;
    QVRvolume netQty;
    QVRvolume s1Close;
    QVRvolume hPreset;
    QVRvolume hPPreset;
    int16_t deadmanTotalTimeout;
    int16_t deadmanWarningTimeout;
    // The fifteen options are those of the I/O board's block in the same order. An option added to
    // one record only would break that match.
    QVRlist aux1Usage;
    QVRlist aux2Usage;
    QVRlist compType;
    QVRlist decimals;
    QVRlist flowDir;
    QVRlist flowRateUOM;
    QVRlist hepcvInUse;
    QVRlist linearize;
    QVRlist netForReference;
    QVRlist pulseOutputEdge;
    QVRlist pulserBehavior;
    QVRlist pulserType;
    QVRlist remoteDisplayValue;
    QVRlist residual;
    // Ends the record at offset 434, so 435 bytes; unpacked it would be 440.
    QVRlist tempUOM;
};

#pragma pack(pop)

// The boards read these images as they lie; every offset is theirs too.
static_assert(sizeof(QVRDeliveryValues) == 84);
// The first member of each record has no check of its own, as a standard-layout struct always
// starts with it at offset 0.
static_assert(offsetof(QVRDeliveryValues, digitalIn) == 4);
static_assert(offsetof(QVRDeliveryValues, digitalOut) == 8);
static_assert(offsetof(QVRDeliveryValues, reversalCount) == 12);
static_assert(offsetof(QVRDeliveryValues, adc420mA) == 16);
// One double after adc420mA. In the sensor board's record the same member is expected at 72.
static_assert(offsetof(QVRDeliveryValues, linearError) == 24);
static_assert(offsetof(QVRDeliveryValues, meterQty) == 32);
static_assert(offsetof(QVRDeliveryValues, temp) == 40);
static_assert(offsetof(QVRDeliveryValues, VCF) == 48);
// Five doubles from 16 on end at 56. This and the next three checks also hold QVRvolume to four
// bytes; a wider type would fail here at build time instead of shifting the wire image.
static_assert(offsetof(QVRDeliveryValues, grossTotal) == 56);
static_assert(offsetof(QVRDeliveryValues, netTotal) == 60);
static_assert(offsetof(QVRDeliveryValues, grossQty) == 64);
static_assert(offsetof(QVRDeliveryValues, netQty) == 68);
static_assert(offsetof(QVRDeliveryValues, flowRate) == 72);
static_assert(offsetof(QVRDeliveryValues, avgAirSample) == 76);
static_assert(offsetof(QVRDeliveryValues, decimals) == 78);
// The single bytes are checked one by one because exchanging two of them changes neither the size
// nor any other offset.
static_assert(offsetof(QVRDeliveryValues, deliveryFlowState) == 79);
static_assert(offsetof(QVRDeliveryValues, tempUOM) == 80);
static_assert(offsetof(QVRDeliveryValues, adc420mAQuality) == 81);
static_assert(offsetof(QVRDeliveryValues, dvStatus) == 82);
static_assert(offsetof(QVRDeliveryValues, rtdQuality) == 83);

// The sum is 8 doubles and two tables of 16, 320 bytes, then 14 words, 2 rates and 11 volumes, 108
// bytes, then 2 16-bit values and 15 options, 19 bytes. Sent in blocks this makes 253 + 194, two
// requests.
static_assert(sizeof(QVRDeliveryParams) == 447);
static_assert(offsetof(QVRDeliveryParams, baseTemp) == 8);
static_assert(offsetof(QVRDeliveryParams, compParam) == 16);
static_assert(offsetof(QVRDeliveryParams, deadmanToggleTime) == 24);
static_assert(offsetof(QVRDeliveryParams, maxDeltaLinearError) == 32);
static_assert(offsetof(QVRDeliveryParams, meterQty) == 40);
static_assert(offsetof(QVRDeliveryParams, tempOffset) == 48);
static_assert(offsetof(QVRDeliveryParams, linearError) == 56);
static_assert(offsetof(QVRDeliveryParams, linearFlowRate) == 184);
// 184 + 16 * 8. A changed table length shows up here first and then in each offset after it.
static_assert(offsetof(QVRDeliveryParams, pulseOutputFreq) == 312);
static_assert(offsetof(QVRDeliveryParams, aux1) == 320);
static_assert(offsetof(QVRDeliveryParams, aux2) == 324);
static_assert(offsetof(QVRDeliveryParams, deadmanInputs) == 328);
static_assert(offsetof(QVRDeliveryParams, pulserChA) == 332);
static_assert(offsetof(QVRDeliveryParams, pulserChB) == 336);
static_assert(offsetof(QVRDeliveryParams, pulserChC) == 340);
// The first offset that differs from the sensor board's block: 344 here against 332 there.
static_assert(offsetof(QVRDeliveryParams, pulseOutput) == 344);
static_assert(offsetof(QVRDeliveryParams, registerState) == 348);
static_assert(offsetof(QVRDeliveryParams, reverseFlow) == 352);
static_assert(offsetof(QVRDeliveryParams, smartPumpInput) == 356);
static_assert(offsetof(QVRDeliveryParams, solenoid1) == 360);
static_assert(offsetof(QVRDeliveryParams, solenoid2) == 364);
static_assert(offsetof(QVRDeliveryParams, xlDisplayA) == 368);
static_assert(offsetof(QVRDeliveryParams, xlDisplayB) == 372);
static_assert(offsetof(QVRDeliveryParams, grossOSFlowRate) == 376);
static_assert(offsetof(QVRDeliveryParams, netOSFlowRate) == 380);
static_assert(offsetof(QVRDeliveryParams, grossOSQty) == 384);
static_assert(offsetof(QVRDeliveryParams, netOSQty) == 388);
static_assert(offsetof(QVRDeliveryParams, grossPresetTarget) == 392);
static_assert(offsetof(QVRDeliveryParams, netPresetTarget) == 396);
static_assert(offsetof(QVRDeliveryParams, grossTotal) == 400);
static_assert(offsetof(QVRDeliveryParams, netTotal) == 404);
static_assert(offsetof(QVRDeliveryParams, grossQty) == 408);
static_assert(offsetof(QVRDeliveryParams, netQty) == 412);
static_assert(offsetof(QVRDeliveryParams, s1Close) == 416);
static_assert(offsetof(QVRDeliveryParams, hPreset) == 420);
static_assert(offsetof(QVRDeliveryParams, hPPreset) == 424);
static_assert(offsetof(QVRDeliveryParams, deadmanTotalTimeout) == 428);
static_assert(offsetof(QVRDeliveryParams, deadmanWarningTimeout) == 430);
static_assert(offsetof(QVRDeliveryParams, aux1Usage) == 432);
static_assert(offsetof(QVRDeliveryParams, aux2Usage) == 433);
static_assert(offsetof(QVRDeliveryParams, compType) == 434);
static_assert(offsetof(QVRDeliveryParams, decimals) == 435);
static_assert(offsetof(QVRDeliveryParams, flowDir) == 436);
static_assert(offsetof(QVRDeliveryParams, flowRateUOM) == 437);
static_assert(offsetof(QVRDeliveryParams, hepcvInUse) == 438);
static_assert(offsetof(QVRDeliveryParams, linearize) == 439);
static_assert(offsetof(QVRDeliveryParams, netForReference) == 440);
static_assert(offsetof(QVRDeliveryParams, pulseOutputEdge) == 441);
static_assert(offsetof(QVRDeliveryParams, pulserBehavior) == 442);
static_assert(offsetof(QVRDeliveryParams, pulserType) == 443);
static_assert(offsetof(QVRDeliveryParams, remoteDisplayValue) == 444);
static_assert(offsetof(QVRDeliveryParams, residual) == 445);
static_assert(offsetof(QVRDeliveryParams, tempUOM) == 446);

// Two doubles and two words, 16 + 8.
static_assert(sizeof(QVRCalibrationParams) == 24);
static_assert(offsetof(QVRCalibrationParams, RTDresist2) == 8);
static_assert(offsetof(QVRCalibrationParams, RTDadc1) == 16);
static_assert(offsetof(QVRCalibrationParams, RTDadc2) == 20);

static_assert(sizeof(QVRDeliveryPresets) == 16);
static_assert(offsetof(QVRDeliveryPresets, netOSFlowRate) == 4);
static_assert(offsetof(QVRDeliveryPresets, grossOSQty) == 8);
static_assert(offsetof(QVRDeliveryPresets, netOSQty) == 12);

// Well under 253, so the valve parameters fit in a single block.
static_assert(sizeof(QVRDigitalValveParams) == 56);
static_assert(offsetof(QVRDigitalValveParams, lowFlowRate) == 4);
static_assert(offsetof(QVRDigitalValveParams, lowFlowDeadBand) == 8);
static_assert(offsetof(QVRDigitalValveParams, highFlowRate) == 12);
static_assert(offsetof(QVRDigitalValveParams, highFlowDeadBand) == 16);
static_assert(offsetof(QVRDigitalValveParams, endFlowVolume1) == 20);
static_assert(offsetof(QVRDigitalValveParams, endFlowRate1) == 24);
static_assert(offsetof(QVRDigitalValveParams, endFlowDeadBand1) == 28);
static_assert(offsetof(QVRDigitalValveParams, endFlowVolume2) == 32);
static_assert(offsetof(QVRDigitalValveParams, endFlowRate2) == 36);
static_assert(offsetof(QVRDigitalValveParams, endFlowDeadBand2) == 40);
static_assert(offsetof(QVRDigitalValveParams, flowScanTime) == 44);
static_assert(offsetof(QVRDigitalValveParams, valveDwellTime) == 48);
static_assert(offsetof(QVRDigitalValveParams, digitalValveControl) == 52);
static_assert(offsetof(QVRDigitalValveParams, adaptiveValveControl) == 53);
static_assert(offsetof(QVRDigitalValveParams, valveTestEnable) == 54);
static_assert(offsetof(QVRDigitalValveParams, filler) == 55);

// Three doubles and two bytes, 24 + 2. This fixes the layout in memory; the byte order on the wire
// is a separate step.
static_assert(sizeof(QVRVCFParams) == 26);
static_assert(offsetof(QVRVCFParams, compParam) == 8);
static_assert(offsetof(QVRVCFParams, temp) == 16);
static_assert(offsetof(QVRVCFParams, compType) == 24);
static_assert(offsetof(QVRVCFParams, tempUOM) == 25);

// 16 bytes of words, 11 doubles up to offset 104, five 4-byte integers up to 124, then 12 bytes of
// narrow members.
static_assert(sizeof(QVRSondrixValues) == 136);
static_assert(offsetof(QVRSondrixValues, digitalIn) == 4);
static_assert(offsetof(QVRSondrixValues, digitalOut) == 8);
static_assert(offsetof(QVRSondrixValues, reversalCount) == 12);
static_assert(offsetof(QVRSondrixValues, adc420mA) == 16);
static_assert(offsetof(QVRSondrixValues, adcRTD) == 64);
static_assert(offsetof(QVRSondrixValues, linearError) == 72);
static_assert(offsetof(QVRSondrixValues, meterQty) == 80);
static_assert(offsetof(QVRSondrixValues, temp) == 88);
static_assert(offsetof(QVRSondrixValues, VCF) == 96);
static_assert(offsetof(QVRSondrixValues, grossTotal) == 104);
static_assert(offsetof(QVRSondrixValues, netTotal) == 108);
static_assert(offsetof(QVRSondrixValues, grossQty) == 112);
static_assert(offsetof(QVRSondrixValues, netQty) == 116);
static_assert(offsetof(QVRSondrixValues, flowRate) == 120);
static_assert(offsetof(QVRSondrixValues, avgAirSample) == 124);
static_assert(offsetof(QVRSondrixValues, decimals) == 126);
static_assert(offsetof(QVRSondrixValues, tempUOM) == 127);
static_assert(offsetof(QVRSondrixValues, adc420mAQuality) == 128);
static_assert(offsetof(QVRSondrixValues, dvStatus) == 134);
static_assert(offsetof(QVRSondrixValues, rtdQuality) == 135);

// 447 less the three pulser words, 3 * 4. The blocks are 253 + 182 bytes, again two requests.
static_assert(sizeof(QVRSondrixParams) == 435);
static_assert(offsetof(QVRSondrixParams, baseTemp) == 8);
static_assert(offsetof(QVRSondrixParams, compParam) == 16);
static_assert(offsetof(QVRSondrixParams, deadmanToggleTime) == 24);
static_assert(offsetof(QVRSondrixParams, maxDeltaLinearError) == 32);
static_assert(offsetof(QVRSondrixParams, meterQty) == 40);
static_assert(offsetof(QVRSondrixParams, tempOffset) == 48);
static_assert(offsetof(QVRSondrixParams, linearError) == 56);
static_assert(offsetof(QVRSondrixParams, linearFlowRate) == 184);
static_assert(offsetof(QVRSondrixParams, pulseOutputFreq) == 312);
static_assert(offsetof(QVRSondrixParams, aux1) == 320);
static_assert(offsetof(QVRSondrixParams, aux2) == 324);
static_assert(offsetof(QVRSondrixParams, deadmanInputs) == 328);
// From here on every expected offset is the one of QVRDeliveryParams less 12. A member added to
// both records must keep that distance, or one of the two tables is wrong.
static_assert(offsetof(QVRSondrixParams, pulseOutput) == 332);
static_assert(offsetof(QVRSondrixParams, registerState) == 336);
static_assert(offsetof(QVRSondrixParams, reverseFlow) == 340);
static_assert(offsetof(QVRSondrixParams, smartPumpInput) == 344);
static_assert(offsetof(QVRSondrixParams, solenoid1) == 348);
static_assert(offsetof(QVRSondrixParams, solenoid2) == 352);
static_assert(offsetof(QVRSondrixParams, xlDisplayA) == 356);
static_assert(offsetof(QVRSondrixParams, xlDisplayB) == 360);
static_assert(offsetof(QVRSondrixParams, grossOSFlowRate) == 364);
static_assert(offsetof(QVRSondrixParams, netOSFlowRate) == 368);
static_assert(offsetof(QVRSondrixParams, grossOSQty) == 372);
static_assert(offsetof(QVRSondrixParams, netOSQty) == 376);
static_assert(offsetof(QVRSondrixParams, grossPresetTarget) == 380);
static_assert(offsetof(QVRSondrixParams, netPresetTarget) == 384);
static_assert(offsetof(QVRSondrixParams, grossTotal) == 388);
static_assert(offsetof(QVRSondrixParams, netTotal) == 392);
static_assert(offsetof(QVRSondrixParams, grossQty) == 396);
static_assert(offsetof(QVRSondrixParams, netQty) == 400);
static_assert(offsetof(QVRSondrixParams, s1Close) == 404);
static_assert(offsetof(QVRSondrixParams, hPreset) == 408);
static_assert(offsetof(QVRSondrixParams, hPPreset) == 412);
static_assert(offsetof(QVRSondrixParams, deadmanTotalTimeout) == 416);
static_assert(offsetof(QVRSondrixParams, deadmanWarningTimeout) == 418);
static_assert(offsetof(QVRSondrixParams, aux1Usage) == 420);
static_assert(offsetof(QVRSondrixParams, aux2Usage) == 421);
static_assert(offsetof(QVRSondrixParams, compType) == 422);
static_assert(offsetof(QVRSondrixParams, decimals) == 423);
static_assert(offsetof(QVRSondrixParams, flowDir) == 424);
static_assert(offsetof(QVRSondrixParams, flowRateUOM) == 425);
static_assert(offsetof(QVRSondrixParams, hepcvInUse) == 426);
static_assert(offsetof(QVRSondrixParams, linearize) == 427);
static_assert(offsetof(QVRSondrixParams, netForReference) == 428);
static_assert(offsetof(QVRSondrixParams, pulseOutputEdge) == 429);
static_assert(offsetof(QVRSondrixParams, pulserBehavior) == 430);
static_assert(offsetof(QVRSondrixParams, pulserType) == 431);
static_assert(offsetof(QVRSondrixParams, remoteDisplayValue) == 432);
static_assert(offsetof(QVRSondrixParams, residual) == 433);
static_assert(offsetof(QVRSondrixParams, tempUOM) == 434);

// --- Requests of the I/O board ---
uint8_t QVP02GetDeliveryValues(uint16_t hQVP02ix, uint8_t device, uint32_t registerState, QVRDeliveryValues* DVptr,
                               uint8_t mode);
// The record takes two requests, so the first block must be finished before the second goes out.
// Whatever the mode, the call can therefore stay inside until a queued first block is done, and a
// failure between the two leaves only part of the record sent.
uint8_t QVP02SetDeliveryParams(uint16_t hQVP02ix, uint8_t device, const QVRDeliveryParams* DPptr, uint8_t mode);
// Mask and setting have the same type, so exchanging them compiles without a warning. Keep the
// order mask, then setting.
uint8_t QVP02SetDigitalOutputs(uint16_t hQVP02ix, uint8_t device, uint32_t dOutMask, uint32_t dOutSetting,
                               uint8_t mode);
// Fills the same record that the setter takes, so a caller can read it, change one point and send
// the whole back.
uint8_t QVP02GetCalibrationParams(uint16_t hQVP02ix, uint8_t device, QVRCalibrationParams* CPptr, uint8_t mode);
// Takes both points at once; there is no call here for a single one. Read the record first if only
// one of them is to change.
uint8_t QVP02SetCalibrationParams(uint16_t hQVP02ix, uint8_t device, const QVRCalibrationParams* CPptr, uint8_t mode);
uint8_t QVP02GetDeliveryPresets(uint16_t hQVP02ix, uint8_t device, QVRDeliveryPresets* DPptr, uint8_t mode);
// The block of QVP02SetDeliveryParams carries figures of the same names. A QVRDeliveryParams kept
// by the caller is not reached by this call, so update that copy too before sending it again.
uint8_t QVP02SetDeliveryPresets(uint16_t hQVP02ix, uint8_t device, const QVRDeliveryPresets* DPptr, uint8_t mode);
// The only request here with both an input record and a separate result: the factor is worked out
// by the board and comes back through VCF, not in the record.
uint8_t QVP02GetVCF(uint16_t hQVP02ix, uint8_t device, const QVRVCFParams* VCFPptr, double* VCF, uint8_t mode);
// One block of 56 record bytes, so there is no second block to hold the call back.
uint8_t QVP02SetValveCtrlParams(uint16_t hQVP02ix, uint8_t device, const QVRDigitalValveParams* VPptr, uint8_t mode);

// --- Requests of the sensor board ---
uint8_t QVP02GetSondrixValues(uint16_t hQVP02ix, uint8_t device, uint32_t registerState, QVRSondrixValues* SVptr,
                              uint8_t mode);
// The I/O board's block is a distinct type and will not convert to this one, so a mix-up of the
// two boards' parameters fails to compile. Two blocks are needed here too.
uint8_t QVP02SetSondrixParams(uint16_t hQVP02ix, uint8_t device, const QVRSondrixParams* SPptr, uint8_t mode);
// oTime: 0 steady, otherwise the oscillation time in ms.
uint8_t QVP02SetDOUTOscillateTime(uint16_t hQVP02ix, uint8_t device, QVRlist dOut, int16_t oTime, uint8_t mode);

// --- Retrying wrappers ---
uint8_t QVP02MustGetDeliveryValues(uint16_t hQVP02ix, uint8_t device, uint32_t registerState, QVRDeliveryValues* DVptr,
                                   DelayFunction EntryDelay, DelayFunction ExitDelay);
// The retrying forms have no mode argument. In its place the caller hands in two delay functions,
// one for entry and one for exit.
uint8_t QVP02MustSetDeliveryParams(uint16_t hQVP02ix, uint8_t device, const QVRDeliveryParams* DPptr,
                                   DelayFunction EntryDelay, DelayFunction ExitDelay);
uint8_t QVP02MustSetDigitalOutputs(uint16_t hQVP02ix, uint8_t device, uint32_t dOutMask, uint32_t dOutSetting,
                                   DelayFunction EntryDelay, DelayFunction ExitDelay);
uint8_t QVP02MustGetCalibrationParams(uint16_t hQVP02ix, uint8_t device, QVRCalibrationParams* CPptr,
                                      DelayFunction EntryDelay, DelayFunction ExitDelay);
uint8_t QVP02MustSetCalibrationParams(uint16_t hQVP02ix, uint8_t device, const QVRCalibrationParams* CPptr,
                                      DelayFunction EntryDelay, DelayFunction ExitDelay);
// Only the reading of the presets is offered in a retrying form here; the setter is called with a
// mode.
uint8_t QVP02MustGetDeliveryPresets(uint16_t hQVP02ix, uint8_t device, QVRDeliveryPresets* DPptr,
                                    DelayFunction EntryDelay, DelayFunction ExitDelay);
// Keeps the input record const, so the same arguments remain available for a repeated request.
uint8_t QVP02MustGetVCF(uint16_t hQVP02ix, uint8_t device, const QVRVCFParams* VCFPptr, double* VCF,
                        DelayFunction EntryDelay, DelayFunction ExitDelay);
uint8_t QVP02MustSetValveCtrlParams(uint16_t hQVP02ix, uint8_t device, const QVRDigitalValveParams* VPptr,
                                    DelayFunction EntryDelay, DelayFunction ExitDelay);
uint8_t QVP02MustGetSondrixValues(uint16_t hQVP02ix, uint8_t device, uint32_t registerState, QVRSondrixValues* SVptr,
                                  DelayFunction EntryDelay, DelayFunction ExitDelay);
uint8_t QVP02MustSetSondrixParams(uint16_t hQVP02ix, uint8_t device, const QVRSondrixParams* SPptr,
                                  DelayFunction EntryDelay, DelayFunction ExitDelay);
// oTime is a signed 16-bit value, so the longest time it can carry is 32767 ms.
uint8_t QVP02MustSetDOUTOscillateTime(uint16_t hQVP02ix, uint8_t device, QVRlist dOut, int16_t oTime,
                                      DelayFunction EntryDelay, DelayFunction ExitDelay);
