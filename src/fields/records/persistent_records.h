// The persistent records: the live records, the record image NVSRAM with
// its shadows, the two-phase commit, the image file QVRKxCal.bin and the
// start-up load. The selection of the active instances and Clear All /
// Rebuild work on these records too, but they read and write fields, so they
// sit with the field access (fields/access/record_selection.h and
// fields/access/record_reset.h).
//
// `DBmutex`, the one recursive mutex of the field layer, is defined here.
// It is statically initialised as a recursive mutex, so the records can be
// used (and tested) before the field access core starts; AccessDBInit,
// AccessDB and ReleaseDB of the field access core work on this same object.
// Every function below that touches the image or a live record expects the
// caller to hold it, except those that say they take it themselves.
#pragma once

#include <cstdint>
#include <mutex>

#include "fields/records/record_image.h"
#include "foundation/os/recursive_mutex.h"

extern qv_mutex DBmutex;
// Takes (true) or gives back (false) DBmutex, for a caller outside the field
// layer that must keep every record save out of a step of its own.
void HoldRecords(bool hold);

// The record image: persistent copies, shadows and ticket texts.
extern RecordImageStructure NVSRAM;

// The live records, the ones getters, setters and the delivery code use.
extern CalibrationDataROStructure CalibrationDataRO;
extern CalibrationDataWMStructure CalibrationDataWM;
extern CalibrationDataRWStructure CalibrationDataRW;
extern SystemDataWMStructure SystemDataWM;
extern SystemDataRWStructure SystemDataRW;
extern SystemDataFactoryStructure SystemDataFactory;
extern IOBoardDataFactoryStructure IOBoardDataFactory;
extern IOBoardDataRWStructure IOBoardDataRW;
extern IOBoardDataWMStructure IOBoardDataWM;
extern SDXDataFactoryStructure SDXDataFactory;
extern SDXDataRWStructure SDXDataRW;
extern SDXDataWMStructure SDXDataWM;
extern ServiceStructure Service;
extern ProfileStructure Profile;

// Some record's CRC changed since the image file was last written.
extern bool SaveDatabase;
// A port setting changed; the register-state pass assigns the ports again.
extern bool ResetPorts;
// Active instances (the product index is IOBoardDataRW.activeCalibration).
extern uint8_t ActiveSDXix;
extern uint16_t ServiceIX;
extern uint16_t ProfileIX;

// Where the image lives: drive 0 is flash, drive 1 the RAM disk. Logical
// paths; the file functions map them through qv_path().
extern const char QVRKxDBPath[];     // "/var/ramdisk-backup"
extern const char QVRKxDBRAMPath[];  // "/mnt/ramdisk"
extern const char QVRKxCalBin[];     // "QVRKxCal.bin"
extern const char QVRKxCalTmp[];     // "QVRKxCal.tmp"
extern const char QVRKxCalNew[];     // "QVRKxCal.new"

// CRC of a record's bytes 12 to size - 1 (the initial CRC state for a null
// record or a size of 12 or less).
uint32_t CalculateStructCRC(const void* record, uint32_t size);
// Copies a record through the commit states; nothing for null or size < 13.
void CopyParameterBlock(void* destination, const void* source, uint32_t size);
// The two-phase commit of a live record into its shadow and persistent
// copy; 53 for a null pointer or a size of 12 or less.
uint8_t UpdateParameterBlock(void* live, void* shadow, void* copy, uint32_t size);
// Finishes an interrupted commit and checks the persistent copy's CRC.
void ValidateParameterBlock(void* copy, void* shadow, uint32_t size);

// Commit of each live record into its shadow and the active instance's
// persistent copy: 50 for a damaged record, 53 for an active index out of
// range, else the commit's result.
uint8_t UpdateSystemDataFactory();
uint8_t UpdateSystemDataWM();
uint8_t UpdateSystemDataRW();
uint8_t UpdateIOBoardDataFactory();
uint8_t UpdateIOBoardDataWM();
uint8_t UpdateIOBoardDataRW();
uint8_t UpdateCalibrationDataRO();
uint8_t UpdateCalibrationDataWM();
uint8_t UpdateCalibrationDataRW();
uint8_t UpdateSDXDataFactory();
uint8_t UpdateSDXDataWM();
uint8_t UpdateSDXDataRW();
uint8_t UpdateService();
uint8_t UpdateProfile();

// The image file. Drive 0 is flash, 1 the RAM disk; both take DBmutex.
void ReadCalibrationData(uint8_t drive);
// WriteCalibrationData: whether the image reached the drive's file.
bool WriteCalibrationData(uint8_t drive);
// Whether the image in memory is whole: it came from a complete read of its
// file, or was replaced as a whole since (ImageInMemoryReplaced, called by
// Clear All and Rebuild). After a failed or short read both drives' saves
// are refused, so the image files keep the last good image.
bool ImageInMemorySound();
void ImageInMemoryReplaced();
// Paths here are machine paths (already through qv_path()).
bool ValidateQVRKxCalFile(const char* path);
bool CreateQVRKxCalFile(const char* path);
bool CreateQVRKxCalBINFile(bool sourceExists, const char* source, const char* path);

// Start-up load from flash (drive 0), or from the RAM disk (drive 1) when a
// configuration has been copied back there; true when a live record is
// damaged (the register is then put into calibration mode).
bool ReadActiveDataStructures(uint8_t drive = 0);
void ReadNVRAMStructures();
void ValidateAllStructures();
bool ParameterBlockCRCErrors();
bool LiveParameterBlockCRCErrors();
