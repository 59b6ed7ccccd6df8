// Test support: a private session whose windows show on a fresh 640 x 480 headless screen, as a
// GoogleTest fixture; every window and class is forgotten at the end.
#pragma once

#include <gtest/gtest.h>

#include "platform/display/headless.h"
#include "platform/kernel/test_session.h"
#include "platform/user/test_screen.h"
#include "platform/user/user_layer.h"

namespace user::testing {

class ScreenTest : public kernel::testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    screen_ = InstallHeadlessScreen(640, 480);
  }
  void TearDown() override {
    user::ResetForTesting();
    SessionTest::TearDown();
  }

  display::HeadlessDisplay* screen_ = nullptr;
};

}  // namespace user::testing
