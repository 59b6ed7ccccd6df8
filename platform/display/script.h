// Input scripts: one event a line, for unattended runs and tests.
//   wait MS | move X Y | click X Y | rclick X Y | dblclick X Y | key NAME | type TEXT
//   shot FILE.png | waitfile FILE | quit
// `waitfile` holds the script until FILE exists, so that another process can say when to go on.
// Blank lines and lines starting with '#' are ignored; coordinates are on the virtual screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace display {

enum class ScriptCommand : uint8_t { Wait, Move, Click, RightClick, DoubleClick, Key, Type, Shot, Quit, WaitFile };

struct ScriptLine {
  ScriptCommand command = ScriptCommand::Wait;
  int32_t line = 0;  // in the file, from 1
  uint32_t ms = 0;   // wait
  int32_t x = 0;     // move, click, rclick, dblclick
  int32_t y = 0;
  uint16_t key = 0;  // key: virtual-key code
  uint16_t ch = 0;   // key: the character the key types, or 0
  std::string text;  // type: characters in the Windows character set; shot, waitfile: the file
};

struct Script {
  std::string name;  // the file, for messages
  std::vector<ScriptLine> lines;
};

inline constexpr uint32_t kMaxScriptWaitMs = 24u * 60 * 60 * 1000;

// Parses script text. Returns an empty string, or "NAME:LINE: what is wrong" for the first bad
// line; `out` is complete only on success.
std::string ParseScript(std::string_view text, std::string_view name, Script& out);

// Reads and parses a script file.
std::string LoadScript(const std::string& path, Script& out);

// Every point of the script on a width x height screen, or a message naming the line.
std::string CheckScriptFits(const Script& script, int32_t width, int32_t height);

// A key name of the script (Enter, F5, PageUp, a, 7, ...; any case). False if unknown.
bool KeyFromName(std::string_view name, uint16_t& key, uint16_t& ch);

}  // namespace display
