// The way into the shared session for the layer's calls: the current session, its lock held for
// the life of the object.
#pragma once

#include <optional>

#include "platform/kernel/session.h"

namespace kernel::detail {

// False, holding nothing, without a current session or when its lock cannot be had.
class LockedSession {
 public:
  LockedSession() : s_(Current()) {
    if (s_) lock_.emplace(*s_);
  }
  LockedSession(const LockedSession&) = delete;
  LockedSession& operator=(const LockedSession&) = delete;

  explicit operator bool() const { return lock_ && lock_->ok(); }
  Session& operator*() const { return *s_; }
  Session* operator->() const { return s_; }

 private:
  Session* s_;
  std::optional<Locked> lock_;
};

}  // namespace kernel::detail
