// Resource and control identifiers of the demo, shared by the .rc file and
// the code.  Control IDs start well above IDOK, which the dialog manager
// sends to the window for Enter in a box that does not take it.
#pragma once

#define IDI_TARNWICK 1
#define IDM_MAIN 100
#define IDA_MAIN 101

// Menu commands.
#define IDM_OPEN_NEW_FILE 200
#define IDM_EXIT 201
#define IDM_ABOUT 202

// Controls of Form1.
#define IDC_TEXT1 1001
#define IDC_TEXT2 1002
#define IDC_TEXT3 1003
#define IDC_TEXT4 1004
#define IDC_COMMAND10 1010
#define IDC_COMMAND11 1011
#define IDC_COMMAND1 1012
#define IDC_COMMAND4 1013
#define IDC_CHECK10 1020
#define IDC_CHECK11 1021
#define IDC_LABEL1 1030
#define IDC_LABEL2 1031
