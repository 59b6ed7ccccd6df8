// The benchmark without a window to look at: every test once as the Overall bar runs them, the
// observation saved as the save window would save it, and the report or the JSON on stdout.
#pragma once

#include <string>

#include "platform/kernel/win16.h"

struct BatchOptions {
  BOOL batch = FALSE;
  BOOL gdi = FALSE;   // also the detailed GDI test
  BOOL json = FALSE;  // the observation as JSON instead of the text report
  std::string name;   // the system name; the host's name when empty
  std::string statFile = "kestrune.krs";
  std::string report = "kestrune.krt";
};

// Filled from the command line by the program's entry.
extern BatchOptions batchOptions;

// The system name of the command line, host text in UTF-8, as the record keeps it: in the Windows
// character set (its Latin-1 part), at most the field's length. False, with the reason, for text
// the field cannot hold.
bool SystemNameFromHostText(const std::string& utf8, std::string& name, std::string& why);

// A saved observation as JSON: every field of the record under its name, and under "raw" what
// each test of this run measured on the host's clock, never capped or saturated.
struct StatRecord;
std::string ObservationJson(const StatRecord& record);

// The batch run, once no other copy runs; its exit code.
int16_t RunBatch(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine);
