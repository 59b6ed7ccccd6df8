// DOS paths on the host's files: drive letters (C: is the session's drive folder, D: and on the
// host's further file systems), backslashes or slashes, names found without regard to case.
// A path without a drive or leading backslash is relative to the host's current directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kernel {

// The host path that `dosPath` names. Components that exist are matched case-insensitively;
// the rest are kept as written (so a file can be created). nullopt for an empty path or a
// drive that does not exist. ".." never climbs above a drive's root.
std::optional<std::string> DosPathToHost(std::string_view dosPath);

// The DOS path of a host path that lies on a drive ("C:\WINDOWS\TEMP\X.TMP"), else nullopt.
std::optional<std::string> HostPathToDos(const std::string& hostPath);

// The host path of a profile file name: a bare name lives in the Windows directory.
std::optional<std::string> ProfilePathToHost(std::string_view fileName);

// Finds `name` in the host folder `dir` without regard to ASCII case; the name as stored, or
// nullopt when there is none.
std::optional<std::string> FindNoCase(const std::string& dir, std::string_view name);

}  // namespace kernel
