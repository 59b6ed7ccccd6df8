// Every field of the observation record under its name in the record layout, written out for
// people and other programs: a JSON object, or a CSV row (a field of several elements takes a
// column each, "driveNames[0]" ...). The link, which means nothing on disk, is left out.
#pragma once

#include <cstdio>
#include <string>

#include "bench/results/stat_record.h"

std::string StatRecordJson(const StatRecord& record);
std::string StatRecordCsvHeader();
std::string StatRecordCsvRow(const StatRecord& record);

// JSON string literal of `text`: quotes, backslashes and control characters escaped, bytes
// above 127 read as Latin-1.
std::string JsonString(std::string_view text);

enum class ExportFormat { Csv, Json };

// Every record of the stat file `dosPath`, decoded, to `out`: a header row and a row a record,
// or a JSON array. A damaged file (a part-record at its end, a record of no readable format)
// has its sound records written, then the damage told on `err`: exit code 1; 0 when all went.
int ExportStatFile(const char* dosPath, ExportFormat format, std::FILE* out, std::FILE* err);
