/*
 * Holds the upper-case model-name rows that tell solid-state disks from rotating ones, and exposes
 * each array as a DiskModelTable of a pointer and a count. The arrays are private to this file;
 * only the tables in diskmodels are visible. DiskMediaClassify reads them with prefix or substring
 * matches after upper-casing and trimming the model name. Blanks inside rows are significant, so a
 * row such as "ADAT " matches only with its trailing space. Adding a row needs only a new string
 * in the right array, since each table takes its size from the array.
 */
#include "telemetry/DiskMediaModelTables.h"

namespace {

// Seagate solid-state models; a model containing a row is solid-state.
const wchar_t* const kSeagateRows[] = {
    L"ST9200011FS", L"ST9100011FS", L"ST950011FS", L"ST400FM0012", L"ST200FM0012", L"ST100FM0012",
    L"ST400FM0052", L"ST200FM0052", L"ST100FM0062", L"ST800FM0002", L"ST800FM0032", L"ST400FM0002",
    L"ST400FM0042", L"ST200FM0002", L"ST200FM0042", L"ST100FM0002", L"ST100FM0052", L"ST800FM0012",
    L"ST800FM0042", L"ST800FM0022", L"ST400FX0002", L"ST200FX0002", L"ST100FX0002", L"ST400FX0012",
    L"ST400FM0093", L"ST200FM0093", L"ST100FM0093", L"ST400FM0103", L"ST200FM0103", L"ST100FM0103",
    L"ST400FM0113", L"ST200FM0113", L"ST100FM0113", L"ST400FM0123", L"ST200FM0123", L"ST100FM0123",
    L"ST800FM0043", L"ST400FM0053", L"ST200FM0053", L"ST800FM0053", L"ST400FM0073", L"ST200FM0073",
    L"ST800FM0063", L"ST800FM0013", L"ST400FM0013", L"ST200FM0013", L"ST800FM0023", L"ST400FM0033",
    L"ST200FM0033", L"ST800FM0033", L"ST400FM0063", L"ST200FM0063", L"ST400FM0083", L"ST200FM0083",
    L"ST400FM0023", L"ST200FM0023", L"ST400FM0043", L"ST200FM0043", L"ST480FP0001", L"ST400FP0001",
    L"ST240FP0001", L"ST200FP0001", L"ST120FP0001", L"ST100FP0001", L"ST480FP0021", L"ST400FP0021",
    L"ST240FP0021", L"ST200FP0021", L"ST120FP0021", L"ST100FP0021", L"ST480HM000", L"ST240HM000",
    L"ST120HM000", L"ST480HM001", L"ST240HM001", L"ST120HM001",
};

// WD solid-state models (contained).
const wchar_t* const kWdRows[] = {
    L"SSC-D0256SC-2100", L"SSC-D0128SC-2100", L"SSC-D0064SC-2100", L"WDC WDS",
};

// Samsung solid-state models (contained).
const wchar_t* const kSamsungRows[] = {
    L"SSD ", L"SSD 470", L"SSD 650", L"SSD 750", L"SSD 830", L"SSD 840", L"SSD 850", L"SSD 950",
    L"SSD 960", L"MZ-7", L"MZ-V", L"MZMPC", L"MZ7", L"MZ8", L"MZA", L"MZF", L"MZH", L"MZM", L"MZN",
    L"MZS", L"MZV", L"MZY", L"MMC", L"MMD", L"MBG4GC", L"MCG8GC", L"NGFF", L"SED", L"SSD PM80",
    L"SSD PM81", L"SSD PM83", L"SSD PM84", L"SSD PM85", L"SSD PB22", L"PM851", L"PM852", L"CM871",
    L"SM841", L"SM84 ",
};

// Toshiba solid-state models (contained).
const wchar_t* const kToshibaRows[] = {
    L"THNS0", L"THNS1", L"THNSF", L"THNSN", L"Q100", L"Q200", L"Q300", L"064GEA",
};

// Fujitsu solid-state models (contained).
const wchar_t* const kFujitsuRows[] = {
    L"F100", L"F200", L"F300", L"F500",
};

// Solid-state brand prefixes, in the order they are tested; blanks inside
// and at the end of a row are part of it.
const wchar_t* const kBrandPrefixRows[] = {
    L"INTEL", L"CORSAIR", L"KINGSTON", L"OCZ", L"G.SKILL", L"APACER", L"PNY", L"ADAT ", L"ADATA ",
    L"CRUCIAL", L"M4-CT", L"V4-CT", L"MTFD", L"PLEXTOR", L"EDGE", L"RUNCORE", L"MKNSSDC",
    L"SANDIS ", L"LITEON", L"LITEONIT", L"MICRON_M", L"MICRON ", L"GALAX", L"PLEXTO  PX-",
    L"PLEXTO PX-", L"PLEXTOR PX-", L"ATA KINGSTON", L"COLORFUL", L"KINGFAST", L"TECLAS ",
    L"TECLAST", L"HYNIX", L"GENERIC NCARD", L"ANUCELL ", L"APACER ", L"ASIN ", L"ASINT ",
    L"ASGARD ", L"BIOSTA ", L"BIOSTAR ", L"CABOFIT", L"DRAGONDI", L"DERLER", L"DOMON",
    L"EAGET SS D", L"EEKOO", L"EVTRAN", L"FASPEED", L"FASPEE ", L"FASTDISK", L"FORSA", L"GLOWA ",
    L"GLOWAY", L"GAINWARD", L"GALA ", L"GALAIRD ", L"GAMER", L"GEIL ZENITH", L"GOWE ", L"HIGHX",
    L"HISTOR ", L"HY SDEED ", L"HY SPEED ", L"I-FLASH", L"IFOUND", L"IFUNK", L"INTE", L"JUNSHI ",
    L"KDATA", L"KINGDIAN", L"KINGDING", L"KINGBANK", L"KINGRICH", L"KINGSAND", L"KING SHA RE",
    L"KING  SHARE", L"KING SHARE", L"KINGSHAR E", L"KINGSHARE ", L"KINGSPEC", L"ACJC2M", L"ACSC2M",
    L"ACSC4M", L"KINGSSD_", L"KINGSTEK", L"KUAIKA", L"LANSHI", L"LENOVO  S", L"LENOVO S",
    L"MACMEMOR ", L"MAXSUN", L"MERELAIR ", L"MICROFLAS ", L"MICROFLASH ", L"MICROFLA SH ",
    L"NETAC  S", L"NETAC SS", L"POWERSSD ", L"QIDAN ", L"RAMSTA S ", L"RUNENG ", L"REEINN ",
    L"REEINNO ", L"SAMSWEET", L"SHINEDISK", L"SHINEDIS ", L"SHINEDOE ", L"SPCC ", L"STARRAM ",
    L"STARSWAY", L"SUPERSSP", L"TAISU SS D", L"TEELKOOU", L"TEKISM ", L"TURXUN ", L"TXRUI ",
    L"TYH ", L"UKINGS ", L"VASEKY ", L"XS TAK ", L"XSTAR ", L"ZENFAS ", L"ZENFAST", L"ZOTAC ",
    L"\u6218\u9a70", L"120G ", L"120GB ", L"128G ", L"128GB ", L"240GB ", L"256G ", L"256GB ",
};

// Texts that mark a solid-state model wherever they stand.
const wchar_t* const kMarkerRows[] = {
    L" ADATA ", L"SANDISK ", L"NVME ", L" SSD ", L" COLORFUL ", L" 128G ", L" 128GB ", L" 256G ",
    L" 256GB ", L"BR60G ", L"BR120G ", L"BR128G ", L"BR240G ", L"IM2S313",
};

// RAID arrays and virtual disks: never solid-state.
const wchar_t* const kRaidVirtualRows[] = {
    L"ADAPTEC", L"AMD-RAID ARRAY", L"DELL PERC", L"IBM SERVERAID", L"INTEL RAID", L"LENOVO_RAID",
    L"LSI MEGA", L"LSI MR92", L"LSILOGIC", L"MARVELL RAID", L"MICROSOFT", L"MSFT VIRTUAL",
    L"PROMISE 1+0", L"QEMU HARDDISK", L"VBOX HARDDISK", L"RAID ARRAY", L"RAM DISK", L"RAM-DISK",
    L"RAMDISK", L"RED HAT VIRTIO", L"VIRTUAL DISK", L"VIRTUAL HD", L"VIRTUAL SCSI",
};

// The array is taken by reference so that N is deduced as its element count; a decayed pointer
// would lose it.
template <std::size_t N>
constexpr DiskModelTable Table(const wchar_t* const (&rows)[N]) {
  // The table only points at the static array and never copies the rows. Because Table is
  // constexpr and the arrays have static storage, the tables below are constant-initialized and
  // usable during other files' static initialization.
  return DiskModelTable{rows, N};
}

}  // namespace

namespace diskmodels {

// Read for names starting "ST" or "SEAGATE"; a row may stand anywhere, so "ST480FP0021 X" matches
// "ST480FP0021".
const DiskModelTable kSeagateSolidState = Table(kSeagateRows);
// Read for names starting "WD"; e.g. "WDC WDS500G2B0A" matches the row "WDC WDS".
const DiskModelTable kWdSolidState = Table(kWdRows);
// Read for the Samsung spellings IsSamsung accepts; e.g. "SAMSUNG SSD 860 EVO" matches through the
// bare row "SSD ".
const DiskModelTable kSamsungSolidState = Table(kSamsungRows);
// Read for names containing "TOSHIBA" or starting "TOSHIB "; e.g. "TOSHIBA THNSNJ256" matches
// "THNSN".
const DiskModelTable kToshibaSolidState = Table(kToshibaRows);
// Read for names containing "FUJITSU"; e.g. "FUJITSU F200 X" matches "F200".
const DiskModelTable kFujitsuSolidState = Table(kFujitsuRows);
// Matched only at the start of the normalized name, after NormalizeDiskModel has stripped any
// leading prefix such as "ATA ". Row order changes only where the search stops, not the answer.
const DiskModelTable kSolidStateBrandPrefixes = Table(kBrandPrefixRows);
// Matched anywhere in the name. Blanks on both sides make a row such as " SSD " match a whole
// word: "FOO SSD 1" matches it, "FOOSSD 1" does not.
const DiskModelTable kSolidStateMarkers = Table(kMarkerRows);
// ClassifyDiskModel checks these before every solid-state table, so a name containing a row is
// never solid-state, whatever else it contains.
const DiskModelTable kRaidAndVirtualDisks = Table(kRaidVirtualRows);

}  // namespace diskmodels
