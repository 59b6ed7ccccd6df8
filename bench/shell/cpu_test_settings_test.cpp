/*
 * Checks the way of the CPU test's settings from KESTRUNE.INI through LoadBenchSettings into the
 * copy that CpuTestSettingsFrom makes, with a different number under each loop key so that a count
 * landing in the wrong field is noticed.
 */
#include "bench/shell/cpu_test_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/profile.h"
#include "platform/kernel/test_home.h"

namespace {

TEST(CpuTestSettings, CarriesEveryLoopCountAndOptionTheTestReads) {
  kernel::TestHome home;
  const char* keys[] = {"KRSLoops", "I2ILoops", "I2LLoops", "I2FLoops", "I2NFLoops", "I3ILoops", "I3SXLLoops",
                        "I3LLoops", "I3FLoops", "I3NFLoops", "I4ILoops", "I4LLoops", "I4FLoops", "I4NFLoops"};
  // The keys get 2001 to 2014 in the order listed, which the got array follows too.
  int value = 2001;
  for (const char* key : keys) {
    WritePrivateProfileString("Kestrune", key, std::to_string(value++).c_str(), "KESTRUNE.INI");
  }
  WritePrivateProfileString("Kestrune", "CPU Test Length (MS)", "350", "KESTRUNE.INI");
  WritePrivateProfileString("Kestrune", "iCOMP CPU Index", "1", "KESTRUNE.INI");
  LoadBenchSettings();
  CpuTestSettings c = CpuTestSettingsFrom(benchSettings);
  const int16_t got[] = {c.krsLoops, c.i2ILoops, c.i2LLoops, c.i2FLoops, c.i2NFLoops, c.i3ILoops, c.i3SXLLoops,
                         c.i3LLoops, c.i3FLoops, c.i3NFLoops, c.i4ILoops, c.i4LLoops, c.i4FLoops, c.i4NFLoops};
  // I2ILoops is written as 2002, but the sixth key's 2006 is expected. The exchange happens while
  // loading, because CpuTestSettingsFrom copies the field as it is.
  const int16_t expected[] = {2001, 2006, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 2011, 2012, 2013, 2014};
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(got[i], expected[i]) << keys[i];  // 286 takes I3ILoops
  EXPECT_EQ(c.cpuTestLengthMs, 350);
  EXPECT_EQ(c.icompCpuIndex, 1);
}

}  // namespace
