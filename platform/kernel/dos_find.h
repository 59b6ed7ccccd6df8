// Directory listings with DOS wildcards, as DOS's find-first/find-next and a list box's
// directory fill give them: names that fit 8.3 only, in upper case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kernel {

struct DosDirEntry {
  std::string name;  // "KESTRUNE.KRS"
  bool directory = false;
};

// `pattern` is a DOS path whose last part may hold * and ? ("*.krs", "C:\WINDOWS\*.INI").
// Host names that are no valid 8.3 name are left out. Sorted by name.
std::vector<DosDirEntry> ListDosDirectory(std::string_view pattern, bool includeDirectories = false);

// Whether `name` is a valid 8.3 name, and whether it matches an 8.3 wildcard pattern.
bool IsDosName(std::string_view name);
bool MatchesDosPattern(std::string_view name, std::string_view pattern);

}  // namespace kernel
