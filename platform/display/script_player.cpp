/*
 * Paces a parsed script by the caller's clock and turns its lines into input events. Due works
 * through wait and waitfile lines itself by moving resumeAt_, which WaitEnds reports so that the
 * caller knows when to ask again. EventsForLine keeps no state and has to be told where the
 * pointer is.
 */
#include "platform/display/script_player.h"

#include <filesystem>

namespace display {

namespace {
// How often a `waitfile` line looks for its file.
constexpr uint64_t kFilePollMs = 20;
}  // namespace

const ScriptLine* ScriptPlayer::Due(uint64_t now) {
  while (next_ < script_.lines.size()) {
    if (now < resumeAt_) return nullptr;
    const ScriptLine& l = script_.lines[next_];
    if (l.command == ScriptCommand::WaitFile) {
      std::error_code ec;
      // With the error_code overload a failed lookup throws nothing and counts as not there yet,
      // so polling goes on, without a time limit.
      if (!std::filesystem::exists(l.text, ec)) {
        resumeAt_ = now + kFilePollMs;
        return nullptr;
      }
      ++next_;
      continue;
    }
    // The line is handed out without stepping past it, so Due alone never moves beyond it.
    if (l.command != ScriptCommand::Wait) return &l;
    // Counted from the moment the line is reached. "wait 0" lets the next line be looked at in
    // this same call.
    resumeAt_ = now + l.ms;
    ++next_;
  }
  return nullptr;
}

std::optional<uint64_t> ScriptPlayer::WaitEnds(uint64_t now) const {
  if (now < resumeAt_) return resumeAt_;
  return std::nullopt;
}

std::vector<Event> EventsForLine(const ScriptLine& line, int32_t px, int32_t py) {
  std::vector<Event> out;
  auto at = [&](EventType t, Button b = Button::NoButton) {
    Event e;
    e.type = t;
    e.button = b;
    e.x = line.x;
    e.y = line.y;
    out.push_back(e);
  };
  // Sends key down, character, key up, leaving out the parts that are 0: an arrow has no Char, and
  // a character without a virtual key is sent as Char alone.
  auto keys = [&](uint16_t key, uint16_t ch) {
    Event e;
    e.x = px;
    e.y = py;
    if (key != 0) {
      e.type = EventType::KeyDown;
      e.key = key;
      out.push_back(e);
    }
    if (ch != 0) {
      Event c = e;
      c.type = EventType::Char;
      c.key = 0;
      c.ch = ch;
      out.push_back(c);
    }
    if (key != 0) {
      e.type = EventType::KeyUp;
      out.push_back(e);
    }
  };
  switch (line.command) {
    case ScriptCommand::Move: at(EventType::MouseMove); break;
    case ScriptCommand::Click:
    case ScriptCommand::RightClick:
    case ScriptCommand::DoubleClick: {
      Button b = line.command == ScriptCommand::RightClick ? Button::Right : Button::Left;
      // The pointer has to arrive before the button goes down; no move is sent when it is already
      // there.
      if (line.x != px || line.y != py) at(EventType::MouseMove);
      at(EventType::ButtonDown, b);
      at(EventType::ButtonUp, b);
      // The full sequence is down, up, double click, up: DoubleClick takes the place of the second
      // ButtonDown.
      if (line.command == ScriptCommand::DoubleClick) {
        at(EventType::DoubleClick, b);
        at(EventType::ButtonUp, b);
      }
      break;
    }
    case ScriptCommand::Key: keys(line.key, line.ch); break;
    case ScriptCommand::Type:
      for (char c : line.text) {
        // Through unsigned char, so that byte 0xE9 becomes 0x00E9 and not a sign-extended 0xFFE9.
        auto ch = static_cast<uint16_t>(static_cast<unsigned char>(c));
        keys(VirtualKeyForChar(ch), ch);
      }
      break;
    case ScriptCommand::Quit:
      at(EventType::Quit);
      // A quit line has no point of its own, so the 0,0 taken from it is replaced by the pointer's
      // position.
      out.back().x = px;
      out.back().y = py;
      break;
    case ScriptCommand::Wait:
    case ScriptCommand::WaitFile:
    case ScriptCommand::Shot: break;
  }
  return out;
}

}  // namespace display
