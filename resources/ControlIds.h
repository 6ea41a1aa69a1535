#pragma once

// The wizard's dialog templates (resources/dialogs.rc) and the ids of their
// controls. Macros, so that the resource compiler reads the same names as
// the C++ code. An id names one control of one template; the same number
// may mean another control in another template.

// Templates.
#define IDD_MAIN_WINDOW 129   // main window; also the host of the web-style message box
#define IDD_START_PAGE 201
#define IDD_INSTALL_PAGE 203
#define IDD_FINISH_PAGE 204
#define IDD_MESSAGE_BOX 206

// Main window (129).
#define IDC_MAIN_MINIMISE 1000
#define IDC_MAIN_CLOSE 1001

// Start page (201).
#define IDC_START_INSTALL 1002          // "同意并安装", strip PNG 207
#define IDC_START_BROWSE 1003           // "浏览", strip PNG 331
#define IDC_START_RESTORE_DEFAULT 1004  // link, hidden
#define IDC_START_AGREE 1011            // agreement check box, hidden and ticked
#define IDC_START_LICENCE_LINK 1029
#define IDC_START_FOLDER_LABEL 1039     // "安装路径："
#define IDC_START_INFO 1040             // information line under the folder row
#define IDC_START_FOLDER 1045           // folder box, framed by PNG 313
#define IDC_START_PRIVACY_LINK 1046
#define IDC_START_LICENCE_AND 1050      // "和"
#define IDC_START_LICENCE_READ 1101     // "阅读并同意"
#define IDC_START_DISAGREE 1102         // "不同意", strip PNG 1103
#define IDC_START_UPGRADE_WAIT 1103     // "准备升级，请耐心等待…", upgrade mode only
#define IDC_START_HELP_LINK 1112        // shown with the BitLocker message only

// Install page (203).
#define IDC_INSTALL_HIDE 1010           // "最小化", strip PNG 265, hidden
#define IDC_INSTALL_PROGRESS 1013       // progress bar, range 0 to 100
#define IDC_INSTALL_CANCEL 1014         // cancel link, hidden

// Finish page (204).
#define IDC_FINISH_EXIT 1017            // "退出", strip PNG 312
#define IDC_FINISH_TITLE 1020
#define IDC_FINISH_SUBTITLE 1021

// Skinned message box (206).
#define IDC_BOX_OK 1014                 // "确定", strip PNG 316
#define IDC_BOX_CANCEL 1030             // "取消", strip PNG 316
#define IDC_BOX_CLOSE 1031              // strip PNG 219
#define IDC_BOX_UPPER_LINE 1032
#define IDC_BOX_TITLE 1033
#define IDC_BOX_LOWER_LINE 1035
