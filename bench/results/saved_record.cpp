/*
 * Copies the observation and overwrites the fields that belong to the save, leaving the rest as
 * measured.
 */
#include "bench/results/saved_record.h"

#include "platform/kernel/arith16.h"

StatRecord MakeSavedRecord(const StatRecord& observation, const SaveSnapshot& s, const char* systemName,
                           const char* saveDateText) {
  using arith16::Low16;
  StatRecord r = observation;
  // The copy is in no list, so it must not carry the source's link.
  r.link = nullptr;
  r.formatVersion = kStatFormatVersion;
  // A null text is stored as an empty one.
  SetFieldText(r.systemName, systemName ? systemName : "", kSystemNameMaxChars);
  SetFieldText(r.testDate, saveDateText ? saveDateText : "", kTestDateMaxChars);
  r.nativeCpuIndex = Low16(s.nativeCpuIndex);
  r.cpuIndex = Low16(s.cpuIndex);
  r.icompIndex = Low16(s.icompIndex);
  r.videoIndex = Low16(s.videoIndex);
  r.diskIndex = Low16(s.diskIndex);
  r.memoryIndex = Low16(s.memoryIndex);
  r.overallIndex = Low16(s.overallIndex);
  return r;
}
