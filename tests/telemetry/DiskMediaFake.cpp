/*
 * Fakes the platform calls made by disk media detection: tests fill drives by letter and disks by
 * disk number, and every answer comes from those maps, with a missing entry or an empty optional
 * making the call fail. Each call first appends a line such as "type C" or "smart 0" to calls,
 * which SourceCalls filters down to the solid-state sources. A count of open dio keys lets
 * SetRaidMark log whether a key was open.
 */
#include "tests/telemetry/DiskMediaFake.h"

#include <algorithm>

IdentifyData MakeIdentify(uint16_t rotationRate, const std::string& model) {
  IdentifyData data = {};
  // Word 217 holds the rotation rate and words 27 to 46 the model, as in ATA IDENTIFY data.
  data[217] = rotationRate;
  std::string text = model;
  // The model is padded with spaces or cut to 40 characters and packed two to a word, the first
  // character in the high byte, so a model starting "AB" gives word 27 = 0x4142.
  text.resize(40, ' ');
  for (std::size_t i = 0; i < 20; ++i) {
    data[27 + i] = static_cast<uint16_t>((static_cast<uint8_t>(text[2 * i]) << 8) |
                                         static_cast<uint8_t>(text[2 * i + 1]));
  }
  return data;
}

FakeDrive& CFakeDiskPlatform::Drive(wchar_t letter, DWORD disk) {
  // operator[] adds a default fixed SATA drive for a new letter; an existing drive keeps its other
  // fields.
  FakeDrive& drive = drives[letter];
  drive.deviceNumber = disk;
  return drive;
}

std::vector<std::string> CFakeDiskPlatform::SourceCalls() const {
  static const char* const kSources[] = {"direct",   "wmi-model", "smart", "passthrough",
                                         "miniport", "storage",   "raid"};
  std::vector<std::string> sources;
  for (const std::string& call : calls) {
    // The source name is the text before the first space, e.g. "smart" from "smart 0", and "raid
    // (dio closed)" counts as "raid".
    const std::string name = call.substr(0, call.find(' '));
    if (std::find(std::begin(kSources), std::end(kSources), name) != std::end(kSources)) {
      sources.push_back(call);
    }
  }
  return sources;
}

void CFakeDiskPlatform::Log(const char* what, wchar_t letter) {
  calls.push_back(std::string(what) + " " + static_cast<char>(letter));
}

void CFakeDiskPlatform::Log(const char* what, DWORD disk) {
  calls.push_back(std::string(what) + " " + std::to_string(disk));
}

const FakeDrive* CFakeDiskPlatform::Find(wchar_t letter) const {
  const auto it = drives.find(letter);
  return it == drives.end() ? nullptr : &it->second;
}

bool CFakeDiskPlatform::LogicalDriveLetters(std::wstring& letters) {
  calls.push_back("drives");
  letters.clear();
  // Letters come in map order, which is ascending.
  for (const auto& drive : drives) letters.push_back(drive.first);
  return true;
}

UINT CFakeDiskPlatform::DriveType(wchar_t letter) {
  Log("type", letter);
  const FakeDrive* drive = Find(letter);
  return drive ? drive->type : DRIVE_NO_ROOT_DIR;
}

bool CFakeDiskPlatform::DosDeviceName(wchar_t letter, std::wstring& target) {
  Log("dos", letter);
  const FakeDrive* drive = Find(letter);
  if (!drive || !drive->dosDevice) return false;
  target = *drive->dosDevice;
  return true;
}

bool CFakeDiskPlatform::VolumeBusType(wchar_t letter, int& busType) {
  Log("bus", letter);
  const FakeDrive* drive = Find(letter);
  if (!drive || !drive->busType) return false;
  busType = *drive->busType;
  return true;
}

namespace {

// Copies a configured number into |disk|; an unset optional makes the call fail and leaves |disk|
// as it was.
bool Answer(const std::optional<DWORD>& value, DWORD& disk) {
  if (!value) return false;
  disk = *value;
  return true;
}

}  // namespace

bool CFakeDiskPlatform::VolumeDeviceNumber(wchar_t letter, DWORD& disk) {
  Log("device-number", letter);
  const FakeDrive* drive = Find(letter);
  return drive && Answer(drive->deviceNumber, disk);
}

bool CFakeDiskPlatform::VolumeFirstExtentDisk(wchar_t letter, DWORD& disk) {
  Log("extent", letter);
  const FakeDrive* drive = Find(letter);
  return drive && Answer(drive->extentDisk, disk);
}

bool CFakeDiskPlatform::WmiDiskIndex(wchar_t letter, DWORD& disk) {
  Log("wmi-index", letter);
  const FakeDrive* drive = Find(letter);
  return drive && Answer(drive->wmiIndex, disk);
}

bool CFakeDiskPlatform::WmiDiskModel(wchar_t letter, std::wstring& model) {
  Log("wmi-model", letter);
  const FakeDrive* drive = Find(letter);
  if (!drive || !drive->wmiModel) return false;
  model = *drive->wmiModel;
  return true;
}

// Shared by the four IDENTIFY sources: |source| points to the FakeDisk member to answer from, so
// each source can be set or left empty on its own.
bool CFakeDiskPlatform::Identify(const char* what, DWORD disk,
                                 std::optional<IdentifyData> FakeDisk::*source,
                                 IdentifyData& data) {
  Log(what, disk);
  const auto it = disks.find(disk);
  if (it == disks.end() || !(it->second.*source)) return false;
  data = *(it->second.*source);
  return true;
}

bool CFakeDiskPlatform::AtaDirectIdentify(DWORD disk, IdentifyData& data) {
  return Identify("direct", disk, &FakeDisk::direct, data);
}

bool CFakeDiskPlatform::SmartIdentify(DWORD disk, IdentifyData& data) {
  return Identify("smart", disk, &FakeDisk::smart, data);
}

bool CFakeDiskPlatform::AtaPassThroughIdentify(DWORD disk, IdentifyData& data) {
  return Identify("passthrough", disk, &FakeDisk::passThrough, data);
}

bool CFakeDiskPlatform::MiniportIdentify(DWORD disk, IdentifyData& data) {
  return Identify("miniport", disk, &FakeDisk::miniport, data);
}

bool CFakeDiskPlatform::StorageMediaType(DWORD disk, UINT& mediaType) {
  Log("storage", disk);
  const auto it = disks.find(disk);
  if (it == disks.end() || !it->second.mediaType) return false;
  mediaType = *it->second.mediaType;
  return true;
}

void CFakeDiskPlatform::OpenDioKey() {
  calls.push_back("open-dio");
  // dioOpen is a count, so two opens need two closes before SetRaidMark logs the key as closed.
  ++dioOpen;
}

void CFakeDiskPlatform::CloseDioKey() {
  calls.push_back("close-dio");
  --dioOpen;
}

void CFakeDiskPlatform::SetRaidMark() {
  // The log line records whether a dio key was open at that moment; raidMarks counts the marks
  // either way.
  calls.push_back(dioOpen > 0 ? "raid" : "raid (dio closed)");
  ++raidMarks;
}
