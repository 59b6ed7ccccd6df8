// The whole-file write of the codecs and the build-time compilers.
#pragma once

#include <string>
#include <string_view>

namespace pixels {

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so that a reader,
// or a run stopped half way, never sees half a file. False on any failure, with the reason in
// `error`; an existing file is then left as it was and the temporary is removed.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace pixels
