// Private profile files (Windows' INI files).
#pragma once

#include "platform/kernel/win16.h"

// Reads and writes single entries of INI files, found by section, key and file name, with 16-bit
// buffer sizes and integer defaults.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue, LPCSTR fileName);
int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int16_t size,
                                LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
