// The ids of the window's resources and controls, shared by carvelin.rc and
// the code: two dialog templates, the menu strings, the icon group.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_CARVELIN_DIALOG 102
#define IDS_ADD_FILES 103
#define IDR_MAINFRAME 128

#define IDC_FILE_LIST 1001
#define IDC_DELETE_ALL 1002
#define IDC_CONVERT 1003
#define IDC_DELETE 1004

// The system-menu command of the About item.
#define IDM_ABOUTBOX 0x0010
// The context-menu command that adds files (also Ctrl+O).
#define IDM_ADD_FILES 1010

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
