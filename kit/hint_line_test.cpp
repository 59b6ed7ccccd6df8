/*
 * Tests hint loading against a small string table registered for this program, and the hint
 * pointer against plain local buffers, with no window needed.
 */
#include "kit/hint_line.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/resources.h"

namespace {

const kernel::StringResource kStrings[] = {
    {1201, "Help"},
    {1202, "An Exceedingly Long Hint Text For A Button"},  // 42 characters
    {1203, "Exactly Thirty-Five Characters Long"},
};
const kernel::ResourceSet kSet{"kit_hint_test", {}, kStrings};
const kernel::ResourceRegistration kRegistration(kSet);

TEST(HintText, LoadedWithItsFirstThirtyFiveCharacters) {
  HintText hint;
  LoadHintText(1201, hint);
  EXPECT_STREQ(hint, "Help");
  LoadHintText(1202, hint);
  // The limit of 36 includes the terminating zero, which leaves 35 characters.
  EXPECT_EQ(std::string(hint), std::string("An Exceedingly Long Hint Text For A Button").substr(0, 35));
  LoadHintText(1203, hint);
  EXPECT_STREQ(hint, "Exactly Thirty-Five Characters Long");
  // No string has this number; the buffer still holds the previous hint, so an empty result shows
  // that it was cleared.
  LoadHintText(9999, hint);
  EXPECT_STREQ(hint, "");
}

TEST(HintLine, PointerIsSetOnceAndNullTargetsChangeNothing) {
  HintText mine = "Mine", other = "Other";
  LPCSTR currentHint = "title";
  EXPECT_TRUE(PointHintAt(&currentHint, mine));
  // Compares addresses, not text: the pointer must refer to the control's own buffer.
  EXPECT_EQ(currentHint, mine);
  EXPECT_FALSE(PointHintAt(&currentHint, mine));  // a further move over the same control
  EXPECT_TRUE(PointHintAt(&currentHint, other));
  EXPECT_EQ(currentHint, other);
  EXPECT_FALSE(PointHintAt(nullptr, mine));
}

}  // namespace
