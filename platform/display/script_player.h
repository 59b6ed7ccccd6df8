// Plays a script against the clock: each line turns into the input events a user's hands would
// make, when its time has come.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/display/event.h"
#include "platform/display/script.h"

namespace display {

class ScriptPlayer {
 public:
  ScriptPlayer() = default;
  explicit ScriptPlayer(Script script) : script_(std::move(script)) {}

  // The next line, if it is due at `now`. A `wait` line is consumed here: it starts its wait.
  const ScriptLine* Due(uint64_t now);
  void Pop() { ++next_; }
  // When the current wait ends, if one is running at `now`.
  std::optional<uint64_t> WaitEnds(uint64_t now) const;
  // Every line played and the last wait over.
  bool Exhausted(uint64_t now) const { return next_ >= script_.lines.size() && now >= resumeAt_; }
  const std::string& Name() const { return script_.name; }

 private:
  Script script_;
  size_t next_ = 0;
  uint64_t resumeAt_ = 0;
};

// The events of an input line (not wait, shot) for a pointer now at (px, py), as the hands make
// them: a click moves the pointer first if it is elsewhere, then presses and releases; a double
// click is down, up, double-click, up; a key is down, its character if it types one, up.
std::vector<Event> EventsForLine(const ScriptLine& line, int32_t px, int32_t py);

}  // namespace display
