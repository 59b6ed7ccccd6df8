/*
 * Checks the 16-bit and 32-bit helpers at the edges where a value wraps, is clamped or meets a
 * divisor guard.
 */
#include "platform/kernel/arith16.h"

#include <gtest/gtest.h>

using namespace arith16;

TEST(Arith16, Low16KeepsLowBitsAsSigned) {
  struct Case {
    int32_t in;
    // 100000 - 65536 leaves 34464, which reads as 34464 - 65536 = -31072 when signed.
    int16_t out;
  } cases[] = {{0, 0}, {32767, 32767}, {32768, -32768}, {65535, -1}, {65536, 0}, {-1, -1}, {100000, -31072}};
  for (auto c : cases) EXPECT_EQ(Low16(c.in), c.out) << c.in;
}

TEST(Arith16, SaturateClampsInsteadOfWrapping) {
  EXPECT_EQ(Saturate16(40000), 32767);
  EXPECT_EQ(Saturate16(-40000), -32768);
  EXPECT_EQ(Saturate16(1234), 1234);
  EXPECT_EQ(Saturate32(int64_t{1} << 40), INT32_MAX);
}

TEST(Arith16, DivisionTruncatesAndGuardsZero) {
  EXPECT_EQ(Div32(-7, 2), -3);
  EXPECT_EQ(Div32(7, 0, 99), 99);
  // The true quotient, 2147483648, is one too large for 32 bits, so Div32 clamps it where Div16
  // wraps.
  EXPECT_EQ(Div32(INT32_MIN, -1), INT32_MAX);
  EXPECT_EQ(Div16(-7, 2), -3);
  EXPECT_EQ(Div16(-32768, -1), -32768);  // a 16-bit store of +32768 wraps, as IDIV's quotient would
  EXPECT_EQ(Div16(5, 0), 0);
}
