/*
 * Looks a drive number up in the machine's table, after asking for the layer configuration, and
 * maps its kind to a Windows constant.
 */
#include "platform/kernel/drive_type.h"

#include "platform/kernel/layer_config.h"
#include "platform/machine/drives.h"

UINT GetDriveType(int16_t drive) {
  kernel::CurrentLayerConfig();
  if (drive < 0 || drive > 25) return 0;
  auto d = machine::DriveByNumber(drive);
  if (!d) return 0;
  switch (d->kind) {
    case machine::DriveKind::Removable: return DRIVE_REMOVABLE;
    case machine::DriveKind::Fixed: return DRIVE_FIXED;
    default: return DRIVE_REMOTE;
  }
}
