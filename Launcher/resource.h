// Resource ids of the launcher: dialog templates, controls, pictures and strings. Read by
// the C++ sources and by ZeltAU.rc, so only preprocessor definitions belong here.
#pragma once

#define IDD_ZELTAU_DIALOG 102
#define IDR_MAINFRAME 128
#define IDD_ERROR_DIALOG 136
#define IDB_BACKGROUND 150

// Main window controls (IDOK 1 is Start, IDCANCEL 2 is Cancel).
#define IDC_FILE_PROGRESS 1002
#define IDC_TOTAL_PROGRESS 1026
#define IDC_SIZE_LABEL 1028
#define IDC_STATUS 1030
#define IDC_SPEED_LABEL 1031

// Error dialog controls.
#define IDC_ERROR_CODE 1017
#define IDC_ERROR_SUMMARY 1018
#define IDC_ERROR_DETAIL 1019

// Strings.
#define IDS_SOCKET_FAILED 103
#define IDS_PROTOCOL_NUMBER 104
#define IDS_SERVER_DOWN 111
#define IDS_SERVER_DOWN_NO_ACCESS 112
#define IDS_SERVER_ACCESSED 113
#define IDS_RETRIEVING 114
#define IDS_LATEST_INSTALLED 115
#define IDS_DOWNLOAD_FAILED 118
#define IDS_DOWNLOAD_FAILED_DETAIL 119
#define IDS_FOLDER_CREATE_FAILED 120
#define IDS_FOLDER_CREATE_FAILED_DETAIL 121
#define IDS_FILE_DELETE_FAILED 122
#define IDS_FILE_READ_ONLY_DETAIL 123
#define IDS_FILE_DELETE_FAILED_DETAIL 124
#define IDS_FOLDER_DELETE_FAILED 125
#define IDS_FOLDER_NOT_EMPTY_DETAIL 126
#define IDS_FOLDER_DELETE_FAILED_DETAIL 127
#define IDS_UNPACK_FAILED 128
#define IDS_ARCHIVE_NAME_DETAIL 129
#define IDS_ARCHIVE_OPEN_DETAIL 130
#define IDS_UNPACK_FAILED_DETAIL 131
#define IDS_GAME_START_FAILED 132
#define IDS_CREATE_PROCESS_DETAIL 141
#define IDS_COMPLETED 142
#define IDS_TERMINATING 143
#define IDS_FOLDER_CREATED 144
#define IDS_FAILED 145
#define IDS_FILE_DELETED 146
#define IDS_FOLDER_DELETED 147
#define IDS_UNPACKING 149
#define IDS_UPDATE_COMPLETED 151
#define IDS_FINISH 155
#define IDS_NOTICE 156
#define IDS_READ_ONLY_TARGET 164
#define IDS_WRITE_ERROR 165
// The launcher's own additions: the signature check of a downloaded program, the start of
// that program, and a launcher file without its version block.
#define IDS_UNTRUSTED_PROGRAM_DETAIL 170
#define IDS_PROGRAM_START_FAILED 171
#define IDS_NO_VERSION 172
#define IDS_NO_VERSION_DETAIL 173
