#include "monitor/log_file.h"

#include <cstdio>
#include <cstring>

#include "monitor/accounting.h"
#include "monitor/monitor_settings.h"
#include "monitor/resources.h"
#include "monitor/sampling.h"
#include "platform/kernel/dos_stdio.h"

namespace {

// The number, then `suffix`, then `width` - n spaces but never more than `most`.
void AppendPadded(std::string& out, int32_t value, const char* suffix, int32_t width, int32_t most) {
  char number[16];
  int n = std::snprintf(number, sizeof number, "%d", static_cast<int>(value));
  out += number;
  out += suffix;
  int32_t spaces = width - n;
  if (spaces > most) spaces = most;
  if (spaces > 0) out.append(static_cast<size_t>(spaces), ' ');
}

void AppendTaskLine(std::string& out, const char* label, const char (&names)[kMaxTaskChanges][9]) {
  bool any = false;
  for (int16_t i = 0; i < kMaxTaskChanges && names[i][0] != '\0'; ++i) {
    out += any ? " " : label;
    out.append(names[i], strnlen(names[i], 9));
    any = true;
  }
  if (any) out += "\n";
}

// Writes `text` at the end of the open log; a write the disk could not take is cut back, so
// that no part of it is left for the next entry to run on from.
bool AppendWhole(DosFile* f, const std::string& text) {
  long end = dos_fseek(f, 0, SEEK_END) == 0 ? dos_ftell(f) : -1;
  if (end < 0) return false;
  bool ok = dos_fwrite(text.data(), 1, text.size(), f) == text.size() && dos_fflush(f) == 0;
  if (!ok) dos_fchsize(f, end);
  return ok;
}

}  // namespace

std::string FormatLogEntry(const char time[9], const int32_t usedAmounts[5]) {
  std::string line(time, strnlen(time, 8));
  line += "  ";
  for (int16_t k = 0; k < kResourceKinds; ++k) {
    AppendPadded(line, resourceSample.kind[k].percentUsed, "%", 3, 3);
    // The String block's used field is the wide one.
    if (k == KindIndex(ResourceKind::String)) {
      AppendPadded(line, usedAmounts[k], "", 10, 7);
    } else {
      AppendPadded(line, usedAmounts[k], "", 8, 5);
    }
  }
  if (monitorSettings.resourceAccounting != 0) {
    line += std::to_string(GdiItemCount());
  } else {
    line += "Off";
  }
  return line;
}

void AppendLogEntry(time_t sampleTime, const int32_t usedAmounts[5]) {
  char time[9];
  FormatTimeOfDay(sampleTime, time);

  if (DosFile* existing = dos_fopen(kLogFileName, "r")) {
    dos_fclose(existing);
  } else if (DosFile* created = dos_fopen(kLogFileName, "w")) {
    bool ok = AppendWhole(created,
                          "Kestrune SRM 3.10 Log File\n\n"
                          "Time      Memory      GDI Heap    User Heap   Menu Heap   String Heap   GDI Acct\n\n");
    // Without its whole header the log is not begun: the next sample tries again.
    if (dos_fclose(created) != 0 || !ok) {
      dos_remove(kLogFileName);
      return;
    }
  }

  DosFile* f = dos_fopen(kLogFileName, "a");
  if (!f) return;
  std::string entry = FormatLogEntry(time, usedAmounts);
  entry += "\n";
  if (monitorSettings.resourceAccounting != 0) {
    AppendTaskLine(entry, "New Tasks: ", taskChanges.started);
    AppendTaskLine(entry, "End Tasks: ", taskChanges.ended);
  }
  AppendWhole(f, entry);
  dos_fclose(f);
}
