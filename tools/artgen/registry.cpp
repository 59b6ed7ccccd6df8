/*
 * Keeps the draw functions keyed by program bit and picture name, so that one name can have a
 * different drawing in each program.
 */
#include "tools/artgen/art.h"

namespace artgen {

void Registry::Add(uint8_t programs, const std::string& name, Draw draw) {
  // A kBoth picture is stored under two keys; adding a key again replaces its drawing.
  for (uint8_t p : {kBench, kMonitor})
    if (programs & p) draws_[{p, name}] = draw;
}

const Draw* Registry::Find(Program program, const std::string& name) const {
  auto it = draws_.find({static_cast<uint8_t>(program), name});
  return it == draws_.end() ? nullptr : &it->second;
}

size_t Registry::CountFor(Program program) const {
  size_t n = 0;
  for (const auto& [key, draw] : draws_) n += key.first == program;
  return n;
}

}  // namespace artgen
