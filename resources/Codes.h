#pragma once

#include <windows.h>

// The installer's numbers in one table: string ids, statistics reports and
// events, window messages, task notifications and tags, setup messages and
// finish-page results. Code sends and compares these names, never the bare
// numbers, so `grep kReportSetupSignatureRefused` finds every place that
// sends report 31.

// ---------------------------------------------------------------------------
// String ids (resources/strings.rc).
enum StringId : unsigned {
  kStrInstallerTitle = 128,         // firewall rule name, main window title
  kStrPathUnusable = 133,           // install-path rules (wizard/InstallPathRules.h): code 1
  kStrPathEmpty = 134,              // code 2
  kStrPathNotWritable = 136,        // code 5
  kStrPathIllegalCharacter = 138,   // code 7
  kStrRequiredSpace = 139,          // "所需空间：%d MB（可用空间：%s）"
  kStrMinimise = 140,               // "最小化"
  kStrEngineLoadFailed = 141,       // the download engine did not load
  kStrPackageUrl = 143,             // client package address
  kStrVersionLower = 145,           // the installed client is newer
  kStrBetaPackageUrl = 148,         // beta package address
  kStrPathNoSpace = 152,            // code 3
  kStrConfigCabUrl = 155,           // configuration cabinet address
  kStrBalloonTitle = 158,           // title of the tray balloons
  kStrInstallFailedBalloon = 160,   // tray balloon after a failed install
  kStrInstallingBalloon = 164,      // tray balloon while the setup runs
  kStrProductName = 167,            // product name inserted into messages
  kStrQuitWhileDownloading = 169,   // the exit question during the download
  kStrPathTooLong = 173,            // code 8
  kStrPathNotLocalDisk = 174,       // code 9
  kStrMessageCaption = 175,         // caption of the skinned message boxes
  kStrDefaultChannel = 176,         // default statistics channel ("from")
  kStrNoDriveWithSpace = 180,       // no drive has room for the package
  kStrDownloadDiskFull = 181,       // too little room in the download folder
  kStrTempFolderRepairAsk = 191,    // the temporary folder is broken: repair?
  kStrTempFolderRepairFailed = 192,
  kStrTempFolderNotRepaired = 193,
  kStrCommonFontFace = 194,         // base face of the named fonts ("宋体")
  kStrWorkRootFailed = 195,         // no folder to work in that only administrators can change
  kStrPathHoldsClientFolder = 197,  // code 10
  kStrPathNotEmpty = 198,           // code 11
  kStrPathBitLocker = 199,          // code 12; the start page's help link completes it
  kStrPathUsbDisk = 200,            // code 13
  kStrRotatingDiskHint = 201,       // "所选磁盘 %s 为普通盘,..."
  kStrHelpUrl = 202,                // the help page the start page links to

  // Texts of the installer's system message boxes and prompts.
  kStrFirstAidOffer = 3001,         // %s product, %s product
  kStrConsumerProductName = 3002,   // the consumer client's name
  kStrForeignDownloadUrl = 3003,    // a configured address failed the allow-list
  kStrTerminalManagement = 3004,    // %s product
  kStrCredentialCaption = 3005,     // the administrator credential prompt
  kStrElevationFailed = 3006,
  kStrElevationErrorCode = 3007,    // %s code, %s system text
  kStrElevationCommand = 3008,      // %s program, %s parameters
  kStrWindows2000Refusal = 3009,    // %s product
  kStrWindows2000Caption = 3010,
  kStrDamagedFile = 3011,           // %s product, %s product, %s file
  kStrVisitPortal = 3012,           // button: open the maker's portal
  kStrQuit = 3013,                  // button: leave the installer
  kStrOk = 3014,                    // button: acknowledge
  kStrBrowseFolderTitle = 3015,     // title of the install-folder browser
  kStrLicenceTitle = 3020,          // the agreement viewer's title for the licence
  kStrPrivacyTitle = 3021,          // the agreement viewer's title for the privacy statement
  // The questions of the install frame (answers 1 to 7).
  kStrAskUpgradeNow = 3030,
  kStrAskUpgradeLater = 3031,
  kStrAskUpgradeText = 3032,
  kStrAskContinue = 3033,
  kStrAskGiveUp = 3034,
  kStrAskPrivacyText = 3035,        // %s product
  kStrAskExitText = 3036,           // %s product
  // Progress captions.
  kStrCaptionDownloading = 3037,
  kStrCaptionInstalling = 3038,
  kStrCaptionNearlyDone = 3039,
  kStrNearlyDone = 3040,            // replaces the caption past 97 %
  // Finish page.
  kStrFinishCannotInstall = 3041,
  kStrFinishOlderVersion = 3042,
  kStrFinishSorryExclaimed = 3043,
  kStrFinishDownloadFailed = 3044,  // %s product
  kStrFinishSorry = 3045,
  kStrFinishInstallFailed = 3046,   // %s product
};

// ---------------------------------------------------------------------------
// Statistics. Queued reports: Statistics().Report(status).
enum ReportCode : int {
  kReportStartPageShown = 1,
  kReportMinimiseOnStartPage = 2,
  kReportStartPageClose = 3,           // queued together with 4
  kReportStartPageCloseFollow = 4,
  kReportOneKeyInstallFresh = 6,
  kReportOneKeyInstallOver = 7,
  kReportFolderBrowse = 9,
  kReportInstallPageShown = 14,
  kReportCancelInstall = 15,
  kReportQuitWhileDownloading = 16,
  kReportHideToTray = 17,
  kReportConfigDownloaded = 19,        // ReportWithTime: the download's milliseconds
  kReportForeignDownloadUrl = 24,
  kReportEngineFailed = 25,
  kReportInstallCannotGoOn = 28,       // finish page 0x5001
  kReportConfigExtractFailed = 29,
  kReportSetupChecksumMismatch = 30,
  kReportSetupSignatureRefused = 31,
  kReportVersionLower = 32,            // finish page 0x5002
  kReportSetupNotStarted = 34,
  kReportInstallFailed = 35,           // finish page above 0x5002
  kReportClientPathMissing = 37,
  kReportClientFileDamaged = 38,
  kReportConfigDownloadFailed = 39,
  kReportQuitCancelled = 41,
};

// Immediate reports with their soft number:
// Statistics().SendInstStat(kStatX.soft, kStatX.status).
struct InstStatCode {
  int soft;
  int status;
};
inline constexpr int kSoftStartPage = 1000;
inline constexpr int kSoftInstall = 2000;
inline constexpr InstStatCode kStatStartPageShown{kSoftStartPage, 1};
inline constexpr InstStatCode kStatCloseOnStartPage{kSoftStartPage, 2};
inline constexpr InstStatCode kStatStartPageClose{kSoftStartPage, 3};
inline constexpr InstStatCode kStatOneKeyInstallFresh{kSoftStartPage, 4};
inline constexpr InstStatCode kStatOneKeyInstallOver{kSoftStartPage, 5};
inline constexpr InstStatCode kStatConfigDownloadStarted{kSoftStartPage, 8};
inline constexpr InstStatCode kStatConfigWithoutDescriptor{kSoftStartPage, 9};
inline constexpr InstStatCode kStatConfigDownloaded{kSoftStartPage, 10};
inline constexpr InstStatCode kStatWebBoxAnswer4{kSoftStartPage, 11};
inline constexpr InstStatCode kStatStartPageShownFresh{kSoftStartPage, 12};
inline constexpr InstStatCode kStatStartPageCloseFresh{kSoftStartPage, 13};
inline constexpr InstStatCode kStatStartPageShownOver{kSoftStartPage, 14};
inline constexpr InstStatCode kStatStartPageCloseOver{kSoftStartPage, 15};
inline constexpr InstStatCode kStatInstallPageStarted{kSoftInstall, 11};
inline constexpr InstStatCode kStatDownloadPast59{kSoftInstall, 12};
inline constexpr InstStatCode kStatDownloadComplete{kSoftInstall, 13};
inline constexpr InstStatCode kStatDownloadFailed{kSoftInstall, 14};
inline constexpr InstStatCode kStatInstallPageTenMinutes{kSoftInstall, 15};
inline constexpr InstStatCode kStatSetupLaunchAttempted{kSoftInstall, 16};
inline constexpr InstStatCode kStatSetupSignatureRefused{kSoftInstall, 17};
inline constexpr InstStatCode kStatClientTrayRunning{kSoftInstall, 18};
inline constexpr InstStatCode kStatClientInstalledNoTray{kSoftInstall, 19};

// Immediate reports of soft 1000 with an extra text:
// Statistics().SendInstStatEx(event, extra).
enum EventCode : int {
  kEventStarted = 100,
  kEventEngineFailed = 101,
  kEventSkinUnpackFailed = 102,
  kEventConfigDownloadStarted = 107,
  kEventStartPageShown = 109,
  kEventStartPageCloseFresh = 110,
  kEventWebBoxAnswer7 = 111,
  kEventStartPageButton1102 = 112,
  kEventWebBoxAnswer4 = 113,
  kEventStartPageCloseOver = 114,
  kEventWebBoxAnswer2 = 115,
  kEventOneKeyInstallPressed = 116,
  kEventDownloadStarted = 119,
  kEventDownloadPast59 = 120,
  kEventDownloadComplete = 121,
  kEventDownloadFailed = 122,
  kEventSetupStarting = 123,
  kEventSetupVerifyFailed = 124,
  kEventSetupLaunchAttempted = 125,
  kEventSetupMutexSeen = 126,
  kEventParentProcess = 127,           // extra "parent=<image name>"
  kEventFolderBrowse = 128,
  kEventConfigDownloaded = 129,
  kEventConfigDownloadFailed = 130,
  kEventBitLockerHint = 131,
  kEventVersionLower = 132,
  kEventNoDiskSpace = 133,
  kEventTerminalManagement = 134,
};

// ---------------------------------------------------------------------------
// Pictures (resource type "PNG").
enum PngId : unsigned {
  kPngBoxCloseButton = 219,    // message box close button, four frames
  kPngBoxBackground = 227,     // message box background (three rows of pieces)
  kPngBoxIcon = 228,           // message box icon (flag 0x40)
  kPngBoxAlternativeIcon = 231,  // message box warning icon (flag 0x20)
  kPngWindowShadow = 246,      // the eight-piece border of a window's shadow
  kPngCheckBox = 247,          // check box, twelve frames
  kPngFeatureList = 298,       // the feature list's panel; gives the list its size
  kPngImageWindow = 305,       // the image window's default picture
  kPngEditFrame = 313,         // folder box frame (4-pixel caps)
  kPngBoxButton = 316,         // message box OK and cancel buttons, four frames
  kPngSeparatorLine = 317,
  kPngMissingImage = 318,      // drawn for a custom item whose picture is missing
};

// ---------------------------------------------------------------------------
// Window messages shared between the installer's windows and the setup.
inline constexpr UINT kMsgTrayCallback = 1124;
inline constexpr UINT kMsgAppBarCallback = 2024;
inline constexpr UINT kMsgTaskNotify = 2025;         // wParam code, lParam param
inline constexpr UINT kMsgPictureButtonHover = 2247;
inline constexpr UINT kMsgAnimationFinished = 3024;
inline constexpr UINT kMsgRunSetup = 3025;
inline constexpr UINT kMsgFrameButton = 3026;        // wParam 1000 minimise, 1001 close
inline constexpr UINT kMsgAnotherInstanceStarted = 3027;
inline constexpr UINT kMsgInstallCarriedPackage = 3028;
inline constexpr UINT kMsgSetupNotify = 3029;        // posted by the setup: wParam code, lParam value
inline constexpr UINT kMsgMessageBoxAnswer = 12538;
inline constexpr UINT kMsgFeatureListSize = 16024;

// Codes of the setup's WM_COPYDATA messages (dwData) and of message 3029.
enum SetupMessage : ULONG_PTR {
  kSetupStartTimer = 0x0E10,  // message 3029 only
  kSetupEndProcess = 0x0E13,
  kSetupProgress = 0x0E15,
  kSetupSucceeded = 0x0E16,
  kSetupFinished = 0x0E17,
};

// ---------------------------------------------------------------------------
// Notification codes of the download and install tasks (message 2025).
enum TaskNotification : int {
  kNotifyDownloadFailed = 4096,
  kNotifyDownloadTimedOut = 4097,  // no progress, or an engine error
  kNotifyProgress = 4098,
  kNotifyComplete = 4099,
  kNotifySetupFailed = 8192,       // param 100
  kNotifySetupNotStarted = 8195,   // follows 8192
  kNotifyPreparationStarted = 0x3001,
  kNotifyPreparationOver = 0x3002,
};

// Tags echoed by the download tasks.
enum DownloadTag : int {
  kTagConfigurationCabinet = 256,
  kTagClientPackage = 258,
};

// Finish-page results.
enum InstallResult : int {
  kResultDownloadFailed = 0x5001,
  kResultVersionLower = 0x5002,
  kResultInstallFailed = 0x5003,
};
