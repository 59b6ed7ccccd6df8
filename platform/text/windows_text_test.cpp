/*
 * Pins down both directions of the text conversion. A table drives UTF-8 decoding through
 * accepted, unsupported and malformed input, and a second test sends every permitted byte to UTF-8
 * and back.
 */
#include "platform/text/windows_text.h"

#include <gtest/gtest.h>

namespace {

// `malformed` and `codePoint` are compared only for refused rows. The text is passed as a C
// string, so a row with an embedded NUL would be tested only up to it.
struct Case {
  const char* utf8;
  const char* windows;  // null: refused
  bool malformed;
  uint32_t codePoint;
};

TEST(WindowsText, FromUtf8) {
  // clang-format off
  const Case cases[] = {
      {"", "", false, 0},
      {"Bench B\xC3\xB6x", "Bench B\xF6x", false, 0},
      {"\xC2\xA0\xC3\xBF~ ", "\xA0\xFF~ ", false, 0},
      {"caf\xC3\xA9\x09", nullptr, false, 0x09},           // a control character
      {"\x7F", nullptr, false, 0x7F},
      {"\xC2\x80", nullptr, false, 0x80},                  // C1 controls are not text
      {"\xE2\x82\xAC", nullptr, false, 0x20AC},            // the euro sign lies outside Latin-1
      {"\xF0\x9F\x98\x80", nullptr, false, 0x1F600},
      {"\xC3", nullptr, true, 0},                          // cut short
      {"\xC3(", nullptr, true, 0},                         // a bad continuation
      {"\xFF", nullptr, true, 0},
      {"\xC1\x81", nullptr, true, 0},                      // "A" in two bytes: overlong
      {"\xE0\x83\xA9", nullptr, true, 0},                  // an overlong e-acute
      {"\xED\xA0\x80", nullptr, true, 0},                  // a surrogate
      {"\xF4\x90\x80\x80", nullptr, true, 0},              // beyond U+10FFFF
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string out;
    wintext::Unconvertible why;
    const bool ok = wintext::WindowsFromUtf8(c.utf8, out, why);
    EXPECT_EQ(ok, c.windows != nullptr) << c.utf8;
    if (ok) {
      EXPECT_EQ(out, c.windows);
    } else {
      // Both fields are checked, so a malformed row must also leave the code point at 0. `out` is
      // not compared here, as a refusal may leave a converted prefix in it.
      EXPECT_EQ(why.malformed, c.malformed) << c.utf8;
      EXPECT_EQ(why.codePoint, c.codePoint) << c.utf8;
    }
  }
  wintext::Unconvertible euro{false, 0x20AC};
  EXPECT_EQ(euro.Name(), "U+20AC");
}

TEST(WindowsText, ToUtf8AndBack) {
  std::string all;
  // Gathers 95 characters from 20h-7Eh and 96 from A0h-FFh, 191 in all.
  for (int c = 0x20; c <= 0xFF; ++c)
    if (c < 0x7F || c >= 0xA0) all += static_cast<char>(c);
  const std::string utf8 = wintext::Utf8FromWindows(all);
  EXPECT_EQ(utf8.substr(0, 3), " !\"");
  EXPECT_EQ(wintext::Utf8FromWindows("\xE9"), "\xC3\xA9");
  std::string back;
  wintext::Unconvertible why;
  ASSERT_TRUE(wintext::WindowsFromUtf8(utf8, back, why));
  EXPECT_EQ(back, all);
}

}  // namespace
