/*
 * Keeps each module as a 512-byte record in the session's arena, chained from firstModule in the
 * session header through the word at 06h, and answers lookups by walking that chain. Names go
 * through NormaliseModuleName both when a record is made and when one is sought, so a plain
 * comparison finds them. The helpers in kernel::detail take no lock of their own; the public
 * module calls lock the session and then use them. Handles are checked for type and size before a
 * record is read, so one that leads to no module ends as 0.
 */
#include "platform/kernel/module.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/kernel/local_heap.h"
#include "platform/kernel/locked_session.h"
#include "platform/kernel/session.h"

namespace kernel::detail {

namespace {

constexpr uint8_t kGtModule = 6;
constexpr uint32_t kModuleBytes = 512;
// The name table takes a length byte and at most 8 characters, 40h to 48h, so it ends below the
// path at 50h. The path may then have 512 - 80 - 1 = 431 characters and still keep its terminator
// inside the record.
constexpr uint16_t kNameTable = 0x40;
constexpr uint16_t kPathAt = 0x50;
constexpr size_t kMaxPath = kModuleBytes - kPathAt - 1;
constexpr uint16_t kLocalCountFreeEntry = 0x0010;

// Null when the handle does not resolve, or resolves to a block that is not a module record of
// full size; callers that accept handles from programs rely on this check.
uint8_t* ModuleBytes(Session& s, uint16_t hModule) {
  Header& h = HeaderOf(s);
  uint16_t i = Resolve(h, hModule);
  if (i == 0 || h.descriptors[i].type != kGtModule || h.descriptors[i].size < kModuleBytes) return nullptr;
  return BaseOf(s) + h.descriptors[i].base;
}

// Words are stored low byte first, byte by byte, so neither the host's byte order nor alignment
// matters.
void PutWord(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
uint16_t GetWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::string NormaliseModuleName(const char* name) {
  std::string n = name ? name : "";
  size_t slash = n.find_last_of("\\/:");
  if (slash != std::string::npos) n = n.substr(slash + 1);
  size_t dot = n.find('.');
  if (dot != std::string::npos) n = n.substr(0, dot);
  if (n.size() > 8) n.resize(8);
  for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return n;
}

uint16_t ModuleWord(Session& s, uint16_t hModule, uint16_t offset) {
  uint8_t* m = ModuleBytes(s, hModule);
  // The unsigned 2u widens the sum, so offset FFFFh does not wrap round to 1 and pass; the last
  // offset accepted is 510.
  return (m && offset + 2u <= kModuleBytes) ? GetWord(m + offset) : 0;
}

std::string ModuleName(Session& s, uint16_t hModule) {
  uint8_t* m = ModuleBytes(s, hModule);
  if (!m) return {};
  uint16_t table = GetWord(m + 0x26);
  if (table >= kModuleBytes) return {};
  // The stored length is held to 8 and to what is left of the record: with the table at 508, at
  // most 512 - 508 - 1 = 3 characters are read.
  uint8_t len = static_cast<uint8_t>(std::min<uint32_t>({m[table], 8u, kModuleBytes - table - 1u}));
  return std::string(reinterpret_cast<const char*>(m + table + 1), len);
}

// Builds a record and appends it to the list; 0 if the name normalises to nothing or no block can
// be had. A library starts with usage count 1, an application module with 0.
uint16_t CreateModule(Session& s, const char* name, const char* path, bool library, uint16_t dataSegment) {
  std::string n = NormaliseModuleName(name);
  if (n.empty()) return 0;
  uint16_t i = AllocBlock(s, kModuleBytes, kMoveable | kSystemBlock, 0, kGtModule, true);
  if (i == 0) return 0;
  Header& h = HeaderOf(s);
  uint16_t handle = HandleOf(i, true);
  // The record owns itself, so its owner is not the task that happened to load it.
  h.descriptors[i].owner = handle;
  h.descriptors[i].lockCount = 1;  // module records stay put
  uint8_t* m = BaseOf(s) + h.descriptors[i].base;
  m[0] = 'N';
  m[1] = 'E';
  PutWord(m + 0x02, library ? 1 : 0);
  PutWord(m + 0x06, 0);
  PutWord(m + 0x08, dataSegment);
  PutWord(m + 0x0A, kPathAt);
  PutWord(m + 0x0C, library ? 0x8000 : 0);
  PutWord(m + 0x26, kNameTable);
  m[kNameTable] = static_cast<uint8_t>(n.size());
  std::memcpy(m + kNameTable + 1, n.data(), n.size());
  std::string p = path ? path : "";
  if (p.size() > kMaxPath) p.resize(kMaxPath);
  std::memcpy(m + kPathAt, p.c_str(), p.size() + 1);
  // Append to the module list.
  if (h.firstModule == 0) {
    h.firstModule = handle;
  } else {
    uint16_t last = h.firstModule;
    // The guard bounds the walk by the number of descriptors, which a list without a loop cannot
    // exceed.
    for (int guard = 0; guard < kDescriptorCount; ++guard) {
      uint16_t next = ModuleWord(s, last, 0x06);
      if (next == 0) break;
      last = next;
    }
    PutWord(ModuleBytes(s, last) + 0x06, handle);
  }
  return handle;
}

// Takes the record out of the list, then frees its block. The next link is read first, while the
// record still exists: with A, B, C in the list, removing B writes C into A's link.
void UnlinkModule(Session& s, uint16_t hModule) {
  Header& h = HeaderOf(s);
  uint16_t next = ModuleWord(s, hModule, 0x06);
  if (h.firstModule == hModule) {
    h.firstModule = next;
  } else {
    for (uint16_t m = h.firstModule, guard = 0; m != 0 && guard < kDescriptorCount; ++guard) {
      uint16_t after = ModuleWord(s, m, 0x06);
      if (after == hModule) {
        PutWord(ModuleBytes(s, m) + 0x06, next);
        break;
      }
      m = after;
    }
  }
  uint16_t i = Resolve(h, hModule);
  if (i) {
    h.descriptors[i].flags &= static_cast<uint16_t>(~kSystemBlock);
    FreeBlock(s, i);
  }
}

uint16_t FindModule(Session& s, const char* name) {
  std::string n = NormaliseModuleName(name);
  if (n.empty()) return 0;
  Header& h = HeaderOf(s);
  for (uint16_t m = h.firstModule, guard = 0; m != 0 && guard < kDescriptorCount; ++guard) {
    if (ModuleName(s, m) == n) return m;
    m = ModuleWord(s, m, 0x06);
  }
  return 0;
}

// A module handle gives its own module, in the form HandleOfIndex returns, so it can be compared
// with handles kept elsewhere. Another block, such as an instance's data segment, gives its owner,
// provided that owner is a module.
uint16_t ModuleOfInstance(Session& s, uint16_t handle) {
  Header& h = HeaderOf(s);
  uint16_t i = Resolve(h, handle);
  if (i == 0) return 0;
  const Descriptor& d = h.descriptors[i];
  if (d.type == kGtModule) return HandleOfIndex(h, i);
  uint16_t owner = d.owner;
  uint16_t j = Resolve(h, owner);
  if (j && h.descriptors[j].type == kGtModule) return owner;
  return 0;
}

// Default data segment of a module or instance handle.
uint16_t DataSegmentOf(Session& s, uint16_t handle) {
  Header& h = HeaderOf(s);
  uint16_t i = Resolve(h, handle);
  if (i == 0) return 0;
  // A block that is not a module counts as a data segment only if it holds a local heap.
  if (h.descriptors[i].type != kGtModule) return (h.descriptors[i].flags & kHeapPresent) ? SelectorOf(i) : 0;
  uint16_t ds = ModuleWord(s, handle, 0x08);
  if (ds) return ds;
  // An application module's heap is its first live instance's.
  const TaskRecord* first = nullptr;
  for (const TaskRecord& t : h.tasks) {
    // The lowest order wins, so with several instances running the answer does not depend on which
    // task slot each one occupies.
    if (t.hTask && t.hModule == HandleOfIndex(h, i) && (!first || t.order < first->order)) first = &t;
  }
  return first ? first->hInstance : 0;
}

}  // namespace kernel::detail

using namespace kernel;
using namespace kernel::detail;

HMODULE GetModuleHandle(LPCSTR moduleName) {
  if (!moduleName) return 0;
  LockedSession s;
  if (!s) return 0;
  ReapDeadProcesses(*s);
  return FindModule(*s, moduleName);
}

DWORD GetModuleHandle(FarPtr p) {
  Session* s = Session::Current();
  if (!s) return 0;
  // A name is copied out of the session a byte at a time, up to 127 characters, and an unreadable
  // byte before the terminator gives 0. The lock is not taken on this path, as the by-name form
  // called at the end takes it.
  if (p.selector != 0) {
    char name[128] = {};
    for (size_t k = 0; k + 1 < sizeof name; ++k) {
      if (!(p + static_cast<int32_t>(k)).Read(&name[k], 1)) return 0;
      if (name[k] == 0) break;
    }
    return GetModuleHandle(name);
  }
  Locked lock(*s);
  if (!lock.ok()) return 0;
  ReapDeadProcesses(*s);
  // An unknown instance leaves the low word 0, but the high word still gives the start of the
  // list.
  return MAKELONG(ModuleOfInstance(*s, p.offset), HeaderOf(*s).firstModule);
}

int16_t GetModuleFileName(HINSTANCE module, LPSTR buffer, int16_t size) {
  if (!buffer || size <= 0) return 0;
  LockedSession s;
  if (!s) return 0;
  uint16_t m = ModuleOfInstance(*s, module);
  if (m == 0) return 0;
  Header& h = HeaderOf(*s);
  const char* path = reinterpret_cast<const char*>(BaseOf(*s) + h.descriptors[Resolve(h, m)].base + 0x50);
  // Room is kept for the terminator: a buffer of 5 receives 4 characters of a longer path.
  size_t n = std::min<size_t>(strnlen(path, 512 - 0x50 - 1), static_cast<size_t>(size - 1));
  std::memcpy(buffer, path, n);
  buffer[n] = 0;
  return static_cast<int16_t>(n);
}

int16_t GetModuleUsage(HINSTANCE module) {
  LockedSession s;
  if (!s) return 0;
  ReapDeadProcesses(*s);
  uint16_t m = ModuleOfInstance(*s, module);
  return m ? static_cast<int16_t>(ModuleWord(*s, m, 0x02)) : 0;
}

FARPROC GetProcAddress(HINSTANCE module, LPCSTR procName) {
  if (!procName) return 0;
  LockedSession s;
  if (!s) return 0;
  Header& h = HeaderOf(*s);
  // ModuleOfInstance gives 0 for a bogus handle, which would match a kernelModule not yet set; the
  // second test rules that out.
  if (ModuleOfInstance(*s, module) != h.kernelModule || h.kernelModule == 0) return 0;
  std::string name = procName;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name == "__F000H") return MAKELONG(h.romF000, 0);
  if (name == "__C000H") return MAKELONG(h.romC000, 0);
  if (name == "LOCALCOUNTFREE") return MAKELONG(kLocalCountFreeEntry, h.kernelCode);
  return 0;
}

DWORD GetHeapSpaces(HMODULE module) {
  LockedSession s;
  if (!s) return 0;
  uint16_t ds = DataSegmentOf(*s, module);
  uint16_t index = Resolve(HeaderOf(*s), ds);
  uint32_t size = LocalHeapSize(*s, index);
  if (size == 0) return 0;
  // A full 64 KB heap, 10000h, becomes 0 in the high word. It cannot be confused with a missing
  // heap, which has already returned 0 for the whole result.
  return MAKELONG(LocalFreeBytes(*s, index), static_cast<WORD>(size & 0xFFFF));
}

namespace kernel {

DWORD CallFarProc(FARPROC proc) {
  Session* s = Session::Current();
  if (!s) return 0;
  WORD codeSelector = HeaderOf(*s).kernelCode;
  // The ROM selector exports have a high word of 0, so they are turned away here as not callable,
  // even while kernelCode is still 0.
  if (codeSelector == 0 || HIWORD(proc) != codeSelector) return 0;
  switch (LOWORD(proc)) {
    case kLocalCountFreeEntry: return LocalCountFree(CurrentDS());
    default: return 0;
  }
}

DWORD CallFarProcWithDS(FARPROC proc, WORD dataSegment) {
  // The scope covers the call, so CurrentDS inside CallFarProc sees the given segment.
  ScopedDS ds(dataSegment);
  return CallFarProc(proc);
}

}  // namespace kernel
