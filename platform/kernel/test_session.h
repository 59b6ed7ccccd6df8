// Test support: a private session in a private runtime directory, made current, as a
// GoogleTest fixture (the pieces are private_session.h's, shared with benchmarks).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/kernel/private_session.h"
#include "platform/kernel/session.h"

namespace kernel::testing {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(0x0A03); }
  void Open(uint16_t version, uint32_t arena = 2u * 1024 * 1024) {
    session_.reset();
    options_.name = UniqueName("t");  // the other options stay as the test set them
    options_.arenaBytes = arena;
    options_.windowsVersion = version;
    std::string error;
    session_ = Session::Open(options_, &error);
    ASSERT_TRUE(session_) << error;
    Session::MakeCurrent(session_.get());
  }
  void TearDown() override { session_.reset(); }

  RuntimeDir dir_;
  SessionOptions options_;
  std::unique_ptr<Session> session_;
};

// The same with one program started in the session, as a heap walker finds a running program.
class TaskSessionTest : public SessionTest {
 protected:
  TaskSessionTest(std::string module, std::string path) : module_(std::move(module)), path_(std::move(path)) {}
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_TRUE(session_->StartTask(module_, path_, &start_));
  }

  Session::TaskStart start_;

 private:
  std::string module_;
  std::string path_;
};

}  // namespace kernel::testing
