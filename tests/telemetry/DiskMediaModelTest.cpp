/*
 * Checks the model-name tables and the text rules that ClassifyDiskModel and NormalizeDiskModel
 * apply. Each table is pinned by its row count and by its first and last rows, so an added or
 * removed row fails here. Every row must be non-empty and hold no lower-case letter. The
 * classification cases trace models through trimming, upper-casing and vendor-prefix removal, then
 * through the RAID and virtual exclusions, the per-maker tables, brand prefixes and markers, and
 * they check the raid out-flag for each model.
 */
#include <gtest/gtest.h>

#include <cwctype>
#include <string>

#include "telemetry/DiskMedia.h"
#include "telemetry/DiskMediaModelTables.h"

namespace {

using namespace diskmodels;

// One table under test, with the size and end rows it must keep. The name labels failures through
// SCOPED_TRACE.
struct TableCase {
  const char* name;
  const DiskModelTable* table;
  std::size_t size;
  const wchar_t* first;
  const wchar_t* last;
};

// Each table's row count and its first and last rows as stored, trailing blanks included.
const TableCase kTables[] = {
    {"seagate", &kSeagateSolidState, 76, L"ST9200011FS", L"ST120HM001"},
    {"wd", &kWdSolidState, 4, L"SSC-D0256SC-2100", L"WDC WDS"},
    {"samsung", &kSamsungSolidState, 39, L"SSD ", L"SM84 "},
    {"toshiba", &kToshibaSolidState, 8, L"THNS0", L"064GEA"},
    {"fujitsu", &kFujitsuSolidState, 4, L"F100", L"F500"},
    {"brand prefixes", &kSolidStateBrandPrefixes, 132, L"INTEL", L"256GB "},
    {"markers", &kSolidStateMarkers, 14, L" ADATA ", L"IM2S313"},
    {"raid and virtual", &kRaidAndVirtualDisks, 23, L"ADAPTEC", L"VIRTUAL SCSI"},
};

TEST(DiskModelTables, HaveTheirSizesEndsAndOnlyUpperCaseRows) {
  for (const TableCase& c : kTables) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.size, c.table->size);
    EXPECT_EQ(std::wstring(c.first), c.table->rows[0]);
    EXPECT_EQ(std::wstring(c.last), c.table->rows[c.table->size - 1]);
    // DiskModelTable can be walked with range-for, which yields each row as a wide C string.
    for (const wchar_t* row : *c.table) {
      const std::wstring text(row);
      EXPECT_FALSE(text.empty());
      // Models are upper-cased before the comparison: a lower-case row
      // could never match.
      for (const wchar_t ch : text) EXPECT_FALSE(ch >= L'a' && ch <= L'z') << c.name;
    }
  }
}

TEST(DiskModelTables, KeepTheBlanksInsideAndAtTheEndOfBrandPrefixes) {
  const DiskModelTable& prefixes = kSolidStateBrandPrefixes;
  // Rows 23 and 24 differ only by one inner blank, and rows 94 and 125 end in a blank. These
  // checks pin the rows exactly as stored, blanks and all.
  EXPECT_EQ(std::wstring(L"PLEXTO  PX-"), prefixes.rows[23]);
  EXPECT_EQ(std::wstring(L"PLEXTO PX-"), prefixes.rows[24]);
  EXPECT_EQ(std::wstring(L"KING  SHARE"), prefixes.rows[75]);
  EXPECT_EQ(std::wstring(L"MICROFLA SH "), prefixes.rows[94]);
  // A row made of two non-Latin code points is stored as exactly those two characters.
  EXPECT_EQ(std::wstring(L"\u6218\u9a70"), prefixes.rows[124]);
  EXPECT_EQ(std::wstring(L"120G "), prefixes.rows[125]);
}

// The expected ClassifyDiskModel result for one model, and the raid flag it should report.
struct ModelCase {
  const wchar_t* model;
  bool solidState;
  bool raid;
};

TEST(ClassifyDiskModel, JudgesModelsByMakerTablePrefixMarkerAndExclusions) {
  // Some cases show rules found only by comparing them. "XYZ 128GB DRIVE" is solid-state but
  // "XYZ128GB DRIVE" is not, so that marker needs a blank before it. "VBOX HARDDISK NVME 1" stays
  // false despite its marker. "WDC WD10EZEX RAID" sets the raid flag although it is a WD model.
  const ModelCase kCases[] = {
      // "ATA " is dropped, then the Samsung table decides.
      {L"ATA Samsung SSD 850 EVO 250GB", true, false},
      {L"Samsung SSD 850 PRO 512GB", true, false},
      {L"SAMSUNG HD103SJ", false, false},
      {L"SAMSUNG MZ7LN256HCHP-000L7", true, false},
      // Virtual and RAID disks are never solid-state, markers or not.
      {L"VBOX HARDDISK", false, false},
      {L"VBOX HARDDISK NVME 1", false, false},
      {L"QEMU HARDDISK", false, false},
      {L"Microsoft Virtual Disk", false, false},
      {L"INTEL RAID 0 VOLUME", false, true},
      {L"AMD-RAID Array", false, true},
      {L"WDC WD10EZEX RAID", false, true},
      // Brand prefixes, after trimming and upper-casing.
      {L"KINGSTON SA400S37240G", true, false},
      {L"  kingston sv300s37a120g \t", true, false},
      {L"INTEL SSDSC2BW240A4", true, false},
      {L"\u6218\u9a70 S100 240G", true, false},
      {L"CORSAIR FORCE LE", true, false},
      // Markers anywhere.
      {L"GENERIC SSD 256GB", true, false},
      {L"HP NVME EX900", true, false},
      {L"XYZ 128GB DRIVE", true, false},
      {L"XYZ128GB DRIVE", false, false},
      // Seagate, WD, Toshiba and Fujitsu models are judged by their own
      // tables alone; "ST..." is Seagate even when a brand prefix would match.
      {L"ST1000DM003-1CH162", false, false},
      {L"ST400FM0012", true, false},
      {L"SEAGATE ST200FM0053", true, false},
      {L"STARRAM 120G", false, false},
      {L"WDC WDS250G2B0A-00SM50", true, false},
      {L"WDC WD10EZEX-08WN4A0", false, false},
      {L"TOSHIBA THNSNJ256GCSU", true, false},
      {L"TOSHIBA DT01ACA100", false, false},
      {L"TOSHIB Q300", true, false},
      {L"FUJITSU MHZ2250BH", false, false},
      {L"FUJITSU F300 SERIES", true, false},
      // One leading vendor text is dropped.
      {L"APPLE HDD HTS541010A9E662", false, false},
      {L"ASDK KINGSTON SUV400S", true, false},
      {L"AVD ST400FM0012", true, false},
      {L"", false, false},
  };
  for (const ModelCase& c : kCases) {
    // Starting raid at the opposite of the expected value proves that ClassifyDiskModel writes the
    // flag in both directions instead of leaving it as it was.
    bool raid = !c.raid;
    // The wide model is narrowed character by character only to label a failure.
    EXPECT_EQ(c.solidState, ClassifyDiskModel(c.model, &raid)) << std::string(c.model, c.model + wcslen(c.model));
    EXPECT_EQ(c.raid, raid);
  }
  // A null raid pointer is accepted and the result is still returned.
  EXPECT_TRUE(ClassifyDiskModel(L"KINGSTON SA400S37240G", nullptr));
}

TEST(NormalizeDiskModel, UpperCasesTrimsAndDropsOneVendorPrefix) {
  // Blanks are trimmed at both ends and the case is raised, after which the lower-case " ata "
  // still counts as the ATA vendor prefix.
  EXPECT_EQ(L"SAMSUNG SSD 850", NormalizeDiskModel(L" ata Samsung SSD 850  "));
  // Only one prefix is dropped, so the second "ATA " stays.
  EXPECT_EQ(L"ATA X", NormalizeDiskModel(L"ATA ATA X"));
  EXPECT_EQ(L"HTS541010", NormalizeDiskModel(L"APPLE HDD HTS541010"));
  // "ATAX" is kept whole because the prefix needs its following blank.
  EXPECT_EQ(L"ATAX", NormalizeDiskModel(L"ATAX"));
}

}  // namespace
