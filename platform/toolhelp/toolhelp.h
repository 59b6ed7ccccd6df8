// ToolHelp: walks of the session's global heap, local heaps, modules and tasks. Each call
// checks its structure's dwSize as ToolHelp does and fails (FALSE) when it is wrong.
#pragma once

#include <cstddef>

#include "platform/kernel/win16.h"

inline constexpr WORD GLOBAL_ALL = 0;
inline constexpr WORD GLOBAL_LRU = 1;
inline constexpr WORD GLOBAL_FREE = 2;

inline constexpr WORD GT_UNKNOWN = 0;
inline constexpr WORD GT_DGROUP = 1;
inline constexpr WORD GT_DATA = 2;
inline constexpr WORD GT_CODE = 3;
inline constexpr WORD GT_TASK = 4;
inline constexpr WORD GT_RESOURCE = 5;
inline constexpr WORD GT_MODULE = 6;
inline constexpr WORD GT_FREE = 7;
inline constexpr WORD GT_INTERNAL = 8;
inline constexpr WORD GT_SENTINEL = 9;
inline constexpr WORD GT_BURGERMASTER = 10;

inline constexpr WORD LF_FIXED = 1;
inline constexpr WORD LF_FREE = 2;
inline constexpr WORD LF_MOVEABLE = 4;

inline constexpr WORD LT_NORMAL = 0;
inline constexpr WORD LT_GDI_PEN = 1;
inline constexpr WORD LT_GDI_BRUSH = 2;
inline constexpr WORD LT_GDI_FONT = 3;
inline constexpr WORD LT_GDI_PALETTE = 4;
inline constexpr WORD LT_GDI_BITMAP = 5;
inline constexpr WORD LT_GDI_RGN = 6;
inline constexpr WORD LT_GDI_DC = 7;
inline constexpr WORD LT_GDI_DISABLED_DC = 8;
inline constexpr WORD LT_GDI_METADC = 9;
inline constexpr WORD LT_GDI_METAFILE = 10;
inline constexpr WORD LT_FREE = 0xFF;

inline constexpr WORD NORMAL_HEAP = 0;
inline constexpr WORD USER_HEAP = 1;
inline constexpr WORD GDI_HEAP = 2;

inline constexpr int MAX_MODULE_NAME = 8;
inline constexpr int MAX_PATH = 255;

#pragma pack(push, 1)

struct MEMMANINFO {
  DWORD dwSize;
  DWORD dwLargestFreeBlock;
  DWORD dwMaxPagesAvailable;
  DWORD dwMaxPagesLockable;
  DWORD dwTotalLinearSpace;
  DWORD dwTotalUnlockedPages;
  DWORD dwFreePages;
  DWORD dwTotalPages;
  DWORD dwFreeLinearSpace;
  DWORD dwSwapFilePages;
  WORD wPageSize;
};

struct SYSHEAPINFO {
  DWORD dwSize;
  WORD wUserFreePercent;
  WORD wGDIFreePercent;
  HGLOBAL hUserSegment;
  HGLOBAL hGDISegment;
};

struct GLOBALINFO {
  DWORD dwSize;
  WORD wcItems;
  WORD wcItemsFree;
  WORD wcItemsLRU;
};

struct GLOBALENTRY {
  DWORD dwSize;
  DWORD dwAddress;
  DWORD dwBlockSize;
  HGLOBAL hBlock;
  WORD wcLock;
  WORD wcPageLock;
  WORD wFlags;
  BOOL wHeapPresent;
  HGLOBAL hOwner;
  WORD wType;
  WORD wData;
  DWORD dwNext;
  DWORD dwNextAlt;
};

struct LOCALENTRY {
  DWORD dwSize;
  HLOCAL hHandle;
  WORD wAddress;
  WORD wSize;
  WORD wFlags;
  WORD wcLock;
  WORD wType;
  WORD hHeap;
  WORD wHeapType;
  WORD wNext;
};

struct MODULEENTRY {
  DWORD dwSize;
  char szModule[MAX_MODULE_NAME + 1];
  HMODULE hModule;
  WORD wcUsage;
  char szExePath[MAX_PATH + 1];
  WORD wNext;
};

struct TASKENTRY {
  DWORD dwSize;
  HTASK hTask;
  HTASK hTaskParent;
  HINSTANCE hInst;
  HMODULE hModule;
  WORD wSS;
  WORD wSP;
  WORD wStackTop;
  WORD wStackMinimum;
  WORD wStackBottom;
  WORD wcEvents;
  HGLOBAL hQueue;
  char szModule[MAX_MODULE_NAME + 1];
  WORD wPSPOffset;
  HANDLE hNext;
};

#pragma pack(pop)

static_assert(sizeof(MEMMANINFO) == 42);
static_assert(sizeof(SYSHEAPINFO) == 12);
static_assert(sizeof(GLOBALINFO) == 10);
static_assert(sizeof(GLOBALENTRY) == 36);
static_assert(sizeof(LOCALENTRY) == 22);
static_assert(offsetof(GLOBALENTRY, wHeapPresent) == 20);
static_assert(offsetof(LOCALENTRY, wNext) == 20);

// Memory figures of the arena (pages of 4096 bytes) and the session's configured swap file.
BOOL MemManInfo(MEMMANINFO* info);
// Percent free of USER's and GDI's default heaps and their segments' selectors.
BOOL SystemHeapInfo(SYSHEAPINFO* info);
BOOL GlobalInfo(GLOBALINFO* info);
// Blocks in address order (GLOBAL_ALL); GLOBAL_FREE and GLOBAL_LRU lists are empty.
BOOL GlobalFirst(GLOBALENTRY* entry, WORD flags);
BOOL GlobalNext(GLOBALENTRY* entry, WORD flags);
BOOL GlobalEntryHandle(GLOBALENTRY* entry, HGLOBAL mem);
// Items of the local heap in the block `heap` (a handle or selector), free items included.
BOOL LocalFirst(LOCALENTRY* entry, HGLOBAL heap);
BOOL LocalNext(LOCALENTRY* entry);
BOOL ModuleFirst(MODULEENTRY* entry);
BOOL ModuleNext(MODULEENTRY* entry);
BOOL TaskFirst(TASKENTRY* entry);
BOOL TaskNext(TASKENTRY* entry);
