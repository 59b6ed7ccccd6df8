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

void WriteTaskLine(DosFile* f, const char* label, const char (&names)[kMaxTaskChanges][9]) {
  bool any = false;
  for (int16_t i = 0; i < kMaxTaskChanges && names[i][0] != '\0'; ++i) {
    dos_fputs(any ? " " : label, f);
    dos_fwrite(names[i], 1, strnlen(names[i], 9), f);
    any = true;
  }
  if (any) dos_fputs("\n", f);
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
    dos_fputs("Kestrune SRM 3.10 Log File\n\n", created);
    dos_fputs("Time      Memory      GDI Heap    User Heap   Menu Heap   String Heap   GDI Acct\n\n", created);
    dos_fclose(created);
  }

  DosFile* f = dos_fopen(kLogFileName, "a");
  if (!f) return;
  std::string line = FormatLogEntry(time, usedAmounts);
  line += "\n";
  dos_fputs(line.c_str(), f);
  if (monitorSettings.resourceAccounting != 0) {
    WriteTaskLine(f, "New Tasks: ", taskChanges.started);
    WriteTaskLine(f, "End Tasks: ", taskChanges.ended);
  }
  dos_fclose(f);
}
