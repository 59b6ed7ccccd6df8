// The drive letters of the virtual PC, mapped to the host's real file systems. C: is the
// session's drive folder (holding the Windows directory); further block-device and network file
// systems become D:, E:, ... in mount order. Pseudo file systems are not drives, and A: and B:
// (floppies) do not exist.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace machine {

enum class DriveKind : uint8_t { Fixed, Removable, Remote, CdRom };

struct Drive {
  int number = 0;  // 0 = A:
  DriveKind kind = DriveKind::Fixed;
  std::string root;    // host folder that is the drive's root
  std::string fsType;  // as the host names it (ext4, nfs4, iso9660, ...)
};

// The current table; rebuilt when the host's mounts change (cheap to call: one poll).
std::vector<Drive> CurrentDrives();
std::optional<Drive> DriveByNumber(int number);  // 0 = A:

// Builds a table from the text of /proc/self/mountinfo. `cRoot` is the folder shown as C: and
// `cDevice` the "major:minor" of its file system (so that file system is not listed again).
// `removable` tells whether a block device ("major:minor") holds removable media.
using RemovableProbe = bool (*)(std::string_view majorMinor);
std::vector<Drive> BuildDriveTable(std::string_view mountinfo, const std::string& cRoot, std::string_view cDevice,
                                   RemovableProbe removable);

}  // namespace machine
