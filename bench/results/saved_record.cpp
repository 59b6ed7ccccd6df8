#include "bench/results/saved_record.h"

#include <cstdio>
#include <string>

#include "platform/kernel/arith16.h"

void MakeSaveDateText(const std::tm& local, BOOL dayFirst, char (&text)[12]) {
  const int first = dayFirst ? local.tm_mday : local.tm_mon + 1;
  const int second = dayFirst ? local.tm_mon + 1 : local.tm_mday;
  std::snprintf(text, sizeof text, "%d/%d/%d", first, second, local.tm_year);
}

void MakeSaveTimeText(const std::tm& local, char (&text)[9]) {
  const unsigned h = static_cast<unsigned>(local.tm_hour) % 24, m = static_cast<unsigned>(local.tm_min) % 60,
                 s = static_cast<unsigned>(local.tm_sec) % 62;
  text[0] = static_cast<char>('0' + h / 10), text[1] = static_cast<char>('0' + h % 10), text[2] = ':';
  text[3] = static_cast<char>('0' + m / 10), text[4] = static_cast<char>('0' + m % 10), text[5] = ':';
  text[6] = static_cast<char>('0' + s / 10), text[7] = static_cast<char>('0' + s % 10), text[8] = '\0';
}

StatRecord MakeSavedRecord(const StatRecord& observation, const SaveSnapshot& s, const char* systemName,
                           const char* saveDateText) {
  using arith16::Low16;
  StatRecord r = observation;
  r.link = nullptr;
  r.formatVersion = kStatFormatVersion;
  SetFieldText(r.systemName, systemName ? systemName : "", kSystemNameMaxChars);
  std::string date = saveDateText ? saveDateText : "";
  if (date.size() > kTestDateMaxChars) {
    const size_t slash = date.rfind('/');
    if (slash != std::string::npos && date.size() - slash - 1 > 2) date.erase(slash + 1, date.size() - slash - 3);
  }
  SetFieldText(r.testDate, date, kTestDateMaxChars);
  r.nativeCpuIndex = Low16(s.nativeCpuIndex);
  r.cpuIndex = Low16(s.cpuIndex);
  r.icompIndex = Low16(s.icompIndex);
  r.videoIndex = Low16(s.videoIndex);
  r.diskIndex = Low16(s.diskIndex);
  r.memoryIndex = Low16(s.memoryIndex);
  r.overallIndex = Low16(s.overallIndex);
  return r;
}
