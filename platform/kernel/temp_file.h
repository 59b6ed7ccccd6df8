// GetTempFileName: names of the form "C:\WINDOWS\TEMP\~PRE1A2B.TMP".
#pragma once

#include "platform/kernel/win16.h"

inline constexpr BYTE TF_FORCEDRIVE = 0x80;

// driveLetter 0 (or a letter without TF_FORCEDRIVE): the layer's TEMP folder on C:; a letter
// with TF_FORCEDRIVE: the root of that drive. The prefix gives up to three characters. With a
// unique number of 0 a free number is chosen and the file is created empty; otherwise the name
// is only built. Returns the number used, or 0 when no file could be created. `tempFileName`
// receives a DOS path of at most 144 characters.
UINT GetTempFileName(BYTE driveLetter, LPCSTR prefix, UINT unique, LPSTR tempFileName);
