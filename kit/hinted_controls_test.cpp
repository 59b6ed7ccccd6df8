#include "kit/hinted_controls.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/test_windows.h"
#include "platform/kernel/resources.h"

using kit_test::WindowTest;

namespace {

const kernel::StringResource kStrings[] = {
    {1230, "System Name"},
    {1249, "File Name"},
    {1297, "A Hint For A Control Of More Than Thirty-Five Characters"},
};
const kernel::ResourceSet kSet{"kit_hinted_controls_test", {}, kStrings};
const kernel::ResourceRegistration kRegistration(kSet);

constexpr RECT kLine{9, 200, 295, 216};

class HintedControlTest : public WindowTest {
 protected:
  // A window beside the main one, as the save and entry windows are: the hints still go to
  // the main window's line.
  void SetUp() override {
    WindowTest::SetUp();
    owner_ = static_cast<kit_test::TOwnerWindow*>(
        app_->MakeWindow(std::make_unique<kit_test::TOwnerWindow>(nullptr, "Owner", 330, 0, 300, 200)));
    ASSERT_NE(owner_, nullptr);
    Pump();
    main_->paints.clear();
  }
  void MoveOver(const TWindow* w, int32_t x = 5, int32_t y = 5) {
    POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    ClientToScreen(w->HWindow, &p);
    MouseTo(p.x, p.y);
  }

  kit_test::TOwnerWindow* owner_ = nullptr;
  char title_[8] = "Title";
  LPCSTR currentHint_ = title_;
};

TEST_F(HintedControlTest, EditAndComboShowTheirHintOnTheMainWindowsLineOnce) {
  auto* edit = owner_->NewChild<THintEdit>(int16_t{231}, "", int16_t{8}, int16_t{8}, int16_t{108}, int16_t{24}, 9u,
                                           FALSE, 1249u, &currentHint_, kLine);
  auto* combo = owner_->NewChild<THintComboBox>(int16_t{236}, int16_t{8}, int16_t{50}, int16_t{150}, int16_t{100},
                                                CBS_DROPDOWNLIST, 0u, 1230u, &currentHint_, kLine);
  Pump();
  main_->paints.clear();
  owner_->paints.clear();
  EXPECT_EQ(edit->controlId, 231);
  EXPECT_EQ(combo->controlId, 236);

  MoveOver(edit);
  EXPECT_STREQ(currentHint_, "File Name");
  MoveOver(edit, 6, 6);
  ASSERT_EQ(main_->paints.size(), 1u);
  EXPECT_EQ(main_->paints[0], kLine);
  MoveOver(combo);
  MoveOver(combo, 7, 7);  // already shown: no second repaint
  EXPECT_EQ(currentHint_, combo->hintText);
  EXPECT_EQ(main_->paints.size(), 2u);
  EXPECT_TRUE(owner_->paints.empty());  // the parent's own line is not the one

  // The controls still behave as controls underneath: the edit takes typing to its limit.
  SetFocus(edit->HWindow);
  for (char c : std::string("ABCDEFGHIJ")) SendMessage(edit->HWindow, WM_CHAR, static_cast<WPARAM>(c), 1);
  char text[16];
  edit->GetText(text, sizeof text);
  EXPECT_STREQ(text, "ABCDEFGH");  // a length of 9 holds eight characters and the zero
}

TEST_F(HintedControlTest, HintsAreCutToThirtyFiveCharacters) {
  auto* edit = owner_->NewChild<THintEdit>(int16_t{237}, "", int16_t{8}, int16_t{8}, int16_t{108}, int16_t{24}, 9u,
                                           FALSE, 1297u, &currentHint_, kLine);
  EXPECT_EQ(std::string(edit->hintText),
            std::string("A Hint For A Control Of More Than Thirty-Five Characters").substr(0, 35));
}

}  // namespace
