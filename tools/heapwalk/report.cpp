/*
 * Gathers the state of the current session into a tree of values and prints that tree as JSON or
 * as text. Collect walks the modules and tasks first, because the names they record are then used
 * to label the owners of the global blocks. The system heaps and the free space follow. AppendJson
 * descends the tree recursively, while ToText lays arrays out as tables and falls back on JSON for
 * values nested inside a cell.
 */
#include "tools/heapwalk/report.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/kernel/global_heap.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/module.h"
#include "platform/kernel/system_heaps.h"
#include "platform/toolhelp/toolhelp.h"

namespace heapwalk {

namespace {

// The type number is the index into the list, so the order of the names is fixed. Numbers past the
// end give "?".
const char* TypeName(WORD type) {
  static const char* const names[] = {"unknown", "dgroup", "data",     "code",     "task",        "resource",
                                      "module",  "free",   "internal", "sentinel", "burgermaster"};
  return type < std::size(names) ? names[type] : "?";
}

std::string Hex(WORD w) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", w);
  return buf;
}

// Filled by Modules and Tasks and read by GlobalBlocks. Owner tries modules before tasks; an
// unknown handle is shown in hex and zero as "-".
struct Names {
  std::map<WORD, std::string> modules;  // module handle -> name
  std::map<WORD, std::string> tasks;    // task handle -> its module's name
  std::string Owner(WORD h) const {
    if (auto it = modules.find(h); it != modules.end()) return it->second;
    if (auto it = tasks.find(h); it != tasks.end()) return it->second + " (task)";
    return h ? Hex(h) : "-";
  }
};

Value Modules(Names& names) {
  Array rows;
  MODULEENTRY me{};
  // The ToolHelp calls check dwSize to see which structure they were given, so it must be set
  // before the first call. The other walks here do the same.
  me.dwSize = sizeof me;
  for (BOOL ok = ModuleFirst(&me); ok; ok = ModuleNext(&me)) {
    const WORD handle = me.hModule;  // the entry is packed: copy before taking references
    const WORD usage = me.wcUsage;
    names.modules[handle] = me.szModule;
    // The module handle serves as a selector: the word at offset 0Ch of the module's segment holds
    // its flags, and the top bit marks a library.
    bool library = (MAKELP(handle, 0x0C).Word() & 0x8000) != 0;
    rows.push_back(Object{{"name", me.szModule},
                          {"handle", Hex(handle)},
                          {"usage", usage},
                          {"library", library},
                          {"file", me.szExePath}});
  }
  return rows;
}

Value Tasks(Names& names) {
  Array rows;
  TASKENTRY te{};
  te.dwSize = sizeof te;
  for (BOOL ok = TaskFirst(&te); ok; ok = TaskNext(&te)) {
    const WORD task = te.hTask;
    names.tasks[task] = te.szModule;
    rows.push_back(Object{{"task", Hex(te.hTask)}, {"module", te.szModule}, {"instance", Hex(te.hInst)}});
  }
  return rows;
}

Value GlobalBlocks(const Names& names) {
  Array rows;
  GLOBALENTRY ge{};
  ge.dwSize = sizeof ge;
  for (BOOL ok = GlobalFirst(&ge, GLOBAL_ALL); ok; ok = GlobalNext(&ge, GLOBAL_ALL)) {
    // clang-format off
    rows.push_back(Object{{"handle", Hex(ge.hBlock)}, {"size", ge.dwBlockSize}, {"owner", names.Owner(ge.hOwner)},
                          {"type", TypeName(ge.wType)}, {"heap", ge.wHeapPresent != 0}, {"locks", ge.wcLock}});
    // clang-format on
  }
  return rows;
}

Value Heap(const char* name, WORD selector) {
  GLOBALENTRY ge{};
  ge.dwSize = sizeof ge;
  if (selector == 0 || !GlobalEntryHandle(&ge, selector)) {
    // An absent heap gets the same keys as a present one, with zeros, so the rows of the table and
    // the JSON keep one shape.
    return Object{{"heap", name}, {"present", false}, {"size", 0}, {"free", 0}, {"percentUsed", 0}, {"items", 0}};
  }
  // A local heap is addressed by 16-bit offsets, so no more than 64K of the block can belong to
  // it, however large the block is.
  int64_t size = std::min<int64_t>(ge.dwBlockSize, 65536);
  int64_t free = kernel::LocalCountFree(selector);
  int64_t items = 0;
  LOCALENTRY le{};
  le.dwSize = sizeof le;
  for (BOOL ok = LocalFirst(&le, selector); ok; ok = LocalNext(&le)) items += (le.wFlags != LF_FREE) ? 1 : 0;
  // The division rounds the free share down, so the used share rounds up: 10000 free of 40000
  // gives 75, but 100 free of 40000 gives 100. A size of zero gives 0 and avoids dividing by it.
  int64_t percent = size ? 100 - free * 100 / size : 0;
  return Object{{"heap", name}, {"present", true},        {"size", size},
                {"free", free}, {"percentUsed", percent}, {"items", items}};
}

void AppendJson(std::string& out, const Value& v);

void AppendString(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

// Writes the one alternative the value holds, calling itself for members and elements. Objects
// keep the order in which they were built, and repeated keys are not merged.
void AppendJson(std::string& out, const Value& v) {
  if (auto* s = std::get_if<std::string>(&v.v)) {
    AppendString(out, *s);
  } else if (auto* n = std::get_if<int64_t>(&v.v)) {
    out += std::to_string(*n);
  } else if (auto* b = std::get_if<bool>(&v.v)) {
    out += *b ? "true" : "false";
  } else if (auto* o = std::get_if<Object>(&v.v)) {
    out += '{';
    for (size_t i = 0; i < o->size(); ++i) {
      if (i) out += ',';
      AppendString(out, (*o)[i].first);
      out += ':';
      AppendJson(out, (*o)[i].second);
    }
    out += '}';
  } else if (auto* a = std::get_if<Array>(&v.v)) {
    out += '[';
    for (size_t i = 0; i < a->size(); ++i) {
      if (i) out += ',';
      AppendJson(out, (*a)[i]);
    }
    out += ']';
  }
}

std::string Scalar(const Value& v) {
  if (auto* s = std::get_if<std::string>(&v.v)) return *s;
  if (auto* n = std::get_if<int64_t>(&v.v)) return std::to_string(*n);
  if (auto* b = std::get_if<bool>(&v.v)) return *b ? "yes" : "no";
  return ToJson(v);
}

// The columns are the union of the keys of all rows, in the order first met, so rows need not have
// the same keys; a missing one leaves its cell blank. A row that is not an object puts its value
// in the first column, if there is one.
void AppendTable(std::string& out, const Array& rows) {
  std::vector<std::string> keys;
  for (const Value& r : rows) {
    if (auto* o = std::get_if<Object>(&r.v)) {
      for (const auto& [k, _] : *o) {
        if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
      }
    }
  }
  std::vector<std::vector<std::string>> cells;
  cells.push_back(keys);
  for (const Value& r : rows) {
    std::vector<std::string> line(keys.size());
    if (auto* o = std::get_if<Object>(&r.v)) {
      // The search always succeeds, since the keys were collected from these same rows.
      for (const auto& [k, val] : *o) line[std::find(keys.begin(), keys.end(), k) - keys.begin()] = Scalar(val);
    } else {
      line.assign(keys.size(), "");
      if (!line.empty()) line[0] = Scalar(r);
    }
    cells.push_back(line);
  }
  // The header line is among the cells, so a column is at least as wide as its title.
  std::vector<size_t> width(keys.size(), 0);
  for (const auto& line : cells) {
    for (size_t i = 0; i < line.size(); ++i) width[i] = std::max(width[i], line[i].size());
  }
  for (const auto& line : cells) {
    std::string text = "  ";
    for (size_t i = 0; i < line.size(); ++i) {
      text += line[i];
      // Pads to the column width plus two: "USER" in a column 6 wide gets 6 - 4 + 2 = 4 spaces.
      // The last column is left unpadded, so that lines do not end in filler.
      if (i + 1 < line.size()) text += std::string(width[i] - line[i].size() + 2, ' ');
    }
    out += text + "\n";
  }
}

}  // namespace

Object Collect() {
  // Shared by the three walks below; moving GlobalBlocks ahead of the others would leave owners as
  // bare hex numbers.
  Names names;
  Object report;
  report.emplace_back("modules", Modules(names));
  report.emplace_back("tasks", Tasks(names));
  report.emplace_back("globalBlocks", GlobalBlocks(names));
  kernel::SystemHeapSelectors heaps = kernel::SystemHeaps();
  report.emplace_back("heaps", Array{Heap("USER", heaps.user), Heap("GDI", heaps.gdi), Heap("Menu", heaps.menu),
                                     Heap("String", heaps.string)});
  report.emplace_back("freeSpace", Object{{"bytes", static_cast<int64_t>(GetFreeSpace(0))}});
  return report;
}

std::string ToJson(const Value& v) {
  std::string out;
  AppendJson(out, v);
  return out;
}

// Prints each entry as a heading, its body and a blank line. An empty array shows "(none)",
// because it has no rows to take column titles from.
std::string ToText(const Object& report) {
  std::string out;
  for (const auto& [key, value] : report) {
    out += key + ":\n";
    if (auto* a = std::get_if<Array>(&value.v)) {
      if (a->empty()) out += "  (none)\n";
      else AppendTable(out, *a);
    } else if (auto* o = std::get_if<Object>(&value.v)) {
      for (const auto& [k, val] : *o) out += "  " + k + ": " + Scalar(val) + "\n";
    } else {
      out += "  " + Scalar(value) + "\n";
    }
    out += "\n";
  }
  return out;
}

}  // namespace heapwalk
