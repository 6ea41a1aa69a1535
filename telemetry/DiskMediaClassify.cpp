/*
 * Decides from a disk model name whether the disk is solid-state. NormalizeDiskModel trims the
 * name, upper-cases it and strips one known leading prefix. ClassifyDiskModel then turns away RAID
 * and virtual disks, reporting whether "RAID" was seen, and passes the rest to ListedAsSolidState.
 * That function picks one maker's table by how the name starts or what it contains, or falls back
 * to the generic brand-prefix and marker tables. Every test is a plain prefix or substring match
 * against upper-case rows.
 */
#include "telemetry/DiskMedia.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "telemetry/DiskMediaModelTables.h"

namespace {

// Compares at most the prefix's length, so a text shorter than the prefix compares unequal and the
// answer is false.
bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

bool Contains(const std::wstring& text, const wchar_t* part) {
  return text.find(part) != std::wstring::npos;
}

bool ContainsAnyRow(const std::wstring& model, const DiskModelTable& table) {
  return std::any_of(table.begin(), table.end(),
                     [&](const wchar_t* row) { return Contains(model, row); });
}

bool StartsWithAnyRow(const std::wstring& model, const DiskModelTable& table) {
  return std::any_of(table.begin(), table.end(),
                     [&](const wchar_t* row) { return StartsWith(model, row); });
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

std::wstring Trim(const std::wstring& text) {
  // first and last bound the text without its leading and trailing blanks; for an empty or
  // all-blank text first does not lie before last, and the empty string is returned. E.g. L"  ab
  // \n" gives L"ab".
  const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlank).base();
  return first < last ? std::wstring(first, last) : std::wstring();
}

std::wstring Upper(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
  return text;
}

bool IsSamsung(const std::wstring& model) {
  return StartsWith(model, L"SAMSUNG") || StartsWith(model, L"SAMSUN ") ||
         StartsWith(model, L"SAMSUNG1") || StartsWith(model, L"SAMXUNG ");
}

bool IsToshiba(const std::wstring& model) {
  return Contains(model, L"TOSHIBA") || StartsWith(model, L"TOSHIB ");
}

// The verdict of the maker's own table, or of the brand prefixes and
// markers for a model of no listed maker.
bool ListedAsSolidState(const std::wstring& model) {
  using namespace diskmodels;
  // The first maker test that matches decides alone; the generic brand and marker tables are
  // consulted only when no maker test matches.
  if (StartsWith(model, L"ST") || StartsWith(model, L"SEAGATE")) {
    return ContainsAnyRow(model, kSeagateSolidState);
  }
  if (StartsWith(model, L"WD")) return ContainsAnyRow(model, kWdSolidState);
  if (IsSamsung(model)) return ContainsAnyRow(model, kSamsungSolidState);
  if (IsToshiba(model)) return ContainsAnyRow(model, kToshibaSolidState);
  if (Contains(model, L"FUJITSU")) return ContainsAnyRow(model, kFujitsuSolidState);
  // Brand rows must stand at the start of the name, markers anywhere: "KINGSTON SA400" matches the
  // prefix "KINGSTON", and "XYZ NVME 512" matches the marker "NVME ".
  return StartsWithAnyRow(model, kSolidStateBrandPrefixes) ||
         ContainsAnyRow(model, kSolidStateMarkers);
}

}  // namespace

std::wstring NormalizeDiskModel(const std::wstring& model) {
  const std::wstring text = Upper(Trim(model));
  // Only the first matching prefix is removed, once, and the rest is not trimmed again; e.g. "
  // ata samsung ssd 850 " becomes "ATA SAMSUNG SSD 850", then "SAMSUNG SSD 850".
  for (const wchar_t* prefix : {L"APPLE HDD ", L"ASDK ", L"AVD ", L"ATA "}) {
    if (StartsWith(text, prefix)) return text.substr(std::wcslen(prefix));
  }
  return text;
}

bool ClassifyDiskModel(const std::wstring& model, bool* raid) {
  const std::wstring name = NormalizeDiskModel(model);
  // Any name containing "RAID" is reported through |raid|, which may be null, whatever the tables
  // say.
  const bool hasRaid = Contains(name, L"RAID");
  if (raid) *raid = hasRaid;
  // RAID and virtual disks answer false before any solid-state table is read, so "VBOX HARDDISK"
  // is never solid-state.
  if (hasRaid || ContainsAnyRow(name, diskmodels::kRaidAndVirtualDisks)) return false;
  return ListedAsSolidState(name);
}
