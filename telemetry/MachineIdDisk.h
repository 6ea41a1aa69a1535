#pragma once

#include <string>

#include "telemetry/MachineIdPlatform.h"

// The disk part of the identifier's source text. Each method scans drive
// (or SCSI controller) numbers 0 to 15, skips devices that do not open and
// answers the serial text of the first device that answers.

// SMART_GET_VERSION, then IDENTIFY (or IDENTIFY PACKET for ATAPI drives)
// through SMART_RCV_DRIVE_DATA on "\\.\PhysicalDriveN".
bool SerialBySmartIdentify(IMachineIdPlatform& platform, std::string& serial);
// The "SCSIDISK" miniport identify on targets 0 and 1 of "\\.\ScsiN:";
// counts only with a model number in the answer.
bool SerialByMiniportIdentify(IMachineIdPlatform& platform, std::string& serial);
// The storage device descriptor of "\\.\PhysicalDriveN", opened without
// access rights; an empty serial still counts.
bool SerialByStorageDescriptor(IMachineIdPlatform& platform, std::string& serial);
// SMART_RCV_DRIVE_DATA with a zero command block but the IDENTIFY command.
bool SerialBySmartZeroBlock(IMachineIdPlatform& platform, std::string& serial);

// The four methods in order; the first that answers gives the serial,
// with trailing blanks removed.
bool ReadDiskSerial(IMachineIdPlatform& platform, std::string& serial);
