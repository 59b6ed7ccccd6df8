// Modules: KERNEL, USER and GDI as libraries, each program as an application module whose
// usage count is its number of live instances. A module handle addresses the module's record
// in the arena, laid out as the in-memory header Windows keeps:
//   00h "NE"   02h usage count   06h next module (0 at the end)   0Ch flags (bit 15: library)
//   26h offset of the resident-name table (length byte, then the name)
// so a walker may read the list through selectors (MAKELP(hModule | 1, 6).Word()).
#pragma once

#include "platform/kernel/selector.h"
#include "platform/kernel/win16.h"

// Address of an exported entry as a far pointer's value (selector in the high word). For
// KERNEL's selector exports ("__F000H", "__C000H") the selector is the low word.
using FARPROC = DWORD;

// By module or file name ("KERNEL", "kestrune.exe", "C:\\X\\USER.EXE"); 0 if none is loaded.
HMODULE GetModuleHandle(LPCSTR moduleName);
// Far-pointer form. With segment 0 the offset is an instance handle: the result is that
// instance's module in the low word and the first module of the system's list in the high
// word. Otherwise the pointer addresses a name in the session, looked up as above.
DWORD GetModuleHandle(FarPtr nameOrInstance);
// Copies the module's file name (a module or instance handle); the length copied, 0 on failure.
int16_t GetModuleFileName(HINSTANCE module, LPSTR buffer, int16_t size);
// Usage count of a module (or of an instance's module); 0 for a bogus handle.
int16_t GetModuleUsage(HINSTANCE module);
// Entries KERNEL exports by name: "__F000H", "__C000H" (ROM selectors) and "LOCALCOUNTFREE"
// (call it with kernel::CallFarProc). 0 for anything else.
FARPROC GetProcAddress(HINSTANCE module, LPCSTR procName);
// Free bytes of the module's default heap in the low word, its size in the high word (0 for
// 64 KB). Takes a module or instance handle; 0 when there is no heap.
DWORD GetHeapSpaces(HMODULE module);

namespace kernel {

// Calls an exported routine the way a far call with DS set would: the routine works on the
// current data segment (kernel::ScopedDS). Returns DX:AX; 0 for something not callable.
DWORD CallFarProc(FARPROC proc);
DWORD CallFarProcWithDS(FARPROC proc, WORD dataSegment);

}  // namespace kernel
