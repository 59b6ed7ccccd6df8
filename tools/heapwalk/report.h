// heapwalk's report: what the session holds, gathered through ToolHelp into a small document
// that prints as text tables or as JSON.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace heapwalk {

struct Value;
using Object = std::vector<std::pair<std::string, Value>>;
using Array = std::vector<Value>;

struct Value {
  std::variant<std::string, int64_t, bool, Object, Array> v;
  Value() : v(int64_t{0}) {}
  Value(const char* s) : v(std::string(s)) {}
  Value(std::string s) : v(std::move(s)) {}
  Value(int64_t n) : v(n) {}
  Value(int n) : v(int64_t{n}) {}
  Value(uint32_t n) : v(int64_t{n}) {}
  Value(uint16_t n) : v(int64_t{n}) {}
  Value(bool b) : v(b) {}
  Value(Object o) : v(std::move(o)) {}
  Value(Array a) : v(std::move(a)) {}
};

// The sections every report has, from the current session: "modules", "tasks",
// "globalBlocks" and "heaps".
Object Collect();

// A further section printed when its option is given (for example "--machine"); the layer
// part that owns the facts provides `produce`. Listed in sections.cpp.
struct Section {
  const char* option;  // "--machine"
  const char* key;     // "machine"
  const char* help;
  Value (*produce)();  // a structured section, or null when `print` writes it
  // A section that prints itself, as text or as one JSON value.
  void (*print)(std::ostream& out, bool json) = nullptr;
};
std::span<const Section> ExtraSections();

std::string ToJson(const Value& v);
// Objects print as "key: value" lines, arrays of flat objects as aligned tables.
std::string ToText(const Object& report);

}  // namespace heapwalk
