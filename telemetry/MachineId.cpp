/*
 * Produces the machine identifier and copies it into caller buffers. ComputeMachineId tries the
 * validated registry cache first. Otherwise it joins the processor text, disk serial and adapter
 * address, digests them and caches the result. GetMachineIdText and GetMachineId wrap it for 8-bit
 * and wide buffers.
 */
#include "telemetry/MachineId.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "telemetry/MachineIdAdapter.h"
#include "telemetry/MachineIdCache.h"
#include "telemetry/MachineIdDigest.h"
#include "telemetry/MachineIdDisk.h"

namespace {

constexpr char kFallbackSource[] = "Mid2Failed";
constexpr std::size_t kMaxSourceChars = 4095;
constexpr std::size_t kMidChars = 32;
constexpr std::size_t kTextBufferSize = 260;

// The processor text, the disk serial and the adapter address, joined
// without separators; each part that cannot be read is left out.
std::string SourceText(IMachineIdPlatform& platform, CProcessorTextCache& processor) {
  std::string source = processor.Get(platform);
  std::string serial;
  if (ReadDiskSerial(platform, serial)) source += serial;
  std::string address;
  if (ReadAdapterAddress(platform, address)) source += address;
  // At most 4095 characters are kept, and MidDigest itself reads only the first 259.
  source.resize(std::min(source.size(), kMaxSourceChars));
  return source;
}

}  // namespace

std::string ComputeMachineId(IMachineIdPlatform& platform, CProcessorTextCache& processor) {
  std::string mid;
  if (ReadCachedMachineId(platform, mid)) return mid;
  const std::string source = SourceText(platform, processor);
  // The fallback digest is not stored, so a later run can still compute and cache a real
  // identifier.
  if (source.empty()) return MidDigest(kFallbackSource);
  mid = MidDigest(source);
  StoreMachineId(platform, mid);
  return mid;
}

void GetMachineIdText(char* buffer, std::size_t size) {
  // The buffer must hold 32 characters plus the terminator, so 33 is the smallest accepted size.
  if (!buffer || size <= kMidChars) return;
  const std::string mid = ComputeMachineId(RealMachineIdPlatform(), ProcessProcessorTextCache());
  const std::size_t length = std::min(mid.size(), size - 1);
  std::memcpy(buffer, mid.data(), length);
  buffer[length] = '\0';
}

int GetMachineId(wchar_t* buffer, int count) {
  if (!buffer || count <= 0) return 0;
  // The buffer is zero-filled so the result stays terminated however few characters are copied.
  std::fill(buffer, buffer + count, L'\0');
  char text[kTextBufferSize] = {};
  GetMachineIdText(text, sizeof(text));
  const int length = lstrlenA(text);
  // An empty identifier still returns 1 and leaves the buffer all zeros.
  if (length == 0) return 1;
  std::vector<wchar_t> wide(length + 1, L'\0');
  const int converted = MultiByteToWideChar(CP_THREAD_ACP, 0, text, length, wide.data(), length);
  // At most count - 1 characters are copied, which keeps the last zero from the fill.
  std::copy(wide.begin(), wide.begin() + std::min(converted, count - 1), buffer);
  return 1;
}
